#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace game::net {

// The attribution server's task submitter. Only the general edition on a device with a native
// host submits tasks; everywhere else these do nothing.
class NetHelper {
public:
    static inline const std::string kSplash = "splash";
    static inline const std::string kClickAd = "clickad";
    static constexpr double kClickAdDelaySeconds = 2.0;

    // "splash" sends "clickad" 2 s later on `runner` (nothing without a runner); any other
    // event is posted at once. No callbacks; the reply is ignored.
    static void submitTask(const std::string& event, engine::Component* runner);
    // Waits 2 s of game time, then posts `event` to `url`.
    static engine::Routine submit(std::string event, std::string url);

private:
    static void Post(const std::string& event, const std::string& url);
};

}  // namespace game::net
