#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// A broken-down local date and time of the device's wall clock.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
    int weekday = 4;  // 0 = Sunday
    int yearDay = 0;  // 0..365
    bool operator==(const LocalDateTime&) const = default;
};

// Virtual time. The frame loop feeds it real elapsed seconds; game time is that scaled by the
// time scale. Tests drive it by hand. The device wall clock is separate and settable, so a test
// can move the date forward or back without touching frame time.
class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;

    Clock();

    // Advances one frame by `realSeconds` of real time.
    void BeginFrame(double realSeconds);

    float deltaTime() const { return static_cast<float>(m_dDeltaTime); }
    float unscaledDeltaTime() const { return static_cast<float>(m_dUnscaledDelta); }
    double time() const { return m_dTime; }
    double unscaledTime() const { return m_dUnscaledTime; }
    // Real time since start; what routines "on real time" wait on.
    double realtimeSinceStartup() const { return m_dUnscaledTime; }
    int64_t frameCount() const { return m_iFrameCount; }

    float timeScale() const { return m_fTimeScale; }
    void SetTimeScale(float s) { m_fTimeScale = s < 0 ? 0 : s; }
    float fixedDeltaTime() const { return m_fFixedDelta; }
    void SetFixedDeltaTime(float s) { m_fFixedDelta = s; }
    // Longest game-time step of a frame; a long stall does not fast-forward the game.
    float maximumDeltaTime() const { return m_fMaxDelta; }
    void SetMaximumDeltaTime(float s) { m_fMaxDelta = s; }

    // The device's wall clock. Follows the system clock unless set; once set (tests), it moves
    // only with the real time of frames and with AdvanceWall.
    WallTime Now() const;
    void SetWallClock(WallTime t);
    void SetWallClockLocal(const LocalDateTime& local);
    void AdvanceWall(std::chrono::seconds s);
    void FollowSystemClock();
    // Offset of local time from UTC in seconds; the system's unless set.
    int UtcOffsetSeconds() const;
    void SetUtcOffsetSeconds(int seconds);

    LocalDateTime LocalNow() const { return ToLocal(Now()); }
    LocalDateTime ToLocal(WallTime t) const;
    WallTime FromLocal(const LocalDateTime& local) const;
    // Seconds since 1970-01-01 UTC.
    int64_t UnixSeconds() const;
    int64_t UnixMillis() const;

private:
    int OffsetAt(WallTime t) const;

    double m_dDeltaTime = 0, m_dUnscaledDelta = 0;
    double m_dTime = 0, m_dUnscaledTime = 0;
    int64_t m_iFrameCount = 0;
    float m_fTimeScale = 1.0f;
    float m_fFixedDelta = 0.02f;
    float m_fMaxDelta = 1.0f / 3.0f;
    bool m_bWallSet = false;
    WallTime m_oWall{};
    double m_dWallFraction = 0;
    bool m_bOffsetSet = false;
    int m_iUtcOffset = 0;
};

}  // namespace engine
