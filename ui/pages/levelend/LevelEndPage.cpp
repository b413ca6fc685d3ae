/*
 * Carries what the level-end dialogs share: buttons, captions, the native banner, the fallback
 * timer and the ways back. Clicks, banner answers and timeouts can arrive after a page has gone,
 * so their callbacks hold an engine::Ref and check Alive() before they touch it. The banner takes
 * a round trip: ShowNativeBannerAtAds sends the marker's screen position to the host, and the
 * answer reaches OnNativeBanner, which grows the dialog. Destroy and OnDestroy both stop the
 * fallback, so the timer does not outlive its page.
 */
#include "ui/pages/levelend/LevelEndPage.h"

#include <algorithm>

#include "app/shell/AppManager.h"
#include "app/shell/ApplicationContext.h"
#include "app/shell/AudioManager.h"
#include "app/shell/LoadingHelper.h"
#include "app/shell/ToastUI.h"
#include "app/shell/UIManager.h"
#include "config/ScriptableLoad.h"
#include "config/TextKeys.h"
#include "data/LocalGameData.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Runtime.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/tweening/Tweens.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "native/AppNative.h"
#include "native/NativeRecords.h"
#include "ui/pages/levelend/LevelEndReports.h"

namespace game {

namespace {

// Layout units of the 720-wide reference per screen pixel, as the host measures its banner.
constexpr int kReferenceWidth = 720;

// The application manager's camera comes first, then an object named "UICamera"; the result is
// null when neither is found.
engine::Camera* UICamera() {
    if (AppManager* manager = AppManager::Instance())
        if (engine::Camera* camera = manager->GetUICamera())
            return camera;
    engine::GameObject* go = engine::GameObject::Find("UICamera");
    return go ? go->GetComponent<engine::Camera>() : nullptr;
}

}  // namespace

void LevelEndPage::Destroy() {
    // A repeated call stops here, so it cannot hide a banner that a later page has put up since.
    if (!Alive())
        return;
    StopFallback();
    native::AppNative::getInstance().hideNativeBanner();
    UIView::Destroy();
}

void LevelEndPage::OnDestroy() {
    StopFallback();
    UIView::OnDestroy();
}

void LevelEndPage::ClickSound() {
    AudioManager::ActionMusicControl(1, AudioManager::ButtonClickAudio);
}

void LevelEndPage::SetCaption(const engine::Ref<engine::Text>& text, std::string_view key) {
    if (engine::Text* t = text.Get())
        t->SetText(ScriptableLoad::GetLangueData(key));
}

void LevelEndPage::BindButton(const engine::Ref<engine::Button>& button,
                              std::function<void(LevelEndPage*)> handler) {
    engine::Button* b = button.Get();
    if (!b)
        return;
    // The listener holds a Ref, not the raw pointer, because the button may still fire while the
    // page is going away.
    engine::Ref<LevelEndPage> self(this);
    b->onClick.AddListener([self, handler = std::move(handler)] {
        if (LevelEndPage* page = self.Get(); page && page->Alive())
            handler(page);
    });
}

void LevelEndPage::ReturnToPreviousPage() {
    auto manager = ApplicationContext::Instance().Manager();
    if (!manager)
        return;
    UIView* below = manager->Pop();
    manager->SetCurrentView(below);
}

void LevelEndPage::StartLevelOrReturn(engine::Transform* parent) {
    LocalGameData& record = LocalGameData::Instance();
    // Level 100 can still be played; only a record of 101 or more ends here.
    if (record.m_iGameLevel > kLastLevel) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::All_Level_Clear));
        ReturnToPreviousPage();
        return;
    }
    if (record.m_iEnergyValue < kLevelEnergy) {
        Toast::Show(ScriptableLoad::GetLangueData(TextKey::Insufficient_energy_back_to_home));
        ReturnToPreviousPage();
        return;
    }
    UIView* next = ApplicationContext::Instance().GetUIView(kGamePage, parent);
    if (!next) {
        engine::log::Error("no game page at {}", kGamePage);
        ReturnToPreviousPage();
        return;
    }
    // The order matters: ReturnToPreviousPage makes the page below current, so the new game page
    // has to be set as current after it. The Ref covers the case that the new page goes away
    // during Show or the pop.
    engine::Ref<UIView> nextRef(next);
    next->Show();
    ReturnToPreviousPage();
    if (UIView* page = nextRef.Get())
        if (auto manager = ApplicationContext::Instance().Manager())
            manager->SetCurrentView(page);
}

void LevelEndPage::QuitApplication() {
    LocalGameData::SaveData(LocalGameData::Instance());
    LevelEndReports::Quit();
}

void LevelEndPage::ShowNativeBannerAtAds() {
    engine::Transform* ads = transform()->FindDeep("ADS");
    engine::Camera* camera = UICamera();
    if (!ads || !camera)
        return;
    // The camera counts y from the bottom and the host from the top, so on a screen 1280 high a
    // point at y 300 is sent as 980.
    engine::Vec3 point = camera->WorldToScreenPoint(ads->position());
    engine::Ref<LevelEndPage> self(this);
    native::AppNative::getInstance().showNativeBanner(
        static_cast<int>(point.x), engine::Screen::height() - static_cast<int>(point.y),
        native::NativeBannerCallback([self](const native::NativeBanner& banner) {
            if (LevelEndPage* page = self.Get(); page && page->Alive())
                page->OnNativeBanner(banner);
        }));
}

void LevelEndPage::OnNativeBanner(const native::NativeBanner& banner) {
    engine::Transform* dialog = transform()->FindDeep("Dialog");
    auto* rt = dialog ? dialog->gameObject()->rectTransform() : nullptr;
    int screenWidth = engine::Screen::width();
    if (!rt || screenWidth <= 0)
        return;
    engine::Vec2 size = rt->sizeDelta();
    int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    // The host's numbers are screen pixels: a banner wider or taller than the screen would push
    // the dialog and its buttons off it.
    int screenHeight = std::max(engine::Screen::height(), 0);
    // Both sizes scale by the screen width, which keeps the banner's proportions. On a screen 1080
    // wide, a banner of 1080 by 300 pixels becomes 720 by 200 layout units.
    int bannerWidth = std::clamp(banner.width, 0, screenWidth) * kReferenceWidth / screenWidth;
    int bannerHeight = std::clamp(banner.height, 0, screenHeight) * kReferenceWidth / screenWidth;
    // The width grows only if the banner is wider, while the height is added below the content: a
    // 600 by 400 dialog with a 720 by 200 banner becomes 720 by 600.
    rt->SetSizeDelta(
        {static_cast<float>(std::max(w, bannerWidth)), static_cast<float>(h + bannerHeight)});
    native::AppNative::getInstance().resetNativeBannerPos();
}

void LevelEndPage::StartFallback(float seconds, std::function<void(LevelEndPage*)> onTimeout) {
    // One timer runs at a time; a new start replaces the old one together with its handler.
    StopFallback();
    engine::Ref<LevelEndPage> self(this);
    m_oFallback = engine::tweening::NewSequence();
    m_oFallback.AppendInterval(seconds).OnComplete([self, onTimeout = std::move(onTimeout)] {
        LevelEndPage* page = self.Get();
        if (!page || !page->Alive())
            return;
        // The wait is over: the waiting overlay must not keep covering the dialog it frees.
        LoadingHelper::HideForce();
        onTimeout(page);
    });
}

void LevelEndPage::StopFallback() {
    if (m_oFallback.IsActive())
        m_oFallback.Kill();
    m_oFallback = {};
}

}  // namespace game
