#pragma once

// Start-up of the configuration: the tables are loaded at once (a broken table stops the game
// with TableLoadError naming its path), their contents are checked, and the framework
// translation service is filled for the current language, which the game itself never does.

#include <string>
#include <vector>

namespace game {

inline constexpr const char* kFrameworkTextsPath = "Automatic/I18NResources";

// Loads the five tables, logs every problem CheckConfigTables finds, and fills the framework
// translation service. Language changes chosen afterwards refill it. Call once, on the main
// thread, before the first page.
void StartConfiguration();

// Fills the framework service from kFrameworkTextsPath with the current game language and the
// four languages (the game's order).
void InitFrameworkTranslations();

// What the game expects of the table contents; one line per problem, empty when all hold.
std::vector<std::string> CheckConfigTables();

// Levels draw their kinds from the first ((level - 1) / 10) * 6 + 20 models.
inline int KindsAvailableAtLevel(int level) {
    return (level - 1) / 10 * 6 + 20;
}

// Seconds of a level time text "H:MM:SS": minutes * 60 + seconds, the hours not counted;
// -1 when the text is not such a time.
int LevelTimeSeconds(const std::string& text);

}  // namespace game
