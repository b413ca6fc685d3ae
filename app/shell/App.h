#pragma once

// The application components of the two editions. Created: find the canvas and cameras, make
// the context, register the page manager, make the tween driver. Started: the privacy page on
// a first start, the home page otherwise, then the entry sequence. After every frame's update:
// the sub camera follows the main camera's field of view, and the Back key goes to the current
// page's Back().

#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace game::native {
struct DeviceModel;
}

namespace game {

class ApplicationContext;

// A page that asks for consent and then calls back into the start-up.
class IConsentPage {
public:
    virtual ~IConsentPage() = default;
    virtual void SetConsentCallback(std::function<void()> callback) = 0;
};

struct AppStatics {
    engine::Ref<engine::Canvas> m_oCanvas;
    engine::Ref<engine::Camera> m_oSubCam;
    engine::Ref<engine::Camera> m_oUICam;
};

class AppBase : public engine::Component {
    TC_ABSTRACT_COMPONENT(AppBase)
public:
    static constexpr const char* kHomePage = "Prefabs/HomePage";
    static constexpr const char* kPolicyPage = "Prefabs/PolicyPage";
    static constexpr float kSplashMaskDelay = 0.5f;

    // Opens the home page and starts the entry sequence; the consent page's callback.
    virtual void OnEntrance() = 0;
    virtual bool IsHw() const = 0;
    virtual AppStatics& Statics() const = 0;

    std::shared_ptr<ApplicationContext> m_oContext;

    // The device-information step of the shell (the banner height).
    static void ApplyDeviceModel(const native::DeviceModel& model);

protected:
    void Awake() override;
    void Start() override;
    // The after-update step.
    void LateUpdate() override;
    void OpenHomePage();
    void StartEntryNetwork();
};

class App : public AppBase {
    TC_COMPONENT(App)
public:
    static AppStatics s_oStatics;
    static engine::Canvas* m_oCanvas() { return s_oStatics.m_oCanvas.Get(); }
    static engine::Camera* m_oSubCam() { return s_oStatics.m_oSubCam.Get(); }
    static engine::Camera* m_oUICam() { return s_oStatics.m_oUICam.Get(); }
    void OnEntrance() override;
    bool IsHw() const override { return false; }
    AppStatics& Statics() const override { return s_oStatics; }
};

class AppHw : public AppBase {
    TC_COMPONENT(AppHw)
public:
    static AppStatics s_oStatics;
    static engine::Canvas* m_oCanvas() { return s_oStatics.m_oCanvas.Get(); }
    static engine::Camera* m_oSubCam() { return s_oStatics.m_oSubCam.Get(); }
    static engine::Camera* m_oUICam() { return s_oStatics.m_oUICam.Get(); }
    void OnEntrance() override;
    bool IsHw() const override { return true; }
    AppStatics& Statics() const override { return s_oStatics; }
};

}  // namespace game
