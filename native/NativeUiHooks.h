#pragma once

// What the native bridge needs from the application shell, which is built on top of it: the
// loading overlay shown while a rewarded video is fetched, the in-game toast, the translation
// of native-dialog texts and the attribution task submitter. The shell fills these in at
// start-up; until then each one writes a log line (and translations come from the framework's
// translation service when it is built in).
//
//   auto& hooks = native::NativeUiHooks::Instance();
//   hooks.m_fnShowLoading = [] { LoadingHelper::Show(); };
//   hooks.m_fnHideLoadingForce = [] { LoadingHelper::HideForce(); };
//   hooks.m_fnToast = [](const std::string& text, const engine::Color& bg, native::ToastPlace p) {
//       Toast::Show(text, bg, ToastPosition::MiddleCenter);
//   };
//   hooks.m_fnSubmitTask = [](const std::string& e, engine::Component& runner) {
//       NetHelper::submitTask(e, runner);
//   };

#include <functional>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace engine {
class Component;
}

namespace game::native {

enum class ToastPlace { MiddleCenter };

struct NativeUiHooks {
    std::function<void()> m_fnShowLoading;       // LoadingHelper.Show
    std::function<void()> m_fnHideLoadingForce;  // LoadingHelper.HideForce
    std::function<void(const std::string& text, const engine::Color& background, ToastPlace)>
        m_fnToast;
    // The translation of a native-dialog key; throws when the key is unknown.
    std::function<std::string(const std::string& key)> m_fnTranslate;
    // Hands an event name to the attribution task submitter; `runner` runs its waiting routine.
    std::function<void(const std::string& eventName, engine::Component& runner)> m_fnSubmitTask;
    // False when the host is a stand-in that draws nothing of its own (the simulated host of
    // the desktop tools): toasts sent to it are then also shown by the game.
    bool m_bHostDrawsToasts = true;

    static NativeUiHooks& Instance();
    // Back to the defaults (log lines).
    void Reset();

    void ShowLoading() const;
    void HideLoadingForce() const;
    void Toast(const std::string& text, const engine::Color& background, ToastPlace place) const;
    // No text when the lookup fails; the failure is logged.
    std::optional<std::string> Translate(const std::string& key) const;
    void SubmitTask(const std::string& eventName, engine::Component& runner) const;
};

}  // namespace game::native
