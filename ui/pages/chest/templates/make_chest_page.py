#!/usr/bin/env python3
"""Writes assets/Resources/Prefabs/TreasureBoxPage.json, the treasure chest page."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "store", "templates"))
from pagekit import (WHITE, bottom, button, close_button, dialog_page, image, label, node, outline, rect,  # noqa: E402
                     title, top, write)

page = dialog_page("TreasureBoxPage", "TreasureBoxPageUI", {
    "exitButton": "Dialog/exitButton:Button", "leftButton": "Dialog/leftButton:Button",
    "rightButton": "Dialog/rightButton:Button", "m_oTimeObj": "Dialog/m_oTimeObj",
    "m_oTreasureBoxTimeText": "Dialog/m_oTimeObj/m_oTreasureBoxTimeText:Text",
    "m_oTitleText": "Dialog/Title/m_oTitleText:Text",
    "m_oOpenButtonText": "Dialog/leftButton/m_oOpenButtonText:Text",
    "m_oShortenTimeButtonText": "Dialog/rightButton/m_oShortenTimeButtonText:Text"}, (600, 720), [
    title("m_oTitleText"),
    close_button("exitButton", "Dialog"),
    node("Shine", top((0, -70), (340, 340)), [image("Sprites/光效", preserve=True)],
         [node("Chest", rect(size=(260, 260)), [image("Sprites/宝箱", preserve=True)])]),
    node("m_oTimeObj", top((0, -420), (300, 64)), [image("Sprites/矩形背景2", sliced=True)], [
        node("Clock", rect((0, 0.5), None, (0, 0.5), (12, 0), (48, 48)), [image("Sprites/时钟", preserve=True)]),
        label("m_oTreasureBoxTimeText", rect((0, 0), (1, 1), (0.5, 0.5), (24, 0), (-72, -8)), 36, "#5B3A1EFF"),
    ]),
    node("leftButton", bottom((0, 56), (320, 112)), [image("Sprites/按钮5", sliced=True, raycast=True),
                                                    button("Dialog/leftButton")],
         [label("m_oOpenButtonText", rect((0, 0), (1, 1), (0.5, 0.5), (0, 4), (-40, -16)), 38, WHITE,
                effects=[outline("#2F6E1EFF")])]),
    node("rightButton", bottom((0, 56), (340, 112)), [image("Sprites/按钮2", sliced=True, raycast=True),
                                                     button("Dialog/rightButton")], [
        node("Video", rect((0, 0.5), None, (0, 0.5), (18, 4), (68, 68)), [image("Sprites/看广告", preserve=True)]),
        # One line: a caption too long for it gets a smaller font rather than a second line.
        label("m_oShortenTimeButtonText", rect((0, 0.5), (1, 0.5), (0.5, 0.5), (36, 4), (-120, 48)), 28, WHITE,
              effects=[outline("#8A4A10FF")]),
    ]),
])

write("TreasureBoxPage", page)
