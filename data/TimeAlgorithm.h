#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Clock.h"

namespace game {

class TimeAlgorithm {
public:
    // minutes × 60 + seconds; the hours are not counted.
    static int32_t ConvertTimeToSecond(const engine::LocalDateTime& time);
    // The same for a clock-time text "H:mm:ss" (or "H:mm", seconds 0), as the level table
    // writes it. Throws std::invalid_argument for any other text.
    static int32_t ConvertTimeToSecond(std::string_view time);
};

}  // namespace game
