/*
 * Builds the rewards list when the page wakes and keeps it current until the page is destroyed.
 * The user level table is handed to the scroll view in reverse, and the view is then moved to the
 * player's own level. A subscription to LevelAwardRefresh, published by the claim dialog as it
 * closes, redraws the rows, which read their claim state afresh.
 */
#include "ui/pages/levelaward/LevelAwardPageUI.h"

#include <vector>

#include "app/bus/EventChannel.h"
#include "app/shell/AudioManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/levelaward/AwardCell.h"
#include "ui/pages/levelaward/LevelAwardReceivePageUI.h"

namespace game {

void LevelAwardPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("exitButton", exitButton);
    v.Visit("m_oScrollView", m_oScrollView);
}

void LevelAwardPageUI::Awake() {
    UIView::Awake();
    if (engine::Text* t = m_oTitleText.Get())
        t->SetText(ScriptableLoad::GetLangueData(TextKey::Level_Up_Rewards));
    engine::Ref<LevelAwardPageUI> self(this);
    if (engine::Button* b = exitButton.Get())
        b->onClick.AddListener([self] {
            AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
            if (LevelAwardPageUI* page = self.Get())
                page->Destroy();
        });

    // The table holds exactly the user levels 1..100 in order; entry i is level 100 - i.
    const auto& records = ScriptableLoad::UserLevelData().DataArray;
    std::vector<AwardItemData> entries;
    entries.reserve(records.size());
    for (auto it = records.rbegin(); it != records.rend(); ++it) entries.push_back({*it});
    AwardScrollView* list = m_oScrollView.Get();
    if (!list)
        return;
    // The entries must be in place before JumpTo below, which addresses them by index.
    list->UpdateData(std::move(entries));

    // Looked up again on each message, so a refresh that arrives after the list has gone does
    // nothing.
    engine::Ref<AwardScrollView> listRef(list);
    m_oJumpSubscription =
        Messenger::Default().Subscribe<int>(EventChannel::LevelAwardRefresh, [listRef](const int&) {
            if (AwardScrollView* l = listRef.Get())
                l->ForceRefresh();
        });
    // Turns a level back into an index of the reversed list: with a maximum of 100, a player at
    // level 37 is at entry 63.
    list->JumpTo(LocalGameData::kMaxUserLevel - LocalGameData::Instance().m_iUserLevel,
                 framework::Alignment::Middle);
}

void LevelAwardPageUI::OnDestroy() {
    // The subscription is null when Awake returned early for want of a list.
    if (m_oJumpSubscription)
        m_oJumpSubscription->Dispose();
    m_oJumpSubscription.reset();
    UIView::OnDestroy();
}

void RegisterLevelAwardComponents() {
    auto& r = engine::ComponentRegistry::Instance();
    r.Add<LevelAwardPageUI>();
    r.Add<AwardScrollView>();
    r.Add<AwardCell>();
    r.Add<LevelAwardReceivePageUI>();
}

}  // namespace game
