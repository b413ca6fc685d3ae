/*
 * Draws one row of the level-up rewards list and opens the claim dialog from it. UpdateContent
 * keeps a copy of the row's record, draws level, title and reward from the configuration tables,
 * and takes the claim state from LocalGameData. The click handler later builds the dialog's data
 * from that stored copy. Rows are reused for different levels, so each redraw has to set the
 * visible state both ways, on as well as off.
 */
#include "ui/pages/levelaward/AwardCell.h"

#include <string>

#include "app/shell/ApplicationContext.h"
#include "app/shell/UIView.h"
#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/PageClicks.h"
#include "ui/pages/levelaward/LevelAwardReceivePageUI.h"

namespace game {

namespace {

// Accepts null for parts the template lacks, and skips the call when the object is already in the
// wanted state.
void SetShown(engine::GameObject* go, bool shown) {
    if (go && go->activeSelf() != shown)
        go->SetActive(shown);
}

}  // namespace

void AwardCell::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oAwardAssetImage", m_oAwardAssetImage);
    v.Visit("m_oAwardAssetButton", m_oAwardAssetButton);
    v.Visit("m_oLevelImage", m_oLevelImage);
    v.Visit("m_oUserRankImage", m_oUserRankImage);
    v.Visit("m_oUserRankName", m_oUserRankName);
    v.Visit("m_oTipImage", m_oTipImage);
    v.Visit("m_oProgressObj", m_oProgressObj);
    v.Visit("m_oProgressFillObj", m_oProgressFillObj);
    v.Visit("m_oLevelTex", m_oLevelTex);
    v.Visit("m_oAwardCount", m_oAwardCount);
    v.Visit("m_vPlaceOffset", m_vPlaceOffset);
}

void AwardCell::Awake() {
    BindClick<&AwardCell::ClickAwardButton>(m_oAwardAssetButton, this);
}

void AwardCell::UpdateContent(const AwardItemData& item) {
    m_oItemData = item;
    const UserLevelScriptableData& r = item.UserLevelData;
    if (engine::Text* t = m_oLevelTex.Get())
        t->SetText(std::to_string(r.Id));

    if (const TitleScriptableData* title = ScriptableLoad::GetTitleData(r.Id)) {
        // A title covers a range of levels, and its badge and name belong only to the row where
        // the range begins. If a title's min is 11, row 11 shows them and row 12 hides them, while
        // both use the same title's level frame.
        bool first = title->min == r.Id;
        if (first) {
            if (engine::Image* badge = m_oUserRankImage.Get())
                badge->SetSprite(
                    SpriteLoad::GetSprite(FormatText("Sprites/Badge/{0}", {title->icon})));
            if (engine::Text* name = m_oUserRankName.Get())
                name->SetText(ScriptableLoad::GetLangueData(title->key));
        }
        SetShown(m_oUserRankImage.Get() ? m_oUserRankImage->gameObject() : nullptr, first);
        if (engine::Image* frame = m_oLevelImage.Get())
            frame->SetSprite(
                SpriteLoad::GetSprite(FormatText("Sprites/LevelIcon/{0}", {title->icon})));
    } else {
        engine::log::Error("Title get error:{0}", r.Id);
        // A reused row must not keep the badge of the level it showed before.
        SetShown(m_oUserRankImage.Get() ? m_oUserRankImage->gameObject() : nullptr, false);
    }

    if (r.type <= MAGNIFYING_PROP_TYPE) {
        if (engine::Image* i = m_oAwardAssetImage.Get())
            i->SetSprite(SpriteLoad::GetPropSprite(r.type));
        // Gold reads as an amount and props as a multiple: 50 gold gives "+50", two of a prop give
        // "X2".
        if (engine::Text* t = m_oAwardCount.Get())
            t->SetText((r.type == GOLD_TYPE ? "+" : "X") + std::to_string(r.count));
    }

    const auto& index = LocalGameData::Instance().LevelAwardDatas();
    auto it = index.find(r.Id);
    engine::Button* button = m_oAwardAssetButton.Get();
    engine::Image* buttonImage = button ? button->GetComponent<engine::Image>() : nullptr;
    engine::GameObject* tip = m_oTipImage.Get() ? m_oTipImage->gameObject() : nullptr;
    // A missing entry, a null one and NOT_RECEIVE_STAT all count as a level whose reward is not
    // yet available, and take the else branch. What remains is either claimable, with a red dot
    // and a live button, or already claimed, with a tick and a dead button.
    if (it != index.end() && it->second && it->second->m_eStat != NOT_RECEIVE_STAT) {
        bool claimable = it->second->m_eStat == CAN_RECEIVE_STAT;
        SetShown(tip, true);
        if (button)
            button->SetInteractable(claimable);
        if (engine::Image* t = m_oTipImage.Get())
            t->SetSprite(SpriteLoad::GetSprite(claimable ? "Sprites/红点" : "Sprites/打钩"));
        if (buttonImage)
            buttonImage->SetSprite(SpriteLoad::GetSprite("Sprites/矩形背景1"));
        SetShown(m_oProgressObj.Get(), false);
        SetShown(m_oProgressFillObj.Get(), true);
    } else {
        // Must be switched off explicitly, since this row may have shown a claimable level before.
        if (button)
            button->SetInteractable(false);
        SetShown(tip, false);
        if (buttonImage)
            buttonImage->SetSprite(SpriteLoad::GetSprite("Sprites/矩形背景2"));
        SetShown(m_oProgressObj.Get(), true);
        SetShown(m_oProgressFillObj.Get(), false);
    }
}

void AwardCell::UpdatePosition(float, float) {
    if (m_vPlaceOffset.x == 0 && m_vPlaceOffset.y == 0)
        return;
    // Added to the position the list has just set, so it must run once per placement or the row
    // would creep away.
    if (engine::RectTransform* rt = gameObject()->rectTransform())
        rt->SetAnchoredPosition(rt->anchoredPosition() + m_vPlaceOffset);
}

void AwardCell::ClickAwardButton() {
    // Yields null when the dialog cannot be made; the cast below then gives null too and the click
    // does nothing.
    UIView* view = ApplicationContext::Instance().GetUIView(kReceivePage, nullptr);
    m_oUiview = engine::Ref<UIView>(view);
    auto* dialog = dynamic_cast<LevelAwardReceivePageUI*>(view);
    if (!dialog)
        return;
    // The data goes in before Show, so the dialog appears with this row's icon and count. Its
    // Destroy publishes LevelAwardRefresh, which makes the list redraw this row with its new
    // state.
    dialog->SetData(LevelAwardItem::From(m_oItemData.UserLevelData));
    dialog->Show();
}

}  // namespace game
