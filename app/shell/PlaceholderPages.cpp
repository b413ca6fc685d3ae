#include "app/shell/PlaceholderPages.h"

#include "app/shell/AudioManager.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Selectable.h"

namespace game {

void PlaceholderPolicyPageUI::Reflect(engine::FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("m_oConfirmButton", m_oConfirmButton);
}

void PlaceholderPolicyPageUI::Awake() {
    UIView::Awake();
    if (auto* button = m_oConfirmButton.Get()) {
        engine::Ref<PlaceholderPolicyPageUI> self(this);
        button->onClick.AddListener([self] {
            if (auto* page = self.Get()) page->ClickConfirmButton();
        });
    }
}

void PlaceholderPolicyPageUI::ClickConfirmButton() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
    LocalGameData& record = LocalGameData::Instance();
    record.m_bPrivacyPolicyIsAgree = true;
    LocalGameData::SaveData(record);
    engine::Ref<PlaceholderPolicyPageUI> self(this);
    if (auto callback = m_oCallback) callback();
    if (auto* page = self.Get()) page->Destroy();
}

}  // namespace game
