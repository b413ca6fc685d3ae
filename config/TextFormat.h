#pragma once

// Composite formatting of translated texts: "{0}", "{1}" ... are replaced by the arguments in
// that position; "{{" and "}}" stand for single braces. A marker without an argument, or one
// that is not a number, is kept as written, so a missing argument never loses text.

#include <string>
#include <string_view>
#include <vector>

namespace game {

std::string FormatText(std::string_view format, const std::vector<std::string>& args);

}  // namespace game
