#!/usr/bin/env python3
"""The level templates assets/Levels/Level01.json ... Level100.json, built from the designer's table
tools/levelgen/levels.txt (one line per level: theme, hills, the sections in driving order).

    python3 tools/levelgen/levelgen.py build [--only N,...]   # writes the levels and Gameplay's list
    python3 tools/levelgen/levelgen.py sim [--only N,...]     # plays the table on paper, prints it
    python3 tools/levelgen/levelgen.py stats                  # penalty gates per 100 units, hills

The table is the design; edit it and build again (then `roadtool check`, and `play.py` for the real
game). `sim` plays each level with the three built-in players by the body's own arithmetic (sizes in
hundredths, ties to even): the best one takes any bonus and steers clear of what costs (taking the
smaller of two bonuses, as the built-in one may), the worst does the opposite, the random one picks a
side of each gate pair at random and heeds other track objects 60 % of the time; it prints their outcome and the random player's win rate.

Layout rules (docs/level-format.md): the road runs along +z, segments are 24 to 40 units, a hill rises
and falls inside one segment (5 to 15 degrees), a Prefabs/Scenery/Block sits below the Road every 40
units, the finish line stands at the road's end. Two gates at x = -1.5 and 1.5 are a choice.
"""
import argparse
import json
import os
import random
import sys
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
TABLE = os.path.join(HERE, "levels.txt")

# name, fog colour (also the sky's horizon), sky top, side walls of the road
THEMES = {
    "BlueCity": (0, [0.78, 0.9, 1.0], [0.3, 0.56, 0.98], "#27406e"),
    "PurpleCity": (1, [0.97, 0.84, 1.0], [0.55, 0.42, 1.0], "#3b2a5c"),
    "Abstract": (2, [1.0, 0.9, 0.74], [1.0, 0.56, 0.36], "#7a3e1d"),
    "ConeAbstract": (3, [0.86, 1.0, 0.8], [0.3, 0.78, 0.62], "#24573a"),
    "Water": (4, [0.74, 0.94, 1.0], [0.16, 0.58, 0.96], "#1c4f75"),
}
BLOCK = 40  # length of one scenery block
RUNWAY = 120  # the finish line's stretch past the road's end that wants scenery too
# The table's hills; False builds every road flat (the runner stalled on ramps before its sweeps
# learnt to leave a surface).
HILLS = True
START = 12.0  # the first row's distance from the start
FINISH_RUN = 10.0  # free road after the last row

# The one-line hint of the first level that brings a kind of track object (shown by LevelHint).
HINTS = [
    ("Penalty", "RED GATES TAKE AWAY: PICK THE BLUE ONE"),
    ("Scaler", "SCALERS GROW HEIGHT AND GIRTH AT ONCE"),
    ("Barrier", "BARRIERS KNOCK OFF YOUR BIGGER SIZE"),
    ("Bomb", "BOMBS COST HEIGHT AND GIRTH: STEER CLEAR"),
    ("Cutter", "CUTTERS CHOP YOUR HEIGHT"),
    ("Kicker", "KICKERS LAUNCH YOU OVER WHAT LIES AHEAD"),
    ("Times", "x GATES PAY MORE THE BIGGER YOU ARE"),
    ("Patrol", "MOVING BOMBS: PICK YOUR MOMENT"),
    ("Divide", ": GATES HALVE YOU"),
    ("Spin", "SPINNING BOMBS: SLIP THROUGH THE GAP"),
    ("Wall", "A WALL COSTS EVERYONE: GROW BEFORE IT"),
]


# [SECTION] Difficulty: what the objects of level n carry

def tier(n):
    """0 for the first levels, 1 by the last: the ramp every cost follows."""
    return (n - 1) / 99.0


def costs(n):
    p = tier(n)
    return {
        # a wrong height gate early never kills a fresh runner (dead at 10 hundredths)
        "penT": -5 - round(p * 25 / 5) * 5,  # -5 ... -30
        "penW": -10 - round(p * 20 / 5) * 5,  # -10 ... -30
        "bonus": [10, 15, 20] if n < 40 else [10, 15, 20, 25],
        "hit": -5 - round(p * 20 / 5) * 5,  # barrier, bomb: -5 ... -25
        "cut": -15 - round(p * 25 / 5) * 5,  # cutter: -15 ... -40
        "gap": 10.0 - p * 4.5,  # free road between rows: 10 ... 5.5 units
    }


# [SECTION] Sections: rows of track objects with the choices they offer
#
# A section returns [(depth, objects, options)]: depth along the road, the prefabs (kind, x, dz,
# fields), and the options a player has there, each a list of effects (what, calculation) applied in
# turn, with the built-in player's liking of it (as AutoplayBot::Value counts).

BONUS, PENALTY, OBSTACLE, GEMS, SCALER, NOTHING = 1.0, -1.0, -1.5, 0.6, 0.8, 0.0


def opt(value, *effects):
    return (value, list(effects))


def gem_line(x, n, dz=0.0, step=2.0, y=0.0):
    return [("Gem", x, dz + i * step, {}, y) for i in range(n)]


def gate_of(what):
    return "TallGate" if what == "T" else "WeightGate"


def pair(rng, c, what, good, bad):
    side = rng.choice([-1.5, 1.5])
    objs = [(gate_of(what), side, 0.0, {"calculation": good}), (gate_of(what), -side, 0.0, {"calculation": bad})]
    good_v = PENALTY if ("-" in good or "/" in good) else BONUS
    bad_v = PENALTY if ("-" in bad or "/" in bad) else BONUS
    return [(3, objs, [opt(good_v, (what, good)), opt(bad_v, (what, bad))])]


def s_lead(rng, c, arg):
    """Gems leading into a bonus gate: the first level's lesson."""
    what = arg or rng.choice("TW")
    x = rng.choice([-1.5, 1.5])
    b = f"+{rng.choice(c['bonus'])}"
    objs = [("Gem", x, -7.0 + 2 * i, {}) for i in range(3)] + [(gate_of(what), x, 0.0, {"calculation": b})]
    return [(3, objs, [opt(BONUS, (what, b)), opt(NOTHING)])]


def s_gems(rng, c, arg):
    x = rng.choice([-1.5, 0.0, 1.5])
    return [(8, gem_line(x, 4), [opt(GEMS)])]


def s_soft(rng, c, arg):
    """Bonus or a small penalty: it costs, it never kills a fresh runner."""
    what = arg or rng.choice("TW")
    return pair(rng, c, what, f"+{rng.choice(c['bonus'])}", "-5" if what == "T" else "-10")


def s_pair(rng, c, arg):
    what = arg or rng.choice("TW")
    return pair(rng, c, what, f"+{rng.choice(c['bonus'])}", str(c["penT"] if what == "T" else c["penW"]))


def s_halve(rng, c, arg):
    """A big add beside a halving: the red one hurts more the bigger you are."""
    what = arg or rng.choice("TW")
    return pair(rng, c, what, f"+{max(c['bonus'])}", "/2")


def s_both(rng, c, arg):
    """Height or girth: both help; one grows what the road ahead asks for."""
    side = rng.choice([-1.5, 1.5])
    bt, bw = f"+{rng.choice(c['bonus'])}", f"+{rng.choice(c['bonus'])}"
    objs = [("TallGate", side, 0.0, {"calculation": bt}), ("WeightGate", -side, 0.0, {"calculation": bw})]
    return [(3, objs, [opt(BONUS, ("T", bt)), opt(BONUS, ("W", bw))])]


def s_times(rng, c, arg):
    """A multiplier beside an add: both blue; the x pays only once you have built up."""
    what = arg or rng.choice("TW")
    times = "*2" if (arg == "T" or tier_of(c) > 0.3) else "*1.5"
    return pair(rng, c, what, times, f"+{min(c['bonus'])}")


def tier_of(c):
    return (10.0 - c["gap"]) / 4.5


def s_scaler(rng, c, arg):
    side = rng.choice([-1.5, 1.5])
    s = "+10"
    objs = [("Scaler", side, 0.0, {"calculationTall": s, "calculationWeight": s})] + \
           [(g[0], -side, g[2], g[3]) for g in gem_line(0, 2)]
    return [(4, objs, [opt(SCALER, ("W", s), ("T", s)), opt(GEMS)])]


def s_barrier(rng, c, arg):
    x = rng.choice([-1.5, 0.0, 1.5])
    free = -1.5 if x >= 0 else 1.5
    objs = [("Barrier", x, 0.0, {"calculation": str(c["hit"])})] + [(g[0], free, g[2], g[3]) for g in gem_line(0, 2)]
    hit = opt(OBSTACLE, ("big", str(c["hit"])))
    return [(4, objs, [hit, opt(GEMS), opt(NOTHING)])]


def s_gap(rng, c, arg):
    """A narrow passage: two barriers with a slot in the middle."""
    h = str(c["hit"])
    objs = [("Barrier", -1.9, 0.0, {"calculation": h}), ("Barrier", 1.9, 0.0, {"calculation": h})] + \
           [(g[0], 0.0, g[2], g[3]) for g in gem_line(0, 2, 1.0)]
    hit = opt(OBSTACLE, ("big", h))
    return [(4, objs, [hit, opt(GEMS), hit])]


def s_wall(rng, c, arg):
    """A wall across the road: it costs everyone its bigger size; grow before it."""
    w = arg or str(c["hit"])
    objs = [("Barrier", x, 0.0, {"calculation": w}) for x in (-2.05, 0.0, 2.05)]
    return [(4, objs, [opt(OBSTACLE, ("big", w))])]


def s_bombs(rng, c, arg):
    x = rng.choice([-1.5, 0.0, 1.5])
    h = str(c["hit"])
    objs = [("Bomb", b, 0.0, {"calculation": h}) for b in (-1.5, 0.0, 1.5) if b != x] + \
           [(g[0], x, g[2], g[3]) for g in gem_line(0, 3)]
    hit = opt(OBSTACLE, ("W", h), ("T", h))
    return [(6, objs, [hit, hit, opt(GEMS)])]


def s_cutter(rng, c, arg):
    """A cutter in one lane, a girth bonus in the other."""
    side = rng.choice([-1.5, 1.5])
    b = f"+{rng.choice(c['bonus'])}"
    objs = [("Cutter", side, 0.0, {"calculation": str(c["cut"])}), ("WeightGate", -side, 0.0, {"calculation": b})]
    return [(4, objs, [opt(OBSTACLE, ("T", str(c["cut"]))), opt(BONUS, ("W", b))])]


def s_kicker(rng, c, arg):
    """Kickers in both lanes: hop the bombs behind them, catch the gems in the air."""
    h = str(c["hit"])
    objs = [("Kicker", -1.5, 0.0, {}), ("Kicker", 1.5, 0.0, {})]
    objs += [("Bomb", x, 5.0, {"calculation": h}) for x in (-1.5, 0.0, 1.5)]
    objs += [("Gem", rng.choice([-1.5, 1.5]), 3.0 + 2.2 * i, {}, 2.0) for i in range(3)]
    return [(12, objs, [opt(NOTHING)])]


def s_patrol(rng, c, arg):
    """A bomb (later a barrier) sweeping across the road."""
    thing = arg or "Bomb"
    h = str(c["hit"])
    time = round(max(0.8, 1.6 - tier_of(c) * 0.8), 2)
    objs = [("Patrol", thing, time, {"calculation": h})] + \
           [(g[0], rng.choice([-2.0, 2.0]), 3.0 + g[2], g[3]) for g in gem_line(0, 2)]
    hit = opt(OBSTACLE, ("W", h), ("T", h)) if thing == "Bomb" else opt(OBSTACLE, ("big", h))
    return [(6, objs, [hit, opt(NOTHING), opt(NOTHING)])]


def s_spin(rng, c, arg):
    """A turning pair of bombs in the middle, gems at the edges."""
    h = str(c["hit"])
    time = round(max(2.5, 5.0 - tier_of(c) * 2.5), 2)
    objs = [("Spin", time, [("Bomb", -0.7, 0.0, {"calculation": h}), ("Bomb", 0.7, 0.0, {"calculation": h})])]
    objs += [("Gem", rng.choice([-2.0, 2.0]), 2.0 + 2 * i, {}) for i in range(2)]
    hit = opt(OBSTACLE, ("W", h), ("T", h))
    return [(5, objs, [hit, opt(GEMS), opt(NOTHING)])]


def s_combo(rng, c, arg):
    """Moving hazards together: a sweeping bomb behind a barrier in one lane."""
    return s_barrier(rng, c, None) + [(d + 2, o, p) for d, o, p in s_patrol(rng, c, None)]


SECTIONS = {
    "lead": s_lead, "gems": s_gems, "soft": s_soft, "pair": s_pair, "halve": s_halve, "both": s_both,
    "times": s_times, "scaler": s_scaler, "barrier": s_barrier, "gap": s_gap, "wall": s_wall, "bombs": s_bombs,
    "cutter": s_cutter, "kicker": s_kicker, "patrol": s_patrol, "spin": s_spin, "combo": s_combo,
}


# [SECTION] The table

def read_table(path=TABLE):
    levels = {}
    for line in open(path):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        n, theme, hills, *sections = line.split()
        levels[int(n)] = {"n": int(n), "theme": theme, "hills": 0 if hills == "-" else int(hills),
                          "sections": sections}
    return levels


def rows_of(level):
    """The level's rows in driving order: [(z, depth, section, objects, options)] and its length."""
    n = level["n"]
    gap = costs(n)["gap"]
    rng = random.Random(n * 7919)
    rows = []
    z = START
    last = max(1, len(level["sections"]) - 1)
    for i, sec in enumerate(level["sections"]):
        name, _, arg = sec.partition(":")
        # a level ramps up inside too: its first sections cost what a level 40 % easier does, so a
        # loss comes from the choices along the whole of it
        c = costs(1 + (n - 1) * (0.6 + 0.4 * i / last))
        c["gap"] = gap
        for depth, objs, options in SECTIONS[name](rng, c, arg or None):
            rows.append((round(z, 2), depth, name, objs, options))
            z += depth + gap
    return rows, round(z - gap + FINISH_RUN, 2)


# [SECTION] Playing on paper

def apply(size, calc):
    """The body's arithmetic on a size in hundredths: "(value)calc", rounded to whole, ties to even."""
    op, v = calc[0], Fraction(calc[1:])
    r = {"+": size + v, "-": size - v, "*": size * v, "/": size / v}[op]
    return round(r)


def effect(state, effects):
    t, w = state
    for what, calc in effects:
        if what == "big":
            what = "W" if w > t else "T"
        if what == "T":
            t = apply(t, calc)
        else:
            w = apply(w, calc)
    return t, w


def dead(state):
    return state[0] <= 10 or state[1] <= 0


def margin(state):
    return min(state[0] - 10, state[1])


HEED = 0.6
MOVING = ("patrol", "spin", "combo")


def play(rows, who, rng=None):
    """(won, sizes, row index of death or None) for 'best', 'worst' or 'random'."""
    state = (20, 20)
    for i, (_, _, name, _, options) in enumerate(rows):
        # the random player takes a side of each gate pair at random and heeds the other track
        # objects now and then (AutoplayBot's random mode)
        careless = who == "random" and (all(abs(v) == 1 for v, _ in options) or rng.random() > HEED)
        if careless:
            choice = rng.choice(options)
        elif who == "worst" and name in MOVING:
            choice = max(options, key=lambda o: margin(effect(state, o[1])))  # it may miss what moves
        else:
            sign = -1 if who == "worst" else 1
            top = max(sign * v for v, _ in options)
            tied = [o for o in options if sign * o[0] == top]
            # of the options a player likes alike, the built-in one may take any: the best is
            # taken to take the one that leaves it worst off, the worst the one that leaves it best off
            choice = min(tied, key=lambda o: sign * margin(effect(state, o[1])))
        state = effect(state, choice[1])
        if dead(state):
            return False, state, i
    return True, state, None


def simulate(level, runs=400):
    rows, length = rows_of(level)
    best = play(rows, "best")
    worst = play(rows, "worst")
    rng = random.Random(level["n"])
    games = [play(rows, "random", rng) for _ in range(runs)]
    wins = sum(g[0] for g in games)
    early = sum(1 for g in games if not g[0] and g[2] <= 1)
    return {"best": best, "worst": worst, "random": wins / runs, "rows": len(rows), "length": length,
            "early": early / max(1, runs - wins)}


# [SECTION] Building a template

def prefab(kind, name, x, dz=0.0, y=0.0, fields=None):
    o = {"prefab": "Prefabs/" + kind, "name": name, "position": [x, y, dz]}
    if fields:
        o["overrides"] = {".": {kind: fields}}
    return o


def objects(objs):
    out = []
    counts = {}

    def name(kind):
        counts[kind] = counts.get(kind, 0) + 1
        return f"{kind}{counts[kind] - 1}"

    for o in objs:
        kind = o[0]
        if kind == "Patrol":
            _, thing, time, fields = o
            # the sweep leaves the road's edges free: it is dodged by the lane or by the moment
            reach = 0.7 if thing == "Bomb" else 0.5
            child = prefab(thing, thing, -reach, fields=fields)
            comp = {"type": "Patrol", "start": [-reach, 0, 0], "end": [reach, 0, 0], "time": time, "sleep": 0.3,
                    "move": thing}
            out.append({"name": name("Patrol"), "components": [comp], "children": [child]})
        elif kind == "Spin":
            _, time, kids = o
            out.append({"name": name("Spin"), "components": [{"type": "Spin", "end": [0, 360, 0], "time": time,
                                                              "move": "."}],
                        "children": [prefab(k, f"{k}{i}", x, dz, fields=f) for i, (k, x, dz, f) in enumerate(kids)]})
        else:
            x, dz, fields = o[1], o[2], o[3]
            y = o[4] if len(o) > 4 else 0.0
            out.append(prefab(kind, name(kind), x, dz, y, fields))
    return out


def hill_points(length, h):
    """A rise and fall inside one segment: a flat run-in, a ramp of 8 to 12 units up, a flat top of
    at least 6 units, the ramp down, a flat run-out; the ramps 8 to 12 degrees."""
    a = 4.0
    r = max(8.0, min(12.0, round(h / 0.2, 1), (length - 2 * a - 6.0) / 2))
    h = round(min(h, 0.21 * r), 1)
    return [[0, 0, 0], [0, 0, a], [0, h, a + r], [0, h, length - a - r], [0, 0, length - a], [0, 0, length]]


def segment(name, z, length, hill, walls, first):
    pts = hill_points(length, hill) if hill else [[0, 0, 0], [0, 0, length]]
    road = {"type": "SolidRoad", "points": pts, "thickness": 2}
    if hill:
        road["smooth"] = 0.45
    seg = {"name": name, "position": [0, 0, z]}
    if not first:
        seg["rotation"] = [0, 0, 0]
    seg["components"] = [road, {"type": "MeshFilter"},
                         {"type": "MeshRenderer", "materials": [{"color": "#ffffff", "procedural": "lanes"},
                                                                {"color": walls}]},
                         {"type": "MeshCollider"}]
    seg["children"] = []
    return seg


def kinds_in(rows):
    """The kinds of track object a level brings, as HINTS names them."""
    found = set()
    for _, _, name, objs, _ in rows:
        for o in objs:
            if o[0] == "Patrol":
                found.add("Patrol")
            elif o[0] == "Spin":
                found.add("Spin")
            else:
                found.add(o[0])
                calc = o[3].get("calculation", "") if len(o) > 3 and isinstance(o[3], dict) else ""
                if calc.startswith("*"):
                    found.add("Times")
                if calc.startswith("/"):
                    found.add("Divide")
                if o[0] in ("TallGate", "WeightGate") and ("-" in calc or "/" in calc):
                    found.add("Penalty")
        if name == "wall":
            found.add("Wall")
    return found


def build(level, hint):
    n = level["n"]
    theme, fog, sky, walls = THEMES[level["theme"]]
    rows, total = rows_of(level)
    rng = random.Random(n * 104729)

    # Segments of 24 to 40 units; the hills go on the longer ones, away from the first.
    lengths = []
    left = total
    while left > 0.01:
        length = min(left, rng.choice([30, 36, 40]))
        if left - length < 24:
            length = left if left <= 40 else left / 2
        lengths.append(round(length, 2))
        left = round(left - length, 2)
    hilly = [i for i, l in enumerate(lengths) if i > 0 and l >= 30]
    rng.shuffle(hilly)
    hills = set(hilly[:level["hills"]]) if HILLS else set()
    segs, starts, z = [], [], 0.0
    for i, length in enumerate(lengths):
        h = round(rng.uniform(1.2, 1.8 + tier(n) * 0.6), 1) if i in hills else None
        segs.append(segment(f"Segment{i}", round(z, 2), length, h, walls, i == 0))
        starts.append(z)
        z += length

    for k, (at, _, name, objs, _) in enumerate(rows):
        j = max(i for i, s0 in enumerate(starts) if s0 <= at)
        segs[j]["children"].append({"name": f"{name.capitalize()}{k}",
                                    "components": [{"type": "GroupElement", "position": round(at - starts[j], 2)}],
                                    "children": objects(objs)})

    road_children = segs + [{"prefab": "Prefabs/Scenery/Block", "name": f"Scenery{b}", "position": [0, 0, b * BLOCK]}
                            for b in range(int((total + RUNWAY) // BLOCK) + 1)]
    info = {"type": "LevelInfo", "canLose": n != 1}
    if n == 1:
        info["note"] = "the first level teaches holding and steering: bonus gates and gems only, nothing to lose"
    if hint:
        info["hint"] = hint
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


def hints(levels):
    """Level number -> the hint of the kinds it brings first (the first kind of HINTS it brings)."""
    seen, out = set(), {}
    for n in sorted(levels):
        rows, _ = rows_of(levels[n])
        new = [(k, text) for k, text in HINTS if k in kinds_in(rows) and k not in seen]
        seen |= kinds_in(rows)
        if new and n > 1:
            out[n] = new[0][1]
            if len(new) > 1:
                print(f"level {n}: brings {', '.join(k for k, _ in new)}; only the first gets its hint",
                      file=sys.stderr)
    return out


# [SECTION] Writing: one line per track object, so a level reads and diffs well.

def dump(o, indent=0):
    pad = "  " * indent
    if isinstance(o, dict) and "children" in o and o["children"] and indent < 8:
        head = {k: v for k, v in o.items() if k != "children"}
        inner = json.dumps(head)[1:-1]
        kids = ",\n".join(dump(c, indent + 2) for c in o["children"])
        return f'{pad}{{{inner}, "children": [\n{kids}\n{pad}]}}'
    return pad + json.dumps(o)


def write_gameplay_list(numbers):
    path = os.path.join(ASSETS, "Scenes", "Gameplay.json")
    scene = json.load(open(path))
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "Gameplay":
                c["levels"] = [f"Levels/Level{n:02d}" for n in numbers]
    with open(path, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


def penalty_gates(level):
    rows, length = rows_of(level)
    red = sum(1 for _, _, _, objs, _ in rows for o in objs
              if o[0] in ("TallGate", "WeightGate") and any(ch in o[3]["calculation"] for ch in "-/"))
    return red, length


# [SECTION] First draft of the table (levelgen.py draft --force): the table is edited from there

THEME_ORDER = ["BlueCity", "PurpleCity", "Abstract", "ConeAbstract", "Water"]
# The level that brings each section first, twice over, with the bonus before it.
INTRO = {3: "scaler", 5: "barrier", 7: "bombs", 9: "cutter", 11: "kicker", 13: "times", 16: "patrol",
         19: "halve:W", 22: "spin", 25: "wall", 28: "gap", 31: "combo"}


def draft_sections(n, rng):
    if n == 1:
        return ["lead:T", "gems", "lead:W", "gems", "lead:T", "both", "lead:W"]
    c = costs(n)
    length = 100 + 2.2 * (n - 1)
    pool = [s for at, s in sorted(INTRO.items()) if at <= n] + ["gems", "both"]
    choices = 0.25 + 0.35 * tier(n)  # share of the rows that are bonus-or-penalty pairs
    head = ["both", "soft:T" if n <= 30 else "soft"]
    if n in INTRO:
        head += [INTRO[n], "gems", INTRO[n]]
    tail = (["times"] if n >= 13 else ["both"]) + (["wall"] if n >= 25 else ["gems"])
    depth = {"gems": 8, "kicker": 12, "bombs": 6, "patrol": 6, "spin": 5, "combo": 12}

    def room(secs):
        return sum(depth.get(s, 4) + c["gap"] for s in secs)

    middle = []
    while START + room(head + middle + tail) + FINISH_RUN < length:
        r = rng.random()
        if r < choices:
            # a halving only once the runner has had room to grow: /2 of a fresh height kills
            halve = n >= 19 and len(middle) >= 3 and rng.random() < 0.2 + 0.3 * tier(n)
            pick = "halve" if halve else ("soft:T" if n <= 12 else "pair")
        else:
            pick = rng.choice(pool)
        if pick == "wall" and (head + middle).count("wall") >= 1 + n // 40:
            continue
        middle.append(pick)
    return head + middle + tail


def draft(path=TABLE):
    rng = random.Random(2027)
    lines = ["# The levels, one a line: number, theme, hills (how many segments rise and fall), sections in",
             "# driving order. A section is one idea a few units long (levelgen.py: s_<name>); name:T / name:W",
             "# picks height or girth. Costs grow with the level number (levelgen.py: costs).",
             "#", "# n  theme         hills  sections"]
    for n in range(1, 101):
        hills = 0 if n < 4 else (rng.choice([0, 1, 2]) if n < 20 else rng.choice([1, 1, 2, 2, 3]))
        secs = draft_sections(n, rng)
        # the worst player must lose every level but the first: one more wrong gate until it does
        while n > 1 and play(rows_of({"n": n, "sections": secs})[0], "worst")[0]:
            secs.insert(len(secs) // 2, "soft:T" if n <= 30 else "pair")
        lines.append(f"{n:<4d} {THEME_ORDER[(n - 1) % 5]:<13s} {hills if hills else '-':<6} {' '.join(secs)}")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", choices=["build", "sim", "stats", "draft"])
    ap.add_argument("--force", action="store_true", help="draft: overwrite the table")
    ap.add_argument("--only", help="comma-separated level numbers")
    args = ap.parse_args()
    if args.what == "draft":
        if os.path.exists(TABLE) and not args.force:
            print(f"{TABLE}: exists, kept (--force to overwrite)")
            return 1
        draft()
        return 0
    levels = read_table()
    only = sorted({int(x) for x in args.only.split(",")}) if args.only else sorted(levels)
    if args.what == "build":
        tips = hints(levels)
        for n in only:
            with open(os.path.join(ASSETS, "Levels", f"Level{n:02d}.json"), "w") as f:
                f.write(dump(build(levels[n], tips.get(n))) + "\n")
        write_gameplay_list(sorted(levels))
        print(f"wrote {len(only)} level file(s) and the gameplay scene's list; now roadtool check")
    elif args.what == "sim":
        print("level  len rows  best: won  T    W  | worst: won row | random: wins, losses at the first pair")
        bad = 0
        for n in only:
            s = simulate(levels[n])
            b, w = s["best"], s["worst"]
            ok = b[0] and margin(b[1]) >= 15 and (not w[0] or n == 1) and w[2] != 0
            bad += not ok
            print(f"{n:5d} {s['length']:5.0f} {s['rows']:3d}   {str(b[0]):5s} {b[1][0]:4d} {b[1][1]:4d} | "
                  f"{str(w[0]):5s} {'-' if w[2] is None else w[2]:>3} | {s['random']:.2f} {s['early']:.2f}"
                  f"{'' if ok else '  <-- off balance'}")
        for lo, hi in ((1, 10), (91, 100)):
            rs = [simulate(levels[n])["random"] for n in range(lo, hi + 1) if n in levels]
            if rs:
                print(f"random player, levels {lo}-{hi}: {sum(rs) / len(rs):.2f} of the levels won")
        return 1 if bad else 0
    else:
        ns = sorted(levels)
        first, last = ns[:30], ns[-30:]
        for name, group in (("first 30", first), ("last 30", last)):
            red = sum(penalty_gates(levels[n])[0] for n in group)
            length = sum(penalty_gates(levels[n])[1] for n in group)
            print(f"{name}: {red} penalty gates over {length:.0f} units = {100 * red / length:.2f} per 100 units")
        print(f"hills: {sum(1 for n in ns if levels[n]['hills'] > 0)} of {len(ns)} levels")
    return 0


if __name__ == "__main__":
    sys.exit(main())
