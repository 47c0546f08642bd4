#!/usr/bin/env python3
"""Plays every level with the built-in best and worst players, headless on the fixed clock, and
prints a table (won, sizes, gems, boss flight, seconds). The balance bar: the best player wins every
level, the worst loses every level that can be lost.

    python3 tools/levelgen/play.py [--build build/default] [--only N,...] [--jobs 4]
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile


def play(exe, n, mode):
    with tempfile.TemporaryDirectory(prefix="vorplex_play_") as d:
        report = os.path.join(d, "r.json")
        cmd = [exe, "--headless", "--fixed-dt", "0.016667", "--seed", "7", "--autoplay"] + (["worst"] if mode == "worst" else [])
        cmd += ["--level", str(n), "--play-levels", "1", "--seconds", "90", "--data-dir", os.path.join(d, "data"),
                "--report", report, "--log-level", "error"]
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        try:
            levels = json.load(open(report)).get("levels", [])
        except (OSError, ValueError):
            levels = []
        return levels[0] if levels else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build/default")
    ap.add_argument("--only")
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    exe = os.path.join(a.build, "vorplex")
    numbers = [int(x) for x in a.only.split(",")] if a.only else list(range(1, a.count + 1))
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        runs = {(n, m): pool.submit(play, exe, n, m) for n in numbers for m in ("best", "worst")}
    bad = 0
    print("level  best: won tall weight gems boss  secs | worst: won secs")
    for n in numbers:
        b, w = runs[(n, "best")].result(), runs[(n, "worst")].result()
        if not b or not w:
            print(f"{n:5d}  no report")
            bad += 1
            continue
        ok = b["won"] and (not w["won"] or n == 1)
        bad += not ok
        print(f"{n:5d}  {str(b['won']):5s} {b['tall']:4.2f} {b['weight']:4.2f} {b['gems']:4d} {b['boss']:5.1f} "
              f"{b['seconds']:5.1f} | {str(w['won']):5s} {w['seconds']:5.1f} {'' if ok else '  <-- off balance'}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
