/*
 * Checks a key-value store kept in an SQLite file: typed reads with defaults, reopening, and what
 * is left after a killed process, a corrupt file, a damaged page or a failed write. Settings is
 * static, so a test that needs a file of its own opens one in the world's data directory and later
 * reopens it to see what reached the disk. States that Settings itself would not produce are made
 * from outside, with raw bytes, a changed mode or SQL on a second connection.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>

#include "engine/core/Settings.h"
#include "engine/log/Log.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// Gives 0 when stat fails, so a missing file cannot pass for the 0600 the tests expect. The mask
// drops the file type, set-id and sticky bits.
unsigned Mode(const std::filesystem::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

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
    // Checked before and after reopening: a delete that changed only the copy in memory would pass
    // the first check and bring the key back at the second.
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
            // The order matters for the checks below: counter first, then text, and the number
            // goes to the parent only after both calls have returned.
            Settings::SetInt("counter", i);
            Settings::SetString("text", "value-" + std::to_string(i));
            // Tell the parent which write has returned, then go on until killed.
            if (write(fd[1], &i, sizeof i) != sizeof i)
                _exit(2);
        }
    }
    // The parent has to drop its copy of the write end, or the draining loop below would never see
    // end of file and would block once the child is dead.
    close(fd[1]);
    int last = 0, v = 0;
    while (last < 200 && read(fd[0], &v, sizeof v) == sizeof v) last = v;
    // SIGKILL cannot be caught, so the child gets no chance to flush or close the store.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // Writes the child finished after our last read may also be there.
    while (read(fd[0], &v, sizeof v) == sizeof v) last = v;
    close(fd[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    Settings::Open(file);
    int64_t counter = Settings::GetInt("counter");
    // With 200 as the last number sent, a kill between the two writes leaves counter 201 and text
    // value-200; a kill just before the pipe write leaves 201 and value-201.
    EXPECT_GE(counter, last);
    EXPECT_LE(counter, last + 1);
    std::string text = Settings::GetString("text");
    EXPECT_TRUE(text == "value-" + std::to_string(counter) ||
                text == "value-" + std::to_string(counter - 1))
        << text;
    Settings::Close();
}

TEST(SettingsStore, ACorruptFileIsKeptAsideAndAFreshStoreStarts) {
    engine::testing::World world;
    auto file = world.dataDir() / "broken.db";
    {
        // The inner block closes the stream, so all 8192 bytes are in the file before Open reads
        // it.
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
    // Searching backwards from position 0 can match only at the start of the name, which makes the
    // rfind below a prefix test.
    for (auto& e : std::filesystem::directory_iterator(world.dataDir()))
        if (e.path().filename().string().rfind("broken.db.corrupt-", 0) == 0) {
            ++aside;
            EXPECT_EQ(std::filesystem::file_size(e.path()), 8192u);  // kept as it was
            // A stream creates files as 0666 cut by the umask, for instance 0644 with umask 022,
            // so the owner-only mode has to come from the store.
            EXPECT_EQ(Mode(e.path()), 0600u);
        }
    EXPECT_EQ(aside, 1);
}

// Runs SQL on a store file through a connection of its own.
void Sql(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // SQLite allocates the message, so it is released with sqlite3_free, which does nothing for
    // the null left on success.
    sqlite3_free(err);
    sqlite3_close(db);
}

TEST(SettingsStore, TheStoreAndItsJournalFilesAreOwnerOnly) {
    engine::testing::World world;
    auto file = world.dataDir() / "modes.db";
    Settings::Open(file);
    Settings::SetString("Prefs_UserInfo", "sealed");
    // Checked while the store is open, because SQLite normally removes the -wal and -shm files
    // when the last connection closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(suffix);
        auto path = std::filesystem::path(file.string() + suffix);
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(Mode(path), 0600u);
    }
    Settings::Close();
    // A store made by an older build with the default mode is tightened when opened.
    chmod(file.c_str(), 0644);
    Settings::Open(file);
    EXPECT_EQ(Mode(file), 0600u);
    EXPECT_EQ(Settings::GetString("Prefs_UserInfo"), "sealed");
    Settings::Close();
}

TEST(SettingsStore, ARowWithoutAKeyIsSkipped) {
    engine::testing::World world;
    auto file = world.dataDir() / "nullkey.db";
    Sql(file,
        "CREATE TABLE prefs (key TEXT, kind INTEGER NOT NULL, value);"
        "INSERT INTO prefs VALUES (NULL, 0, 'lost');"
        "INSERT INTO prefs VALUES ('GameData', 0, '{}');");
    engine::log::Capture cap;
    Settings::Open(file);
    EXPECT_TRUE(Settings::IsOpen());
    EXPECT_EQ(Settings::Keys(), std::vector<std::string>{"GameData"});
    EXPECT_TRUE(cap.Contains("a row without a key is skipped"));
    Settings::Close();
}

TEST(SettingsStore, ADamagedPageCostsOnlyTheRowsOnIt) {
    engine::testing::World world;
    auto file = world.dataDir() / "damaged.db";
    const int kRows = 300;
    Settings::Open(file);
    // 300 values of 300 characters are 90,000 bytes, about 22 pages of 4096, which takes the file
    // past the 20 pages asserted below.
    for (int i = 0; i < kRows; ++i)
        Settings::SetString("key-" + std::to_string(i),
                            std::string(300, static_cast<char>('a' + i % 26)));
    Settings::SetString("GameData", "{\"m_iGoldValue\":5000}");
    // Closing lets SQLite fold the write-ahead log into the main file; the bytes read next could
    // otherwise lack rows.
    Settings::Close();
    // Scribble over one table page that does not hold the record.
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t page = 4096;
    ASSERT_GT(bytes.size(), 20 * page);
    size_t record = bytes.find("m_iGoldValue") / page;
    // The middle page lies far from the first one, which holds the file header and schema. In a
    // file of 26 pages the victim is page 13, or 14 if the record sits in 13.
    size_t victim = bytes.size() / page / 2;
    if (victim == record)
        ++victim;
    std::fill(bytes.begin() + static_cast<long>(victim * page),
              bytes.begin() + static_cast<long>((victim + 1) * page), '\x5a');
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    engine::log::Capture cap;
    Settings::Open(file);
    EXPECT_TRUE(cap.Contains("is unreadable"));
    EXPECT_EQ(Settings::GetString("GameData"), "{\"m_iGoldValue\":5000}");
    // 301 keys were written, counting GameData. At most 300 left proves that a row was lost, and
    // more than 225 that the damage stayed local.
    size_t kept = Settings::Keys().size();
    EXPECT_GT(kept, static_cast<size_t>(kRows) * 3 / 4);  // a page holds about a dozen rows
    EXPECT_LE(kept, static_cast<size_t>(kRows));
    // What was read lives in the fresh file.
    world.ReopenSettings();
    Settings::Open(file);
    EXPECT_EQ(Settings::Keys().size(), kept);
    EXPECT_EQ(Settings::GetString("GameData"), "{\"m_iGoldValue\":5000}");
    Settings::Close();
}

TEST(SettingsStore, AFailedWriteIsReportedAndStillReadInThisProcess) {
    engine::testing::World world;
    auto file = world.dataDir() / "failing.db";
    Settings::Open(file);
    EXPECT_TRUE(Settings::SetString("GameData", "one"));
    // Dropping the table through another connection makes the open store's next writes fail, while
    // reads still answer from memory with the newest value.
    Sql(file, "DROP TABLE prefs;");
    engine::log::Capture cap;
    EXPECT_FALSE(Settings::SetString("GameData", "two"));
    EXPECT_FALSE(Settings::SetInt("Prefs_App_Entry", 2));
    EXPECT_TRUE(cap.Contains("writing 'GameData' failed"));
    EXPECT_EQ(Settings::GetString("GameData"), "two");
    Settings::Close();
}

}  // namespace
