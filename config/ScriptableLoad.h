#pragma once

// Loader of the configuration tables and the game's text lookup. Each table is loaded from its
// resource the first time it is asked for and kept for the life of the process; each has its
// own lock, held only while loading, so the loaders may be reached from any thread. A table
// that is missing or malformed raises TableLoadError naming its resource path.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/ScriptableTables.h"

namespace game {

class ScriptableLoad {
public:
    static constexpr const char* kLevelPath = "Automatic/LevelScriptable";
    static constexpr const char* kModelPath = "Automatic/ModelScriptable";
    static constexpr const char* kTitlePath = "Automatic/TitleScriptable";
    static constexpr const char* kUserLevelPath = "Automatic/UserLevelScriptable";
    static constexpr const char* kLocalizationPath = "Automatic/LocalizationScriptable";

    static const LevelScriptable& GameLevelData();
    static const ModelScriptable& ModelItems();
    static const UserLevelScriptable& UserLevelData();
    // A copy of the title table's records, in table order.
    static const std::vector<TitleScriptableData>& TitleDataLists();
    static const LocalizationScriptable::Index& LocalizationDataMap();

    // The first title, in table order, whose min..max holds `level`; null when none does.
    static const TitleScriptableData* GetTitleData(int level);
    // The text of `key` in the current language (EN_US en_us, ZH_CN zh_cn, JA_JP ja_jp, any
    // other value zh_tw); "" for a key that is not in the table. Unformatted.
    static std::string GetLangueData(std::string_view key);

    // Loads all five tables now, so that a broken table stops the start-up with its path
    // rather than failing later inside a page.
    static void LoadAll();
    // Forgets every cached table (tests and tools; not while other threads read them).
    static void ResetCaches();
};

}  // namespace game
