#!/usr/bin/env python3
"""Writes the player-info page, the two energy dialogs and the developer's test page under
assets/Resources/Prefabs/: PlayerInfoPage, NoEnergyTipPage, RestoreEnergyTipPage, TestPage.

Each is a dialog: a dimmed full-screen page holding a "Dialog" panel with a ribbon title and a
close button; the energy dialogs keep an empty "ADS" node at the panel's foot where the native
banner is placed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from page_kit import BROWN, INK, WHITE, at, button, centred, fill, image, label, node, outline, write  # noqa: E402

GREY = "#8A7A6AFF"


def dialog(name, component, fields, size, children):
    d = "Dialog/"
    comp = {"type": component, "viewType": 1, "BgColor": "#00000099"}
    comp.update({k: (d + v if v else v) for k, v in fields.items()})
    return node(name, fill(), [comp, {"type": "CanvasGroup"}], [
        node("Dialog", centred([0, 0], size), [image("Sprites/弹窗背景", sliced=True)], [
            node("Title", at([0.5, 1], [0, -8], [460, 110]), [image("Sprites/标题栏", raycast=False)], [
                label("Text", fill((110, 28), (0, 6)), 40, WHITE, effects=[outline("#7A3A10FF", 3)])]),
            node("exitButton", at([1, 1], [-14, -14], [76, 76]), [image("Sprites/关闭按钮"), button(d + "exitButton")]),
        ] + children)])


def wide_button(name, pos, size, sprite, caption, font=36, anchor=(0.5, 0)):
    return node(name, at(list(anchor), pos, size), [image(sprite, sliced=True), button("Dialog/" + name)], [
        label(caption, fill((28, 12), (0, 3)), font, WHITE, effects=[outline("#00000055", 2)])])


def switch_row(name, y, icon, caption, toggle):
    path = "Dialog/%s/%s" % (name, toggle)
    return node(name, at([0.5, 1], [0, y], [580, 86]), [image("Sprites/矩形背景1", raycast=False, sliced=True)], [
        node("Icon", at([0, 0.5], [18, 0], [60, 60], [0, 0.5]), [image(icon, raycast=False, aspect=True)]),
        label(caption, at([0, 0.5], [92, 0], [300, 70], [0, 0.5]), 32, BROWN, 3),
        node(toggle, at([1, 0.5], [-18, 0], [128, 64], [1, 0.5]),
             [image(color="#00000000"), {"type": "Button", "m_Transition": 0},
              {"type": "GameToggle", "m_oOpen": path + "/Open", "m_oClose": path + "/Close"}], [
                 node("Open", fill(), [image("Sprites/开关开", raycast=False)]),
                 node("Close", fill(), [image("Sprites/开关关", raycast=False)], active=False)]),
    ])


LANGUAGES = ["English", "简体中文", "日本語", "繁體中文"]  # in the order of the game's Localization

language_row = node("Language", at([0.5, 1], [0, -676], [580, 86]), [image("Sprites/矩形背景1", raycast=False, sliced=True)], [
    label("m_oLanguageText", at([0, 0.5], [24, 0], [250, 70], [0, 0.5]), 32, BROWN, 3),
    node("LanguageSelect", at([1, 0.5], [-14, 0], [260, 64], [1, 0.5]),
         [image("Sprites/矩形背景2", sliced=True),
          {"type": "Dropdown", "m_TargetGraphic": "Dialog/Language/LanguageSelect:Image",
           "m_CaptionText": "Dialog/Language/LanguageSelect/Label:Text",
           "m_Template": "Dialog/Language/LanguageSelect/Template",
           "m_Options": [{"m_Text": t} for t in LANGUAGES]},
          {"type": "LangueSelectUI", "dropdown": "Dialog/Language/LanguageSelect:Dropdown"}], [
             label("Label", fill((56, 0), (-18, 0)), 30, BROWN),
             label("Arrow", at([1, 0.5], [-10, 0], [40, 50], [1, 0.5]), 26, BROWN, value="▼"),
             node("Template", at([0.5, 0], [0, -6], [260, 4 * 62 + 16], [0.5, 1]),
                  [image("Sprites/面板背景", sliced=True),
                   {"type": "VerticalLayoutGroup", "m_Padding": {"left": 8, "right": 8, "top": 8, "bottom": 8},
                    "m_Spacing": 4, "m_ChildForceExpandHeight": False, "m_ChildControlHeight": True}], [
                      node("Item", at([0.5, 1], [0, 0], [244, 58]),
                           [image("Sprites/矩形背景1", sliced=True), {"type": "LayoutElement", "preferredHeight": 58}], [
                               label("Text", fill((16, 0)), 30, BROWN)])], active=False)]),
])

player_info = dialog("PlayerInfoPage", "PlayerInfoPageUI", {
    "exitButton": "exitButton:Button", "m_oNickNameInput": "m_oNickNameInput:InputField",
    "m_oEditButton": "m_oEditButton:Button", "m_oFeedbackButton": "m_oFeedbackButton:Button",
    "m_oPrivacyPolicyButton": "m_oPrivacyPolicyButton:Button",
    "m_oBgMusicButton": "Music/m_oBgMusicButton:GameToggle", "m_oActionMusicButton": "Sound/m_oActionMusicButton:GameToggle",
    "m_oTitleText": "Title/Text:Text", "m_oMusicButtonText": "Music/m_oMusicButtonText:Text",
    "m_oSoundButtonText": "Sound/m_oSoundButtonText:Text",
    "m_oFeedbackButtonText": "m_oFeedbackButton/m_oFeedbackButtonText:Text",
    "m_oPrivacyPolicyButtonText": "m_oPrivacyPolicyButton/m_oPrivacyPolicyButtonText:Text",
    "userLevelText": "userLevelIcon/userLevelText:Text", "userStarText": "Stars/userStarText:Text",
    "userIDText": "userIDText:Text", "userRankName": "userRankName:Text", "userRankIcon": "userRankIcon:Image",
    "userLevelIcon": "userLevelIcon:Image", "userLevel": "Stars/userLevel:Slider", "version": "version:Text",
    "m_oLanguageText": "Language/m_oLanguageText:Text",
}, [660, 960], [
    node("Avatar", at([0, 1], [40, -136], [132, 132]), [image("Sprites/头像", raycast=False)]),
    node("m_oNickNameInput", at([0, 1], [192, -140], [340, 70]),
         [image("Sprites/矩形背景1", sliced=True),
          {"type": "InputField", "m_TextComponent": "Dialog/m_oNickNameInput/Text:Text", "m_CharacterLimit": 24}], [
             label("Text", fill((28, 6)), 32, BROWN, 3)]),
    node("m_oEditButton", at([0, 1], [546, -144], [64, 64]), [image("Sprites/编辑"), button("Dialog/m_oEditButton")]),
    label("userIDText", at([0, 1], [196, -220], [420, 40]), 26, GREY, 3),
    node("userLevelIcon", at([0, 1], [40, -290], [90, 90]), [image("Sprites/LevelIcon/rank01", raycast=False, aspect=True)], [
        label("userLevelText", fill(pos=(0, 2)), 32, BROWN)]),
    node("userRankIcon", at([0, 1], [150, -300], [60, 68]), [image("Sprites/Badge/rank01", raycast=False, aspect=True)]),
    label("userRankName", at([0, 1], [222, -302], [380, 64]), 34, "#9A5A2AFF", 3),
    node("Stars", at([0.5, 1], [20, -404], [480, 42]), children=[
        node("userLevel", fill(), [image("Sprites/进度条背景", raycast=False, sliced=True),
                                   {"type": "Slider", "m_Interactable": False, "m_FillRect": "Dialog/Stars/userLevel/Fill"}], [
            node("Fill", fill((8, 8)), [image("Sprites/进度条填充", raycast=False, sliced=True)])]),
        node("Star", at([0, 0.5], [-30, 0], [62, 62], [0, 0.5]), [image("Sprites/星星", raycast=False, aspect=True)]),
        label("userStarText", fill(), 26, WHITE, effects=[outline(INK)]),
    ]),
    switch_row("Music", -480, "Sprites/音乐", "m_oMusicButtonText", "m_oBgMusicButton"),
    switch_row("Sound", -578, "Sprites/音效", "m_oSoundButtonText", "m_oActionMusicButton"),
    language_row,
    wide_button("m_oFeedbackButton", [-152, -792], [286, 96], "Sprites/按钮2", "m_oFeedbackButtonText", 28, (0.5, 1)),
    wide_button("m_oPrivacyPolicyButton", [152, -792], [286, 96], "Sprites/按钮1", "m_oPrivacyPolicyButtonText", 26,
                (0.5, 1)),
    label("version", at([1, 0], [-30, 22], [240, 36]), 22, GREY, 5),
])


def energy_dialog(name, component, fields, children):
    return dialog(name, component, fields, [600, 620], children + [
        node("ADS", at([0.5, 0], [0, 0], [0, 0]))])


no_energy = energy_dialog("NoEnergyTipPage", "NoEnergyTipPageUI", {
    "exitButton": "exitButton:Button", "m_oBuyBotton": "m_oBuyBotton:Button", "m_oTitleText": "Title/Text:Text",
    "m_oContentText": "m_oContentText:Text", "m_oBuyBottonText": "m_oBuyBotton/m_oBuyBottonText:Text",
    "m_oCountText": "m_oCountText:Text",
}, [
    node("Icon", at([0.5, 1], [0, -120], [120, 120]), [image("Sprites/体力1", raycast=False, aspect=True)]),
    label("m_oContentText", at([0.5, 1], [0, -250], [520, 140]), 30, BROWN, fit=False),
    label("m_oCountText", at([0.5, 1], [0, -404], [520, 48]), 32, "#E0641EFF"),
    wide_button("m_oBuyBotton", [0, 40], [320, 104], "Sprites/按钮5", "m_oBuyBottonText", 38),
])

restore_energy = energy_dialog("RestoreEnergyTipPage", "RestoreEnergyTipPageUI", {
    "exitButton": "exitButton:Button", "continueButton": "continueButton:Button", "m_oTitleText": "Title/Text:Text",
    "m_oContentText": "m_oContentText:Text", "m_oContinueButtonText": "continueButton/m_oContinueButtonText:Text",
    "m_oEnergyText": "Energy/m_oEnergyText:Text",
}, [
    node("Energy", at([0.5, 1], [0, -124], [300, 120]), children=[
        node("Icon", at([0, 0.5], [20, 0], [116, 116], [0, 0.5]), [image("Sprites/体力1", raycast=False, aspect=True)]),
        label("m_oEnergyText", at([0, 0.5], [140, 0], [150, 90], [0, 0.5]), 56, "#E0641EFF", 3,
              effects=[outline("#FFFFFFFF", 2)])]),
    label("m_oContentText", at([0.5, 1], [0, -262], [520, 180]), 34, BROWN, fit=False),
    wide_button("continueButton", [0, 40], [320, 104], "Sprites/按钮5", "m_oContinueButtonText", 38),
])

ROWS = ["NickName", "Energy", "Gold", "TreasureDeltaTime", "TreasureOpenCount", "UserLevel", "StarCount", "GameLevel",
        "ShakeProp", "MagnifyingProp", "TimeFreezeProp", "FreeBuyShakeProp", "FreeBuyMagnifyingProp",
        "FreeBuyTimeFreezeProp", "FreeBuyEnergy"]
test_fields = {"exitButton": "exitButton:Button", "ResetTask": "ResetTask:Button", "ResetData": "ResetData:Button"}
rows = []
for i, row in enumerate(ROWS):
    y = -128 - i * 62
    test_fields["m_o%sText" % row] = "m_o%sText:Text" % row
    test_fields["m_o%sInput" % row] = "m_o%sInput:InputField" % row
    rows.append(label("m_o%sText" % row, at([0, 1], [30, y], [430, 56]), 22, BROWN, 3))
    rows.append(node("m_o%sInput" % row, at([1, 1], [-30, y], [180, 52]),
                     [image("Sprites/矩形背景1", sliced=True),
                      {"type": "InputField", "m_TextComponent": "Dialog/m_o%sInput/Text:Text" % row, "m_CharacterLimit": 16}],
                     [label("Text", fill((16, 4)), 24, BROWN, 3)]))

test_page = dialog("TestPage", "TestPageUI", test_fields, [680, 1200], rows + [
    wide_button("ResetTask", [-160, 28], [280, 90], "Sprites/按钮1", "Text", 30),
    wide_button("ResetData", [160, 28], [280, 90], "Sprites/按钮4", "Text", 30),
])
# The developer page's captions are fixed texts, not translations.
test_page["children"][0]["children"][0]["children"][0]["components"][0]["m_Text"] = "Test"
for child in test_page["children"][0]["children"]:
    if child["name"] in ("ResetTask", "ResetData"):
        child["children"][0]["components"][0]["m_Text"] = child["name"]

for name, page in (("PlayerInfoPage", player_info), ("NoEnergyTipPage", no_energy),
                   ("RestoreEnergyTipPage", restore_energy), ("TestPage", test_page)):
    write(name, page)
