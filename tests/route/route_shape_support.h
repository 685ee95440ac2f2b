// Routes drawn by hand for the shape and drawing tests: points in map units, some of them where a link of a
// road class begins, some with section flags; the last point carries the final node.
#pragma once

#include "route/route_records.h"
#include "route/route_shape.h"

#include <vector>

struct SketchPoint {
    std::int32_t x;
    std::int32_t y;
    int roadClass = -1; // 0 and above: a link of this class begins here
    std::uint8_t flags = 0;
};

inline RouteRecord HandRoute(const std::vector<SketchPoint>& points) {
    RouteRecord route;
    for (const SketchPoint& p : points) {
        RoutePoint point;
        point.point = MapPoint{p.x, p.y};
        point.flags = p.flags;
        if (p.roadClass >= 0) {
            RouteNode node;
            node.attribute = static_cast<std::uint32_t>(p.roadClass);
            route.nodes.push_back(node);
            point.node = static_cast<std::int32_t>(route.nodes.size() - 1);
        }
        route.points.push_back(point);
    }
    RouteNode final;
    final.attribute = 0;
    final.guideKind = ROUTE_GUIDE_KIND_GOAL;
    route.nodes.push_back(final);
    route.points.back().node = static_cast<std::int32_t>(route.nodes.size() - 1);
    return route;
}

// A straight route of n points, spacing map units apart, eastward from (x, y); a link of class 2 begins at
// its first point.
inline RouteRecord StraightRoute(std::int32_t x, std::int32_t y, int n, std::int32_t spacing) {
    std::vector<SketchPoint> points;
    for (int i = 0; i < n; ++i) {
        points.push_back(SketchPoint{x + i * spacing, y, i == 0 ? 2 : -1});
    }
    return HandRoute(points);
}

inline std::vector<std::int32_t> PointIndexes(const RouteShape& shape) {
    std::vector<std::int32_t> indexes;
    for (const RouteShapeVertex& vertex : shape.vertices) {
        indexes.push_back(vertex.pointIndex);
    }
    return indexes;
}
