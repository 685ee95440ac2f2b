// A search request on a drawn road network as the worker runs it, and what its route is made of in the
// drawing's own names: shared by the tests of where a route begins.
#pragma once

#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace drawn {

inline const SearchCondition kTimeCosts{2, 2, 1, 1, 0, 0};
constexpr double kEast = 90.0;
constexpr double kWest = 270.0;
constexpr double kNorth = 0.0;

// A point as a pair, to compare and print.
inline std::pair<std::int32_t, std::int32_t> Xy(MapPoint p) {
    return {p.x, p.y};
}

// The drawn names of a route's links, each with ">" when travelled as drawn and "<" against it ("AB> BT>");
// a link cut at mesh edges is named once.
inline std::string LinksOf(const CRoadSketch& sketch, const RouteRecord& route) {
    std::string text;
    std::string last;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        const RouteNode& node = route.nodes[k];
        const std::string name = sketch.LinkName(node.meshCode, node.linkIndex);
        if (name.empty()) {
            continue; // the join of two meshes
        }
        const RoadLinkRef drawn = sketch.Link(name);
        const std::string travelled = name + (node.direction == drawn.direction ? ">" : "<");
        if (travelled != last) {
            text += (text.empty() ? "" : " ") + travelled;
        }
        last = travelled;
    }
    return text;
}

// A search request on a drawn network, as the worker runs it; the route selected after it.
struct DrawnRoutes {
    explicit DrawnRoutes(const CRoadSketch& drawn) : sketch(drawn) {
        sketch.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    }
    std::int32_t Search(MapPoint start, double heading, MapPoint goal,
                        std::int32_t goalRoadType = ROUTE_ROAD_ANY, std::int32_t moveType = ROUTE_MOVE_CAR) {
        return Search(start, heading, goal, {kTimeCosts}, goalRoadType, moveType);
    }
    // The trip starts at the time given (seconds since 1970, UTC; 0 none).
    std::int32_t Search(MapPoint start, double heading, MapPoint goal,
                        const std::vector<SearchCondition>& conditions,
                        std::int32_t goalRoadType = ROUTE_ROAD_ANY, std::int32_t moveType = ROUTE_MOVE_CAR,
                        std::int64_t time = 0) {
        return engine.SearchRoutes(road.get(), &start, ROUTE_ROAD_ANY, &goal, goalRoadType, nullptr, nullptr,
                                   0, heading, moveType, conditions, time);
    }
    std::int32_t Reroute(MapPoint position, double heading) {
        return engine.Reroute(road.get(), &position, ROUTE_ROAD_ANY, nullptr, nullptr, 0, heading, 0);
    }
    const RouteRecord& Route() const { return *engine.m_SelectedRoute; }
    // The drawn names of the selected route's links (LinksOf).
    std::string Links() const { return LinksOf(sketch, Route()); }
    // The name of the link a route end was matched to.
    std::string EndLink(const RouteEndpoint& end) const {
        return sketch.LinkName(end.meshCode, end.linkIndex);
    }
    MapPoint Beside(const char* node, std::int32_t dx, std::int32_t dy) const {
        const MapPoint p = sketch.Point(node);
        return MapPoint{p.x + dx, p.y + dy};
    }

    CRoadSketch sketch;
    CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CCountingRouteEngine engine{&common};
};

// A point a share of the way from one node to another.
inline MapPoint Between(const CRoadSketch& sketch, const char* from, const char* to, double share) {
    const MapPoint a = sketch.Point(from);
    const MapPoint b = sketch.Point(to);
    return {a.x + static_cast<std::int32_t>((b.x - a.x) * share),
            a.y + static_cast<std::int32_t>((b.y - a.y) * share)};
}

// The letters of the drawn nodes that a way passes, in order ("KME").
inline std::string Letters(const CRoadSketch& sketch, const std::vector<MapPoint>& way) {
    std::string letters;
    for (const MapPoint& point : way) {
        const std::string letter = sketch.LetterAt(point);
        if (!letter.empty() && (letters.empty() || letters.back() != letter[0])) {
            letters += letter;
        }
    }
    return letters;
}

// What a drawn case wants of a car's search (its result given): no route where it wants no links; else its
// route's links, the way the car is led to it ("" none), and that way from the car to the route's first
// point.
inline void ExpectRouteFromTheCar(const DrawnRoutes& r, std::int32_t result, const MapPoint& car,
                                  const std::string& links, const std::string& way) {
    if (links.empty()) {
        EXPECT_NE(result, 0) << r.Links() << " led " << Letters(r.sketch, r.Route().approach);
        return;
    }
    EXPECT_EQ(result, 0);
    if (result != 0) {
        return;
    }
    EXPECT_EQ(r.Links(), links);
    EXPECT_EQ(Letters(r.sketch, r.Route().approach), way);
    if (!r.Route().approach.empty()) {
        EXPECT_EQ(Xy(r.Route().approach.front()), Xy(car));
        EXPECT_EQ(Xy(r.Route().approach.back()), Xy(r.Route().points.front().point));
    }
}

} // namespace drawn
