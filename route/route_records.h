// The records in which the route engine keeps and hands out routes: a found route (RouteRecord) with its
// shape points (RoutePoint) and its per-link data (RouteNode), the matched start and goal (RouteEndpoint),
// the wanted route kind (SearchCondition), a place on a route (RoutePosition), the motion estimate of a GPS
// fix (MatchedPosition) and the next guide point ahead (GuideItem).
//
// Everything but RouteRecord and GuideItem is a plain record, copied bytewise. RouteRecord owns its point
// and node arrays: it is moved, never copied, so that a route lives in exactly one slot. A point refers to
// its link data by index into the route's own node array, so a route keeps its meaning wherever it moves.
// The saved route file stores the same records with a byte offset in place of that index (its reader and
// writer convert); the in-memory sizes below equal the stored ones.
#pragma once

#include "common/map_point.h"
#include "platform/base/cstring.h"
#include "road/road_district.h"     // DistrictWay
#include "road/route_node_points.h" // RoutePosition, shared with the road attribute layers

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Move types of a route request and of the motion analysis.
constexpr std::int32_t ROUTE_MOVE_CAR = 1;
constexpr std::int32_t ROUTE_MOVE_TYPE_2 = 2; // its own cost table and motion rules; no caller asks for it
constexpr std::int32_t ROUTE_MOVE_WALK = 3;

// Node indexes of a RouteNode that name no node of the road data.
constexpr std::int32_t ROUTE_NODE_START_OR_END = -9; // the start piece of a split link, and the final node
constexpr std::int32_t ROUTE_NODE_NOT_FOUND = -1;    // the node's mesh or NodeInfo was not found
// Names an old route's node chosen as a re-route goal. The search keeps that choice in its network
// (rerouteGoalNode) and leaves the old route's node index as it is, so that the joined route keeps the
// real node.
constexpr std::int32_t ROUTE_NODE_REROUTE_GOAL = -999;
constexpr std::int8_t ROUTE_GUIDE_KIND_GOAL = 12; // guide kind of the final node

// The data of one link of a route, taken at the link's start node in travel direction (its from node when
// direction is 0, its to node when 1); one per link and one final node behind the last link.
struct RouteNode {
    // Second-level mesh of that node (the endpoint's mesh for split pieces); 0xFFFFFFFF when not found.
    std::uint32_t meshCode = 0xFFFFFFFFU;
    std::int32_t meshIndex = -1;                   // index of that mesh in the road network's mesh directory
    std::int32_t nodeIndex = ROUTE_NODE_NOT_FOUND; // inside the mesh; see the ROUTE_NODE_* values
    std::int32_t nodeInfoOffset = -1; // byte offset of the node's NodeInfo (position, intersection name)
    std::int32_t linkIndex = -1;      // of the (real) link inside its mesh; -1 for border links and the end
    std::int32_t direction = 0;       // 0 travelled from its from node to its to node, 1 the other way
    std::uint32_t attribute = 0;      // the link's attribute word (road/road_records.h); 0 on the final node
    std::int32_t turnValue = 0;       // signed turn into the link in degrees, positive to the right
    std::int32_t regulationOffset = -1; // of the link's records in its mesh's regulation data
    std::int32_t shapeOffset = -1;      // of the link's LinkShape
    std::int32_t nameOffset = -1;       // of the road's RoadName in the road name file
    std::uint8_t nodeAttribute = 0;     // the node's attribute byte; bits 2-4 its kind
    std::int8_t turnCode = 0;           // 1 to 13, 0 none
    std::int8_t guideKind = 0;          // 0 to 12, ROUTE_GUIDE_KIND_GOAL on the final node
};

// One shape point of a route.
struct RoutePoint {
    MapPoint point{0, 0};
    std::int32_t distance = 0; // from the route start: stored lengths of earlier links plus, inside a link,
                               // the straight distances between its shape points; never decreasing
    std::int32_t time = 0;     // seconds from the route start to the start of the point's link; the last
                               // point carries the whole route's time
    std::int32_t node = -1;    // index in the route's node array of the link that begins here; -1 on a plain
                               // shape point
    std::uint8_t flags = 0;    // bit k - 1: the point lies inside a LinkSection of kind k (1 to 8)
    char tag[3] = {};          // three characters without terminator; "WAY" where a re-route joins
};

// A requested start or goal and the road link it was matched to.
struct RouteEndpoint {
    MapPoint requestedPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::uint32_t meshCode = 0;     // of the matched link
    std::int32_t linkIndex = -1;    // in that mesh
    std::int32_t segmentIndex = -1; // shape segment that holds the foot point
    std::int32_t offset = 0;        // shape length from the link's from node to the foot point
    std::int32_t roadClass = -1;
    MapPoint footPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}; // nearest point of the link's shape
    double distance = 0.0;          // straight distance from the requested point to the foot point
    double segmentBearing = -1.0;   // of the matched segment in its stored direction, degrees
    std::int32_t headingMatch = -1; // -1 no direction known; 0 travel as the link is stored; 1 against it
    double heading = -1.0;          // start only: the requested heading, -1.0 none
    std::int32_t rootLink = -1;     // network index of the endpoint's root link, -1 until inserted
};

// One wanted route kind of a request: one route slot each.
struct SearchCondition {
    std::int32_t costMode = 0;       // 2 time costs, 1 length only
    std::int32_t roadPreference = 0; // 2, 1 or other
    std::int32_t roadSpeedSet = 0;   // ordinary-road speed set: 1 or other
    std::int32_t turnSet = 0;        // 1 or other
    std::int32_t option = 0;         // car only: 0 forbids entering links of facility kind 10
    std::int32_t goalSide = 0;       // 1 forces the approach to a one-way goal link
};

// The motion estimate of one GPS fix, made by route following and read by the navigation controller.
// A new record is the empty one, with the off-road flag "not evaluated".
struct MatchedPosition {
    MapPoint point{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}; // last trustworthy position
    std::int32_t stable = 0;            // 1 when the fix's heading and precision look reliable
    double heading = -1.0;              // smoothed, degrees in [0, 360); -1.0 none
    std::int32_t headingValid = 0;      // 1 when the heading may be used for guidance
    double speed = -1.0;                // km/h
    std::int32_t speedClass = 4;        // 0 to 4 by the move type's speed bands; 4 also an implausible jump
    std::int32_t accelerationClass = 3; // 0 steady, 1 speeding up, 2 slowing down, 3 undetermined
    std::int32_t turnClass = 4;         // 0 straight, 1 right, 2 left, 3 reversing, 4 undetermined
    double errorRadius = 0.0;           // expected GPS error: 50.0, 100.0 or 150.0
    std::int64_t time = 0;              // time stamp of the fix, seconds
    std::int32_t deadReckoning = 0;     // 1 while the navigation controller advances along the route
    std::int32_t offRoad = 2;           // 2 not evaluated; 0 a road lies near, 1 none found
    std::int32_t fixInterval = 1;       // seconds since the previous fix

    // Turns the record into the empty one, leaving the off-road flag as the caller had it.
    void SetEmpty() {
        const std::int32_t keptOffRoad = offRoad;
        *this = MatchedPosition{};
        offRoad = keptOffRoad;
    }
};

// The next guide point ahead on the route. Every field starts at its "none" value, so an item that no
// search has filled reads as "no guide point".
struct GuideItem {
    std::int32_t pointIndex = -1; // route point of the guide point
    std::int32_t nodeIndex = -1;  // node index of that point's RouteNode
    MapPoint point{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    CString name;               // intersection or facility name
    CString directionCode;      // "R", "L", "RD", "LD", "RB", "LB", "RW", "LW", "SW", "S1" or empty
    std::int32_t distance = -1; // route distance from the asking position
    std::int32_t guideKind = 0; // the RouteNode's guide kind, or 13 to 19 for combined highway facilities
    CString thirdText;          // left empty by the route engine
    CString roadName;           // road at or after the guide point
    std::int32_t roadClass = -1;
    std::uint16_t roadCode = 0;   // of the RoadName record; 0 none
    std::int32_t highwayFlag = 0; // 1 for a highway guide point whose guide kind is not 1
};

// One found route, the element of the engine's route slots. An empty slot has no points and no nodes but
// still carries the endpoints, move type and condition of the search that made it.
struct RouteRecord {
    std::vector<RoutePoint> points; // in travel order
    std::vector<RouteNode> nodes;   // one per link, then the final node
    RouteEndpoint start;
    RouteEndpoint goal;
    std::int32_t moveType = 0;
    SearchCondition condition;
    std::unique_ptr<std::uint8_t[]> reservedBlock; // never allocated by the engine; freed with the route
    std::int32_t usesHighway = 0;                  // 1 when a link of the route has road class 0
    // The way from where the vehicle stood at the search to the route's first point, where the search began
    // the route away from it (map units, in travel order); empty when the route begins where it stood.
    std::vector<MapPoint> approach;
    // Where the route begins at a way out of the roads round the vehicle, which its searches could not
    // start on: the stretches of those roads from which a search, in the direction driven, leads out by
    // the same way out and so gives this route again.
    std::vector<DistrictWay> district;

    RouteRecord() = default;
    RouteRecord(RouteRecord&&) noexcept = default;
    RouteRecord& operator=(RouteRecord&&) noexcept = default;
    RouteRecord(const RouteRecord&) = delete;
    RouteRecord& operator=(const RouteRecord&) = delete;

    std::int32_t PointCount() const { return static_cast<std::int32_t>(points.size()); }
    std::int32_t NodeCount() const { return static_cast<std::int32_t>(nodes.size()); }
    bool IsEmpty() const { return points.empty(); }
    // The link data of a point: null on a plain shape point, for an index outside the points, and for a
    // node reference outside the node array.
    const RouteNode* NodeOf(std::int32_t pointIndex) const {
        if (pointIndex < 0 || pointIndex >= PointCount()) {
            return nullptr;
        }
        const std::int32_t node = points[static_cast<std::size_t>(pointIndex)].node;
        return node >= 0 && node < NodeCount() ? &nodes[static_cast<std::size_t>(node)] : nullptr;
    }
    RouteNode* NodeOf(std::int32_t pointIndex) {
        return const_cast<RouteNode*>(static_cast<const RouteRecord*>(this)->NodeOf(pointIndex));
    }
    // Frees the points, nodes, approach, district and reserved block; the endpoints, move type and condition
    // stay.
    void FreeArrays() {
        points = {};
        nodes = {};
        approach = {};
        district = {};
        reservedBlock.reset();
    }
};

// The plain records are copied bytewise and have the sizes of their stored form.
static_assert(std::is_trivially_copyable_v<RouteNode> && sizeof(RouteNode) == 48);
static_assert(std::is_trivially_copyable_v<RoutePoint> && sizeof(RoutePoint) == 24);
static_assert(std::is_trivially_copyable_v<RouteEndpoint> && sizeof(RouteEndpoint) == 80);
static_assert(std::is_trivially_copyable_v<SearchCondition> && sizeof(SearchCondition) == 24);
static_assert(std::is_trivially_copyable_v<RoutePosition> && std::is_trivially_copyable_v<MatchedPosition>);
