/*
 * Turns a clock time into minute * 60 + second. The text form accepts two or three fields of one
 * or two digits, throws std::invalid_argument for other text, and passes the fields to the
 * LocalDateTime form.
 */
#include "data/TimeAlgorithm.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace game {

int32_t TimeAlgorithm::ConvertTimeToSecond(const engine::LocalDateTime& time) {
    return time.minute * 60 + time.second;
}

int32_t TimeAlgorithm::ConvertTimeToSecond(std::string_view text) {
    std::vector<int> parts;
    size_t i = 0;
    // `<=` gives a trailing colon one more, empty part. That break leaves i within the text, so
    // "12:" fails the check below.
    while (i <= text.size()) {
        size_t end = text.find(':', i);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view part = text.substr(i, end - i);
        if (part.empty() || part.size() > 2)
            break;
        int v = 0;
        for (char c : part) {
            if (c < '0' || c > '9')
                throw std::invalid_argument("Not a clock time: '" + std::string(text) + "'");
            v = v * 10 + (c - '0');
        }
        parts.push_back(v);
        i = end + 1;
    }
    // The count is tested first, so the indexing stays in range.
    bool ok = (parts.size() == 2 || parts.size() == 3) && i > text.size() && parts[0] < 24 &&
              parts[1] < 60 && (parts.size() == 2 || parts[2] < 60);
    if (!ok)
        throw std::invalid_argument("Not a clock time: '" + std::string(text) + "'");
    engine::LocalDateTime t;
    t.hour = parts[0];
    t.minute = parts[1];
    t.second = parts.size() == 3 ? parts[2] : 0;
    return ConvertTimeToSecond(t);
}

}  // namespace game
