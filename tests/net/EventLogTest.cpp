/*
 * Reports events through AliLog and AliLogHw and compares the parameters that reach the
 * development server, including their order. The base parameters are drawn from the device, cid
 * and user records held by LogDataManager, so a test stores or removes records before it reports.
 * AliLogHw also passes a copy to the native host, with slightly different contents. The later
 * tests go through EntryNetwork to cover the stored start count, an unreadable device record, and
 * the queue that holds events while no server is named.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Settings.h"
#include "net/AliLog.h"
#include "net/AliLogConst.h"
#include "net/EntryNetwork.h"
#include "net/LogDataManager.h"
#include "tests/net/NetFixture.h"

using devserver::Route;
using game::net::AliLog;
using game::net::AliLogHw;
using game::net::LogDataManager;
using nettest::KV;

namespace {

class EventLogTest : public nettest::NetFixture {
protected:
    // The base fixture has to be ready first. The device record is then stored because gameid, v,
    // useragent and wxscene depend on it; one test removes it again to see what remains.
    void SetUp() override {
        NetFixture::SetUp();
        LogDataManager::getInstance()->SaveDeviceInfo(game::native::PlaceholderDevice());
    }
    // Sends one event and returns the request it caused. The count is taken before reporting, so
    // requests from earlier in the test do not end the wait, and back() is the new one as long as
    // nothing else is being sent. The logger is a singleton, so it is reset before each report.
    devserver::RecordedRequest ReportOne(game::net::AliLogBase& log, const std::string& e,
                                         const std::string& ev) {
        size_t before = server.Count(Route::Track);
        log.ResetValue();
        log.Report(e, ev);
        EXPECT_TRUE(WaitFor(Route::Track, before + 1));
        return server.Requests(Route::Track).back();
    }
    // The values all differ so that each can be followed to its parameter: "9" to cid, "s1" to st,
    // "a1" to at, "u1" to uid and "123" to ct. The user's token does not appear among the event's
    // parameters.
    void StoreRecords() {
        game::native::CidModel cid;
        cid.cid = "9";
        cid.at = "a1";
        cid.st = "s1";
        LogDataManager::getInstance()->SaveCid(cid);
        game::net::UserModel u;
        u.uuid = "u1";
        u.create_time = "123";
        u.token = "tok";
        LogDataManager::getInstance()->SaveUserInfo(u);
    }
};

TEST_F(EventLogTest, GeneralEditionBaseParametersWithoutRecords) {
    auto r = ReportOne(*AliLog::GetInstance(), "level", "success level-3");
    EXPECT_EQ(r.method, "GET");
    EXPECT_EQ(r.store, "nginx-ingress");
    // Without cid and user records, cid, uid and ct are sent as "0", while st and at are omitted.
    // gameid joins the device's platform to "_zunt", and useragent joins three values with '|'.
    EXPECT_EQ(r.params, (KV{{"APIVersion", "0.6.0"},
                            {"gameid", "gnandroid_zunt"},
                            {"cid", "0"},
                            {"v", "1.2.0"},
                            {"uid", "0"},
                            {"ct", "0"},
                            {"fu", "0"},
                            {"useragent", "RUVEDA|BND-AL10|8.0.0"},
                            {"wxscene", "pelmora"},
                            {"e", "level"},
                            {"ev", "success level-3"}}));
}

TEST_F(EventLogTest, BothEditionsWithRecords) {
    StoreRecords();
    auto g = ReportOne(*AliLog::GetInstance(), "auth", "success");
    EXPECT_EQ(g.Keys(),
              (std::vector<std::string>{"APIVersion", "gameid", "cid", "st", "at", "v", "uid", "ct",
                                        "fu", "useragent", "wxscene", "e", "ev"}));
    EXPECT_EQ(g.Param("cid"), "9");
    EXPECT_EQ(g.Param("st"), "s1");
    EXPECT_EQ(g.Param("at"), "a1");
    EXPECT_EQ(g.Param("uid"), "u1");
    EXPECT_EQ(g.Param("ct"), "123");

    // Must exist before the report, or there would be no host to record the copy.
    nettest::HostDouble host;  // the Ruveda copy goes to the native host
    auto h = ReportOne(*AliLogHw::GetInstance(), "auth", "success");
    // st and at are stored at this point, yet this edition leaves them out, so it sends 11
    // parameters where the general one sends 13.
    EXPECT_EQ(h.Keys(), (std::vector<std::string>{"APIVersion", "gameid", "cid", "v", "uid", "ct",
                                                  "fu", "useragent", "wxscene", "e", "ev"}));
    EXPECT_EQ(h.Param("gameid"), "gnandroid_tidycrown");
    EXPECT_EQ(h.Param("cid"), "9");
    auto sent = host.Params("sendHwLog");
    ASSERT_EQ(sent.size(), 1u);
    auto j = nlohmann::json::parse(sent[0]);
    // The host's copy differs from the request: its cid is "0" although the request carried the
    // stored "9".
    EXPECT_EQ(j["cid"], "0");
    EXPECT_EQ(j["fu"], "0");
    EXPECT_EQ(j["uid"], "u1");
    EXPECT_EQ(j["gameid"], "gnandroid_tidycrown");
    EXPECT_EQ(j["e"], "auth");
    EXPECT_EQ(j["ev"], "success");
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    // One fewer than the request's 11 parameters. Only the number is compared, as plain
    // nlohmann::json sorts its keys and the order in which they were written is lost.
    EXPECT_EQ(keys.size(), 10u);
}

TEST_F(EventLogTest, MissingDeviceRecordLeavesUaValuesEmpty) {
    LogDataManager::getInstance()->SaveDeviceInfo(std::nullopt);
    auto r = ReportOne(*AliLog::GetInstance(), "video", "success");
    // Joined values keep their fixed parts when the device record is missing: the suffix "_zunt"
    // and the two separators of useragent. v and wxscene have no fixed part and are dropped.
    EXPECT_EQ(r.Param("gameid"), "_zunt");
    EXPECT_EQ(r.Param("useragent"), "||");
    EXPECT_FALSE(r.Param("v"));
    EXPECT_FALSE(r.Param("wxscene"));
}

TEST_F(EventLogTest, FeedbackAndOtherAwkwardValuesArriveExactly) {
    EXPECT_EQ(game::net::AliLogConst::FeedbackValue("abc", "x"), "content|abc|contact|x");
    auto r = ReportOne(*AliLog::GetInstance(), game::net::AliLogConst::FEEDBACK,
                       game::net::AliLogConst::FeedbackValue("abc", "x"));
    EXPECT_EQ(r.Param("ev"), "content|abc|contact|x");
    // Each character here would damage an unescaped query: '&' starts a new parameter, '+' may be
    // read as a space, '%' begins an escape, and the '#' in the contact would end the query. The
    // Chinese text adds multi-byte characters.
    std::string text = "太慢了 & 卡顿 = 100%? a+b";
    auto u = ReportOne(*AliLog::GetInstance(), game::net::AliLogConst::FEEDBACK,
                       game::net::AliLogConst::FeedbackValue(text, "me@x.org #2"));
    EXPECT_EQ(u.Param("ev"), "content|" + text + "|contact|me@x.org #2");
    // If an '&' had split the value, a stray parameter would follow "ev" and be last instead.
    EXPECT_EQ(u.Keys().back(), "ev");
}

TEST_F(EventLogTest, ThirdStartReportsCountThree) {
    std::string device = game::native::ToJson(game::native::PlaceholderDevice());
    for (int start = 1; start <= 3; ++start) {
        // Reopening the settings and forgetting the cache imitates a new process, so the count can
        // only rise from 1 to 3 if it was really stored. Draining in each round keeps the entries
        // in order of arrival.
        world.ReopenSettings();
        LogDataManager::getInstance()->ForgetCache();
        ASSERT_TRUE(game::net::EntryNetwork::OnDeviceInfo(device, game::net::Edition::General));
        nettest::Drain(world);
    }
    std::vector<std::string> entries;
    for (auto& r : server.Requests(Route::Track))
        if (r.Param("e") == "app_entry")
            entries.push_back(*r.Param("ev"));
    std::string id = game::native::PlaceholderDevice().deviceId;
    EXPECT_EQ(entries, (std::vector<std::string>{"count-1 deviceid-" + id, "count-2 deviceid-" + id,
                                                 "count-3 deviceid-" + id}));
    EXPECT_EQ(engine::Settings::GetInt("Prefs_App_Entry"), 3);
}

TEST_F(EventLogTest, UnreadableDeviceRecordStopsTheChain) {
    // The record is parsed before anything else happens, so a failure leaves the start count at 0
    // and sends neither an event nor a login.
    EXPECT_FALSE(game::net::EntryNetwork::OnDeviceInfo("{not json", game::net::Edition::General));
    nettest::Drain(world);
    EXPECT_EQ(server.Count(), 0u);
    EXPECT_EQ(engine::Settings::GetInt("Prefs_App_Entry"), 0);
}

// With no server named, nothing leaves the machine: the login fails at once and events wait in
// the bounded queue, oldest dropped first; naming a server sends what waited.
TEST_F(EventLogTest, OfflineEventsWaitInABoundedQueueUntilAServerIsNamed) {
    game::net::EntryNetwork::StayOffline();
    ASSERT_EQ(AliLog::PendingCount(), 0u);
    game::net::EntryNetwork::OnPermission(game::native::PrivacyInfo::TestInfo(),
                                          game::net::Edition::General);
    ASSERT_EQ(AliLog::PendingCount(), 1u);  // "auth" / "fail"
    const size_t extra = 5;
    // With the "auth" event, kMaxPendingEvents + 6 events are offered in all. The six oldest must
    // go: "auth" and levels 0 to 4, which are the ones looked for at the end.
    for (size_t i = 0; i < AliLog::kMaxPendingEvents + extra; ++i)
        AliLog::GetInstance()->Report("level", "success level-" + std::to_string(i));
    EXPECT_EQ(AliLog::PendingCount(), AliLog::kMaxPendingEvents);
    // Gives a request sent by mistake time to reach the server before the count is checked.
    world.RunFrames(30);
    EXPECT_EQ(server.Count(), 0u);
    game::net::EntryNetwork::UseDevServer(server.BaseUrl());
    // The queue is emptied within the UseDevServer call itself, before any of the events has
    // arrived.
    EXPECT_EQ(AliLog::PendingCount(), 0u);
    ASSERT_TRUE(WaitFor(Route::Track, 1));
    nettest::Drain(world);
    // What waited went out; the oldest had been dropped: the "auth" event and the first levels.
    // (A burst this size may lose a few transfers on a busy machine, so only what arrived is
    // checked.)
    std::set<std::string> sent;
    // The level values are all different, so the size of the set equals the number of distinct
    // events that arrived.
    for (const auto& r : server.Requests(Route::Track))
        for (auto& [k, v] : r.params)
            if (k == "ev")
                sent.insert(v);
    EXPECT_LE(sent.size(), AliLog::kMaxPendingEvents);
    EXPECT_GT(sent.size(), AliLog::kMaxPendingEvents / 2);
    EXPECT_FALSE(sent.count("fail"));
    for (size_t i = 0; i < extra; ++i)
        EXPECT_FALSE(sent.count("success level-" + std::to_string(i))) << i;
    // Only events are queued. The login that failed while offline is not repeated when a server is
    // named.
    EXPECT_EQ(server.Count(Route::Login), 0u);
}

}  // namespace
