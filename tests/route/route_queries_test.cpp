// Questions about the selected route, asked of a route built directly as records: an L-shaped route
// east then north, with link data at points 0, 2 and the final point 4.
#include "common/navi_common.h"
#include "road/road_records.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

// Pairs compare and print by member, so a failed check shows both coordinates.
std::pair<std::int32_t, std::int32_t> Xy(const MapPoint& p) {
    return {p.x, p.y};
}

//  P4 (200,200)
//  |
//  P3 (200,100)
//  |
//  P0 (0,0) -- P1 (100,0) -- P2 (200,0)
class RouteQueriesTest : public testing::Test {
protected:
    // Distances and times are running totals from the start: segments 0 and 1 take 10 s, segments
    // 2 and 3 take 20 s. Points 1 and 3 name no node and are plain shape points. The route is
    // stored before SelectRoute picks it by its index.
    void SetUp() override {
        RouteRecord route;
        const RoadLinkAttribute road{.roadClass = 2, .fieldA = 1, .facility = 4};
        route.nodes = {
            {.meshCode = 533946, .nodeIndex = 7, .linkIndex = 1, .attribute = road.Word(), .turnValue = 0},
            {.meshCode = 533947, .nodeIndex = 8, .linkIndex = 2, .attribute = 6, .turnValue = -31},
            {.meshCode = 533947, .nodeIndex = 9, .guideKind = ROUTE_GUIDE_KIND_GOAL},
        };
        route.points = {
            {.point = {0, 0}, .distance = 0, .time = 0, .node = 0},
            {.point = {100, 0}, .distance = 100, .time = 10, .flags = 0x80},
            {.point = {200, 0}, .distance = 200, .time = 20, .node = 1},
            {.point = {200, 100}, .distance = 300, .time = 40},
            {.point = {200, 200}, .distance = 400, .time = 60, .node = 2},
        };
        m_engine.m_Routes.push_back(std::move(route));
        m_engine.SelectRoute(0);
    }

    // A change made through this reference shows in the next query, so tests alter the route in
    // place.
    RouteRecord& Route() { return m_engine.m_Routes[0]; }

    CNaviCommon m_common;
    CTestRouteEngine m_engine{&m_common};
};

TEST_F(RouteQueriesTest, PointLookupsFindTheLinkDataAtOrBeforeAPoint) {
    MapPoint point{};
    EXPECT_EQ(m_engine.GetPointCount(), 5);
    EXPECT_EQ(m_engine.HasRoute(), 1);
    EXPECT_EQ(m_engine.GetPoint(3, &point), 1);
    EXPECT_EQ(Xy(point), Xy({200, 100}));
    EXPECT_EQ(m_engine.GetPointDistance(3), 300.0);
    EXPECT_LT(m_engine.GetPointFlag(1), 0); // a section of kind 8
    EXPECT_EQ(m_engine.GetPointFlag(0), 0);
    // This lookup wants link data at the point itself, so point 1 answers -1; GetNodePointAt and
    // the attribute lookups below go back to point 0 for it.
    EXPECT_EQ(m_engine.GetNodeIndexAt(1), -1);
    EXPECT_EQ(m_engine.GetNodeIndexAt(2), 8);
    EXPECT_EQ(m_engine.GetNodePointAt(1), 0);
    EXPECT_EQ(m_engine.GetNodePointAt(2), 2);
    EXPECT_EQ(m_engine.GetNodeMeshAt(1), 533946U);
    EXPECT_EQ(m_engine.GetRoadClassAt(1), 2);
    EXPECT_EQ(m_engine.GetFieldAAt(1), 1);
    EXPECT_EQ(m_engine.GetFacilityKindAt(1), 4);
    EXPECT_EQ(m_engine.GetListValue(0), -1);
    // Outside the points.
    EXPECT_EQ(m_engine.GetPoint(5, &point), 0);
    EXPECT_EQ(m_engine.GetPointDistance(-1), -1.0);
    EXPECT_EQ(m_engine.GetPointFlag(5), -1);
    EXPECT_EQ(m_engine.GetNodePointAt(5), -1);
    EXPECT_EQ(m_engine.GetRoadClassAt(-1), -1);
    EXPECT_EQ(m_engine.GetFacilityKindAt(5), -999);
    // A point before any link data.
    Route().points[0].node = -1;
    // With nothing to find, the answer is 0 rather than -1, the same as when point 0 held the
    // data. The road class becomes 0 and the facility -999.
    EXPECT_EQ(m_engine.GetNodePointAt(1), 0);
    EXPECT_EQ(m_engine.GetRoadClassAt(1), 0);
    EXPECT_EQ(m_engine.GetFacilityKindAt(1), -999);
}

TEST_F(RouteQueriesTest, NodePointScansAnswerTheirCodes) {
    std::int32_t out = 123;
    // The third argument gives the direction: 1 finds node 8 at point 2, -1 goes back to point 0,
    // and 0 is refused with -3.
    EXPECT_EQ(m_engine.FindNodePoint(1, &out, 1), 2);
    EXPECT_EQ(out, 8);
    EXPECT_EQ(m_engine.FindNodePointLinkIndex(1, &out, -1), 0);
    EXPECT_EQ(out, 1);
    // A marker value: it shows after the failing calls that they left the output alone.
    out = 123;
    EXPECT_EQ(m_engine.FindNodePoint(-1, &out, 1), -2);
    EXPECT_EQ(m_engine.FindNodePoint(5, &out, 1), -2);
    EXPECT_EQ(m_engine.FindNodePoint(1, &out, 0), -3);
    Route().points[0].node = -1;
    EXPECT_EQ(m_engine.FindNodePoint(1, &out, -1), -1);
    EXPECT_EQ(out, 123);
    Route().points.clear();
    EXPECT_EQ(m_engine.FindNodePoint(0, &out, 1), -4);
    EXPECT_EQ(m_engine.HasRoute(), 0);
    // No selected route gives -5, while a selected one without points gave -4.
    m_engine.SelectRoute(-1);
    m_engine.ResetRoutes(0);
    EXPECT_EQ(m_engine.FindNodePoint(0, &out, 1), -5);
    EXPECT_EQ(m_engine.GetPointCount(), 0);
}

TEST_F(RouteQueriesTest, PositionsMoveAlongTheRouteAndStopAtItsEnds) {
    struct Case {
        RoutePosition from;
        double by;
        RoutePosition to;
    };
    // A result has its offset below the segment's length and is held at both ends of the route.
    // From {2, 10}, which is 210 along the route, -20 leads to 190, which is 90 past point 1.
    // Reaching 100 gives {1, 0}, not {0, 100}.
    const Case cases[] = {
        {{0, 50.0}, 50.0, {1, 0.0}},    // exactly the rest of a segment
        {{0, 50.0}, 1000.0, {4, 0.0}},  // past the end
        {{2, 10.0}, -1000.0, {0, 0.0}}, // back past the start
        {{2, 10.0}, -20.0, {1, 90.0}},  {{4, 0.0}, 10.0, {4, 0.0}}, {{0, 0.0}, -10.0, {0, 0.0}},
    };
    for (const Case& c : cases) {
        RoutePosition p = c.from;
        EXPECT_EQ(m_engine.MovePosition(&p, c.by), 1);
        EXPECT_EQ(p.index, c.to.index) << c.from.index << " by " << c.by;
        EXPECT_DOUBLE_EQ(p.offset, c.to.offset) << c.from.index << " by " << c.by;
    }
    RoutePosition outside{5, 0.0};
    EXPECT_EQ(m_engine.MovePosition(&outside, 1.0), 0);

    MapPoint point{};
    EXPECT_EQ(m_engine.GetPositionPoint(2, 25.0, &point), 1);
    EXPECT_EQ(Xy(point), Xy({200, 25}));
    EXPECT_EQ(m_engine.GetPositionPoint(4, 0.0, &point), 1);
    EXPECT_EQ(Xy(point), Xy({200, 200}));
    // The last point has no segment after it, so an offset of 0 is accepted and 1 is not.
    EXPECT_EQ(m_engine.GetPositionPoint(4, 1.0, &point), 0);
}

TEST_F(RouteQueriesTest, AdvanceToTurnStopsBeforeASharperTurnOnly) {
    RoutePosition p{0, 20.0};
    EXPECT_EQ(m_engine.AdvanceToTurn(&p, 500.0, 30.0), 1);
    // The turn counts by size: 31 exceeds 30. The position stays at the end of segment 1, {1,
    // 100}, where MovePosition would give {2, 0}.
    EXPECT_EQ(p.index, 1); // on the turn of -31 at point 2
    EXPECT_DOUBLE_EQ(p.offset, 100.0);

    // Equal to the limit is not sharper, so the move runs on; 20 + 500 passes the end at 400.
    Route().nodes[1].turnValue = 30;
    p = {0, 20.0};
    EXPECT_EQ(m_engine.AdvanceToTurn(&p, 500.0, 30.0), 1);
    EXPECT_EQ(p.index, 4);
    p = {0, 20.0};
    EXPECT_EQ(m_engine.AdvanceToTurn(&p, 230.0, 30.0), 1);
    EXPECT_EQ(p.index, 2);
    EXPECT_DOUBLE_EQ(p.offset, 50.0);
}

TEST_F(RouteQueriesTest, DistancesAndTimesBetweenPositions) {
    const RoutePosition a{0, 50.0};
    const RoutePosition b{2, 50.0};
    EXPECT_DOUBLE_EQ(m_engine.GetDistanceBetween(a, b), 200.0);
    EXPECT_DOUBLE_EQ(m_engine.GetDistanceBetween(b, a), -200.0);
    EXPECT_DOUBLE_EQ(m_engine.GetDistanceBetween(a, {5, 0.0}), -1.0);
    EXPECT_DOUBLE_EQ(m_engine.GetRemainingDistance(b), 150.0);
    EXPECT_DOUBLE_EQ(m_engine.GetRemainingDistance({-1, 0.0}), -1.0);
    // Times: segment 0 takes 10 s, segment 2 takes 20 s.
    EXPECT_EQ(m_engine.GetTimeBetween(a, b), 20 - 5 + 10);
    EXPECT_EQ(m_engine.GetTimeBetween(b, a), 0);
    EXPECT_EQ(m_engine.GetTimeBetween({2, 50.0}, {2, 50.0}), 0);
    EXPECT_EQ(m_engine.GetTimeBetween({2, 20.0}, {2, 70.0}), 10);
    EXPECT_EQ(m_engine.GetTimeBetween(a, {4, 0.0}), 55);
    CTimeSpan out;
    EXPECT_EQ(m_engine.GetRemainingTime(b, &out).GetTotalSeconds(), 60 - 20 - 10);
    EXPECT_EQ(out.GetTotalSeconds(), 30);
    EXPECT_EQ(m_engine.GetRemainingTime({4, 0.0}).GetTotalSeconds(), 0);
}

TEST_F(RouteQueriesTest, BearingsLookPastRepeatedPoints) {
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(0), 90.0);
    // At the bend the segment ahead counts; the last point has none and takes the one behind.
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(2), 0.0);
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(4), 0.0);
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(5), -1.0);
    // Points 3 and 4 now coincide and give no direction, so the search goes back to point 2.
    Route().points[3].point = {200, 200};
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(4), 0.0); // from point 2
    Route().points[1].point = {0, 0};
    EXPECT_DOUBLE_EQ(m_engine.GetBearingAt(0), 90.0); // to point 2
}

TEST_F(RouteQueriesTest, ProjectionNearTheBendFollowsTheHeading) {
    MapPoint foot{};
    double bearing = 0.0;
    RoutePosition position;
    double distance = 0.0;
    // Both segments at the bend are 10 away, with feet at (190, 0) and (200, 10), so distance
    // cannot decide between them.
    const MapPoint nearBend{190, 10};
    // Heading north: the eastward segment is too far off the heading and is left out.
    EXPECT_DOUBLE_EQ(m_engine.ProjectOnRoute(&nearBend, 0.0, 1.0, 0, 10, 50.0, 45.0, &foot, &bearing,
                                             &position, &distance),
                     10.0);
    EXPECT_EQ(Xy(foot), Xy({200, 10}));
    EXPECT_DOUBLE_EQ(bearing, 0.0);
    EXPECT_EQ(position.index, 2);
    EXPECT_DOUBLE_EQ(position.offset, 10.0);
    EXPECT_DOUBLE_EQ(distance, 10.0);
    // Heading east: the segment before the bend.
    EXPECT_GT(
        m_engine.ProjectOnRoute(&nearBend, 90.0, 1.0, 0, 10, 50.0, 45.0, &foot, &bearing, &position, nullptr),
        0.0);
    EXPECT_EQ(Xy(foot), Xy({190, 0}));
    EXPECT_EQ(position.index, 1);
    EXPECT_DOUBLE_EQ(position.offset, 90.0);
    // No heading: the nearer segment by distance alone, the segment range limited to the first.
    EXPECT_EQ(m_engine.ProjectOnRoute(&nearBend, -1.0, 1.0, -5, 0, 500.0, 45.0, &foot, &bearing, &position,
                                      nullptr),
              m_common.GetDistance(&nearBend, &Route().points[1].point));
    EXPECT_EQ(position.index, 0);
    // Nothing within the limits: the point and heading come back as given.
    EXPECT_DOUBLE_EQ(m_engine.ProjectOnRoute(&nearBend, 225.0, 1.0, 0, 10, 50.0, 30.0, &foot, &bearing,
                                             &position, nullptr),
                     -1.0);
    EXPECT_EQ(Xy(foot), Xy(nearBend));
    EXPECT_DOUBLE_EQ(bearing, 225.0);
    EXPECT_DOUBLE_EQ(
        m_engine.ProjectOnRoute(&nearBend, 0.0, 1.0, 3, 2, 50.0, 30.0, &foot, &bearing, &position, nullptr),
        -1.0);
}

TEST_F(RouteQueriesTest, AFootPointBehindTheVehicleBesideANodeIsRefused) {
    MapPoint foot{};
    double bearing = 0.0;
    RoutePosition position;
    // South of point 1, heading south: the foot point lies behind, and point 2 carries link data.
    const MapPoint south{100, -20};
    // The limit of 180 lets any heading pass, so the refusal comes from the foot point at (100,
    // 0), 20 to the north. It has its own code, -2, apart from the -1 for no segment within the
    // limits.
    EXPECT_DOUBLE_EQ(
        m_engine.ProjectOnRoute(&south, 180.0, 0.0, 0, 10, 50.0, 180.0, &foot, &bearing, &position, nullptr),
        -2.0);
    // Heading east the same foot point lies beside the vehicle.
    EXPECT_GT(
        m_engine.ProjectOnRoute(&south, 90.0, 0.0, 0, 10, 50.0, 180.0, &foot, &bearing, &position, nullptr),
        0.0);
}

TEST_F(RouteQueriesTest, WithoutRouteEveryQueryAnswersItsNone) {
    m_engine.ResetRoutes(0);
    RoutePosition p{0, 0.0};
    MapPoint point{1, 1};
    double bearing = 5.0;
    EXPECT_EQ(m_engine.HasRoute(), 0);
    EXPECT_EQ(m_engine.GetPoint(0, &point), 0);
    EXPECT_EQ(m_engine.MovePosition(&p, 1.0), 0);
    EXPECT_EQ(m_engine.AdvanceToTurn(&p, 1.0, 10.0), 0);
    EXPECT_DOUBLE_EQ(m_engine.GetDistanceBetween(p, p), -1.0);
    EXPECT_EQ(m_engine.GetTimeBetween(p, p), 0);
    EXPECT_EQ(m_engine.GetRemainingTime(p).GetTotalSeconds(), 0);
    // The point is both input and foot output here. Without a route the outputs stay untouched:
    // bearing keeps 5, not the given heading 0 that a search finding nothing would copy into it.
    EXPECT_DOUBLE_EQ(
        m_engine.ProjectOnRoute(&point, 0.0, 1.0, 0, 1, 50.0, 30.0, &point, &bearing, &p, nullptr), -1.0);
    EXPECT_EQ(Xy(point), Xy({1, 1}));
    EXPECT_DOUBLE_EQ(bearing, 5.0);
}

} // namespace
