#pragma once

#include <string>
#include <string_view>

namespace game {

class JsonTool {
public:
    // On iOS (the platform the program runs on, as the native bridge sees it) every double
    // quote gains a leading backslash; elsewhere the text is unchanged.
    static std::string StringToDiagonal(std::string_view param);
    static std::string StringToDiagonal(std::string_view param, bool ios);
};

}  // namespace game
