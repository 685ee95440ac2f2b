// The vehicle-mark table: the arrow that shows the current position and heading, precomputed as one
// polygon per whole degree of heading so that drawing it needs no trigonometry. The table is program-wide;
// its operations are static members of CMeshLayer (map/mesh_layer.h) and run under g_VehicleMarkLock.
#pragma once

// One polygon per whole degree, clockwise from screen up.
constexpr int VEHICLE_MARK_HEADINGS = 360;
// Points of the default arrow.
constexpr int VEHICLE_MARK_DEFAULT_POINTS = 7;

// The table index of a heading in whole degrees, for any value: the heading modulo 360, in 0..359.
constexpr int VehicleMarkIndex(int heading) {
    const int index = heading % VEHICLE_MARK_HEADINGS;
    return index < 0 ? index + VEHICLE_MARK_HEADINGS : index;
}
