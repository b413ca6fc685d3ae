"""Every text of the game: (key, English, Simplified Chinese, Traditional Chinese, Japanese).

Formats keep their "{0}" markers in every language. Some keys are shown with something joined
after them by the pages: "Level" gets the level number, "Remaining" gets ":7", "Completed"
gets " 1/3", "can_Reward" gets a full-width colon, "Watch_Ad" follows "X3 ".
"""

GAME_TEXTS = [
    # home page
    ("Lucky_Draw", "Lucky Spin", "幸运转盘", "幸運轉盤", "ラッキールーレット"),
    ("Tasks", "Tasks", "任务", "任務", "タスク"),
    ("Store", "Shop", "商店", "商店", "ショップ"),
    ("Start", "Play", "开始游戏", "開始遊戲", "スタート"),
    ("Level", "Level ", "关卡 ", "關卡 ", "レベル "),
    ("after", "+1 in {0}", "{0}后恢复1点", "{0}後恢復1點", "{0}後に1回復"),
    ("Come_back_tomorrow", "Come back tomorrow", "明天再来吧", "明天再來吧", "また明日来てね"),
    ("Open", "Open", "开启", "開啟", "開ける"),
    ("All_Level_Clear", "You've cleared every level! More are on the way.",
     "恭喜通关全部关卡！更多关卡敬请期待", "恭喜通關全部關卡！更多關卡敬請期待",
     "全レベルクリア！新しいレベルをお楽しみに"),
    ("Language", "Language", "语言", "語言", "言語"),
    # props in a level
    ("Unlock_in_level", "Unlocks at level {0}", "第{0}关解锁", "第{0}關解鎖", "レベル{0}で解放"),
    ("Prop_Magnifier", "Magnifier", "放大镜", "放大鏡", "虫めがね"),
    ("Prop_Magnifier_Describe", "Finds matching items and drops them into the tray.",
     "自动找出相同的物品并放入收集栏。", "自動找出相同的物品並放入收集欄。",
     "同じアイテムを見つけてトレイに入れます。"),
    ("Prop_Time_Freeze", "Time Freeze", "时间冻结", "時間凍結", "タイムストップ"),
    ("Prop_Time_Freeze_Describe", "Stops the clock for 10 seconds.", "让倒计时暂停10秒。",
     "讓倒數計時暫停10秒。", "タイマーを10秒間止めます。"),
    ("Prop_Shake", "Shake", "摇一摇", "搖一搖", "シャッフル"),
    ("Prop_Shake_Describe", "Shakes up the pile so hidden items come to light.",
     "晃动物品堆，让藏在下面的物品露出来。", "晃動物品堆，讓藏在下面的物品露出來。",
     "山を揺らして、隠れたアイテムを見つけやすくします。"),
    # store and reward dialogs
    ("Buy_Energy", "Buy Energy", "购买体力", "購買體力", "スタミナを購入"),
    ("Buy_Pros", "Buy Boosters", "购买道具", "購買道具", "アイテムを購入"),
    ("Free", "Free", "免费", "免費", "無料"),
    ("Operate_too_fast", "Too fast! Please wait a moment.", "操作太快了，请稍后再试",
     "操作太快了，請稍後再試", "操作が速すぎます。少し待ってください"),
    ("free_attempts_used_up", "No free tries left today.", "今日免费次数已用完",
     "今日免費次數已用完", "本日の無料回数を使い切りました"),
    ("Not_enough_coins", "Not enough coins", "金币不足", "金幣不足", "コインが足りません"),
    ("Purchased_successfully", "Purchase successful!", "购买成功！", "購買成功！", "購入しました！"),
    ("Buy", "Buy", "购买", "購買", "購入"),
    ("Insufficient_coins_watching_Ads", "Not enough coins. Watch a video to get it free!",
     "金币不足，看视频即可免费获得！", "金幣不足，看影片即可免費獲得！",
     "コインが足りません。動画を見て無料でゲットしよう！"),
    ("You_got", "You got", "恭喜获得", "恭喜獲得", "獲得しました"),
    ("Reward", "Reward", "奖励", "獎勵", "報酬"),
    ("Confirm", "OK", "确定", "確定", "OK"),
    # lucky spin
    ("Spin", "Spin", "转动", "轉動", "回す"),
    ("lucky_draws_used_up", "No spins left today. Come back tomorrow!",
     "今日抽奖次数已用完，明天再来吧！", "今日抽獎次數已用完，明天再來吧！",
     "本日のルーレットは終了です。また明日！"),
    ("Lucky_draw_underway", "The wheel is still spinning…", "转盘正在转动中…", "轉盤正在轉動中…",
     "ルーレット回転中…"),
    # treasure chest
    ("Treasure_Chest", "Treasure Chest", "宝箱", "寶箱", "宝箱"),
    ("direct_Open", "Open Now", "直接开启", "直接開啟", "今すぐ開ける"),
    ("Shorten_Time", "Skip the Wait", "跳过等待", "跳過等待", "待ち時間をスキップ"),
    ("treasure_used_up", "You've opened every chest for today.", "今日宝箱已全部开启",
     "今日寶箱已全部開啟", "本日の宝箱はすべて開けました"),
    ("Nothing", "No reward this time.", "这次什么也没有得到", "這次什麼也沒有得到",
     "今回は何もありませんでした"),
    # daily tasks
    ("Daily_Quests", "Daily Tasks", "每日任务", "每日任務", "デイリータスク"),
    ("Claim", "Claim", "领取", "領取", "受け取る"),
    ("Challenge", "Go", "去挑战", "去挑戰", "挑戦する"),
    ("Have_Claimed", "Claimed", "已领取", "已領取", "受取済み"),
    ("can_Reward", "Reward", "可获得", "可獲得", "報酬"),
    ("Completed", "Progress", "已完成", "已完成", "達成"),
    ("Use_shuffle_pro_times_day", "Use Shake ×{0}", "使用摇一摇道具{0}次", "使用搖一搖道具{0}次",
     "シャッフルを{0}回使う"),
    ("time_freeze_pro_times_day", "Use Time Freeze ×{0}", "使用时间冻结道具{0}次",
     "使用時間凍結道具{0}次", "タイムストップを{0}回使う"),
    ("magnifying_glass_pro_times_day", "Use Magnifier ×{0}", "使用放大镜道具{0}次",
     "使用放大鏡道具{0}次", "虫めがねを{0}回使う"),
    ("Complete_levels_day", "Clear levels ×{0}", "通关{0}次", "通關{0}次", "レベルを{0}回クリア"),
    # level-up rewards
    ("Level_Up_Rewards", "Level-Up Rewards", "等级奖励", "等級獎勵", "レベルアップ報酬"),
    ("directly_Claim", "Claim", "直接领取", "直接領取", "そのまま受け取る"),
    ("Double_Rewards", "Claim ×2", "双倍领取", "雙倍領取", "2倍で受け取る"),
    # player info
    ("Manage_Account", "Profile", "个人信息", "個人資訊", "プロフィール"),
    ("Music", "Music", "音乐", "音樂", "BGM"),
    ("Sound", "Sound", "音效", "音效", "効果音"),
    ("Feedback", "Feedback", "意见反馈", "意見回饋", "フィードバック"),
    ("Privacy_policy", "Privacy Policy", "隐私政策", "隱私權政策", "プライバシーポリシー"),
    ("nickname_too_long", "That nickname is too long.", "昵称太长了", "暱稱太長了",
     "ニックネームが長すぎます"),
    ("Nickname_modified_successfully", "Nickname updated!", "昵称修改成功", "暱稱修改成功",
     "ニックネームを変更しました"),
    # energy dialogs
    ("Insufficient_energy", "Out of Energy", "体力不足", "體力不足", "スタミナ不足"),
    ("Not_enough_energy,_recovering",
     "You need 10 energy to play. Energy refills over time, or get more in the shop.",
     "开始关卡需要10点体力。体力会随时间恢复，也可以去商店补充。",
     "開始關卡需要10點體力。體力會隨時間恢復，也可以去商店補充。",
     "プレイにはスタミナが10必要です。時間で回復するほか、ショップでも補充できます。"),
    ("go_Buy", "Go to Shop", "去购买", "去購買", "ショップへ"),
    ("Remaining", "Energy left", "剩余体力", "剩餘體力", "残りスタミナ"),
    ("Notice", "Notice", "提示", "提示", "お知らせ"),
    ("Refill_Energy_Successfully", "Energy refilled!", "体力补充成功！", "體力補充成功！",
     "スタミナを回復しました！"),
    ("Continue", "Continue", "继续", "繼續", "続ける"),
    # win flow
    ("Extra_Reward", "Bonus Reward", "额外奖励", "額外獎勵", "ボーナス報酬"),
    ("Give_Up", "Give Up", "放弃", "放棄", "あきらめる"),
    ("Watch_Ad", "Watch Video", "看视频", "看影片", "動画を見る"),
    ("New_Items", "New Items Unlocked", "解锁新物品", "解鎖新物品", "新アイテム解放"),
    ("Happy_Claim", "Awesome!", "开心收下", "開心收下", "やったね！"),
    ("Level_Complete", "Level Complete!", "恭喜过关！", "恭喜過關！", "レベルクリア！"),
    ("Home", "Home", "主页", "首頁", "ホーム"),
    ("Next", "Next", "下一关", "下一關", "次へ"),
    ("Insufficient_energy_back_to_home", "Not enough energy. Back to the home screen.",
     "体力不足，返回主页", "體力不足，返回首頁", "スタミナが足りないため、ホームに戻ります"),
    # second chances and leaving
    ("Out_of_Box", "Tray Full", "收集栏已满", "收集欄已滿", "トレイがいっぱい"),
    ("Remove_the_items_confirm", "Put items from the tray back on the board and keep playing?",
     "把收集栏中的物品放回场上，继续游戏吗？", "把收集欄中的物品放回場上，繼續遊戲嗎？",
     "トレイのアイテムを場に戻して続けますか？"),
    ("Remove_all", "Return All", "全部放回", "全部放回", "すべて戻す"),
    ("Remove_1_item", "Return 1 Item", "放回1个", "放回1個", "1個戻す"),
    ("Time_up", "Time's Up", "时间到", "時間到", "タイムアップ"),
    ("extra_time", "Watch a video to get 60 more seconds?", "观看视频可额外获得60秒，要继续吗？",
     "觀看影片可額外獲得60秒，要繼續嗎？", "動画を見て60秒延長しますか？"),
    ("Extra_Time", "+60 s", "+60秒", "+60秒", "+60秒"),
    ("Add_Time", "Add Time", "增加时间", "增加時間", "時間を追加"),
    ("Challenge_Failed", "Level failed. Give it another try?", "挑战失败，再试一次吧？",
     "挑戰失敗，再試一次吧？", "失敗…もう一度挑戦しますか？"),
    ("Retry", "Retry", "重试", "重試", "リトライ"),
    ("confirm_exit_current_challenge", "Leave this level? You will lose 10 energy.",
     "确定退出当前关卡吗？退出将扣除10点体力。", "確定退出目前關卡嗎？退出將扣除10點體力。",
     "このレベルをやめますか？スタミナが10減ります。"),
    ("Exit", "Leave", "退出", "退出", "やめる"),
    ("Resume", "Resume", "继续游戏", "繼續遊戲", "再開"),
    ("exit_the_application", "Are you sure you want to quit the game?", "确定要退出游戏吗？",
     "確定要離開遊戲嗎？", "ゲームを終了しますか？"),
    ("Cancel", "Cancel", "取消", "取消", "キャンセル"),
    # privacy consent and feedback
    ("explain",
     "Welcome to TidyCrown! Before you play, please read our \"Terms of Service\" and "
     "\"Privacy Policy\". They explain what information we collect, how we use it and the "
     "choices you have. Tap \"Agree\" to accept them and start playing.",
     "欢迎来到TidyCrown！开始游戏前，请仔细阅读《用户协议》和《隐私政策》，"
     "了解我们收集哪些信息、如何使用这些信息以及您享有的权利。点击“同意”即表示您接受上述条款并开始游戏。",
     "歡迎來到TidyCrown！開始遊戲前，請仔細閱讀《使用者協議》和《隱私權政策》，"
     "了解我們收集哪些資訊、如何使用這些資訊以及您享有的權利。點擊「同意」即表示您接受上述條款並開始遊戲。",
     "TidyCrownへようこそ！プレイの前に「利用規約」と「プライバシーポリシー」をお読みください。"
     "収集する情報、その利用方法、お客様が選べることを説明しています。「同意する」をタップすると、"
     "これらに同意してゲームを始めます。"),
    ("Don't_agree", "Disagree", "不同意", "不同意", "同意しない"),
    ("Agree", "Agree", "同意", "同意", "同意する"),
    (" need_agree_Policy", "To keep playing, you need to agree to our Privacy Policy.",
     "您需要同意隐私政策才能继续游戏。", "您需要同意隱私權政策才能繼續遊戲。",
     "ゲームを続けるには、プライバシーポリシーへの同意が必要です。"),
    ("not_agree_explain",
     "Without your consent we can't provide the game. You can read the policy again or quit.",
     "如果不同意，我们将无法为您提供游戏服务。您可以再看看政策，或退出游戏。",
     "如果不同意，我們將無法為您提供遊戲服務。您可以再看看政策，或離開遊戲。",
     "同意いただけない場合、ゲームを提供できません。ポリシーをもう一度読むか、ゲームを終了してください。"),
    ("Quit_application", "Quit Game", "退出游戏", "離開遊戲", "ゲームを終了"),
    ("Look_again", "Read Again", "再看看", "再看看", "もう一度読む"),
    ("Suggestion", "Tell us what you think, or what we could do better:", "请写下您的意见或建议：",
     "請寫下您的意見或建議：", "ご意見・ご要望をお聞かせください："),
    ("Submit", "Send", "提交", "送出", "送信"),
    # titles of the user-level ladder
    ("Title_Apprentice", "Apprentice", "学徒", "學徒", "見習い"),
    ("Title_Squire", "Squire", "侍从", "侍從", "従者"),
    ("Title_Knight", "Knight", "骑士", "騎士", "騎士"),
    ("Title_Baron", "Baron", "男爵", "男爵", "男爵"),
    ("Title_Viscount", "Viscount", "子爵", "子爵", "子爵"),
    ("Title_Count", "Count", "伯爵", "伯爵", "伯爵"),
    ("Title_Marquis", "Marquis", "侯爵", "侯爵", "侯爵"),
    ("Title_Duke", "Duke", "公爵", "公爵", "公爵"),
    ("Title_Grand_Duke", "Grand Duke", "大公", "大公", "大公"),
    ("Title_Monarch", "Monarch", "君主", "君主", "君主"),
]

# Texts of the framework translation service: the native dialogs.
FRAMEWORK_TEXTS = [
    ("ndlg_title_tip", "Notice", "提示", "提示", "お知らせ"),
    ("ndlg_btn_cancel", "Cancel", "取消", "取消", "キャンセル"),
    ("ndlg_btn_confirm", "OK", "确定", "確定", "OK"),
    ("ndlg_find_desc", "Watch a short video to get a hint?", "观看一段短视频即可获得提示，要看吗？",
     "觀看一段短影片即可獲得提示，要看嗎？", "短い動画を見てヒントをもらいますか？"),
    ("ndlg_btn_giveup_get", "No, Thanks", "不用了", "不用了", "いいえ"),
    ("ndlg_btn_confirm_get", "Watch", "看视频获取", "看影片獲取", "動画を見てゲット"),
    ("ndlg_quit_sticker_desc", "Leave this level? Your progress in it will be lost.",
     "确定离开本关吗？本关进度将不会保存。", "確定離開本關嗎？本關進度將不會保存。",
     "このレベルをやめますか？進行状況は保存されません。"),
    ("ndlg_reset_sticker", "Restart this level from the beginning?", "确定要重新开始本关吗？",
     "確定要重新開始本關嗎？", "このレベルを最初からやり直しますか？"),
    ("ndlg_goon_sticker_desc", "Well done! Ready for the next level?", "太棒了！准备好挑战下一关了吗？",
     "太棒了！準備好挑戰下一關了嗎？", "お見事！次のレベルに進みますか？"),
    ("ndlg_btn_continue_sticker", "Continue", "继续", "繼續", "続ける"),
    ("ndlg_quit_app_desc", "Are you sure you want to quit the game?", "确定要退出游戏吗？",
     "確定要離開遊戲嗎？", "ゲームを終了しますか？"),
    ("ndlg_btn_leave", "Quit", "退出", "離開", "終了する"),
    ("ndlg_btn_remain", "Keep Playing", "再玩一会", "再玩一會", "まだ遊ぶ"),
]

# Each page family may keep its texts in a file of its own beside this one (texts_<family>.py
# with a GAME_TEXTS list), so that pages built side by side add keys without touching each
# other's lists. They are appended in file-name order.
def _gather():
    import glob
    import importlib.util
    import os
    here = os.path.dirname(os.path.abspath(__file__))
    for path in sorted(glob.glob(os.path.join(here, "texts_*.py"))):
        spec = importlib.util.spec_from_file_location(os.path.basename(path)[:-3], path)
        module = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(module)
        GAME_TEXTS.extend(getattr(module, "GAME_TEXTS", []))
        FRAMEWORK_TEXTS.extend(getattr(module, "FRAMEWORK_TEXTS", []))


_gather()
