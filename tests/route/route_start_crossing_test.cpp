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

} // namespace
