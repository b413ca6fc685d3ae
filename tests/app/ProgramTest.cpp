// The program itself: options, a clean headless run, and the data folder it is given.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/testing/World.h"
#include "tests/app/autoplay/RunProgram.h"

#ifndef TC_PROGRAM
#error "TC_PROGRAM must name the built program"
#endif

namespace {

using autoplay_test::Result;

// `env` is put before the program ("env -u DISPLAY" and the like); both outputs are read.
Result Exec(const std::string& args, const std::string& env = "") {
    return autoplay_test::Run(args, env, true);
}

TEST(Program, VersionHelpAndAHeadlessRunIntoItsDataFolder) {
    Result v = Exec("--version");
    EXPECT_EQ(v.status, 0);
    EXPECT_NE(v.out.find("tidycrown "), std::string::npos) << v.out;

    Result h = Exec("--help");
    EXPECT_EQ(h.status, 0);
    for (const char* opt : {"--headless", "--data-dir", "--frames"})
        EXPECT_NE(h.out.find(opt), std::string::npos) << opt;

    auto dir = engine::testing::MakeTempDir("tc-program");
    Result run = Exec("--headless --frames 10 --data-dir '" + dir.string() + "'");
    EXPECT_EQ(run.status, 0) << run.out;
    // The settings store in the named folder shows that --data-dir was obeyed, beyond the clean
    // exit status.
    EXPECT_TRUE(std::filesystem::exists(dir / "settings.db"));
    std::filesystem::remove_all(dir);

    EXPECT_NE(Exec("--no-such-option").status, 0);
}

TEST(Program, OptionsThatCannotWorkAreRefusedWithAReason) {
    auto dir = engine::testing::MakeTempDir("tc-program-bad");
    auto file = dir / "plain-file";
    {
        FILE* f = std::fopen(file.c_str(), "w");
        ASSERT_TRUE(f);
        std::fclose(f);
    }
    // Writes a shot script and returns its path. It is called while the case table is being built,
    // so the files exist before the first run.
    auto script = [&](const char* name, const char* text) {
        auto path = dir / name;
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(text, f);
        std::fclose(f);
        return path.string();
    };
    // This folder is not created beforehand. The URL and script cases use it to keep away from any
    // record outside the test.
    const std::string data = " --data-dir '" + (dir / "data").string() + "'";
    // Each case pairs arguments with a piece of the message they must produce. A plain file serves
    // as the data folder, then as the parent of one, which cannot be created. The two waits are
    // the largest 32-bit int and a number beyond that range; both must end in the same message.
    struct Case {
        std::string args;
        const char* says;
    } cases[] = {
        {"--headless --frames -5", "--frames"},
        {"--headless --script steps.json", "--script requires --shot"},
        {"--headless --frames 1 --data-dir '" + file.string() + "'", "is not a folder"},
        {"--headless --frames 1 --data-dir '" + (file / "sub").string() + "'",
         "settings store cannot be kept"},
        {"--headless --frames 1 --dev-server-url ''" + data, "the URL is empty"},
        {"--headless --frames 1 --dev-server-url 'http://[::1'" + data, "not a URL"},
        {"--headless --frames 1 --dev-server-url ftp://127.0.0.1:1" + data, "not http"},
        {"--shot '" + (dir / "x.png").string() + "' --script '" +
             script("w1.json", R"([{"wait": 2147483647}])") + "'" + data,
         "wait needs a frame count"},
        {"--shot '" + (dir / "x.png").string() + "' --script '" +
             script("w2.json", R"([{"wait": 99999999999}])") + "'" + data,
         "wait needs a frame count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Exec(c.args);
        // A non-zero status alone could come from any failure, so the reason is checked as well.
        EXPECT_NE(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("kept aside"), std::string::npos) << r.out;  // nothing was renamed
    }
    // Both script cases name this picture, so its absence shows that neither got as far as writing
    // one.
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    std::filesystem::remove_all(dir);
}

// A run on a throwaway record (--level without --data-dir) leaves no folder behind, whether
// it ends well or on a script it refuses.
TEST(Program, AThrowawayRecordIsRemovedOnEveryExit) {
    // The script lives in a second folder because `tmp` must hold nothing but what the program
    // leaves there; a file of the test's own would break the emptiness check.
    auto tmp = engine::testing::MakeTempDir("tc-program-tmp");
    auto files = engine::testing::MakeTempDir("tc-program-files");
    auto script = files / "bad.json";
    {
        FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_TRUE(f);
        std::fputs(R"([{"wait": 2147483647}])", f);
        std::fclose(f);
    }
    // TMPDIR moves the program's temporary files into `tmp`, where leftovers can be seen.
    const std::string env = "env TMPDIR='" + tmp.string() + "'";
    Result played = Exec("--headless --level 3 --frames 5", env);
    EXPECT_EQ(played.status, 0) << played.out;
    Result refused = Exec(
        "--level 3 --shot '" + (files / "x.png").string() + "' --script '" + script.string() + "'",
        env);
    // The exact status tells a refusal from a crash or some other failure. The folder is checked
    // after both runs, so a leftover from either one fails the test.
    EXPECT_EQ(refused.status, 2) << refused.out;
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    std::filesystem::remove_all(tmp);
    std::filesystem::remove_all(files);
}

// The program on a desktop: without a display it says so and stops; a missing sound device is
// one line; without a named server nothing is requested; --level reaches any level at once.
TEST(Program, DesktopRunsSayWhatIsMissingAndStayOffline) {
    auto dir = engine::testing::MakeTempDir("tc-program-desktop");
    const std::string data = " --data-dir '" + dir.string() + "'";
    size_t count = 0;
    // Counts every place where `what` begins, overlaps included, since the search resumes one
    // character on: "aa" is found twice in "aaa". The shared count is reset on each call.
    auto occurrences = [&](const std::string& text, const std::string& what) {
        count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    };

    // Unsetting these variables gives the same displayless start on a developer's desktop as on a
    // build machine.
    Result noDisplay =
        Exec("--frames 1" + data, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(noDisplay.status, 1) << noDisplay.out;
    EXPECT_NE(noDisplay.out.find("no display"), std::string::npos) << noDisplay.out;
    EXPECT_NE(noDisplay.out.find("--headless"), std::string::npos) << noDisplay.out;
    // The output should hold the program's own message and not a complaint about this variable.
    EXPECT_EQ(noDisplay.out.find("XDG_RUNTIME_DIR"), std::string::npos) << noDisplay.out;

    // The machine's own sound back end: where it has no device, that is said once, in one line.
    Result noSound = Exec("--shot '" + (dir / "s.png").string() + "'" + data,
                          "env -u SDL_AUDIODRIVER SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(noSound.status, 0) << noSound.out;
    // At most one, not exactly one: a machine with a sound device prints none. SDL_AUDIODRIVER is
    // unset above so that a dummy driver chosen by the environment does not hide the case.
    EXPECT_LE(occurrences(noSound.out, "no sound device"), 1u) << noSound.out;
    // "ALSA lib" starts the lines that the ALSA library prints by itself; they must not reach the
    // user.
    EXPECT_EQ(noSound.out.find("ALSA lib"), std::string::npos) << noSound.out;

    EXPECT_NE(Exec("--help").out.find("--level"), std::string::npos);
    // No server is named here, so neither kind of request line may appear, even though a level is
    // started and runs for up to 240 frames.
    Result level = Exec("--headless --level 7 --frames 240" + data);
    EXPECT_EQ(level.status, 0) << level.out;
    EXPECT_NE(level.out.find("--level 7: started"), std::string::npos) << level.out;
    EXPECT_EQ(level.out.find("Request Get Url"), std::string::npos) << level.out;
    EXPECT_EQ(level.out.find("Request Post Url"), std::string::npos) << level.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
