"""Small builders for page templates (JSON node trees under assets/Resources/Prefabs/).

Generators beside the pages import this module; every node is a dict the engine's template
loader reads. Sizes are in units of the 720 x 1280 reference canvas.
"""
import json
import os

PREFABS = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "Resources", "Prefabs")
BROWN = "#5B3A1EFF"
LIGHT_BROWN = "#8A5A2BFF"
WHITE = "#FFFFFFFF"
DIM = "#000000B0"
# Text anchors: 0 upper left ... 3 middle left, 4 middle centre, 5 middle right ... 8 lower right.
LEFT, CENTRE, RIGHT = 3, 4, 5


def rect(amin, amax, pivot, pos, size):
    return {"anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}


def centred(pos, size):
    return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size)


def fill(inset=(0, 0), pos=(0, 0)):
    return rect([0, 0], [1, 1], [0.5, 0.5], list(pos), [-inset[0], -inset[1]])


def top(pos, size):
    return rect([0.5, 1], [0.5, 1], [0.5, 1], pos, size)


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


def text(s, size, color=BROWN, align=CENTRE):
    return {"type": "Text", "m_Text": s, "m_FontSize": size, "color": color, "m_Alignment": align,
            "raycastTarget": False}


def outline(color="#5B3A1EFF", distance=(2, -2)):
    return {"type": "Outline", "effectColor": color, "effectDistance": list(distance)}


def label(name, r, s, size, color=BROWN, align=CENTRE, outlined=False):
    comps = [text(s, size, color, align)]
    if outlined:
        comps.append(outline())
    return node(name, r, comps)


def icon(name, r, sprite):
    return node(name, r, [image(sprite, raycast=False, aspect=True)])


def button(name, path, r, sprite, caption=None, size=34, children=None, text_name="Text"):
    """A sliced sprite button; `path` is the node's path from the template root."""
    kids = []
    if caption is not None:
        kids.append(node(text_name, fill((24, 8)), [text(caption, size, WHITE), outline("#00000055", (1, -2))]))
    kids += children or []
    return node(name, r, [image(sprite, sliced=True), {"type": "Button", "m_TargetGraphic": path + ":Image"}], kids)


def close_button(name, path, pos=(-20, -20)):
    return node(name, rect([1, 1], [1, 1], [0.5, 0.5], list(pos), [84, 84]),
                [image("Sprites/关闭按钮", aspect=True), {"type": "Button", "m_TargetGraphic": path + ":Image"}])


def ribbon(name, r, text_name, caption=""):
    """The title ribbon of a panel, with its caption node `text_name`."""
    return node(name, r, [image("Sprites/标题栏", raycast=False, sliced=True)],
                [node(text_name, fill((80, 30), (0, 4)), [text(caption, 40, WHITE), outline("#7A3B0CFF")])])


def page(name, component, children, dialog=True):
    """A full-screen page; a dialog dims what lies behind it."""
    comp = dict(component)
    if dialog:
        comp.setdefault("viewType", 1)
        comp.setdefault("BgColor", DIM)
    return node(name, fill(), [comp, {"type": "CanvasGroup"}], children)


def write(root, name=None):
    path = os.path.join(PREFABS, (name or root["name"]) + ".json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(root, f, ensure_ascii=False, indent=1)
        f.write("\n")
    return path
