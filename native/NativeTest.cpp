/*
 * Backs a scene for trying the native bridge by hand. Start launches a routine that waits and then
 * reorders the two controls, while OnBanner passes its click to AppNative.
 * RegisterNativeComponents adds both bridge components to the registry.
 */
#include "native/NativeTest.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "native/AppNative.h"
#include "native/NativeBridge.h"

namespace game::native {

void NativeTest::Reflect(engine::FieldVisitor& v) {
    v.Visit("m_oBannerBtn", m_oBannerBtn);
    v.Visit("m_oVideoBtn", m_oVideoBtn);
}

void NativeTest::Start() {
    StartRoutine(BringToFront());
}

engine::Routine NativeTest::BringToFront() {
    co_await engine::WaitSeconds(kDelaySeconds);
    // Both references are resolved only after the wait, and one that yields null is skipped.
    for (auto* ref : {&m_oBannerBtn, &m_oVideoBtn})
        if (auto* go = ref->Get())
            go->transform()->SetSiblingIndex(kFrontSiblingIndex);
}

void NativeTest::OnBanner() {
    engine::log::Info("OnBanner");
    AppNative::getInstance().showBanner(true);
}

void NativeTest::ShowVideo() {
    engine::log::Info("ShowVideo");
}

void RegisterNativeComponents() {
    engine::ComponentRegistry::Instance().Add<NativeBridge>();
    engine::ComponentRegistry::Instance().Add<NativeTest>();
}

}  // namespace game::native
