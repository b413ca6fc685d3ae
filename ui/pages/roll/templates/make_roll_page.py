#!/usr/bin/env python3
"""Writes assets/Resources/Prefabs/RollPage.json, the lucky-draw page.

The wheel's artwork puts prize row i 45 x i degrees counter-clockwise from the top, under the
fixed pointer when the wheel node m_oRoll is turned to -45 x i about z.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "store", "templates"))
from pagekit import (WHITE, bottom, button, close_button, dialog_page, image, label, node, outline, rect,  # noqa: E402
                     stretch, title, top, write)

page = dialog_page("RollPage", "RollPageUI", {
    "exitButton": "Dialog/exitButton:Button", "rollButton": "Dialog/rollButton:Button",
    "m_oRollOver": "Dialog/m_oRollOver:Image", "m_oRollTitleText": "Dialog/Title/m_oRollTitleText:Text",
    "m_oRollDescribeText": "Dialog/rollButton/m_oRollDescribeText:Text",
    "m_oRollCountText": "Dialog/rollButton/m_oRollCountText:Text",
    "m_oRollOverText": "Dialog/m_oRollOver/m_oRollOverText:Text",
    "m_oRoll": "Dialog/Wheel/m_oRoll", "m_oADSIcon": "Dialog/rollButton/m_oADSIcon"}, (660, 960), [
    title("m_oRollTitleText"),
    close_button("exitButton", "Dialog"),
    node("Wheel", top((0, -110), (580, 580)), children=[
        node("m_oRoll", stretch(), [image("Sprites/转盘", preserve=True)]),
        node("Centre", rect(size=(112, 112)), [image("Sprites/转盘中心", preserve=True)]),
        node("Pointer", rect((0.5, 1), None, (0.5, 0), (0, -62), (80, 106)), [image("Sprites/转盘指针", preserve=True)]),
    ]),
    node("rollButton", bottom((0, 70), (340, 120)), [image("Sprites/按钮5", sliced=True, raycast=True),
                                                    button("Dialog/rollButton")], [
        node("m_oADSIcon", rect((0, 0.5), None, (0, 0.5), (22, 4), (68, 68)), [image("Sprites/看广告", preserve=True)]),
        label("m_oRollDescribeText", rect((0, 0.5), (1, 1), (0.5, 0.5), (30, 0), (-110, -4)), 38, WHITE,
              effects=[outline("#2F6E1EFF")]),
        label("m_oRollCountText", rect((0, 0), (1, 0.5), (0.5, 0.5), (30, 10), (-110, -8)), 26, WHITE,
              effects=[outline("#2F6E1EFF")]),
    ]),
    node("m_oRollOver", bottom((0, 70), (440, 120)), [image("Sprites/矩形背景2", sliced=True)],
         [label("m_oRollOverText", stretch((40, 16)), 28, "#6A6F7BFF")], active=False),
])

write("RollPage", page)
