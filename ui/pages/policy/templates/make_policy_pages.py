#!/usr/bin/env python3
"""Writes PolicyPage.json (privacy consent), RefusePolicyPage.json and FeedbackPage.json under
assets/Resources/Prefabs/."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", ".."))
from pagekit import (BROWN, CENTRE, DIM, LEFT, LIGHT_BROWN, WHITE, button, centred, close_button, fill, image, label,
                     node, page, rect, ribbon, text, top, write)

LINK = "#2F6FD6FF"
CONTENT = "Panel/Content"


def underline_set(name):
    """Marks under the two link words; a word that wraps takes two marks."""
    marks = [node(f"{word}{i}", centred([0, 0], [0, 2]), [image(color=LINK, raycast=False)], active=False)
             for word in ("Service", "Privacy") for i in range(2)]
    return node(name, fill(), children=marks, active=False)


def link_area(name):
    return node(name, centred([0, 0], [0, 0]),
                [image(color="#FFFFFF01"), {"type": "Button", "m_TargetGraphic": f"{CONTENT}/{name}:Image",
                                             "m_Transition": 0}])


def bottom_button(name, x, sprite, width=250):
    return button(name, f"Panel/{name}", rect([0.5, 0], [0.5, 0], [0.5, 0], [x, 50], [width, 100]), sprite, "", 34)


policy = page("PolicyPage", {
    "type": "PolicyPageUI", "m_oTitleText": "Panel/Title/Text:Text", "m_oContentText": CONTENT + ":Text",
    "m_oRefuseButtonText": "Panel/m_oRefuseButton/Text:Text",
    "m_oConfirmButtonText": "Panel/m_oConfirmButton/Text:Text",
    "m_oRefuseButton": "Panel/m_oRefuseButton:Button", "m_oConfirmButton": "Panel/m_oConfirmButton:Button",
    "linkServiceTextButton": CONTENT + "/linkServiceTextButton:Button",
    "linkPrivacyTextButton": CONTENT + "/linkPrivacyTextButton:Button",
    "CN_UnderLine": CONTENT + "/CN_UnderLine", "US_UnderLine": CONTENT + "/US_UnderLine",
    "JP_UnderLine": CONTENT + "/JP_UnderLine"}, [
    node("Background", fill(), [image("Sprites/背景", raycast=True)]),
    node("Dim", fill(), [image(color=DIM, raycast=False)]),
    node("Panel", centred([0, 0], [640, 640]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [540, 118]), "Text"),
        node("Content", rect([0, 0], [1, 1], [0.5, 0.5], [0, 30], [-96, -280]),
             [text("", 22, BROWN, 1) | {"m_LineSpacing": 1.25}], [
            underline_set("CN_UnderLine"), underline_set("US_UnderLine"), underline_set("JP_UnderLine"),
            link_area("linkServiceTextButton"), link_area("linkPrivacyTextButton")]),
        bottom_button("m_oRefuseButton", -140, "Sprites/按钮3"),
        bottom_button("m_oConfirmButton", 140, "Sprites/按钮5"),
    ]),
], dialog=False)

refuse = page("RefusePolicyPage", {
    "type": "RefusePolicyPageUI", "m_oTitleText": "Panel/Title/Text:Text",
    "m_oContentUpText": "Panel/Up:Text", "m_oContentUnderText": "Panel/Under:Text",
    "m_oRefuseButtonText": "Panel/refuseButton/Text:Text", "m_oConfirmButtonText": "Panel/confirmButton/Text:Text",
    "refuseButton": "Panel/refuseButton:Button", "confirmButton": "Panel/confirmButton:Button"}, [
    node("Panel", centred([0, 0], [600, 560]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [540, 118]), "Text"),
        label("Up", top([0, -96], [520, 120]), "", 32, BROWN),
        label("Under", top([0, -220], [520, 150]), "", 26, LIGHT_BROWN),
        bottom_button("refuseButton", -140, "Sprites/按钮4"),
        bottom_button("confirmButton", 140, "Sprites/按钮5"),
    ]),
])


def input_box(name, r, lines, limit, placeholder_key=None):
    path = f"Panel/{name}"
    kids = [node("Text", fill((32, 24)), [text("", 28, BROWN, 0 if lines else LEFT)])]
    placeholder = node("Placeholder", fill((32, 24)), [text("", 26, "#B89B7AFF", 0 if lines else LEFT)])
    if placeholder_key:
        placeholder["components"].append({"type": "AutoLangueUI", "describeText": placeholder_key,
                                          "label": f"{path}/Placeholder:Text"})
    kids.append(placeholder)
    return node(name, r, [image("Sprites/面板背景", sliced=True),
                          {"type": "InputField", "m_LineType": 2 if lines else 0, "m_CharacterLimit": limit,
                           "m_TextComponent": f"{path}/Text:Text", "m_Placeholder": f"{path}/Placeholder:Text"}],
                kids)


feedback = page("FeedbackPage", {
    "type": "FeedbackPageUI", "m_oTitleText": "Panel/Title/Text:Text", "m_oContextText": "Panel/Prompt:Text",
    "m_oConfirmButtonText": "Panel/m_oSubmitButton/Text:Text", "m_oExitButton": "Panel/m_oExitButton:Button",
    "m_oSubmitButton": "Panel/m_oSubmitButton:Button", "m_oSuggestion": "Panel/m_oSuggestion:InputField",
    "m_oEmail": "Panel/m_oEmail:InputField"}, [
    node("Panel", centred([0, 0], [640, 800]), [image("Sprites/弹窗背景", sliced=True)], [
        ribbon("Title", top([0, 44], [500, 118]), "Text"),
        close_button("m_oExitButton", "Panel/m_oExitButton"),
        label("Prompt", top([0, -92], [560, 88]), "", 26, BROWN, LEFT),
        input_box("m_oSuggestion", top([0, -184], [560, 300]), True, 300),
        input_box("m_oEmail", top([0, -504], [560, 90]), False, 80, "Contact_optional"),
        bottom_button("m_oSubmitButton", 0, "Sprites/按钮5", 300),
    ]),
])

for p in (policy, refuse, feedback):
    print(write(p))
