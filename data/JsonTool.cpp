#include "data/JsonTool.h"

namespace game {

std::string JsonTool::StringToDiagonal(std::string_view param) {
#if defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return StringToDiagonal(param, true);
#else
    return StringToDiagonal(param, false);
#endif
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
