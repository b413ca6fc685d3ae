#!/usr/bin/env python3
"""Writes LevelAwardPage.json (the list of the 100 user levels with its row template) and
LevelAwardReceivePage.json (the claim dialog) under assets/Resources/Prefabs/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", ".."))
from pagekit import (BROWN, LEFT, LIGHT_BROWN, WHITE, button, centred, close_button, fill, icon, image, label,
                     node, outline, page, rect, ribbon, text, top, write)

CELL = "Templates/AwardCell"
ROW = 150
TRACK_X = -140
ORANGE = "#D9730DFF"

cell = node("AwardCell", top([0, 0], [0, ROW]), [
    {"type": "AwardCell",
     "m_oAwardAssetImage": CELL + "/m_oAwardAssetButton/Icon:Image",
     "m_oAwardAssetButton": CELL + "/m_oAwardAssetButton:Button",
     "m_oLevelImage": CELL + "/Level:Image", "m_oLevelTex": CELL + "/Level/Number:Text",
     "m_oUserRankImage": CELL + "/Rank:Image", "m_oUserRankName": CELL + "/Rank/Name:Text",
     "m_oTipImage": CELL + "/m_oAwardAssetButton/Tip:Image",
     "m_oProgressObj": CELL + "/Track", "m_oProgressFillObj": CELL + "/TrackFill",
     "m_oAwardCount": CELL + "/m_oAwardAssetButton/Count:Text"}], [
    node("Track", centred([TRACK_X, 0], [22, ROW]), [image("Sprites/进度条背景", sliced=True, raycast=False)]),
    node("TrackFill", centred([TRACK_X, 0], [22, ROW]), [image("Sprites/进度条填充", sliced=True, raycast=False)]),
    node("Level", centred([TRACK_X, 0], [100, 100]), [image("Sprites/LevelIcon/rank01", raycast=False, aspect=True)], [
        label("Number", centred([0, 4], [70, 50]), "1", 34, BROWN)]),
    node("Rank", centred([-258, 14], [76, 76]), [image("Sprites/Badge/rank01", raycast=False, aspect=True)], [
        label("Name", centred([0, -60], [116, 32]), "", 20, BROWN)]),
    node("m_oAwardAssetButton", centred([120, 0], [300, 118]),
         [image("Sprites/矩形背景2", sliced=True),
          {"type": "Button", "m_TargetGraphic": CELL + "/m_oAwardAssetButton:Image"}], [
        icon("Icon", centred([-86, 0], [76, 76]), "Sprites/金币6"),
        node("Count", centred([40, 0], [160, 60]), [text("", 38, ORANGE, LEFT), outline("#FFFFFFFF", (2, -2))]),
        icon("Tip", centred([136, 46], [44, 44]), "Sprites/红点"),
    ]),
])

award_page = page("LevelAwardPage", {"type": "LevelAwardPageUI", "m_oTitleText": "Panel/Title/Text:Text",
                                     "exitButton": "Panel/exitButton:Button",
                                     "m_oScrollView": "Panel/List:AwardScrollView"}, [
    node("Panel", centred([0, -10], [660, 1060]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [500, 118]), "Text"),
        close_button("exitButton", "Panel/exitButton"),
        node("List", top([0, -110], [620, 920]), [
            {"type": "RectMask2D"},
            {"type": "ScrollRect", "m_Content": "Panel/List/Content", "m_Horizontal": False, "m_Vertical": True},
            image(color="#00000001"),
            {"type": "AwardScrollView", "cellSize": ROW, "cellTemplate": CELL, "paddingHead": 10,
             "paddingTail": 10}], [
            node("Content", rect([0, 1], [1, 1], [0.5, 1], [0, 0], [0, 0]))]),
    ]),
    node("Templates", fill(), active=False, children=[cell]),
])

receive_page = page("LevelAwardReceivePage", {
    "type": "LevelAwardReceivePageUI", "exitButton": "Panel/exitButton:Button",
    "m_oReceiveButton": "Panel/m_oReceiveButton:Button", "m_oAdsButton": "Panel/m_oAdsButton:Button",
    "m_oIcon": "Panel/Icon:Image", "m_oCountText": "Panel/Count:Text", "m_oTitleText": "Panel/Title/Text:Text",
    "m_oReceiveButtonText": "Panel/m_oReceiveButton/Text:Text",
    "m_oAdsButtonText": "Panel/m_oAdsButton/Text:Text"}, [
    node("Panel", centred([0, 0], [600, 720]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [460, 118]), "Text"),
        close_button("exitButton", "Panel/exitButton"),
        node("Glow", centred([0, 130], [300, 300]), [image("Sprites/光效", raycast=False, aspect=True)]),
        icon("Icon", centred([0, 130], [170, 170]), "Sprites/金币6"),
        node("Count", centred([0, -20], [400, 100]), [text("", 56, ORANGE), outline("#FFFFFFFF", (3, -3))]),
        button("m_oAdsButton", "Panel/m_oAdsButton", centred([0, -130], [420, 100]), "Sprites/按钮5", children=[
            icon("Video", rect([0, 0.5], [0, 0.5], [0, 0.5], [26, 2], [70, 70]), "Sprites/看广告"),
            node("Text", fill((130, 8), (40, 0)), [text("", 34, WHITE), outline("#00000055", (1, -2))])]),
        button("m_oReceiveButton", "Panel/m_oReceiveButton", centred([0, -250], [420, 96]), "Sprites/按钮1", "", 32),
    ]),
])

print(write(award_page))
print(write(receive_page))
