"""Texts of the level's own guidance that the main list lacks.

(key, English, Simplified Chinese, Traditional Chinese, Japanese).
"""

GAME_TEXTS = [
    ("Guide_Tap_Glowing", "Tap the glowing object", "点击发光的物品", "點擊發光的物品", "光っているものをタップ"),
]
