/*
 * Declares a stateless, all-static front to the settings store: general accessors that take a key,
 * and named pairs that supply the key themselves.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The framework's access to the settings store. The Put forms also flush the store.
class PrefsTools {
public:
    static void PutStringData(std::string_view key, std::string_view value);
    static void PutIntData(std::string_view key, int32_t value);
    static void PutFloatData(std::string_view key, float value);
    static std::string GetStringData(std::string_view key, std::string_view defValue = {});
    // Also returns defValue when the stored number does not fit in 32 bits.
    static int32_t GetIntData(std::string_view key, int32_t defValue = 0);
    static float GetFloatData(std::string_view key, float defValue = 0);
    static void DeleteData(std::string_view key);
    static void DeleteAll();

    // Each setter and getter pair from here on shares one PrefsConst key, so both sides must keep
    // the same key and type.
    static void setGuideData(int32_t value);
    static int32_t getGuideData();
    static void SetGuide01Count(int32_t value);
    static int32_t GetGuide01Count();
    static void SetGuide02Count(int32_t value);
    static int32_t GetGuide02Count();
    static void SetApiEnv(std::string_view value);
    // No default argument: the caller must say what an unset value means.
    static std::string GetApiEnv(std::string_view defValue);
    static void SetGameReview(int32_t value);
    static int32_t GetGameReview();
    static void SetFindCount(int32_t value);
    static int32_t GetFindCount();
};

}  // namespace game
