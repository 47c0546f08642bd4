#!/usr/bin/env python3
"""Plays every level of the gameplay scene with the built-in players, headless on the fixed clock,
and prints a table (won, sizes, gems, boss flight, seconds). The balance bar: the best player wins
every level, the worst loses every level that can be lost. With --random N the random player
(`--autoplay random`, seeded by `--seed`) plays each level N times too, and the table shows how
often it won; the summary gives its rate over the first ten and the last ten levels.

    python3 tools/levelgen/play.py [--build build/default] [--only N,...] [--jobs 4] [--random N]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile


def play(exe, n, mode, seed=7):
    with tempfile.TemporaryDirectory(prefix="vorplex_play_") as d:
        report = os.path.join(d, "r.json")
        cmd = [exe, "--headless", "--fixed-dt", "0.016667", "--seed", str(seed), "--autoplay"]
        cmd += [] if mode == "best" else [mode]
        cmd += ["--level", str(n), "--play-levels", "1", "--seconds", "150", "--data-dir", os.path.join(d, "data"),
                "--report", report, "--log-level", "error"]
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        try:
            levels = json.load(open(report)).get("levels", [])
        except (OSError, ValueError):
            levels = []
        return levels[0] if levels else None


def level_count(build):
    scene = json.load(open(os.path.join(build, "assets", "Scenes", "Gameplay.json")))
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "Gameplay":
                return len(c["levels"])
    return 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--only")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--random", type=int, default=0, help="random-player runs per level")
    a = ap.parse_args()
    exe = os.path.join(a.build, "vorplex")
    numbers = [int(x) for x in a.only.split(",")] if a.only else list(range(1, level_count(a.build) + 1))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = {(n, m): pool.submit(play, exe, n, m) for n in numbers for m in ("best", "worst")}
        rand = {(n, k): pool.submit(play, exe, n, "random", 100 + k) for n in numbers for k in range(a.random)}
    bad = 0
    print("level  best: won tall weight gems boss  secs | worst: won secs" + (" | random won" if a.random else ""))
    rates = {}
    for n in numbers:
        b, w = runs[(n, "best")].result(), runs[(n, "worst")].result()
        if not b or not w:
            print(f"{n:5d}  no report")
            bad += 1
            continue
        ok = b["won"] and (not w["won"] or n == 1)
        bad += not ok
        line = (f"{n:5d}  {str(b['won']):5s} {b['tall']:4.2f} {b['weight']:4.2f} {b['gems']:4d} {b['boss']:5.1f} "
                f"{b['seconds']:5.1f} | {str(w['won']):5s} {w['seconds']:5.1f}")
        if a.random:
            got = [rand[(n, k)].result() for k in range(a.random)]
            rates[n] = sum(1 for r in got if r and r["won"]) / a.random
            line += f" | {rates[n]:.2f}"
        print(line + ("" if ok else "  <-- off balance"))
    worst_losses = sum(1 for n in numbers if runs[(n, "worst")].result() and not runs[(n, "worst")].result()["won"])
    best_wins = sum(1 for n in numbers if runs[(n, "best")].result() and runs[(n, "best")].result()["won"])
    print(f"best won {best_wins} of {len(numbers)}; worst lost {worst_losses} of {len(numbers)}")
    if rates:
        for group in (numbers[:10], numbers[-10:]):
            print(f"random, levels {group[0]}-{group[-1]}: {sum(rates[n] for n in group) / len(group):.2f} won")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
