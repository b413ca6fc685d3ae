/*
 * Gives the player record its clock and the fixed text form of its dates. Clock reads and
 * conversions go through DeviceClock, which prefers the running engine's clock over a fallback of
 * its own. Format writes a local time and Parse undoes it: it checks the shape, then the digits,
 * then the ranges, and last works out the day of the year and the weekday by arithmetic.
 */
#include "data/GameTime.h"

#include <fmt/format.h>

#include "engine/core/Runtime.h"

namespace game {
namespace {

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; Parse tests it before calling this.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` digits at `pos`.
bool Digits(std::string_view s, size_t pos, size_t width, int& out) {
    if (pos + width > s.size())
        return false;
    int v = 0;
    for (size_t i = 0; i < width; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    // Written on success alone, so a failed read leaves the caller's value as it was.
    out = v;
    return true;
}

}  // namespace

engine::Clock& GameTime::DeviceClock() {
    if (auto* r = engine::Runtime::Current())
        return r->clock();
    static engine::Clock fallback;
    return fallback;
}

GameTime::WallTime GameTime::Now() {
    return DeviceClock().Now();
}

engine::LocalDateTime GameTime::LocalNow() {
    return DeviceClock().LocalNow();
}

std::string GameTime::NowText() {
    return Format(LocalNow());
}

std::string GameTime::Format(const engine::LocalDateTime& l) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", l.year, l.month, l.day, l.hour,
                       l.minute, l.second);
}

std::string GameTime::Format(WallTime t) {
    return Format(DeviceClock().ToLocal(t));
}

std::optional<engine::LocalDateTime> GameTime::Parse(std::string_view s) {
    // yyyy-MM-dd HH:mm:ss
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':')
        return std::nullopt;
    engine::LocalDateTime l;
    if (!Digits(s, 0, 4, l.year) || !Digits(s, 5, 2, l.month) || !Digits(s, 8, 2, l.day) ||
        !Digits(s, 11, 2, l.hour) || !Digits(s, 14, 2, l.minute) || !Digits(s, 17, 2, l.second))
        return std::nullopt;
    // Years the wall clock can hold (nanosecond ticks reach 1677 to 2262).
    if (l.year < 1900 || l.year > 2199 || l.month < 1 || l.month > 12 || l.day < 1 ||
        l.day > DaysInMonth(l.year, l.month) || l.hour > 23 || l.minute > 59 || l.second > 59)
        return std::nullopt;
    // The derived fields, so that a parsed value compares equal to the clock's own.
    for (int m = 1; m < l.month; ++m) l.yearDay += DaysInMonth(l.year, m);
    // Counts from 0: 1 January adds nothing, and 1 March 2024 adds 31 + 29 + 0 = 60.
    l.yearDay += l.day - 1;
    // Days since 1 January 1970, with years taken to start in March so that the leap day comes
    // last. That date itself gives y 1969, era 4, yoe 369, doy 306 and days 0.
    int y = l.year - (l.month <= 2);
    int era = y / 400;
    int yoe = y - era * 400;
    int doy = (153 * (l.month + (l.month > 2 ? -3 : 9)) + 2) / 5 + l.day - 1;
    int64_t days = int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
    // Sunday is 0; day 0 was a Thursday, hence the 4. The second step lifts negative remainders:
    // day -5 gives -1, then 6, a Saturday.
    l.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    return l;
}

GameTime::WallTime GameTime::ToWall(const engine::LocalDateTime& local) {
    return DeviceClock().FromLocal(local);
}

double GameTime::SecondsBetween(WallTime from, WallTime to) {
    return std::chrono::duration<double>(to - from).count();
}

bool GameTime::SameDay(const engine::LocalDateTime& a, const engine::LocalDateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

int GameTime::SecondsSinceMidnight(const engine::LocalDateTime& l) {
    return l.hour * 3600 + l.minute * 60 + l.second;
}

}  // namespace game
