#!/usr/bin/env python3
"""Writes assets/Resources/Prefabs/HomePage.json, the home page template.

Layout on the 720-wide reference canvas: a top bar with the player (avatar, nickname, title,
user level and star bar) on the left and energy (with its countdown) and gold on the right;
the level map fills the middle, with the chest and the wheel down its left side and the tasks,
the store and the level rewards down its right side; the level ribbon and the Play button sit
at the bottom, clear of the host's banner. Taller screens give the map the extra height.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "player", "templates"))
from page_kit import (BROWN, INK, WHITE, at, button, centred, fill, image, label, node, outline,  # noqa: E402
                      rect, text, write)

TOP = 224      # height of the top bar
BOTTOM = 390   # height kept for the Play button, its ribbon and the banner
DARK_PILL = "#3A2A5AC8"


def pill(name, x, y, icon, value_name, plus_name, plus_path):
    """A counter on a dark pill: icon on the left, the value, a green "+" on the right."""
    base = "Top/" + name
    return node(name, at([1, 1], [x, y], [250, 64]), [image("Sprites/面板背景", DARK_PILL, raycast=False, sliced=True)], [
        node("Icon", at([0, 0.5], [-14, 0], [74, 74], [0, 0.5]), [image(icon, raycast=False, aspect=True)]),
        label(value_name, rect([0, 0], [1, 1], [0.5, 0.5], [-4, 0], [-150, 0]), 36, WHITE, effects=[outline(INK)]),
        node(plus_name, at([1, 0.5], [-6, 0], [54, 54], [1, 0.5]), [image("Sprites/按钮5"), button(plus_path)], [
            label("Plus", fill(pos=(0, 3)), 44, WHITE, value="+", effects=[outline("#1F6B2EFF")])]),
    ])


def side_button(name, anchor_x, y, icon, caption_name, extra=()):
    """A round feature button on the map's side with its caption on a pill below."""
    x = 86 if anchor_x == 0 else -86
    return node(name, at([anchor_x, 1], [x, y], [136, 136], [0.5, 1]),
                [image(icon, aspect=True), button("SideButtons/" + name)], [
                    node("Caption", at([0.5, 0], [0, -50], [168, 56]),
                         [image("Sprites/面板背景", DARK_PILL, raycast=False, sliced=True)], [
                             label(caption_name, fill((12, 4)), 23, WHITE)])] + list(extra))


def red_dot(name, active=False):
    return node(name, at([1, 1], [-6, -4], [40, 40], [0.5, 0.5]), [image("Sprites/红点", raycast=False)], active=active)


cell = node("CellTemplate", at([0.5, 1], [0, 0], [0, 176]), [
    {"type": "GameLevelCell", "m_oPropImage": "LevelMap/CellTemplate/Node/Badge/Prop:Image",
     "m_oLevelImage": "LevelMap/CellTemplate/Node:Image", "m_oLevelTex": "LevelMap/CellTemplate/Node/Number:Text",
     "m_vPlaceOffset": [0, 0], "m_fPathAmplitude": 100, "m_oCurrentMark": "LevelMap/CellTemplate/Node/Current",
     "m_oNode": "LevelMap/CellTemplate/Node", "m_oPathDot0": "LevelMap/CellTemplate/Dot0",
     "m_oPathDot1": "LevelMap/CellTemplate/Dot1"}], [
    node("Dot%d" % i, centred([0, -60 * (i + 1)], [20, 20]), [image("Sprites/路径点", raycast=False)]) for i in range(2)
] + [
    node("Node", centred([0, 0], [112, 112]), [image("Sprites/关卡图标3", raycast=False)], [
        label("Number", fill(pos=(0, 4)), 44, WHITE, effects=[outline("#4A2A10FF", 3)]),
        # On the node's right side, a little above its middle: the path dots come in from above
        # and leave below, the pin stands on top and the lock sits at the lower right.
        node("Badge", at([1, 0.5], [8, 22], [58, 58], [0.5, 0.5]),
             [image("Sprites/商店物品背景", raycast=False)], [
                 node("Prop", fill((10, 10)), [image(raycast=False, aspect=True)])], active=False),
        node("Current", at([0.5, 1], [0, 4], [56, 74], [0.5, 0]), [image("Sprites/转盘指针", raycast=False, aspect=True)],
             active=False),
    ]),
], active=False)

level_map = node("LevelMap", rect([0, 0], [1, 1], [0.5, 0.5], [0, (BOTTOM - TOP) / 2], [0, -(BOTTOM + TOP)]), [
    {"type": "ScrollRect", "m_Horizontal": False, "m_Vertical": True, "m_MovementType": 1},
    {"type": "RectMask2D"},
    {"type": "Image", "color": "#00000000"},
    {"type": "LevelScrollView", "cellSize": 176, "paddingHead": 70, "paddingTail": 40,
     "cellTemplate": "LevelMap/CellTemplate"},
], [cell])

player = [
    node("playerInfoButton", at([0, 1], [24, -22], [124, 124]), [image("Sprites/头像"), button("Top/playerInfoButton")], [
        node("Gear", at([1, 0], [6, -6], [46, 46], [1, 0]), [image("Sprites/设置按钮", raycast=False)])]),
    label("nickNameText", at([0, 1], [162, -22], [250, 48]), 34, BROWN, 3),
    node("userRankIcon", at([0, 1], [160, -76], [42, 48]), [image("Sprites/Badge/rank01", raycast=False, aspect=True)]),
    label("m_oUserRankNameText", at([0, 1], [208, -76], [214, 48]), 27, "#9A5A2AFF", 3),
    node("UserLevel", at([0, 1], [158, -130], [68, 68]), [image("Sprites/LevelIcon/rank01", raycast=False, aspect=True)], [
        label("userLevelText", fill(pos=(0, 2)), 28, BROWN)]),
    node("expButton", at([0, 1], [236, -142], [186, 44]), [image(color="#00000000"), {"type": "Button", "m_Transition": 0}], [
        node("userLevel", fill(pos=(8, 0)), [image("Sprites/进度条背景", raycast=False, sliced=True),
                                           {"type": "Slider", "m_Interactable": False,
                                            "m_FillRect": "Top/expButton/userLevel/Fill"}], [
            node("Fill", fill((8, 8)), [image("Sprites/进度条填充", raycast=False, sliced=True)])]),
        node("Star", at([0, 0.5], [-16, 0], [50, 50], [0, 0.5]), [image("Sprites/星星", raycast=False, aspect=True)]),
        label("userStarText", fill(pos=(14, 0)), 24, WHITE, effects=[outline(INK)]),
    ]),
]

counters = [
    pill("Energy", -22, -26, "Sprites/体力1", "energyText", "energyBuyButton", "Top/Energy/energyBuyButton"),
    label("m_oEnergyTimeText", at([1, 1], [-22, -92], [250, 34]), 23, BROWN),
    pill("Gold", -22, -132, "Sprites/金币6", "goldText", "goldBuyButton", "Top/Gold/goldBuyButton"),
]

top = node("Top", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, TOP]), children=[
    node("Panel", fill((20, 16), (0, 4)), [image("Sprites/面板背景", "#FFF4DCE0", raycast=True, sliced=True)]),
] + player + counters)

side = node("SideButtons", rect([0, 0], [1, 1], [0.5, 0.5], [0, (BOTTOM - TOP) / 2], [0, -(BOTTOM + TOP)]), children=[
    node("treasureBoxButton", at([0, 1], [86, -30], [136, 136], [0.5, 1]),
         [image("Sprites/宝箱", aspect=True), button("SideButtons/treasureBoxButton")], [
             node("Caption", at([0.5, 0], [0, -50], [168, 56]),
                  [image("Sprites/面板背景", DARK_PILL, raycast=False, sliced=True)], [
                      node("m_oTimeIcon", at([0, 0.5], [4, 0], [34, 34], [0, 0.5]), [image("Sprites/时钟", raycast=False)]),
                      label("treasureBoxTimeText", rect([0, 0], [1, 1], [0.5, 0.5], [14, 0], [-40, -4]), 23, WHITE)])]),
    side_button("rollButton", 0, -236, "Sprites/转盘", "m_oRollButtonText"),
    side_button("taskButton", 1, -30, "Sprites/任务", "m_oTaskButtonText", (red_dot("m_oTaskTipsObj"),)),
    side_button("storeButton", 1, -236, "Sprites/商店", "m_oStoreButtonText"),
    side_button("m_oLevelButton", 1, -442, "Sprites/礼物", "m_oLevelButtonText", (red_dot("m_oAwardTipImage"),)),
])

bottom = node("Bottom", rect([0, 0], [1, 0], [0.5, 0], [0, 0], [0, BOTTOM]), children=[
    node("Ribbon", at([0.5, 0], [0, 282], [400, 100], [0.5, 0]), [image("Sprites/标题栏", raycast=False)], [
        label("gameLevelText", fill((90, 24), (0, 6)), 40, WHITE, effects=[outline("#7A3A10FF", 3)])]),
    node("startSortButton", at([0.5, 0], [0, 130], [420, 148], [0.5, 0]),
         [image("Sprites/按钮5", sliced=True), button("Bottom/startSortButton")], [
             label("m_ostartSortButtonText", fill((40, 16), (0, 4)), 62, WHITE, effects=[outline("#1F6B2EFF", 3)])]),
    node("testButton", at([0, 0], [20, 150], [110, 64]), [image("Sprites/按钮3", sliced=True), button("Bottom/testButton")], [
        label("Text", fill((10, 6)), 28, WHITE, value="Test")], active=False),
])

page = node("HomePage", fill(), [
    {"type": "HomePageUI",
     "testButton": "Bottom/testButton:Button", "playerInfoButton": "Top/playerInfoButton:Button",
     "energyBuyButton": "Top/Energy/energyBuyButton:Button", "goldBuyButton": "Top/Gold/goldBuyButton:Button",
     "expButton": "Top/expButton:Button", "m_oLevelButton": "SideButtons/m_oLevelButton:Button",
     "treasureBoxButton": "SideButtons/treasureBoxButton:Button", "rollButton": "SideButtons/rollButton:Button",
     "storeButton": "SideButtons/storeButton:Button", "taskButton": "SideButtons/taskButton:Button",
     "startSortButton": "Bottom/startSortButton:Button",
     "energyText": "Top/Energy/energyText:Text", "goldText": "Top/Gold/goldText:Text",
     "nickNameText": "Top/nickNameText:Text",
     "treasureBoxTimeText": "SideButtons/treasureBoxButton/Caption/treasureBoxTimeText:Text",
     "userLevelText": "Top/UserLevel/userLevelText:Text", "gameLevelText": "Bottom/Ribbon/gameLevelText:Text",
     "userStarText": "Top/expButton/userStarText:Text", "m_oEnergyTimeText": "Top/m_oEnergyTimeText:Text",
     "m_oUserRankNameText": "Top/m_oUserRankNameText:Text",
     "m_oRollButtonText": "SideButtons/rollButton/Caption/m_oRollButtonText:Text",
     "m_oTaskButtonText": "SideButtons/taskButton/Caption/m_oTaskButtonText:Text",
     "m_oStoreButtonText": "SideButtons/storeButton/Caption/m_oStoreButtonText:Text",
     "m_ostartSortButtonText": "Bottom/startSortButton/m_ostartSortButtonText:Text",
     "m_oLevelButtonText": "SideButtons/m_oLevelButton/Caption/m_oLevelButtonText:Text",
     "m_oTaskTipsObj": "SideButtons/taskButton/m_oTaskTipsObj",
     "userRankIcon": "Top/userRankIcon:Image", "userLevelIcon": "Top/UserLevel:Image",
     "m_oAwardTipImage": "SideButtons/m_oLevelButton/m_oAwardTipImage:Image",
     "m_oTimeIcon": "SideButtons/treasureBoxButton/Caption/m_oTimeIcon",
     "userLevel": "Top/expButton/userLevel:Slider", "scrollView": "LevelMap:LevelScrollView"},
    {"type": "CanvasGroup"},
    image("Sprites/背景"),
], [level_map, top, side, bottom])

write("HomePage", page)
