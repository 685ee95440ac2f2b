/*
 * Draws a terrain as palette indexes, one pixel at a time. YamaIndexAt samples the terrain at a
 * point and one pixel east and north of it, then chooses sea, coast, contour or plain land from
 * the three samples. No state is kept here between calls.
 */
#include "tools/writers/synthetic_yama_map.h"

#include "tools/writers/synthetic_terrain.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kContourMetres = 100.0;
constexpr int kIndexContourEvery = 5;

// Floor keeps heights just below zero apart from those above: -50 is band -1, 50 is band 0.
long Band(double metres) {
    return static_cast<long>(std::floor(metres / kContourMetres));
}

// Whether a contour line lies between two land heights, and whether it is an index contour.
bool Contour(double a, double b, bool* index) {
    // From 380 to 620 the bands are 3 and 6; 6 % 5 is not 0, so no index contour, although 500 is
    // crossed.
    const long low = std::min(Band(a), Band(b));
    const long high = std::max(Band(a), Band(b));
    if (low == high) {
        return false;
    }
    // The highest line crossed decides.
    *index = high % kIndexContourEvery == 0;
    return true;
}

} // namespace

std::array<YamaPaletteEntry, 16> SyntheticYamaPalette() {
    // Entries not set below stay zero.
    std::array<YamaPaletteEntry, 16> palette{};
    palette[YAMA_MAP_LAND] = {255, 255, 255};
    palette[YAMA_MAP_SEA] = {170, 210, 245};
    palette[YAMA_MAP_CONTOUR] = {160, 120, 80};
    palette[YAMA_MAP_INDEX_CONTOUR] = {110, 70, 30};
    palette[YAMA_MAP_COAST] = {40, 90, 200};
    palette[YAMA_MAP_NO_DATA] = {128, 128, 128};
    return palette;
}

std::uint8_t SyntheticYamaIndexAt(double x, double y, double pixelWidth, double pixelHeight) {
    return YamaIndexAt(SyntheticTerrainAt, x, y, pixelWidth, pixelHeight);
}

std::uint8_t YamaIndexAt(TerrainFunction terrain, double x, double y, double pixelWidth, double pixelHeight) {
    const TerrainPoint here = terrain(x, y);
    if (here.surface == TerrainSurface::Void) {
        return YAMA_MAP_NO_DATA;
    }
    const TerrainPoint east = terrain(x + pixelWidth, y);
    const TerrainPoint north = terrain(x, y + pixelHeight);
    if (here.surface == TerrainSurface::Sea) {
        // The coast is drawn on the sea pixel.
        return east.surface == TerrainSurface::Land || north.surface == TerrainSurface::Land ? YAMA_MAP_COAST
                                                                                             : YAMA_MAP_SEA;
    }
    bool index = false;
    // East is tested first, and its contour decides without looking north.
    for (const TerrainPoint& next : {east, north}) {
        if (next.surface == TerrainSurface::Land && Contour(here.metres, next.metres, &index)) {
            return index ? YAMA_MAP_INDEX_CONTOUR : YAMA_MAP_CONTOUR;
        }
    }
    return YAMA_MAP_LAND;
}
