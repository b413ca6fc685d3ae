// A process killed right after an economy operation returns loses nothing: the record read
// back is valid JSON and is the state after the last operation that returned.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/LocalGameData.h"
#include "engine/core/Settings.h"
#include "tests/data/DataFixture.h"

namespace game::testing {
namespace {

const engine::LocalDateTime kStart{2026, 3, 10, 12, 0, 0};

// Operation i of a fixed sequence; the clock moves 37 s before each.
void Op(LocalGameData& r, int i, engine::Clock& clock) {
    clock.AdvanceWall(std::chrono::seconds(37));
    switch (i % 10) {
        case 0:
            r.UpdateItemData(GOLD_TYPE, 13);
            break;
        case 1:
            r.UpdateEnergy(-10, true);
            break;
        case 2:
            r.UpdateEnergy(0, true);
            break;
        case 3:
            r.UpdateTask(LEVEL_TYPE, 1, true);
            break;
        case 4:
            r.UpdateItemData(STAR_TYPE, 7);
            break;
        case 5:
            r.UpdateFreeCountForProp(SHAKE_PROP_TYPE, 1, true);
            break;
        case 6:
            r.UpdateLottery(1, true);
            break;
        case 7:
            r.UpdateItemData(SHAKE_PROP_TYPE, i % 20 == 7 ? 2 : -1);
            break;
        case 8:
            r.UpdateNickName("player " + std::to_string(i));
            break;
        default:
            r.UpdateTreasureTime();
            break;
    }
}

bool ReadAll(int fd, void* p, size_t n) {
    auto* c = static_cast<char*>(p);
    while (n) {
        ssize_t got = read(fd, c, n);
        if (got <= 0)
            return false;
        c += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

class KillTest : public DataTest {};

TEST_F(KillTest, RecordSurvivesSigkillAfterAnyOperation) {
    // Lock-step rounds: the child waits after each operation, and is killed after the
    // operation of each kind in turn. Free rounds: it runs on, and the kill lands anywhere.
    struct Round {
        int killAfter;  // operations reported before the kill
        bool lockStep;
    };
    std::vector<Round> rounds;
    for (int k = 1; k <= 11; ++k) rounds.push_back({k, true});
    for (int k : {40, 150, 400, 900}) rounds.push_back({k, false});
    int endedOnNext = 0;
    for (size_t round = 0; round < rounds.size(); ++round) {
        const int killAfter = rounds[round].killAfter;
        const bool lockStep = rounds[round].lockStep;
        const auto file = m_oWorld.dataDir() / ("kill-" + std::to_string(round) + ".db");
        engine::Settings::Close();  // no open store crosses the fork
        LocalGameData::SetInstance(nullptr);
        clock().SetWallClockLocal(kStart);

        int fds[2], go[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(go), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            close(go[1]);
            try {
                engine::Settings::Open(file);
                for (int i = 0; i < 1000000; ++i) {
                    Op(LocalGameData::Instance(), i, clock());
                    if (write(fds[1], &i, sizeof i) != sizeof i)
                        _exit(3);
                    char c;
                    if (lockStep && read(go[0], &c, 1) != 1)
                        _exit(4);
                }
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        close(fds[1]);
        close(go[0]);
        int last = -1, seen = 0, index = 0;
        while (seen < killAfter && ReadAll(fds[0], &index, sizeof index)) {
            last = index;
            if (++seen < killAfter && lockStep) {
                ASSERT_EQ(write(go[1], "g", 1), 1);
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (ReadAll(fds[0], &index, sizeof index))
            last = index;  // written before the kill landed
        close(fds[0]);
        close(go[1]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
        ASSERT_GE(last, killAfter - 1);

        engine::Settings::Open(file);
        const std::string stored = engine::Settings::GetString(LocalGameData::m_sSaveKey, "");
        ASSERT_TRUE(nlohmann::json::accept(stored)) << stored;
        engine::Settings::Close();

        // The same operations again, in a store of their own, give the expected states.
        engine::Settings::Open(m_oWorld.dataDir() / ("replay-" + std::to_string(round) + ".db"));
        LocalGameData::SetInstance(nullptr);
        clock().SetWallClockLocal(kStart);
        std::vector<std::string> states;
        for (int i = 0; i <= last + 1; ++i) {
            Op(LocalGameData::Instance(), i, clock());
            states.push_back(LocalGameData::Instance().ToJsonText());
        }
        engine::Settings::Close();
        // The kill may land after an operation returned but before it said so.
        bool atLast = stored == states[static_cast<size_t>(last)];
        bool atNext = !lockStep && stored == states[static_cast<size_t>(last) + 1];
        EXPECT_TRUE(atLast || atNext)
            << "round " << round << " after operation " << last << "\nstored " << stored
            << "\nwanted " << states[static_cast<size_t>(last)];
        endedOnNext += atNext;

        // And the game starts from it.
        engine::Settings::Open(file);
        LocalGameData::SetInstance(nullptr);
        EXPECT_EQ(LocalGameData::Instance().m_sNickName,
                  nlohmann::json::parse(stored)["m_sNickName"]);
        engine::Settings::Close();
    }
    RecordProperty("EndedOnNextOperation", endedOnNext);
    engine::Settings::Open(m_oWorld.dataDir() / "settings.db");
}

}  // namespace
}  // namespace game::testing
