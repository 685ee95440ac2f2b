#include "common/navi_common.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// Points at odd offsets of a packed record, as they sit inside the program's data files.
struct PackedPoints {
    alignas(8) std::array<std::uint8_t, 72> bytes{};
    MapPoint* At(int index) { return reinterpret_cast<MapPoint*>(bytes.data() + 1 + 9 * index); }
    MapPoint* Put(int index, MapPoint p) {
        WriteMapPoint(At(index), p);
        return At(index);
    }
};

} // namespace

TEST(PlaneGeometryTest, DistancesReadUnalignedPoints) {
    const CNaviCommon common;
    PackedPoints points;
    EXPECT_DOUBLE_EQ(common.GetDistance(points.Put(0, {-3, 7}), points.Put(1, {0, 3})), 5.0);
    EXPECT_DOUBLE_EQ(common.GetDistance(points.Put(0, {999999, 0}), points.Put(1, {999999, 0})), 0.0);
    // Differences beyond the 32-bit range stay exact.
    EXPECT_DOUBLE_EQ(common.GetDistance(points.Put(0, {INT32_MIN, 0}), points.Put(1, {INT32_MAX, 0})),
                     4294967295.0);

    const POINT a{1, 1};
    const POINT b{4, 5};
    EXPECT_DOUBLE_EQ(common.GetPointDistance(&a, &b), 5.0);
}

TEST(PlaneGeometryTest, GreatCircleDistance) {
    const CNaviCommon common;
    // A point to itself is 0 wherever it lies.
    const struct {
        double lat;
        double lon;
    } places[] = {{35.681236, 139.767125}, {35.0, 139.0}, {0.0, 0.0},      {43.06, 141.35},
                  {-33.9, 151.2},          {89.9, 10.0},  {-60.5, -170.25}};
    for (const auto& p : places) {
        EXPECT_EQ(common.GetGreatCircleDistance(p.lat, p.lon, p.lat, p.lon), 0.0) << p.lat << "," << p.lon;
    }
    // One degree of latitude on a sphere of the equatorial radius; half the circumference to the antipode.
    EXPECT_NEAR(common.GetGreatCircleDistance(35.0, 139.0, 36.0, 139.0), 111319.49, 0.01);
    EXPECT_NEAR(common.GetGreatCircleDistance(0.0, 0.0, 0.0, 180.0), 20037508.34, 0.01);
    // Short distances stay exact to well under a millimetre: a millionth of a degree is 0.111 m.
    EXPECT_NEAR(common.GetGreatCircleDistance(35.0, 139.0, 35.000001, 139.0), 0.1113195, 1e-6);
    EXPECT_NEAR(common.GetGreatCircleDistance(0.0, 139.0, 0.0, 139.000001), 0.1113195, 1e-6);
}

TEST(PlaneGeometryTest, BearingsOnMapUnits) {
    const CNaviCommon common;
    PackedPoints points;
    struct Case {
        MapPoint to;
        double bearing;
    };
    const Case cases[] = {
        {{0, 0}, 0.0},
        {{0, 5}, 0.0},
        {{0, -5}, 180.0},
        {{5, 0}, 90.0},
        {{-5, 0}, 270.0},
        {{1000, 1250}, 44.9999995},
        {{-1000, -1250}, 225.0000016},
        {{-1000, 1250}, 314.9999984},
        {{1000, -1250}, 135.0000005},
    };
    const MapPoint* origin = points.Put(0, {0, 0});
    for (const Case& c : cases) {
        EXPECT_NEAR(common.GetBearing(origin, points.Put(1, c.to)), c.bearing, 1e-6)
            << c.to.x << "," << c.to.y;
    }
    // Without the 0.8 scale the bearing to (1000, 1250) would be 38.66.
}

TEST(PlaneGeometryTest, BearingsOnScreenPointsGrowDownward) {
    const CNaviCommon common;
    const POINT origin{0, 0};
    const POINT down{0, 5};
    const POINT up{0, -5};
    const POINT upRight{5, -5};
    const POINT left{-5, 0};
    EXPECT_EQ(common.GetScreenBearing(&origin, &down), 180.0);
    EXPECT_EQ(common.GetScreenBearing(&origin, &up), 0.0);
    EXPECT_NEAR(common.GetScreenBearing(&origin, &upRight), 45.0, 1e-5);
    EXPECT_EQ(common.GetScreenBearing(&origin, &left), 270.0);
}

TEST(PlaneGeometryTest, AngleDifferences) {
    const CNaviCommon common;
    EXPECT_DOUBLE_EQ(common.GetAngleDiff(350, 10), 20);
    EXPECT_DOUBLE_EQ(common.GetAngleDiff(10, 350), -20);
    EXPECT_DOUBLE_EQ(common.GetAngleDiff(0, 180), 180);
    EXPECT_DOUBLE_EQ(common.GetAngleDiff(180, 0), -180);

    PackedPoints points;
    const MapPoint* o = points.Put(0, {0, 0});
    const MapPoint* north = points.Put(1, {0, 10});
    const MapPoint* west = points.Put(2, {-10, 0});
    const MapPoint* south = points.Put(3, {0, -10});
    const MapPoint* east = points.Put(4, {10, 0});
    EXPECT_DOUBLE_EQ(common.GetTurnAngle(o, north, o, west), -90);
    EXPECT_DOUBLE_EQ(common.GetTurnAngle(o, west, o, north), 90);
    EXPECT_DOUBLE_EQ(common.GetBearingGap(o, west, o, north), 90);
    EXPECT_DOUBLE_EQ(common.GetBearingGap(o, north, o, south), 180);

    // Segments as undirected lines: 270 gives 90, 100 gives -80 and 180 gives 0.
    EXPECT_DOUBLE_EQ(common.GetLineAngleDiff(0, o, west), 90);
    EXPECT_DOUBLE_EQ(common.GetLineAngleDiff(0, o, south), 0);
    EXPECT_DOUBLE_EQ(common.GetLineAngleDiff(90, o, west), 0);
    EXPECT_DOUBLE_EQ(common.GetLineAngleDiff(350, o, east), -80);
    EXPECT_DOUBLE_EQ(common.GetSegmentLineAngle(o, north, o, east), 90);
    EXPECT_DOUBLE_EQ(common.GetSegmentLineAngle(o, east, o, north), 90);
    EXPECT_DOUBLE_EQ(common.GetSegmentLineAngle(o, north, o, west), 90);
    EXPECT_DOUBLE_EQ(common.GetSegmentLineAngle(o, east, o, south), 90);
    EXPECT_NEAR(common.GetSegmentLineAngle(o, north, o, points.Put(5, {1000, -1250})), -45, 1e-6);
}

TEST(PlaneGeometryTest, NearestPointOnSegment) {
    const CNaviCommon common;
    PackedPoints points;
    const MapPoint* a = points.Put(1, {0, 0});
    const MapPoint* b = points.Put(2, {10, 0});
    struct Case {
        MapPoint p;
        MapPoint foot;
        double distance;
        int result;
    };
    const Case cases[] = {
        {{5, 5}, {5, 0}, 5.0, 1},
        {{15, 5}, {10, 0}, std::sqrt(50.0), 2},
        {{10, 3}, {10, 0}, 3.0, 1}, // the box edges are inside
        {{-5, 0}, {0, 0}, 5.0, 2},
    };
    for (const Case& c : cases) {
        double distance = -1;
        EXPECT_EQ(common.GetNearestPointOnSegment(points.Put(0, c.p), a, b, points.At(3), &distance),
                  c.result);
        const MapPoint foot = ReadMapPoint(points.At(3));
        EXPECT_EQ(foot.x, c.foot.x);
        EXPECT_EQ(foot.y, c.foot.y);
        EXPECT_DOUBLE_EQ(distance, c.distance);
    }

    // A sloped segment: the foot is truncated toward zero and the distance measured to the integer foot.
    double distance = 0;
    EXPECT_EQ(common.GetNearestPointOnSegment(points.Put(0, {0, 10}), points.Put(1, {0, 0}),
                                              points.Put(2, {10, 10}), points.At(3), &distance),
              1);
    EXPECT_EQ(ReadMapPoint(points.At(3)).x, 5);
    EXPECT_EQ(ReadMapPoint(points.At(3)).y, 5);
    EXPECT_DOUBLE_EQ(distance, std::sqrt(50.0));

    // A segment of zero length: the foot is its point unless p lies straight above it.
    const POINT p{3, 4};
    const POINT a0{0, 0};
    POINT foot{};
    EXPECT_EQ(common.GetNearestPointOnPointSegment(&p, &a0, &a0, &foot, &distance), 2);
    EXPECT_EQ(foot.x, 0);
    EXPECT_EQ(foot.y, 0);
    EXPECT_DOUBLE_EQ(distance, 5.0);
}

TEST(PlaneGeometryTest, SegmentCrossingsWithARectangle) {
    const CNaviCommon common;
    const RECT r{0, 0, 10, 10};
    struct Case {
        POINT p1;
        POINT p2;
        int count;
        POINT first;
        POINT second;
    };
    const Case cases[] = {
        // Through left and right: the left crossing is nearer to p1 and comes first.
        {{-10, 5}, {20, 5}, 2, {0, 5}, {10, 5}},
        {{20, 5}, {-10, 5}, 2, {10, 5}, {0, 5}},
        // The top crossing is taken on row -1 (4.5, truncated) and the right one on column 9.
        {{0, -10}, {10, 10}, 2, {4, 0}, {10, 8}},
        {{2, 2}, {8, 8}, 0, {}, {}},
        {{5, 5}, {5, 20}, 1, {5, 10}, {}},
        // A diagonal through the corners: the top and bottom crossings fall outside, the sides inside.
        {{-5, -5}, {15, 15}, 2, {0, 0}, {10, 9}},
        // Top and bottom crossings truncate onto the left edge; the left crossing then replaces the stored
        // point nearer to it, the bottom one.
        {{-1, -12}, {1, 28}, 2, {0, 0}, {0, 8}},
    };
    for (const Case& c : cases) {
        POINT out[2] = {{-99, -99}, {-99, -99}};
        ASSERT_EQ(common.IntersectSegmentRect(&c.p1, &c.p2, &r, out), c.count)
            << c.p1.x << "," << c.p1.y << " - " << c.p2.x << "," << c.p2.y;
        if (c.count >= 1) {
            EXPECT_EQ(out[0].x, c.first.x);
            EXPECT_EQ(out[0].y, c.first.y);
        }
        if (c.count == 2) {
            EXPECT_EQ(out[1].x, c.second.x);
            EXPECT_EQ(out[1].y, c.second.y);
        }
    }
}

TEST(PlaneGeometryTest, LineCrossings) {
    const CNaviCommon common;
    POINT out{7, 7};
    EXPECT_EQ(common.IntersectLines(0, 0, 10, 0, 0, 5, 10, 5, &out), 0);
    EXPECT_EQ(out.x, 7);
    EXPECT_EQ(out.y, 7);
    EXPECT_EQ(common.IntersectLines(0, 0, 10, 10, 0, 10, 10, 0, &out), 1);
    EXPECT_EQ(out.x, 5);
    EXPECT_EQ(out.y, 5);
    // Truncated toward zero on both sides of the origin.
    EXPECT_EQ(common.IntersectLines(0, 0, 3, 1, 0, -1, 3, 1, &out), 1);
    EXPECT_EQ(out.x, 3);
    EXPECT_EQ(out.y, 1);
    EXPECT_EQ(common.IntersectLines(-1, 0, -1, 9, 0, 1, -3, 0, &out), 1); // x = -1, y = 2/3
    EXPECT_EQ(out.x, -1);
    EXPECT_EQ(out.y, 0);
    // Nearly parallel lines cross far away; the crossing saturates instead of overflowing.
    EXPECT_EQ(common.IntersectLines(0, 0, 2000000000, 1, 0, 1, 2000000000, 2, &out), 0);
    EXPECT_EQ(common.IntersectLines(0, 0, 2000000000, 1, 0, 1, 1999999999, 2, &out), 1);
    EXPECT_EQ(out.x, INT32_MIN);
}
