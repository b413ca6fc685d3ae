#!/usr/bin/env python3
"""Writes the store page, the buy dialog and the reward dialog under assets/Resources/Prefabs/.

The store's entries are data of its template: one list under "Buy_Energy" and one under
"Buy_Pros". Free entries (price 0) are bought up to m_iMaxFreeCount times a day; the prop
counters start a day at 1, so a free prop entry of maximum 4 gives three purchases, each after
a video, while the free energy gives four, the first without one.
"""
from pagekit import (BROWN, WHITE, bottom, button, close_button, dialog_page, image, label, node,
                     outline, rect, stretch, text, title, top, write)

GOLD, SHAKE, TIME_FREEZE, MAGNIFIER, ENERGY = 0, 1, 2, 3, 4


def goods(kind, count, price, max_free=4):
    return {"m_eType": kind, "m_iCount": count, "m_iPrice": price, "m_iMaxFreeCount": max_free}


ENERGY_GOODS = [goods(ENERGY, 10, 0), goods(ENERGY, 20, 100), goods(ENERGY, 50, 200)]
PROP_GOODS = [goods(SHAKE, 1, 0), goods(TIME_FREEZE, 1, 0), goods(MAGNIFIER, 1, 0),
              goods(SHAKE, 3, 120), goods(TIME_FREEZE, 3, 120), goods(MAGNIFIER, 3, 150)]

CELL = (200, 210)
ENTRY = "Dialog/Templates/GoodsItem"


def goods_item():
    bg = ENTRY + "/m_oBackgroundIcon"
    return node("GoodsItem", rect(size=(196, 200)), [
        {"type": "GoodsItem", "m_oBuyButton": ENTRY + "/m_oBuyButton:Button", "m_oBackgroundIcon": bg + ":Image",
         "m_oGoodsIcon": bg + "/m_oGoodsIcon:Image", "m_oCountText": bg + "/m_oCountText:Text",
         "m_oBuyIcon": bg + "/Price/m_oBuyIcon:Image", "m_oPriceText": bg + "/Price/m_oPriceText:Text",
         "m_oCornerMask": bg + "/m_oCornerMask", "m_oFreeText": bg + "/m_oCornerMask/m_oFreeText:Text"}], [
        node("m_oBackgroundIcon", stretch(), [image("Sprites/商店物品背景", sliced=True)], [
            node("m_oGoodsIcon", top((0, -14), (104, 104)), [image("Sprites/体力1", preserve=True)]),
            label("m_oCountText", top((34, -88), (110, 50)), 32, WHITE, 5, [outline()]),
            node("Price", bottom((0, 10), (176, 50)), [image("Sprites/面板背景", sliced=True, color="#FFFFFF99")], [
                node("m_oBuyIcon", rect((0, 0.5), None, (0, 0.5), (6, 0), (40, 40)),
                     [image("Sprites/金币6", preserve=True)]),
                node("m_oPriceText", rect((0, 0), (1, 1), (0.5, 0.5), (18, 0), (-48, -6)), [text(26)]),
            ]),
            node("m_oCornerMask", rect((1, 1), None, (1, 1), (0, 0), (70, 70)), [image("Sprites/角标")], [
                node("m_oFreeText", rect(pos=(9, 9), size=(56, 36)), [text(22, WHITE), outline("#8A1E1EFF")],
                     rotation=(0, 0, -45)),
            ]),
        ]),
        # The whole card takes the tap; its press tints the background.
        node("m_oBuyButton", stretch(), [image("Sprites/商店物品背景", raycast=True, color="#FFFFFF00"),
                                         {"type": "Button", "m_TargetGraphic": bg + ":Image"}]),
    ], active=False)


def goods_list(name, y, entries):
    rows = (len(entries) + 2) // 3
    return node(name, top((0, y), (3 * CELL[0], rows * CELL[1])), [
        {"type": "GoodsManager", "m_oGoodsItem": ENTRY, "m_aGoodsData": entries},
        {"type": "GridLayoutGroup", "m_CellSize": list(CELL), "m_Spacing": [0, 0], "m_ChildAlignment": 1,
         "m_Constraint": 1, "m_ConstraintCount": 3}])


def section_caption(name, y):
    return node(name + "Bar", top((0, y), (560, 56)), [image("Sprites/矩形背景1", sliced=True)],
                [label(name, stretch((30, 4)), 32, BROWN)])


store = dialog_page("StorePage", "StorePageUI", {
    "exitButton": "Dialog/exitButton:Button", "m_oTitleText": "Dialog/Title/m_oTitleText:Text",
    "m_oEnergyBuyText": "Dialog/m_oEnergyBuyTextBar/m_oEnergyBuyText:Text",
    "m_oItemBuyText": "Dialog/m_oItemBuyTextBar/m_oItemBuyText:Text"}, (660, 920), [
    title("m_oTitleText"),
    close_button("exitButton", "Dialog"),
    section_caption("m_oEnergyBuyText", -96),
    goods_list("EnergyList", -164, ENERGY_GOODS),
    section_caption("m_oItemBuyText", -396),
    goods_list("PropList", -464, PROP_GOODS),
    node("Templates", rect(size=(0, 0)), children=[goods_item()]),
])

buy = dialog_page("BuyItemTipPage", "BuyItemTipPageUI", {
    "m_oTitleText": "Dialog/Title/m_oTitleText:Text", "m_oContentText": "Dialog/m_oContentText:Text",
    "m_oLeftButtonText": "Dialog/leftButton/m_oLeftButtonText:Text", "m_oDescribe": "Dialog/m_oDescribe:Text",
    "exitButton": "Dialog/exitButton:Button", "leftButton": "Dialog/leftButton:Button",
    "rightButton": "Dialog/rightButton:Button", "m_oADSIcon": "Dialog/leftButton/m_oADSIcon:Image",
    "m_oIcon": "Dialog/IconBack/m_oIcon:Image", "m_oPriceText": "Dialog/rightButton/m_oPriceText:Text"},
    (620, 660), [
    title("m_oTitleText"),
    close_button("exitButton", "Dialog"),
    node("IconBack", top((0, -80), (200, 200)), [image("Sprites/光效", preserve=True)],
         [node("m_oIcon", rect(size=(140, 140)), [image("Sprites/放大镜道具", preserve=True)])]),
    label("m_oContentText", top((0, -282), (540, 64)), 40),
    label("m_oDescribe", top((0, -346), (520, 124)), 28, "#7A5A3CFF"),
    node("leftButton", bottom((-140, 44), (250, 106)), [image("Sprites/按钮5", sliced=True, raycast=True),
                                                       button("Dialog/leftButton")], [
        node("m_oADSIcon", rect((0, 0.5), None, (0, 0.5), (18, 4), (64, 64)), [image("Sprites/看广告", preserve=True)]),
        label("m_oLeftButtonText", rect((0, 0), (1, 1), (0.5, 0.5), (34, 4), (-96, -16)), 36, WHITE,
              effects=[outline("#2F6E1EFF")]),
    ]),
    node("rightButton", bottom((140, 44), (250, 106)), [image("Sprites/按钮2", sliced=True, raycast=True),
                                                       button("Dialog/rightButton")], [
        node("Coin", rect((0, 0.5), None, (0, 0.5), (24, 4), (56, 56)), [image("Sprites/金币6", preserve=True)]),
        label("m_oPriceText", rect((0, 0), (1, 1), (0.5, 0.5), (30, 4), (-96, -16)), 38, WHITE,
              effects=[outline("#8A4A10FF")]),
    ]),
])

award = dialog_page("AwardTipPage", "AwardTipPageUI", {
    "exitButton": "Dialog/exitButton:Button", "confirmButton": "Dialog/confirmButton:Button",
    "m_oIcon": "Dialog/Shine/m_oIcon:Image", "m_oTitleText": "Dialog/Title/m_oTitleText:Text",
    "m_oConfirmButtonText": "Dialog/confirmButton/m_oConfirmButtonText:Text",
    "m_oCountText": "Dialog/m_oCountText:Text", "m_oContentText": "Dialog/m_oContentText:Text"},
    (600, 620), [
    title("m_oTitleText"),
    close_button("exitButton", "Dialog"),
    label("m_oContentText", top((0, -76), (520, 60)), 38),
    node("Shine", top((0, -130), (240, 240)), [image("Sprites/光效", preserve=True)],
         [node("m_oIcon", rect(size=(150, 150)), [image("Sprites/金币200", preserve=True)])]),
    label("m_oCountText", top((0, -366), (400, 80)), 52, WHITE, effects=[outline("#8A4A10FF", (3, -3))]),
    node("confirmButton", bottom((0, 44), (280, 106)), [image("Sprites/按钮5", sliced=True, raycast=True),
                                                       button("Dialog/confirmButton")],
         [label("m_oConfirmButtonText", stretch((30, 16), (0, 4)), 40, WHITE, effects=[outline("#2F6E1EFF")])]),
    # Where a native banner is asked to show (the dialog grows to make room for it).
    node("ADS", rect((0.5, 0), None, (0.5, 0.5), (0, 0), (0, 0))),
])

write("StorePage", store)
write("BuyItemTipPage", buy)
write("AwardTipPage", award)
