// The route records: what a new record holds, how a guide item copies, and how a route finds the link data
// of its points.
#include "route/route_records.h"

#include <cstring>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(RouteRecordsTest, ANewGuideItemReadsAsNoGuidePoint) {
    const GuideItem item;
    // None reads as -1 for the indexes, the distance and the road class, but as 0 for guideKind,
    // roadCode and highwayFlag.
    EXPECT_EQ(item.pointIndex, -1);
    EXPECT_EQ(item.nodeIndex, -1);
    EXPECT_EQ(item.point.x, MAP_POINT_MISSING_X);
    EXPECT_EQ(item.distance, -1);
    EXPECT_EQ(item.guideKind, 0);
    EXPECT_EQ(item.roadClass, -1);
    EXPECT_EQ(item.roadCode, 0);
    EXPECT_EQ(item.highwayFlag, 0);
    EXPECT_TRUE(item.name.IsEmpty() && item.directionCode.IsEmpty() && item.thirdText.IsEmpty() &&
                item.roadName.IsEmpty());
}

TEST(RouteRecordsTest, ACopiedGuideItemOutlivesItsSource) {
    // The optional lets reset() destroy the source before the copies are read, so a text that
    // still depended on the source would show.
    std::optional<GuideItem> source(std::in_place);
    source->pointIndex = 7;
    source->name = CString(u"中央交差点");
    source->directionCode = CString(u"RD");
    source->roadName = CString(u"Route 4");
    source->roadCode = 104;
    const GuideItem copy = *source;
    GuideItem assigned;
    assigned = *source;
    source.reset();
    // The cast gives both entries one type; without it the braced list would mix const and
    // non-const pointers and not compile.
    for (const GuideItem* item : {&copy, static_cast<const GuideItem*>(&assigned)}) {
        EXPECT_EQ(item->pointIndex, 7);
        EXPECT_EQ(item->name, CString(u"中央交差点"));
        EXPECT_EQ(item->directionCode, CString(u"RD"));
        EXPECT_EQ(item->roadName, CString(u"Route 4"));
        EXPECT_EQ(item->roadCode, 104);
    }
}

TEST(RouteRecordsTest, TheEmptyMatchedPositionKeepsTheCallersOffRoadFlag) {
    MatchedPosition fresh;
    EXPECT_EQ(fresh.offRoad, 2);
    EXPECT_EQ(fresh.fixInterval, 1);

    MatchedPosition used;
    // The fields get values away from their defaults, so that SetEmpty has something to undo.
    used.point = MapPoint{100, 200};
    used.heading = 90.0;
    used.headingValid = 1;
    used.speed = 40.0;
    used.speedClass = 2;
    used.time = 1234;
    used.deadReckoning = 1;
    used.offRoad = 1;
    used.fixInterval = 3;
    used.SetEmpty();
    // A new record holds 2 here, so the 1 shows that SetEmpty passes this field over.
    EXPECT_EQ(used.offRoad, 1);
    used.offRoad = fresh.offRoad;
    EXPECT_EQ(std::memcmp(&used.point, &fresh.point, sizeof used.point), 0);
    EXPECT_EQ(used.heading, -1.0);
    EXPECT_EQ(used.headingValid, 0);
    EXPECT_EQ(used.speed, -1.0);
    EXPECT_EQ(used.speedClass, 4);
    EXPECT_EQ(used.accelerationClass, 3);
    EXPECT_EQ(used.turnClass, 4);
    EXPECT_EQ(used.time, 0);
    EXPECT_EQ(used.deadReckoning, 0);
    EXPECT_EQ(used.fixInterval, 1);
}

TEST(RouteRecordsTest, PointsFindTheirLinkDataByIndex) {
    RouteRecord route;
    route.nodes.resize(2);
    route.nodes[0].linkIndex = 5;
    route.nodes[1].guideKind = ROUTE_GUIDE_KIND_GOAL;
    route.points.resize(4);
    route.points[0].node = 0;
    route.points[3].node = 1;
    // An index of 9 with two nodes answers nullptr, just like a point without link data, so
    // callers test the pointer alone.
    route.points[2].node = 9; // outside the node array
    EXPECT_EQ(route.NodeOf(0)->linkIndex, 5);
    EXPECT_EQ(route.NodeOf(1), nullptr) << "a plain shape point";
    EXPECT_EQ(route.NodeOf(2), nullptr);
    EXPECT_EQ(route.NodeOf(3)->guideKind, ROUTE_GUIDE_KIND_GOAL);
    EXPECT_EQ(route.NodeOf(-1), nullptr);
    EXPECT_EQ(route.NodeOf(4), nullptr);

    // A route moved into another record keeps its links from points to nodes.
    RouteRecord moved = std::move(route);
    // Points hold node indexes, not addresses, so they stay right when the arrays change owner.
    EXPECT_EQ(moved.NodeOf(0)->linkIndex, 5);
    moved.start.linkIndex = 3;
    // FreeArrays drops nodes and points; IsEmpty does not look at the endpoints, as it holds while
    // start is still set.
    moved.FreeArrays();
    EXPECT_TRUE(moved.IsEmpty());
    EXPECT_EQ(moved.NodeCount(), 0);
    EXPECT_EQ(moved.start.linkIndex, 3) << "an emptied slot keeps its endpoints";
}

} // namespace
