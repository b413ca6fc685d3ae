"""Texts of the tasks, level-up rewards, privacy and feedback pages that the main list lacks.

(key, English, Simplified Chinese, Traditional Chinese, Japanese). "Terms_of_Service" is the
link word as it stands inside "explain" in each language; the consent page finds it there.
"""

GAME_TEXTS = [
    ("Terms_of_Service", "Terms of Service", "用户协议", "使用者協議", "利用規約"),
    ("Contact_optional", "Email or other contact (optional)", "邮箱或其他联系方式（选填）",
     "電子郵件或其他聯絡方式（選填）", "メールなどの連絡先（任意）"),
]
