/*
 * Keeps game time and wall time and converts between instants and local calendar fields.
 * BeginFrame() advances the frame times, and also the wall clock once one has been set; until then
 * Now() reads the system clock. The UTC offset likewise comes from the system's time zone unless
 * fixed by a call. The calendar conversions are pure integer arithmetic on day counts.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <ctime>

namespace engine {
namespace {

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 falls in era -1, not 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Months count from March as 0, and (153 * month + 2) / 5 is the number of days before the
    // month: 31 for April.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 is the day count from 0000-03-01 to 1970-01-01.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

}  // namespace

Clock::Clock() = default;

void Clock::BeginFrame(double realSeconds) {
    // A negative step counts as 0, so the frame times do not run backwards.
    if (realSeconds < 0)
        realSeconds = 0;
    ++m_iFrameCount;
    m_dUnscaledDelta = realSeconds;
    m_dUnscaledTime += realSeconds;
    // The cap applies before the scale and to game time only: with a cap of 0.1 and a scale of 2,
    // a frame of 0.5 s adds 0.2 to game time and 0.5 to unscaled time.
    double scaled = std::min(realSeconds, static_cast<double>(m_fMaxDelta)) * m_fTimeScale;
    m_dDeltaTime = scaled;
    m_dTime += scaled;
    if (m_bWallSet) {
        m_dWallFraction += realSeconds;
        // Only whole milliseconds move the wall clock and the rest is carried over: two frames of
        // 16.7 ms add 16, then 17.
        auto whole = static_cast<int64_t>(m_dWallFraction * 1000.0);
        if (whole > 0) {
            m_oWall += std::chrono::milliseconds(whole);
            m_dWallFraction -= whole / 1000.0;
        }
    }
}

Clock::WallTime Clock::Now() const {
    return m_bWallSet ? m_oWall : std::chrono::system_clock::now();
}

void Clock::SetWallClock(WallTime t) {
    m_bWallSet = true;
    m_oWall = t;
    m_dWallFraction = 0;
}

void Clock::SetWallClockLocal(const LocalDateTime& local) {
    SetWallClock(FromLocal(local));
}

void Clock::AdvanceWall(std::chrono::seconds s) {
    // Pins the clock to the present system time first; from then on it moves with the frames and
    // no longer follows the system.
    if (!m_bWallSet)
        SetWallClock(std::chrono::system_clock::now());
    m_oWall += s;
}

void Clock::FollowSystemClock() {
    m_bWallSet = false;
}

int Clock::UtcOffsetSeconds() const {
    return OffsetAt(Now());
}

// A fixed offset wins; otherwise the zone's offset at the given moment is used, so summer and
// winter dates can differ.
int Clock::OffsetAt(WallTime when) const {
    if (m_bOffsetSet)
        return m_iUtcOffset;
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tmv{};
    localtime_r(&t, &tmv);
    return static_cast<int>(tmv.tm_gmtoff);
}

void Clock::SetUtcOffsetSeconds(int seconds) {
    m_bOffsetSet = true;
    m_iUtcOffset = seconds;
}

LocalDateTime Clock::ToLocal(WallTime t) const {
    using namespace std::chrono;
    int64_t secs = duration_cast<seconds>(t.time_since_epoch()).count();
    // The cast truncates towards zero, so half a second before 1970 gives 0 and has to become -1.
    if (t.time_since_epoch() < duration_cast<system_clock::duration>(seconds(secs)))
        --secs;
    secs += OffsetAt(t);
    // Rounds down for times before 1970: -1 second is day -1 with 86399 seconds left, which is
    // 23:59:59.
    int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    int64_t rem = secs - days * 86400;
    // civil from days
    int64_t z = days + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // era.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverts the month formula of DaysFromCivil(): day 31 of the March-based year gives month 1
    // and day 1, which is 1 April.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
    LocalDateTime out;
    out.year = static_cast<int>(y);
    out.month = static_cast<int>(m);
    out.day = static_cast<int>(d);
    out.hour = static_cast<int>(rem / 3600);
    out.minute = static_cast<int>(rem / 60 % 60);
    out.second = static_cast<int>(rem % 60);
    // Sunday is 0. The remainder is negative for days before -4 and is lifted by 7: day -5 gives
    // -1, then 6, a Saturday.
    int64_t wd = (days + 4) % 7;  // 1970-01-01 was a Thursday
    out.weekday = static_cast<int>(wd < 0 ? wd + 7 : wd);
    // Counts from 0, so 1 January is day 0.
    out.yearDay = static_cast<int>(days - DaysFromCivil(y, 1, 1));
    return out;
}

Clock::WallTime Clock::FromLocal(const LocalDateTime& l) const {
    int64_t days =
        DaysFromCivil(l.year, static_cast<unsigned>(l.month), static_cast<unsigned>(l.day));
    int64_t secs = days * 86400 + l.hour * 3600 + l.minute * 60 + l.second;
    // The offset in force at that moment: try the current offset, then correct once (DST).
    int64_t guess = secs - UtcOffsetSeconds();
    // A fixed offset makes the first guess exact; only the system zone needs the second look.
    if (!m_bOffsetSet) {
        std::time_t t = static_cast<std::time_t>(guess);
        std::tm tmv{};
        localtime_r(&t, &tmv);
        guess = secs - tmv.tm_gmtoff;
    }
    return WallTime(std::chrono::seconds(guess));
}

int64_t Clock::UnixSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

int64_t Clock::UnixMillis() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

}  // namespace engine
