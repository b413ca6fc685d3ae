#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace game {

// The device's wall clock as the player record sees it, and the one text form of its
// date-time fields: "yyyy-MM-dd HH:mm:ss", local time, no zone. Every date-time text of the
// record is written by Format and read back by Parse, so the two always agree.
class GameTime {
public:
    using WallTime = engine::Clock::WallTime;

    // The current runtime's clock; the system clock when no runtime is running.
    static engine::Clock& DeviceClock();
    static WallTime Now();
    static engine::LocalDateTime LocalNow();
    static std::string NowText();

    static std::string Format(const engine::LocalDateTime& local);
    static std::string Format(WallTime t);
    // None for a text that is not exactly the pattern above, names no real date and time, or
    // lies outside the years 1900 to 2199.
    static std::optional<engine::LocalDateTime> Parse(std::string_view text);
    static WallTime ToWall(const engine::LocalDateTime& local);

    // Seconds, with fraction, from `from` to `to`; negative when `to` lies before `from`.
    static double SecondsBetween(WallTime from, WallTime to);
    // Same calendar date: year, month and day.
    static bool SameDay(const engine::LocalDateTime& a, const engine::LocalDateTime& b);
    static int SecondsSinceMidnight(const engine::LocalDateTime& local);
};

}  // namespace game
