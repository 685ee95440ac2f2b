// Where a route begins under each condition of a request: a car on narrow streets whose ways out lead onto
// roads that one condition may not enter, or that a search reaches by a way that a regulation forbids to go
// on from, gets in the request what each condition finds alone, and is never led along a regulated path.
#include "tests/route/drawn_routes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace drawn;

namespace {

const SearchCondition kHighwayFirst{2, 2, 1, 1, 0, 0};
const SearchCondition kOrdinaryFirst{2, 0, 1, 1, 0, 0};
const SearchCondition kShortest{1, 2, 0, 0, 0, 0};

// What one condition found: its route's links with their directions, and the way to it, or nothing.
struct Found {
    bool routed = false;
    std::vector<std::pair<std::int32_t, std::int8_t>> links;
    std::vector<std::pair<std::int32_t, std::int32_t>> way;
    bool operator==(const Found&) const = default;
};

Found FoundIn(const RouteRecord& route) {
    Found found;
    if (route.IsEmpty()) {
        return found;
    }
    found.routed = true;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        found.links.emplace_back(route.nodes[k].linkIndex, route.nodes[k].direction);
    }
    for (const MapPoint& point : route.approach) {
        found.way.push_back(Xy(point));
    }
    return found;
}

// Each condition's answer in one request with all of them, checked against the same condition alone.
std::vector<Found> EachInTheRequestAsAlone(CCountingRouteEngine& engine, CRoadNetwork* road, MapPoint car,
                                           double heading, MapPoint goal,
                                           const std::vector<SearchCondition>& conditions) {
    engine.SearchRoutes(road, &car, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr, 0, heading,
                        ROUTE_MOVE_CAR, conditions, 0);
    std::vector<Found> inRequest;
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        inRequest.push_back(c < engine.m_Routes.size() ? FoundIn(engine.m_Routes[c]) : Found{});
    }
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        SCOPED_TRACE(testing::Message() << "condition " << c);
        const bool routed = engine.SearchRoutes(road, &car, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr,
                                                nullptr, 0, heading, ROUTE_MOVE_CAR, {conditions[c]}, 0) == 0;
        EXPECT_EQ(inRequest[c], routed ? FoundIn(*engine.m_SelectedRoute) : Found{});
    }
    return inRequest;
}

// The narrow streets K-C-Q and K-P; the road P-E, which ends; from Q the road Q-F-H-G north, whose link F-H
// is of facility kind 10 (unit 50). A car east of K heading west, the goal beside H-G: a condition that
// admits F-H finds the route from Q, in a request after one that does not as well as alone.
TEST(StartConditionsTest, AConditionThatAdmitsALinkFindsItsRouteAfterOneThatDoesNot) {
    DrawnRoutes r(CRoadSketch(R"(
        E                   G



                            H
        P
                            F

        K         C         Q
    )",
                              "KCQ class=8\nKP class=8\nPE class=4\nQF class=4\nFH class=4 facility=10\n"
                              "HG class=4\n",
                              RoadSketchGrid{533946, {500, 500}, 50}));
    SearchCondition admitting = kHighwayFirst;
    admitting.option = 1;
    const MapPoint car = r.Beside("K", 100, 0);
    const MapPoint goal = r.Beside("H", 10, 75);
    const std::vector<Found> found =
        EachInTheRequestAsAlone(r.engine, r.road.get(), car, kWest, goal, {kHighwayFirst, admitting});
    ASSERT_EQ(found.size(), 2U);
    EXPECT_FALSE(found[0].routed);
    EXPECT_TRUE(found[1].routed);
    ASSERT_EQ(r.Search(car, kWest, goal, {admitting}), 0);
    EXPECT_EQ(r.Links(), "QF> FH> HG>");
}

// The one-way narrow street D->A, which ends at A, and the one-way road E->D, which ends at D; from E the
// road E-F, with the goal beside it, but no entry into E-F after D-E (unit 30). A car on D-A can only back
// out to D and on to E, and may not go on from there: no route, with its heading towards D or none, whichever
// link at E the way out is matched to; never the way out's own route, as if it had come by no link.
TEST(StartConditionsTest, ACarBackedOutOfOneWayStreetsIsNotLedOnAlongABannedPath) {
    for (const double heading : {kNorth, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        DrawnRoutes r(
            CRoadSketch(R"(
            D    E    F

            A    B    C
        )",
                        "AD class=8 oneway=back\nCB class=4\nBE class=6 oneway\nDE class=6 oneway=back\n"
                        "FE class=4\nban D E F\n",
                        RoadSketchGrid{533946, {500, 500}, 30}));
        const MapPoint a = r.sketch.Point("A");
        const MapPoint e = r.sketch.Point("E");
        const MapPoint f = r.sketch.Point("F");
        EXPECT_NE(r.Search({a.x, a.y + 18}, heading, {(e.x + f.x) / 2, e.y + 10}), 0);
    }
}

// A town of class-4 roads in a square grid 200 units apart, its south-west corner at (2000, 2000) of mesh
// 533946, and south-west of it the narrow street S0-W1-W2 east (200 and 300 units), with a road that the
// case draws at each of W1 and W2.
class CTownBesideAStreet {
public:
    explicit CTownBesideAStreet(int side) : m_side(side) {
        m_mesh.meshCode = 533946;
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                Node(2000 + 200 * column, 2000 + 200 * row);
            }
        }
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column + 1 < side; ++column) {
                Link(Corner(column, row), Corner(column + 1, row));
                Link(Corner(row, column), Corner(row, column + 1));
            }
        }
        s0 = Node(1000, 1500);
        w1 = Node(1200, 1500);
        w2 = Node(1500, 1500);
    }

    std::int32_t Corner(int column, int row) const { return row * m_side + column; }
    std::int32_t Node(std::int32_t x, std::int32_t y) {
        m_mesh.nodes.push_back({{x, y}, 0, 3, {}});
        return static_cast<std::int32_t>(m_mesh.nodes.size()) - 1;
    }
    std::int32_t Link(std::int32_t from, std::int32_t to, int roadClass = 4, int oneWay = ROAD_ONE_WAY_NONE) {
        RoadModelLink link = RoadModelLinkOfClass(from, to, roadClass);
        link.attribute = WithRoadOneWay(link.attribute, oneWay);
        m_mesh.links.push_back(link);
        return static_cast<std::int32_t>(m_mesh.links.size()) - 1;
    }
    // The link between two nodes, either way; -1 when none.
    std::int32_t LinkBetween(std::int32_t a, std::int32_t b) const {
        for (std::size_t k = 0; k < m_mesh.links.size(); ++k) {
            const RoadModelLink& link = m_mesh.links[k];
            if ((link.from == a && link.to == b) || (link.from == b && link.to == a)) {
                return static_cast<std::int32_t>(k);
            }
        }
        return -1;
    }
    void SetLength(std::int32_t link, std::uint16_t length) {
        m_mesh.links[static_cast<std::size_t>(link)].length = length;
    }
    // No entry into the path's last link, driven from its node before the last, after the links before it.
    void Ban(const std::vector<std::int32_t>& path) {
        RoadModelRegulation regulation;
        const std::int32_t last = LinkBetween(path[path.size() - 2], path.back());
        regulation.kind = m_mesh.links[static_cast<std::size_t>(last)].from == path[path.size() - 2] ? 2 : 1;
        regulation.refs.push_back({last, m_mesh.meshCode});
        for (std::size_t k = path.size() - 2; k > 0; --k) {
            regulation.refs.push_back({LinkBetween(path[k - 1], path[k]), m_mesh.meshCode});
        }
        m_mesh.regulations.push_back(regulation);
    }
    MapPoint Point(std::int32_t node) const {
        const RoadLocalPoint& at = m_mesh.nodes[static_cast<std::size_t>(node)].position;
        const MapPoint corner = RoadMeshCorner(m_mesh.meshCode);
        return {corner.x + at.x, corner.y + at.y};
    }
    // The links of the narrow street come after the roads: a mesh lists its links by level.
    void Write(const CTempDevice& device) const {
        RoadMeshModel mesh = m_mesh;
        mesh.links.push_back(RoadModelLinkOfClass(s0, w1, 8));
        mesh.links.push_back(RoadModelLinkOfClass(w1, w2, 8));
        WriteRoadData({mesh}, {}).Write(device);
    }
    // Whether a route runs along a path of nodes, link after link.
    bool RunsAlong(const RouteRecord& route, const std::vector<std::int32_t>& path) const {
        std::vector<std::int32_t> links;
        for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
            links.push_back(route.nodes[k].linkIndex);
        }
        std::vector<std::int32_t> wanted;
        for (std::size_t k = 0; k + 1 < path.size(); ++k) {
            wanted.push_back(LinkBetween(path[k], path[k + 1]));
        }
        return std::search(links.begin(), links.end(), wanted.begin(), wanted.end()) != links.end();
    }

    std::int32_t s0 = -1;
    std::int32_t w1 = -1;
    std::int32_t w2 = -1;

private:
    int m_side;
    RoadMeshModel m_mesh;
};

// A town written as the road layer, with a route engine, and a car on its street 100 units east of S0.
struct COpenedTown {
    explicit COpenedTown(const CTownBesideAStreet& town) {
        town.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
        const MapPoint s0 = town.Point(town.s0);
        car = MapPoint{s0.x + 100, s0.y};
    }

    const CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CCountingRouteEngine engine{&common};
    MapPoint car{};
};

// The regulated corner of a town: Y, X beside it on the north row, the road Y-A out of the town and the road
// A-G north from A with the goal beside it; no entry into A-G after X-Y, Y-A. A search that reaches Y from X
// first goes no further; one that reaches it from below leads on.
struct RegulatedCorner {
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t a = -1;
    std::int32_t g = -1;
    MapPoint goal{};
};

RegulatedCorner AddRegulatedCorner(CTownBesideAStreet& town, int yColumn, int xColumn, int side) {
    RegulatedCorner corner;
    corner.y = town.Corner(yColumn, side - 1);
    corner.x = town.Corner(xColumn, side - 1);
    const MapPoint y = town.Point(corner.y);
    const MapPoint origin = RoadMeshCorner(533946);
    const std::int32_t ax = y.x - origin.x + (yColumn == 0 ? -200 : 200);
    corner.a = town.Node(ax, y.y - origin.y);
    corner.g = town.Node(ax, y.y - origin.y + 200);
    town.Link(corner.y, corner.a);
    town.Link(corner.a, corner.g);
    town.Ban({corner.x, corner.y, corner.a, corner.g});
    corner.goal = MapPoint{origin.x + ax + 10, y.y + 100};
    return corner;
}

// The program's three conditions on a 17 x 17 town whose north-west corner Y is regulated, with X east of Y
// and X' south of it, the link X'-Y stored 140 long; the road at W1 ends, the one at W2 runs one-way into the
// town's south-east corner. Where a condition's costs reach Y from X it finds no route; the shortest reaches
// it from X' and finds its route from W2, in the request as alone, never along X-Y, Y-A, A-G.
TEST(StartConditionsTest, EachConditionFindsInTheRequestTheRouteItFindsAlone) {
    constexpr int kSide = 17;
    CTownBesideAStreet town(kSide);
    const RegulatedCorner corner = AddRegulatedCorner(town, 0, 1, kSide);
    town.SetLength(town.LinkBetween(town.Corner(0, kSide - 2), corner.y), 140);
    const std::int32_t end = town.Node(1200, 1300);
    town.Link(town.w1, end);
    town.Link(town.w2, town.Corner(kSide - 1, 0), 4, ROAD_ONE_WAY_FORWARD);
    COpenedTown opened(town);
    CCountingRouteEngine& engine = opened.engine;
    CRoadNetwork& road = *opened.road;
    const MapPoint car = opened.car;
    const std::vector<SearchCondition> conditions{kHighwayFirst, kOrdinaryFirst, kShortest};
    const std::vector<Found> found =
        EachInTheRequestAsAlone(engine, &road, car, kEast, corner.goal, conditions);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_TRUE(found[2].routed);
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        if (engine.SearchRoutes(&road, &car, ROUTE_ROAD_ANY, &corner.goal, ROUTE_ROAD_ANY, nullptr, nullptr,
                                0, kEast, ROUTE_MOVE_CAR, {conditions[c]}, 0) != 0) {
            continue;
        }
        SCOPED_TRACE(testing::Message() << "condition " << c);
        const RouteRecord& route = *engine.m_SelectedRoute;
        EXPECT_FALSE(town.RunsAlong(route, {corner.x, corner.y, corner.a, corner.g}));
        EXPECT_EQ(Xy(route.points.front().point), Xy(town.Point(town.w2)));
        ASSERT_FALSE(route.approach.empty());
        EXPECT_EQ(Xy(route.approach.front()), Xy(car));
    }
}

// A town whose north-east corner Y is regulated, with X west of it and the road Y-A east; the road at W1
// leads up to the town's north-west corner, so that the search reaches Y from X first; the one at W2 runs
// one-way into its south-east corner (on a 5 x 5 town, stored 5000 long), from where a search reaches Y from
// below. A ban over several links hides no arrival, on the streets as on roads: the arrival at Y-A from X is
// labelled apart from the one from below, which leads on; the car is led out of its streets and never along
// the banned path.
TEST(StartConditionsTest, ABanOverSeveralLinksHidesNoArrivalAndIsNeverDriven) {
    for (const int side : {17, 5}) {
        SCOPED_TRACE(testing::Message() << side << " x " << side);
        CTownBesideAStreet town(side);
        const RegulatedCorner corner = AddRegulatedCorner(town, side - 1, side - 2, side);
        town.Link(town.w1, town.Corner(0, side - 1));
        const std::int32_t intoTown = town.Link(town.w2, town.Corner(side - 1, 0), 4, ROAD_ONE_WAY_FORWARD);
        if (side == 5) {
            town.SetLength(intoTown, 5000);
        }
        COpenedTown opened(town);
        const MapPoint car = opened.car;
        ASSERT_EQ(opened.engine.SearchRoutes(opened.road.get(), &car, ROUTE_ROAD_ANY, &corner.goal,
                                             ROUTE_ROAD_ANY, nullptr, nullptr, 0, kEast, ROUTE_MOVE_CAR,
                                             {kTimeCosts}, 0),
                  0);
        const RouteRecord& route = *opened.engine.m_SelectedRoute;
        EXPECT_FALSE(town.RunsAlong(route, {corner.x, corner.y, corner.a, corner.g}));
        ASSERT_FALSE(route.approach.empty());
        EXPECT_EQ(Xy(route.approach.front()), Xy(car));
        EXPECT_EQ(Xy(route.approach.back()), Xy(route.points.front().point));
        // From the road at W2 alone the route leads on from below.
        const MapPoint w2 = town.Point(town.w2);
        ASSERT_EQ(opened.engine.SearchRoutes(opened.road.get(), &w2, ROUTE_ROAD_ANY, &corner.goal,
                                             ROUTE_ROAD_ANY, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                             {kTimeCosts}, 0),
                  0);
        EXPECT_FALSE(
            town.RunsAlong(*opened.engine.m_SelectedRoute, {corner.x, corner.y, corner.a, corner.g}));
    }
}

} // namespace
