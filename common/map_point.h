// Map units: positions on the Tokyo datum as two signed 32-bit integers, x east and y north.
// x + 3180000 = (longitude - 100 degrees) * 80000 and y + 4280000 = latitude * 120000; the origin is the
// south-west corner of second-level mesh 533946. An x of 999999 marks a missing point (a convention of the
// callers; the conversions treat it as an ordinary coordinate).
#pragma once

#include "platform/base/little_endian.h"

#include <cstdint>
#include <cstring>

struct MapPoint {
    std::int32_t x;
    std::int32_t y;
};

constexpr std::int32_t MAP_POINT_MISSING_X = 999999;

// Map units per first- and second-level mesh, and the offsets from map units to mesh-grid units.
constexpr std::int32_t MAP_UNITS_PER_MESH1 = 80000;
constexpr std::int32_t MAP_UNITS_PER_MESH2 = 10000;
constexpr std::int32_t MAP_GRID_OFFSET_X = 3180000;
constexpr std::int32_t MAP_GRID_OFFSET_Y = 4280000;
// The second-level mesh whose south-west corner is the origin of map units.
constexpr std::uint32_t MAP_ORIGIN_MESH2 = 533946;

// Points inside packed records may sit at any address, so the operations that take a point by address go
// through these two, which copy the bytes instead of loading the point as an aligned object.
inline MapPoint ReadMapPoint(const MapPoint* point) {
    MapPoint value;
    std::memcpy(&value, static_cast<const void*>(point), sizeof value);
    return value;
}

inline void WriteMapPoint(MapPoint* point, const MapPoint& value) {
    std::memcpy(static_cast<void*>(point), &value, sizeof value);
}

// A point as files store it: x, then y, each a little-endian i32.
inline MapPoint ReadMapPointLe(const std::uint8_t* bytes) {
    return {ReadInt32Le(bytes), ReadInt32Le(bytes + 4)};
}
