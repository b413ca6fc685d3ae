#!/usr/bin/env python3
"""Writes one object template per kind of the model table into
assets/Resources/Prefabs/Props/<Name>.json, from the compact descriptions below.

Each kind is drawn upright in "design space" (y up, x right, about one unit tall, details
mirrored front and back in z) out of the renderer's built-in shapes. The template is

  <Name>                 root: Rigidbody, Selectable (touch), ModelItem
    Model                rotation (-90, 0, 0): the kind lies on its back on the heap, and the
      <part>...          tray's rotation (90, 0, 0) stands it up facing a camera that looks
      Symbol (inactive)  along +z; colliders sit on Model in design space; Symbol holds the
                         kind's symbol badge on both faces, shown for colour-vision aid

Usage: python3 tools/art/models.py   (reads the kind order from the model table)
"""

import json
import math
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Prefabs", "Props")
TABLE = os.path.join(ROOT, "assets", "Resources", "Automatic", "ModelScriptable.json")

# ---- parts -------------------------------------------------------------------------------------
# Unit shapes of the renderer: Cube 1, Sphere diameter 1, Cylinder diameter 1 height 2, Cone
# diameter 1 height 1, Capsule diameter 1 height 2, Torus centre radius 0.5 tube 0.2. The
# helpers take real sizes.

HALF = {"Cube": (0.5, 0.5, 0.5), "Sphere": (0.5, 0.5, 0.5), "Cylinder": (0.5, 1, 0.5), "Cone": (0.5, 0.5, 0.5),
        "Capsule": (0.5, 1, 0.5), "Torus": (0.7, 0.2, 0.7)}


def v3(s):
    return (s, s, s) if isinstance(s, (int, float)) else tuple(s)


def part(prim, pos, scale, color, rot=(0, 0, 0)):
    return {"prim": prim, "pos": tuple(pos), "scale": tuple(scale), "color": color, "rot": tuple(rot)}


def box(pos, size, c, rot=(0, 0, 0)):
    return part("Cube", pos, v3(size), c, rot)


def ball(pos, d, c, rot=(0, 0, 0)):
    return part("Sphere", pos, v3(d), c, rot)


def cyl(pos, d, h, c, rot=(0, 0, 0)):
    dx, dz = (d, d) if isinstance(d, (int, float)) else d
    return part("Cylinder", pos, (dx, h / 2.0, dz), c, rot)


def disc(pos, d, t, c):
    """A flat round plate facing z (its round face is seen from the front)."""
    return cyl(pos, d, t, c, (90, 0, 0))


def cone(pos, d, h, c, rot=(0, 0, 0)):
    dx, dz = (d, d) if isinstance(d, (int, float)) else d
    return part("Cone", pos, (dx, h, dz), c, rot)


def caps(pos, d, h, c, rot=(0, 0, 0)):
    dx, dz = (d, d) if isinstance(d, (int, float)) else d
    return part("Capsule", pos, (dx, h / 2.0, dz), c, rot)


def ring(pos, r, c, rot=(90, 0, 0), thick=1.0, sy=1.0):
    """A torus of centre radius r; by default facing z (hole seen from the front)."""
    k = r / 0.5
    return part("Torus", pos, (k, k * thick, k * sy), c, rot)


def both(z, make):
    """The same detail on the front (-z) and the back (+z)."""
    return [make(-z), make(z)]


def radial(n, r, make, start=90):
    out = []
    for i in range(n):
        a = math.radians(start + i * 360.0 / n)
        out.append(make(r * math.cos(a), r * math.sin(a), math.degrees(a)))
    return out


# Palette.
RED, DRED, ORANGE, YELLOW, GOLD = "#e8383d", "#a8242e", "#ff8a1f", "#ffd631", "#f5b820"
LIME, GREEN, DGREEN, TEAL, MINT = "#a6e03a", "#3fb950", "#2a7a3a", "#1fb5a8", "#9ff0cf"
SKY, BLUE, NAVY, PURPLE, LILAC = "#6ecbff", "#2f7de1", "#2a3f8f", "#8a4fe0", "#c9a6ff"
PINK, HOT, PEACH, CREAM, WHITE = "#ff9cc2", "#ff4f9a", "#ffc49a", "#fff1cf", "#fbfbfb"
BROWN, DBROWN, TAN, GREY, DGREY, BLACK = "#9a5a2a", "#5a321a", "#e0b071", "#b9c0cc", "#5a6270", "#2a2a33"
SILVER = "#d6dde6"
EYE = BLACK


def eyes(x, y, z, d=0.09):
    return both(z, lambda zz: ball((x, y, zz), d, EYE))


# ---- the kinds --------------------------------------------------------------------------------
# name -> (parts, collider, mass). collider: "box", "sphere", "capsule" (fitted to the parts'
# bounds) or a list of ("box"|"sphere", centre, size) in design space.

K = {}


def kind(name, collider="box", mass=None):
    def reg(fn):
        K[name] = (fn(), collider, mass)
        return fn
    return reg


@kind("Apple", [("sphere", (0, 0, 0), 0.41)])
def _():
    return [ball((0, 0, 0), (0.82, 0.76, 0.82), "#d42a4a"), ball((-0.2, 0.12, -0.28), 0.18, "#ff8a9a"),
            cyl((0, 0.42, 0), 0.06, 0.2, DBROWN, (0, 0, -10)),
            ball((0.14, 0.44, 0), (0.28, 0.09, 0.14), GREEN, (0, 0, -30))]


@kind("Banana")
def _():
    segs = [(-0.34, 0.12, 40), (-0.13, -0.08, 70), (0.13, -0.08, 110), (0.34, 0.12, 140)]
    p = [caps((x, y, 0), 0.24, 0.42, YELLOW, (0, 0, a)) for x, y, a in segs]
    return p + [caps((-0.5, 0.3, 0), 0.08, 0.16, DBROWN, (0, 0, 40)), ball((0.48, 0.3, 0), 0.09, DBROWN)]


@kind("Grapes")
def _():
    p = []
    rows = [(0.25, 4), (0.03, 3), (-0.19, 2), (-0.4, 1)]
    for y, n in rows:
        for i in range(n):
            x = (i - (n - 1) / 2.0) * 0.24
            p.append(ball((x, y, 0), 0.27, PURPLE if (i + n) % 2 else "#7a3cc8"))
    return p + [cyl((0, 0.46, 0), 0.05, 0.2, DBROWN), ball((0.15, 0.48, 0), (0.26, 0.08, 0.14), GREEN, (0, 0, -20))]


@kind("Orange", [("sphere", (0, 0, 0), 0.42)])
def _():
    return [ball((0, 0, 0), (0.84, 0.8, 0.84), ORANGE), ball((0, 0.4, 0), 0.08, DGREEN),
            ball((-0.14, 0.44, 0), (0.26, 0.07, 0.12), GREEN, (0, 0, 25))] + \
        [ball((x, y, z), 0.035, "#e07010") for x, y in ((0.2, 0.1), (-0.15, -0.15), (0.05, -0.25)) for z in (-0.39, 0.39)]


@kind("Watermelon", "capsule", 5)
def _():
    p = [ball((0, 0, 0), (1.02, 0.72, 0.72), GREEN)]
    for x in (-0.32, -0.12, 0.08, 0.28):
        w = math.sqrt(max(0.05, 1 - (x / 0.51) ** 2))
        p.append(ring((x, 0, 0), 0.35 * w, DGREEN, (0, 0, 90), thick=0.35, sy=1))
    return p + [cyl((0.52, 0.02, 0), 0.06, 0.1, DBROWN, (0, 0, 90))]


@kind("Pear")
def _():
    c = "#c6df3a"
    return [ball((0, -0.18, 0), 0.66, c), ball((0, 0.16, 0), 0.46, c), cyl((0.02, 0.46, 0), 0.05, 0.18, DBROWN, (0, 0, -12)),
            ball((-0.14, 0.46, 0), (0.22, 0.07, 0.12), GREEN, (0, 0, 30))]


@kind("Cherry")
def _():
    return [ball((-0.22, -0.24, 0), 0.42, DRED), ball((0.22, -0.3, 0), 0.42, RED),
            caps((-0.12, 0.08, 0), 0.04, 0.62, "#4a8a2a", (0, 0, -22)), caps((0.12, 0.05, 0), 0.04, 0.68, "#4a8a2a", (0, 0, 22)),
            ball((0.12, 0.38, 0), (0.3, 0.1, 0.14), GREEN, (0, 0, -15))]


@kind("Pineapple")
def _():
    p = [ball((0, -0.12, 0), (0.58, 0.76, 0.58), "#f4b52a")]
    for x, y in ((-0.14, 0.05), (0.14, 0.05), (0, -0.15), (-0.14, -0.33), (0.14, -0.33), (0, 0.22)):
        p += both(0.27, lambda z: ball((x, y, z), (0.12, 0.12, 0.04), "#b7791a"))
    return p + [cone((0, 0.4, 0), 0.14, 0.34, GREEN), cone((-0.1, 0.36, 0), 0.12, 0.3, DGREEN, (0, 0, 28)),
                cone((0.1, 0.36, 0), 0.12, 0.3, DGREEN, (0, 0, -28))]


@kind("Strawberry")
def _():
    p = [cone((0, -0.05, 0), (0.66, 0.62), 0.8, RED, (0, 0, 180)), ball((0, 0.28, 0), (0.66, 0.26, 0.62), RED)]
    for x, y in ((-0.15, 0.12), (0.12, 0.08), (0, -0.12), (-0.08, -0.3), (0.16, -0.15)):
        p += both(0.23 + y * 0.25, lambda z: ball((x, y, z), 0.05, YELLOW))
    return p + radial(5, 0.16, lambda x, y, a: ball((x, 0.42, y * 0.8), (0.2, 0.06, 0.1), GREEN, (0, -a, 0))) + \
        [cyl((0, 0.5, 0), 0.05, 0.14, DGREEN)]


@kind("Donut", "box")
def _():
    p = [ring((0, 0, 0), 0.3, TAN, thick=1.5, sy=1.5)]
    p += both(0.08, lambda z: ring((0, 0, z), 0.3, HOT, thick=1.15, sy=0.8))
    cols = [YELLOW, SKY, WHITE, LIME, ORANGE, LILAC]
    for i in range(6):
        a = math.radians(i * 60 + 15)
        p += both(0.2, lambda z: caps((0.3 * math.cos(a), 0.3 * math.sin(a), z), 0.035, 0.1, cols[i], (0, 0, i * 60 + 40)))
    return p


@kind("Cupcake")
def _():
    return [cyl((0, -0.22, 0), 0.56, 0.4, SKY), ring((0, -0.02, 0), 0.28, "#4aa8e0", (0, 0, 0), thick=0.6),
            ball((0, 0.1, 0), (0.72, 0.36, 0.72), PINK), ball((0, 0.26, 0), (0.5, 0.28, 0.5), PINK),
            ball((0, 0.4, 0), (0.28, 0.2, 0.28), "#ffb5d2"), ball((0, 0.56, 0), 0.16, RED)] + \
        [cyl((x, -0.22, 0), (0.04, 0.58), 0.38, WHITE) for x in (-0.16, 0, 0.16)]


@kind("Lollipop")
def _():
    p = [disc((0, 0.2, 0), 0.68, 0.14, HOT), caps((0, -0.36, 0), 0.07, 0.62, WHITE)]
    for r, c in ((0.27, WHITE), (0.17, YELLOW), (0.08, WHITE)):
        p += both(0.07, lambda z: ring((0, 0.2, z), r, c, thick=0.22, sy=0.25))
    return p


@kind("TeddyBear")
def _():
    b, l = "#b87a48", "#f0cda0"
    return [ball((0, -0.22, 0), (0.58, 0.55, 0.45), b), ball((0, 0.22, 0), 0.46, b),
            ball((-0.19, 0.42, 0), 0.17, b), ball((0.19, 0.42, 0), 0.17, b),
            caps((-0.33, -0.14, 0), 0.16, 0.36, b, (0, 0, -40)), caps((0.33, -0.14, 0), 0.16, 0.36, b, (0, 0, 40)),
            ball((-0.16, -0.46, 0), 0.2, b), ball((0.16, -0.46, 0), 0.2, b)] + \
        both(0.19, lambda z: ball((0, 0.16, z), (0.2, 0.14, 0.1), l)) + eyes(-0.09, 0.28, 0.2, 0.07) + eyes(0.09, 0.28, 0.2, 0.07) + \
        both(0.24, lambda z: ball((0, 0.19, z), 0.06, BLACK)) + both(0.18, lambda z: ball((0, -0.2, z), 0.22, l))


@kind("RubberDuck")
def _():
    return [ball((0.05, -0.16, 0), (0.8, 0.5, 0.56), YELLOW), ball((-0.2, 0.22, 0), 0.44, YELLOW),
            ball((-0.48, 0.18, 0), (0.26, 0.1, 0.16), ORANGE), cone((0.44, -0.02, 0), 0.2, 0.24, YELLOW, (0, 0, -60)),
            ball((0.12, -0.1, 0), (0.34, 0.2, 0.6), "#ffe36a")] + eyes(-0.26, 0.3, 0.19, 0.09)


@kind("SoccerBall", "sphere")
def _():
    p = [ball((0, 0, 0), 0.82, WHITE)]
    dirs = [(0, 0, -1), (0, 0, 1), (0, 1, 0), (0, -1, 0), (1, 0, 0), (-1, 0, 0),
            (0.6, 0.6, -0.5), (-0.6, 0.6, -0.5), (0.6, -0.6, 0.5), (-0.6, -0.6, 0.5), (0.6, -0.6, -0.5), (-0.6, 0.6, 0.5)]
    for d in dirs:
        n = math.sqrt(sum(c * c for c in d))
        u = [c / n for c in d]
        # A flat dark patch lying on the surface, facing outwards.
        pitch = math.degrees(math.asin(-u[1]))
        yaw = math.degrees(math.atan2(u[0], u[2]))
        p.append(cyl(tuple(0.38 * c for c in u), 0.26, 0.06, BLACK, (pitch + 90, yaw, 0)))
    return p


@kind("ToyCar")
def _():
    p = [box((0, -0.08, 0), (0.95, 0.3, 0.5), RED), box((-0.04, 0.17, 0), (0.52, 0.26, 0.44), "#ff6a6a"),
         box((-0.04, 0.18, 0), (0.44, 0.18, 0.46), SKY), box((0.47, -0.06, 0), (0.04, 0.1, 0.36), YELLOW)]
    for x in (-0.3, 0.3):
        p += both(0.25, lambda z: disc((x, -0.26, z), 0.3, 0.1, BLACK))
        p += both(0.31, lambda z: disc((x, -0.26, z), 0.14, 0.02, SILVER))
    return p


@kind("Dice")
def _():
    p = [box((0, 0, 0), 0.66, WHITE)]
    s = 0.18
    faces = {-1: [(-s, s), (s, s), (0, 0), (-s, -s), (s, -s)], 1: [(-s, s), (s, -s)]}
    for side, pips in faces.items():
        for x, y in pips:
            p.append(ball((x, y, side * 0.33), (0.12, 0.12, 0.04), RED if side == 1 else BLACK))
    for x, z in ((-s, -s), (0, 0), (s, s)):
        p.append(ball((x, 0.33, z), (0.12, 0.04, 0.12), BLACK))
    for y, z in ((s, -s), (-s, s), (s, s), (-s, -s)):
        p.append(ball((0.33, y, z), (0.04, 0.12, 0.12), BLACK))
    return p


@kind("Hammer")
def _():
    return [caps((0, -0.12, 0), 0.14, 0.86, "#c98a4a"), box((0, 0.36, 0), (0.58, 0.2, 0.22), DGREY),
            box((0.3, 0.36, 0), (0.06, 0.22, 0.24), GREY), cone((-0.32, 0.38, 0), (0.2, 0.16), 0.18, DGREY, (0, 0, 90)),
            cyl((0, -0.46, 0), 0.16, 0.12, RED)]


@kind("Starfish")
def _():
    c = "#ff7a45"
    p = [ball((0, 0, 0), (0.36, 0.36, 0.16), c)]
    p += radial(5, 0.24, lambda x, y, a: caps((x, y, 0), (0.2, 0.12), 0.5, c, (0, 0, a - 90)))
    p += radial(5, 0.2, lambda x, y, a: ball((x, y, -0.07), 0.06, "#ffd0a0")) + radial(5, 0.2, lambda x, y, a: ball((x, y, 0.07), 0.06, "#ffd0a0"))
    return p


@kind("Fish")
def _():
    return [ball((-0.08, 0, 0), (0.72, 0.46, 0.26), BLUE), cone((0.42, 0, 0), (0.4, 0.08), 0.3, "#ffb02a", (0, 0, 90)),
            cone((-0.05, 0.25, 0), (0.26, 0.05), 0.2, "#ffb02a", (0, 0, -20)), ball((-0.1, -0.06, 0), (0.5, 0.2, 0.27), SKY)] + \
        eyes(-0.28, 0.06, 0.11, 0.1) + both(0.12, lambda z: ball((-0.29, 0.06, z * 1.02), 0.05, WHITE))


@kind("Carrot")
def _():
    p = [cone((0, -0.12, 0), 0.36, 0.84, ORANGE, (0, 0, 180))]
    p += [caps((x, 0.44, 0), 0.06, 0.32, GREEN, (0, 0, a)) for x, a in ((-0.06, 20), (0, 0), (0.06, -20))]
    return p + [ring((0, y, 0), 0.13 + y * 0.12, "#e07010", (0, 0, 0), thick=0.15) for y in (-0.05, 0.12)]


@kind("Tomato", "box")
def _():
    p = [ball((0, 0, 0), (0.84, 0.66, 0.84), "#ff4a1a")]
    p += radial(6, 0.16, lambda x, y, a: ball((x, 0.32, y), (0.3, 0.06, 0.1), GREEN, (0, -a, 0)))
    return p + [cyl((0, 0.36, 0), 0.05, 0.12, DGREEN), ball((-0.18, 0.1, -0.34), 0.14, "#ff8a80")]


@kind("Eggplant", "capsule")
def _():
    c = "#6a2aa0"
    return [ball((0.04, -0.16, 0), (0.5, 0.62, 0.5), c), ball((-0.06, 0.14, 0), (0.34, 0.5, 0.34), c),
            cone((-0.1, 0.4, 0), 0.34, 0.16, GREEN, (0, 0, 10)), cyl((-0.12, 0.52, 0), 0.06, 0.16, DGREEN, (0, 0, 10)),
            ball((-0.06, -0.1, -0.22), (0.12, 0.2, 0.06), "#a66adc")]


@kind("Corn", "box")
def _():
    p = [caps((0, 0.04, 0), 0.38, 0.86, YELLOW)]
    for y in (-0.2, 0, 0.2):
        p += both(0.17, lambda z: ball((0, y, z), (0.3, 0.05, 0.05), "#e8b820"))
    return p + [ball((-0.2, -0.16, 0), (0.16, 0.66, 0.3), GREEN, (0, 0, -12)), ball((0.2, -0.16, 0), (0.16, 0.66, 0.3), GREEN, (0, 0, 12))]


@kind("Mushroom")
def _():
    p = [cyl((0, -0.2, 0), 0.3, 0.46, CREAM), ball((0, 0.1, 0), (0.86, 0.54, 0.86), RED), ball((0, 0.02, 0), (0.8, 0.12, 0.8), "#f6d8b0")]
    for x, y in ((-0.22, 0.18), (0.16, 0.28), (0.28, 0.1), (-0.02, 0.34), (-0.3, 0.06)):
        p += both(0.3 - abs(x) * 0.3, lambda z: ball((x, y, z), (0.13, 0.1, 0.06), WHITE))
    return p


@kind("Broccoli")
def _():
    c = "#3aa04a"
    p = [cyl((0, -0.24, 0), 0.22, 0.48, "#a8d870")]
    for x, y, d in ((0, 0.2, 0.42), (-0.24, 0.08, 0.34), (0.24, 0.08, 0.34), (-0.12, 0.3, 0.3), (0.14, 0.32, 0.3)):
        p.append(ball((x, y, 0), d, c if x <= 0 else "#2f8a3e"))
    return p


@kind("Candy")
def _():
    c = "#ff5a8a"
    return [ball((0, 0, 0), (0.52, 0.4, 0.4), c), ring((0, 0, 0), 0.19, WHITE, (0, 0, 90), thick=0.4, sy=1.0),
            cone((-0.38, 0, 0), (0.32, 0.32), 0.3, "#ff9ab8", (0, 0, -90)), cone((0.38, 0, 0), (0.32, 0.32), 0.3, "#ff9ab8", (0, 0, 90))]


@kind("IceCream")
def _():
    return [cone((0, -0.22, 0), 0.42, 0.66, TAN, (0, 0, 180)), ball((0, 0.1, 0), 0.44, MINT), ball((0, 0.36, 0), 0.38, PINK),
            ball((0, 0.58, 0), 0.12, RED), ring((0, -0.02, 0), 0.2, "#c98a4a", (0, 0, 0), thick=0.6)]


@kind("ChocolateBar")
def _():
    p = [box((0, 0, 0), (0.56, 0.9, 0.14), "#6b3a1e"), box((0, -0.24, 0), (0.6, 0.44, 0.18), RED), box((0, -0.04, 0), (0.6, 0.05, 0.19), GOLD)]
    for x in (-0.13, 0.13):
        for y in (0.12, 0.33):
            p += both(0.07, lambda z: box((x, y, z), (0.2, 0.16, 0.03), "#8a4f2a"))
    return p


@kind("Cookie", "box")
def _():
    p = [disc((0, 0, 0), 0.82, 0.16, "#d8a05a")]
    for x, y in ((-0.18, 0.16), (0.2, 0.2), (0.02, -0.04), (-0.22, -0.18), (0.22, -0.16), (0, 0.3), (0.04, -0.3)):
        p += both(0.08, lambda z: ball((x, y, z), (0.1, 0.1, 0.06), DBROWN))
    return p


@kind("Macaron")
def _():
    c = "#7fe0c0"
    return [ball((0, 0.14, 0), (0.74, 0.3, 0.74), c), cyl((0, 0, 0), 0.66, 0.12, CREAM), ball((0, -0.14, 0), (0.74, 0.3, 0.74), c),
            ring((0, 0.04, 0), 0.33, "#5fc8a8", (0, 0, 0), thick=0.3), ring((0, -0.04, 0), 0.33, "#5fc8a8", (0, 0, 0), thick=0.3)]


@kind("CakeSlice")
def _():
    return [box((0, -0.22, 0), (0.74, 0.18, 0.44), "#ffe08a"), box((0, -0.09, 0), (0.74, 0.08, 0.44), PINK),
            box((0, 0.04, 0), (0.74, 0.18, 0.44), "#ffe08a"), box((0, 0.17, 0), (0.76, 0.08, 0.46), WHITE),
            ball((0, 0.3, 0), 0.22, RED), ball((-0.24, 0.23, 0), (0.16, 0.1, 0.16), WHITE), ball((0.24, 0.23, 0), (0.16, 0.1, 0.16), WHITE),
            cone((0.03, 0.44, 0), 0.06, 0.1, GREEN)]


@kind("Shell")
def _():
    c = "#ffb0a0"
    p = [ball((0, -0.36, 0), (0.28, 0.16, 0.16), "#ff9080")]
    for i in range(7):
        a = 30 + i * 20
        r = math.radians(a)
        p.append(caps((0.26 * math.cos(r), -0.1 + 0.3 * math.sin(r), 0), (0.17, 0.14), 0.62, c if i % 2 else "#ffc8b8", (0, 0, a - 90)))
    return p


@kind("Crab", "box")
def _():
    c = "#ff4a3a"
    p = [ball((0, -0.06, 0), (0.68, 0.38, 0.42), c)]
    for s in (-1, 1):
        p += [caps((s * 0.36, 0.14, 0), 0.1, 0.3, c, (0, 0, -s * 40)), ball((s * 0.44, 0.34, 0), (0.24, 0.2, 0.16), c),
              cone((s * 0.42, 0.48, 0), (0.1, 0.06), 0.14, DRED, (0, 0, s * 20))]
        p += [caps((s * (0.3 + 0.04 * k), -0.26 - 0.04 * k, 0), 0.07, 0.26, DRED, (0, 0, s * (50 + 20 * k))) for k in range(2)]
        p += [cyl((s * 0.1, 0.16, 0), 0.04, 0.14, c), ball((s * 0.1, 0.26, 0), 0.1, WHITE)]
        p += both(0.04, lambda z: ball((s * 0.1, 0.26, z), 0.05, BLACK))
    return p


@kind("Octopus")
def _():
    c = "#b45ae0"
    p = [ball((0, 0.18, 0), (0.6, 0.6, 0.5), c)]
    for i in range(6):
        x = -0.3 + i * 0.12
        a = (x / 0.3) * 30
        p.append(caps((x * 1.1, -0.22, 0), 0.12, 0.44, c if i % 2 else "#9a46c8", (0, 0, a)))
        p.append(ball((x * 1.5, -0.42, 0), 0.11, "#d08af0"))
    return p + eyes(-0.12, 0.22, 0.22, 0.12) + eyes(0.12, 0.22, 0.22, 0.12) + both(0.24, lambda z: ball((0, 0.0, z), (0.1, 0.05, 0.04), HOT))


@kind("Turtle", "box")
def _():
    c = "#4aa84a"
    p = [ball((0, 0.04, 0), (0.74, 0.5, 0.56), c), ball((0, -0.14, 0), (0.78, 0.1, 0.6), "#e0d070"),
         ball((-0.46, -0.04, 0), (0.28, 0.24, 0.24), "#a6d86a")]
    for x in (-0.22, 0.22):
        p += both(0.22, lambda z: ball((x, -0.22, z), (0.16, 0.14, 0.14), "#a6d86a"))
    for x, y in ((-0.14, 0.14), (0.14, 0.14), (0, 0.24), (-0.2, -0.02), (0.2, -0.02)):
        p += both(0.2 + 0.05 * (1 - abs(x) * 3), lambda z: ball((x, y, z), (0.16, 0.13, 0.06), "#2a7a2a"))
    return p + eyes(-0.54, 0.0, 0.09, 0.06) + [cone((0.42, -0.1, 0), 0.1, 0.14, "#a6d86a", (0, 0, -90))]


@kind("Seahorse")
def _():
    c = "#ffb52a"
    return [ball((0.04, 0.3, 0), (0.3, 0.28, 0.24), c), caps((-0.2, 0.3, 0), 0.1, 0.26, c, (0, 0, 90)),
            caps((0.06, 0.0, 0), (0.32, 0.24), 0.5, c, (0, 0, -8)), ring((-0.02, -0.32, 0), 0.12, c, thick=0.9),
            cone((0.24, 0.02, 0), (0.2, 0.06), 0.2, "#ff7a2a", (0, 0, -70)), cone((0.1, 0.48, 0), 0.08, 0.12, "#ff7a2a", (0, 0, -20))] + \
        both(0.1, lambda z: ball((-0.06, -0.02, z), (0.14, 0.22, 0.04), "#ffd070")) + eyes(0.0, 0.34, 0.11, 0.07)


@kind("Jellyfish")
def _():
    c = "#ff80c0"
    p = [ball((0, 0.2, 0), (0.72, 0.5, 0.6), c), ball((0, 0.02, 0), (0.74, 0.12, 0.62), "#ffb0d8")]
    for i, x in enumerate((-0.24, -0.08, 0.08, 0.24)):
        p.append(caps((x, -0.2, 0), 0.06, 0.36, "#f0a0e0", (0, 0, 12 if i % 2 else -12)))
        p.append(caps((x + (0.04 if i % 2 else -0.04), -0.44, 0), 0.06, 0.24, "#f0a0e0", (0, 0, -12 if i % 2 else 12)))
    return p + eyes(-0.1, 0.2, 0.27, 0.07) + eyes(0.1, 0.2, 0.27, 0.07)


@kind("Screwdriver", "capsule")
def _():
    return [caps((0, -0.28, 0), 0.24, 0.46, RED), ring((0, -0.08, 0), 0.11, YELLOW, (0, 0, 0), thick=0.4),
            caps((0, -0.3, 0), (0.26, 0.08), 0.3, "#ff7a7a"), cyl((0, 0.22, 0), 0.07, 0.5, SILVER),
            box((0, 0.48, 0), (0.1, 0.06, 0.03), GREY)]


@kind("Saw")
def _():
    p = [box((0.12, 0, 0), (0.78, 0.28, 0.04), SILVER), box((-0.38, 0.02, 0), (0.26, 0.36, 0.12), "#c98a4a"),
         ring((-0.38, 0.02, 0), 0.1, "#8a5a2a", thick=0.6, sy=1.3)]
    p += [cone((-0.2 + i * 0.08, -0.17, 0), (0.08, 0.04), 0.07, GREY, (0, 0, 180)) for i in range(9)]
    return p


@kind("Pliers")
def _():
    return [caps((-0.12, -0.22, 0), 0.13, 0.58, BLUE, (0, 0, 16)), caps((0.12, -0.22, 0), 0.13, 0.58, RED, (0, 0, -16)),
            cone((-0.06, 0.28, 0), (0.14, 0.08), 0.36, GREY, (0, 0, 8)), cone((0.06, 0.28, 0), (0.14, 0.08), 0.36, GREY, (0, 0, -8)),
            disc((0, 0.08, 0), 0.14, 0.12, DGREY)]


@kind("Paintbrush", "capsule")
def _():
    return [caps((0, -0.2, 0), 0.12, 0.62, "#d89a5a"), cyl((0, 0.14, 0), 0.16, 0.16, SILVER),
            ball((0, 0.3, 0), (0.2, 0.3, 0.12), "#f0e0c0"), cone((0, 0.46, 0), (0.18, 0.11), 0.16, BLUE)]


@kind("Bolt")
def _():
    p = [cyl((0, 0.32, 0), 0.46, 0.18, GREY), cyl((0, -0.1, 0), 0.22, 0.7, SILVER), cone((0, -0.48, 0), 0.22, 0.08, SILVER, (0, 0, 180))]
    p += [ring((0, y, 0), 0.11, GREY, (0, 0, 0), thick=0.35) for y in (-0.38, -0.26, -0.14, -0.02, 0.1)]
    return p + [box((0, 0.41, 0), (0.3, 0.02, 0.06), DGREY)]


@kind("TapeMeasure")
def _():
    return [disc((0, 0.06, 0), 0.64, 0.32, YELLOW), box((0.06, -0.16, 0), (0.52, 0.2, 0.32), YELLOW),
            disc((0, 0.06, 0), 0.3, 0.34, DGREY), box((0.42, -0.22, 0), (0.34, 0.07, 0.2), "#fff08a"),
            box((0.6, -0.2, 0), (0.03, 0.12, 0.2), RED)]


@kind("Robot")
def _():
    c = "#7aa8d8"
    return [box((0, -0.16, 0), (0.52, 0.46, 0.36), c), box((0, 0.25, 0), (0.4, 0.3, 0.32), SILVER),
            cyl((0, 0.44, 0), 0.04, 0.12, DGREY), ball((0, 0.52, 0), 0.1, RED),
            caps((-0.34, -0.14, 0), 0.12, 0.4, GREY), caps((0.34, -0.14, 0), 0.12, 0.4, GREY)] + \
        eyes(-0.09, 0.28, 0.16, 0.1) + eyes(0.09, 0.28, 0.16, 0.1) + both(0.18, lambda z: box((0, -0.12, z), (0.22, 0.14, 0.03), YELLOW))


@kind("Yoyo")
def _():
    c = "#2ac0a0"
    p = [disc((0, -0.12, 0), 0.64, 0.34, c), disc((0, -0.12, 0), 0.66, 0.06, "#1a8a70")]
    p += both(0.17, lambda z: ring((0, -0.12, z), 0.2, WHITE, thick=0.5, sy=0.3))
    p += both(0.175, lambda z: ball((0, -0.12, z), (0.12, 0.12, 0.03), YELLOW))
    return p + [caps((0, 0.26, 0), 0.03, 0.5, "#f0f0f0"), ring((0, 0.52, 0), 0.06, RED, thick=0.5)]


@kind("SpinningTop")
def _():
    return [cone((0, -0.32, 0), 0.64, 0.34, ORANGE, (0, 0, 180)), ball((0, -0.06, 0), (0.76, 0.3, 0.76), ORANGE),
            ring((0, -0.06, 0), 0.36, BLUE, (0, 0, 0), thick=0.5), ring((0, 0.06, 0), 0.24, YELLOW, (0, 0, 0), thick=0.5),
            cyl((0, 0.22, 0), 0.1, 0.34, RED), cone((0, -0.52, 0), 0.06, 0.08, DGREY, (0, 0, 180))]


@kind("Rocket", "capsule")
def _():
    return [caps((0, 0, 0), 0.34, 0.8, WHITE), cone((0, 0.46, 0), 0.34, 0.3, RED), box((-0.2, -0.24, 0), (0.14, 0.24, 0.06), RED),
            box((0.2, -0.24, 0), (0.14, 0.24, 0.06), RED), box((0, -0.24, 0), (0.06, 0.24, 0.42), RED),
            cone((0, -0.5, 0), 0.2, 0.2, ORANGE, (0, 0, 180))] + both(0.16, lambda z: ball((0, 0.1, z), (0.15, 0.15, 0.04), SKY))


@kind("ToyBlock")
def _():
    p = [box((0, 0, 0), 0.64, BLUE)]
    p += both(0.32, lambda z: box((0, 0, z), (0.42, 0.42, 0.03), YELLOW))
    p += both(0.34, lambda z: box((0, 0, z), (0.12, 0.3, 0.03), RED))
    p += [box((s * 0.32, 0, 0), (0.03, 0.42, 0.42), GREEN) for s in (-1, 1)]
    return p + [box((0, 0.32, 0), (0.42, 0.03, 0.42), HOT)]


@kind("ToyTrain")
def _():
    c = "#2fae5a"
    p = [box((0.12, -0.1, 0), (0.8, 0.2, 0.4), DGREY), cyl((-0.06, 0.04, 0), 0.32, 0.5, c, (0, 0, 90)),
         box((0.32, 0.1, 0), (0.3, 0.42, 0.4), RED), box((0.32, 0.34, 0), (0.38, 0.06, 0.44), DGREY),
         cyl((-0.22, 0.28, 0), 0.12, 0.2, DGREY), cone((-0.22, 0.42, 0), 0.2, 0.1, DGREY, (0, 0, 180))]
    for x in (-0.2, 0.08, 0.34):
        p += both(0.2, lambda z: disc((x, -0.24, z), 0.22, 0.06, YELLOW))
    return p + both(0.2, lambda z: box((0.32, 0.16, z), (0.16, 0.14, 0.02), SKY))


@kind("Mug")
def _():
    c = "#ff6f61"
    return [cyl((-0.08, 0, 0), 0.56, 0.66, c), ring((0.24, 0.0, 0), 0.16, c, thick=1.0),
            cyl((-0.08, 0.32, 0), 0.48, 0.03, "#7a4020")] + both(0.28, lambda z: ball((-0.08, 0.02, z), (0.2, 0.18, 0.03), WHITE))


@kind("Teapot")
def _():
    c = "#66c8e8"
    return [ball((0, -0.06, 0), (0.66, 0.5, 0.6), c), ball((0, 0.2, 0), (0.36, 0.12, 0.34), "#4aa8d0"), ball((0, 0.3, 0), 0.1, YELLOW),
            caps((-0.42, 0.04, 0), 0.1, 0.36, c, (0, 0, 55)), ring((0.34, 0.0, 0), 0.13, c, thick=1.0)] + \
        both(0.28, lambda z: ball((0, -0.08, z), (0.24, 0.2, 0.04), WHITE)) + both(0.3, lambda z: ball((0, -0.08, z), 0.08, HOT))


@kind("FryingPan")
def _():
    return [disc((0, 0.14, 0), 0.74, 0.12, "#3a3f4a"), disc((0, 0.14, 0), 0.62, 0.13, "#5a6070"),
            caps((0, -0.38, 0), (0.12, 0.08), 0.48, "#2a2f38")] + \
        both(0.07, lambda z: ball((0.04, 0.12, z), (0.42, 0.36, 0.03), WHITE)) + both(0.085, lambda z: ball((0.06, 0.16, z), (0.16, 0.16, 0.05), YELLOW))


@kind("Whisk", "capsule")
def _():
    # Wire loops in vertical planes around the handle's axis, stretched upwards.
    k = 0.18 / 0.5
    p = [part("Torus", (0, 0.18, 0), (k * 0.75, k * 0.12, k * 1.9), SILVER, (90, a, 0)) for a in (0, 45, 90, 135)]
    return p + [caps((0, -0.34, 0), 0.12, 0.38, "#ff8ab0"), cyl((0, -0.12, 0), 0.1, 0.08, SILVER)]


@kind("Bowl")
def _():
    c = "#3aa0d8"
    return [ball((0, -0.08, 0), (0.82, 0.6, 0.82), c), ring((0, 0.06, 0), 0.38, "#e8383d", (0, 0, 0), thick=0.4),
            ball((0, 0.08, 0), (0.72, 0.2, 0.72), WHITE), cyl((0, -0.36, 0), 0.34, 0.06, "#d8782a")] + \
        both(0.36, lambda z: box((0, -0.1, z * 0.95), (0.5, 0.05, 0.03), WHITE)) + \
        [caps((0.08, 0.28, 0), 0.04, 0.6, "#b05a2a", (0, 0, -60)), caps((0.1, 0.32, 0), 0.04, 0.6, "#b05a2a", (0, 0, -70))]


@kind("Fork")
def _():
    p = [caps((0, -0.24, 0), (0.12, 0.06), 0.56, SILVER), box((0, 0.1, 0), (0.26, 0.14, 0.04), SILVER)]
    p += [caps((x, 0.3, 0), (0.05, 0.04), 0.3, SILVER) for x in (-0.1, -0.035, 0.035, 0.1)]
    return p + [cyl((0, -0.4, 0), (0.13, 0.07), 0.12, "#4a9ae0")]


@kind("Guitar")
def _():
    c = "#e07a2a"
    return [ball((0, -0.26, 0), (0.5, 0.44, 0.16), c), ball((0, -0.02, 0), (0.38, 0.32, 0.16), c),
            box((0, 0.28, 0), (0.08, 0.5, 0.06), "#6a3a1a"), box((0, 0.54, 0), (0.13, 0.12, 0.06), DBROWN),
            box((0, -0.36, 0), (0.18, 0.04, 0.18), DBROWN)] + both(0.08, lambda z: disc((0, -0.12, z), 0.14, 0.02, BLACK))


@kind("Trumpet")
def _():
    g = "#f0c030"
    return [caps((-0.04, 0, 0), 0.1, 0.74, g, (0, 0, 90)), cone((0.4, 0, 0), 0.38, 0.32, g, (0, 0, 90)),
            caps((-0.04, -0.12, 0), 0.1, 0.5, g, (0, 0, 90)), cyl((-0.46, 0, 0), 0.08, 0.06, g, (0, 0, 90))
            ] + [cyl((x, 0.12, 0), 0.08, 0.18, "#d8a020") for x in (-0.14, 0, 0.14)] + \
        [cyl((x, 0.22, 0), 0.1, 0.04, WHITE) for x in (-0.14, 0, 0.14)]


@kind("Drum")
def _():
    p = [cyl((0, -0.06, 0), 0.74, 0.5, RED), cyl((0, 0.2, 0), 0.72, 0.02, WHITE),
         ring((0, 0.19, 0), 0.37, YELLOW, (0, 0, 0), thick=0.3), ring((0, -0.31, 0), 0.37, YELLOW, (0, 0, 0), thick=0.3)]
    for i in range(6):
        a = math.radians(i * 60)
        p.append(caps((0.37 * math.sin(a), -0.06, 0.37 * math.cos(a)), 0.03, 0.5, WHITE, (0, 0, 30 if i % 2 else -30)))
    return p + [caps((-0.12, 0.36, 0), 0.06, 0.5, TAN, (0, 0, 40)), caps((0.12, 0.36, 0), 0.06, 0.5, TAN, (0, 0, -40))]


@kind("Bell")
def _():
    g = "#f5c020"
    return [cone((0, -0.06, 0), 0.64, 0.6, g), ball((0, 0.18, 0), (0.4, 0.34, 0.4), g), ring((0, -0.34, 0), 0.32, "#d8a010", (0, 0, 0), thick=0.5),
            ball((0, -0.42, 0), 0.14, DBROWN), ball((-0.12, 0.42, 0), (0.2, 0.12, 0.1), RED), ball((0.12, 0.42, 0), (0.2, 0.12, 0.1), RED),
            ball((0, 0.4, 0), 0.08, RED)]


@kind("TennisRacket")
def _():
    p = [ring((0, 0.16, 0), 0.28, "#2aa0f0", thick=0.55, sy=1.0), caps((0, -0.34, 0), 0.1, 0.42, "#2a2a3a"),
         cone((0, -0.13, 0), (0.18, 0.06), 0.14, "#2aa0f0", (0, 0, 180))]
    for q in p[:1]:
        q["scale"] = (q["scale"][0] * 0.85, q["scale"][1] * 1.2, q["scale"][2])
    p += [box((x, 0.16, 0), (0.015, 0.5, 0.015), WHITE) for x in (-0.14, -0.07, 0, 0.07, 0.14)]
    p += [box((0, y, 0), (0.4, 0.015, 0.015), WHITE) for y in (-0.02, 0.07, 0.16, 0.25, 0.34)]
    return p + [ball((0.3, -0.24, 0), 0.2, "#c8f03a")]


@kind("Trophy")
def _():
    g = "#ffc820"
    return [ball((0, 0.2, 0), (0.54, 0.5, 0.54), g), cyl((0, 0.38, 0), 0.54, 0.06, "#ffe070"), cyl((0, -0.12, 0), 0.1, 0.26, g),
            box((0, -0.36, 0), (0.42, 0.2, 0.3), "#8a4a2a"), box((0, -0.25, 0), (0.32, 0.06, 0.24), g),
            ring((-0.3, 0.22, 0), 0.1, g, thick=0.7), ring((0.3, 0.22, 0), 0.1, g, thick=0.7)] + \
        both(0.26, lambda z: ball((0, 0.18, z), (0.14, 0.14, 0.04), "#fff3a0"))


@kind("MapleLeaf")
def _():
    c = "#f05a28"
    p = [ball((0, 0.02, 0), (0.36, 0.4, 0.07), c)]
    for a, L in ((90, 0.42), (30, 0.36), (150, 0.36), (-20, 0.26), (200, 0.26)):
        r = math.radians(a)
        p.append(ball((0.2 * math.cos(r), 0.02 + 0.2 * math.sin(r), 0), (L, 0.2, 0.06), c if a != 90 else "#ff7a38", (0, 0, a)))
    return p + [caps((0, -0.32, 0), 0.04, 0.34, "#a83a18")]


@kind("Sunflower")
def _():
    p = radial(10, 0.26, lambda x, y, a: ball((x, y + 0.14, 0), (0.24, 0.12, 0.06), YELLOW, (0, 0, a)))
    p += [disc((0, 0.14, 0), 0.3, 0.1, "#7a4a1a"), caps((0, -0.3, 0), 0.06, 0.5, GREEN),
          ball((0.14, -0.3, 0), (0.24, 0.1, 0.06), GREEN, (0, 0, 30))]
    return p + both(0.055, lambda z: ball((0, 0.14, z), (0.2, 0.2, 0.02), "#a0682a"))


@kind("Cactus")
def _():
    c = "#3fb05a"
    return [caps((0, 0.08, 0), 0.3, 0.74, c), caps((-0.26, 0.12, 0), 0.16, 0.32, c), caps((0.26, 0.2, 0), 0.16, 0.3, c),
            caps((-0.18, 0.0, 0), 0.14, 0.2, c, (0, 0, 90)), caps((0.18, 0.08, 0), 0.14, 0.2, c, (0, 0, 90)),
            cyl((0, -0.4, 0), (0.46, 0.4), 0.26, "#d8743a"), cyl((0, -0.27, 0), (0.5, 0.44), 0.06, "#b85a2a"), ball((0, 0.46, 0), 0.14, HOT)]


@kind("Acorn")
def _():
    return [ball((0, -0.1, 0), (0.5, 0.62, 0.5), "#c8843a"), ball((0, 0.16, 0), (0.58, 0.3, 0.58), "#7a4a22"),
            cyl((0, 0.34, 0), 0.06, 0.12, DBROWN), cone((0, -0.42, 0), 0.1, 0.08, "#a06a2a", (0, 0, 180)),
            ball((-0.1, -0.06, -0.2), (0.1, 0.2, 0.06), "#e0a860")]


@kind("PineCone")
def _():
    p = []
    rows = [(0.34, 0.42, 3), (0.16, 0.52, 4), (-0.04, 0.5, 4), (-0.22, 0.4, 3), (-0.38, 0.24, 2)]
    for y, w, n in rows:
        for i in range(n):
            x = (i - (n - 1) / 2.0) * (w / n)
            p.append(ball((x, y, 0), (w / n + 0.05, 0.2, 0.3), "#8a5a2a" if i % 2 else "#a87038", (0, 0, -x * 60)))
    return [ball((0, 0, 0), (0.4, 0.8, 0.3), "#6a4020")] + p + [cyl((0, 0.5, 0), 0.05, 0.1, DBROWN)]


@kind("Feather")
def _():
    return [ball((0.02, 0.06, 0), (0.3, 0.9, 0.05), "#40c0e0", (0, 0, -10)), ball((-0.04, 0.14, 0), (0.14, 0.5, 0.06), "#80e0f0", (0, 0, -10)),
            caps((0.04, -0.04, 0), 0.03, 0.98, WHITE, (0, 0, -10)), ball((0.1, 0.42, 0), (0.14, 0.16, 0.06), "#2a7ad0")]


@kind("Crown")
def _():
    g = "#ffc820"
    p = [cyl((0, -0.14, 0), 0.78, 0.3, g), ring((0, -0.28, 0), 0.39, "#e0a010", (0, 0, 0), thick=0.3)]
    for i, x in enumerate((-0.3, -0.15, 0, 0.15, 0.3)):
        h = 0.34 if i % 2 == 0 else 0.26
        p += both(0.3, lambda z: cone((x, 0.01 + h / 2, z * (1 - abs(x))), (0.18, 0.1), h, g))
        p.append(ball((x, 0.02 + h, 0), 0.08, WHITE))
    return p + both(0.38, lambda z: ball((0, -0.14, z), (0.12, 0.12, 0.04), RED)) + \
        both(0.36, lambda z: ball((-0.22, -0.14, z * 0.94), (0.09, 0.09, 0.04), BLUE)) + both(0.36, lambda z: ball((0.22, -0.14, z * 0.94), (0.09, 0.09, 0.04), GREEN))


@kind("Diamond")
def _():
    c = "#5ad8ff"
    return [cone((0, -0.14, 0), 0.8, 0.56, c, (0, 0, 180)), cyl((0, 0.17, 0), 0.8, 0.08, "#8ae8ff"),
            cone((0, 0.3, 0), (0.8, 0.8), 0.2, "#b0f0ff")] + both(0.2, lambda z: ball((-0.12, 0.1, z), (0.1, 0.06, 0.03), WHITE))


@kind("Key")
def _():
    g = "#f0b820"
    return [ring((0, 0.28, 0), 0.17, g, thick=0.9, sy=1.0), box((0, -0.12, 0), (0.1, 0.56, 0.08), g),
            box((0.1, -0.32, 0), (0.14, 0.08, 0.08), g), box((0.08, -0.18, 0), (0.1, 0.07, 0.08), g),
            ball((0, 0.28, 0), (0.12, 0.12, 0.1), RED)]


@kind("Ring")
def _():
    return [ring((0, -0.1, 0), 0.28, "#ffd040", thick=0.5, sy=1.0), cone((0, 0.3, 0), 0.3, 0.2, "#ff6ab0", (0, 0, 180)),
            cyl((0, 0.43, 0), 0.3, 0.06, "#ff90c8"), cone((0, 0.5, 0), (0.3, 0.3), 0.08, "#ffc0e0"),
            box((0, 0.2, 0), (0.22, 0.06, 0.08), "#ffd040")]


@kind("Goblet")
def _():
    c = "#b0b8e0"
    return [ball((0, 0.22, 0), (0.52, 0.46, 0.52), c), cyl((0, 0.42, 0), 0.5, 0.06, "#d0d8f8"), cyl((0, -0.12, 0), 0.08, 0.34, c),
            ball((0, -0.04, 0), 0.14, c), cyl((0, -0.36, 0), 0.42, 0.06, c), cone((0, -0.3, 0), 0.3, 0.1, c)] + \
        both(0.25, lambda z: ball((0, 0.2, z), (0.14, 0.16, 0.04), PURPLE)) + both(0.27, lambda z: ball((0, 0.2, z * 1.04), 0.05, WHITE))


@kind("Hourglass")
def _():
    glass = "#c8ecff"
    p = [cyl((0, 0.42, 0), 0.58, 0.08, DBROWN), cyl((0, -0.42, 0), 0.58, 0.08, DBROWN),
         cone((0, 0.2, 0), 0.46, 0.4, glass, (0, 0, 180)), cone((0, -0.2, 0), 0.46, 0.4, glass),
         cone((0, -0.28, 0), 0.32, 0.22, YELLOW), cone((0, 0.12, 0), 0.2, 0.14, YELLOW, (0, 0, 180))]
    return p + [cyl((x, 0, 0), 0.05, 0.8, "#8a5a2a") for x in (-0.25, 0.25)]


# ---- symbols for colour-vision aid --------------------------------------------------------------
# Ten glyphs and zero to seven pips make 80 distinct symbols: kind i gets glyph i % 10 and
# i // 10 pips. The badge is a white disc with a dark glyph, on the front and the back.

GLYPHS = ["dot", "ring", "square", "diamond", "triangle", "plus", "cross", "bar", "pair", "chevron"]
INKC = "#1a1a2a"


def glyph_parts(g, z, s):
    d = 0.012 if z > 0 else -0.012
    zz = z + d
    t = 0.02
    if g == "dot":
        return [ball((0, 0, zz), (0.16 * s, 0.16 * s, t), INKC)]
    if g == "ring":
        return [ring((0, 0, zz), 0.085 * s, INKC, thick=0.25, sy=0.12)]
    if g == "square":
        return [box((0, 0, zz), (0.16 * s, 0.16 * s, t), INKC)]
    if g == "diamond":
        return [box((0, 0, zz), (0.14 * s, 0.14 * s, t), INKC, (0, 0, 45))]
    if g == "triangle":
        return [cone((0, -0.01, zz), (0.22 * s, t * 2.5), 0.19 * s, INKC)]
    if g == "plus":
        return [box((0, 0, zz), (0.2 * s, 0.06 * s, t), INKC), box((0, 0, zz), (0.06 * s, 0.2 * s, t), INKC)]
    if g == "cross":
        return [box((0, 0, zz), (0.22 * s, 0.06 * s, t), INKC, (0, 0, 45)), box((0, 0, zz), (0.22 * s, 0.06 * s, t), INKC, (0, 0, -45))]
    if g == "bar":
        return [box((0, 0, zz), (0.22 * s, 0.07 * s, t), INKC)]
    if g == "pair":
        return [ball((-0.055 * s, 0, zz), (0.09 * s, 0.09 * s, t), INKC), ball((0.055 * s, 0, zz), (0.09 * s, 0.09 * s, t), INKC)]
    if g == "chevron":
        return [box((-0.04 * s, 0, zz), (0.14 * s, 0.05 * s, t), INKC, (0, 0, -40)), box((0.04 * s, 0, zz), (0.14 * s, 0.05 * s, t), INKC, (0, 0, 40))]
    raise ValueError(g)


def symbol_parts(index, zf, zb, s=1.0):
    g = GLYPHS[index % 10]
    pips = index // 10
    out = []
    for z in (zf, zb):
        sign = -1 if z < 0 else 1
        out.append(disc((0, 0, z), 0.3 * s, 0.02, WHITE))
        out.append(ring((0, 0, z), 0.15 * s, INKC, thick=0.12, sy=0.1))
        out += glyph_parts(g, z, s)
        for k in range(pips):
            a = math.radians(-90 + (k - (pips - 1) / 2.0) * 24)
            out.append(ball((0.112 * s * math.cos(a), 0.112 * s * math.sin(a) - 0.0, z + sign * 0.012), (0.03 * s, 0.03 * s, 0.02), INKC))
    return out


# ---- geometry of parts ---------------------------------------------------------------------------

def rot_matrix(e):
    x, y, z = (math.radians(a) for a in e)

    def rx(a):
        c, s = math.cos(a), math.sin(a)
        return [[1, 0, 0], [0, c, -s], [0, s, c]]

    def ry(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, 0, s], [0, 1, 0], [-s, 0, c]]

    def rz(a):
        c, s = math.cos(a), math.sin(a)
        return [[c, -s, 0], [s, c, 0], [0, 0, 1]]

    def mul(a, b):
        return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]
    return mul(ry(y), mul(rx(x), rz(z)))


def part_bounds(p):
    h = HALF[p["prim"]]
    m = rot_matrix(p["rot"])
    ext = [h[i] * p["scale"][i] for i in range(3)]
    lo, hi = [], []
    for i in range(3):
        e = sum(abs(m[i][j]) * ext[j] for j in range(3))
        lo.append(p["pos"][i] - e)
        hi.append(p["pos"][i] + e)
    return lo, hi


def bounds(parts):
    lo = [1e9] * 3
    hi = [-1e9] * 3
    for p in parts:
        a, b = part_bounds(p)
        lo = [min(lo[i], a[i]) for i in range(3)]
        hi = [max(hi[i], b[i]) for i in range(3)]
    return lo, hi


def r3(v):
    return [round(x, 4) for x in v]


def collider_components(parts, spec):
    if isinstance(spec, list):
        out = []
        for c in spec:
            if c[0] == "sphere":
                out.append({"type": "SphereCollider", "m_vCenter": r3(c[1]), "m_fRadius": c[2]})
            else:
                out.append({"type": "BoxCollider", "m_vCenter": r3(c[1]), "m_vSize": r3(c[2])})
        return out
    lo, hi = bounds(parts)
    size = [max(0.12, hi[i] - lo[i]) for i in range(3)]
    centre = [(hi[i] + lo[i]) / 2 for i in range(3)]
    if spec == "sphere":
        return [{"type": "SphereCollider", "m_vCenter": r3(centre), "m_fRadius": round(max(size) / 2 * 0.96, 4)}]
    if spec == "capsule":
        axis = max(range(3), key=lambda i: size[i])
        radius = max(size[i] for i in range(3) if i != axis) / 2
        return [{"type": "CapsuleCollider", "m_vCenter": r3(centre), "m_fRadius": round(radius * 0.95, 4),
                 "m_fHeight": round(max(size[axis], 2 * radius), 4), "m_iDirection": axis}]
    # A box a little inside the drawn bounds so that rounded parts do not float on air.
    return [{"type": "BoxCollider", "m_vCenter": r3(centre), "m_vSize": r3([s * 0.94 for s in size])}]


def node(p, i):
    return {"name": "%s%d" % (p["prim"], i),
            "transform": {"position": r3(p["pos"]), "rotation": r3(p["rot"]), "scale": r3(p["scale"])},
            "components": [{"type": "MeshRenderer", "m_sPrimitive": p["prim"], "m_oColor": p["color"]}]}


def template(name, index, parts, collider, mass):
    lo, hi = bounds(parts)
    zf, zb = lo[2] - 0.01, hi[2] + 0.01
    # The badge shrinks for small faces so it stays inside the silhouette.
    span = min(hi[0] - lo[0], hi[1] - lo[1])
    sym = symbol_parts(index, zf, zb, s=max(0.6, min(1.0, span / 0.55)))
    vol = (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2])
    m = mass if mass is not None else round(min(5.0, max(2.0, 2.0 + 6.0 * vol)), 2)
    model = {"name": "Model", "transform": {"rotation": [-90, 0, 0]},
             "components": collider_components(parts, collider),
             "children": [node(p, i) for i, p in enumerate(parts)] +
             [{"name": "Symbol", "active": False, "children": [node(p, i) for i, p in enumerate(sym)]}]}
    return {"name": name,
            "components": [{"type": "Rigidbody", "m_fMass": m, "m_fDrag": 1.0, "m_fAngularDrag": 3.0},
                           {"type": "Selectable"}, {"type": "ModelItem"}],
            "children": [model]}


def main():
    with open(TABLE, encoding="utf-8") as f:
        names = [r["Name"] for r in json.load(f)["DataArray"]]
    missing = [n for n in names if n not in K]
    if missing:
        sys.exit("no description for: " + ", ".join(missing))
    os.makedirs(OUT, exist_ok=True)
    for i, n in enumerate(names):
        parts, collider, mass = K[n]
        doc = template(n, i, parts, collider, mass)
        with open(os.path.join(OUT, n + ".json"), "w", encoding="utf-8") as f:
            json.dump(doc, f, ensure_ascii=False, separators=(",", ":"))
            f.write("\n")
    print("wrote %d templates to %s" % (len(names), OUT))


if __name__ == "__main__":
    main()
