#include "tools/writers/synthetic_terrain.h"

#include <algorithm>
#include <cmath>

namespace {

double Bump(double x, double y, double centreX, double centreY, double peak, double radius) {
    const double dx = x - centreX;
    const double dy = y - centreY;
    return peak * std::exp(-(dx * dx + dy * dy) / (2.0 * radius * radius));
}

// Positive north of the coast: the distance inland along y.
double Inland(double x, double y) {
    return y - (-4000.0 + 1500.0 * std::sin(x / 3000.0));
}

} // namespace

TerrainPoint SyntheticTerrainAt(double x, double y) {
    if (x >= -6000.0 && x <= -4000.0 && y >= 4000.0 && y <= 6000.0) {
        return TerrainPoint{TerrainSurface::Void, 0.0};
    }
    const double inland = Inland(x, y);
    if (inland < 0.0) {
        return TerrainPoint{TerrainSurface::Sea, -std::min(30.0, -inland / 100.0)};
    }
    double height = 5.0 + 0.02 * inland + Bump(x, y, 2000.0, 9000.0, 1200.0, 2500.0) +
                    Bump(x, y, 14000.0, 15000.0, 3400.0, 3500.0);
    // The valley: the land sinks towards a winding line, down to a fifth of its height on the line.
    const double fromRiver = x - (7000.0 + 1000.0 * std::sin(y / 4000.0));
    height *= 1.0 - 0.8 * std::exp(-fromRiver * fromRiver / (2.0 * 700.0 * 700.0));
    return TerrainPoint{TerrainSurface::Land, height};
}

std::uint16_t ElevationSampleOf(const TerrainPoint& point) {
    if (point.surface == TerrainSurface::Void) {
        return 65535;
    }
    const double value = std::round(point.metres * 10.0 + 1000.0);
    return static_cast<std::uint16_t>(std::clamp(value, 0.0, 65534.0));
}
