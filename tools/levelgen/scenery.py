#!/usr/bin/env python3
"""Writes the scenery prefabs, one per environment theme, under assets/Prefabs/Scenery/.

Each theme prefab dresses a 40-unit stretch of road (z from 0 to 40) on both sides, leaving the road
band |x| < 5 free; Block.json holds all five under one EnvironmentPart, so a level places a Block
below its Road every 40 units and the Road's theme picks what shows. The output is data a designer
may edit by hand; run this again only to start the set over: python3 tools/levelgen/scenery.py
"""
import json
import os
import random
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "Prefabs", "Scenery")
LENGTH = 40
THEMES = ["BlueCity", "PurpleCity", "Abstract", "ConeAbstract", "Water"]


def r2(v):
    return round(v, 2)


def part(name, shape, pos, color, rot=None, **shape_args):
    mesh_shape = {"shape": shape}
    for k, v in shape_args.items():
        mesh_shape[k] = [r2(x) for x in v] if isinstance(v, list) else (r2(v) if isinstance(v, float) else v)
    o = {"name": name, "position": [r2(p) for p in pos]}
    if rot:
        o["rotation"] = rot
    o["components"] = [
        {"type": "MeshFilter", "shape": mesh_shape},
        {"type": "MeshRenderer", "materials": [{"color": color}]},
    ]
    return o


def ground(color, y=-1.5, width=70):
    return part("Ground", "box", [0, y, LENGTH / 2], color, size=[width, 1, LENGTH + 0.2])


def sides(rng, count, near=7.5, far=16):
    """(x, z) spots on both sides, spread along the block."""
    spots = []
    for side in (-1, 1):
        step = LENGTH / count
        for i in range(count):
            z = step * (i + 0.5) + rng.uniform(-step * 0.25, step * 0.25)
            spots.append((side * rng.uniform(near, far), z, side))
    return spots


def blue_city(rng):
    kids = [ground("#9ccfff")]
    # Sidewalks along the road.
    for side in (-1, 1):
        kids.append(part(f"Walk{'L' if side < 0 else 'R'}", "box", [side * 5.2, -0.85, LENGTH / 2], "#e8f4ff",
                         size=[2.4, 0.3, LENGTH]))
    towers = ["#2f80ed", "#1c64d1", "#56ccf2", "#7fb2ff", "#2d9cdb"]
    for i, (x, z, side) in enumerate(sides(rng, 4, 9, 15)):
        h = rng.choice([6, 9, 12, 16])
        w = rng.uniform(3.5, 5)
        kids.append(part(f"Tower{i}", "box", [x, -1 + h / 2, z], rng.choice(towers), size=[w, h, w]))
        kids.append(part(f"Roof{i}", "box", [x, -1 + h + 0.3, z], "#ffffff", size=[w * 0.6, 0.6, w * 0.6]))
        # A band of windows facing the road.
        kids.append(part(f"Windows{i}", "box", [x - side * (w / 2 + 0.02), -1 + h * 0.6, z], "#d8f0ff",
                         size=[0.06, h * 0.5, w * 0.7]))
    for i, (x, z, side) in enumerate(sides(rng, 3, 6.6, 7.2)):
        kids.append(part(f"Trunk{i}", "cylinder", [x, -0.2, z], "#8d6e63", radius=0.18, height=1.4, segments=6))
        kids.append(part(f"Crown{i}", "sphere", [x, 1.0, z], "#27ae60", radius=0.8, segments=7, rings=5))
    return kids


def purple_city(rng):
    kids = [ground("#d9a6ff")]
    for side in (-1, 1):
        kids.append(part(f"Walk{'L' if side < 0 else 'R'}", "box", [side * 5.2, -0.85, LENGTH / 2], "#f6e6ff",
                         size=[2.4, 0.3, LENGTH]))
    towers = ["#9b51e0", "#7b3fe4", "#ff5fa2", "#bb6bd9", "#6c3fc4"]
    neon = ["#ffe066", "#00f5d4", "#ff9ff3"]
    for i, (x, z, side) in enumerate(sides(rng, 4, 9, 15)):
        h = rng.choice([7, 10, 13, 17])
        if rng.random() < 0.4:
            rad = rng.uniform(1.8, 2.4)
            kids.append(part(f"Tower{i}", "cylinder", [x, -1 + h / 2, z], rng.choice(towers), radius=rad,
                             height=h, segments=8))
            kids.append(part(f"Spire{i}", "cone", [x, -1 + h, z], "#ffe066", radius=rad * 0.7, height=2.5,
                             segments=8))
        else:
            w = rng.uniform(3.5, 5)
            kids.append(part(f"Tower{i}", "box", [x, -1 + h / 2, z], rng.choice(towers), size=[w, h, w]))
            kids.append(part(f"Sign{i}", "box", [x - side * (w / 2 + 0.08), -1 + h * 0.7, z], rng.choice(neon),
                             size=[0.12, 0.7, w * 0.8]))
    for i, (x, z, side) in enumerate(sides(rng, 3, 6.6, 7.0)):
        kids.append(part(f"Lamp{i}", "cylinder", [x, 0.4, z], "#3b2a5c", radius=0.1, height=2.8, segments=6))
        kids.append(part(f"Light{i}", "sphere", [x, 1.9, z], "#ff9ff3", radius=0.35, segments=6, rings=4))
    return kids


def abstract(rng):
    kids = [ground("#ffe7a3")]
    colors = ["#ffd23f", "#ff8c42", "#3ddc97", "#ff5964", "#35a7ff"]
    for i, (x, z, side) in enumerate(sides(rng, 5, 7.5, 16)):
        s = rng.uniform(1.5, 4.5)
        y = rng.uniform(1.5, 6)
        kids.append(part(f"Cube{i}", "box", [x, y, z], rng.choice(colors), rot=[rng.choice([0, 45]), 45, 0],
                         size=[s, s, s]))
        kids.append(part(f"Post{i}", "cylinder", [x, (y - 1) / 2 - 1, z], "#ffffff", radius=0.22,
                         height=max(0.1, y + 1 - s / 2), segments=6))
    for i, (x, z, side) in enumerate(sides(rng, 2, 6.5, 8)):
        kids.append(part(f"Ball{i}", "sphere", [x, -0.3, z], rng.choice(colors), radius=0.8, segments=8, rings=5))
    return kids


def cone_abstract(rng):
    kids = [ground("#a6eb8f")]
    greens = ["#27ae60", "#a3e635", "#2ecc71", "#16a085"]
    for i, (x, z, side) in enumerate(sides(rng, 5, 7.5, 16)):
        h = rng.uniform(4, 12)
        kids.append(part(f"Cone{i}", "cone", [x, -1 + h / 2, z], rng.choice(greens), radius=h * 0.3, height=h, segments=7))
    for i, (x, z, side) in enumerate(sides(rng, 3, 6.2, 7.5)):
        h = rng.uniform(1.4, 2.6)
        kids.append(part(f"Small{i}", "cone", [x, -1 + h / 2, z], rng.choice(["#ff9f1c", "#ffbf69", "#f15bb5"]),
                         radius=h * 0.4, height=h, segments=6))
    return kids


def water(rng):
    kids = [ground("#2bb3ff", y=-1.8, width=90)]
    for i, (x, z, side) in enumerate(sides(rng, 4, 7, 18)):
        kids.append(part(f"Wave{i}", "box", [x, -1.28, z], "#7fdbff", size=[rng.uniform(3, 6), 0.06, 0.5]))
    # Buoys in a line beside the road, red and white.
    for i, (x, z, side) in enumerate(sides(rng, 2, 6.2, 6.6)):
        kids.append(part(f"Buoy{i}", "cylinder", [x, -0.9, z], "#ff4d4d" if i % 2 else "#ffffff", radius=0.35,
                         height=1.2, segments=8))
        kids.append(part(f"Cap{i}", "cone", [x, -0.3, z], "#ffd23f", radius=0.3, height=0.5, segments=8))
    # A sandy island with a palm on each side, and a sail.
    for i, side in enumerate((-1, 1)):
        x = side * rng.uniform(11, 15)
        z = rng.uniform(8, 32)
        kids.append(part(f"Island{i}", "cylinder", [x, -1.2, z], "#ffe29a", radius=rng.uniform(2.2, 3.2),
                         height=0.6, segments=9))
        kids.append(part(f"Palm{i}", "cylinder", [x, 0.6, z], "#a1887f", radius=0.18, height=3.4, segments=6))
        kids.append(part(f"Leaves{i}", "cone", [x, 2.1, z], "#2ecc71", radius=1.6, height=0.9, segments=6))
    x = rng.choice((-1, 1)) * rng.uniform(9, 13)
    z = rng.uniform(5, 35)
    kids.append(part("Hull", "box", [x, -1.0, z], "#ffffff", size=[1.2, 0.6, 3]))
    kids.append(part("Sail", "cone", [x, 0.6, z], "#ff5964", radius=0.9, height=2.6, segments=3))
    return kids


BUILDERS = [blue_city, purple_city, abstract, cone_abstract, water]


def main():
    os.makedirs(ROOT, exist_ok=True)
    for i, (name, build) in enumerate(zip(THEMES, BUILDERS)):
        rng = random.Random(100 + i)
        kids = build(rng)
        with open(os.path.join(ROOT, name + ".json"), "w") as f:
            f.write('{\n  "name": "%s",\n  "children": [\n' % name)
            f.write(",\n".join("    " + json.dumps(k) for k in kids))
            f.write("\n  ]\n}\n")
    block = {
        "name": "Scenery",
        "components": [{"type": "EnvironmentPart", "themes": THEMES}],
        "children": [{"prefab": "Prefabs/Scenery/" + t, "name": t, "active": False} for t in THEMES],
    }
    with open(os.path.join(ROOT, "Block.json"), "w") as f:
        json.dump(block, f, indent=2)
        f.write("\n")
    print("wrote", len(THEMES) + 1, "prefabs to", os.path.normpath(ROOT))


if __name__ == "__main__":
    sys.exit(main())
