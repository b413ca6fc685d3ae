/*
 * Sends real requests to a local development server and checks both ends: what the server recorded
 * and what the request reports. The fixture starts the server, and its helper sends a request and
 * pumps world frames until the callback fires, since completion is delivered by the frame loop and
 * not by Send. Tests that need a failure first change the server's behaviour for a route, then
 * read the result kind, status code, error and body. Sinks, aborts, shutdown with a transfer
 * running and the encoding functions are covered too.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/net/WebRequest.h"
#include "tests/net/NetTestSupport.h"

using engine::net::FormFields;
using engine::net::WebRequest;
using engine::net::WebRequestResult;
using nettest::PumpUntil;

namespace {

class WebRequestTest : public ::testing::Test {
protected:
    void SetUp() override { server.Start(); }
    // Turns the asynchronous request into a blocking one: the callback sets a flag and the frames
    // are pumped until it is seen. Options such as a timeout or a sink must be set before the
    // request is passed in.
    std::shared_ptr<WebRequest> Run(std::shared_ptr<WebRequest> r) {
        bool done = false;
        r->Send([&](WebRequest&) { done = true; });
        EXPECT_TRUE(PumpUntil(world, [&] { return done; }));
        return r;
    }
    engine::testing::World world;
    devserver::DevServer server;
};

// These values break careless encoding: separators that would split a field, repeated spaces,
// multi-byte UTF-8 in a key as well as in values, and an empty value that must not be dropped.
const FormFields kAwkward = {
    {"plain", "abc"},
    {"spaces", "x y  z"},
    {"bars", "content|a b|contact|x"},
    {"reserved", "a&b=c?d#e%f+g/h"},
    {"utf8", "反馈 テスト ✓"},
    {"empty", ""},
    {"键", "值"},
};

TEST_F(WebRequestTest, QueryAndFormValuesArriveExactlyAsGiven) {
    auto get = Run(WebRequest::Get(server.BaseUrl() + "/logstores/s1/track", kAwkward));
    ASSERT_EQ(get->result(), WebRequestResult::Success) << get->error();
    auto post =
        Run(WebRequest::Post(server.BaseUrl() + "/sa/adm/api/attribution/submitTask", kAwkward));
    ASSERT_EQ(post->result(), WebRequestResult::Success) << post->error();

    auto track = server.Requests(devserver::Route::Track);
    auto task = server.Requests(devserver::Route::Task);
    ASSERT_EQ(track.size(), 1u);
    ASSERT_EQ(task.size(), 1u);
    EXPECT_EQ(track[0].method, "GET");
    EXPECT_EQ(track[0].store, "s1");
    // The server's decoded parameters are compared with the original fields, so encoding and
    // decoding must cancel out exactly.
    EXPECT_EQ(track[0].params, kAwkward);
    EXPECT_EQ(task[0].method, "POST");
    EXPECT_EQ(task[0].params, kAwkward);
}

TEST_F(WebRequestTest, ExistingQueryIsKeptAndExtended) {
    // The URL already has a query, so the new field must be joined to it and not start a second
    // one; the space in "2 3" must also survive.
    auto r = Run(WebRequest::Get(server.BaseUrl() + "/logstores/s/track?a=1", {{"b", "2 3"}}));
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    auto rec = server.Requests(devserver::Route::Track);
    ASSERT_EQ(rec.size(), 1u);
    EXPECT_EQ(rec[0].params, (nettest::KV{{"a", "1"}, {"b", "2 3"}}));
}

TEST_F(WebRequestTest, CallbackRunsOnTheMainThreadInTheFrameLoop) {
    auto main = std::this_thread::get_id();
    std::thread::id seen;
    // Starts at -1, so the later check for at least 1 also fails if the callback never stored a
    // frame.
    int64_t frame = -1;
    auto r = WebRequest::Get(server.BaseUrl() + "/client/user/login");
    bool done = false;
    r->Send([&](WebRequest& w) {
        seen = std::this_thread::get_id();
        frame = engine::Time::frameCount();
        done = true;
    });
    EXPECT_FALSE(done);  // never answered inside Send
    ASSERT_TRUE(PumpUntil(world, [&] { return done; }));
    EXPECT_EQ(seen, main);
    EXPECT_GE(frame, 1);
    EXPECT_EQ(r->responseCode(), 200);
    EXPECT_NE(r->text().find("\"token\""), std::string::npos);
}

TEST_F(WebRequestTest, FailuresAreReportedByKind) {
    server.SetBehaviour(devserver::Route::Login, {devserver::Behaviour::Kind::Status, 0, 500});
    auto err = Run(WebRequest::Post(server.BaseUrl() + "/client/user/login", {}));
    // An HTTP error status is still an answer, so the code and the body stay readable, unlike the
    // connection failures below.
    EXPECT_EQ(err->result(), WebRequestResult::ProtocolError);
    EXPECT_EQ(err->responseCode(), 500);
    EXPECT_NE(err->error().find("500"), std::string::npos);
    EXPECT_EQ(err->text(), "server error");

    server.SetBehaviour(devserver::Route::Login, {devserver::Behaviour::Kind::Slow, 5000});
    auto slow = WebRequest::Get(server.BaseUrl() + "/client/user/login");
    slow->SetTimeout(0.3);
    Run(slow);
    EXPECT_EQ(slow->result(), WebRequestResult::ConnectionError);
    // A timeout shares its result kind with a refused connection; only timedOut() tells them
    // apart.
    EXPECT_TRUE(slow->timedOut());
    EXPECT_FALSE(slow->error().empty());

    devserver::DevServer gone;
    gone.Start();
    std::string url = gone.BaseUrl() + "/client/user/login";
    // Starting and then stopping a second server yields a well-formed local URL where nothing
    // listens any more.
    gone.Stop();
    auto refused = Run(WebRequest::Get(url));
    EXPECT_EQ(refused->result(), WebRequestResult::ConnectionError);
    EXPECT_FALSE(refused->timedOut());
    EXPECT_EQ(refused->responseCode(), 0);
}

TEST_F(WebRequestTest, SchemesOtherThanHttpAreRefused) {
    auto r = Run(WebRequest::Get("file:///etc/hostname"));
    EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(r->text().empty());
}

// Keeps the body in memory. A length of -1 means no content length was announced, and returning
// false from ReceiveData asks for the transfer to stop.
struct CollectSink : engine::net::DownloadSink {
    int64_t length = -1;
    std::string data;
    bool refuse = false;
    void ReceiveContentLengthHeader(uint64_t n) override { length = static_cast<int64_t>(n); }
    bool ReceiveData(const uint8_t* d, size_t n) override {
        if (refuse)
            return false;
        data.append(reinterpret_cast<const char*>(d), n);
        return true;
    }
};

TEST_F(WebRequestTest, SinkReceivesTheBodyAndMayStopIt) {
    auto sink = std::make_shared<CollectSink>();
    auto r = WebRequest::Get(server.BaseUrl() + "/client/user/login");
    r->SetDownloadSink(sink);
    Run(r);
    ASSERT_EQ(r->result(), WebRequestResult::Success);
    // With a sink set, the body goes there and text() stays empty, while the byte count and
    // progress are still kept.
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(sink->length, static_cast<int64_t>(sink->data.size()));
    EXPECT_EQ(r->downloadedBytes(), sink->data.size());
    EXPECT_FLOAT_EQ(r->downloadProgress(), 1.0f);

    auto refusing = std::make_shared<CollectSink>();
    refusing->refuse = true;
    auto stopped = WebRequest::Get(server.BaseUrl() + "/client/user/login");
    stopped->SetDownloadSink(refusing);
    Run(stopped);
    // A sink that refuses data ends the request as a connection error, even though the server
    // answered normally.
    EXPECT_EQ(stopped->result(), WebRequestResult::ConnectionError);
}

TEST_F(WebRequestTest, AbortAndEngineShutdownDropTransfersWithoutCallbacks) {
    server.SetBehaviour(devserver::Route::Login, {devserver::Behaviour::Kind::Slow, 5000});
    // Shared by both dropped requests, so one check at the end covers the abort and the shutdown.
    int called = 0;
    auto a = WebRequest::Get(server.BaseUrl() + "/client/user/login");
    a->Send([&](WebRequest&) { ++called; });
    world.RunFrames(2);
    a->Abort();
    EXPECT_TRUE(a->isDone());
    {
        engine::testing::World inner;  // a runtime of its own, ended with a transfer running
        auto b = WebRequest::Get(server.BaseUrl() + "/client/user/login");
        b->Send([&](WebRequest&) { ++called; });
        inner.RunFrames(2);
    }
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
    // Extra frames give a late callback the chance to show itself before the count is checked.
    world.RunFrames(3);
    EXPECT_EQ(called, 0);
    // The facility comes back for the next request.
    server.ResetBehaviours();
    auto c = Run(WebRequest::Get(server.BaseUrl() + "/client/user/login"));
    EXPECT_EQ(c->result(), WebRequestResult::Success);
}

TEST(WebRequestEncoding, PercentEncodingKeepsOnlyUnreserved) {
    // Bytes outside letters, digits and - . _ ~ become %XX, so a space is %20 and never a plus
    // sign. The two UTF-8 bytes of é give %C3%A9.
    EXPECT_EQ(engine::net::PercentEncode("aZ09-._~ |&=+%/"), "aZ09-._~%20%7C%26%3D%2B%25%2F");
    EXPECT_EQ(engine::net::PercentEncode("é"), "%C3%A9");
    // Whole-URL encoding keeps the delimiters and the existing %20, and escapes only what may not
    // stand in a URL, here the space and the bar.
    EXPECT_EQ(engine::net::EncodeUrlText("http://h/p a?x=1|2&y=%20"),
              "http://h/p%20a?x=1%7C2&y=%20");
}

}  // namespace
