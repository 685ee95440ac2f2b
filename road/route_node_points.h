// What the road attribute layers need of a route: where its node points lie and which node and mesh each
// one carries. The route engine answers these questions for its selected route; the attribute layers, which
// sit below the route engine, see the route only through this interface.
#pragma once

#include <cstdint>

// A place on a route: offset distance units past the point index towards the next point.
struct RoutePosition {
    std::int32_t index = -1;
    double offset = 0.0;
};

// Results of FindNodePoint that name no point.
constexpr std::int32_t NODE_POINT_NONE = -1;          // no point with a node in that direction
constexpr std::int32_t NODE_POINT_OUTSIDE = -2;       // the start lies outside the route
constexpr std::int32_t NODE_POINT_BAD_DIRECTION = -3; // a direction other than +1 and -1
constexpr std::int32_t NODE_POINT_EMPTY_ROUTE = -4;   // the route has no points
constexpr std::int32_t NODE_POINT_NO_ROUTE = -5;      // no route is selected

class CRouteNodePoints {
public:
    virtual ~CRouteNodePoints() = default;
    // The first point at or after (direction +1) or at or before (direction -1) the index that carries a
    // node, with that node's index inside its mesh written to node; one of the negative results above when
    // there is none (node is then not written).
    virtual std::int32_t FindNodePoint(std::int32_t index, std::int32_t* node,
                                       std::int32_t direction) const = 0;
    // The mesh code of the node at or before the point; 0 for an index outside the route or when none.
    virtual std::uint32_t GetNodeMeshAt(std::int32_t index) const = 0;
};
