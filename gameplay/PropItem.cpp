/*
 * Runs one prop button of the level: its count, its lock, its use and the way to buy more. The
 * stored record owns the count, and m_oPropData keeps a copy that Awake, a use and PropData
 * messages on the bus refresh. Using a prop lowers the record first and then publishes on the
 * channel for its type, where the effect is carried out by whoever subscribes.
 */
#include "gameplay/PropItem.h"

#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "gameplay/GameSceneManager.h"
#include "gameplay/GameSounds.h"
#include "gameplay/GameplayHooks.h"

namespace game {

using namespace engine;

// Null means that the type has no effect in the level, and ClickIconButton then publishes nothing.
const char* PropItem::ChannelOf(ItemType type) {
    switch (type) {
        case MAGNIFYING_PROP_TYPE:
            return EventChannel::FindModelItem;
        case TIME_FREEZE_PROP_TYPE:
            return EventChannel::FreezingTime;
        case SHAKE_PROP_TYPE:
            return EventChannel::ShakeModel;
        default:
            return nullptr;
    }
}

// The payload is an int for every channel, so subscribers must listen for int; just the time
// freeze sends a value other than 0.
int PropItem::PayloadOf(ItemType type) {
    return type == TIME_FREEZE_PROP_TYPE ? 10 : 0;
}

const char* PropItem::EventOf(ItemType type) {
    switch (type) {
        case MAGNIFYING_PROP_TYPE:
            return "magnifying_prop_click";
        case TIME_FREEZE_PROP_TYPE:
            return "time_freeze_prop_click";
        case SHAKE_PROP_TYPE:
            return "shake_prop_click";
        default:
            return "";
    }
}

void PropItem::Awake() {
    LocalGameData& record = LocalGameData::Instance();
    // The type comes from the template's fields and selects the record entry, so it must be set
    // before Awake.
    m_oPropData.m_iCount = record.GetPropCount(m_oPropData.m_eType);
    Ref<PropItem> self(this);
    if (Button* b = m_oAddButton.Get())
        b->onClick.AddListener(engine::Bind<&PropItem::ClickBuyItemButton>(this));
    if (Button* b = m_oIconButton.Get())
        b->onClick.AddListener(engine::Bind<&PropItem::ClickIconButton>(this));
    if (Image* icon = m_oIcon.Get())
        if (auto sprite = SpriteLoad::GetPropSprite(m_oPropData.m_eType))
            icon->SetSprite(sprite);
    UpdateViewData();
    m_oUpdatePropDataSubscription = LevelBus::Subscribe<PropData>("", [self](const PropData& data) {
        PropItem* p = self.Get();
        // Messages for every prop type arrive here, so other types are passed over.
        if (!p || data.m_eType != p->m_oPropData.m_eType)
            return;
        p->m_oPropData.m_iCount = data.m_iCount;
        p->UpdateViewData();
    });
    // The level named in the text already unlocks the prop: with a minimum of 5, level 5 hides the
    // mask while level 4 keeps it and shows 5.
    if (record.m_iGameLevel >= m_iMinLevelForUse) {
        if (GameObject* mask = m_oMaskImage.Get())
            mask->SetActive(false);
    } else if (Text* tips = m_oTipsText.Get()) {
        tips->SetText(FormatText(ScriptableLoad::GetLangueData("Unlock_in_level"),
                                 {std::to_string(m_iMinLevelForUse)}));
    }
}

void PropItem::OnDestroy() {
    if (m_oUpdatePropDataSubscription)
        m_oUpdatePropDataSubscription->Dispose();
    m_oUpdatePropDataSubscription.reset();
}

// The count label and the add button exclude each other: a count of 3 shows the number, a count of
// 0 shows the button.
void PropItem::UpdateViewData() {
    int count = m_oPropData.m_iCount;
    if (Text* t = m_oCountText.Get()) {
        t->SetText(std::to_string(count));
        t->gameObject()->SetActive(count > 0);
    }
    if (Button* b = m_oAddButton.Get())
        b->gameObject()->SetActive(count <= 0);
}

void PropItem::ClickIconButton() {
    if (GameSceneManager::m_eGameStat != RUNNING_STAT)
        return;
    GameSounds::PlayAction(GameSounds::ButtonClickAudio);
    LocalGameData& record = LocalGameData::Instance();
    ItemType type = m_oPropData.m_eType;
    // Asks the record rather than the copy on the button, so an outdated display can't spend a
    // prop that is gone.
    if (record.GetPropCount(type) <= 0)
        return;
    Ref<PropItem> self(this);
    // Returns the count that remains. The update may lead to this button being destroyed, so the
    // type is kept in a local and self is tested before any member is written.
    int count = record.UpdateItemData(type, -1);
    if (!self)
        return;
    m_oPropData.m_iCount = count;
    record.UpdateTask(type, 1, true);
    // From here to the last check just locals are used, because a subscriber may destroy the
    // button while the effect runs.
    if (const char* channel = ChannelOf(type))
        LevelBus::Publish<int>(channel, PayloadOf(type));
    GameplayHooks::Get().report(EventOf(type), "use level-" + std::to_string(record.m_iGameLevel));
    if (self)
        UpdateViewData();
}

void PropItem::ClickBuyItemButton() {
    LevelBus::Publish<bool>(EventChannel::SetTimerStat, true);
    GameSounds::PlayAction(GameSounds::ButtonClickAudio);
    BuyItemRequest request;
    request.m_oPropData = m_oPropData;
    // Free counts add up over the life of this button: 2 so far and a callback with 1 give 3. The
    // request carries the total as it was when the dialog opened.
    request.m_oFreeCountCallback =
        engine::Bind(this, [](PropItem& p, int n) { p.m_iFreeCount += n; });
    request.m_iFreeCount = m_iFreeCount;
    request.m_sItemName = m_sItemName;
    request.m_sDescribe = m_sDescribe;
    GameplayHooks::Get().openBuyItem(request);
}

// The count isn't a template field, since Awake reads it from the record.
void PropItem::Reflect(FieldVisitor& v) {
    v.Visit("m_iMinLevelForUse", m_iMinLevelForUse);
    v.Visit("m_sItemName", m_sItemName);
    v.Visit("m_sDescribe", m_sDescribe);
    v.Visit("m_oAddButton", m_oAddButton);
    v.Visit("m_oIconButton", m_oIconButton);
    v.Visit("m_oCountText", m_oCountText);
    v.Visit("m_oIcon", m_oIcon);
    v.Visit("m_oMaskImage", m_oMaskImage);
    v.Visit("m_oTipsText", m_oTipsText);
    v.Visit("m_eType", m_oPropData.m_eType);
}

}  // namespace game
