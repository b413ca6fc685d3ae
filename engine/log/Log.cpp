/*
 * Sends log lines to a coloured stderr logger and then to the registered sinks. The level filter
 * is applied by callers through Enabled before they format; Write itself passes on whatever it
 * gets. Capture is a sink tied to an object's lifetime. The level is atomic and can be read
 * without the mutex, which guards only the sink list.
 */
#include "engine/log/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct State {
    std::atomic<int> level{static_cast<int>(Level::Info)};
    std::shared_ptr<spdlog::logger> logger;
    std::mutex sinkMutex;
    std::map<int, SinkFn> sinks;
    int nextSink = 1;

    State() {
        logger = spdlog::stderr_color_mt("tidycrown");
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::trace);  // filtering is ours
    }
};

State& S() {
    // Never deleted, so code that logs from static destructors still finds it.
    static State* s = new State();
    return *s;
}

spdlog::level::level_enum ToSpd(Level l) {
    switch (l) {
        case Level::Trace:
            return spdlog::level::trace;
        case Level::Debug:
            return spdlog::level::debug;
        case Level::Info:
            return spdlog::level::info;
        case Level::Warn:
            return spdlog::level::warn;
        case Level::Error:
            return spdlog::level::err;
        case Level::Off:
            return spdlog::level::off;
    }
    return spdlog::level::info;
}

}  // namespace

void SetLevel(Level level) {
    S().level.store(static_cast<int>(level));
}
Level GetLevel() {
    return static_cast<Level>(S().level.load());
}
bool Enabled(Level level) {
    // Off is the highest value, so without the first test a message of level Off would pass the
    // comparison.
    return level != Level::Off &&
           static_cast<int>(level) >= S().level.load(std::memory_order_relaxed);
}

void Write(Level level, std::string_view message) {
    State& s = S();
    s.logger->log(ToSpd(level), "{}", message);
    // Held while sinks run: a sink must not log, add or remove sinks, as this mutex can't be
    // locked twice by one thread.
    std::lock_guard lock(s.sinkMutex);
    if (s.sinks.empty())
        return;
    std::string line(message);
    for (auto& [id, fn] : s.sinks) fn(level, line);
}

int AddSink(SinkFn fn) {
    State& s = S();
    std::lock_guard lock(s.sinkMutex);
    int id = s.nextSink++;
    s.sinks.emplace(id, std::move(fn));
    return id;
}

void RemoveSink(int id) {
    State& s = S();
    std::lock_guard lock(s.sinkMutex);
    s.sinks.erase(id);
}

Capture::Capture() {
    // The sink holds `this`, so the object must stay at its address; the destructor unregisters it
    // before the lines are destroyed.
    m_iSink = AddSink([this](Level, const std::string& line) { m_lLines.push_back(line); });
}
Capture::~Capture() {
    RemoveSink(m_iSink);
}

bool Capture::Contains(std::string_view fragment) const {
    return Count(fragment) > 0;
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds 1.
size_t Capture::Count(std::string_view fragment) const {
    size_t n = 0;
    for (auto& l : m_lLines)
        if (l.find(fragment) != std::string::npos)
            ++n;
    return n;
}

}  // namespace engine::log
