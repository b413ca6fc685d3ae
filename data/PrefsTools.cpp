/*
 * Wraps engine::Settings in typed reads and writes, with named accessors on top that tie one
 * PrefsConst key to one type. Each Put call changes the store and then saves it, so several puts
 * in a row cost several saves. The delete calls change the store without calling Save. Nothing is
 * cached here: every read asks Settings again.
 */
#include "data/PrefsTools.h"

#include <algorithm>
#include <limits>

#include "data/PrefsConst.h"
#include "engine/core/Settings.h"

namespace game {

using engine::Settings;

void PrefsTools::PutStringData(std::string_view key, std::string_view value) {
    Settings::SetString(key, value);
    Settings::Save();
}

void PrefsTools::PutIntData(std::string_view key, int32_t value) {
    Settings::SetInt(key, value);
    Settings::Save();
}

void PrefsTools::PutFloatData(std::string_view key, float value) {
    Settings::SetFloat(key, value);
    Settings::Save();
}

std::string PrefsTools::GetStringData(std::string_view key, std::string_view defValue) {
    return Settings::GetString(key, defValue);
}

int32_t PrefsTools::GetIntData(std::string_view key, int32_t defValue) {
    // Settings hands integers back as 64 bits. A value outside the int32_t range yields the
    // default instead of a wrapped number: 3000000000 is above 2147483647, and a bare cast would
    // turn it into -1294967296.
    int64_t v = Settings::GetInt(key, defValue);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return defValue;
    return static_cast<int32_t>(v);
}

float PrefsTools::GetFloatData(std::string_view key, float defValue) {
    return static_cast<float>(Settings::GetFloat(key, defValue));
}

void PrefsTools::DeleteData(std::string_view key) {
    // A key that is not in the store is left alone, so deleting twice does no harm.
    if (Settings::HasKey(key))
        Settings::DeleteKey(key);
}

// Not limited to the keys wrapped here: the store is shared with other parts of the game, such as
// the login data.
void PrefsTools::DeleteAll() {
    Settings::DeleteAll();
}

void PrefsTools::setGuideData(int32_t value) {
    PutIntData(PrefsConst::PREFS_GUIDE_KEY, value);
}
// An unset key reads as 0, so it cannot be told from a stored 0; the other integer getters below
// behave the same.
int32_t PrefsTools::getGuideData() {
    return GetIntData(PrefsConst::PREFS_GUIDE_KEY, 0);
}
void PrefsTools::SetGuide01Count(int32_t value) {
    PutIntData(PrefsConst::PREFS_GUIDE01_COUNT_KEY, value);
}
int32_t PrefsTools::GetGuide01Count() {
    return GetIntData(PrefsConst::PREFS_GUIDE01_COUNT_KEY, 0);
}
void PrefsTools::SetGuide02Count(int32_t value) {
    PutIntData(PrefsConst::PREFS_GUIDE02_COUNT_KEY, value);
}
int32_t PrefsTools::GetGuide02Count() {
    return GetIntData(PrefsConst::PREFS_GUIDE02_COUNT_KEY, 0);
}
void PrefsTools::SetApiEnv(std::string_view value) {
    PutStringData(PrefsConst::PREFS_API_ENV_KEY, value);
}
// The caller chooses the fallback here, unlike the integer getters, which fix it at 0.
std::string PrefsTools::GetApiEnv(std::string_view defValue) {
    return GetStringData(PrefsConst::PREFS_API_ENV_KEY, defValue);
}
void PrefsTools::SetGameReview(int32_t value) {
    PutIntData(PrefsConst::PREFS_GAME_REVIEW_KEY, value);
}
int32_t PrefsTools::GetGameReview() {
    return GetIntData(PrefsConst::PREFS_GAME_REVIEW_KEY, 0);
}
void PrefsTools::SetFindCount(int32_t value) {
    PutIntData(PrefsConst::PREFS_FIND_COUNT_KEY, value);
}
int32_t PrefsTools::GetFindCount() {
    return GetIntData(PrefsConst::PREFS_FIND_COUNT_KEY, 0);
}

}  // namespace game
