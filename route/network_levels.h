// How much of the road hierarchy the network build reads of each mesh of a search area: level 4 (every road
// the search uses) near the start and the goal, level 3 a little farther, level 1 (the main roads only) far
// from both and level 2 in between. The radii follow the road density around the endpoints unless the
// engine overrides them.
#pragma once

#include "common/map_point.h"

#include <cstdint>

struct NetworkRadii {
    std::int32_t startDetail = 0; // level 4 within these of the start or the goal; -1 never
    std::int32_t goalDetail = 0;
    std::int32_t startMiddle = 0; // level 3 within these
    std::int32_t goalMiddle = 0;
    std::int32_t farDistance = 0; // level 1 beyond this from both; 0 never
};

// The level-4 radius for the road density of level 4 around an endpoint, map units.
std::int32_t DetailRadiusOfDensity(std::int32_t density);
// The level-3 radius for the road density of level 3 around an endpoint.
std::int32_t MiddleRadiusOfDensity(std::int32_t density);

// The Chebyshev distance of a point from the square of a second-level mesh (its south-west corner given):
// 0 inside; outside in one axis the distance to the nearer edge of that axis; outside in both the larger
// of the two.
std::int64_t DistanceToMesh(const MapPoint& point, const MapPoint& meshCorner);

// The level of a mesh at these distances from the start and the goal.
int NetworkMeshLevel(std::int64_t startDistance, std::int64_t goalDistance, const NetworkRadii& radii);
