#pragma once

// Logging through spdlog. The default filter level can be changed at run time (the device
// record from the host decides between "messages and above" and "errors only").

#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Trace = 0, Debug, Info, Warn, Error, Off };

void SetLevel(Level level);
Level GetLevel();
bool Enabled(Level level);
void Write(Level level, std::string_view message);

// Extra receivers of every line that passes the filter (tests read log lines this way).
using SinkFn = std::function<void(Level, const std::string&)>;
int AddSink(SinkFn fn);
void RemoveSink(int id);

template <class... A>
void Trace(fmt::format_string<A...> f, A&&... a) {
    if (Enabled(Level::Trace))
        Write(Level::Trace, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Debug(fmt::format_string<A...> f, A&&... a) {
    if (Enabled(Level::Debug))
        Write(Level::Debug, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Info(fmt::format_string<A...> f, A&&... a) {
    if (Enabled(Level::Info))
        Write(Level::Info, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Warn(fmt::format_string<A...> f, A&&... a) {
    if (Enabled(Level::Warn))
        Write(Level::Warn, fmt::format(f, std::forward<A>(a)...));
}
template <class... A>
void Error(fmt::format_string<A...> f, A&&... a) {
    if (Enabled(Level::Error))
        Write(Level::Error, fmt::format(f, std::forward<A>(a)...));
}

// Collects the lines written while it lives; for tests.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<std::string>& Lines() const { return m_lLines; }
    bool Contains(std::string_view fragment) const;
    size_t Count(std::string_view fragment) const;
    void Clear() { m_lLines.clear(); }

private:
    int m_iSink;
    std::vector<std::string> m_lLines;
};

}  // namespace engine::log
