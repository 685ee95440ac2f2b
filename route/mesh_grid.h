// The map units that mesh codes can address.
#pragma once

#include "common/map_point.h"

#include <cstdint>
#include <optional>

// Whether the point lies in a first-level mesh whose row and column have two digits each, counted from the
// origin of the mesh grid. A point outside (a damaged or hand-edited file can hold any) lies in no mesh of
// any data, and the mesh arithmetic of the areas around it would leave the 32-bit range.
bool IsInMeshGrid(const MapPoint& point);

// A rectangle of map units, its edges inclusive.
struct MeshGridBox {
    std::int32_t west;
    std::int32_t south;
    std::int32_t east;
    std::int32_t north;
};

// The part of the rectangle (edges inclusive, in any order of magnitude up to 64 bits) that lies in the
// mesh grid; none when it misses the grid. The mesh codes of points outside the grid name no mesh, so the
// areas of a search keep to the grid.
std::optional<MeshGridBox> ClipToMeshGrid(std::int64_t west, std::int64_t south, std::int64_t east,
                                          std::int64_t north);
