"""Node builders shared by the generators of the home and player page templates.

Rectangles are on the 720 x 1280 reference canvas; a node's "rect" holds anchors, pivot,
anchored position and size delta as the template loader reads them.
"""
import json
import os

PREFABS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "..",
                       "assets", "Resources", "Prefabs")
BROWN = "#5B3A1EFF"
INK = "#3A2A5AFF"
WHITE = "#FFFFFFFF"


def rect(amin, amax, pivot, pos, size):
    return {"anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


def at(anchor, pos, size, pivot=None):
    """A fixed-size rectangle hung from one anchor point (pivot defaults to the anchor)."""
    return rect(anchor, anchor, pivot or anchor, pos, size)


def centred(pos, size):
    return at([0.5, 0.5], pos, size)


def fill(inset=(0, 0), pos=(0, 0)):
    """Stretched over the parent, `inset` pixels smaller in total on each axis."""
    return rect([0, 0], [1, 1], [0.5, 0.5], list(pos), [-inset[0], -inset[1]])


def node(name, r=None, comps=None, children=None, active=None):
    n = {"name": name, "layer": "UI"}
    if active is not None:
        n["active"] = active
    if r is not None:
        n["rect"] = r
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def image(sprite=None, color=None, raycast=True, sliced=False, aspect=False):
    c = {"type": "Image"}
    if sprite:
        c["m_Sprite"] = sprite
    if color:
        c["color"] = color
    if sliced:
        c["m_Type"] = 1
    if aspect:
        c["preserveAspect"] = True
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(size, color=BROWN, align=4, value="", wrap=True):
    # Lines taller than their box still show (a caption never vanishes).
    c = {"type": "Text", "m_Text": value, "m_FontSize": size, "color": color, "m_Alignment": align,
         "raycastTarget": False, "m_VerticalOverflow": 1}
    if not wrap:
        c["m_HorizontalOverflow"] = 1
    return c


def outline(color="#5B3A1EFF", d=2):
    return {"type": "Outline", "effectColor": color, "effectDistance": [d, -d]}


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
    with open(os.path.join(PREFABS, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(root, f, ensure_ascii=False, indent=1)
        f.write("\n")
