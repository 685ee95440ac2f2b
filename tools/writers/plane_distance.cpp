/*
 * Measures how far a point lies from a segment, an open line or a closed ring; the last two take
 * the nearest of their segments.
 */
#include "tools/writers/plane_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>

double SegmentDistance(double px, double py, const LongXY& a, const LongXY& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    // Here length is the squared length. For a segment from (0, 0) to (10, 0) and the point (13,
    // 4), t is 1.3, clamped to 1, and the distance is 5. A segment of no length counts as its
    // point a.
    const double t = length == 0.0 ? 0.0 : std::clamp(((px - a.x) * dx + (py - a.y) * dy) / length, 0.0, 1.0);
    return std::hypot(px - a.x - t * dx, py - a.y - t * dy);
}

double LineDistance(double px, double py, const std::vector<LongXY>& line) {
    // Stays infinite for a line of fewer than two points.
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        nearest = std::min(nearest, SegmentDistance(px, py, line[i], line[i + 1]));
    }
    return nearest;
}

double RingDistance(double px, double py, const std::vector<LongXY>& ring) {
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const LongXY& a = ring[i];
        const LongXY& b = ring[(i + 1) % ring.size()];
        // Each edge crossed to the right of the point flips the side. The first test also skips
        // level edges, which keeps the division from being by zero.
        if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y)) {
            inside = !inside;
        }
        nearest = std::min(nearest, SegmentDistance(px, py, a, b));
    }
    return inside ? 0.0 : nearest;
}
