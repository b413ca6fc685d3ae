#!/usr/bin/env python3
"""Writes the stand-in level-end dialog templates under assets/Resources/Prefabs/."""
import json
import os

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "assets", "Resources", "Prefabs")
BROWN = "#5B3A1EFF"


def text(name, rect, size, color=BROWN):
    return {"name": name, "layer": "UI", "rect": rect,
            "components": [{"type": "Text", "m_Text": "", "m_FontSize": size, "m_Alignment": 4,
                            "color": color, "raycastTarget": False}]}


def button(name, x, sprite):
    path = "Dialog/" + name
    return {"name": name, "layer": "UI",
            "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                     "anchoredPosition": [x, 50], "sizeDelta": [250, 110]},
            "components": [{"type": "Image", "m_Sprite": sprite, "m_Type": 1},
                           {"type": "Button", "m_TargetGraphic": path + ":Image"}],
            "children": [text("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -10]},
                              38, "#FFFFFFFF")]}


def dialog(name, component):
    return {
        "name": name, "layer": "UI",
        "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": [
            {"type": component, "viewType": 1, "BgColor": "#00000099",
             "m_oTitleText": "Dialog/Title/Text:Text", "m_oContentText": "Dialog/Content:Text",
             "m_oLeftButton": "Dialog/Left:Button", "m_oLeftText": "Dialog/Left/Text:Text",
             "m_oRightButton": "Dialog/Right:Button", "m_oRightText": "Dialog/Right/Text:Text"},
            {"type": "CanvasGroup"},
        ],
        "children": [{
            "name": "Dialog", "layer": "UI", "rect": {"sizeDelta": [620, 560]},
            "components": [{"type": "Image", "m_Sprite": "Sprites/弹窗背景", "m_Type": 1}],
            "children": [
                {"name": "Title", "layer": "UI",
                 "rect": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -10],
                          "sizeDelta": [440, 110]},
                 "components": [{"type": "Image", "m_Sprite": "Sprites/标题栏", "raycastTarget": False}],
                 "children": [text("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, 0]},
                                   44, "#FFFFFFFF")]},
                text("Content", {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 25],
                                 "sizeDelta": [-80, -330]}, 36),
                {"name": "ADS", "layer": "UI",
                 "rect": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "sizeDelta": [0, 0]}},
                button("Left", -140, "Sprites/按钮4"),
                button("Right", 140, "Sprites/按钮5"),
            ]}],
    }


PAGES = {
    "LoseOfFullGridTipPage": "FullTrayDialogStub",
    "LoseOfTimeOutTipPage": "TimeOutDialogStub",
    "LoseTipPage": "LosePageStub",
    "ExitCurrentLevelTipPage": "ExitLevelDialogStub",
    "SpecialAwardTipPage": "SpecialAwardStub",
}

for name, component in PAGES.items():
    with open(os.path.join(ROOT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(dialog(name, component), f, ensure_ascii=False, indent=1)
        f.write("\n")
