// The walk of the dashed and ticked polylines: stops at fixed distances along a polyline, the distance
// carried over from one segment to the next. A segment of a point projected far beyond the screen may be
// billions of pixels long, so only the stops that may fall in the clip rectangle are visited one by one:
// the runs before and after it are passed over a whole number of pattern periods at a time, which keeps
// the pattern's phase and puts every stop near the clip exactly where a full walk would.
#pragma once

#include "platform/base/geometry_types.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace polyline_walk {

// Whole pixels, truncated.
inline int SegmentLength(POINT from, POINT to) {
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // Far-off projected points may lie further apart than an int counts.
    return static_cast<int>(std::min(std::sqrt(dx * dx + dy * dy), static_cast<double>(INT_MAX)));
}

// A coordinate rounded half up, held to the range of LONG: single precision rounds the largest ones past it.
inline LONG RoundedCoordinate(float value) {
    const double rounded = static_cast<double>(value) + 0.5;
    return static_cast<LONG>(std::clamp(rounded, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The point at fraction t of the segment, interpolated in single precision and rounded half up.
inline POINT PointAlong(POINT from, POINT to, float t) {
    const float x = static_cast<float>(from.x) + (static_cast<float>(to.x) - static_cast<float>(from.x)) * t;
    const float y = static_cast<float>(from.y) + (static_cast<float>(to.y) - static_cast<float>(from.y)) * t;
    return POINT{RoundedCoordinate(x), RoundedCoordinate(y)};
}

// The positions along a segment (pixels from its start) whose stops may fall in the clip rectangle: the part
// of the segment inside the rectangle, widened by the rounding of PointAlong (a few pixels, and the single
// precision of its arithmetic on large coordinates). Empty (lo > hi) when the segment misses the rectangle.
struct Window {
    double lo;
    double hi;
};

inline Window ClipWindow(POINT from, POINT to, int length, const RECT& clip) {
    // Liang-Barsky: the fractions t of the segment inside the rectangle, one pixel wider on every side.
    const double x0 = from.x;
    const double y0 = from.y;
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    double t0 = 0.0;
    double t1 = 1.0;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - (clip.left - 1.0), clip.right + 1.0 - x0, y0 - (clip.top - 1.0),
                        clip.bottom + 1.0 - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return Window{1.0, 0.0};
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    if (t0 > t1)
        return Window{1.0, 0.0};
    // PointAlong works in single precision: its error grows with the coordinates' size and the length.
    const double size = std::abs(x0) + std::abs(y0) + std::abs(static_cast<double>(to.x)) +
                        std::abs(static_cast<double>(to.y)) + length;
    const double margin = 4.0 + size / 1048576.0;
    return Window{t0 * length - margin, t1 * length + margin};
}

// The walk's position moved on by whole periods while the next stop (at pos + remaining) and the stop a
// period after it both lie outside the window, before it or after it; the next stop stays short of the
// segment's end.
inline int SkipOutside(int pos, int remaining, int period, int length, const Window& window) {
    const std::int64_t next = std::int64_t{pos} + remaining;
    double target;
    if (window.lo > window.hi || next > window.hi)
        target = length; // nothing more of the segment can fall in the clip
    else if (next < window.lo)
        target = window.lo;
    else
        return pos;
    const auto periods = static_cast<std::int64_t>((target - static_cast<double>(next)) / period) - 1;
    return periods > 0 ? static_cast<int>(pos + periods * period) : pos;
}

// Walks along the polyline, stopping first `remaining` pixels on and then each time at the distance that
// mark(point, from, to, length) answers (the stop and the segment it lies on); the distances repeat every
// `period` pixels (at least 1). A distance carries over from one segment to the next; segmentEnd(to) is
// called for each segment end reached before the next stop. Stops that cannot fall in the clip rectangle
// may be passed over without a call; a caller draws nothing for them anyway.
template <typename Mark, typename SegmentEnd>
void WalkPolyline(const POINT* points, int count, int remaining, int period, const RECT& clip, Mark mark,
                  SegmentEnd segmentEnd) {
    for (int i = 0; i + 1 < count; ++i) {
        const POINT from = points[i];
        const POINT to = points[i + 1];
        const int length = SegmentLength(from, to);
        const Window window = ClipWindow(from, to, length, clip);
        int pos = 0;
        while (pos < length) {
            pos = SkipOutside(pos, remaining, period, length, window);
            if (remaining >= length - pos) {
                segmentEnd(to);
                remaining -= length - pos;
                pos = length;
                continue;
            }
            const POINT at =
                PointAlong(from, to, static_cast<float>(pos + remaining) / static_cast<float>(length));
            pos += remaining;
            remaining = mark(at, from, to, length);
        }
    }
}

} // namespace polyline_walk
