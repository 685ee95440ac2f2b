// Shapes of links in map units, shared by the road queries that measure along links.
#pragma once

#include "common/map_point.h"
#include "common/navi_common.h"
#include "common/truncate.h"
#include "map/map_viewport.h" // SaturateToInt32
#include "road/road_records.h"

#include <algorithm>
#include <cstdint>

// A shape point moved by the mesh origin into map units.
inline MapPoint LinkShapeMapPoint(const LinkShape& shape, int index, MapPoint origin) {
    const LinkShapePoint local = shape.Point(index);
    return MapPoint{SaturateToInt32(std::int64_t{origin.x} + local.x),
                    SaturateToInt32(std::int64_t{origin.y} + local.y)};
}

// Whether a shape's box, moved by the mesh origin, meets the square of the radius around a position (edges
// included).
inline bool LinkBoxMeetsSquare(const LinkShapeHeader& header, MapPoint origin, MapPoint position,
                               std::int32_t radius) {
    const std::int64_t x = position.x;
    const std::int64_t y = position.y;
    return origin.x + std::int64_t{header.minX} <= x + radius &&
           origin.x + std::int64_t{header.maxX} >= x - radius &&
           origin.y + std::int64_t{header.minY} <= y + radius &&
           origin.y + std::int64_t{header.maxY} >= y - radius;
}

// Visits the segments of a shape in map units in stored order: visit(segment index, first point, second
// point, length of the shape from its first point to the segment's first point) answers false to stop.
template <typename Visit>
void ForEachShapeSegment(const CNaviCommon& common, const LinkShape& shape, MapPoint origin, Visit visit) {
    double lengthBefore = 0.0;
    MapPoint a = LinkShapeMapPoint(shape, 0, origin);
    for (int segment = 0; segment + 1 < shape.header.pointCount; ++segment) {
        const MapPoint b = LinkShapeMapPoint(shape, segment + 1, origin);
        if (!visit(segment, a, b, lengthBefore)) {
            return;
        }
        lengthBefore += common.GetDistance(&a, &b);
        a = b;
    }
}

// The length of a shape in map units: the sum of its segments.
inline double LinkShapeLength(const CNaviCommon& common, const LinkShape& shape, MapPoint origin) {
    double length = 0.0;
    ForEachShapeSegment(common, shape, origin, [&](int, const MapPoint& a, const MapPoint& b, double) {
        length += common.GetDistance(&a, &b);
        return true;
    });
    return length;
}

// A length along a link's shape (map units, as the nearest-link search measures it) in the unit of the
// link's stored length (metres): scaled by the stored length over the shape's length and held to
// [0, stored length]. Map units are not metres (north-south less so than east-west), so a shape may be
// longer than its stored length, and stored length - offset would go negative.
inline std::int32_t ShapeOffsetInLinkLength(double offset, double shapeLength, std::int32_t linkLength) {
    const double scaled = shapeLength > 0.0 ? offset * (linkLength / shapeLength) : offset;
    return std::clamp(TruncateToInt32(scaled), 0, std::max(linkLength, 0));
}
