/*
 * Checks the request layer from building parameters to handing out replies. Most tests build a
 * NetClient, send it with Get or Post, pump frames until callbacks or server records show the
 * outcome, and compare what the server received with what the client reported. Log captures are
 * opened before the request is sent, so that its lines are caught from the start. The core is a
 * shared instance, so public parameters and the timeout set on it apply to the requests that
 * follow in the same test.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "net/BaseModel.h"
#include "net/HttpCore.h"
#include "net/HttpHelper.h"
#include "net/UserModel.h"
#include "tests/net/NetFixture.h"

using namespace Components::NetWork;
using devserver::Route;
using nettest::KV;

namespace {

TEST(HttpCoreQuery, CreateGetDataTable) {
    HttpParams abc{{"a", "1"}, {"b", std::nullopt}, {"c", "x y"}};
    // The absent value drops "b" altogether, and the space in "x y" is not encoded at this stage.
    EXPECT_EQ(HttpCore::CreateGetData("http://h/p", abc), "http://h/p?a=1&c=x y");
    // A URL that already has a query is continued with "&" instead of a second "?".
    EXPECT_EQ(HttpCore::CreateGetData("http://h/p?z=0", HttpParams{{"a", "1"}}),
              "http://h/p?z=0&a=1");
    // The "?" is appended even if no pair follows it.
    EXPECT_EQ(HttpCore::CreateGetData("http://h/p", HttpParams{}), "http://h/p?");
    EXPECT_EQ(HttpCore::CreateGetData("http://h/p", std::nullopt), "http://h/p?");
    EXPECT_EQ(HttpCore::CreateGetData("http://h/p", HttpParams{{"b", std::nullopt}}),
              "http://h/p?");

    auto post = HttpCore::CreatePostData(abc);
    EXPECT_EQ(post, (engine::net::FormFields{{"a", "1"}, {"c", "x y"}}));
    // The helper differs from the core here: an absent value is kept as the empty "b=".
    EXPECT_EQ(HttpHelper::CreateGetData("http://h/p", abc), "http://h/p?a=1&b=&c=x y");
}

class HttpCoreTest : public nettest::NetFixture {};

TEST_F(HttpCoreTest, UrlPrefixRule) {
    std::string api = game::native::GlobalConst::GetApiHost();
    EXPECT_EQ(api, server.BaseUrl() + "/zunt_dev");
    // Build alone settles the URL, so nothing has to be sent.
    auto url = [](const std::string& u) {
        return NetClient<AnyJson>::Builder().Url(u).Build()->GetUrl();
    };
    EXPECT_EQ(url("/client/user/login"), api + "/client/user/login");
    EXPECT_EQ(url("https://x.org/a"), "https://x.org/a");
    EXPECT_EQ(url("http://x.org/a"), "http://x.org/a");
    EXPECT_EQ(url("HTTP://x.org/a"), api + "HTTP://x.org/a");
}

TEST_F(HttpCoreTest, PublicParamsMergeAndRequestValuesWin) {
    core().InitPublicParams(HttpParams{{"platform", "gnandroid"}, {"token", "t0"}, {"cid", "0"}});
    // A second call merges: cid changes from "0" to "77", while platform and token stay. The null
    // call after it changes nothing.
    core().InitPublicParams(HttpParams{{"cid", "77"}});
    core().InitPublicParams(std::nullopt);
    core().AppendPublicParams("st", std::nullopt)->AppendPublicParams("ct", "5");
    // The five keys are platform, token, cid, st and ct. The key st counts although it has no
    // value.
    ASSERT_EQ(core().mPublicParams.size(), 5u);
    EXPECT_EQ(core().mPublicParams.Get("cid"), "77");
    EXPECT_EQ(core().mPublicParams.Get("token"), "t0");

    auto client = NetClient<AnyJson>::Builder()
                      .Url("/sa/adm/api/attribution/submitTask")
                      .Params(HttpParams{{"event", "level"}, {"cid", "own"}})
                      .Build();
    client->Post();
    ASSERT_TRUE(WaitFor(Route::Task, 1));
    // The client's own dictionary was extended in place, in order, without its cid replaced.
    EXPECT_EQ(client->GetParams()->Get("cid"), "own");
    auto r = server.Requests(Route::Task)[0];
    // The request's own pairs come first, then the public ones in the order they were added. The
    // public cid gives way to "own", and st is left out because it has no value.
    EXPECT_EQ(r.params, (KV{{"event", "level"},
                            {"cid", "own"},
                            {"platform", "gnandroid"},
                            {"token", "t0"},
                            {"ct", "5"}}));

    // Without public parameters nothing is added.
    NetClient<AnyJson>::Builder()
        .Url(server.BaseUrl() + "/logstores/x/track")
        .WithPublicParams(false)
        .Params(HttpParams{{"e", "a"}})
        .Build()
        ->Get();
    ASSERT_TRUE(WaitFor(Route::Track, 1));
    EXPECT_EQ(server.Requests(Route::Track)[0].params, (KV{{"e", "a"}}));
}

// Collects what the callbacks of one request did. A code of -1 means that no failure was reported,
// and value is filled by the success callback alone.
struct Outcome {
    std::vector<std::string> order;
    int64_t code = -1;
    std::string msg;
    std::optional<BaseModel<game::net::UserModel>> value;
};

// The callbacks hold the Outcome by reference, so the caller must keep it alive until the request
// has ended.
std::shared_ptr<NetClient<BaseModel<game::net::UserModel>>> LoginClient(Outcome& o) {
    return NetClient<BaseModel<game::net::UserModel>>::Builder()
        .Url("/client/user/login")
        .Params(HttpParams{{"login_type", "1"}})
        .OnBeforeReq([&o] { o.order.push_back("before"); })
        .OnSuccess([&o](const BaseModel<game::net::UserModel>& m) {
            o.order.push_back("success");
            o.value = m;
        })
        .OnFailure([&o](int64_t code, const std::string& msg) {
            o.order.push_back("failure");
            o.code = code;
            o.msg = msg;
        })
        .OnAfterResp([&o] { o.order.push_back("after"); })
        .Build();
}

TEST_F(HttpCoreTest, SuccessDecodesThenAfterResponse) {
    Outcome o;
    LoginClient(o)->Post();
    // The first callback runs inside Post, before any frame; the others need the pump.
    EXPECT_EQ(o.order, std::vector<std::string>{"before"});
    ASSERT_TRUE(Pump([&] { return o.order.size() >= 3; }));
    EXPECT_EQ(o.order, (std::vector<std::string>{"before", "success", "after"}));
    ASSERT_TRUE(o.value && o.value->data);
    EXPECT_TRUE(o.value->IsSuccess());
    EXPECT_EQ(o.value->data->token, server.IssuedTokens().at(0));
    EXPECT_EQ(server.Requests(Route::Login)[0].params.at(0),
              (std::pair<std::string, std::string>{"login_type", "1"}));
}

TEST_F(HttpCoreTest, FailuresFollowTheTableAndAreNotRetried) {
    // One row of the failure table. The order must match exactly, while a code of -1 or a null
    // logFragment skips that check.
    struct Case {
        const char* name;
        devserver::Behaviour behaviour;
        bool stopServer;
        std::vector<std::string> order;
        int64_t code;
        const char* logFragment;
    };
    using K = devserver::Behaviour::Kind;
    // Garbage is the odd row: neither failure nor after follows, and only the log tells of it. The
    // reply over the cap holds kMaxReplyBytes filler characters plus the JSON around them, so it
    // exceeds the limit and fails although its status is 200. The refused row must stay last,
    // because the loop stops the server and does not start it again.
    std::vector<Case> cases = {
        {"http 500",
         {K::Status, 0, 500},
         false,
         {"before", "failure", "after"},
         500,
         "Request Error Msg"},
        {"timeout", {K::Slow, 4000}, false, {"before", "failure", "after"}, 0, "Request Error Msg"},
        {"empty body",
         {K::Empty},
         false,
         {"before", "failure", "after"},
         HttpError::RESPONSE_NULL_CODE,
         nullptr},
        {"not json", {K::Garbage}, false, {"before"}, -1, "Request Result Error"},
        {"reply over the cap",
         {K::Custom, 0, 200,
          R"({"code":1,"data":{"token":")" + std::string(kMaxReplyBytes, 'x') + "\"}}"},
         false,
         {"before", "failure", "after"},
         200,
         "reply larger than 65536 bytes"},
        {"refused", {}, true, {"before", "failure", "after"}, 0, "Request Error Msg"},
    };
    core().mTimeOut = 1;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.ResetBehaviours();
        server.SetBehaviour(Route::Login, c.behaviour);
        // Without this the check for exactly one request would also count those of earlier rows.
        server.ClearRecord();
        if (c.stopServer)
            server.Stop();
        engine::log::Capture log;
        Outcome o;
        LoginClient(o)->Post();
        // The garbage row has its single "before" as soon as Post returns, so the length alone
        // would end the wait too early. The in-flight count makes it last until the reply has been
        // handled.
        ASSERT_TRUE(
            Pump([&] { return o.order.size() >= c.order.size() && core().InFlight() == 0; }));
        // A few more frames give a surplus callback the chance to show up.
        world.RunFrames(3);
        EXPECT_EQ(o.order, c.order);
        if (c.code >= 0) {
            EXPECT_EQ(o.code, c.code);
        }
        if (c.code == HttpError::RESPONSE_NULL_CODE) {
            EXPECT_EQ(o.msg, "response is null");
        }
        if (c.logFragment) {
            EXPECT_TRUE(log.Contains(c.logFragment));
        }
        if (!c.stopServer) {
            EXPECT_EQ(server.Count(Route::Login), 1u);  // sent once
        }
    }
}

TEST_F(HttpCoreTest, TokenNeverReachesTheLog) {
    engine::log::Capture log;
    // This token travels out with the requests, while the issued one comes back in the login
    // reply. Both directions have to be masked.
    core().AppendPublicParams("token", "SECRET-PUBLIC-TOKEN");
    Outcome o;
    LoginClient(o)->Post();
    ASSERT_TRUE(Pump([&] { return o.order.size() >= 3; }));
    NetClient<AnyJson>::Builder()
        .Url(server.BaseUrl() + "/logstores/x/track")
        .Params(HttpParams{{"e", "x"}})
        .Build()
        ->Get();
    ASSERT_TRUE(WaitFor(Route::Track, 1));
    std::string issued = server.IssuedTokens().at(0);
    // These three prove that the lines which could carry a token were written; otherwise the
    // negative checks below would pass on an empty log.
    ASSERT_TRUE(log.Contains("Request Post Url"));
    ASSERT_TRUE(log.Contains("Request Get Url"));
    ASSERT_TRUE(log.Contains("Request Result"));
    EXPECT_FALSE(log.Contains("SECRET-PUBLIC-TOKEN"));
    EXPECT_FALSE(log.Contains(issued));
    EXPECT_TRUE(log.Contains("token=" + HttpCore::TOKEN_MASK));
    // ...while the server did get it.
    EXPECT_EQ(server.Requests(Route::Login)[0].Param("token"), "SECRET-PUBLIC-TOKEN");
}

TEST_F(HttpCoreTest, MalformedLoginRepliesNeverQuoteTheToken) {
    const std::string token = "TOKEN-IN-A-BROKEN-REPLY";
    // In turn: text that ends inside the token, a raw control character in the string, a uuid of
    // the wrong type in valid JSON, and extra text after a complete object.
    for (std::string body : {R"({"code":1,"data":{"token":")" + token,
                             R"({"code":1,"data":{"token":")" + token + "\x01\"}}",
                             R"({"code":1,"data":{"token":")" + token + R"(","uuid":1}})",
                             R"({"code":1,"data":{"token":")" + token + R"("}} trailing)"}) {
        SCOPED_TRACE(body.substr(0, 40));
        server.SetBehaviour(Route::Login, {devserver::Behaviour::Kind::Custom, 0, 200, body});
        engine::log::Capture log;
        Outcome o;
        LoginClient(o)->Post();
        // Waits for the in-flight count because a reply that cannot be decoded brings no callback
        // to wait for.
        ASSERT_TRUE(Pump([&] { return core().InFlight() == 0; }));
        EXPECT_FALSE(o.value);
        EXPECT_TRUE(log.Contains("Request Result Error"));
        EXPECT_FALSE(log.Contains(token));
        // A shortened excerpt could hold just the start of the token, which the full comparison
        // would miss.
        EXPECT_FALSE(log.Contains("TOKEN-IN"));
    }
}

TEST(HttpCoreLog, BodiesAreMaskedAndEscapesResolved) {
    using namespace Components::NetWork::detail;
    // The surrogate pair becomes one character. The doubled backslash is itself an escape, so the
    // "u0041" after it stays plain text.
    EXPECT_EQ(ResolveUnicodeEscapes(R"(a\u4e2d\u6587b \ud83d\ude00 \\u0041)"),
              "a中文b 😀 \\\\u0041");
    std::string body =
        R"({"code":1,"data":{"token":"abc","nick":"\u5c0f"},"list":[{"token":"d"}]})";
    std::string logged = BodyForLog(body);
    EXPECT_EQ(logged.find("abc"), std::string::npos);
    EXPECT_EQ(logged.find("\"d\""), std::string::npos);
    EXPECT_NE(logged.find("小"), std::string::npos);
    // The text is not JSON, so masking must also work without parsing, here even with spaces
    // around the colon.
    EXPECT_EQ(BodyForLog(R"(not json "token" : "xyz")").find("xyz"), std::string::npos);
    EXPECT_EQ(ParamsForLog(HttpParams{{"a", "1"}, {"b", std::nullopt}, {"token", "t"}}),
              "a=1&b=&token=******");
}

TEST_F(HttpCoreTest, AnswersForAGoneRunnerAreDropped) {
    Outcome o;
    LoginClient(o)->Post();
    // The runner goes away while the request is under way. Draining then lets the transfer end,
    // and its answer must reach no callback.
    engine::DestroyImmediate(core().gameObject());
    nettest::Drain(world);
    EXPECT_EQ(o.order, std::vector<std::string>{"before"});
}

TEST_F(HttpCoreTest, HttpHelperHandsBackRawBodies) {
    std::vector<HttpHelper::Body> got;
    auto* h = HttpHelper::getInstance();
    h->Get(server.BaseUrl() + "/sa/adm/api/attribution/submitTask", HttpParams{{"a", std::nullopt}},
           [&](const HttpHelper::Body& b) { got.push_back(b); });
    h->Post(
        h, server.BaseUrl() + "/client/user/login", std::nullopt,
        [&](const HttpHelper::Body& b) { got.push_back(b); },
        HttpHelper::DownloadHanlderType::kHttpBYTE);
    // The two replies may arrive in either order, so the body types are counted instead of
    // compared by position.
    ASSERT_TRUE(Pump([&] { return got.size() == 2; }));
    int texts = 0, bytes = 0;
    for (auto& b : got) {
        texts += std::holds_alternative<std::string>(b);
        bytes += std::holds_alternative<std::vector<uint8_t>>(b);
    }
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(bytes, 1);
    EXPECT_EQ(server.Requests(Route::Task)[0].params, (KV{{"a", ""}}));
}

}  // namespace
