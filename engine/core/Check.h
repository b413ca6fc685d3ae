#pragma once

// Caller mistakes inside the engine (a call in the wrong state, a null handle, a bad index, a call
// made twice) are checks, not exceptions: a failed check logs the file, the line and the message
// at error level, then the call returns (with the given value where it has one). A program only
// logs and goes on; tests install a handler that fails the test, and sanitizer builds start with
// one that aborts. Failures of the outside world (a file that cannot be read, a device that is
// missing, damaged data) are not checks: they keep their own handling.
//
//     TC_CHECK(index >= 0, "child index {} of {}", index, count);
//     TC_CHECK_RETURN(owner, nullptr, "no owner");
//     TC_CHECK_FATAL(current, "no runtime");   // for a function with nothing it could return

#include <fmt/format.h>

#include <string>

namespace engine::check {

// Runs after the failure is logged; `file` is the full __FILE__ of the check.
using Handler = void (*)(const char* file, int line, const std::string& message);

// Installs a handler (null: only log) and returns the one it replaces.
Handler SetHandler(Handler handler);
Handler GetHandler();
// Logs and calls the handler; the macros below return afterwards.
void Failed(const char* file, int line, const char* condition, const std::string& message);
// Logs, calls the handler, then aborts: for a contract a function cannot return from.
[[noreturn]] void FailedFatal(const char* file, int line, const char* condition,
                              const std::string& message);
// The handler sanitizer builds start with.
void AbortHandler(const char* file, int line, const std::string& message);

}  // namespace engine::check

#define TC_CHECK(cond, ...)                                                                 \
    do {                                                                                    \
        if (!(cond)) [[unlikely]] {                                                         \
            ::engine::check::Failed(__FILE__, __LINE__, #cond, ::fmt::format(__VA_ARGS__)); \
            return;                                                                         \
        }                                                                                   \
    } while (0)

#define TC_CHECK_RETURN(cond, value, ...)                                                   \
    do {                                                                                    \
        if (!(cond)) [[unlikely]] {                                                         \
            ::engine::check::Failed(__FILE__, __LINE__, #cond, ::fmt::format(__VA_ARGS__)); \
            return value;                                                                   \
        }                                                                                   \
    } while (0)

#define TC_CHECK_FATAL(cond, ...)                                                                \
    do {                                                                                         \
        if (!(cond)) [[unlikely]]                                                                \
            ::engine::check::FailedFatal(__FILE__, __LINE__, #cond, ::fmt::format(__VA_ARGS__)); \
    } while (0)
