/*
 * Common base of the network tests. SetUp starts the server and resets the process-wide state that
 * an earlier test may have changed; the helpers pump frames against the test's own world; TearDown
 * lets running transfers end before world and server are destroyed.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "native/GlobalConst.h"
#include "net/AliLog.h"
#include "net/EntryNetwork.h"
#include "net/HttpCore.h"
#include "net/LogDataManager.h"
#include "net/NetEdition.h"
#include "tests/net/NetTestSupport.h"

namespace nettest {

// A fresh world (data folder, settings store) and a development server the game points at.
class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        server.Start();
        game::net::EntryNetwork::UseDevServer(server.BaseUrl());
        // The manager outlives a single test, and its cache could still hold the user of an
        // earlier world.
        game::net::LogDataManager::getInstance()->ForgetCache();
        game::net::NetEdition::Set(game::net::Edition::General);
        game::native::GlobalConst::IS_ONLINE = false;
        engine::host::SetPlatform(engine::host::Platform::Desktop);
        engine::log::SetLevel(engine::log::Level::Info);
    }
    void TearDown() override {
        Drain(world);
        engine::host::SetPlatform(engine::host::Platform::Desktop);
        game::net::NetEdition::Set(game::net::Edition::General);
    }

    Components::NetWork::HttpCore& core() { return *Components::NetWork::HttpCore::getInstance(); }
    bool Pump(const std::function<bool()>& done) { return PumpUntil(world, done); }
    // Waits until the server has recorded `n` requests of `route`.
    bool WaitFor(devserver::Route route, size_t n) {
        // Counts since the last ClearRecord, so requests recorded before the call are included.
        return Pump([&] { return server.Count(route) >= n; });
    }

    engine::testing::World world;
    devserver::DevServer server;
};

}  // namespace nettest
