/*
 * Runs the downloader against the fixture's local server and a folder "dl" below the world's data
 * directory. The transfer tests start a download, pump frames through Wait until the request
 * object reports done, and then read its exception, its result and the files on disk. Tests of bad
 * targets leave out the pump on purpose, because such a request must already be done when the call
 * returns. The rules at the end need no server: they check URIs, the task count and the speed
 * arithmetic directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "net/FileDownloader.h"
#include "tests/net/NetFixture.h"

using namespace Components::Net::Http;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FileDownloaderTest : public nettest::NetFixture {
protected:
    fs::path root() { return world.dataDir() / "dl"; }
    // Needs only IsDone, so it serves single and batch requests alike. False means that the pump
    // reached its frame or time limit.
    template <class R>
    bool Wait(const std::shared_ptr<R>& r) {
        return Pump([&] { return r->IsDone(); });
    }
};

TEST_F(FileDownloaderTest, SingleFileLandsOnlyWhenComplete) {
    std::string big(300000, 'x');
    // Offsets 0, 7, 14, 21 and 28 become a, h, o, v and c, so a lost or misplaced chunk would
    // alter the content and not just the length.
    for (size_t i = 0; i < big.size(); i += 7) big[i] = static_cast<char>('a' + i % 26);
    server.ServeFile("big.bin", big);
    WebRequestFileDownloader d(server.BaseUrl() + "/files/", 2, root());
    std::vector<float> values;
    auto r = d.DownloadFileAsync("big.bin", "sub/big.bin");
    r->Callbackable().OnProgressCallback(
        [&](const ProgressInfo& p) { values.push_back(p.Value()); });
    ASSERT_TRUE(Wait(r));
    ASSERT_FALSE(r->Exception());
    EXPECT_EQ(r->Result(), root() / "sub/big.bin");
    EXPECT_EQ(ReadFile(root() / "sub/big.bin"), big);
    EXPECT_FALSE(fs::exists(root() / "sub/big.bin.tmp"));
    ASSERT_FALSE(values.empty());
    EXPECT_FLOAT_EQ(values.back(), 1.0f);
}

TEST_F(FileDownloaderTest, TargetsOutsideTheFolderAreRefused) {
    WebRequestFileDownloader d(server.BaseUrl() + "/files/", 2, root());
    // The first path climbs out directly, the second does so once "a/.." cancels out, and the
    // third is absolute.
    for (const char* bad : {"../escape.bin", "a/../../escape.bin", "/tmp/escape.bin"}) {
        SCOPED_TRACE(bad);
        auto r = d.DownloadFileAsync("x", bad);
        // No frame has run yet: the refusal has to come from the call itself.
        ASSERT_TRUE(r->IsDone());
        EXPECT_TRUE(r->Exception());
    }
    fs::create_directories(root());
    // The link lies inside the root but leads to its parent. "link/escape.bin" has no ".." in it,
    // so only a check that follows links can refuse it.
    fs::create_symlink(world.dataDir(), root() / "link");
    EXPECT_THROW(d.ResolveTarget("link/escape.bin"), std::invalid_argument);
    EXPECT_EQ(d.ResolveTarget("ok/a.bin"), root() / "ok/a.bin");
    EXPECT_FALSE(fs::exists(world.dataDir() / "escape.bin"));
}

// No .tmp file anywhere below the folder.
bool NoStrayTemporaryFiles(const fs::path& root) {
    // With an error code a missing root gives the end iterator instead of an exception, and the
    // answer is then true.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); ++it)
        if (it->path().extension() == ".tmp")
            return false;
    return true;
}

TEST_F(FileDownloaderTest, TargetsThatNameNoFileFailAtOnce) {
    server.ServeFile("a", "AAAA");
    WebRequestFileDownloader d(server.BaseUrl() + "/files/", 2, root());
    fs::create_directories(root() / "folder");
    // These name either the root itself, as "sub/.." does, or the existing directory "folder".
    for (const char* bad : {".", "", "sub/..", "folder", "folder/", "./"}) {
        SCOPED_TRACE(bad);
        auto single = d.DownloadFileAsync("a", bad);
        ASSERT_TRUE(single->IsDone());
        EXPECT_TRUE(single->Exception());
        // One bad entry must fail the whole batch, even though its neighbour "ok" is valid.
        auto batch = d.DownloadFileAsync(std::vector<ResourceInfo>{{"a", "ok", 4}, {"a", bad, 4}});
        ASSERT_TRUE(batch->IsDone());
        EXPECT_TRUE(batch->Exception());
    }
    // "sub/../x" reduces to "x", so both entries would write to the same file.
    auto twice =
        d.DownloadFileAsync(std::vector<ResourceInfo>{{"a", "x", 4}, {"a", "sub/../x", 4}});
    ASSERT_TRUE(twice->IsDone());
    EXPECT_TRUE(twice->Exception());
    EXPECT_TRUE(NoStrayTemporaryFiles(root()));
    EXPECT_FALSE(fs::exists(root() / "x"));
}

TEST_F(FileDownloaderTest, AFileErrorOnCompletionIsAFailedResult) {
    server.ServeFile("a", "AAAA");
    WebRequestFileDownloader d(server.BaseUrl() + "/files/", 2, root());
    // Neither target exists at this point, so both requests get past the checks made at the start.
    auto single = d.DownloadFileAsync("a", "late/one");
    auto batch = d.DownloadFileAsync(std::vector<ResourceInfo>{{"a", "late/two", 4}});
    // The targets become folders while the transfers run.
    fs::create_directories(root() / "late/one");
    fs::create_directories(root() / "late/two");
    ASSERT_TRUE(Wait(single));
    ASSERT_TRUE(Wait(batch));
    EXPECT_TRUE(single->Exception());
    EXPECT_TRUE(batch->Exception());
    EXPECT_TRUE(NoStrayTemporaryFiles(root()));
}

TEST_F(FileDownloaderTest, BatchSkipsExistingFilesAndFailsOnNetworkError) {
    server.ServeFile("a", "AAAA");
    server.ServeFile("b", "BBBBBB");
    WebRequestFileDownloader d(server.BaseUrl() + "/files/", 1, root());
    fs::create_directories(root());
    { std::ofstream(root() / "a") << "AAAA"; }
    // The sizes are passed as -1, and the result for "b" must still report the real length, 6.
    auto r = d.DownloadFileAsync(std::vector<ResourceInfo>{{"a", "a", -1}, {"b", "b", -1}});
    ASSERT_TRUE(Wait(r));
    ASSERT_FALSE(r->Exception());
    EXPECT_EQ(ReadFile(root() / "b"), "BBBBBB");
    EXPECT_EQ(r->Result().at(1).FileSize, 6);

    auto all = d.DownloadFileAsync(std::vector<ResourceInfo>{{"a", "a", 4}, {"b", "b", 6}});
    ASSERT_TRUE(Wait(all));
    EXPECT_FALSE(all->Exception());

    // Starting and stopping a second server gives an address on which nothing listens any more,
    // without relying on a fixed port.
    devserver::DevServer gone;
    gone.Start();
    std::string base = gone.BaseUrl() + "/files/";
    gone.Stop();
    WebRequestFileDownloader broken(base, 2, root());
    auto f = broken.DownloadFileAsync(std::vector<ResourceInfo>{{"c", "c", 3}});
    ASSERT_TRUE(Wait(f));
    EXPECT_TRUE(f->Exception());
    EXPECT_FALSE(fs::exists(root() / "c"));
}

TEST(FileDownloaderRules, UrisTaskCountsAndSpeed) {
    engine::testing::World world;
    WebRequestFileDownloader d;
    // hardware_concurrency may return 0 when the count is unknown; the lower bound of 1 then makes
    // the default 2.
    EXPECT_EQ(d.MaxTaskCount(),
              static_cast<int>(2 * std::max(1u, std::thread::hardware_concurrency())));
    // A negative count selects the default again.
    d.MaxTaskCount(-5);
    EXPECT_EQ(d.MaxTaskCount(),
              static_cast<int>(2 * std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_THROW(d.BaseUri("relative/path"), std::domain_error);
    // This differs from the accepted file URI below only by "jar:" in its path.
    EXPECT_FALSE(FileDownloaderBase::IsAllowedAbsoluteUri("file:///x/jar:y"));
    EXPECT_TRUE(FileDownloaderBase::IsAllowedAbsoluteUri("file:///x/y"));
    EXPECT_TRUE(FileDownloaderBase::IsAllowedAbsoluteUri("ftp://h/x"));
    d.BaseUri("http://a/b/c/d;p?q");
    // RFC 3986 section 5.4.1 examples.
    EXPECT_EQ(d.GetAbsoluteUri("g"), "http://a/b/c/g");
    EXPECT_EQ(d.GetAbsoluteUri("./g"), "http://a/b/c/g");
    EXPECT_EQ(d.GetAbsoluteUri("g/"), "http://a/b/c/g/");
    EXPECT_EQ(d.GetAbsoluteUri("/g"), "http://a/g");
    EXPECT_EQ(d.GetAbsoluteUri("//g"), "http://g");
    EXPECT_EQ(d.GetAbsoluteUri("g?y"), "http://a/b/c/g?y");
    EXPECT_EQ(d.GetAbsoluteUri("../g"), "http://a/b/g");
    EXPECT_EQ(d.GetAbsoluteUri("../../g"), "http://a/g");
    EXPECT_EQ(d.GetAbsoluteUri("https://x/y"), "https://x/y");

    ProgressInfo p(1000, 0);
    int64_t t0 = p.lastTime;
    p.completedSize = 100;
    // 100 bytes in half a second make 200 per second.
    p.OnUpdate(t0 + 500);
    EXPECT_NEAR(p.speed, 200.f, 1e-3);
    p.completedSize = 1000;
    // Measured from the sample at t0 + 500 it would be 900 bytes in one second, not 1000 in 1.5.
    p.OnUpdate(t0 + 1500);  // new sample; measured against the one at t0
    EXPECT_NEAR(p.speed, 1000.f / 1.5f, 1e-2);
    p.OnUpdate(t0 + 1600);  // measured against t0 still: at least one second
    EXPECT_NEAR(p.speed, 1000.f / 1.6f, 1e-2);
    EXPECT_NEAR(p.GetTotalSize(UNIT::KB), 1000.f / 1024.f, 1e-5);
    EXPECT_FLOAT_EQ(p.Value(), 1.0f);
}

}  // namespace
