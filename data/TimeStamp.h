#pragma once

#include <string>

namespace game {

// Time texts of the device clock.
class TimeStamp {
public:
    // Seconds from 1970-01-01 00:00:00 to the current local time (local, not universal time).
    static std::string GetTimeStamp();
    // Milliseconds from 1970-01-01 00:00:00 to the current universal time.
    static std::string GetTimeStampMilli();
    // The local date as "yyyyMMdd".
    static std::string GetDate();
};

}  // namespace game
