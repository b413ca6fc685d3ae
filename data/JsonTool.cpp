/*
 * Puts a backslash before each double quote when the platform is iOS and copies the text
 * otherwise; backslashes already in the text are copied as they are.
 */
#include "data/JsonTool.h"

#include "engine/host/HostInterop.h"

namespace game {

std::string JsonTool::StringToDiagonal(std::string_view param) {
    return StringToDiagonal(param, engine::host::CurrentPlatform() == engine::host::Platform::IOS);
}

std::string JsonTool::StringToDiagonal(std::string_view param, bool ios) {
    if (!ios)
        return std::string(param);
    std::string out;
    out.reserve(param.size());
    for (char c : param) {
        if (c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

}  // namespace game
