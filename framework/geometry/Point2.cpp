/*
 * Provides the calling thread's pool of recycled vertices and the text forms of points and
 * windings that SimplePolygon logs.
 */
#include "framework/geometry/Point2.h"

#include <fmt/format.h>
namespace geometry {

LittlePool<Point2>& Point2::Pool() {
    thread_local LittlePool<Point2> pool;
    return pool;
}

std::string Point2::ToString() const {
    return fmt::format("({},{})", x, y);
}

std::string ToString(LoopDir dir) {
    return dir == LoopDir::Clockwise ? "Clockwise" : "Counterclockwise";
}

}  // namespace geometry
