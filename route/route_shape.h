// The display shape of a route: its points thinned to at most one per pixel cell at a drawing scale (plus
// some of the points where links begin), each kept vertex with its route point, its position, the kind of
// stroke it starts and the turn at it. CRouteEngine::MakeRouteShapes builds one per route slot and
// CRouteEngine::DrawRoute draws one into a map frame; the caller keeps them between the two.
#pragma once

#include "common/map_point.h"

#include <array>
#include <cstdint>
#include <vector>

class CPen;

// Shape kind bits: which pens stroke the route from a vertex on.
constexpr std::int8_t SHAPE_KIND_HIGHWAY = 0x01;   // the route's last link so far is a highway (class 0)
constexpr std::int8_t SHAPE_KIND_SECTION_2 = 0x02; // the point lies in a link section of kind 2 alone
constexpr int ROUTE_SHAPE_KINDS = 4;

// A vertex whose turn is above this many degrees gets a dot.
constexpr double ROUTE_SHAPE_DOT_TURN = 90.0;

struct RouteShapeVertex {
    std::int32_t pointIndex = 0; // into the route's points
    MapPoint position{0, 0};     // the route point's position
    std::int8_t kind = 0;        // SHAPE_KIND_* bits, 0 to 3
    double turnAngle = 0.0;      // absolute change of direction here, degrees in [0, 180]
};

// The shape of one route slot; an empty shape has no vertices.
struct RouteShape {
    std::vector<RouteShapeVertex> vertices;

    std::int32_t VertexCount() const { return static_cast<std::int32_t>(vertices.size()); }
};

// The pens of the four shape kinds, indexed by kind; a null pen leaves that kind unstroked. The pens stay
// the caller's.
using RoutePenTable = std::array<CPen*, ROUTE_SHAPE_KINDS>;
