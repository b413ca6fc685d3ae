#!/usr/bin/env python3
"""Writes assets/Resources/Prefabs/GamePage.json, the game page template.

World layout (documented in gameplay/README.md): the interface camera looks straight down from
(0, 100, 0), orthographic, so the canvas lies in the plane y = 0 and spans 10 units across; the
level scene sits just below it, scaled by 0.78 so its walled play area fits between the top bar
and the tray.
"""
import json, os, sys

def rect(amin, amax, pivot, pos, size):
    return {"anchorMin": amin, "anchorMax": amax, "pivot": pivot, "anchoredPosition": pos, "sizeDelta": size}

def centred(pos, size):
    return rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], pos, size)

def image(sprite=None, color=None, raycast=True, **extra):
    c = {"type": "Image"}
    if sprite: c["m_Sprite"] = sprite
    if color: c["color"] = color
    if not raycast: c["raycastTarget"] = False
    c.update(extra)
    return c

def text(s, size, color="#ffffff", align=4):
    return {"type": "Text", "m_Text": s, "m_FontSize": size, "color": color, "m_Alignment": align,
            "raycastTarget": False}

def node(name, r=None, comps=None, children=None, active=None, t=None, layer=None):
    n = {"name": name}
    if active is not None: n["active"] = active
    if layer is not None: n["layer"] = layer
    if r is not None: n["rect"] = r
    if t is not None: n["transform"] = t
    if comps: n["components"] = comps
    if children: n["children"] = children
    return n

def prop(name, kind, x, sprite, min_level, item_name, describe):
    return node(name, rect([0.5, 0], [0.5, 0], [0.5, 0], [x, 0], [130, 112]),
        [{"type": "PropItem", "m_iMinLevelForUse": min_level, "m_sItemName": item_name, "m_sDescribe": describe,
          "m_eType": kind, "m_oAddButton": f"Bottom/{name}/Add:Button", "m_oIconButton": f"Bottom/{name}/Icon:Button",
          "m_oCountText": f"Bottom/{name}/Count:Text", "m_oIcon": f"Bottom/{name}/Icon:Image",
          "m_oMaskImage": f"Bottom/{name}/Mask", "m_oTipsText": f"Bottom/{name}/Mask/Tips:Text"}],
        [node("Icon", centred([0, 4], [104, 104]), [image(sprite, preserveAspect=True), {"type": "Button"}]),
         node("Count", centred([42, 38], [64, 48]), [text("1", 30), {"type": "Outline", "effectColor": [0.35, 0.18, 0.05, 1], "effectDistance": [2, -2]}]),
         node("Add", centred([42, 38], [50, 50]), [image("Sprites/按钮1"), {"type": "Button"}],
              [node("Plus", rect([0, 0], [1, 1], [0.5, 0.5], [0, 2], [0, 0]), [text("+", 32)])]),
         node("Mask", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), [image(color=[0.1, 0.1, 0.15, 0.72])],
              [node("Tips", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-8, 0]), [text("", 22)])])])

def box(name, pos, size, color, layer="Ignore Raycast", visual=None):
    children = []
    if visual is not None:
        vpos, vsize = visual
        children.append(node("Mesh", t={"position": vpos, "scale": vsize}, layer="Default",
                             comps=[{"type": "MeshRenderer", "m_sPrimitive": "Cube", "m_oColor": color}]))
    return node(name, t={"position": pos}, layer=layer,
                comps=[{"type": "BoxCollider", "m_vSize": size}], children=children)

slots = [node(f"Slot{i}", centred([(i - 3) * 96, 4], [90, 102]), [image("Sprites/卡槽")]) for i in range(7)]

scene = node("GameScene", active=False, t={},
    comps=[{"type": "ScenePose", "m_vWorldPosition": [0, -3, -6.36], "m_fWorldScale": 0.78},
           {"type": "GameSceneManager", "m_oGuidePage": "GuidePage:GuidePageUI",
            "m_oAreaTop": "GameScene/AreaTop", "m_oAreaBottom": "GameScene/AreaBottom",
            "m_oAreaLeft": "GameScene/AreaLeft", "m_oAreaRight": "GameScene/AreaRight",
            "m_oAreaFloor": "GameScene/AreaFloor"},
           {"type": "ModelPicker"}],
    children=[
        box("AreaFloor", [0, -1, 11], [14, 2, 18], "#e9d2a9"),
        box("AreaLeft", [-5.7, 11, 11], [2, 24, 18], "#c98c52"),
        box("AreaRight", [5.7, 11, 11], [2, 24, 18], "#c98c52"),
        box("AreaBottom", [0, 11, 3.6], [14, 24, 2], "#c98c52"),
        box("AreaTop", [0, 11, 18.4], [14, 24, 2], "#c98c52"),
        box("AreaCeiling", [0, 23, 11], [14, 2, 18], "#000000"),
        node("Main Camera", t={}, comps=[
            {"type": "Camera", "m_bMainCamera": True, "m_bOrthographic": True, "m_fOrthographicSize": 8.889,
             "m_fDepth": -1, "m_eClearFlags": 2, "m_oBackgroundColor": "#f3dcb0ff", "m_iCullingMask": 1,
             "m_fNearClipPlane": 0.3, "m_fFarClipPlane": 300},
            # The heap fills the band between the combo bar and the tray.
            {"type": "SceneCameraSync", "m_bFrameHeap": True, "m_oAreaTop": "Combo", "m_oAreaBottom": "Bottom/Tray", "m_fMaxZoom": 2.2, "m_fMargin": 0.8}]),
        node("ActorCamera", t={}, comps=[
            {"type": "Camera", "m_bOrthographic": True, "m_fOrthographicSize": 8.889, "m_fDepth": 5,
             "m_eClearFlags": 3, "m_iCullingMask": 256, "m_fNearClipPlane": 0.3, "m_fFarClipPlane": 300},
            {"type": "SceneCameraSync"}]),
        node("CombineParticle", t={"position": [0, 2, 0]}, layer="ActorUI", comps=[
            {"type": "ParticleSystem", "m_iBurstCount": 28, "m_fStartLifetime": 0.6, "m_fStartSpeedMin": 2.5,
             "m_fStartSpeedMax": 5, "m_fGravity": 0, "m_fStartSize": 0.45, "m_fEndSize": 0.08,
             "m_oStartColor": [1, 0.92, 0.45, 1], "m_oEndColor": [1, 0.55, 0.2, 0]}]),
        node("CompleteParticle", t={"position": [0, 4, 11]}, layer="ActorUI", comps=[
            {"type": "ParticleSystem", "m_iBurstCount": 90, "m_fStartLifetime": 1.4, "m_fStartSpeedMin": 4,
             "m_fStartSpeedMax": 9, "m_fGravity": 3, "m_fStartSize": 0.7, "m_fEndSize": 0.1,
             "m_oStartColor": [1, 0.85, 0.3, 1], "m_oEndColor": [1, 0.35, 0.6, 0]}]),
    ])

# The guide: a light cover that takes the tap, a glowing ring around the target (its middle is
# clear, so the object shows through), the pointing hand beside it and the instruction over the
# props (they do not act during the guide), out of the heap's way.
guide = node("GuidePage", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), active=False,
    comps=[{"type": "GuidePageUI", "m_oButton": "GuidePage/Cover:Button",
            "m_oHandImage": "GuidePage/Container/Hand:Image", "m_oContainer": "GuidePage/Container",
            "m_oTipText": "GuidePage/Tip/Text:Text"}],
    children=[
        node("Cover", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), [image(color=[0, 0, 0, 0.06]), {"type": "Button"}]),
        node("Container", centred([0, 0], [10, 10]), children=[
            node("Ring", centred([0, 0], [190, 190]), [image("Sprites/引导光圈", raycast=False)]),
            node("Hand", centred([78, -92], [110, 110]), [image("Sprites/手指", raycast=False, preserveAspect=True)])]),
        node("Tip", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 212], [600, 76]),
             [image("Sprites/矩形背景1", color=[0.2, 0.12, 0.08, 0.94], raycast=False)],
             [node("Text", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-32, -8]), [text("", 36)])]),
    ])

page = node("GamePage", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]),
    comps=[{"type": "GamePageUI", "SelectLists": "Bottom/Tray/SelectLists", "m_oBottomWidget": "Bottom",
            "m_oStarImage": "Top/Star", "m_oStarNumberText": "Top/StarNumber:Text",
            "m_oLevelText": "Top/Level:Text",
            "m_oCombineParticle": "GameScene/CombineParticle:ParticleSystem",
            "m_oCompleteParticle": "GameScene/CompleteParticle:ParticleSystem",
            "m_oMultipleCountText": "Combo/Count:Text", "m_oTimerSlider": "Combo:Slider",
            "m_oTimeCountText": "Top/Time:Text", "m_OTimeFreeze": "Top/Freeze", "pasueButton": "Top/Pause:Button"},
           # The tray objects (drawn by the actor camera) sit above this page and below every
           # page and dialog opened over it.
           {"type": "SceneCameraSlot", "m_oCamera": "GameScene/ActorCamera:Camera"}],
    children=[
        scene,
        node("Top", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 118]), [image("Sprites/标题栏", raycast=True)], [
            node("Level", rect([0, 0.5], [0, 0.5], [0, 0.5], [28, 0], [190, 60]), [text("Level 1", 34, align=3)]),
            node("Clock", centred([-78, 0], [58, 58]), [image("Sprites/时钟", raycast=False, preserveAspect=True)]),
            node("Time", centred([20, 0], [130, 60]), [text("00:00", 40)]),
            node("Freeze", centred([-136, 0], [50, 50]), [image("Sprites/时间道具", raycast=False, preserveAspect=True)], active=False),
            node("Star", rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-236, 0], [62, 62]), [image("Sprites/星星", raycast=False, preserveAspect=True)]),
            node("StarNumber", rect([1, 0.5], [1, 0.5], [0, 0.5], [-200, 0], [90, 60]), [text("0", 38, align=3)]),
            node("Pause", rect([1, 0.5], [1, 0.5], [0.5, 0.5], [-62, 0], [84, 84]), [image("Sprites/暂停按钮", preserveAspect=True), {"type": "Button"}]),
        ]),
        node("Combo", rect([0.5, 1], [0.5, 1], [0.5, 1], [-40, -126], [420, 30]),
             [image("Sprites/进度条背景", raycast=False), {"type": "Slider", "m_Interactable": False, "m_FillRect": "Combo/Fill"}],
             [node("Fill", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [-6, -6]), [image("Sprites/进度条填充", raycast=False)]),
              node("Count", rect([1, 0.5], [1, 0.5], [0, 0.5], [14, 0], [120, 52]), [text("X1", 34, "#ffd23f", 3),
                   {"type": "Outline", "effectColor": [0.45, 0.2, 0.05, 1], "effectDistance": [2, -2]}])]),
        node("Bottom", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 190], [720, 262]), children=[
            node("Tray", rect([0.5, 0], [0.5, 0], [0.5, 0], [0, 124], [708, 136]), [image("Sprites/托盘背景")], [
                node("SelectLists", rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0]), children=slots)]),
            prop("Magnifier", 3, -210, "Sprites/放大镜道具", 2, "Prop_Magnifier", "Prop_Magnifier_Describe"),
            prop("TimeFreeze", 2, 0, "Sprites/时间道具", 3, "Prop_Time_Freeze", "Prop_Time_Freeze_Describe"),
            prop("Shake", 1, 210, "Sprites/扰乱道具", 4, "Prop_Shake", "Prop_Shake_Describe"),
        ]),
        guide,
    ])

out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../../assets/Resources/Prefabs/GamePage.json")
with open(out, "w", encoding="utf-8") as f:
    json.dump(page, f, ensure_ascii=False, indent=1)
print("wrote", out)
