#pragma once

// Runs the game program as a child, as a player or a script would.

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Settings.h"

#ifndef TC_PROGRAM
#error "TC_PROGRAM must name the built program"
#endif

namespace autoplay_test {

struct Result {
    int status = -1;
    std::string out;  // standard output, and the error output when asked for
};

// `env` goes before the program ("env -u DISPLAY" and the like); with `withStderr` the error
// output is read into `out` too.
inline Result Run(const std::string& args, const std::string& env, bool withStderr) {
    Result r;
    std::string cmd =
        env + " '" + TC_PROGRAM + "' " + args + (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

inline Result Exec(const std::string& args) {
    return Run(args, "", false);
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The record stored in a data folder's settings store ("" when none).
inline std::string StoredRecord(const std::filesystem::path& dataDir) {
    engine::Settings::Open(dataDir / "settings.db");
    std::string text = engine::Settings::GetString("GameData", "");
    engine::Settings::Close();
    return text;
}

inline std::string Quote(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

}  // namespace autoplay_test
