#pragma once

#include <array>

namespace geometry {

// A point of a cloud; cos is the cosine recorded when it was last considered for an edge.
struct Node {
    int id = 0;
    double x = 0, y = 0;
    double cos = 0;

    Node() = default;
    Node(int id_, double x_, double y_) : id(id_), x(x_), y(y_) {}
};

// An edge of an outline.
struct Line {
    std::array<Node, 2> nodes;

    Line() = default;
    Line(const Node& a, const Node& b) : nodes{a, b} {}
    // Squared distance; only used for ordering.
    static double getLength(const Node& node1, const Node& node2) {
        double dy = node1.y - node2.y, dx = node1.x - node2.x;
        return dy * dy + dx * dx;
    }
};

}  // namespace geometry
