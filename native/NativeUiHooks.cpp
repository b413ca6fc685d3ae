/*
 * Routes the bridge's requests for application UI and services to whichever callbacks have been
 * set. An empty callback falls back to a log line, except that Translate falls back to
 * I18NManager.
 */
#include "native/NativeUiHooks.h"

#include <exception>

#include "engine/log/Log.h"

#include "config/I18NManager.h"

namespace game::native {

// Built on the first call and shared by every caller afterwards.
NativeUiHooks& NativeUiHooks::Instance() {
    static NativeUiHooks hooks;
    return hooks;
}

// Assigns in place, so references from Instance stay valid; m_bHostDrawsToasts also returns to
// true.
void NativeUiHooks::Reset() {
    *this = NativeUiHooks{};
}

void NativeUiHooks::ShowLoading() const {
    if (m_fnShowLoading)
        m_fnShowLoading();
    else
        engine::log::Info("LoadingHelper.Show (no loading overlay yet)");
}

void NativeUiHooks::HideLoadingForce() const {
    if (m_fnHideLoadingForce)
        m_fnHideLoadingForce();
    else
        engine::log::Info("LoadingHelper.HideForce (no loading overlay yet)");
}

void NativeUiHooks::Toast(const std::string& text, const engine::Color& background,
                          ToastPlace place) const {
    if (m_fnToast)
        m_fnToast(text, background, place);
    else
        engine::log::Info("Toast: {}", text);
}

std::optional<std::string> NativeUiHooks::Translate(const std::string& key) const {
    // Covers both sources, so a std::exception from either becomes an empty result.
    try {
        if (m_fnTranslate)
            return m_fnTranslate(key);
        return Components::I18N::I18NManager::GetInstance().GetI18NData(key);
    } catch (const std::exception& e) {
        engine::log::Warn("translation of '{}' failed: {}", key, e.what());
        return std::nullopt;
    }
}

void NativeUiHooks::SubmitTask(const std::string& eventName, engine::Component& runner) const {
    if (m_fnSubmitTask)
        m_fnSubmitTask(eventName, runner);
    else
        engine::log::Info("submitTask {} (no task submitter yet)", eventName);
}

}  // namespace game::native
