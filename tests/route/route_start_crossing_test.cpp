// A route that starts in a crossing: the vehicle stands on it, so the route turns nowhere there and its
// first guide point is the first turn ahead, whichever of the crossing's links the start was matched to (one
// standing there without heading leaves it by the link the route takes); a start a little way before the
// crossing keeps the turn there.
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr SearchCondition kLengthCosts{1, 0, 0, 0, 0, 0};

TEST(RouteStartCrossingTest, TheCrossingTheRouteStartsInIsNoGuidePoint) {
    // One unit is 100 map units (and metres). The goal lies beyond a right turn at E.
    const CRoadSketch sketch(R"(
        A-----B-----C
              |
              D-----E
                    |
                    F
    )",
                             "ABC class=6\nBD class=6\nDE class=6\nEF class=6");
    const MapPoint b = sketch.Point("B");
    const MapPoint f = sketch.Point("F");
    const MapPoint goal{f.x, f.y + 100};
    const struct {
        const char* legend;
        MapPoint start;
        double heading;
        const char* links;
        std::int8_t firstTurn; // into the link after the start piece
    } cases[] = {
        {"on B heading east (matched to AB)", {b.x - 1, b.y}, 90.0, "AB BD DE EF", 0},
        {"on B heading south (matched to BD)", {b.x, b.y - 1}, 180.0, "BD DE EF", 0},
        {"on B without heading (it leaves the crossing by BD itself)", b, -1.0, "BD DE EF", 0},
        {"9 m before B heading east", {b.x - 9, b.y}, 90.0, "AB BD DE EF", 0},
        {"20 m before B heading east: the turn into BD is ahead", {b.x - 20, b.y}, 90.0, "AB BD DE EF", 1},
    };
    for (const auto& c : cases) {
        CSketchedSearch s(sketch);
        s.network.moveType = ROUTE_MOVE_CAR;
        s.network.conditions = {kLengthCosts};
        s.network.currentCondition = 0;
        MapPoint start = c.start;
        MapPoint to = goal;
        ASSERT_EQ(s.engine.SearchOne(&start, ROUTE_ROAD_ANY, &to, ROUTE_ROAD_ANY, c.heading,
                                     s.engine.m_MatchRadius, s.engine.m_MatchMaxAngle, nullptr, &s.network),
                  0)
            << c.legend;
        RouteRecord route;
        ASSERT_EQ(s.engine.BuildRoute(&s.network, &route), 0) << c.legend;
        ASSERT_GE(route.NodeCount(), 3) << c.legend;
        EXPECT_EQ(LinkNames(s.sketch, route), c.links) << c.legend;
        const RouteNode& first = route.nodes.front();
        EXPECT_EQ(first.turnCode, 0) << c.legend;
        // Where the start piece is the whole first link of BD, the next node is D with its left turn.
        const bool onBd = std::string(c.links).rfind("BD", 0) == 0;
        const RouteNode& next = route.nodes[1];
        EXPECT_EQ(next.turnCode, onBd ? 2 : c.firstTurn) << c.legend;
        if (!onBd) {
            EXPECT_EQ(next.guideKind, 0) << c.legend;
            EXPECT_EQ(next.turnValue == 0, c.firstTurn == 0) << c.legend;
            // D's left turn and E's right turn are guided whatever happened at B.
            EXPECT_EQ(route.nodes[2].turnCode, 2) << c.legend;
            EXPECT_EQ(route.nodes[3].turnCode, 1) << c.legend;
        }
    }
}

// A car without heading stands in a crossing only within a few units of it: there it leaves it by every road.
// One farther off, beyond the ends of the crossing's links, is on the one it was matched to (the one-way road
// N->F) and goes that road's way, round by G to the goal beside B-G, where one standing in N turns straight
// into the one-way road N->B (unit 100).
TEST(RouteStartCrossingTest, ACarStandsInACrossingOnlyWithinAFewUnitsOfIt) {
    const CRoadSketch sketch(R"(
        B-----G
        |     |
        N-----F
    )",
                             "NF class=4 oneway\nFG class=4\nGB class=4\nNB class=4 oneway\n");
    const MapPoint n = sketch.Point("N");
    const MapPoint b = sketch.Point("B");
    const MapPoint g = sketch.Point("G");
    const MapPoint goal{(b.x + g.x) / 2, b.y + 10};
    const struct {
        std::int32_t off; // south-west of N, in x and y
        const char* links;
    } cases[] = {{2, "NB GB"}, {3, "NB GB"}, {6, "NF FG GB"}, {10, "NF FG GB"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off << " units south-west of N");
        CSketchedSearch s(sketch);
        s.network.moveType = ROUTE_MOVE_CAR;
        s.network.conditions = {kLengthCosts};
        s.network.currentCondition = 0;
        MapPoint start{n.x - c.off, n.y - c.off};
        MapPoint to = goal;
        ASSERT_EQ(s.engine.SearchOne(&start, ROUTE_ROAD_ANY, &to, ROUTE_ROAD_ANY, -1.0,
                                     s.engine.m_MatchRadius, s.engine.m_MatchMaxAngle, nullptr, &s.network),
                  0);
        RouteRecord route;
        ASSERT_EQ(s.engine.BuildRoute(&s.network, &route), 0);
        EXPECT_EQ(LinkNames(s.sketch, route), c.links);
    }
}

} // namespace
