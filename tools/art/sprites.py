#!/usr/bin/env python3
"""Draws every interface sprite of the game as SVG and rasterises it with rsvg-convert into
assets/Resources/Sprites/ (PNG plus a .png.meta beside it).

Sprites are drawn at twice the size they are shown at on the 720 x 1280 reference canvas and
carry "pixelsPerUnit": 200, so an image's native size is its shown size and 9-slice borders
keep their shown thickness; on a 1080 x 2340 screen (1.5x) they stay sharp.

Usage: python3 tools/art/sprites.py [--only NAME ...] [--svg-dir DIR]
"""

import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svgkit import Doc, shade, grey, fill_of, star_points, arc_segment  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "assets", "Resources", "Sprites")
FONT = "Noto Sans CJK SC"

# The palette every picture draws from.
GOLD = "#ffc21a"
ORANGE = "#ff8a1f"
RED = "#f2454b"
PINK = "#ff6fa8"
GREEN = "#3fc95a"
TEAL = "#21c7b8"
BLUE = "#3b8cf0"
SKY = "#7fd3ff"
PURPLE = "#9b5cf0"
CREAM = "#fff4dc"
BROWN = "#9a5a2a"
INK = "#3a2a5a"
SLATE = "#8a94a8"

SPRITES = {}


def sprite(name, w, h, border=None):
    def reg(fn):
        SPRITES[name] = (fn, w, h, border)
        return fn
    return reg


def outline(c):
    return shade(c, 0.55)


def text(d, x, y, s, size, color="#ffffff", stroke=None, sw=0, anchor="middle", weight="bold"):
    st = ' stroke="%s" stroke-width="%g" stroke-linejoin="round" paint-order="stroke"' % (stroke, sw) if stroke else ""
    d.add('<text x="%g" y="%g" font-family="%s" font-size="%g" font-weight="%s" fill="%s" text-anchor="%s"%s>%s</text>'
          % (x, y, FONT, size, weight, color, anchor, st, s))


def gloss(d, cx, cy, rx, ry, op=0.45):
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#ffffff" opacity="%g"/>' % (cx, cy, rx, ry, op))


def shadow(d, cx, cy, rx, ry, op=0.18):
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="#2a1a40" opacity="%g"/>' % (cx, cy, rx, ry, op))


# ---- coins, energy, stars -------------------------------------------------------------------

def coin(d, cx, cy, r, tilt=1.0):
    """A gold coin seen from the front (tilt squashes it vertically)."""
    ry = r * tilt
    edge = 0.16 * r
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
          % (cx, cy + edge, r, ry, shade(GOLD, 0.7), outline(GOLD), r * 0.07))
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="%s" stroke="%s" stroke-width="%g"/>'
          % (cx, cy, r, ry, fill_of(d, GOLD, 0.85, 1.35), outline(GOLD), r * 0.07))
    d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="%g" opacity="0.8"/>'
          % (cx, cy, r * 0.72, ry * 0.72, shade(GOLD, 0.78), r * 0.07))
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="%g" stroke-linejoin="round"/>'
          % (star_points(cx, cy + ry * 0.02, r * 0.42, r * 0.19) if tilt > 0.8 else
             " ".join("%.1f,%.1f" % (cx + (float(p.split(',')[0]) - cx), cy + (float(p.split(',')[1]) - cy) * tilt)
                      for p in star_points(cx, cy, r * 0.42, r * 0.19).split(" ")),
             shade(GOLD, 1.45), shade(GOLD, 0.75), r * 0.04))
    gloss(d, cx - r * 0.3, cy - ry * 0.45, r * 0.28, ry * 0.14, 0.55)


@sprite("金币6", 96, 96)
def coin_small(d):
    coin(d, 48, 45, 38)


@sprite("金币200", 192, 192)
def coin_pile(d):
    shadow(d, 96, 172, 78, 12)
    coin(d, 62, 130, 46, 0.45)
    coin(d, 130, 134, 46, 0.45)
    coin(d, 96, 112, 46, 0.45)
    coin(d, 96, 70, 54)


@sprite("体力1", 192, 192)
def energy(d):
    shadow(d, 96, 176, 56, 10)
    pts = "112,10 40,108 88,108 70,182 152,78 104,78 128,10"
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="10" stroke-linejoin="round"/>'
          % (pts, fill_of(d, "#ffd23a", 0.8, 1.4), outline(ORANGE)))
    d.add('<polygon points="108,26 62,94 92,94 82,140" fill="#ffffff" opacity="0.45"/>')


@sprite("星星", 128, 128)
def star(d):
    shadow(d, 64, 116, 40, 7)
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
          % (star_points(64, 64, 58, 27), fill_of(d, "#ffd84a", 0.8, 1.3), outline(ORANGE)))
    d.add('<polygon points="%s" fill="#ffffff" opacity="0.35"/>' % star_points(56, 54, 22, 10))


# ---- props --------------------------------------------------------------------------------------

@sprite("放大镜道具", 192, 192)
def magnifier(d):
    shadow(d, 100, 178, 70, 10)
    d.add('<g transform="rotate(-40 96 96)">')
    d.add('<rect x="84" y="112" width="28" height="70" rx="14" fill="%s" stroke="%s" stroke-width="8"/>'
          % (fill_of(d, ORANGE), outline(ORANGE)))
    d.add('<rect x="80" y="104" width="36" height="18" rx="6" fill="%s" stroke="%s" stroke-width="6"/>'
          % (fill_of(d, SLATE, 0.8, 1.4), shade(SLATE, 0.5)))
    d.add('</g>')
    d.add('<circle cx="82" cy="80" r="56" fill="%s" stroke="%s" stroke-width="12"/>'
          % (fill_of(d, "#e75a8a", 0.8, 1.25), outline("#e75a8a")))
    d.add('<circle cx="82" cy="80" r="42" fill="%s"/>' % d.rgrad("#e9fbff", SKY, 0.4, 0.35, 0.7))
    d.add('<path d="M52,70 A32,32 0 0 1 84,42" fill="none" stroke="#ffffff" stroke-width="9" stroke-linecap="round" opacity="0.9"/>')


@sprite("时间道具", 192, 192)
def time_freeze(d):
    shadow(d, 96, 178, 64, 10)
    c = "#36a8f5"
    d.add('<rect x="80" y="10" width="32" height="22" rx="6" fill="%s" stroke="%s" stroke-width="6"/>'
          % (fill_of(d, c), outline(c)))
    d.add('<rect x="134" y="34" width="22" height="16" rx="5" transform="rotate(40 145 42)" fill="%s" stroke="%s" stroke-width="5"/>'
          % (fill_of(d, c), outline(c)))
    d.add('<circle cx="96" cy="104" r="70" fill="%s" stroke="%s" stroke-width="10"/>' % (fill_of(d, c), outline(c)))
    d.add('<circle cx="96" cy="104" r="54" fill="%s"/>' % d.rgrad("#ffffff", "#cfefff", 0.45, 0.4, 0.65))
    # A snowflake on the face: the clock is frozen.
    for k in range(6):
        a = k * 60
        d.add('<g transform="rotate(%d 96 104)"><line x1="96" y1="104" x2="96" y2="62" stroke="%s" stroke-width="8" stroke-linecap="round"/>'
              '<polyline points="84,74 96,84 108,74" fill="none" stroke="%s" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/></g>'
              % (a, "#3b8ee0", "#3b8ee0"))
    d.add('<circle cx="96" cy="104" r="9" fill="#ffffff" stroke="#3b8ee0" stroke-width="5"/>')
    gloss(d, 70, 58, 22, 9, 0.5)


@sprite("扰乱道具", 192, 192)
def shake(d):
    shadow(d, 96, 178, 60, 10)
    c = PURPLE
    # A whirlwind: stacked, narrowing rings that throw the heap about.
    rings = [(96, 40, 66, 20), (100, 74, 52, 17), (92, 104, 40, 14), (100, 130, 28, 11), (94, 152, 16, 8)]
    for i, (cx, cy, rx, ry) in enumerate(rings):
        col = shade(c, 1.0 + 0.08 * i)
        d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round"/>'
              % (cx, cy, rx, ry, outline(c), 24 - 2 * i))
        d.add('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" fill="none" stroke="%s" stroke-width="%g"/>'
              % (cx, cy, rx, ry, col, 14 - 1.5 * i))
    d.add('<path d="M40,36 A56,16 0 0 1 110,24" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" opacity="0.7"/>')
    for x, y, s in ((26, 96, 1), (166, 100, -1)):
        d.add('<path d="M%g,%g q%g,14 0,28" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>'
              % (x, y - 14, -10 * s, shade(c, 0.7)))


# ---- video markers ------------------------------------------------------------------------------

def video(d, c):
    shadow(d, 96, 170, 64, 9)
    d.add('<rect x="22" y="40" width="148" height="112" rx="26" fill="%s" stroke="%s" stroke-width="10"/>'
          % (fill_of(d, c, 0.8, 1.25), outline(c)))
    d.add('<rect x="38" y="54" width="116" height="84" rx="16" fill="%s" opacity="0.35"/>' % shade(c, 0.6))
    d.add('<path d="M82,70 L82,122 L126,96 Z" fill="#ffffff" stroke="#ffffff" stroke-width="10" stroke-linejoin="round"/>')
    d.add('<line x1="70" y1="20" x2="88" y2="40" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % outline(c))
    d.add('<line x1="122" y1="20" x2="104" y2="40" stroke="%s" stroke-width="8" stroke-linecap="round"/>' % outline(c))
    gloss(d, 66, 52, 30, 6, 0.4)


@sprite("看广告", 192, 192)
def video_on(d):
    video(d, "#ff5d7a")


@sprite("看广告1", 192, 192)
def video_off(d):
    video(d, "#a4a9b6")


# ---- buttons and backgrounds (9-slice) -------------------------------------------------------

def button(d, c, w, h):
    r = h * 0.42
    d.add('<rect x="6" y="12" width="%g" height="%g" rx="%g" fill="%s"/>' % (w - 12, h - 16, r, shade(c, 0.5)))
    d.add('<rect x="6" y="4" width="%g" height="%g" rx="%g" fill="%s" stroke="%s" stroke-width="6"/>'
          % (w - 12, h - 20, r, fill_of(d, c, 0.85, 1.3), shade(c, 0.5)))
    d.add('<rect x="24" y="14" width="%g" height="%g" rx="%g" fill="#ffffff" opacity="0.35"/>'
          % (w - 48, (h - 20) * 0.3, (h - 20) * 0.15))


BUTTONS = {"按钮1": BLUE, "按钮2": ORANGE, "按钮3": "#a9afbd", "按钮4": RED, "按钮5": GREEN}
for _n, _c in BUTTONS.items():
    sprite(_n, 256, 128, [56, 56, 56, 56])(lambda d, c=_c: button(d, c, 256, 128))


def card(d, w, h, fill, edge, inner=None):
    d.add('<rect x="4" y="8" width="%g" height="%g" rx="28" fill="%s" opacity="0.35"/>' % (w - 8, h - 10, shade(edge, 0.6)))
    d.add('<rect x="4" y="4" width="%g" height="%g" rx="28" fill="%s" stroke="%s" stroke-width="6"/>'
          % (w - 8, h - 12, fill, edge))
    if inner:
        d.add('<rect x="16" y="16" width="%g" height="%g" rx="18" fill="%s"/>' % (w - 32, h - 36, inner))


@sprite("商店物品背景", 192, 192, [48, 48, 48, 48])
def store_bg(d):
    card(d, 192, 192, fill_of(d, "#ffffff", 0.95, 1.0), "#f0b45a", "#fff1d6")


@sprite("商店物品背景1", 192, 192, [48, 48, 48, 48])
def store_bg_free(d):
    card(d, 192, 192, fill_of(d, "#e9ffe4", 0.95, 1.0), "#5cc96a", "#d8f7cf")


@sprite("商店物品背景2", 192, 192, [48, 48, 48, 48])
def store_bg_used(d):
    card(d, 192, 192, fill_of(d, "#eef0f4", 0.95, 1.0), "#b5bac6", "#dfe2e8")


@sprite("矩形背景1", 192, 128, [44, 44, 44, 44])
def rect_bg_on(d):
    card(d, 192, 128, fill_of(d, "#fff6c8", 0.97, 1.0), "#f2a93b")


@sprite("矩形背景2", 192, 128, [44, 44, 44, 44])
def rect_bg_off(d):
    card(d, 192, 128, fill_of(d, "#e6ebf5", 0.97, 1.0), "#a9b4cc")


@sprite("弹窗背景", 256, 256, [80, 80, 80, 80])
def dialog_bg(d):
    d.add('<rect x="6" y="14" width="244" height="238" rx="44" fill="%s" opacity="0.5"/>' % shade(PURPLE, 0.5))
    d.add('<rect x="6" y="6" width="244" height="238" rx="44" fill="%s" stroke="%s" stroke-width="8"/>'
          % (fill_of(d, "#fff9ee", 0.96, 1.0), "#c98a4a"))
    d.add('<rect x="22" y="22" width="212" height="206" rx="32" fill="none" stroke="#f2d9b0" stroke-width="4"/>')


@sprite("标题栏", 512, 128, [120, 40, 120, 40])
def ribbon(d):
    c = "#ff7a45"
    d.add('<path d="M10,44 L70,44 L70,112 L10,112 L34,78 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (shade(c, 0.8), outline(c)))
    d.add('<path d="M502,44 L442,44 L442,112 L502,112 L478,78 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (shade(c, 0.8), outline(c)))
    d.add('<rect x="44" y="14" width="424" height="88" rx="22" fill="%s" stroke="%s" stroke-width="6"/>'
          % (fill_of(d, c, 0.85, 1.25), outline(c)))
    d.add('<rect x="64" y="22" width="384" height="22" rx="11" fill="#ffffff" opacity="0.3"/>')


@sprite("面板背景", 128, 128, [40, 40, 40, 40])
def panel_bg(d):
    d.add('<rect x="4" y="4" width="120" height="120" rx="30" fill="#ffffff" opacity="0.85" stroke="#e6d3b3" stroke-width="4"/>')


@sprite("进度条背景", 128, 48, [24, 20, 24, 20])
def bar_bg(d):
    d.add('<rect x="3" y="3" width="122" height="42" rx="21" fill="#5a4a7a" stroke="#3a2a5a" stroke-width="5"/>')
    d.add('<rect x="10" y="28" width="108" height="10" rx="5" fill="#ffffff" opacity="0.12"/>')


@sprite("进度条填充", 128, 48, [24, 20, 24, 20])
def bar_fill(d):
    d.add('<rect x="6" y="6" width="116" height="36" rx="18" fill="%s"/>' % fill_of(d, "#ffcf3a", 0.82, 1.25))
    d.add('<rect x="16" y="11" width="96" height="9" rx="4.5" fill="#ffffff" opacity="0.55"/>')


@sprite("卡槽", 160, 176, [40, 40, 40, 40])
def tray_slot(d):
    d.add('<rect x="6" y="10" width="148" height="160" rx="30" fill="#6a4a9a" opacity="0.55"/>')
    d.add('<rect x="6" y="6" width="148" height="158" rx="30" fill="%s" stroke="#9c7fd0" stroke-width="5"/>'
          % fill_of(d, "#f3ecff", 0.9, 1.0))
    d.add('<rect x="18" y="120" width="124" height="30" rx="15" fill="#d9c9f5" opacity="0.8"/>')


@sprite("托盘背景", 256, 224, [72, 72, 72, 72])
def tray_bg(d):
    c = "#8a5cd8"
    d.add('<rect x="6" y="16" width="244" height="204" rx="52" fill="%s"/>' % shade(c, 0.5))
    d.add('<rect x="6" y="6" width="244" height="204" rx="52" fill="%s" stroke="%s" stroke-width="8"/>'
          % (fill_of(d, c, 0.85, 1.2), shade(c, 0.55)))
    d.add('<rect x="28" y="18" width="200" height="26" rx="13" fill="#ffffff" opacity="0.25"/>')


@sprite("角标", 128, 128)
def corner(d):
    d.add('<path d="M0,0 L70,0 L128,58 L128,128 Z" fill="%s" stroke="%s" stroke-width="4"/>'
          % (fill_of(d, RED, 0.85, 1.2), outline(RED)))
    d.add('<path d="M24,0 L46,0 L128,82 L128,104 Z" fill="#ffffff" opacity="0.3"/>')


@sprite("光效", 384, 384)
def shine(d):
    g = d.rgrad("#fff6b0", "#fff6b0", stops=[(0, "#fffbe0", 0.95), (0.55, "#ffe27a", 0.5), (1, "#ffd24a", 0)])
    for k in range(12):
        d.add('<path d="%s" fill="%s"/>' % (arc_segment(192, 192, 0, 190, k * 30 - 7, k * 30 + 7), g))
    d.add('<circle cx="192" cy="192" r="90" fill="%s"/>' % d.rgrad("#ffffff", "#ffffff",
                                                                  stops=[(0, "#ffffff", 0.9), (1, "#fff3a0", 0)]))


@sprite("引导光圈", 256, 256)
def guide_ring(d):
    # A glowing ring with a clear middle: the guide circles its target without hiding it.
    glow = d.rgrad("#fff6b0", "#fff6b0", stops=[(0, "#fff6b0", 0), (0.68, "#fff6b0", 0), (0.8, "#ffe27a", 0.9),
                                               (0.9, "#ffd24a", 0.6), (1, "#ffd24a", 0)])
    d.add('<circle cx="128" cy="128" r="126" fill="%s"/>' % glow)
    d.add('<circle cx="128" cy="128" r="100" fill="none" stroke="#fffbe0" stroke-width="7" opacity="0.95"/>')


# ---- level map, ranks, marks ------------------------------------------------------------------

def level_node(d, c, ring, lock=False):
    shadow(d, 100, 184, 70, 12, 0.22)
    d.add('<circle cx="100" cy="100" r="86" fill="%s" stroke="%s" stroke-width="10"/>' % (fill_of(d, ring, 0.8, 1.3), outline(ring)))
    d.add('<circle cx="100" cy="100" r="64" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, c, 0.85, 1.25), shade(c, 0.6)))
    gloss(d, 78, 62, 30, 12, 0.45)
    if lock:
        d.add('<g transform="translate(142 142)"><circle r="30" fill="%s" stroke="%s" stroke-width="5"/>'
              '<path d="M-10,-4 v-8 a10,10 0 0 1 20,0 v8" fill="none" stroke="#ffffff" stroke-width="5"/>'
              '<rect x="-15" y="-5" width="30" height="22" rx="5" fill="#ffffff"/></g>' % (fill_of(d, SLATE), shade(SLATE, 0.5)))


@sprite("关卡图标1", 200, 200)
def level_won(d):
    level_node(d, GREEN, GOLD)
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
          % (star_points(100, 170, 26, 12), "#ffe04a", outline(ORANGE)))


@sprite("关卡图标2", 200, 200)
def level_current(d):
    d.add('<circle cx="100" cy="100" r="98" fill="%s"/>' % d.rgrad("#fff", "#fff", stops=[(0.7, "#ffe27a", 0.9), (1, "#ffe27a", 0)]))
    level_node(d, ORANGE, "#ff5d7a")


@sprite("关卡图标3", 200, 200)
def level_locked(d):
    level_node(d, "#b4bccd", "#8d97ad", lock=True)


@sprite("红点", 64, 64)
def red_dot(d):
    d.add('<circle cx="32" cy="32" r="26" fill="%s" stroke="#ffffff" stroke-width="6"/>' % fill_of(d, RED, 0.8, 1.25))
    gloss(d, 25, 22, 9, 5, 0.6)


@sprite("打钩", 96, 96)
def tick(d):
    d.add('<circle cx="48" cy="48" r="42" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, GREEN, 0.8, 1.25), outline(GREEN)))
    d.add('<polyline points="26,50 42,66 72,32" fill="none" stroke="#ffffff" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>')


@sprite("关闭按钮", 112, 112)
def close_button(d):
    d.add('<circle cx="56" cy="60" r="48" fill="%s"/>' % shade(RED, 0.5))
    d.add('<circle cx="56" cy="54" r="48" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, RED, 0.85, 1.25), outline(RED)))
    d.add('<path d="M38,36 L74,72 M74,36 L38,72" stroke="#ffffff" stroke-width="13" stroke-linecap="round"/>')


# Ten ranks: colour and the number of chevrons grow with the title; the top three get wings and
# the last a crown.
RANKS = [
    ("rank01", "#b9794a", 1), ("rank02", "#c98d52", 2), ("rank03", "#9fb0c4", 1), ("rank04", "#8aa2c0", 2),
    ("rank05", "#ffc21a", 1), ("rank06", "#ffb000", 2), ("rank07", "#3fc95a", 3), ("rank08", "#3b8cf0", 3),
    ("rank09", "#9b5cf0", 3), ("rank10", "#ff4f8b", 3),
]


def badge(d, i):
    name, c, chev = RANKS[i]
    cx = 96
    shadow(d, cx, 180, 60, 9)
    if i >= 6:  # wings
        for s in (-1, 1):
            d.add('<path d="M%g,80 q%g,-30 %g,-40 q-4,30 -%g,62 z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
                  % (cx + 40 * s, 40 * s, 52 * s, 30 * s, fill_of(d, "#ffffff", 0.85, 1.0), shade(c, 0.6)))
    shield = "M96,22 L156,40 L150,112 Q140,150 96,172 Q52,150 42,112 L36,40 Z"
    d.add('<path d="%s" fill="%s" stroke="%s" stroke-width="10" stroke-linejoin="round"/>' % (shield, fill_of(d, c, 0.78, 1.3), outline(c)))
    d.add('<path d="M96,40 L140,53 L135,108 Q127,138 96,154 Q65,138 57,108 L52,53 Z" fill="%s" opacity="0.45"/>' % shade(c, 1.35))
    for k in range(chev):
        y = 74 + k * 26 - (chev - 1) * 13
        d.add('<polyline points="68,%g 96,%g 124,%g" fill="none" stroke="%s" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"/>'
              % (y, y + 20, y, shade(c, 0.6)))
        d.add('<polyline points="68,%g 96,%g 124,%g" fill="none" stroke="#ffffff" stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>'
              % (y - 2, y + 18, y - 2))
    if i >= 4:
        d.add('<polygon points="%s" fill="#fff3a0" stroke="%s" stroke-width="4" stroke-linejoin="round"/>'
              % (star_points(96, 138 if chev < 3 else 146, 14, 6), shade(c, 0.55)))
    if i == 9:
        d.add('<path d="M62,26 L70,2 L84,16 L96,0 L108,16 L122,2 L130,26 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
              % (fill_of(d, GOLD), outline(GOLD)))
    gloss(d, 76, 46, 20, 7, 0.5)


def level_frame(d, i):
    name, c, chev = RANKS[i]
    shadow(d, 96, 182, 64, 9)
    n = 6 + min(i, 6)
    pts = []
    for k in range(2 * n):
        r = 88 if k % 2 == 0 else 78
        a = math.radians(-90 + k * 180.0 / n)
        pts.append("%.1f,%.1f" % (96 + r * math.cos(a), 94 + r * math.sin(a)))
    d.add('<polygon points="%s" fill="%s" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
          % (" ".join(pts), fill_of(d, c, 0.8, 1.3), outline(c)))
    d.add('<circle cx="96" cy="94" r="58" fill="%s" stroke="%s" stroke-width="6"/>' % (d.rgrad("#ffffff", "#fff3dc", 0.5, 0.4, 0.6), shade(c, 0.7)))
    for k in range(min(i + 1, 10)):
        a = math.radians(90 + (k - i / 2.0) * 16)
        d.add('<circle cx="%.1f" cy="%.1f" r="5" fill="#ffffff" opacity="0.85"/>' % (96 + 70 * math.cos(a), 94 + 70 * math.sin(a)))


for _i, _r in enumerate(RANKS):
    sprite("Badge/" + _r[0], 192, 192)(lambda d, i=_i: badge(d, i))
    sprite("LevelIcon/" + _r[0], 192, 192)(lambda d, i=_i: level_frame(d, i))


# ---- lucky draw ----------------------------------------------------------------------------------

# Rows of the lucky-draw table in wheel order: segment i is centred 45 * i degrees
# counter-clockwise from the top, so turning the wheel by -45 * i brings it under the pointer.
PRIZES = [("gold", "1000"), ("shake", "x1"), ("gold", "100"), ("gold", "500"),
          ("magnifier", "x1"), ("gold", "50"), ("gold", "200"), ("time", "x1")]


def mini_icon(d, kind, x, y, s):
    """Prize icons drawn on the wheel (a reduced copy of the item icon art)."""
    d.add('<g transform="translate(%g %g) scale(%g) translate(-96 -96)">' % (x, y, s))
    {"gold": coin_pile, "shake": shake, "magnifier": magnifier, "time": time_freeze}[kind](d)
    d.add('</g>')


@sprite("转盘", 1024, 1024)
def wheel(d):
    c = 512
    d.add('<circle cx="%d" cy="%d" r="506" fill="%s" stroke="%s" stroke-width="10"/>' % (c, c, fill_of(d, "#ff6f61", 0.8, 1.1), "#8a2a3a"))
    cols = ["#fff3c4", "#ffd0e0", "#d8f0ff", "#e0ffd4"]
    for i in range(8):
        centre = -45 * i  # counter-clockwise from the top
        d.add('<path d="%s" fill="%s" stroke="#ffffff" stroke-width="6"/>'
              % (arc_segment(c, c, 0, 440, centre - 22.5, centre + 22.5), cols[i % 4]))
    for k in range(24):
        a = math.radians(k * 15 - 90)
        d.add('<circle cx="%.1f" cy="%.1f" r="13" fill="%s" stroke="#c2462e" stroke-width="3"/>'
              % (c + 474 * math.cos(a), c + 474 * math.sin(a), "#fff6a0" if k % 2 else "#ffffff"))
    for i, (kind, amount) in enumerate(PRIZES):
        ang = -45 * i
        d.add('<g transform="rotate(%g %d %d)">' % (ang, c, c))
        mini_icon(d, kind, c, c - 300, 0.78)
        text(d, c, c - 178, amount, 58, "#ffffff", "#7a3a2a", 12)
        d.add('</g>')
    d.add('<circle cx="%d" cy="%d" r="440" fill="none" stroke="#ffffff" stroke-width="10" opacity="0.6"/>' % (c, c))


@sprite("转盘指针", 192, 256)
def wheel_pointer(d):
    d.add('<path d="M96,244 L40,110 A62,62 0 1 1 152,110 Z" fill="%s" stroke="%s" stroke-width="10" stroke-linejoin="round"/>'
          % (fill_of(d, GOLD, 0.8, 1.3), outline(ORANGE)))
    d.add('<circle cx="96" cy="82" r="30" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, RED), outline(RED)))
    gloss(d, 74, 50, 20, 8, 0.5)


@sprite("转盘中心", 256, 256)
def wheel_centre(d):
    d.add('<circle cx="128" cy="134" r="112" fill="%s"/>' % shade(RED, 0.45))
    d.add('<circle cx="128" cy="124" r="112" fill="%s" stroke="%s" stroke-width="10"/>' % (fill_of(d, RED, 0.8, 1.3), "#ffe04a"))
    gloss(d, 100, 70, 50, 20, 0.4)


# ---- special award multiplier -----------------------------------------------------------------

@sprite("倍数刻度", 1000, 120)
def multiplier_scale(d):
    # Zones by |cursor x| on the shown 500-unit scale: <53 x5, <131 x4, <199 x3, else x2.
    zones = [(199, 250, "x2", "#7fc6ff"), (131, 199, "x3", "#7be08a"), (53, 131, "x4", "#ffd35a"), (0, 53, "x5", "#ff7a6a")]
    d.add('<rect x="4" y="12" width="992" height="100" rx="40" fill="%s"/>' % shade(PURPLE, 0.5))
    for a, b, label, col in zones:
        for s in (-1, 1):
            x0, x1 = 500 + s * a * 2, 500 + s * b * 2
            x0, x1 = min(x0, x1), max(x0, x1)
            x0, x1 = max(x0, 10), min(x1, 990)
            d.add('<rect x="%g" y="14" width="%g" height="86" fill="%s"/>' % (x0, x1 - x0, fill_of(d, col, 0.85, 1.2)))
            text(d, (x0 + x1) / 2, 78, label, 44, "#ffffff", shade(col, 0.45), 8)
    d.add('<rect x="8" y="10" width="984" height="92" rx="40" fill="none" stroke="%s" stroke-width="10"/>' % shade(PURPLE, 0.5))


@sprite("游标", 64, 96)
def cursor(d):
    d.add('<path d="M32,90 L6,40 L6,8 L58,8 L58,40 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>'
          % (fill_of(d, "#ffffff", 0.85, 1.0), INK))


# ---- chest, hand, misc icons ---------------------------------------------------------------

def chest(d, open_):
    w = BROWN
    shadow(d, 256, 470, 200, 26)
    # body
    d.add('<rect x="66" y="230" width="380" height="220" rx="30" fill="%s" stroke="%s" stroke-width="14"/>' % (fill_of(d, "#c9743a", 0.8, 1.2), shade(w, 0.55)))
    for x in (66, 196, 316):
        d.add('<rect x="%d" y="230" width="%d" height="220" fill="none"/>' % (x, 130))
    d.add('<rect x="110" y="230" width="40" height="220" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, GOLD), outline(GOLD)))
    d.add('<rect x="362" y="230" width="40" height="220" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, GOLD), outline(GOLD)))
    if open_:
        d.add('<ellipse cx="256" cy="236" rx="180" ry="38" fill="%s"/>' % d.rgrad("#fff9c0", "#ffb02a", 0.5, 0.5, 0.6))
        for x, y in ((200, 214), (256, 200), (312, 214), (228, 226), (284, 226)):
            coin(d, x, y, 30, 0.5)
        d.add('<path d="M76,220 L96,70 Q256,20 416,70 L436,220 Q256,180 76,220 Z" fill="%s" stroke="%s" stroke-width="14" stroke-linejoin="round"/>'
              % (fill_of(d, "#d9884a", 0.85, 1.2), shade(w, 0.55)))
    else:
        d.add('<path d="M66,240 L66,170 Q66,90 256,86 Q446,90 446,170 L446,240 Z" fill="%s" stroke="%s" stroke-width="14" stroke-linejoin="round"/>'
              % (fill_of(d, "#d9884a", 0.85, 1.25), shade(w, 0.55)))
        d.add('<path d="M110,240 L110,104 L150,96 L150,240 Z" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, GOLD), outline(GOLD)))
        d.add('<path d="M362,240 L362,96 L402,104 L402,240 Z" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, GOLD), outline(GOLD)))
        d.add('<rect x="216" y="204" width="80" height="92" rx="16" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, GOLD, 0.8, 1.3), outline(GOLD)))
        d.add('<circle cx="256" cy="240" r="12" fill="%s"/>' % shade(w, 0.5))
        d.add('<rect x="250" y="244" width="12" height="26" rx="4" fill="%s"/>' % shade(w, 0.5))
        gloss(d, 190, 120, 90, 18, 0.35)


@sprite("宝箱", 512, 512)
def chest_closed(d):
    chest(d, False)


@sprite("宝箱打开", 512, 512)
def chest_open(d):
    chest(d, True)


@sprite("手指", 256, 256)
def hand(d):
    skin, edge = "#ffe0c4", "#c98a62"
    # A pointing hand whose fingertip is at the top left (the guide slides it in from the upper right).
    d.add('<g transform="rotate(-30 128 128)">')
    d.add('<rect x="100" y="22" width="44" height="120" rx="22" fill="%s" stroke="%s" stroke-width="8"/>' % (skin, edge))
    d.add('<path d="M80,124 Q78,96 100,96 L180,100 Q204,102 204,128 L204,188 Q204,236 150,238 L120,238 Q80,236 76,200 Z" fill="%s" stroke="%s" stroke-width="8" stroke-linejoin="round"/>'
          % (fill_of(d, skin, 0.92, 1.05), edge))
    for x in (146, 172):
        d.add('<path d="M%d,104 L%d,140" stroke="%s" stroke-width="5" stroke-linecap="round"/>' % (x, x, edge))
    d.add('<path d="M76,150 Q52,140 52,166 Q56,190 82,196" fill="%s" stroke="%s" stroke-width="8" stroke-linejoin="round"/>' % (skin, edge))
    d.add('<rect x="96" y="224" width="112" height="28" rx="10" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, BLUE), outline(BLUE)))
    d.add('<ellipse cx="116" cy="44" rx="8" ry="14" fill="#ffffff" opacity="0.6"/>')
    d.add('</g>')


def round_icon(d, c, inner):
    d.add('<circle cx="64" cy="68" r="58" fill="%s"/>' % shade(c, 0.5))
    d.add('<circle cx="64" cy="62" r="58" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, c, 0.85, 1.25), outline(c)))
    inner(d)
    gloss(d, 46, 30, 24, 8, 0.4)


@sprite("暂停按钮", 128, 128)
def pause_button(d):
    round_icon(d, ORANGE, lambda d: d.add('<rect x="42" y="38" width="16" height="48" rx="6" fill="#fff"/><rect x="70" y="38" width="16" height="48" rx="6" fill="#fff"/>'))


@sprite("设置按钮", 128, 128)
def settings_button(d):
    def gear(d):
        d.add('<g transform="translate(64 62)">')
        for k in range(8):
            d.add('<rect x="-7" y="-38" width="14" height="18" rx="4" fill="#fff" transform="rotate(%d)"/>' % (k * 45))
        d.add('<circle r="26" fill="#fff"/><circle r="11" fill="%s"/></g>' % BLUE)
    round_icon(d, BLUE, gear)


@sprite("时钟", 96, 96)
def clock(d):
    d.add('<circle cx="48" cy="50" r="40" fill="#fff" stroke="%s" stroke-width="8"/>' % BLUE)
    d.add('<path d="M48,28 L48,50 L64,58" fill="none" stroke="%s" stroke-width="8" stroke-linecap="round" stroke-linejoin="round"/>' % INK)


@sprite("音乐", 96, 96)
def music(d):
    d.add('<path d="M36,70 L36,22 L76,14 L76,62" fill="none" stroke="%s" stroke-width="9" stroke-linejoin="round"/>' % PURPLE)
    d.add('<ellipse cx="28" cy="72" rx="14" ry="11" fill="%s"/><ellipse cx="68" cy="64" rx="14" ry="11" fill="%s"/>' % (PURPLE, PURPLE))


@sprite("音效", 96, 96)
def sound(d):
    d.add('<path d="M14,38 L32,38 L54,18 L54,78 L32,58 L14,58 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % (TEAL, shade(TEAL, 0.55)))
    d.add('<path d="M64,34 Q74,48 64,62 M72,24 Q90,48 72,72" fill="none" stroke="%s" stroke-width="7" stroke-linecap="round"/>' % TEAL)


@sprite("开关开", 160, 80)
def toggle_on(d):
    d.add('<rect x="4" y="4" width="152" height="72" rx="36" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, GREEN), outline(GREEN)))
    d.add('<circle cx="118" cy="40" r="28" fill="#fff"/>')


@sprite("开关关", 160, 80)
def toggle_off(d):
    d.add('<rect x="4" y="4" width="152" height="72" rx="36" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, "#b8bfcc"), shade("#b8bfcc", 0.55)))
    d.add('<circle cx="42" cy="40" r="28" fill="#fff"/>')


@sprite("头像", 192, 192)
def avatar(d):
    d.add('<circle cx="96" cy="96" r="88" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, SKY, 0.85, 1.2), outline(BLUE)))
    d.add('<circle cx="96" cy="80" r="34" fill="#ffe0c4" stroke="#c98a62" stroke-width="5"/>')
    d.add('<path d="M40,160 Q96,100 152,160 Q96,190 40,160 Z" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, ORANGE), outline(ORANGE)))
    d.add('<path d="M66,52 L72,30 L84,44 L96,26 L108,44 L120,30 L126,52 Z" fill="%s" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % (GOLD, outline(GOLD)))


@sprite("任务", 192, 192)
def tasks(d):
    d.add('<rect x="36" y="24" width="120" height="150" rx="18" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, "#ffffff", 0.9, 1.0), BROWN))
    d.add('<rect x="70" y="12" width="52" height="28" rx="10" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, ORANGE), outline(ORANGE)))
    for k, on in enumerate((True, True, False)):
        y = 66 + k * 36
        d.add('<rect x="52" y="%d" width="22" height="22" rx="5" fill="%s"/>' % (y, GREEN if on else "#d6d9e0"))
        d.add('<rect x="84" y="%d" width="56" height="10" rx="5" fill="#c7b59a"/>' % (y + 6))


@sprite("商店", 192, 192)
def store(d):
    d.add('<rect x="30" y="78" width="132" height="96" rx="14" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, CREAM, 0.9, 1.0), BROWN))
    for k in range(5):
        col = RED if k % 2 == 0 else "#ffffff"
        d.add('<path d="M%g,40 L%g,40 L%g,86 Q%g,104 %g,86 Z" fill="%s" stroke="%s" stroke-width="5" stroke-linejoin="round"/>'
              % (20 + k * 30.4, 50.4 + k * 30.4, 50.4 + k * 30.4, 35 + k * 30.4, 20 + k * 30.4, col, shade(RED, 0.55)))
    d.add('<rect x="74" y="116" width="44" height="58" rx="8" fill="%s" stroke="%s" stroke-width="6"/>' % (fill_of(d, BLUE), outline(BLUE)))


@sprite("背景", 360, 640)
def home_background(d):
    d.add('<rect width="360" height="640" fill="%s"/>' % d.vgrad("#8fd8ff", "#ffe6f4"))
    for x, y, r in ((60, 90, 40), (100, 80, 30), (280, 160, 46), (240, 170, 30), (300, 150, 28)):
        d.add('<circle cx="%d" cy="%d" r="%d" fill="#ffffff" opacity="0.75"/>' % (x, y, r))
    d.add('<path d="M0,520 Q90,470 180,510 Q270,550 360,500 L360,640 L0,640 Z" fill="#b8f0a8" opacity="0.9"/>')


@sprite("路径点", 44, 44)
def path_dot(d):
    d.add('<circle cx="22" cy="22" r="17" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, CREAM, 0.95, 1.1), BROWN))


@sprite("礼物", 192, 192)
def gift(d):
    shadow(d, 96, 176, 70, 10)
    d.add('<rect x="30" y="82" width="132" height="92" rx="12" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, RED), outline(RED)))
    d.add('<rect x="20" y="56" width="152" height="40" rx="10" fill="%s" stroke="%s" stroke-width="8"/>' % (fill_of(d, PINK), outline(RED)))
    d.add('<rect x="82" y="56" width="28" height="118" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, GOLD), outline(GOLD)))
    d.add('<path d="M96,56 C70,10 30,26 50,50 C60,60 84,58 96,56 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (GOLD, outline(GOLD)))
    d.add('<path d="M96,56 C122,10 162,26 142,50 C132,60 108,58 96,56 Z" fill="%s" stroke="%s" stroke-width="6" stroke-linejoin="round"/>' % (GOLD, outline(GOLD)))
    gloss(d, 70, 96, 30, 8)


@sprite("编辑", 96, 96)
def edit(d):
    d.add('<circle cx="48" cy="48" r="44" fill="%s" stroke="%s" stroke-width="5"/>' % (fill_of(d, BLUE), outline(BLUE)))
    d.add('<path d="M28,68 L32,54 L60,26 L70,36 L42,64 Z" fill="#ffffff" stroke="%s" stroke-width="4" stroke-linejoin="round"/>' % outline(BLUE))
    d.add('<path d="M28,68 L32,54 L42,64 Z" fill="%s"/>' % GOLD)


def render(names, svg_dir):
    os.makedirs(OUT, exist_ok=True)
    for name in names:
        fn, w, h, border = SPRITES[name]
        d = Doc(w, h)
        fn(d)
        svg = os.path.join(svg_dir, name.replace("/", "__") + ".svg")
        with open(svg, "w", encoding="utf-8") as f:
            f.write(d.svg())
        png = os.path.join(OUT, name + ".png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), svg, "-o", png], check=True)
        meta = {"pixelsPerUnit": 200}
        if border:
            meta["border"] = border
        with open(png + ".meta", "w", encoding="utf-8") as f:
            json.dump(meta, f)
            f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--svg-dir")
    ap.add_argument("--list", action="store_true")
    a = ap.parse_args()
    if a.list:
        print("\n".join(sorted(SPRITES)))
        return
    names = a.only or sorted(SPRITES)
    if a.svg_dir:
        os.makedirs(a.svg_dir, exist_ok=True)
        render(names, a.svg_dir)
    else:
        with tempfile.TemporaryDirectory() as t:
            render(names, t)
    print("wrote %d sprites to %s" % (len(names), OUT))


if __name__ == "__main__":
    main()
