#!/usr/bin/env python3
"""First drafts of the level templates assets/Levels/Level01.json ... Level30.json.

The level files are the data: tune them by hand afterwards, then `roadtool chain FILE` and
`roadtool check`. This script only lays out the repetitive part (segments, scenery blocks, the
kit, groups of track objects) from the short plans below, and refuses to overwrite a level file
unless given --force. Usage:

    python3 tools/levelgen/levelgen.py [--force] [--only N,...]

Layout rules (see docs/level-format.md): the road runs along +z, segments are 20 to 40 units,
hills rise and fall inside one segment, every 40 units a Prefabs/Scenery/Block sits below the
Road, the finish line stands at the road's end. Two gates at x = -1.5 and 1.5 are a choice.
"""
import argparse
import json
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# name, fog colour (also the sky's horizon), sky top, side walls of the road
THEMES = [
    ("BlueCity", [0.78, 0.9, 1.0], [0.3, 0.56, 0.98], "#27406e"),
    ("PurpleCity", [0.97, 0.84, 1.0], [0.55, 0.42, 1.0], "#3b2a5c"),
    ("Abstract", [1.0, 0.9, 0.74], [1.0, 0.56, 0.36], "#7a3e1d"),
    ("ConeAbstract", [0.86, 1.0, 0.8], [0.3, 0.78, 0.62], "#24573a"),
    ("Water", [0.74, 0.94, 1.0], [0.16, 0.58, 0.96], "#1c4f75"),
]
BLOCK = 40  # length of one scenery block
# Hills (a segment rising and falling) stall the runner's capsule on the ramps today: levels are
# flat until the character's slope handling is mended; then set this and regenerate.
HILLS = False
RUNWAY = 120  # the finish line's stretch past the road's end that wants scenery too


# [SECTION] Track objects

def prefab(kind, name, x, dz=0.0, y=0.0, fields=None):
    o = {"prefab": "Prefabs/" + kind, "name": name, "position": [x, y, dz]}
    if fields:
        o["overrides"] = {".": {kind: fields}}
    return o


def gate(kind, name, x, calc, dz=0.0):
    return prefab("TallGate" if kind == "T" else "WeightGate", name, x, dz, fields={"calculation": calc})


def gems(x, n, dz=0.0, y=0.0, step=2.0, prefix="Gem"):
    return [prefab("Gem", f"{prefix}{i}", x, dz + i * step, y) for i in range(n)]


def group(name, at, children, components=None):
    comps = [{"type": "GroupElement", "position": at}]
    return {"name": name, "components": comps + (components or []), "children": children}


def patrol(name, thing, x0, x1, time, sleep=0.3, delay=0.0, calc=None):
    child = prefab(thing, thing, x0, fields={"calculation": calc} if calc else None)
    comp = {"type": "Patrol", "start": [x0, 0, 0], "end": [x1, 0, 0], "time": time, "sleep": sleep, "move": thing}
    if delay:
        comp["delay"] = delay
    return {"name": name, "components": [comp], "children": [child]}


def spin(name, children, time):
    return {"name": name, "components": [{"type": "Spin", "end": [0, 360, 0], "time": time, "move": "."}],
            "children": children}


# [SECTION] Beats: a few units of road with one idea each. Each returns (length, children).

def b_gems(rng, d, x=None, n=4):
    x = rng.choice([-1.5, 0, 1.5]) if x is None else x
    return n * 2, gems(x, n)


def b_bonus(rng, d, kind=None, x=None, lead=False):
    """A bonus gate with gems beside it, or (lead) a line of gems steering into it."""
    kind = kind or rng.choice("TW")
    x = rng.choice([-1.5, 1.5]) if x is None else x
    if lead:
        return 9, [*gems(x, 3, 0), gate(kind, "Bonus", x, rng.choice(d["bonus"]), 7)]
    return 4, [gate(kind, "Bonus", x, rng.choice(d["bonus"])), *gems(-x, 3, -2)]


def b_choice(rng, d, kind=None, penalty=None, bonus=None):
    kind = kind or rng.choice("TW")
    side = rng.choice([-1.5, 1.5])
    return 3, [gate(kind, "Bonus", side, bonus or rng.choice(d["bonus"])),
               gate(kind, "Penalty", -side, penalty or rng.choice(d["penalty"][kind]))]


def b_both(rng, d):
    """Height or girth: two bonuses, the runner picks which grows."""
    side = rng.choice([-1.5, 1.5])
    return 3, [gate("T", "Tall", side, rng.choice(d["bonus"])), gate("W", "Weight", -side, rng.choice(d["bonus"]))]


def b_greedy(rng, d):
    """A big multiplier beside an add: both blue, one is worth more."""
    side = rng.choice([-1.5, 1.5])
    kind = rng.choice("TW")
    return 3, [gate(kind, "Times", side, rng.choice(["*2", "*1.5"])), gate(kind, "Plus", -side, "+10")]


def b_scaler(rng, d):
    side = rng.choice([-1.5, 1.5])
    return 4, [prefab("Scaler", "Scaler", side, fields={"calculationTall": "+10", "calculationWeight": "+10"}),
               *gems(-side, 2)]


def b_barrier(rng, d):
    """One barrier in a lane, gems beside it."""
    x = rng.choice([-1.5, 0, 1.5])
    free = -1.5 if x >= 0 else 1.5
    return 4, [prefab("Barrier", "Barrier", x, fields={"calculation": d["hit"]}), *gems(free, 2)]


def b_gap(rng, d):
    """Two barriers with a gap in the middle: steer through."""
    return 4, [prefab("Barrier", "BarrierL", -1.6, fields={"calculation": d["hit"]}),
               prefab("Barrier", "BarrierR", 1.6, fields={"calculation": d["hit"]}), *gems(0, 2, 1)]


def b_wall(rng, d):
    """A wall across the road: it costs everyone; grow before it."""
    return 4, [prefab("Barrier", f"Barrier{i}", x, fields={"calculation": d["wall"]})
               for i, x in enumerate([-2.05, 0, 2.05])]


def b_bombs(rng, d):
    x = rng.choice([-1.5, 0, 1.5])
    kids = [prefab("Bomb", f"Bomb{i}", b, fields={"calculation": d["hit"]})
            for i, b in enumerate(v for v in (-1.5, 0, 1.5) if v != x)]
    return 6, kids + gems(x, 3)


def b_cutter(rng, d):
    side = rng.choice([-1.5, 1.5])
    return 4, [prefab("Cutter", "Cutter", side, fields={"calculation": d["cut"]}),
               gate("W", "Bonus", -side, rng.choice(d["bonus"]))]


def b_kicker(rng, d):
    """Kickers in both lanes: hop the bombs behind them, catch the gems in the air."""
    kids = [prefab("Kicker", "KickerL", -1.5), prefab("Kicker", "KickerR", 1.5)]
    kids += [prefab("Bomb", f"Bomb{i}", x, 5, fields={"calculation": d["hit"]}) for i, x in enumerate([-1.5, 0, 1.5])]
    kids += gems(rng.choice([-1.5, 1.5]), 3, 3, 2.2, 2, "AirGem")
    return 12, kids


def b_patrol(rng, d):
    thing = rng.choice(["Bomb", "Barrier"]) if d["level"] > 14 else "Bomb"
    time = max(0.8, 1.6 - d["level"] * 0.025)
    return 4, [patrol("Patrol", thing, -2, 2, round(time, 2), calc=d["hit"]), *gems(rng.choice([-1.5, 1.5]), 2, 3)]


def b_spin(rng, d):
    """A turning pair of bombs in the middle, gems at the edges."""
    ring = spin("Ring", [prefab("Bomb", "BombA", -1.2, fields={"calculation": d["hit"]}),
                         prefab("Bomb", "BombB", 1.2, fields={"calculation": d["hit"]})],
                round(max(2.5, 5 - d["level"] * 0.08), 2))
    return 5, [ring, *gems(rng.choice([-2, 2]), 2, 2)]


def b_spin_gems(rng, d):
    ring = spin("Ring", [prefab("Gem", "GemA", -1.6), prefab("Gem", "GemB", 1.6)], 4)
    return 3, [ring]


BEATS = {
    "gems": b_gems, "bonus": b_bonus, "choice": b_choice, "both": b_both, "greedy": b_greedy,
    "scaler": b_scaler, "barrier": b_barrier, "gap": b_gap, "wall": b_wall, "bombs": b_bombs,
    "cutter": b_cutter, "kicker": b_kicker, "patrol": b_patrol, "spin": b_spin, "spingems": b_spin_gems,
}

# [SECTION] Roads


def segment(name, length, hill, walls):
    if hill:
        h, a = hill
        r = 10.0  # ramp length
        pts = [[0, 0, 0], [0, 0, a], [0, h, a + r], [0, h, length - a - r], [0, 0, length - a], [0, 0, length]]
    else:
        pts = [[0, 0, 0], [0, 0, length]]
    road = {"type": "SolidRoad", "points": pts, "thickness": 2}
    if hill:
        road["smooth"] = 0.45
    return {"name": name, "position": [0, 0, 0], "components": [
        road, {"type": "MeshFilter"},
        {"type": "MeshRenderer", "materials": [{"color": "#ffffff", "procedural": "lanes"}, {"color": walls}]},
        {"type": "MeshCollider"}], "children": []}


# [SECTION] Levels


def difficulty(n):
    """What the objects of level n carry."""
    return {
        "level": n,
        "bonus": ["+10", "+20", "+20", "+30"] + (["*2"] if n >= 8 else []),
        "penalty": {"T": ["-15", "-20"] + (["/2"] if n >= 8 else []) + (["-30"] if n >= 16 else []),
                    "W": ["-20", "-25"] + (["/2"] if n >= 8 else []) + (["-30"] if n >= 16 else [])},
        "hit": "-10" if n < 16 else "-15",
        "wall": "-10" if n < 20 else "-15",
        "cut": "-20" if n < 15 else "-30",
    }


# The first levels teach one thing each; then the pool grows.
INTRO = {2: "choice", 3: "scaler", 4: "gap", 5: "bombs", 6: "cutter", 7: "kicker", 8: "greedy", 9: "patrol",
         10: "spin", 12: "wall"}
UNLOCK = [(2, "choice"), (2, "gems"), (3, "scaler"), (3, "both"), (4, "gap"), (4, "barrier"), (5, "bombs"),
          (6, "cutter"), (7, "kicker"), (8, "greedy"), (9, "patrol"), (10, "spin"), (10, "spingems"), (12, "wall")]


def length_of(n):
    """The road grows from 90 units (18 s of running) to about 300."""
    return 90.0 + (n - 1) * 7.2


def gap_of(n):
    return max(6.0, 10.0 - n * 0.13)


def plan(n, rng, d):
    """The beats of level n in driving order, as many as fit its length."""
    if n == 1:
        return [("gems", 0, 4), ("bonus", "T", -1.5, True), ("bonus", "W", 1.5, True), ("gems", 0, 3),
                ("bonus", "T", 1.5, True), ("bonus", "W", -1.5, True)]
    pool = [name for at, name in UNLOCK if at <= n]
    # The worst player ends on the first choice: a fresh runner dies of -15 height or -20 girth.
    head = [("choice", "T", "-15") if n % 2 == 0 else ("choice", "W", "-20")]
    head += ["both"] if n < 6 else ["both", "scaler"]
    if n in INTRO:
        head += ["bonus", INTRO[n], "gems", INTRO[n]]
    tail = ["both", "gems", "greedy" if n >= 8 else "bonus"]
    room = length_of(n) - 12.0 - 8.0
    used = sum(BEAT_LENGTH[b if isinstance(b, str) else b[0]] + gap_of(n) for b in head + tail)
    middle = []
    while True:
        pick = rng.choice(pool)
        if pick == "wall" and middle.count("wall") >= 1 + n // 15:
            continue
        add = [pick] + (["bonus"] if pick in ("wall", "cutter", "patrol", "spin") and rng.random() < 0.6 else [])
        more = sum(BEAT_LENGTH[b] + gap_of(n) for b in add)
        if used + more > room:
            break
        middle += add
        used += more
    return head + middle + tail


BEAT_LENGTH = {"gems": 8, "bonus": 9, "choice": 3, "both": 3, "greedy": 3, "scaler": 4, "barrier": 4, "gap": 4,
               "wall": 4, "bombs": 6, "cutter": 4, "kicker": 12, "patrol": 4, "spin": 5, "spingems": 3}


def build(n):
    rng = random.Random(n * 7919)
    theme = (n - 1) % len(THEMES)
    tname, fog, sky, walls = THEMES[theme]
    d = difficulty(n)

    beats = []
    for b in plan(n, rng, d):
        name, args = (b, ()) if isinstance(b, str) else (b[0], b[1:])
        length, kids = BEATS[name](rng, d, *args)
        beats.append((name, length, kids))

    # Lay the beats out with room between them; the gaps shrink as the levels go on.
    gap = gap_of(n)
    start = 12.0
    at = start
    placed = []
    for name, length, kids in beats:
        placed.append((at, name, kids))
        at += length + gap
    total = max(at - gap + 8.0, length_of(n))

    # Segments of 24 to 40 units; hills from level 6 on, more of them later.
    segs = []
    left = total
    i = 0
    while left > 0.01:
        length = min(left, rng.choice([24, 30, 36, 40]))
        if left - length < 16:
            length = left
        hill = None
        if HILLS and n >= 6 and length >= 36 and i > 0 and rng.random() < min(0.75, 0.2 + n * 0.02):
            hill = (round(rng.uniform(1.0, min(3.0, 1.0 + n * 0.06)), 1), round(rng.uniform(3, 5), 1))
        segs.append(segment(f"Segment{i}", round(length, 2), hill, walls))
        left -= length
        i += 1

    # Each beat goes into the segment it starts in, as a group at its distance there.
    starts = []
    z = 0.0
    for s in segs:
        starts.append(z)
        z += s["components"][0]["points"][-1][2]
    for k, (at, name, kids) in enumerate(placed):
        j = max(i for i, s0 in enumerate(starts) if s0 <= at)
        segs[j]["children"].append(group(f"{name.capitalize()}{k}", round(at - starts[j], 2), kids))

    road_children = segs + [{"prefab": "Prefabs/Scenery/Block", "name": f"Scenery{b}", "position": [0, 0, b * BLOCK]}
                            for b in range(int((total + RUNWAY) // BLOCK) + 1)]
    info = {"type": "LevelInfo", "canLose": n != 1}
    if n == 1:
        info["note"] = "the first level teaches holding and steering: bonus gates and gems only, nothing to lose"
    return {
        "name": f"Level{n:02d}",
        "components": [info],
        "children": [
            {"name": "Environment", "components": [{"type": "EnvironmentSettings", "fog": True, "fogColor": fog + [1],
                                                    "fogMode": 0, "fogStart": 35, "fogEnd": 140}]},
            {"name": "Road", "components": [{"type": "Road", "theme": theme}], "children": road_children},
            {"prefab": "Prefabs/LevelStart", "name": "LevelStart",
             "overrides": {"Main Camera": {"Camera": {"skyTop": sky, "skyBottom": fog}}}},
            {"prefab": "Prefabs/FinishLine", "name": "FinishLine", "position": [0, 0, round(total, 2)]},
        ],
    }


# [SECTION] Writing: one line per track object, so a level reads and diffs well.

def dump(o, indent=0):
    pad = "  " * indent
    if isinstance(o, dict) and "children" in o and o["children"] and indent < 8:
        head = {k: v for k, v in o.items() if k != "children"}
        inner = json.dumps(head)[1:-1]
        kids = ",\n".join(dump(c, indent + 2) for c in o["children"])
        return f'{pad}{{{inner}, "children": [\n{kids}\n{pad}]}}'
    return pad + json.dumps(o)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--force", action="store_true", help="overwrite existing level files")
    ap.add_argument("--only", help="comma-separated level numbers")
    ap.add_argument("--count", type=int, default=30)
    args = ap.parse_args()
    only = {int(x) for x in args.only.split(",")} if args.only else None
    os.makedirs(os.path.join(ASSETS, "Levels"), exist_ok=True)
    written = 0
    for n in range(1, args.count + 1):
        if only and n not in only:
            continue
        path = os.path.join(ASSETS, "Levels", f"Level{n:02d}.json")
        if os.path.exists(path) and not args.force:
            print(f"{path}: exists, kept (--force to overwrite)")
            continue
        with open(path, "w") as f:
            f.write(dump(build(n)) + "\n")
        written += 1
    print(f"wrote {written} level file(s); now run roadtool chain on each and roadtool check")


if __name__ == "__main__":
    sys.exit(main())
