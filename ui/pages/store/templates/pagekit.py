"""Node builders shared by the meta game's page generators (store, lucky draw, chest).

Pages are laid out on the 720 x 1280 reference canvas. A dialog is a full-screen node carrying
the page component (viewType 1, so the page manager puts the dimming mask behind it) and one
"Dialog" panel; field references are paths from the page's root.
"""
import json
import os

PREFABS = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "assets", "Resources", "Prefabs")
BROWN = "#5B3A1EFF"
WHITE = "#FFFFFFFF"
MASK = "#000000A6"


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), pos=(0, 0), size=(0, 0)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0), pos=(0, 0)):
    return rect((0, 0), (1, 1), (0.5, 0.5), pos, (-inset[0], -inset[1]))


def top(pos, size):
    """Anchored to the top centre of the parent, pivot at its own top."""
    return rect((0.5, 1), None, (0.5, 1), pos, size)


def bottom(pos, size):
    return rect((0.5, 0), None, (0.5, 0), pos, size)


def node(name, r, comps=None, children=None, active=None, rotation=None):
    n = {"name": name, "layer": "UI", "rect": r}
    if active is not None:
        n["active"] = active
    if rotation is not None:
        n["rect"] = dict(r, rotation=list(rotation))
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def image(sprite, sliced=False, raycast=False, preserve=False, color=None):
    c = {"type": "Image", "m_Sprite": sprite}
    if sliced:
        c["m_Type"] = 1
    if preserve:
        c["preserveAspect"] = True
    if color:
        c["color"] = color
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(size, color=BROWN, align=4, s=""):
    return {"type": "Text", "m_Text": s, "m_FontSize": size, "m_Alignment": align, "color": color,
            "raycastTarget": False}


def outline(color="#7A3E12FF", distance=(2, -2)):
    return {"type": "Outline", "effectColor": color, "effectDistance": list(distance)}


def button(path):
    """A button whose target graphic is the image on the node at `path`."""
    return {"type": "Button", "m_TargetGraphic": path + ":Image"}


def label(name, r, size, color=BROWN, align=4, effects=()):
    return node(name, r, [text(size, color, align)] + list(effects))


def close_button(name, dialog_path):
    return node(name, rect((1, 1), None, (0.5, 0.5), (-22, -22), (84, 84)),
                [image("Sprites/关闭按钮", raycast=True), button(dialog_path + "/" + name)])


def title(name, width=460):
    return node("Title", top((0, 48), (width, 112)), [image("Sprites/标题栏", sliced=True)],
                [label(name, stretch((90, 18), (0, 6)), 44, WHITE, effects=[outline("#8A4A10FF")])])


def dialog_page(name, component, fields, size, children, mask=MASK):
    page = {"type": component, "viewType": 1, "BgColor": mask}
    page.update(fields)
    return {"name": name, "layer": "UI", "rect": stretch(),
            "components": [page, {"type": "CanvasGroup"}],
            "children": [node("Dialog", rect(size=size), [image("Sprites/弹窗背景", sliced=True, raycast=True)],
                              children)]}


def write(name, tree):
    with open(os.path.join(PREFABS, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(tree, f, ensure_ascii=False, indent=1)
        f.write("\n")
