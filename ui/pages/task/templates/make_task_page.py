#!/usr/bin/env python3
"""Writes assets/Resources/Prefabs/TaskPage.json: the daily tasks dialog and its entry template."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", ".."))
from pagekit import (BROWN, CENTRE, LEFT, LIGHT_BROWN, WHITE, button, centred, close_button, fill, icon, label,
                     node, page, rect, ribbon, top, write, image, text)

ITEM = "Templates/TaskItem"


def left(x, y, w, h):
    return rect([0, 1], [0, 1], [0, 1], [x, y], [w, h])


def right_mid(x, w, h):
    return rect([1, 0.5], [1, 0.5], [1, 0.5], [x, 0], [w, h])


item = node("TaskItem", top([0, 0], [604, 200]), [
    image("Sprites/商店物品背景", sliced=True, raycast=False),
    {"type": "TaskItem",
     "m_oReceiveButton": ITEM + "/m_oReceiveButton:Button", "m_oGotoButton": ITEM + "/m_oGotoButton:Button",
     "m_oReceivedObj": ITEM + "/m_oReceivedObj",
     "m_oReceiveButtonText": ITEM + "/m_oReceiveButton/Text:Text",
     "m_oGotoButtonText": ITEM + "/m_oGotoButton/Text:Text",
     "m_oReceivedText": ITEM + "/m_oReceivedObj/Text:Text",
     "m_iTaskContentText": ITEM + "/Content:Text", "m_oTaskProgressText": ITEM + "/Progress:Text",
     "m_iAwardCountTipText": ITEM + "/Reward/Tip:Text", "m_iAwardCountText": ITEM + "/Reward/Count:Text",
     "m_iAwardIcon": ITEM + "/Reward/Icon:Image"}], [
    icon("TaskIcon", rect([0, 0.5], [0, 0.5], [0, 0.5], [16, 0], [76, 76]), "Sprites/任务"),
    label("Content", left(100, -20, 318, 56), "", 26, BROWN, LEFT),
    label("Progress", left(100, -76, 318, 40), "", 24, LIGHT_BROWN, LEFT),
    node("Reward", left(100, -124, 318, 56), children=[
        label("Tip", rect([0, 0.5], [0, 0.5], [0, 0.5], [0, 0], [120, 48]), "", 24, LIGHT_BROWN, LEFT),
        icon("Icon", rect([0, 0.5], [0, 0.5], [0, 0.5], [122, 0], [56, 56]), "Sprites/金币6"),
        label("Count", rect([0, 0.5], [0, 0.5], [0, 0.5], [182, 0], [104, 48]), "", 30, "#D9730DFF", LEFT),
    ]),
    button("m_oGotoButton", ITEM + "/m_oGotoButton", right_mid(-16, 170, 86), "Sprites/按钮1", "", 28),
    button("m_oReceiveButton", ITEM + "/m_oReceiveButton", right_mid(-16, 170, 86), "Sprites/按钮5", "", 28),
    node("m_oReceivedObj", right_mid(-16, 170, 86), children=[
        icon("Tick", centred([0, 12], [56, 56]), "Sprites/打钩"),
        label("Text", centred([0, -26], [170, 36]), "", 24, LIGHT_BROWN),
    ]),
])

list_view = node("List", top([0, -128], [612, 852]), [
    {"type": "RectMask2D"},
    {"type": "ScrollRect", "m_Content": "Panel/List/Content", "m_Horizontal": False, "m_Vertical": True},
    image(color="#00000001")], [
    node("Content", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 654]), [
        {"type": "VerticalLayoutGroup", "m_Padding": {"left": 4, "right": 4, "top": 6, "bottom": 6},
         "m_Spacing": 14, "m_ChildAlignment": 1, "m_ChildControlWidth": True, "m_ChildControlHeight": False,
         "m_ChildForceExpandWidth": True, "m_ChildForceExpandHeight": False},
        {"type": "TaskManager", "m_oTaskItemPrefab": ITEM}]),
])

root = page("TaskPage", {"type": "TaskPageUI", "exitButton": "Panel/exitButton:Button",
                         "m_oTitleText": "Panel/Title/Text:Text"}, [
    node("Panel", centred([0, -10], [660, 1010]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [480, 118]), "Text"),
        close_button("exitButton", "Panel/exitButton"),
        list_view,
    ]),
    node("Templates", fill(), active=False, children=[item]),
])

print(write(root))
