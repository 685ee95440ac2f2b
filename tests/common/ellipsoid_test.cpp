/*
 * Checks the geodesy of CDatumGrid against known numbers: the ellipsoid constants, the choice of
 * UTM zone with its projection, and the aspect of a map mesh. The ellipsoid axes are in
 * kilometres, while eastings and northings come out in metres. The zone, projection and mesh calls
 * hand their results back through pointers and return 0 on success.
 */
#include "common/datum_grid.h"

#include <gtest/gtest.h>

TEST(EllipsoidTest, ParameterBlocks) {
    CDatumGrid grid;
    grid.InitEllipsoids();
    const EllipsoidParameters& grs80 = grid.GetGrs80();
    const EllipsoidParameters& bessel = grid.GetBessel();
    EXPECT_DOUBLE_EQ(grs80.e2, 0.006694380022900787);
    EXPECT_DOUBLE_EQ(bessel.e2, 0.006674372227347433);
    EXPECT_DOUBLE_EQ(grs80.a, 6378.137);
    EXPECT_DOUBLE_EQ(bessel.inverseFlattening, 299.152813);
    // Both values follow from a and e2: b = a * sqrt(1 - e2), and secondE2 = e2 / (1 - e2) =
    // 0.00669438 / 0.99330562 = 0.0067395.
    EXPECT_NEAR(grs80.b, 6356.752314, 1e-6);
    EXPECT_NEAR(grs80.secondE2, 0.006739496775598, 1e-12);
    // The meridian-arc series of GRS80 agrees with the factors written into the projection, which stop
    // at the power e^10 (hence the looser bounds of the small terms).
    EXPECT_NEAR(grs80.arcA, 1.005052501813087, 1e-12);
    EXPECT_NEAR(grs80.arcB, 0.005063108622224, 1e-12);
    EXPECT_NEAR(grs80.arcC, 1.0627590263e-5, 1e-13);
    EXPECT_NEAR(grs80.arcD, 2.0820379e-8, 1e-13);
    EXPECT_NEAR(grs80.arcE, 3.9324e-11, 1e-14);
    EXPECT_NEAR(grs80.arcF, 7.1e-14, 2e-15);
}

TEST(EllipsoidTest, UtmZonesAndProjection) {
    const CDatumGrid grid;
    struct Case {
        double longitude;
        std::int16_t meridian;
    };
    // Zones are six degrees wide and own their western edge: 138.0 opens the zone from 138 to 144
    // around 141, while 137.99 still belongs to 135.
    for (const Case& c : {Case{139.75, 141}, Case{138.0, 141}, Case{137.99, 135}, Case{123.0, 123}}) {
        std::int16_t meridian = 0;
        EXPECT_EQ(grid.GetUtmCentralMeridian(c.longitude, &meridian), 0);
        EXPECT_EQ(meridian, c.meridian) << c.longitude;
    }

    double easting = -1.0;
    double northing = -1.0;
    EXPECT_EQ(grid.LatLonToUtm(0.0, 141.0, 141, &easting, &northing), 0);
    EXPECT_DOUBLE_EQ(easting, 500000.0);
    EXPECT_DOUBLE_EQ(northing, 0.0);
    // Tokyo Tower area in zone 54: about 386 km east and 3949 km north.
    grid.LatLonToUtm(35.658581, 139.745433, 141, &easting, &northing);
    EXPECT_NEAR(easting, 386.45e3, 100.0);
    EXPECT_NEAR(northing, 3946.8e3, 500.0);
}

TEST(EllipsoidTest, MeshAspect) {
    const CDatumGrid grid;
    double aspect = -1.0;
    EXPECT_EQ(grid.GetMeshAspect("w533947", &aspect), 0);
    EXPECT_NEAR(aspect, 0.7995, 0.00005);
    EXPECT_EQ(grid.GetMeshAspect("w533946", &aspect), 0);
    EXPECT_NEAR(aspect, 0.797, 0.0005);
    // Four digits are too few: the call returns 1 and overwrites the earlier 0.797 with 0.0.
    EXPECT_EQ(grid.GetMeshAspect("w5339", &aspect), 1);
    EXPECT_EQ(aspect, 0.0);
}
