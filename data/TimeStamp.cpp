/*
 * Turns the game's device clock into text, either as a count since 1970 or as a compact local
 * date, reading the clock afresh on each call.
 */
#include "data/TimeStamp.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>

#include "data/GameTime.h"

namespace game {

std::string TimeStamp::GetTimeStamp() {
    engine::Clock& clock = GameTime::DeviceClock();
    auto now = clock.Now();
    double unix = std::chrono::duration<double>(now.time_since_epoch()).count();
    // With an offset of 7200, 1000.6 seconds gives 8200.6, which is written as 8201.
    return std::to_string(static_cast<int64_t>(std::llround(unix + clock.UtcOffsetSeconds())));
}

std::string TimeStamp::GetTimeStampMilli() {
    return std::to_string(GameTime::DeviceClock().UnixMillis());
}

std::string TimeStamp::GetDate() {
    auto l = GameTime::LocalNow();
    return fmt::format("{:04}{:02}{:02}", l.year, l.month, l.day);
}

}  // namespace game
