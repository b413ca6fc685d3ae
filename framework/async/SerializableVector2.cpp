/*
 * Formats the vector's two components as text through fmt, x first.
 */
#include "framework/async/SerializableVector2.h"

#include <fmt/format.h>

namespace async::serialization {

std::string SerializableVector2::ToString() const {
    return fmt::format("[{}, {}]", x, y);
}

}  // namespace async::serialization
