// The program itself: options, a clean headless run, and the data folder it is given.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

#include "engine/testing/World.h"

#ifndef TC_PROGRAM
#error "TC_PROGRAM must name the built program"
#endif

namespace {

struct Result {
    int status = -1;
    std::string out;
};

Result Exec(const std::string& args) {
    Result r;
    std::string cmd = std::string("'") + TC_PROGRAM + "' " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

TEST(Program, VersionHelpAndAHeadlessRunIntoItsDataFolder) {
    Result v = Exec("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("tidycrown "), std::string::npos) << v.out;

    Result h = Exec("--help");
    EXPECT_EQ(h.status, 0);
    for (const char* opt : {"--headless", "--data-dir", "--frames"}) EXPECT_NE(h.out.find(opt), std::string::npos) << opt;

    auto dir = engine::testing::MakeTempDir("tc-program");
    Result run = Exec("--headless --frames 10 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    std::filesystem::remove_all(dir);

    EXPECT_NE(Exec("--no-such-option").status, 0);
}

}  // namespace
