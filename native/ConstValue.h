#pragma once

#include <string>

namespace game::native {

// Platform facts. Whether a host is present comes from the engine's host interop; on the
// desktop there is none and every native operation takes its fallback.
class ConstValue {
public:
    // "hw" names the Ruveda edition, "gn" the general edition.
    static inline const std::string HW_PLATFORM = "hwandroid";
    static inline const std::string GN_PLATFORM = "gnandroid";
    static inline const std::string HW_IOS = "hwios";
    static inline const std::string GN_IOS = "gnios";

    // Used when no host answers.
    static inline std::string mCurPlatform = GN_PLATFORM;
    static inline std::string mCurLanguage = "zh-cn";

    static bool isIOS();
    static bool isAndroid();
    static bool IsNativePlatform() { return isIOS() || isAndroid(); }
    // "IOS", "Android" or "Windows".
    static std::string platformString();
};

}  // namespace game::native
