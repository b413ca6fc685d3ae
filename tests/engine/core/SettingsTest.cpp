#include <gtest/gtest.h>

#include <fstream>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

TEST(SettingsStore, KindsDefaultsDeleteAndReopen) {
    engine::testing::World world;
    Settings::SetString("GameData", "{\"a\":1}");
    Settings::SetInt("Prefs_App_Entry", 3);
    Settings::SetFloat("Volume", 0.25);
    EXPECT_EQ(Settings::GetString("GameData"), "{\"a\":1}");
    EXPECT_EQ(Settings::GetInt("Prefs_App_Entry"), 3);
    EXPECT_DOUBLE_EQ(Settings::GetFloat("Volume"), 0.25);
    EXPECT_EQ(Settings::GetInt("Missing", 9), 9);
    EXPECT_EQ(Settings::GetInt("GameData", -1), -1);  // another kind reads as the default
    world.ReopenSettings();
    EXPECT_EQ(Settings::GetString("GameData"), "{\"a\":1}");
    EXPECT_EQ(Settings::GetInt("Prefs_App_Entry"), 3);
    Settings::DeleteKey("Volume");
    EXPECT_FALSE(Settings::HasKey("Volume"));
    world.ReopenSettings();
    EXPECT_FALSE(Settings::HasKey("Volume"));
    Settings::DeleteAll();
    world.ReopenSettings();
    EXPECT_TRUE(Settings::Keys().empty());
}

TEST(SettingsStore, AWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    engine::testing::World world;
    auto file = world.dataDir() / "kill.db";
    int fd[2];
    ASSERT_EQ(pipe(fd), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fd[0]);
        Settings::Open(file);
        for (int i = 1;; ++i) {
            Settings::SetInt("counter", i);
            Settings::SetString("text", "value-" + std::to_string(i));
            // Tell the parent which write has returned, then go on until killed.
            if (write(fd[1], &i, sizeof i) != sizeof i) _exit(2);
        }
    }
    close(fd[1]);
    int last = 0, v = 0;
    while (last < 200 && read(fd[0], &v, sizeof v) == sizeof v) last = v;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Writes the child finished after our last read may also be there.
    while (read(fd[0], &v, sizeof v) == sizeof v) last = v;
    close(fd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    Settings::Open(file);
    int64_t counter = Settings::GetInt("counter");
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);
    std::string text = Settings::GetString("text");
    EXPECT_TRUE(text == "value-" + std::to_string(counter) || text == "value-" + std::to_string(counter - 1)) << text;
    Settings::Close();
}

TEST(SettingsStore, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
    engine::testing::World world;
    auto file = world.dataDir() / "broken.db";
    {
        std::ofstream out(file, std::ios::binary);
        out << std::string(8192, '\x5a');
    }
    engine::log::Capture cap;
    Settings::Open(file);
    EXPECT_TRUE(Settings::IsOpen());
    EXPECT_TRUE(cap.Contains("is unreadable"));
    Settings::SetInt("fresh", 1);
    EXPECT_EQ(Settings::GetInt("fresh"), 1);
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(world.dataDir()))
        if (e.path().filename().string().rfind("broken.db.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(std::filesystem::file_size(e.path()), 8192u);  // kept as it was
        }
    EXPECT_EQ(aside, 1);
}

}  // namespace
