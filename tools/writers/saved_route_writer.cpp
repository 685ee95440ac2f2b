/*
 * Turns a route record into the bytes of a saved route file and offers a sample route for it.
 * SavedRouteBytes appends the head, the nodes and the points to one buffer, so the order of its
 * calls is the layout of the file. The two offset functions work from the same record sizes and
 * have to change together with it.
 */
#include "tools/writers/saved_route_writer.h"

namespace {

void AppendPoint(LeBytes& bytes, const MapPoint& point) {
    AppendLe(bytes, point.x);
    AppendLe(bytes, point.y);
}

void AppendZeros(LeBytes& bytes, std::size_t count) {
    bytes.insert(bytes.end(), count, 0);
}

// The record takes 80 bytes. The first two runs of zeros bring the doubles after them to offsets
// 40 and 64, multiples of eight, and the last run fills the record.
void AppendEndpoint(LeBytes& bytes, const RouteEndpoint& e) {
    AppendPoint(bytes, e.requestedPoint);
    AppendLe(bytes, e.meshCode);
    AppendLe(bytes, e.linkIndex);
    AppendLe(bytes, e.segmentIndex);
    AppendLe(bytes, e.offset);
    AppendLe(bytes, e.roadClass);
    AppendPoint(bytes, e.footPoint);
    AppendZeros(bytes, 4);
    AppendLe(bytes, e.distance);
    AppendLe(bytes, e.segmentBearing);
    AppendLe(bytes, e.headingMatch);
    AppendZeros(bytes, 4);
    AppendLe(bytes, e.heading);
    AppendLe(bytes, e.rootLink);
    AppendZeros(bytes, 4);
}

void AppendNode(LeBytes& bytes, const RouteNode& n) {
    AppendLe(bytes, n.meshCode);
    AppendLe(bytes, n.meshIndex);
    AppendLe(bytes, n.nodeIndex);
    AppendLe(bytes, n.nodeInfoOffset);
    AppendLe(bytes, n.linkIndex);
    AppendLe(bytes, n.direction);
    AppendLe(bytes, n.attribute);
    AppendLe(bytes, n.turnValue);
    AppendLe(bytes, n.regulationOffset);
    AppendLe(bytes, n.shapeOffset);
    AppendLe(bytes, n.nameOffset);
    AppendLe(bytes, n.nodeAttribute);
    AppendLe(bytes, n.turnCode);
    AppendLe(bytes, n.guideKind);
    // Fills the node to 48 bytes, the stride that the point offsets and the node references count
    // with.
    AppendZeros(bytes, 1);
}

} // namespace

// The points follow the last node, so their place depends on the node count: with 3 nodes, point 2
// lies at 196 + 144 + 48 = 388. The index is not checked against the route.
std::size_t SavedRoutePointAt(const RouteRecord& route, std::size_t point) {
    return kSavedRouteNodesAt + 48 * route.nodes.size() + 24 * point;
}

// The position (8 bytes), the distance (4) and the time (4) come before the reference.
std::size_t SavedRouteNodeReferenceAt(const RouteRecord& route, std::size_t point) {
    return SavedRoutePointAt(route, point) + 16;
}

LeBytes SavedRouteBytes(const RouteRecord& route) {
    LeBytes bytes;
    AppendEndpoint(bytes, route.start);
    AppendEndpoint(bytes, route.goal);
    AppendLe(bytes, route.moveType);
    const SearchCondition& c = route.condition;
    for (const std::int32_t field :
         {c.costMode, c.roadPreference, c.roadSpeedSet, c.turnSet, c.option, c.goalSide}) {
        AppendLe(bytes, field);
    }
    // The point count comes before the node count, although the nodes come before the points.
    AppendLe(bytes, static_cast<std::int32_t>(route.points.size()));
    AppendLe(bytes, static_cast<std::int32_t>(route.nodes.size()));
    for (const RouteNode& node : route.nodes) {
        AppendNode(bytes, node);
    }
    for (const RoutePoint& point : route.points) {
        AppendPoint(bytes, point.point);
        AppendLe(bytes, point.distance);
        AppendLe(bytes, point.time);
        // With 3 nodes, index 2 is stored as 96, while -1 and 3 are both stored as -1.
        const bool hasNode = point.node >= 0 && static_cast<std::size_t>(point.node) < route.nodes.size();
        AppendLe(bytes, hasNode ? 48 * point.node : std::int32_t{-1});
        AppendLe(bytes, point.flags);
        for (const char ch : point.tag) {
            AppendLe(bytes, ch);
        }
    }
    return bytes;
}

RouteRecord SampleSavedRoute() {
    RouteRecord route;
    route.start =
        RouteEndpoint{{12345, 23456}, 533946, 17, 2, 345, 4, {12340, 23450}, 7.5, 89.25, 0, 92.5, 1001};
    route.goal =
        RouteEndpoint{{34567, 45678}, 533957, 23, 1, 678, 6, {34560, 45670}, 12.125, 271.5, 1, -1.0, 1002};
    route.moveType = ROUTE_MOVE_CAR;
    route.condition = SearchCondition{2, 1, 1, 1, 1, 1};
    // A link of class 2, a highway link (class 0), then the final node.
    route.nodes = {
        RouteNode{533946, 0, 11, 130, 17, 0, 0x0102, 0, 40, 400, 24, 0x05, 1, 3},
        RouteNode{533947, 1, 12, 150, 9, 1, 0x0000, -45, 60, 800, 48, 0x09, -3, 5},
        RouteNode{533957, 3, ROUTE_NODE_START_OR_END, 190, -1, 0, 0, 0, -1, -1, -1, 0, 0,
                  ROUTE_GUIDE_KIND_GOAL},
    };
    // Points 0, 4 and 9 carry the three nodes, stored as 0, 48 and 96.
    const std::int32_t nodeAt[10] = {0, -1, -1, -1, 1, -1, -1, -1, -1, 2};
    for (int i = 0; i < 10; ++i) {
        RoutePoint point;
        // The last term bends the line: point 2 lies at y 23450 + 4400 + 1400 = 29250.
        point.point = MapPoint{12340 + 2500 * i, 23450 + 2200 * i + (i % 3) * 700};
        point.distance = 3000 * i;
        point.time = 110 * i;
        point.node = nodeAt[i];
        point.flags = static_cast<std::uint8_t>(i == 2 || i == 3 ? 2 : i == 6 ? 5 : 0);
        if (i == 7) {
            point.tag[0] = 'W';
            point.tag[1] = 'A';
            point.tag[2] = 'Y';
        }
        route.points.push_back(point);
    }
    return route;
}
