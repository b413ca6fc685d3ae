#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The key-value settings store that survives restarts: one SQLite file in the data folder.
// Every write is its own durable transaction, so a killed process loses nothing it wrote.
// A store file that cannot be read is kept aside under a new name ("<file>.corrupt-<time>") and
// a fresh one is started with every entry that could still be read from it. The file, its
// journal files and the copies kept aside are readable by the owner only.
class Settings {
public:
    // Opens (or reopens) the store at `file`; by default "<data folder>/settings.db".
    static void Open(const std::filesystem::path& file);
    static void OpenDefault();
    static void Close();
    static bool IsOpen();
    static std::filesystem::path FilePath();

    // False (and logged) when the value did not reach the file; reads in this process see it
    // all the same.
    static bool SetString(std::string_view key, std::string_view value);
    static bool SetInt(std::string_view key, int64_t value);
    static bool SetFloat(std::string_view key, double value);
    // A value of another kind than asked reads as the default.
    static std::string GetString(std::string_view key, std::string_view def = {});
    static int64_t GetInt(std::string_view key, int64_t def = 0);
    static double GetFloat(std::string_view key, double def = 0);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are already durable; this checkpoints the write-ahead log into the main file.
    static void Save();
    static std::vector<std::string> Keys();
    // Runs `fn` at every Close while the store is still open (the program's quit).
    static int AddCloseListener(std::function<void()> fn);
    static void RemoveCloseListener(int id);
};

}  // namespace engine
