// The GPS fix that the receiver publishes and the whole program consumes, and the callback through which
// it is published.
#pragma once

#include "common/map_point.h"

#include <cstdint>

// Position values of a fix without a position.
constexpr double GPS_NO_POSITION = 999.0;
constexpr std::int32_t GPS_SATELLITE_SLOTS = 32;

// One satellite in view.
struct GpsSatellite {
    char prn[4] = {};           // the satellite number as received, at most 3 characters
    std::int32_t elevation = 0; // degrees
    std::int32_t azimuth = 0;   // degrees clockwise from north
    std::int32_t snr = 0;       // dB-Hz; 0 when not tracked
};

// One GPS fix, a plain record copied by value. A new record holds the no-data value of every field.
struct GpsFix {
    double latitude = GPS_NO_POSITION;  // degrees on JGD2000, north positive
    double longitude = GPS_NO_POSITION; // degrees, east positive
    std::int32_t satellitesUsed = 0;
    double altitude = -999.0; // metres
    std::int64_t time = 0;    // Japan time of the fix (common/japan_clock.h); 0 when the fix has none
    double speed = -1.0;      // km/h over ground
    double course = -1.0;     // degrees over ground
    double pdop = -1.0;
    double hdop = -1.0;
    double vdop = -1.0;
    std::int32_t quality = 0;          // fix quality as received: 0 no fix, 1 GPS, 2 differential, ...
    std::int32_t fixType = 1;          // 1 no fix, 2 2D, 3 3D
    std::int32_t satellitesInView = 0; // as received; may exceed the table
    GpsSatellite satellites[GPS_SATELLITE_SLOTS] = {};
    MapPoint mapPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}; // Tokyo-datum map units
};

// How the receiver publishes a fix: called on the user-interface thread with the argument given when the
// receiver was opened and the published fix. The program passes CCommonServices::NotifyGpsListeners with
// the common-services object.
using GpsFixCallback = void (*)(void* argument, GpsFix* fix);
