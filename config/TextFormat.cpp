/*
 * Expands the markers of a format in a single left-to-right pass, so braces inside an inserted
 * argument are not expanded again.
 */
#include "config/TextFormat.h"

namespace game {

std::string FormatText(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // Doubled braces are tested before markers: "{{0}}" gives the text "{0}", not the first
        // argument.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = format.find('}', i + 1);
            if (close != std::string_view::npos && close > i + 1) {
                std::string_view digits = format.substr(i + 1, close - i - 1);
                // Longer digit runs are rejected, so an index that wrapped around is not used.
                bool numeric = digits.size() <= 6;
                size_t index = 0;
                for (char d : digits) {
                    if (d < '0' || d > '9')
                        numeric = false;
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                if (numeric && index < args.size()) {
                    out += args[index];
                    // The loop's own ++i then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

}  // namespace game
