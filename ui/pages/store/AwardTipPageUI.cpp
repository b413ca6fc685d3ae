/*
 * Fills and closes a dialog that shows one received item, with a native banner making room for
 * itself inside it. Awake sets the fixed captions, wires both buttons to the same close action and
 * asks the host for a banner at the "ADS" child. The host's answer comes back through FitBanner,
 * which enlarges the dialog by the banner's size. SetData and UpdateContent supply the item and an
 * optional replacement line, and Destroy releases the timer and the banner.
 */
#include "ui/pages/store/AwardTipPageUI.h"

#include <algorithm>

#include "app/bus/EventChannel.h"
#include "app/bus/Messenger.h"
#include "config/TextKeys.h"
#include "config/ui/SpriteLoad.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Reflect.h"
#include "engine/input/Screen.h"
#include "engine/log/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"
#include "native/AppNative.h"
#include "ui/pages/store/PageKit.h"

namespace game {

using namespace engine;

void AwardTipPageUI::Reflect(FieldVisitor& v) {
    UIView::Reflect(v);
    v.Visit("exitButton", exitButton);
    v.Visit("confirmButton", confirmButton);
    v.Visit("m_oIcon", m_oIcon);
    v.Visit("m_oTitleText", m_oTitleText);
    v.Visit("m_oConfirmButtonText", m_oConfirmButtonText);
    v.Visit("m_oCountText", m_oCountText);
    v.Visit("m_oContentText", m_oContentText);
}

void AwardTipPageUI::Awake() {
    UIView::Awake();
    pagekit::SetCaption(m_oContentText, TextKey::You_got);
    pagekit::SetCaption(m_oTitleText, TextKey::Reward);
    pagekit::SetCaption(m_oConfirmButtonText, TextKey::Confirm);
    // The callbacks hold a Ref and look the page up when they run, because a banner answer can
    // come after the dialog has closed.
    Ref<AwardTipPageUI> self(this);
    auto close = [self] {
        pagekit::ClickSound();
        if (AwardTipPageUI* p = self.Get())
            p->Destroy();
    };
    if (Button* b = exitButton.Get())
        b->onClick.AddListener(close);
    if (Button* b = confirmButton.Get())
        b->onClick.AddListener(close);

    if (Transform* ads = transform()->FindDeep("ADS")) {
        // The layout is brought up to date first, as the centre read next depends on where the
        // layout places "ADS".
        UISystem::UpdateLayout();
        // On a screen 1920 high, a centre at y 500 is handed over as 1920 − 500 = 1420.
        Vec2 at = UISystem::ScreenCenter(ads->gameObject());
        // The host measures from the top; the interface from the bottom.
        native::AppNative::getInstance().showNativeBanner(
            static_cast<int>(at.x), Screen::height() - static_cast<int>(at.y),
            native::NativeBannerCallback([self](const native::NativeBanner& banner) {
                if (AwardTipPageUI* p = self.Get())
                    p->FitBanner(banner);
            }));
    }
}

// Not repeatable for one banner: the height is added to the current height, so a second call would
// enlarge the dialog again.
void AwardTipPageUI::FitBanner(const native::NativeBanner& banner) {
    Transform* dialog = transform()->FindDeep("Dialog");
    auto* rt = dialog ? dialog->gameObject()->rectTransform() : nullptr;
    int screenWidth = Screen::width();
    int screenHeight = Screen::height();
    // The width is the divisor below and the upper bound of the first clamp, so it has to be
    // positive.
    if (!rt || screenWidth <= 0)
        return;
    // The host's sizes are outside data: a banner is no smaller than nothing and no larger than
    // the screen (the products below stay far from overflowing).
    int bannerWidth = std::clamp(banner.width, 0, screenWidth);
    // std::clamp needs an upper bound no lower than 0, hence the max around the screen height.
    int bannerHeight = std::clamp(banner.height, 0, std::max(screenHeight, 0));
    if (bannerWidth != banner.width || bannerHeight != banner.height)
        engine::log::Warn("native banner {}x{} outside the screen, taken as {}x{}", banner.width,
                          banner.height, bannerWidth, bannerHeight);
    // Banner pixels in reference units, by integer division as the host's sizes are whole.
    int width = bannerWidth * 720 / screenWidth;
    // Height is scaled by the screen width too, which keeps the banner's proportions. On a screen
    // 1080 wide, a 900x300 banner becomes 600x200; dividing before multiplying would give 0.
    int height = bannerHeight * 720 / screenWidth;
    Rect r = rt->rect();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal,
                                  std::max(r.width, static_cast<float>(width)));
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical,
                                  r.height + static_cast<float>(height));
    native::AppNative::getInstance().resetNativeBannerPos();
}

void AwardTipPageUI::SetData(const PropData& data) {
    m_oPropData = data;
    if (Image* icon = m_oIcon.Get())
        if (auto sprite = SpriteLoad::GetPropSprite(data.m_eType))
            icon->SetSprite(sprite);
    pagekit::SetFitted(m_oCountText.Get(),
                       (data.m_eType == GOLD_TYPE ? "+" : "X") + std::to_string(data.m_iCount));
}

void AwardTipPageUI::UpdateContent(const std::string& text) {
    pagekit::SetFitted(m_oContentText.Get(), text);
}

void AwardTipPageUI::Destroy() {
    if (!Alive())
        return;
    // The Alive check above keeps a repeated call from publishing this again.
    Messenger::Default().Publish<bool>(EventChannel::SetTimerStat, false);
    native::AppNative::getInstance().hideNativeBanner();
    UIView::Destroy();
}

}  // namespace game
