"""Texts of the save path: told when the player record cannot be written."""

GAME_TEXTS = [
    ("Save_failed", "Your progress could not be saved. Free up some storage space.",
     "进度保存失败，请清理存储空间", "進度保存失敗，請清理儲存空間",
     "進行状況を保存できませんでした。空き容量を確保してください"),
]
