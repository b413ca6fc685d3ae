#include "engine/core/Check.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/log/Log.h"

namespace engine::check {

namespace {

#ifdef TC_CHECKS_ABORT
std::atomic<Handler> g_handler{&AbortHandler};
#else
std::atomic<Handler> g_handler{nullptr};
#endif

// Log lines name the file from the repository root, as the includes do. __FILE__ is absolute or,
// with a build folder inside the repository, relative to that folder ("../engine/...").
std::string_view Shown(const char* file) {
    std::string_view f(file);
#ifdef TC_SOURCE_ROOT
    constexpr std::string_view root = TC_SOURCE_ROOT;
    if (f.starts_with(root))
        f.remove_prefix(root.size());
#endif
    while (f.starts_with("../") || f.starts_with("./")) f.remove_prefix(f[1] == '.' ? 3 : 2);
    return f;
}

void Report(const char* file, int line, const char* condition, const std::string& message) {
    log::Error("{}:{}: {} (check failed: {})", Shown(file), line, message, condition);
    if (Handler h = g_handler.load())
        h(file, line, message);
}

}  // namespace

Handler SetHandler(Handler handler) {
    return g_handler.exchange(handler);
}

Handler GetHandler() {
    return g_handler.load();
}

void Failed(const char* file, int line, const char* condition, const std::string& message) {
    Report(file, line, condition, message);
}

void FailedFatal(const char* file, int line, const char* condition, const std::string& message) {
    Report(file, line, condition, message);
    std::abort();
}

void AbortHandler(const char* file, int line, const std::string& message) {
    std::fprintf(stderr, "%.*s:%d: check failed: %s\n", static_cast<int>(Shown(file).size()),
                 Shown(file).data(), line, message.c_str());
    std::abort();
}

}  // namespace engine::check
