/*
 * Sets up the surroundings the native tests share and offers helpers that watch traffic and log.
 * Hooks, host platform, call hook and log level are global state, so the fixture puts the first
 * three in a known state before a test and cleans them up after it. EnvelopeRecorder and InfoLog
 * change globals for their own lifetime only and are meant as locals of a test. In a test,
 * requests go out through native() and end in a recorder, while answers come in through Answer.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/host/HostInterop.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"
#include "native/AppNative.h"
#include "native/ConstValue.h"
#include "native/GlobalConst.h"
#include "native/NativeBridge.h"
#include "native/NativeUiHooks.h"

namespace game::testing {

// A headless world with the shell's hooks recorded and no host attached.
class NativeFixture : public ::testing::Test {
protected:
    NativeFixture() {
        auto& hooks = game::native::NativeUiHooks::Instance();
        // Reset comes first, so that hooks set by an earlier test are gone before the recording
        // ones are put in.
        hooks.Reset();
        hooks.m_fnShowLoading = [this] { m_lOverlay.push_back("show"); };
        hooks.m_fnHideLoadingForce = [this] { m_lOverlay.push_back("hide"); };
        // Texts are collected in order, but colour and place are kept for the latest toast only.
        hooks.m_fnToast = [this](const std::string& text, const engine::Color& bg,
                                 game::native::ToastPlace place) {
            m_lToasts.push_back(text);
            m_oToastColor = bg;
            m_eToastPlace = place;
        };
        engine::host::SetPlatform(engine::host::Platform::Desktop);
        engine::host::SetCallHook({});
        game::native::ConstValue::mCurPlatform = game::native::ConstValue::GN_PLATFORM;
        game::native::ConstValue::mCurLanguage = "zh-cn";
        game::native::GlobalConst::IS_ONLINE = false;
        game::native::GlobalConst::isHwApp = false;
        game::native::AppNative::getInstance().m_bIsVideoCallback = false;
    }
    // The hooks capture this fixture. The body of a destructor runs before the members are
    // destroyed, so they are removed while the vectors they write to still exist.
    ~NativeFixture() override {
        game::native::NativeUiHooks::Instance().Reset();
        engine::host::SetCallHook({});
        engine::host::SetPlatform(engine::host::Platform::Desktop);
    }

    game::native::NativeBridge& bridge() { return *game::native::NativeBridge::getInstance(); }
    game::native::AppNative& native() { return game::native::AppNative::getInstance(); }
    // Host to game, through the engine's message delivery.
    void Answer(const std::string& handler, const std::string& encoded) {
        engine::host::SendMessage("NativeBridge", handler, encoded);
        // Runs a frame before returning, so that callers can check the outcome on their next line.
        world.RunFrames(1);
    }

    // Declared first and therefore destroyed last, after the vectors below.
    engine::testing::World world;
    std::vector<std::string> m_lOverlay;
    std::vector<std::string> m_lToasts;
    engine::Color m_oToastColor;
    game::native::ToastPlace m_eToastPlace{};
};

// A host that only records the envelopes it is sent, on the platform it plays.
class EnvelopeRecorder {
public:
    explicit EnvelopeRecorder(engine::host::Platform platform = engine::host::Platform::Android) {
        engine::host::SetPlatform(platform);
        // The hook captures this recorder, so it has to be removed when the recorder ends. A call
        // that is not a one-argument gameCallAndroid is noted by target and method only.
        engine::host::SetCallHook([this](const engine::host::Call& c) -> std::string {
            if (c.method == "gameCallAndroid" && c.args.size() == 1)
                m_lEnvelopes.push_back(std::get<std::string>(c.args[0]));
            else
                m_lOther.push_back(c.target + "." + c.method);
            return {};
        });
    }
    // Goes back to the fixture's defaults, not to what was set before, so once an inner recorder
    // ends, an outer one records nothing more.
    ~EnvelopeRecorder() {
        engine::host::SetCallHook({});
        engine::host::SetPlatform(engine::host::Platform::Desktop);
    }
    std::vector<std::string> m_lEnvelopes;
    std::vector<std::string> m_lOther;
};

// Collects log lines down to Info while it lives.
class InfoLog : public engine::log::Capture {
public:
    // The old level is read in the initializer, before the body changes it.
    InfoLog() : m_eLevel(engine::log::GetLevel()) {
        engine::log::SetLevel(engine::log::Level::Info);
    }
    ~InfoLog() { engine::log::SetLevel(m_eLevel); }

private:
    engine::log::Level m_eLevel;
};

// Expects params already encoded and escapes nothing itself. The result is compared as text, so
// the order of the members matters.
inline std::string Envelope(const std::string& method, const std::string& params,
                            const std::string& callback) {
    return "{\"callMethod\":\"" + method + "\",\"callParams\":\"" + params +
           "\",\"callbackMethod\":\"" + callback + "\"}";
}

}  // namespace game::testing
