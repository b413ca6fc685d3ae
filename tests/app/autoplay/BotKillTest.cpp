// The bot killed with SIGKILL at random moments: the restarted game loads a valid record, no
// older than the last level the killed run finished, and plays on from it.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "data/LocalGameData.h"
#include "engine/testing/World.h"
#include "tests/app/autoplay/RecordCheck.h"
#include "tests/app/autoplay/RunProgram.h"

namespace autoplay_test {
namespace {

namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child Start(const fs::path& dataDir, uint32_t seed) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        if (FILE* null = std::fopen("/dev/null", "w"))
            dup2(fileno(null), 2);
        const std::string seedText = std::to_string(seed), dir = dataDir.string();
        execl(TC_PROGRAM, TC_PROGRAM, "--autoplay", "40", "--seed", seedText.c_str(), "--data-dir",
              dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// The next whole line of the child's output, waiting at most `ms`; false on a timeout or EOF.
bool ReadLine(int fd, std::string& pending, std::string& line, int ms) {
    for (;;) {
        if (size_t nl = pending.find('\n'); nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, ms) <= 0)
            return false;
        char buf[1024];
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0)
            return false;
        pending.append(buf, static_cast<size_t>(n));
    }
}

int LevelOf(const std::string& line) {
    return std::stoi(line.substr(6));
}

TEST(BotKill, ARestartLoadsAValidRecordNoOlderThanTheLastFinishedLevel) {
    fs::path dir = engine::testing::MakeTempDir("tc-botkill");
    std::mt19937 random(5);
    int floor = 1;  // the record's level may not fall below this
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Child child = Start(dir, static_cast<uint32_t>(round + 1));
        ASSERT_GT(child.pid, 0);
        // Let the run finish a few levels (or none), then kill it a moment later.
        const int levels = static_cast<int>(random() % 3);
        std::string pending, line;
        for (int i = 0; i < levels && ReadLine(child.out, pending, line, 20000); ++i) {
            ASSERT_EQ(line.rfind("level ", 0), 0u) << line;
            floor =
                std::max(floor, LevelOf(line) + (line.find(" win ") != std::string::npos ? 1 : 0));
        }
        ReadLine(child.out, pending, line, static_cast<int>(random() % 400));
        if (line.rfind("level ", 0) == 0)
            floor =
                std::max(floor, LevelOf(line) + (line.find(" win ") != std::string::npos ? 1 : 0));
        kill(child.pid, SIGKILL);
        int status = 0;
        waitpid(child.pid, &status, 0);
        close(child.out);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

        const std::string stored = StoredRecord(dir);
        if (stored.empty() && floor == 1)
            continue;  // killed before the first save
        ExpectValidRecord(stored, "after the kill");
        const int level = game::LocalGameData::FromJsonText(stored)->m_iGameLevel;
        EXPECT_GE(level, floor);

        // The restart plays on from that record.
        Result restart = Exec("--autoplay 1 --seed 2 --data-dir " + Quote(dir));
        ASSERT_EQ(restart.status, 0) << restart.out;
        ASSERT_FALSE(Lines(restart.out).empty());
        EXPECT_EQ(LevelOf(Lines(restart.out).front()), level) << restart.out;
        const std::string after = StoredRecord(dir);
        ExpectValidRecord(after, "after the restart");
        floor = std::max(floor, game::LocalGameData::FromJsonText(after)->m_iGameLevel);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace autoplay_test
