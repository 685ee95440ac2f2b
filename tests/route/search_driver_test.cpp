// One search from start to goal as the worker runs it, and the route record made from it, over drawn
// networks: the links taken and the guidance at each junction (turn codes and guide kinds) for a grid, a pair
// of one-way streets, a turn ban and a highway with ramps; distances in one unit; the goal beyond a
// forbidden turn onto a one-way street; the class masks; and a re-route joined to the old route.
#include "tests/route/route_test_support.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr SearchCondition kLengthCosts{1, 0, 0, 0, 0, 0};

MapPoint Middle(const CRoadSketch& sketch, const char* a, const char* b) {
    const MapPoint p = sketch.Point(a);
    const MapPoint q = sketch.Point(b);
    return MapPoint{(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// SearchOne under one condition, then the route built from its labels.
std::int32_t SearchAndBuild(CSketchedSearch& s, MapPoint start, MapPoint goal, RouteRecord* route,
                            const SearchCondition& condition = kLengthCosts,
                            RouteRecord* oldRoute = nullptr) {
    s.network.moveType = ROUTE_MOVE_CAR;
    s.network.conditions = {condition};
    s.network.currentCondition = 0;
    const std::int32_t result =
        s.engine.SearchOne(&start, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, -1.0, s.engine.m_MatchRadius,
                           s.engine.m_MatchMaxAngle, oldRoute, &s.network);
    return result != 0 ? result : s.engine.BuildRoute(&s.network, route);
}

// One number per node of a field.
template <typename Field>
std::string NodeFields(const RouteRecord& route, Field field) {
    std::string text;
    for (const RouteNode& node : route.nodes) {
        text += (text.empty() ? "" : " ") + std::to_string(static_cast<int>(field(node)));
    }
    return text;
}

// What every route promises: distances and times never fall, the points of one link share one time, each
// link begins at a point that refers to it, and the last point is the goal with the final node.
void ExpectWellFormed(const RouteRecord& route, const char* legend) {
    ASSERT_GE(route.PointCount(), 2) << legend;
    ASSERT_EQ(route.points.back().node, route.NodeCount() - 1) << legend;
    EXPECT_EQ(route.nodes.back().guideKind, ROUTE_GUIDE_KIND_GOAL) << legend;
    std::int32_t nodes = 0;
    for (std::int32_t p = 0; p < route.PointCount(); ++p) {
        const RoutePoint& point = route.points[static_cast<std::size_t>(p)];
        if (point.node >= 0) {
            EXPECT_EQ(point.node, nodes++) << legend << " point " << p;
        }
        if (p == 0) {
            continue;
        }
        const RoutePoint& before = route.points[static_cast<std::size_t>(p - 1)];
        EXPECT_GE(point.distance, before.distance) << legend << " point " << p;
        EXPECT_GE(point.time, before.time) << legend << " point " << p;
        if (point.node < 0) {
            EXPECT_EQ(point.time, before.time) << legend << " point " << p;
        }
    }
    EXPECT_EQ(nodes, route.NodeCount()) << legend;
}

struct Scenario {
    const char* legend;
    const char* drawing;
    const char* table;
    const char* from[2]; // the start lies halfway between two nodes
    const char* to[2];   // and the goal too
    const char* links;
    const char* turnCodes;  // one per node, the final node included
    const char* guideKinds; // likewise
};

TEST(SearchDriverTest, RoutesOnDrawnNetworksTakeTheExpectedLinksAndGuidance) {
    const char* grid = R"(
        A-----B-----C
        |     |     |
        D-----E-----F
        |     |     |
        G-----H-----I
    )";
    const char* gridTable = "ABC class=6\nDEF class=6\nGHI class=6\nADG class=6\nBEH class=6\nCFI class=6";
    const char* pair = R"(
        A-----B-----C
        |           |
        D-----E-----F
    )";
    const char* banned = R"(
        A-----B-----C
        |     |     |
        D-----E-----F
    )";
    const char* highway = R"(
        A-----B-----------------C-----D
              |                 |
              E--------F--------G
    )";
    const char* fork = R"(
        A-----B-----C
               \
                D-----E
    )";
    const std::string highwayTable = "AB class=6 length=100\nBC class=6 length=5000\nCD class=6 length=100\n"
                                     "EF class=0 length=500\nFG class=0 length=500\nGC class=6 length=100\n"
                                     "F kind=2\n";
    const std::string shortConnector = highwayTable + "BE class=6 facility=4 length=46";
    const std::string longConnector = highwayTable + "BE class=6 facility=4 length=47";
    const Scenario scenarios[] = {
        {"grid: right at B, straight on at E",
         grid,
         gridTable,
         {"A", "B"},
         {"E", "H"},
         "AB BE EH",
         "0 1 7 0",
         "0 0 0 12"},
        {"grid without turn-angle records: the turn angle alone",
         grid,
         "ABC class=6 noturns\nDEF class=6 noturns\nGHI class=6 noturns\nADG class=6 noturns\n"
         "BEH class=6 noturns\nCFI class=6 noturns",
         {"A", "B"},
         {"E", "H"},
         "AB BE EH",
         "0 1 7 0",
         "0 0 0 12"},
        {"one-way pair: round the block to come back west",
         pair,
         "AB class=6 oneway\nBC class=6 oneway\nDE class=6 oneway=back\nEF class=6 oneway=back\n"
         "AD class=6\nCF class=6",
         {"B", "C"},
         {"A", "B"},
         "BC CF EF DE AD AB",
         "0 1 1 7 1 1 0",
         "0 0 0 0 0 0 12"},
        {"turn ban: the lower street, left at D and F",
         banned,
         "AB class=6 length=100\nBC class=6 length=100\nAD class=6 length=100\nCF class=6 length=100\n"
         "DE class=6 length=110\nEF class=6 length=110\nBE class=6 length=50\nban A B C",
         {"A", "D"},
         {"C", "F"},
         "AD DE EF CF",
         "0 2 7 2 0",
         "0 0 0 0 12"},
        {"motorway to motorway over a node of kind 1: guide kind 11, no turn code",
         "A-----B-----C",
         "AB class=0\nBC class=0\nB kind=1",
         {"A", "B"},
         {"B", "C"},
         "AB BC",
         "0 0 0",
         "0 11 12"},
        {"highway fork: keep right onto the branch right of the straight one",
         fork,
         "AB class=0\nBC class=0\nBD class=0\nDE class=0",
         {"A", "B"},
         {"D", "E"},
         "AB BD DE",
         "0 11 0 0",
         "0 3 3 12"},
        {"highway over a 46 m connector: the entry guidance at the connector",
         highway,
         shortConnector.c_str(),
         {"A", "B"},
         {"C", "D"},
         "AB BE EF FG GC CD",
         "0 1 0 0 2 1 0",
         "0 1 0 2 0 0 12"},
        {"highway over a 47 m connector: the entry guidance at the highway",
         highway,
         longConnector.c_str(),
         {"A", "B"},
         {"C", "D"},
         "AB BE EF FG GC CD",
         "0 1 2 0 2 1 0",
         "0 0 1 2 0 0 12"},
    };
    for (const Scenario& c : scenarios) {
        CSketchedSearch s(CRoadSketch(c.drawing, c.table));
        RouteRecord route;
        ASSERT_EQ(SearchAndBuild(s, Middle(s.sketch, c.from[0], c.from[1]),
                                 Middle(s.sketch, c.to[0], c.to[1]), &route),
                  0)
            << c.legend;
        EXPECT_EQ(LinkNames(s.sketch, route), c.links) << c.legend;
        EXPECT_EQ(NodeFields(route, [](const RouteNode& n) { return n.turnCode; }), c.turnCodes) << c.legend;
        EXPECT_EQ(NodeFields(route, [](const RouteNode& n) { return n.guideKind; }), c.guideKinds)
            << c.legend;
        EXPECT_EQ(route.nodes.front().turnValue, 0) << c.legend;
        EXPECT_EQ(route.nodes.front().nodeIndex, ROUTE_NODE_START_OR_END) << c.legend;
        ExpectWellFormed(route, c.legend);
    }
}

TEST(SearchDriverTest, StartAndGoalOnOneSegmentMakeOneLinkOfTwoPoints) {
    CSketchedSearch s(CRoadSketch("A----------B", "AB class=6"));
    const MapPoint a = s.sketch.Point("A");
    RouteRecord route;
    ASSERT_EQ(SearchAndBuild(s, MapPoint{a.x + 200, a.y}, MapPoint{a.x + 700, a.y}, &route), 0);
    ASSERT_EQ(route.NodeCount(), 2);
    ASSERT_EQ(route.PointCount(), 2);
    EXPECT_EQ(route.points[0].point.x, a.x + 200);
    EXPECT_EQ(route.points[1].point.x, a.x + 700);
    EXPECT_EQ(route.points[1].distance, 500);
    EXPECT_EQ(LinkNames(s.sketch, route), "AB");
}

// AB stores 100 m for a shape 1000 map units long: the points inside it share its 100 m, so the distances
// never fall at B, and the goal lies at the sum of the stored lengths.
TEST(SearchDriverTest, DistancesStayInMetresAlongShapesOfOtherLength) {
    CSketchedSearch s(CRoadSketch("A----x----B----C", "AxB class=6 length=100\nBC class=6 length=500"));
    RouteRecord route;
    ASSERT_EQ(SearchAndBuild(s, s.sketch.Point("A"), Middle(s.sketch, "B", "C"), &route), 0);
    ExpectWellFormed(route, "metres");
    ASSERT_EQ(LinkNames(s.sketch, route), "AB BC");
    EXPECT_EQ(route.points[1].point.x, s.sketch.Point("x").x);
    EXPECT_EQ(route.points[1].distance, 50);
    EXPECT_EQ(route.points[2].distance, 100); // B
    EXPECT_EQ(route.points.back().distance, 100 + 250);
}

// AB is one-way into B, BG one-way away from it, and the turn from AB into BG is banned: the goal on BG is
// reached only over the two-way BE. From a start on AB the search cannot get there (beyond E lie only dead
// ends), and says so as the one-way goal failure; the goal-side condition makes BE one-way towards B.
TEST(SearchDriverTest, AGoalBehindAForbiddenTurnOntoAOneWayStreet) {
    const CRoadSketch drawing(R"(
        A-----B-----G
              |
        K-----E-----L
    )",
                              "AB class=6 oneway\nBG class=6 oneway\nBE class=6\nEK class=6\nEL class=6\n"
                              "ban A B G both");
    {
        CSketchedSearch s(drawing);
        RouteRecord route;
        EXPECT_EQ(SearchAndBuild(s, Middle(drawing, "A", "B"), Middle(drawing, "B", "G"), &route),
                  ROUTE_ERR_GOAL_ONE_WAY);
        std::int32_t link = -1;
        std::int32_t sense = 0;
        ASSERT_EQ(s.engine.CheckOneWayGoal(&s.network, &link, &sense), 1);
        EXPECT_EQ(link, s.Link("BE"));
        EXPECT_EQ(sense, 2); // towards B, against BE's stored direction
        EXPECT_EQ(RoadOneWayOf(s.LinkAt(link).attribute), ROAD_ONE_WAY_NONE);
    }
    CSketchedSearch s(drawing);
    RouteRecord route;
    SearchCondition goalSide = kLengthCosts;
    goalSide.goalSide = 1;
    // Now not even BE leads away from B: the search is stuck at the start.
    EXPECT_EQ(SearchAndBuild(s, Middle(drawing, "A", "B"), Middle(drawing, "B", "G"), &route, goalSide),
              ROUTE_ERR_STUCK_AT_START);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("BE")).attribute), ROAD_ONE_WAY_BACKWARD);
}

// The one-way streets before the goal's run in a ring: walking back along them comes round to where it
// began. The walk ends, and the search goes on.
TEST(SearchDriverTest, AOneWayRingBeforeTheGoalEndsTheWalkBack) {
    const CRoadSketch drawing(R"(
        X-----G-----H
         \   /
           Y
    )",
                              "XG class=6 oneway\nYX class=6 oneway\nGY class=6 oneway\nGH class=6 oneway");
    CSketchedSearch s(drawing);
    RouteRecord route;
    ASSERT_EQ(SearchAndBuild(s, Middle(drawing, "X", "G"), Middle(drawing, "G", "H"), &route), 0);
    EXPECT_EQ(LinkNames(s.sketch, route), "XG GH");
    std::int32_t link = -7;
    std::int32_t sense = -7;
    EXPECT_EQ(s.engine.CheckOneWayGoal(&s.network, &link, &sense), 0);
    EXPECT_EQ(link, -7);
    s.engine.m_CancelFlag = 1;
    EXPECT_EQ(s.engine.CheckOneWayGoal(&s.network, &link, &sense), 0);
}

TEST(SearchDriverTest, ClassMasksByMoveTypeAndRoadType) {
    struct Case {
        std::int32_t moveType;
        std::int32_t roadType;
        std::int32_t mask;
    };
    const Case cases[] = {{ROUTE_MOVE_CAR, 0, 0x7F},    {ROUTE_MOVE_CAR, 1, 0x01},
                          {ROUTE_MOVE_CAR, 2, 0x7E},    {ROUTE_MOVE_CAR, 3, 0},
                          {ROUTE_MOVE_CAR, -1, 0},      {ROUTE_MOVE_WALK, 1, 0x17E},
                          {ROUTE_MOVE_TYPE_2, 0, 0x17E}};
    for (const Case& c : cases) {
        EXPECT_EQ(CRouteEngine::GetClassMask(c.moveType, c.roadType), c.mask)
            << c.moveType << " " << c.roadType;
    }
    // A road type outside 0-2 matches no road.
    CSketchedSearch s(CRoadSketch("A-----B-----C", "ABC class=6"));
    s.network.moveType = ROUTE_MOVE_CAR;
    s.network.conditions = {kLengthCosts};
    const MapPoint start = Middle(s.sketch, "A", "B");
    const MapPoint goal = Middle(s.sketch, "B", "C");
    EXPECT_EQ(s.engine.SearchOne(&start, 3, &goal, 0, -1.0, 500, 30.0, nullptr, &s.network),
              ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(s.engine.SearchOne(&start, 0, &goal, 7, -1.0, 500, 30.0, nullptr, &s.network),
              ROUTE_ERR_NO_ROAD_AT_GOAL);
}

// The second condition of a request reuses the area, the network and the inserted endpoints, from the start
// it was built round over the area it was built for: a search over the round-the-line area after one over the
// wider two-stage area builds its own, as it would alone, and so does one from another start.
TEST(SearchDriverTest, LaterConditionsReuseTheNetworkFromItsStartOverItsArea) {
    CSketchedSearch s(CRoadSketch("A-----B-----C", "ABC class=2"));
    s.network.moveType = ROUTE_MOVE_CAR;
    s.network.conditions = {kLengthCosts, SearchCondition{2, 2, 1, 1, 0, 0}};
    const MapPoint start = Middle(s.sketch, "A", "B");
    const MapPoint goal = Middle(s.sketch, "B", "C");
    const auto search = [&](const MapPoint& from) {
        return s.engine.SearchOne(&from, 0, &goal, 0, -1.0, 500, 30.0, nullptr, &s.network);
    };
    ASSERT_EQ(search(start), 0);
    const std::int32_t links = s.network.linkCount;
    const std::int32_t startRoot = s.network.start.rootLink;
    s.network.currentCondition = 1;
    s.network.areaModeUsed = -1;
    ASSERT_EQ(search(start), 0);
    EXPECT_EQ(s.network.linkCount, links);
    EXPECT_EQ(s.network.start.rootLink, startRoot);
    EXPECT_EQ(s.network.areaModeUsed, -1) << "the network is taken as it is";

    s.engine.m_AreaMode = ROUTE_AREA_TWO_STAGE;
    ASSERT_EQ(search(start), 0);
    EXPECT_EQ(s.network.areaModeUsed, ROUTE_AREA_TWO_STAGE);
    s.engine.m_AreaMode = 0;
    ASSERT_EQ(search(start), 0);
    EXPECT_EQ(s.network.areaModeUsed, ROUTE_AREA_CORRIDOR);
    s.network.areaModeUsed = -1;
    ASSERT_EQ(search(s.sketch.Point("A")), 0);
    EXPECT_EQ(s.network.areaModeUsed, ROUTE_AREA_CORRIDOR);

    s.engine.m_CancelFlag = 1;
    EXPECT_EQ(search(start), ROUTE_ERR_CANCELLED);
}

// The vehicle left the route A..F at C into the side street CX. The re-route aims at the old route's last
// node point within the join distance (D) and is joined to the old route there.
TEST(SearchDriverTest, AReRouteIsJoinedToTheOldRoute) {
    const CRoadSketch drawing(R"(
                    X
                    |
                    |
                    |
        A-----------B-----------C-----------D-----------E-----------F
    )",
                              "ABCDEF class=6\nBX class=6");
    CSketchedSearch first(drawing);
    RouteRecord old;
    ASSERT_EQ(SearchAndBuild(first, Middle(drawing, "A", "B"), Middle(drawing, "E", "F"), &old), 0);
    ASSERT_EQ(LinkNames(drawing, old), "AB BC CD DE EF");
    const std::vector<RouteNode> oldNodes = old.nodes;

    CSketchedSearch again(drawing);
    again.engine.m_JoinDistance = 2500;
    again.network.rerouteJoin = 1;
    RouteRecord part;
    ASSERT_EQ(SearchAndBuild(again, Middle(drawing, "B", "X"), Middle(drawing, "E", "F"), &part, kLengthCosts,
                             &old),
              0);
    EXPECT_EQ(LinkNames(drawing, part), "BX BC CD DE");
    ASSERT_EQ(again.engine.JoinRoutes(&part, &old), 0);
    EXPECT_EQ(LinkNames(drawing, part), "BX BC CD DE EF");
    ExpectWellFormed(part, "joined");

    // The join point is the old route's point at D, tagged, with D's real node.
    const auto join = std::find_if(part.points.begin(), part.points.end(),
                                   [](const RoutePoint& p) { return std::string(p.tag, 3) == "WAY"; });
    ASSERT_NE(join, part.points.end());
    const RouteNode& joinNode = part.nodes[static_cast<std::size_t>(join->node)];
    EXPECT_EQ(joinNode.nodeIndex, drawing.Node("D").node);
    EXPECT_EQ(join->point.x, drawing.Point("D").x);
    EXPECT_EQ(part.points.back().point.x, old.points.back().point.x);
    EXPECT_EQ(part.points.back().distance - join->distance,
              old.points.back().distance - old.points[old.PointCount() - 3].distance);

    // The old route is as it was.
    ASSERT_EQ(old.nodes.size(), oldNodes.size());
    for (std::size_t k = 0; k < oldNodes.size(); ++k) {
        EXPECT_EQ(old.nodes[k].nodeIndex, oldNodes[k].nodeIndex) << k;
    }

    // A part that meets no link of the old route does not join.
    RouteRecord stray;
    stray.nodes = {RouteNode{}};
    stray.points = {RoutePoint{}};
    stray.points[0].node = 0;
    EXPECT_EQ(again.engine.JoinRoutes(&stray, &old), ROUTE_ERR_JOIN_FAILED);
}

} // namespace
