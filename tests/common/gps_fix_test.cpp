/*
 * Checks the values a fresh GpsFix starts with, and that a fix sent through the callback type
 * reaches a registered listener as the same object.
 */
#include "common/common_services.h"
#include "common/gps_fix.h"

#include <gtest/gtest.h>

namespace {

TEST(GpsFixRecord, ANewFixHoldsNoData) {
    const GpsFix fix;
    // 999 lies outside the ranges of latitude (90) and longitude (180), so an empty fix can't pass
    // for a real place, as 0, 0 could.
    EXPECT_EQ(fix.latitude, 999.0);
    EXPECT_EQ(fix.longitude, 999.0);
    EXPECT_EQ(fix.altitude, -999.0);
    EXPECT_EQ(fix.time, 0);
    EXPECT_EQ(fix.speed, -1.0);
    EXPECT_EQ(fix.fixType, 1);
    EXPECT_EQ(fix.satellitesInView, 0);
    EXPECT_EQ(fix.satellites[31].prn[0], '\0');
    EXPECT_EQ(fix.mapPoint.x, 999999);
    EXPECT_EQ(fix.mapPoint.y, 999999);
}

// The receiver publishes through the common-services object's listener list.
TEST(GpsFixRecord, TheListenerListIsTheReceiversCallback) {
    CCommonServices common;
    GpsFix published;
    published.latitude = 35.5;
    void* received = nullptr;
    common.AddGpsListener(&received,
                          [](void* context, void* gpsData) { *static_cast<void**>(context) = gpsData; });
    // The assignment compiles while the method's signature fits GpsFixCallback; the services
    // object travels as the context.
    const GpsFixCallback callback = &CCommonServices::NotifyGpsListeners;
    callback(&common, &published);
    ASSERT_EQ(received, &published);
    EXPECT_EQ(static_cast<GpsFix*>(received)->latitude, 35.5);
}

} // namespace
