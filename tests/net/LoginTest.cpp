/*
 * Follows the login flow from the granted permission to the requests that depend on it. A login's
 * answer fills the stored user record and the public parameters; the attribution request then
 * sends the token, and its answer supplies the cid, at and st values that later requests and
 * events carry. The tests read the result from the settings, the public parameters and the
 * server's records. LogDataManager keeps a cache, so a test that writes the settings directly must
 * call ForgetCache before it reads through the manager.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/GameObject.h"
#include "engine/core/Settings.h"
#include "net/ApiConst.h"
#include "net/EntryNetwork.h"
#include "net/LogDataManager.h"
#include "net/NetHelper.h"
#include "net/SecureTokenStore.h"
#include "tests/net/NetFixture.h"

using devserver::Behaviour;
using devserver::Route;
using game::net::LogDataManager;

namespace {

// An empty component, needed only as the runner handed to submitTask for its delayed task.
struct Runner : engine::Component {
    TC_COMPONENT(Runner)
};

class LoginTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        // Comes first because it starts the server and points the game at it.
        NetFixture::SetUp();
        game::net::EntryNetwork::InitPublicParams(game::native::PlaceholderDevice(), std::nullopt,
                                                  std::nullopt, game::net::Edition::General);
        LogDataManager::getInstance()->SaveDeviceInfo(game::native::PlaceholderDevice());
    }
    // Events reported to the log service, as "e:ev".
    std::vector<std::string> Events() {
        // A missing parameter reads as empty text, so an event without "ev" appears as "e:" and
        // not as a gap in the list.
        std::vector<std::string> out;
        for (auto& r : server.Requests(Route::Track))
            out.push_back(r.Param("e").value_or("") + ":" + r.Param("ev").value_or(""));
        return out;
    }
    bool HasEvent(const std::string& e) {
        for (auto& x : Events())
            if (x == e)
                return true;
        return false;
    }
    // The wait counts recorded logins, so a second use within one test needs ClearRecord first, or
    // it returns on the old one. A failed assertion here leaves only this helper; the calling test
    // goes on.
    void LoginAndSettle(game::net::Edition edition = game::net::Edition::General) {
        game::net::EntryNetwork::OnPermission(game::native::PrivacyInfo::TestInfo(), edition);
        ASSERT_TRUE(WaitFor(Route::Login, 1));
        nettest::Drain(world);
        nettest::Drain(world);  // the attribution and its event follow the login's answer
    }
};

TEST_F(LoginTest, TokenIsStoredEncryptedAndReadBack) {
    LoginAndSettle();
    ASSERT_EQ(server.IssuedTokens().size(), 1u);
    std::string token = server.IssuedTokens()[0];
    std::string stored = engine::Settings::GetString("Prefs_UserInfo");
    // The record stays readable JSON, as the uuid below shows; only the token in it is sealed.
    EXPECT_EQ(stored.find(token), std::string::npos);
    auto j = nlohmann::json::parse(stored);
    EXPECT_TRUE(game::net::SecureTokenStore::IsSealed(j["token"].get<std::string>()));
    EXPECT_EQ(j["uuid"], "u100001");

    struct stat st {};
    ASSERT_EQ(::stat(game::net::SecureTokenStore::KeyFile().c_str(), &st), 0);
    // The mask removes the file type bits; what remains must be read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(game::net::SecureTokenStore::KeyFile().parent_path().c_str(), &st), 0);
    // Group and others may have no rights at all on the key's directory.
    EXPECT_EQ(st.st_mode & 077, 0u);

    // Reopening the settings and dropping the cache force the token through storage and
    // decryption; a cached model would prove nothing.
    world.ReopenSettings();
    LogDataManager::getInstance()->ForgetCache();
    auto user = LogDataManager::getInstance()->GetUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, token);
    // Later requests carry the clear token on the wire.
    auto attribution = server.Requests(Route::Attribution);
    ASSERT_EQ(attribution.size(), 1u);
    EXPECT_EQ(attribution[0].Param("token"), token);
}

TEST_F(LoginTest, OlderClearTokenIsAcceptedAndForeignCipherTextDropped) {
    game::net::UserModel old;
    old.token = "clear-old-token";
    old.uuid = "u7";
    engine::Settings::SetString("Prefs_UserInfo", game::net::ToJson(old));
    LogDataManager::getInstance()->ForgetCache();
    // A token without the sealed form is taken as it stands.
    EXPECT_EQ(LogDataManager::getInstance()->GetUserInfo()->token, "clear-old-token");

    std::string sealed = game::net::SecureTokenStore::Seal("abc");
    EXPECT_EQ(game::net::SecureTokenStore::Open(sealed), "abc");
    std::string tampered = sealed;
    // A character in the middle: near the end of a Base64 text a change may fall in padding bits.
    size_t at = tampered.size() / 2;
    // The choice between two letters guarantees a real change, even if the character was already
    // "A".
    tampered[at] = tampered[at] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(game::net::SecureTokenStore::Open(tampered));
    old.token = tampered;
    engine::Settings::SetString("Prefs_UserInfo", game::net::ToJson(old));
    LogDataManager::getInstance()->ForgetCache();
    auto user = LogDataManager::getInstance()->GetUserInfo();
    ASSERT_TRUE(user);
    // A token that cannot be opened turns empty, but the rest of the record survives.
    EXPECT_EQ(user->token, "");
    EXPECT_EQ(user->uuid, "u7");
}

TEST_F(LoginTest, ReplyWithOtherCodeButDataIsStillTaken) {
    server.SetBehaviour(
        Route::Login,
        {Behaviour::Kind::Custom, 0, 200,
         R"({"code":7,"msg":"odd","data":{"token":"T7","uuid":"u9","create_time":"55"}})"});
    LoginAndSettle();
    auto user = LogDataManager::getInstance()->GetUserInfo();
    ASSERT_TRUE(user);
    EXPECT_EQ(user->token, "T7");
    // The data counts despite code 7: the token is published at once, and create_time "55" becomes
    // the parameter ct.
    EXPECT_EQ(core().mPublicParams.Get("token"), "T7");
    EXPECT_EQ(core().mPublicParams.Get("ct"), "55");
    EXPECT_EQ(server.Requests(Route::Attribution).at(0).Param("token"), "T7");
}

TEST_F(LoginTest, LoginFailuresReportAuthFailAndStop) {
    using K = Behaviour::Kind;
    for (Behaviour b : {Behaviour{K::Status, 0, 500}, Behaviour{K::Empty}}) {
        // Each round starts from zero, since the helper waits for one login and the last check
        // wants exactly one.
        server.ClearRecord();
        server.SetBehaviour(Route::Login, b);
        LoginAndSettle();
        EXPECT_TRUE(HasEvent("auth:fail"));
        EXPECT_FALSE(HasEvent("auth:success"));
        EXPECT_EQ(server.Count(Route::Attribution), 0u);
        EXPECT_EQ(server.Count(Route::Login), 1u);
    }
    // A body that is not JSON: no callback at all, so no event either; logged.
    server.ClearRecord();
    server.SetBehaviour(Route::Login, {K::Garbage});
    engine::log::Capture log;
    LoginAndSettle();
    EXPECT_EQ(server.Count(Route::Track), 0u);
    EXPECT_EQ(server.Count(Route::Attribution), 0u);
    EXPECT_TRUE(log.Contains("Request Result Error"));
}

TEST_F(LoginTest, AttributionFeedsLaterRequestsAndTheEventLog) {
    LoginAndSettle();
    ASSERT_TRUE(HasEvent("auth:success"));
    auto cid = LogDataManager::getInstance()->GetCidModel();
    EXPECT_EQ(cid.cid, "90210");
    // Compared as exact text, so the order of the keys matters as well as their values.
    EXPECT_EQ(engine::Settings::GetString("Prefs_CidData"),
              R"({"cid":"90210","at":"ad-7","st":"1700000007"})");
    // The latest event is sent after the attribution's answer, which is why it already carries the
    // new values.
    auto auth = server.Requests(Route::Track).back();
    EXPECT_EQ(auth.Param("cid"), "90210");
    EXPECT_EQ(auth.Param("st"), "1700000007");
    EXPECT_EQ(auth.Param("at"), "ad-7");

    game::net::NetHelper::submitTask("level", nullptr);  // desktop: no task requests at all
    nettest::Drain(world);
    EXPECT_EQ(server.Count(Route::Task), 0u);
    // Any later request with public parameters carries the attribution values.
    Components::NetWork::NetClient<Components::NetWork::AnyJson>::Builder()
        .Url(game::net::ApiConst::SUBMIT_TASK())
        .Params(Components::NetWork::HttpParams{{"event", "x"}})
        .Build()
        ->Post();
    ASSERT_TRUE(WaitFor(Route::Task, 1));
    auto later = server.Requests(Route::Task)[0];
    EXPECT_EQ(later.Param("cid"), "90210");
    EXPECT_EQ(later.Param("st"), "1700000007");
    EXPECT_EQ(later.Param("at"), "ad-7");
    EXPECT_EQ(later.Param("token"), server.IssuedTokens().at(0));
}

TEST_F(LoginTest, AttributionWithoutDataClearsTheRecord) {
    game::native::CidModel old;
    old.cid = "1";
    // A stored record from earlier makes the reset visible: its cid must go from "1" to "0" and
    // not just stay as it was.
    LogDataManager::getInstance()->SaveCid(old);
    server.SetCidAnswer(std::nullopt);
    LoginAndSettle();
    EXPECT_FALSE(HasEvent("auth:success"));
    EXPECT_EQ(LogDataManager::getInstance()->GetCidModel().cid, "0");
    // The "0" is only the stored default; it must not be sent along as a public parameter.
    EXPECT_FALSE(core().mPublicParams.Get("cid"));
    EXPECT_FALSE(core().mPublicParams.Get("st"));
}

TEST_F(LoginTest, TaskSubmitter) {
    nettest::HostDouble host;  // tasks are only sent on a device
    auto* go = engine::GameObject::Create("Runner");
    auto* runner = go->AddComponent<Runner>();

    game::net::NetHelper::submitTask("level", nullptr);
    // Without a runner the splash task cannot be delayed and is not sent, so the count below stays
    // at one.
    game::net::NetHelper::submitTask("splash", nullptr);
    ASSERT_TRUE(WaitFor(Route::Task, 1));
    nettest::Drain(world);
    EXPECT_EQ(server.Count(Route::Task), 1u);
    EXPECT_EQ(server.Requests(Route::Task)[0].params.at(0),
              (std::pair<std::string, std::string>{"event", "level"}));
    EXPECT_EQ(server.Requests(Route::Task)[0].Param("platform"), "gnandroid");

    server.ClearRecord();
    // With a runner the task goes out after a delay: nothing at 1.9 seconds, one request by 2.1,
    // and under the event name "clickad".
    game::net::NetHelper::submitTask("splash", runner);
    world.Advance(1.9);
    nettest::Drain(world);
    EXPECT_EQ(server.Count(Route::Task), 0u);
    world.Advance(0.2);
    ASSERT_TRUE(WaitFor(Route::Task, 1));
    // Three more seconds show that the delayed task is sent once and does not repeat.
    world.Advance(3.0);
    nettest::Drain(world);
    auto tasks = server.Requests(Route::Task);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].Param("event"), "clickad");

    server.ClearRecord();
    game::net::NetEdition::Set(game::net::Edition::Ruveda);
    game::net::NetHelper::submitTask("level", nullptr);
    game::net::NetHelper::submitTask("splash", runner);
    // Runs past the splash delay, so that a task merely postponed would be noticed.
    world.Advance(3.0);
    nettest::Drain(world);
    EXPECT_EQ(server.Count(Route::Task), 0u);
}

}  // namespace
