/*
 * Shows one daily task and handles its two buttons. SetData copies the task, and UpdateViewData
 * derives the visible state from that copy, so later changes in the record do not reach the entry
 * until SetData runs again. Claiming updates the record and the copy, then announces the entry on
 * the messenger; the play button only publishes a request that the page answers.
 */
#include "ui/pages/task/TaskItem.h"

#include <string>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "app/shell/AudioManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextFormat.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "ui/pages/PageClicks.h"

namespace game {

namespace {

// Does nothing for an unset reference, so a template may leave out a text.
void SetCaption(const engine::Ref<engine::Text>& text, const std::string& caption) {
    if (engine::Text* t = text.Get())
        t->SetText(caption);
}

void SetShown(engine::GameObject* go, bool shown) {
    if (go)
        go->SetActive(shown);
}

// The content key of a task kind; empty for kinds that have none.
std::string_view ContentKey(ItemType type) {
    switch (type) {
        case SHAKE_PROP_TYPE:
            return TextKey::Use_shuffle_pro_times_day;
        case TIME_FREEZE_PROP_TYPE:
            return TextKey::time_freeze_pro_times_day;
        case MAGNIFYING_PROP_TYPE:
            return TextKey::magnifying_glass_pro_times_day;
        case LEVEL_TYPE:
            return TextKey::Complete_levels_day;
        default:
            return {};
    }
}

}  // namespace

void TaskItem::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oReceiveButton", m_oReceiveButton);
    v.Visit("m_oGotoButton", m_oGotoButton);
    v.Visit("m_oReceivedObj", m_oReceivedObj);
    v.Visit("m_oReceiveButtonText", m_oReceiveButtonText);
    v.Visit("m_oGotoButtonText", m_oGotoButtonText);
    v.Visit("m_oReceivedText", m_oReceivedText);
    v.Visit("m_iTaskContentText", m_iTaskContentText);
    v.Visit("m_iAwardCountTipText", m_iAwardCountTipText);
    v.Visit("m_iAwardCountText", m_iAwardCountText);
    v.Visit("m_oTaskProgressText", m_oTaskProgressText);
    v.Visit("m_iAwardIcon", m_iAwardIcon);
}

void TaskItem::Awake() {
    BindClick<&TaskItem::ClickReceiveButton>(m_oReceiveButton, this);
    BindClick<&TaskItem::ClickGotoButton>(m_oGotoButton, this);
    // These captions do not depend on the task and are set once; the others are rewritten by
    // UpdateViewData.
    SetCaption(m_oReceiveButtonText, ScriptableLoad::GetLangueData(TextKey::Claim));
    SetCaption(m_oGotoButtonText, ScriptableLoad::GetLangueData(TextKey::Challenge));
    SetCaption(m_oReceivedText, ScriptableLoad::GetLangueData(TextKey::Have_Claimed));
    SetCaption(m_iAwardCountTipText, ScriptableLoad::GetLangueData(TextKey::can_Reward) + "：");
}

void TaskItem::SetData(const TaskData& data) {
    m_oTaskData = data;
    UpdateViewData();
}

void TaskItem::UpdateViewData() {
    const TaskData& t = m_oTaskData;
    // A kind without a content key keeps the text it already has.
    if (std::string_view key = ContentKey(t.m_eTaskType); !key.empty())
        SetCaption(m_iTaskContentText,
                   FormatText(ScriptableLoad::GetLangueData(key), {std::to_string(t.m_iCount)}));
    if (engine::Image* icon = m_iAwardIcon.Get())
        icon->SetSprite(SpriteLoad::GetPropSprite(t.m_eAwardType));
    // Fifty gold reads "+50", while two of another kind read "x2".
    SetCaption(m_iAwardCountText,
               (t.m_eAwardType == GOLD_TYPE ? "+" : "x") + std::to_string(t.m_iAwardCount));
    // The three conditions exclude each other: an open task shows the play button, a completed one
    // the claim button, and a completed and claimed one the mark.
    SetShown(m_oGotoButton.Get() ? m_oGotoButton->gameObject() : nullptr, !t.m_bCompleted);
    SetShown(m_oReceiveButton.Get() ? m_oReceiveButton->gameObject() : nullptr,
             t.m_bCompleted && !t.m_bReceived);
    SetShown(m_oReceivedObj.Get(), t.m_bCompleted && t.m_bReceived);
    // The numbers are appended to the translated word, so translations need no placeholders of
    // their own; 3 of 5 ends in " 3/5".
    SetCaption(m_oTaskProgressText,
               FormatText(ScriptableLoad::GetLangueData(TextKey::Completed) + " {0}/{1}",
                          {std::to_string(t.m_iCompleteCount), std::to_string(t.m_iCount)}));
}

// Expects a completed, unclaimed task. That holds because the button is shown only in that state
// and is hidden again below, so the reward is paid once.
void TaskItem::ClickReceiveButton() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
    LocalGameData& record = LocalGameData::Instance();
    record.UpdateItemData(m_oTaskData.m_eAwardType, m_oTaskData.m_iAwardCount);
    record.ReceiveTask(m_oTaskData.m_iID, true);
    // The record's ReceiveTask does not touch this entry's own copy, so the flag is set here too;
    // otherwise a later UpdateViewData would bring the claim button back.
    m_oTaskData.m_bReceived = true;
    SetShown(m_oReceivedObj.Get(), true);
    SetShown(m_oReceiveButton.Get() ? m_oReceiveButton->gameObject() : nullptr, false);
    // Published last, so that subscribers find the record and the entry already updated.
    Messenger::Default().Publish(engine::Ref<TaskItem>(this));
}

void TaskItem::ClickGotoButton() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
    // The payload must be an int to match the page's subscription; its value is ignored there.
    Messenger::Default().Publish(EventChannel::StartGame, 0);
}

}  // namespace game
