/*
 * Converts between KeyCode values and their text names through one table, built on first use and
 * indexed by the enum's numeric value.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cstring>
#include <string>

namespace engine {
namespace {

const std::array<std::string, static_cast<size_t>(KeyCode::Count)>& Names() {
    static const auto names = [] {
        std::array<std::string, static_cast<size_t>(KeyCode::Count)> n;
        const char* fixed[] = {
            "None",   "Escape",    "Return",     "Backspace",   "Tab",         "Space",
            "Delete", "LeftArrow", "RightArrow", "UpArrow",     "DownArrow",   "Home",
            "End",    "LeftShift", "RightShift", "LeftControl", "RightControl"};
        // Position is the enum value, so the fill order must match KeyCode: 17 fixed names take 0
        // to 16, "A" lands at 17, "Alpha0" at 43 and "F1" at 53.
        size_t i = 0;
        for (const char* f : fixed) n[i++] = f;
        for (char c = 'A'; c <= 'Z'; ++c) n[i++] = std::string(1, c);
        for (int d = 0; d <= 9; ++d) n[i++] = "Alpha" + std::to_string(d);
        for (int f = 1; f <= 12; ++f) n[i++] = "F" + std::to_string(f);
        return n;
    }();
    return names;
}

}  // namespace

KeyCode KeyCodeFromName(const char* name) {
    if (!name)
        return KeyCode::None;
    const auto& n = Names();
    // Index 0 is "None", which the last return yields anyway.
    for (size_t i = 1; i < n.size(); ++i)
        if (strcasecmp(n[i].c_str(), name) == 0)
            return static_cast<KeyCode>(i);
    // Aliases work on input only: "Back" gives Escape, which KeyCodeName writes as "Escape".
    if (strcasecmp(name, "Back") == 0)
        return KeyCode::Escape;
    if (strcasecmp(name, "Enter") == 0)
        return KeyCode::Return;
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    size_t i = static_cast<size_t>(key);
    return i < Names().size() ? Names()[i].c_str() : "None";
}

}  // namespace engine
