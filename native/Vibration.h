#pragma once

#include <cstdint>

namespace game::native {

// Direct use of the Android vibrator: on first use it takes the current activity through the
// host interop and asks it for the "vibrator" system service.
class AndroidVibration {
public:
    static void Vibrate(int64_t milliseconds);
    static bool isAndroid() { return true; }
};

class IOSVibration {
public:
    // The iOS system sound with id `n`; nothing elsewhere.
    static void PlaySystemSound(int n);
};

}  // namespace game::native
