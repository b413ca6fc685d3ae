// Recorded bot runs: a replay gives the same lines and the same record, frame for frame.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/testing/World.h"
#include "tests/app/autoplay/RecordCheck.h"
#include "tests/app/autoplay/RunProgram.h"

namespace autoplay_test {
namespace {

namespace fs = std::filesystem;

// Each test gets its own temporary folder. TearDown runs even after a failed ASSERT, so the run
// files and data folders are removed either way.
class Replay : public ::testing::Test {
protected:
    void SetUp() override { m_oDir = engine::testing::MakeTempDir("tc-replay"); }
    void TearDown() override { fs::remove_all(m_oDir); }
    fs::path Dir(const char* name) {
        fs::create_directories(m_oDir / name);
        return m_oDir / name;
    }
    fs::path m_oDir;
};

TEST_F(Replay, ARecordedRunPlaysBackToTheSameLinesAndRecord) {
    // The first run starts a new player; the second goes on from the record the first left,
    // so its run file has to carry that record.
    fs::path played = Dir("played");
    for (const auto& [args, file] :
         {std::pair{"--autoplay 3 --seed 4", "first.run"},
          std::pair{"--autoplay 2 --seed 9 --simulate-host skip", "second.run"}}) {
        SCOPED_TRACE(args);
        // Exec drops the error output, so the lines compared later are standard output alone.
        Result bot = Exec(std::string(args) + " --data-dir " + Quote(played) + " --record " +
                          Quote(m_oDir / file));
        ASSERT_EQ(bot.status, 0) << bot.out;
        std::vector<std::string> lines = Lines(bot.out);
        ASSERT_FALSE(lines.empty());
        // Searching backwards from position 0 can only match at 0, so this checks that the last
        // line starts with the prefix.
        EXPECT_EQ(lines.back().rfind("summary levels ", 0), 0u) << lines.back();
        // This opens the settings store in the test's own process, which is in order only because
        // Exec has waited for the child to end.
        const std::string record = StoredRecord(played);
        ExpectValidRecord(record, "after the bot");

        // The replay starts in a new empty folder, "first.run.d" for the first run. Whatever
        // record it ends with can therefore only come from the run file.
        fs::path again = Dir((std::string(file) + ".d").c_str());
        Result replay = Exec("--replay " + Quote(m_oDir / file) + " --data-dir " + Quote(again));
        ASSERT_EQ(replay.status, 0) << replay.out;
        EXPECT_EQ(Lines(replay.out), lines);
        EXPECT_EQ(StoredRecord(again), record);
    }
}

TEST_F(Replay, ARunFileThatCannotBeReadIsRefusedWithAReason) {
    // Each case pairs a file's text with a fragment its error must contain. The last three have a
    // complete header and fail on their events alone: 5 before 3, the kind "fly", and a step of 0.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not a JSON object"},
        {R"({"version":99})", "unknown version"},
        {R"({"version":1,"seed":1,"wallStart":0,"levels":1,"frames":10,"events":[[5,"tap",1,2],[3,"tap",1,2]]})",
         "out of order"},
        {R"({"version":1,"seed":1,"wallStart":0,"levels":1,"frames":10,"events":[[1,"fly",1,2]]})",
         "unknown event"},
        {R"({"version":1,"seed":1,"wallStart":0,"levels":1,"frames":10,"events":[[1,"step",0]]})",
         "frame step"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        fs::path file = m_oDir / "bad.run";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the program reads it.
        std::ofstream(file) << text;
        // The reason may come on the error output, so that is joined to the pipe here.
        std::string cmd = std::string("'") + TC_PROGRAM + "' --replay " + Quote(file) + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        char buf[512];
        while (fgets(buf, sizeof buf, p)) out += buf;
        int st = pclose(p);
        EXPECT_EQ(WEXITSTATUS(st), 2);
        EXPECT_NE(out.find(reason), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace autoplay_test
