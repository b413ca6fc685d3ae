"""The home and player page generators' builders: the shared page kit (ui/pages/pagekit.py)
plus rectangles hung from one anchor, texts that never vanish, and one-line captions that
shrink to stay in their boxes.

Rectangles are on the 720 x 1280 reference canvas.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
import pagekit  # noqa: E402
from pagekit import BROWN, WHITE, centred, fill, image, node, rect  # noqa: E402,F401

INK = "#3A2A5AFF"


def at(anchor, pos, size, pivot=None):
    """A fixed-size rectangle hung from one anchor point (pivot defaults to the anchor)."""
    return rect(anchor, anchor, pivot or anchor, pos, size)


def text(size, color=BROWN, align=4, value="", wrap=True):
    # Lines taller than their box still show (a caption never vanishes).
    c = pagekit.text(value, size, color, align)
    c["m_VerticalOverflow"] = 1
    if not wrap:
        c["m_HorizontalOverflow"] = 1
    return c


def outline(color="#5B3A1EFF", d=2):
    return pagekit.outline(color, (d, -d))


def button(target):
    """A button tinting the image at `target` (a path from the template's root)."""
    return {"type": "Button", "m_TargetGraphic": target + ":Image"}


def label(name, r, size, color=BROWN, align=4, value="", effects=(), fit=True):
    """A text node; a one-line caption (`fit`) shrinks to stay inside its box."""
    comps = [text(size, color, align, value, wrap=not fit)] + list(effects)
    if fit:
        comps.append({"type": "CaptionFit", "m_fMinFontSize": max(14, round(size * 0.55))})
    return node(name, r, comps)


def write(name, root):
    pagekit.write(root, name)
