// The network half of the start-up entry sequence against the development server, on a device
// (a stand-in host answering device information and permissions), checked from the server's
// record.

#include <gtest/gtest.h>

#include "engine/core/Settings.h"
#include "native/GlobalConst.h"
#include "native/NativeUiHooks.h"
#include "net/ApiConst.h"
#include "net/EntryNetwork.h"
#include "net/LogDataManager.h"
#include "tests/net/NetFixture.h"

using devserver::RecordedRequest;
using devserver::Route;
using nettest::KV;

namespace {

// Adds a lookup of tracked events to the network fixture. The UI hooks live in a singleton that
// outlasts each test, so TearDown resets them; otherwise they would carry over into the next test.
class EntrySequenceTest : public nettest::NetFixture {
protected:
    void TearDown() override {
        game::native::NativeUiHooks::Instance().Reset();
        NetFixture::TearDown();
    }
    // Returns a copy of the first tracked request whose "e" matches, or nullopt if none has
    // arrived yet, so it can also serve as a condition to wait on. Later events of the same name
    // are not seen.
    std::optional<RecordedRequest> Event(const std::string& e) {
        for (auto& r : server.Requests(Route::Track))
            if (r.Param("e") == e)
                return r;
        return std::nullopt;
    }
};

// Order counts, because tests compare it with the request's keys as a sequence. Both editions send
// these nine after login_type; the general one then adds os, app and package, the other only os.
const std::vector<std::string> kDeviceParams = {"platform", "visitor",     "device_id",
                                                "channel",  "apk_channel", "apiversion",
                                                "ct",       "appversion",  "cid"};

TEST_F(EntrySequenceTest, GeneralEditionFromDeviceRecordToAuthTask) {
    nettest::HostDouble host;
    // Handlers go in before Start, so that the host's answers to the first requests already have a
    // receiver.
    game::net::EntryNetwork::InstallBridgeHandlers(game::net::Edition::General);
    std::optional<game::native::DeviceModel> device;
    game::net::EntryNetwork::Start(game::net::Edition::General,
                                   [&](const game::native::DeviceModel& d) { device = d; });
    // The task request comes last in this chain, so its arrival means login and attribution are
    // through. Drain then lets remaining transfers finish before the server's record is read.
    ASSERT_TRUE(WaitFor(Route::Task, 1));
    nettest::Drain(world);
    ASSERT_TRUE(device);
    const std::string id = device->deviceId;

    // Entry event, before any login or attribution record exists.
    auto entry = Event("app_entry");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Param("ev"), "count-1 deviceid-" + id);
    // A missing uid or cid is sent as "0", whereas a missing st is left out altogether. The "auth"
    // event further down has real values for all three.
    EXPECT_EQ(entry->Param("uid"), "0");
    EXPECT_EQ(entry->Param("cid"), "0");
    EXPECT_FALSE(entry->Param("st"));
    EXPECT_EQ(engine::Settings::GetInt("Prefs_App_Entry"), 1);

    // Login: its own field, then the public parameters in table order.
    auto logins = server.Requests(Route::Login);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].method, "POST");
    EXPECT_EQ(logins[0].path, "/zunt_dev/client/user/login");
    std::vector<std::string> keys = {"login_type"};
    keys.insert(keys.end(), kDeviceParams.begin(), kDeviceParams.end());
    keys.insert(keys.end(), {"os", "app", "package"});
    EXPECT_EQ(logins[0].Keys(), keys);
    EXPECT_EQ(logins[0].Param("login_type"), "1");
    EXPECT_EQ(logins[0].Param("visitor"), id);
    EXPECT_EQ(logins[0].Param("device_id"), id);
    EXPECT_EQ(logins[0].Param("platform"), "gnandroid");
    EXPECT_EQ(logins[0].Param("apiversion"), "0");
    // No user record exists yet, so the creation time goes out as "0". After the login it becomes
    // 1700000000, as the attribution request shows.
    EXPECT_EQ(logins[0].Param("ct"), "0");
    EXPECT_EQ(logins[0].Param("os"), "android");
    EXPECT_EQ(logins[0].Param("package"), "com.pelmora.zunt");

    // Attribution: the public parameters, now with the login's token and the device ids.
    auto attribution = server.Requests(Route::Attribution);
    ASSERT_EQ(attribution.size(), 1u);
    // The server's own list of issued tokens is the reference, so the checks prove that the token
    // from this login is passed on to both the attribution and the task.
    const std::string token = server.IssuedTokens().at(0);
    EXPECT_EQ(attribution[0].Param("token"), token);
    EXPECT_EQ(attribution[0].Param("ct"), "1700000000");
    game::native::PrivacyInfo privacy;
    ASSERT_TRUE(game::native::FromJson(game::native::PrivacyInfo::TestInfo(), privacy));
    EXPECT_EQ(attribution[0].Param("androidId"), privacy.deviceIds.androidId);
    // The test privacy record has no mac or imei, and an empty id is sent as the word "null" and
    // not as an empty value.
    EXPECT_EQ(attribution[0].Param("mac"), "null");
    EXPECT_EQ(attribution[0].Param("imei"), "null");
    EXPECT_EQ(attribution[0].Keys().back(), "imei");

    // "auth" success carries the attribution values, then the "auth" task.
    auto auth = Event("auth");
    ASSERT_TRUE(auth);
    EXPECT_EQ(auth->Param("ev"), "success");
    EXPECT_EQ(auth->Param("cid"), "90210");
    EXPECT_EQ(auth->Param("st"), "1700000007");
    EXPECT_EQ(auth->Param("uid"), "u100001");
    auto tasks = server.Requests(Route::Task);
    ASSERT_EQ(tasks.size(), 1u);
    // The task's own field comes first, ahead of the public parameters, just as login_type does in
    // the login.
    EXPECT_EQ(tasks[0].params.at(0), (std::pair<std::string, std::string>{"event", "auth"}));
    EXPECT_EQ(tasks[0].Param("cid"), "90210");
    EXPECT_EQ(tasks[0].Param("token"), token);

    // The host heard about the login and the attribution.
    auto users = host.Params("refreshUserInfo");
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(users[0])["uuid"], "u100001");
    auto cids = host.Params("refreshCidInfo");
    ASSERT_EQ(cids.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(cids[0])["cid"], "90210");
    // The general edition sends no copies of its events to the host; the Ruveda test below expects
    // one for each event.
    EXPECT_TRUE(host.Params("sendHwLog").empty());

    // The host's own "submitTask" reaches the submitter through the bridge.
    engine::host::SendMessage("NativeBridge", "submitTask", "level");
    // The count is 2 because the "auth" task was the first; index 1 is then the one the host asked
    // for.
    ASSERT_TRUE(WaitFor(Route::Task, 2));
    EXPECT_EQ(server.Requests(Route::Task)[1].Param("event"), "level");
}

TEST_F(EntrySequenceTest, RuvedaEditionLogsInButSendsNoAttributionOrTask) {
    nettest::HostDouble host;
    // The current edition is shared state, set before Start in addition to the argument that Start
    // takes.
    game::net::NetEdition::Set(game::net::Edition::Ruveda);
    game::net::EntryNetwork::InstallBridgeHandlers(game::net::Edition::Ruveda);
    game::net::EntryNetwork::Start(game::net::Edition::Ruveda);
    // There is no task request to wait for in this edition, so the "auth" event marks the end of
    // the chain. The Drain after it gives a stray attribution or task request time to arrive
    // before both are counted as zero.
    ASSERT_TRUE(Pump([&] { return Event("auth").has_value(); }));
    nettest::Drain(world);

    EXPECT_EQ(server.Count(Route::Attribution), 0u);
    EXPECT_EQ(server.Count(Route::Task), 0u);
    auto logins = server.Requests(Route::Login);
    ASSERT_EQ(logins.size(), 1u);
    std::vector<std::string> keys = {"login_type"};
    keys.insert(keys.end(), kDeviceParams.begin(), kDeviceParams.end());
    keys.push_back("os");
    EXPECT_EQ(logins[0].Keys(), keys);
    EXPECT_EQ(logins[0].Param("cid"), "0");
    // The wait above has already seen this event, so the optional holds a value.
    auto auth = Event("auth");
    EXPECT_EQ(auth->Param("ev"), "success");
    EXPECT_EQ(auth->Param("gameid"), "gnandroid_tidycrown");
    EXPECT_FALSE(auth->Param("st"));
    EXPECT_TRUE(host.Params("refreshCidInfo").empty());
    // Every event also went to the host.
    EXPECT_EQ(host.Params("sendHwLog").size(), server.Count(Route::Track));

    // The host may report an event of its own.
    engine::host::SendMessage("NativeBridge", "reportAliLog",
                              game::native::UrlEncode(R"({"e":"hw_event","ev":"a b|c"})"));
    ASSERT_TRUE(Pump([&] { return Event("hw_event").has_value(); }));
    EXPECT_EQ(Event("hw_event")->Param("ev"), "a b|c");
}

TEST_F(EntrySequenceTest, DevServerUrlMustBeHttp) {
    // Rejected in turn: a scheme other than http, no scheme, empty text, a lone slash, an unclosed
    // IPv6 bracket, no host, and a space before the host.
    for (const char* bad : {"ftp://127.0.0.1:1", "127.0.0.1:1", "", "/", "http://[::1", "http://",
                            "http:// 127.0.0.1"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(game::net::EntryNetwork::UseDevServer(bad), std::invalid_argument);
    }
    // The trailing slash must be dropped, or the addresses below would contain "//". This one
    // origin replaces the API host, the event log and the attribution service together.
    game::net::EntryNetwork::UseDevServer(server.BaseUrl() + "/");
    EXPECT_EQ(game::native::GlobalConst::GetApiHost(), server.BaseUrl() + "/zunt_dev");
    EXPECT_EQ(game::net::AliLog::GetInstance()->AliLogUrl(),
              server.BaseUrl() + "/logstores/nginx-ingress/track");
    EXPECT_EQ(game::net::ApiConst::GET_APP_CID(),
              server.BaseUrl() + "/sa/adm/api/attribution/getAppCid");
}

TEST_F(EntrySequenceTest, TheDevServerIsKeptForTheRunOnly) {
    game::net::EntryNetwork::UseDevServer("http://127.0.0.1:8765");
    // Looks through every stored value and not just one known key, so the address would be found
    // under whatever name it was saved.
    for (const std::string& key : engine::Settings::Keys())
        EXPECT_EQ(engine::Settings::GetString(key).find("127.0.0.1:8765"), std::string::npos)
            << key;
    // The next run starts without the override and finds nothing of it stored.
    game::native::GlobalConst::SetDevServerOrigin("");
    // With the override cleared, all three addresses must be back to their defaults; one that kept
    // its own copy of the origin would fail here.
    EXPECT_EQ(game::native::GlobalConst::API_HOST_DEBUG(),
              game::native::GlobalConst::kDefaultDebugOrigin + "/zunt_dev");
    EXPECT_EQ(game::net::ApiConst::AttributionHost(), game::net::ApiConst::kDefaultAttributionHost);
    EXPECT_EQ(game::net::AliLog::GetInstance()->AliLogUrl().find("127.0.0.1"), std::string::npos);
}

}  // namespace
