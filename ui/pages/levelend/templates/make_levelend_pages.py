#!/usr/bin/env python3
"""Writes the level-end and exit dialog templates under assets/Resources/Prefabs/.

Every dialog is a full-screen page (its dimming mask is made when it is shown) holding a
"Dialog" panel with a title ribbon, an "ADS" marker at its foot (where the native banner goes)
and its buttons. Nodes carry the names of the page's fields, so scripts can tap them by name.
Things the player gets or pays are shown with their icons: stars, coins, energy, a video.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "assets", "Resources", "Prefabs")
BROWN = "#5B3A1EFF"
WHITE = "#FFFFFFFF"
COIN, ENERGY, STAR, VIDEO, CLOCK = "Sprites/金币6", "Sprites/体力1", "Sprites/星星", "Sprites/看广告", "Sprites/时钟"
GREEN, ORANGE, BLUE, RED, GREY = "Sprites/按钮5", "Sprites/按钮2", "Sprites/按钮1", "Sprites/按钮4", "Sprites/按钮3"


def rect(pos=(0, 0), size=(0, 0), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"anchorMin": list(amin), "anchorMax": list(amax or amin), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill(inset=(0, 0)):
    return rect((0, 0), (-inset[0], -inset[1]), (0, 0), (1, 1))


def node(name, r, comps=None, children=None, active=None):
    n = {"name": name, "layer": "UI", "rect": r}
    if active is not None:
        n["active"] = active
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def text_comp(size, color=BROWN, align=4, outline=None, value=""):
    comps = [{"type": "Text", "m_Text": value, "m_FontSize": size, "m_Alignment": align, "color": color,
              "raycastTarget": False}]
    if outline:
        comps.append({"type": "Outline", "effectColor": outline, "effectDistance": [2, -2]})
    return comps


def text(name, r, size, color=BROWN, align=4, outline=None, value=""):
    return node(name, r, text_comp(size, color, align, outline, value))


def icon(name, sprite, pos, size):
    return node(name, rect(pos, size), [{"type": "Image", "m_Sprite": sprite, "preserveAspect": True,
                                        "raycastTarget": False}])


def button(path, name, sprite, pos, size, caption, caption_size=38, icon_sprite=None, badge=None):
    """A 9-sliced button; with an icon the caption moves right of it; a badge is a small number
    beside the icon (what the press costs or brings)."""
    children = []
    if icon_sprite:
        s = size[1] - 44
        children.append(icon("Icon", icon_sprite, (-size[0] / 2 + 20 + s / 2, 6), (s, s)))
        if badge:
            children.append(text(badge[0], rect((-size[0] / 2 + 20 + s / 2, -size[1] / 2 + 30), (s + 30, 44)),
                                 28, WHITE, 4, [0.25, 0.15, 0.05, 1], badge[1]))
        offset = s + 8
        children.append(text(caption, rect((offset / 2, 4), (size[0] - offset - 28, size[1] - 20)), caption_size,
                             WHITE, 4, [0.2, 0.2, 0.2, 0.6]))
    else:
        children.append(text(caption, rect((0, 4), (size[0] - 36, size[1] - 24)), caption_size, WHITE, 4,
                             [0.2, 0.2, 0.2, 0.6]))
    return node(name, rect(pos, size), [{"type": "Image", "m_Sprite": sprite, "m_Type": 1},
                                        {"type": "Button", "m_TargetGraphic": f"{path}/{name}:Image"}], children)


def close_button(name="exitButton"):
    return node(name, rect((-14, -14), (84, 84), (1, 1), pivot=(0.5, 0.5)),
                [{"type": "Image", "m_Sprite": "Sprites/关闭按钮", "preserveAspect": True},
                 {"type": "Button", "m_TargetGraphic": f"Dialog/{name}:Image"}])


def amount(name, sprite, value_name, pos, icon_size=84, font=52, width=260, value=""):
    """An icon and the number beside it, centred as a pair on `pos`."""
    return node(name, rect(pos, (width, icon_size)), None, [
        icon("Icon", sprite, (-width / 2 + icon_size / 2, 0), (icon_size, icon_size)),
        text(value_name, rect((icon_size / 2 + 6, 0), (width - icon_size - 12, icon_size)), font, BROWN, 3,
             None, value)])


def dialog(name, component, fields, height, children, width=620):
    panel = node("Dialog", rect((0, 20), (width, height)),
                 [{"type": "Image", "m_Sprite": "Sprites/弹窗背景", "m_Type": 1}],
                 [node("Title", rect((0, 6), (520, 116), (0.5, 1)),
                       [{"type": "Image", "m_Sprite": "Sprites/标题栏", "m_Type": 1, "raycastTarget": False}],
                       [text("m_oTitleText", rect((0, 10), (-96, -40), (0, 0), (1, 1)), 40, WHITE, 4,
                             [0.55, 0.2, 0.05, 1])]),
                  node("ADS", rect((0, 0), (0, 0), (0.5, 0)))] + children)
    comp = {"type": component, "viewType": 1, "BgColor": "#000000A6"}
    comp.update(fields)
    return {"name": name, "layer": "UI", "rect": fill(),
            "components": [comp, {"type": "CanvasGroup"}], "children": [panel]}


def content(name="m_oContentText", y=90, h=150, size=34):
    return text(name, rect((0, y), (520, h)), size)


def special_award():
    d = "Dialog"
    return dialog("SpecialAwardTipPage", "SpecialAwardTipPageUI", {
        "exitButton": f"{d}/exitButton:Button", "m_oGiveUpButton": f"{d}/m_oGiveUpButton:Button",
        "m_oAdsButton": f"{d}/m_oAdsButton:Button", "m_oTitleText": f"{d}/Title/m_oTitleText:Text",
        "m_oGiveUpButtonText": f"{d}/m_oGiveUpButton/m_oGiveUpButtonText:Text",
        "m_oAdsButtonsText": f"{d}/m_oAdsButton/m_oAdsButtonsText:Text",
        "m_oStarText": f"{d}/Reward/Gold/m_oStarText:Text",
        "m_oMultipleText": f"{d}/m_oAdsButton/m_oMultipleText:Text",
        "m_oCursor": f"{d}/Scale/Pointer/m_oCursor",
        "m_oGoldImage": f"{d}/Reward/Gold/Icon",
        "m_oLevelStarText": f"{d}/Reward/Stars/m_oLevelStarText:Text",
    }, 700, [
        close_button(),
        node("Reward", rect((0, 160), (560, 100)), None, [
            amount("Stars", STAR, "m_oLevelStarText", (-140, 0), 80, 50, 220),
            text("Arrow", rect((0, 0), (60, 80)), 54, "#C98A4AFF", value="→"),
            amount("Gold", COIN, "m_oStarText", (150, 0), 80, 50, 220)]),
        node("Scale", rect((0, 20), (500, 60)),
             [{"type": "Image", "m_Sprite": "Sprites/倍数刻度", "raycastTarget": False}],
             [node("Pointer", rect((0, 62), (0, 0)), None, [
                 node("m_oCursor", rect((0, -32), (40, 60), pivot=(0.5, 0)),
                      [{"type": "Image", "m_Sprite": "Sprites/游标", "preserveAspect": True, "raycastTarget": False}])])]),
        button_with_two_texts(),
        button(d, "m_oGiveUpButton", GREY, (0, -230), (300, 96), "m_oGiveUpButtonText", 34),
    ])


def button_with_two_texts():
    b = button("Dialog", "m_oAdsButton", GREEN, (0, -110), (440, 120), "m_oMultipleText", 38, VIDEO)
    # The plain "Watch video" caption is folded into the multiplier text ("X3 Watch video").
    b["children"].append(node("m_oAdsButtonsText", rect((0, 0), (10, 10)), text_comp(20, WHITE), active=False))
    return b


def new_items():
    d = "Dialog"
    slots = []
    for i in range(6):
        x, y = (i % 3 - 1) * 170, (0.5 - i // 3) * 170
        slots.append(node(f"Slot{i}", rect((x, y), (150, 150)),
                          [{"type": "Image", "m_Sprite": "Sprites/商店物品背景", "m_Type": 1, "raycastTarget": False}]))
    page = dialog("UnlockNewAssetsPage", "UnlockNewAssetsPageUI", {
        "m_fModelScale": 100,
        "m_oTitleText": f"{d}/Title/m_oTitleText:Text",
        "m_oClaimButtonText": f"{d}/returnButton/m_oClaimButtonText:Text",
        "exitButton": f"{d}/exitButton:Button", "returnButton": f"{d}/returnButton:Button",
        "m_oSlotListContainer": f"{d}/m_oSlotListContainer",
    }, 660, [
        close_button(),
        node("m_oSlotListContainer", rect((0, 40), (520, 340)), None, slots),
        button(d, "returnButton", GREEN, (0, -230), (380, 110), "m_oClaimButtonText", 40),
    ])
    # The models in the slots are drawn by the page's own camera (layer "DialogActorUI", 10), over
    # this page and under every page opened above it.
    page["components"].append({"type": "SceneCameraSlot", "m_oCamera": "ModelCamera:Camera"})
    page["children"].append({"name": "ModelCamera", "transform": {}, "components": [
        {"type": "Camera", "m_bOrthographic": True, "m_fOrthographicSize": 8.889, "m_fDepth": 6,
         "m_eClearFlags": 3, "m_iCullingMask": 1 << 10, "m_fNearClipPlane": 0.3, "m_fFarClipPlane": 300},
        {"type": "SceneCameraSync"}]})
    return page


def win_page():
    d = "Dialog"
    return dialog("WinTipPage", "WinTipPageUI", {
        "exitButton": f"{d}/exitButton:Button", "ReturnButton": f"{d}/ReturnButton:Button",
        "ContinueButton": f"{d}/ContinueButton:Button", "m_oTitleText": f"{d}/Title/m_oTitleText:Text",
        "m_oWinText": f"{d}/m_oWinText:Text",
        "m_oReturnButtonText": f"{d}/ReturnButton/m_oReturnButtonText:Text",
        "m_oContinueButtonText": f"{d}/ContinueButton/m_oContinueButtonText:Text",
        "m_oStarText": f"{d}/Reward/Gold/m_oStarText:Text",
        "m_oLevelStarText": f"{d}/Reward/Stars/m_oLevelStarText:Text",
    }, 600, [
        close_button(),
        node("Shine", rect((0, 130), (300, 300)),
             [{"type": "Image", "m_Sprite": "Sprites/光效", "preserveAspect": True, "raycastTarget": False,
               "color": "#FFFFFF88"}]),
        text("m_oWinText", rect((0, 140), (540, 80)), 48, "#E2632BFF", 4, [1, 1, 1, 1]),
        node("Reward", rect((0, 20), (560, 100)), None, [
            amount("Stars", STAR, "m_oLevelStarText", (-130, 0), 84, 50, 230),
            amount("Gold", COIN, "m_oStarText", (140, 0), 84, 50, 230)]),
        button(d, "ReturnButton", BLUE, (-140, -170), (250, 110), "m_oReturnButtonText", 38),
        button(d, "ContinueButton", GREEN, (140, -170), (250, 110), "m_oContinueButtonText", 38, ENERGY,
               ("Cost", "10")),
    ])


def full_tray():
    d = "Dialog"
    return dialog("LoseOfFullGridTipPage", "LoseOfFullGridTipPageUI", {
        "m_oTitleText": f"{d}/Title/m_oTitleText:Text", "m_oContentText": f"{d}/m_oContentText:Text",
        "m_oClearAllText": f"{d}/leftButton/m_oClearAllText:Text",
        "m_oClearOneText": f"{d}/rightButton/m_oClearOneText:Text",
        "m_oPriceText": f"{d}/leftButton/Price:Text",
        "exitButton": f"{d}/exitButton:Button", "leftButton": f"{d}/leftButton:Button",
        "rightButton": f"{d}/rightButton:Button",
    }, 560, [
        close_button(),
        content(y=70, h=170),
        button(d, "leftButton", ORANGE, (-144, -150), (276, 124), "m_oClearAllText", 30, COIN, ("Price", "500")),
        button(d, "rightButton", GREEN, (144, -150), (276, 124), "m_oClearOneText", 30, VIDEO),
    ])


def time_out():
    d = "Dialog"
    return dialog("LoseOfTimeOutTipPage", "LoseOfTimeOutTipPageUI", {
        "m_oTitleText": f"{d}/Title/m_oTitleText:Text", "m_oContentText": f"{d}/m_oContentText:Text",
        "m_oGiveUpText": f"{d}/leftButton/m_oGiveUpText:Text",
        "m_oExtraTimeText": f"{d}/Extra/m_oExtraTimeText:Text",
        "m_oAddTimeText": f"{d}/rightButton/m_oAddTimeText:Text",
        "exitButton": f"{d}/exitButton:Button", "leftButton": f"{d}/leftButton:Button",
        "rightButton": f"{d}/rightButton:Button",
    }, 620, [
        close_button(),
        content(y=120, h=130),
        amount("Extra", CLOCK, "m_oExtraTimeText", (0, -5), 90, 54, 280),
        button(d, "leftButton", GREY, (-144, -180), (276, 116), "m_oGiveUpText", 34),
        button(d, "rightButton", GREEN, (144, -180), (276, 116), "m_oAddTimeText", 30, VIDEO),
    ])


def lose_page():
    d = "Dialog"
    return dialog("LoseTipPage", "LoseTipPageUI", {
        "m_oTitleText": f"{d}/Title/m_oTitleText:Text", "m_oContentText": f"{d}/m_oContentText:Text",
        "m_oContinueButtonText": f"{d}/m_oContinueButton/m_oContinueButtonText:Text",
        "m_oEnergyText": f"{d}/Energy/m_oEnergyText:Text",
        "exitButton": f"{d}/exitButton:Button", "m_oContinueButton": f"{d}/m_oContinueButton:Button",
    }, 600, [
        close_button(),
        content(y=110, h=130),
        amount("Energy", ENERGY, "m_oEnergyText", (0, -10), 84, 50, 220),
        button(d, "m_oContinueButton", GREEN, (0, -170), (340, 116), "m_oContinueButtonText", 38, ENERGY,
               ("Cost", "10")),
    ])


def exit_level():
    d = "Dialog"
    return dialog("ExitCurrentLevelTipPage", "ExitCurrentLevelTipPageUI", {
        "exitButton": f"{d}/exitButton:Button", "confirmButton": f"{d}/confirmButton:Button",
        "continueButton": f"{d}/continueButton:Button", "m_oTitleText": f"{d}/Title/m_oTitleText:Text",
        "m_oContextText": f"{d}/m_oContextText:Text",
        "ConfirmButtonText": f"{d}/confirmButton/ConfirmButtonText:Text",
        "ContinueButtonText": f"{d}/continueButton/ContinueButtonText:Text",
    }, 580, [
        close_button(),
        content("m_oContextText", y=110, h=130),
        amount("Energy", ENERGY, "Cost", (0, -10), 84, 50, 220, "-10"),
        button(d, "confirmButton", RED, (-142, -170), (270, 110), "ConfirmButtonText", 36),
        button(d, "continueButton", GREEN, (142, -170), (270, 110), "ContinueButtonText", 36),
    ])


def exit_game():
    d = "Dialog"
    return dialog("ExitGameTipPage", "ExitGameTipPageUI", {
        "m_oTitleText": f"{d}/Title/m_oTitleText:Text", "m_oContextText": f"{d}/m_oContextText:Text",
        "m_oConfirmButtonText": f"{d}/confirmButton/m_oConfirmButtonText:Text",
        "m_oCancelButtonText": f"{d}/cancelButton/m_oCancelButtonText:Text",
        "confirmButton": f"{d}/confirmButton:Button", "cancelButton": f"{d}/cancelButton:Button",
    }, 460, [
        content("m_oContextText", y=50, h=150),
        button(d, "confirmButton", RED, (-142, -120), (270, 110), "m_oConfirmButtonText", 36),
        button(d, "cancelButton", GREEN, (142, -120), (270, 110), "m_oCancelButtonText", 36),
    ])


PAGES = [special_award, new_items, win_page, full_tray, time_out, lose_page, exit_level, exit_game]

for make in PAGES:
    page = make()
    with open(os.path.join(ROOT, page["name"] + ".json"), "w", encoding="utf-8") as f:
        json.dump(page, f, ensure_ascii=False, indent=1)
        f.write("\n")
