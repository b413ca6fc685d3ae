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
void PlaceholderPolicyPageUI::ClickConfirmButton() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
    LocalGameData& record = LocalGameData::Instance();
    record.m_bPrivacyPolicyIsAgree = true;
    LocalGameData::SaveData(record);
    engine::Ref<PlaceholderPolicyPageUI> self(this);
    if (auto callback = m_oCallback) callback();
    if (auto* page = self.Get()) page->Destroy();
void PlaceholderPageUI::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oPlayButton", m_oPlayButton);
    v.Visit("m_oPlayText", m_oPlayText);
    v.Visit("m_oLevelText", m_oLevelText);
void PlaceholderPageUI::Awake() {
    if (auto* button = m_oPlayButton.Get()) {
        engine::Ref<PlaceholderPageUI> self(this);
            if (auto* page = self.Get()) page->ClickPlayButton();
        SubscribeLanguage();
    Refresh();
void PlaceholderPageUI::Start() {
    tc::AppNative::getInstance().hideSplashMask();
void PlaceholderPageUI::OnVisibilityChanged() {
    if (gameObject() && gameObject()->activeInHierarchy()) Refresh();
void PlaceholderPageUI::Refresh() {
    if (!m_oPlayButton.Get()) return;
    int level = std::min(LocalGameData::Instance().m_iGameLevel, kLastLevel);
    if (auto* t = m_oPlayText.Get()) t->SetText(ScriptableLoad::GetLangueData(TextKey::Start));
    if (auto* t = m_oLevelText.Get())
        t->SetText(config::FormatText(ScriptableLoad::GetLangueData(TextKey::Level) + "{0}", {std::to_string(level)}));
UIView* PlaceholderPageUI::ShowDialog(const std::string& name, bool show) {
    UIView* page = nullptr;
    if (auto it = m_dDialogViews.find(name); it != m_dDialogViews.end()) page = it->second.Get();
    if (!page) {
        page = ApplicationContext::Instance().GetUIView(name, Parent());
        m_dDialogViews[name] = engine::Ref<UIView>(page);
    if (show && page) page->Show();
    return page;
void PlaceholderPageUI::ClickPlayButton() {
    if (record.m_iGameLevel > kLastLevel) {
        tc::AppNative::getInstance().nativeToast(ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
        return;
    // The no-energy dialog comes with the store; until then a toast says what is missing.
    if (record.m_iEnergyValue < kLevelEnergy) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::Insufficient_energy));
    UIView* game = ShowDialog(kGamePage, true);
    if (!game) return;
    if (auto manager = ApplicationContext::Instance().Manager()) manager->SetCurrentView(game);
}

}  // namespace game
