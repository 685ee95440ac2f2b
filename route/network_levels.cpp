// The levels of a search network's meshes by their distances from the start and the goal.
#include "route/network_levels.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::int64_t kMeshSide = 10000; // map units of a second-level mesh

} // namespace

// Each bound belongs to the sparser side's successor: a density of exactly 3000 gives 10000, not
// 20000, and 50000 gives 400.
std::int32_t DetailRadiusOfDensity(std::int32_t density) {
    if (density < 3000) {
        return 20000;
    }
    if (density < 10000) {
        return 10000;
    }
    if (density < 30000) {
        return 1500;
    }
    return density < 50000 ? 800 : 400;
}

std::int32_t MiddleRadiusOfDensity(std::int32_t density) {
    if (density < 1000) {
        return 80000;
    }
    if (density < 3000) {
        return 10000;
    }
    return density < 5000 ? 5000 : 1000;
}

std::int64_t DistanceToMesh(const MapPoint& point, const MapPoint& meshCorner) {
    const std::int64_t x = point.x;
    const std::int64_t y = point.y;
    const std::int64_t x0 = meshCorner.x;
    const std::int64_t y0 = meshCorner.y;
    // Half-open, so a point on the shared edge of two meshes is inside only the eastern or
    // northern one.
    const bool insideX = x0 <= x && x < x0 + kMeshSide;
    const bool insideY = y0 <= y && y < y0 + kMeshSide;
    // The nearer of the two edges: with x0 = 0 and x = 12000, min(12000, 2000) gives 2000.
    const std::int64_t dx = std::min(std::llabs(x0 - x), std::llabs(x0 + kMeshSide - x));
    const std::int64_t dy = std::min(std::llabs(y0 - y), std::llabs(y0 + kMeshSide - y));
    if (insideX && insideY) {
        return 0;
    }
    if (insideY) {
        return dx;
    }
    if (insideX) {
        return dy;
    }
    return std::max(dx, dy);
}

int NetworkMeshLevel(std::int64_t startDistance, std::int64_t goalDistance, const NetworkRadii& radii) {
    // Distances are never negative, so a radius of -1 matches nothing, while 0 still matches the
    // mesh that holds the endpoint.
    if (startDistance <= radii.startDetail || goalDistance <= radii.goalDetail) {
        return 4;
    }
    if (startDistance <= radii.startMiddle || goalDistance <= radii.goalMiddle) {
        return 3;
    }
    // Tested after the radii, so a mesh within one keeps its higher level even when farDistance is
    // smaller.
    if (radii.farDistance != 0 && startDistance > radii.farDistance && goalDistance > radii.farDistance) {
        return 1;
    }
    return 2;
}
