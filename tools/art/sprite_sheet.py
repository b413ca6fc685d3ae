#!/usr/bin/env python3
"""Lays every PNG under assets/Resources/Sprites/ out on one labelled sheet (a PNG made with
rsvg-convert), each at its shown size on the 720 x 1280 canvas, over a light and a dark strip so
edges and transparency show. Usage: python3 tools/art/sprite_sheet.py OUT.png"""

import base64
import json
import os
import struct
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SPRITES = os.path.join(ROOT, "assets", "Resources", "Sprites")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    out = sys.argv[1]
    files = []
    for dp, _, fs in os.walk(SPRITES):
        for f in fs:
            if f.endswith(".png"):
                files.append(os.path.join(dp, f))
    files.sort()
    cell_w, pad, cols = 300, 16, 6
    items, x, y, row_h = [], pad, pad, 0
    for p in files:
        w, h = png_size(p)
        ppu = 100
        if os.path.exists(p + ".meta"):
            ppu = json.load(open(p + ".meta", encoding="utf-8")).get("pixelsPerUnit", 100)
        sw, sh = w * 100.0 / ppu, h * 100.0 / ppu
        k = min(1.0, (cell_w - 2 * pad) / sw, 360.0 / sh)
        sw, sh = sw * k, sh * k
        if len(items) % cols == 0 and items:
            x, y, row_h = pad, y + row_h + 40, 0
        items.append((p, x, y, sw, sh))
        row_h = max(row_h, sh)
        x += cell_w
    height = int(y + row_h + 60)
    width = cols * cell_w + pad
    body = ['<rect width="%d" height="%d" fill="#f4f1ea"/>' % (width, height)]
    for p, x, y, sw, sh in items:
        rel = os.path.relpath(p, SPRITES)[:-4]
        body.append('<rect x="%g" y="%g" width="%g" height="%g" fill="#4a4066"/>' % (x + cell_w / 2 - 8, y, cell_w / 2 - 8, sh))
        data = base64.b64encode(open(p, "rb").read()).decode()
        body.append('<image x="%g" y="%g" width="%g" height="%g" href="data:image/png;base64,%s"/>' % (x, y, sw, sh, data))
        # The same sprite again over the dark strip, fitted to its width.
        dw = cell_w / 2 - 16
        k2 = min(1.0, dw / sw) if sw > 0 else 1.0
        body.append('<image x="%g" y="%g" width="%g" height="%g" href="data:image/png;base64,%s"/>'
                    % (x + cell_w / 2, y, sw * k2, sh * k2, data))
        body.append('<text x="%g" y="%g" font-family="Noto Sans CJK SC" font-size="18" fill="#333">%s</text>'
                    % (x, y + sh + 24, rel))
    svg = ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (width, height, "".join(body)))
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as f:
        f.write(svg)
        name = f.name
    try:
        os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
        subprocess.run(["rsvg-convert", name, "-o", out], check=True)
    finally:
        os.unlink(name)
    print("sheet %s (%d sprites)" % (out, len(items)))


if __name__ == "__main__":
    main()
