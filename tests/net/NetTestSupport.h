#pragma once

// Shared by the network tests: a development server on a free loopback port, a bounded frame
// pump for real loopback transfers, and a stand-in native host that answers like the device.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/host/HostInterop.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/World.h"
#include "native/NativeRecords.h"
#include "native/UrlCodec.h"
#include "tools/devserver/DevServer.h"

namespace nettest {

// Runs frames until `done` holds: at most `maxFrames`, and never past a generous wall-clock
// guard. Between frames it waits for socket activity (bounded), so no CPU is burnt spinning.
inline bool PumpUntil(engine::testing::World& world, const std::function<bool()>& done,
                      int maxFrames = 20000,
                      std::chrono::seconds guard = std::chrono::seconds(20)) {
    auto deadline = std::chrono::steady_clock::now() + guard;
    for (int i = 0; i < maxFrames; ++i) {
        if (done())
            return true;
        world.RunFrames(1);
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        engine::net::WebRequest::WaitForIo(std::chrono::milliseconds(5));
    }
    return done();
}

// Lets every transfer still running end (answers of fire-and-forget requests).
inline bool Drain(engine::testing::World& world) {
    return PumpUntil(world, [] { return engine::net::WebRequest::ActiveCount() == 0; });
}

// A native host that answers deviceInfo and checkPermission like the device would and records
// every call as (operation, decoded parameter).
struct HostDouble {
    struct Recorded {
        std::string method, params, callback;
    };
    std::vector<Recorded> calls;
    std::string deviceJson = game::native::ToJson(game::native::PlaceholderDevice());
    std::string privacyJson = game::native::PrivacyInfo::TestInfo();

    explicit HostDouble(engine::host::Platform platform = engine::host::Platform::Android) {
        engine::host::SetPlatform(platform);
        engine::host::SetCallHook([this](const engine::host::Call& c) {
            Handle(c);
            return std::string();
        });
    }
    ~HostDouble() {
        engine::host::SetCallHook({});
        engine::host::SetPlatform(engine::host::Platform::Desktop);
    }

    void Handle(const engine::host::Call& c) {
        if (c.method != "gameCallAndroid" || c.args.empty())
            return;
        auto env = nlohmann::json::parse(std::get<std::string>(c.args[0]), nullptr, false);
        if (!env.is_object())
            return;
        Recorded r{env.value("callMethod", ""),
                   game::native::UrlDecode(env.value("callParams", "")).value_or("?"),
                   env.value("callbackMethod", "")};
        calls.push_back(r);
        if (r.method == "deviceInfo")
            engine::host::SendMessage("NativeBridge", r.callback,
                                      game::native::UrlEncode(deviceJson));
        else if (r.method == "checkPermission")
            engine::host::SendMessage("NativeBridge", r.callback,
                                      game::native::UrlEncode(privacyJson));
    }

    std::vector<std::string> Params(const std::string& method) const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (c.method == method)
                out.push_back(c.params);
        return out;
    }
};

using KV = std::vector<std::pair<std::string, std::string>>;

}  // namespace nettest
