// Route tracking one fix at a time: the look-ahead on and off the route, the projection's limits by guide
// phase and motion, the turn bias, counting fixes off the route, a regulation ahead, arrival, the
// re-route distance from the search start, and the walker's place on the route.
#include "tests/route/navi_fix_test_support.h"

#include <gtest/gtest.h>

namespace {

// A straight main road A-B-C west to east (1000 units a link) and a side road from A north to S.
const CRoadSketch& Line() {
    static const CRoadSketch sketch(R"(
        S
        |
        |
        |
        |
        |
        A---------B---------C
    )",
                                    R"(
        ABC class=2 name=Main
        AS  class=6 name=Side
    )");
    return sketch;
}

class NaviTrackingTest : public testing::Test {
protected:
    NaviTrackingTest() : m_navi(*m_world.controller) {
        EXPECT_EQ(m_world.SearchRoute(m_world.At("A"), m_world.At("C")), 0);
        EXPECT_EQ(m_world.RoutePoints(), 3);
        // Following the route in guide phase 2.
        m_navi.m_nKind = GUIDANCE_KIND_GUIDANCE;
        m_navi.m_nSubKind = GUIDANCE_SUB_CAR;
        m_navi.m_nState = NAVI_STATE_FOLLOWING;
        m_navi.m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
        m_navi.m_Start = m_world.At("A");
    }
    // A trustworthy motion estimate at a point, eastward at 36 km/h.
    void MatchAt(MapPoint point, double heading = 90.0) {
        MatchedPosition& m = m_navi.m_MatchedPosition;
        m = MatchedPosition{};
        m.point = point;
        m.heading = heading;
        m.headingValid = 1;
        m.stable = 1;
        m.speed = 36.0;
        m.speedClass = 2;
        m.accelerationClass = 0;
        m.turnClass = 0;
        m.errorRadius = 50.0;
    }
    MapPoint East(std::int32_t x, std::int32_t north = 0) const {
        return {m_world.At("A").x + x, m_world.At("A").y + north};
    }
    const CProbeServices::Projection& LastProjection() const { return m_world.services->projections.back(); }

    CNaviWorld m_world{Line()};
    CNaviFixSpy& m_navi;
    GpsFix m_fix;
};

TEST_F(NaviTrackingTest, TheLookAheadOnTheRouteGrowsWithSpeedBetweenItsBounds) {
    const struct {
        double speed, maximum, minimum;
        double ahead;
    } cases[] = {
        {1.0, 30.0, 10.0, 20.0}, {0.4, 30.0, 10.0, 10.0},  {50.0, 30.0, 10.0, 30.0},
        {50.0, 0.0, 0.0, 0.0},   {-1.0, 30.0, 10.0, 10.0}, // no speed known
    };
    for (const auto& c : cases) {
        RoutePosition p{0, 100.0};
        double heading = -1.0;
        MapPoint point{};
        m_navi.ReviceOnRoute(c.speed, 20.0, c.maximum, c.minimum, &p, &heading, &point);
        EXPECT_EQ(p.index, 0) << c.speed;
        EXPECT_DOUBLE_EQ(p.offset, 100.0 + c.ahead) << c.speed;
        EXPECT_EQ(point.x, East(100 + static_cast<std::int32_t>(c.ahead)).x);
        EXPECT_DOUBLE_EQ(heading, 90.0);
    }
}

TEST_F(NaviTrackingTest, TheLookAheadStopsOnASharpTurnOnly) {
    const struct {
        std::int32_t turn;
        RoutePosition expected;
    } cases[] = {{70, {0, 1000.0}}, {-70, {0, 1000.0}}, {65, {1, 20.0}}, {60, {1, 20.0}}};
    for (const auto& c : cases) {
        m_world.engine.m_SelectedRoute->NodeOf(1)->turnValue = c.turn; // at B
        RoutePosition p{0, 990.0};
        double heading = -1.0;
        MapPoint point{};
        m_navi.ReviceOnRoute(36.0, 20.0, 30.0, 10.0, &p, &heading, &point);
        EXPECT_EQ(p.index, c.expected.index) << c.turn;
        EXPECT_DOUBLE_EQ(p.offset, c.expected.offset) << c.turn;
    }
}

TEST_F(NaviTrackingTest, TheLookAheadOffTheRouteKeepsToARoadNearby) {
    const struct {
        const char* name;
        std::int32_t moveType;
        std::int32_t roadMatching;
        double heading;
        std::int32_t north; // of the vehicle above the main road, 100 units east of A
        std::int32_t result;
        MapPoint expected; // relative to A
        double expectedHeading;
    } cases[] = {
        {"no heading", ROUTE_MOVE_CAR, 1, -1.0, 10, 0, {100, 10}, -1.0},
        {"car onto the road", ROUTE_MOVE_CAR, 1, 90.0, 10, 1, {120, 0}, 90.0},
        {"car, no road near", ROUTE_MOVE_CAR, 1, 90.0, 300, 0, {100, 300}, 90.0},
        {"car without road matching", ROUTE_MOVE_CAR, 0, 90.0, 10, 1, {120, 10}, 90.0},
        {"car without road matching, no road", ROUTE_MOVE_CAR, 0, 90.0, 300, 0, {120, 300}, 90.0},
        {"on foot", ROUTE_MOVE_WALK, 1, 90.0, 10, 0, {120, 10}, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_navi.SetMoveType(c.moveType);
        m_navi.m_nRoadMatching = c.roadMatching;
        double heading = c.heading;
        MapPoint point = East(100, c.north);
        // 1 km/h looks 20 units ahead.
        EXPECT_EQ(m_navi.ReviceOffRoute(1.0, 20.0, 30.0, 10.0, &heading, &point), c.result);
        EXPECT_EQ(point.x, East(c.expected.x).x);
        EXPECT_EQ(point.y, East(0, c.expected.y).y);
        EXPECT_NEAR(heading, c.expectedHeading, 0.5);
    }
}

TEST_F(NaviTrackingTest, TheProjectionLimitsFollowThePhaseAndTheMotion) {
    const struct {
        const char* name;
        std::int32_t phase;
        std::int32_t headingValid, stable, speedClass;
        double angle, weight, maxDistance;
        std::int32_t first, last;
    } cases[] = {
        // Following: from the last place to the end of the stretch the vehicle may have covered.
        {"following, valid, class 1", 2, 1, 1, 1, 45.0, 0.8, 175.0, 0, 1},
        {"following, not stable", 2, 1, 0, 1, 90.0, 0.8, 275.0, 0, 1},
        {"following, heading not valid", 2, 0, 1, 1, 90.0, 0.6, 175.0, 0, 1},
        {"following, standing", 2, 1, 1, 0, 80.0, 0.6, 175.0, 0, 1},
        {"following, standing, heading not valid", 2, 0, 1, 0, 80.0, 0.4, 175.0, 0, 1},
        {"following, driving", 2, 1, 1, 2, 35.0, 1.0, 175.0, 0, 1},
        {"following, driving, heading not valid", 2, 0, 1, 3, 80.0, 0.8, 175.0, 0, 1},
        // After a search: the first 200 points, within ROUTE_MATCH_DIST_INIT.
        {"after search, standing", 0, 1, 1, 0, 80.0, 1.0, 20.0, 0, 200},
        {"after search, class 1", 0, 1, 1, 1, 40.0, 1.0, 20.0, 0, 200},
        {"after search, driving", 0, 1, 1, 2, 30.0, 1.0, 20.0, 0, 200},
        {"after search, heading not valid", 0, 0, 1, 2, 80.0, 1.0, 20.0, 0, 200},
        // A route not searched for this guidance: anywhere on it, in any direction.
        {"without search", 1, 1, 1, 2, 360.0, 1.0, 175.0, 0, 3},
        {"without search, not stable", 1, 1, 0, 2, 360.0, 1.0, 275.0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_navi.m_nGuidePhase = c.phase;
        m_navi.m_ProjectedPosition = {0, 100.0};
        m_navi.m_TravelBudget = 0.0;
        MatchAt(East(110));
        m_navi.m_MatchedPosition.headingValid = c.headingValid;
        m_navi.m_MatchedPosition.stable = c.stable;
        m_navi.m_MatchedPosition.speedClass = c.speedClass;
        m_navi.OnFixFollowing(&m_fix);
        const CProbeServices::Projection& p = LastProjection();
        EXPECT_EQ(p.maxAngle, c.angle);
        EXPECT_EQ(p.weight, c.weight);
        EXPECT_EQ(p.maxDistance, c.maxDistance);
        EXPECT_EQ(p.first, c.first);
        EXPECT_EQ(p.last, c.last);
        EXPECT_GE(p.result, 0.0);
        EXPECT_EQ(m_navi.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
    }
    // The first fixes after a search take their tolerance from the error radius when none is set.
    m_navi.SetRouteMatchDistInit(-1.0);
    m_navi.m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    MatchAt(East(110));
    m_navi.OnFixFollowing(&m_fix);
    EXPECT_EQ(LastProjection().maxDistance, 15.0);
    // With the GPS course the projection radius is its own.
    m_navi.SetUseGpsCourse(1, 10.0);
    m_navi.m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
    MatchAt(East(110));
    m_navi.OnFixFollowing(&m_fix);
    EXPECT_EQ(LastProjection().maxDistance, 10.0);
}

TEST_F(NaviTrackingTest, ARouteContinuedWithoutSearchTakesAFixBesideItWhicheverWayTheCarFaces) {
    // The vehicle stands 50 units north of the route beside B. Asked with a heading of due north the
    // projection finds the route behind the vehicle and refuses it; asked without heading it places it.
    m_navi.m_nGuidePhase = GUIDE_PHASE_WITHOUT_SEARCH;
    m_navi.m_ProjectedPosition = {-1, 0.0};
    MatchAt(East(1000, 50), 0.0);
    m_navi.OnFixFollowing(&m_fix);
    EXPECT_EQ(LastProjection().heading, -1.0);
    EXPECT_GE(LastProjection().result, 0.0);
    EXPECT_EQ(m_navi.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
    EXPECT_EQ(m_navi.GetRoutePosition().index, 1);
    EXPECT_EQ(m_navi.shown.back().phase, GUIDE_PHASE_FOLLOWING);
}

TEST_F(NaviTrackingTest, TheProjectionHeadingLeansIntoATurnRightAhead) {
    const struct {
        const char* code;
        std::int32_t turnClass;
        double heading;
        double toGuide; // route distance from the displayed position to the guide point
        double expected;
    } cases[] = {
        {"R", 1, 90.0, 10.0, 120.0}, {"L", 2, 90.0, 5.0, 60.0},  {"RD", 1, 350.0, 5.0, 20.0},
        {"LB", 2, 10.0, 5.0, 340.0}, {"R", 1, 90.0, 11.0, 90.0}, {"S1", 1, 90.0, 5.0, 90.0},
        {"R", 0, 90.0, 5.0, 90.0},   {"R", 4, 90.0, 5.0, 90.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.turnClass));
        m_navi.m_NextGuide.pointIndex = 1;
        m_navi.m_NextGuide.directionCode = CString(c.code);
        m_navi.m_DisplayedPosition = {0, 1000.0 - c.toGuide};
        m_navi.m_ProjectedPosition = {0, 960.0};
        MatchAt(East(980), c.heading);
        m_navi.m_MatchedPosition.turnClass = c.turnClass;
        m_navi.FollowRoute(&m_fix);
        EXPECT_EQ(LastProjection().heading, c.expected);
    }
}

TEST_F(NaviTrackingTest, ThreeFixesOffTheRouteInARowAskForARerouteOnTheThird) {
    const struct {
        bool onRoute;
        int reroutes; // so far
    } fixes[] = {{false, 0}, {false, 0}, {true, 0}, {false, 0}, {false, 0}, {false, 1}};
    m_navi.m_ProjectedPosition = {0, 100.0};
    for (const auto& f : fixes) {
        MatchAt(f.onRoute ? East(120) : East(0, 400)); // off: on the side road
        m_navi.FollowRoute(&m_fix);
        EXPECT_EQ(m_navi.Count("reroute"), f.reroutes);
    }
    EXPECT_EQ(m_world.services->RerouteCalls(), 1);
    EXPECT_EQ(m_navi.m_nOffRouteCount, 0);

    // With automatic re-routing off the vehicle may stay off the route; the free position keeps showing it.
    m_navi.m_nState = NAVI_STATE_FOLLOWING;
    m_navi.SetAutoReroute(0);
    for (int i = 0; i < 5; ++i) {
        MatchAt(East(120, 400));
        m_navi.FollowRoute(&m_fix);
    }
    EXPECT_EQ(m_navi.Count("reroute"), 1);
    EXPECT_EQ(m_navi.m_nOffRouteCount, 0);
}

TEST_F(NaviTrackingTest, AFixThatCannotBeUsedShowsTheLastGoodPlace) {
    m_navi.m_ProjectedPosition = {0, 100.0};
    MatchAt(East(120));
    m_navi.FollowRoute(&m_fix);
    const MatchedPosition good = m_navi.m_MatchedPosition;
    // A standing vehicle far from the route: not placed, the last good place shown with phase value 5.
    MatchAt(East(500, 400));
    m_navi.m_MatchedPosition.speedClass = 0;
    m_navi.FollowRoute(&m_fix);
    EXPECT_EQ(m_navi.shown.back().phase, GUIDE_PHASE_LAST_GOOD_SHOWN);
    EXPECT_EQ(m_navi.shown.back().matched.point.x, good.point.x);
    EXPECT_EQ(m_navi.m_nOffRouteCount, 1);
}

TEST_F(NaviTrackingTest, ARegulationAheadAsksForARerouteOnThatFix) {
    m_world.services->regulationAhead = 2;
    m_navi.m_ProjectedPosition = {0, 100.0};
    MatchAt(East(120));
    m_fix.time = 1'700'000'000;
    m_navi.FollowRoute(&m_fix);
    EXPECT_EQ(m_navi.shown.back().phase, GUIDE_PHASE_FOLLOWING); // shown on the route all the same
    EXPECT_EQ(m_navi.Count("reroute"), 1);
    EXPECT_EQ(m_world.services->RerouteCalls(), 1);
    // Without a fix time nothing is looked up.
    m_navi.m_nState = NAVI_STATE_FOLLOWING;
    m_navi.m_ProjectedPosition = {0, 100.0};
    m_fix.time = 0;
    MatchAt(East(120));
    m_navi.FollowRoute(&m_fix);
    EXPECT_EQ(m_navi.Count("reroute"), 1);
}

TEST_F(NaviTrackingTest, ArrivalBelowTwentyUnitsToGo) {
    // No look-ahead, so the remaining distance is the vehicle's own.
    m_navi.SetReviceMax(0.0);
    m_navi.SetReviceMin(0.0);
    const struct {
        std::int32_t toGo;
        bool arrived;
    } cases[] = {{21, false}, {20, false}, {19, true}};
    for (const auto& c : cases) {
        m_navi.m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
        m_navi.m_ProjectedPosition = {1, 900.0};
        MatchAt(East(2000 - c.toGo));
        m_navi.OnFixFollowing(&m_fix);
        EXPECT_EQ(m_navi.GetGuidePhase() == GUIDE_PHASE_ARRIVED, c.arrived) << c.toGo;
    }
    EXPECT_EQ(m_navi.Count("ended"), 1);
    // After arrival the following fixes show the position freely.
    const std::size_t projections = m_world.services->projections.size();
    MatchAt(East(2010));
    m_navi.OnFixFollowing(&m_fix);
    EXPECT_EQ(m_world.services->projections.size(), projections);
    EXPECT_EQ(m_navi.shown.back().phase, GUIDE_PHASE_ARRIVED);
    EXPECT_EQ(m_navi.Count("ended"), 1);
}

TEST_F(NaviTrackingTest, AfterASearchAVehicleOffTheRouteIsReroutedOnceFarFromTheStart) {
    const struct {
        const char* name;
        MapPoint at; // relative to A
        double heading;
        int reroutes;
    } cases[] = {
        {"on the side road, 250 from the start", {0, 250}, 0.0, 0},
        {"on the side road, 320 from the start", {0, 320}, 0.0, 1},
        {"no road near, 400 from the start", {200, 400}, 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNaviWorld world(Line());
        CNaviFixSpy& navi = *world.controller;
        ASSERT_EQ(world.SearchRoute(world.At("A"), world.At("C")), 0);
        navi.m_nKind = GUIDANCE_KIND_GUIDANCE;
        navi.m_nSubKind = GUIDANCE_SUB_CAR;
        navi.m_nState = NAVI_STATE_FOLLOWING;
        navi.m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
        navi.m_Start = world.At("A");
        MatchedPosition& m = navi.m_MatchedPosition;
        m.point = {world.At("A").x + c.at.x, world.At("A").y + c.at.y};
        m.heading = c.heading;
        m.headingValid = 1;
        m.stable = 1;
        m.speed = 1.0;
        m.speedClass = 2;
        m.errorRadius = 50.0;
        navi.OnFixFollowing(&m_fix);
        EXPECT_EQ(navi.Count("reroute"), c.reroutes);
        EXPECT_EQ(world.services->RerouteCalls(), c.reroutes);
        EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
    }
}

} // namespace

TEST_F(NaviTrackingTest, OnFootTheRoutePositionIsTheRoutesPointNearestTheWalker) {
    m_navi.SetMoveType(ROUTE_MOVE_WALK);
    m_navi.m_nSubKind = GUIDANCE_SUB_WALK;
    m_navi.m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    m_navi.m_DisplayedPosition = {-1, 0.0};
    const struct {
        const char* legend;
        MapPoint walker;
        RoutePosition expected; // the displayed position after the fix
    } cases[] = {
        {"beside the first link", East(300, 40), {0, 300.0}},
        {"on the far side of the road, further on", East(1400, -60), {1, 400.0}},
        {"too far from the route: the position stays", East(1600, 900), {1, 400.0}},
        {"back beside the first link", East(500, 10), {0, 500.0}},
    };
    for (const auto& c : cases) {
        MatchAt(c.walker);
        m_navi.m_MatchedPosition.speed = 5.0;
        m_navi.m_MatchedPosition.speedClass = 2;
        m_navi.OnFixFollowing(&m_fix);
        EXPECT_EQ(m_navi.GetRoutePosition().index, c.expected.index) << c.legend;
        EXPECT_NEAR(m_navi.GetRoutePosition().offset, c.expected.offset, 1.0) << c.legend;
        // The walker is shown off the route, where the fix (ahead by the look-ahead) puts them.
        ASSERT_FALSE(m_navi.shown.empty());
        EXPECT_NE(m_navi.shown.back().matched.point.y, m_world.At("A").y) << c.legend;
    }
    // No guide point, re-route or arrival comes of it; the phase stays.
    EXPECT_EQ(m_navi.Count("next"), 0);
    EXPECT_EQ(m_navi.Count("reroute"), 0);
    EXPECT_EQ(m_navi.Count("ended"), 0);
    EXPECT_EQ(m_navi.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
}
