/*
 * Checks the conversions between degrees and whole map units, and the degree texts. x counts 80000
 * units to a degree of longitude and y 120000 to a degree of latitude, from a corner at 139.75
 * east and 35 degrees 40 minutes north. Known positions come first, then the way from unit to
 * degrees and back, then the texts.
 */
#include "common/navi_common.h"

#include <gtest/gtest.h>

TEST(MapUnitsTest, LatLonToPointAtKnownPositions) {
    const CNaviCommon common;
    struct Case {
        double latitude;
        double longitude;
        MapPoint point;
    };
    // For 35.0, 139.0, x is (139.0 - 139.75) * 80000 = -60000 and y is 4200000 - 4280000 = -80000.
    // The point lists x first, the arguments latitude first.
    const Case cases[] = {
        {35.0, 139.0, {-60000, -80000}},
        {35.0 + 40.0 / 60.0, 139.75, {0, 0}}, // the corner itself, on the cell edge in floating point
        {35.7, 139.8, {4000, 4000}},
        {43.0, 141.5, {140000, 880000}},
        {26.2125, 127.68125, {-965500, -1134500}},
    };
    for (const Case& c : cases) {
        // Starting at -1 keeps the corner case {0, 0} from passing when nothing is written.
        MapPoint p{-1, -1};
        EXPECT_EQ(common.LatLonToPoint(c.latitude, c.longitude, &p), 0);
        EXPECT_EQ(p.x, c.point.x) << c.latitude << "," << c.longitude;
        EXPECT_EQ(p.y, c.point.y) << c.latitude << "," << c.longitude;
    }
}

TEST(MapUnitsTest, PointToLatLonAndBackGivesTheSameUnit) {
    const CNaviCommon common;
    // Negative units must round down: rounding towards zero would bring -1 back as 0.
    const MapPoint points[] = {{0, 0},         {-1, -1},         {9999, 9999},       {10000, 10000},
                               {80000, 0},     {-60000, -80000}, {123457, -234567},  {-880501, -1134499},
                               {79999, 79999}, {140000, 880000}, {-1000000, 960000}, {1040000, -1520001}};
    for (const MapPoint& p : points) {
        double latitude = 0.0;
        double longitude = 0.0;
        EXPECT_EQ(common.PointToLatLon(&p, &latitude, &longitude), 0);
        // A fraction of a unit inside the unit's south-west corner.
        EXPECT_NEAR(latitude, (p.y + 4280000 + 1.0 / 3.0) / 120000.0, 1e-9);
        // The fraction keeps the position off the unit's edge, where a rounding error could move
        // it into the next unit on the way back.
        EXPECT_NEAR(longitude, (p.x + 3180000 + 2.0 / 9.0) / 80000.0 + 100.0, 1e-9);
        MapPoint back{};
        common.LatLonToPoint(latitude, longitude, &back);
        EXPECT_EQ(back.x, p.x) << p.x << "," << p.y;
        EXPECT_EQ(back.y, p.y) << p.x << "," << p.y;
    }
}

TEST(MapUnitsTest, DegreesFromDegreesMinutesSeconds) {
    const CNaviCommon common;
    EXPECT_DOUBLE_EQ(common.DmsToDegrees(35, 30, 0, 0), 35.5);
    // The fourth argument is hundredths of a second: 36 and 50 make 36.5.
    EXPECT_DOUBLE_EQ(common.DmsToDegrees(139, 45, 36, 50), 139.0 + 45.0 / 60 + 36.5 / 3600);
}

TEST(MapUnitsTest, DmsTextIsTruncatedAndUnsigned) {
    const CNaviCommon common;
    EXPECT_EQ(common.FormatDms(139.75), u"139.45.00.000");
    EXPECT_EQ(common.FormatDms(35.0 + 40.0 / 60.0), u"35.39.59.999"); // truncated, not rounded to 35.40
    // The sign is lost here; FormatLatLon shows it by its letter instead.
    EXPECT_EQ(common.FormatDms(-35.5), u"35.30.00.000");
    EXPECT_EQ(common.FormatDms(0.0), u"0.00.00.000");
    EXPECT_EQ(common.FormatDms(1.0 + 2.0 / 60 + 3.004 / 3600), u"1.02.03.004");

    EXPECT_EQ(common.FormatLatLon(35.5, 139.75), u"N35.30.00.000 E139.45.00.000");
    EXPECT_EQ(common.FormatLatLon(-1.0, -0.5), u"S1.00.00.000 W0.30.00.000");
    EXPECT_EQ(common.FormatLatLon(0.0, 0.0), u"N0.00.00.000 E0.00.00.000");
}
