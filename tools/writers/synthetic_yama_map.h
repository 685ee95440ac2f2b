// A pre-rendered map of the synthetic terrain (tools/writers/synthetic_terrain.h), as the raster mountain
// map's tiles show it: white land (which the relief shading colours by height), sea with its coast line,
// brown contour lines every 100 m with darker ones every 500 m, and grey where the terrain has no data.
// It needs no test framework.
#pragma once

#include "tools/writers/synthetic_terrain.h"

#include <array>
#include <cstdint>

struct YamaPaletteEntry {
    std::int16_t red;
    std::int16_t green;
    std::int16_t blue;
};

// The map's palette indices.
constexpr std::uint8_t YAMA_MAP_LAND = 0;
constexpr std::uint8_t YAMA_MAP_SEA = 1;
constexpr std::uint8_t YAMA_MAP_CONTOUR = 2; // the brown that the relief shading switches recolour
constexpr std::uint8_t YAMA_MAP_INDEX_CONTOUR = 3;
constexpr std::uint8_t YAMA_MAP_COAST = 4;
constexpr std::uint8_t YAMA_MAP_NO_DATA = 5;

// The map's 16 colours: the six above, then black.
std::array<YamaPaletteEntry, 16> SyntheticYamaPalette();

// The palette index of the pixel whose centre lies at map point (x, y), pixelWidth and pixelHeight map
// units wide and high (a line crosses the pixel when the terrain changes class within a pixel east or
// north of it).
std::uint8_t SyntheticYamaIndexAt(double x, double y, double pixelWidth, double pixelHeight);
// The same drawn from another landscape.
std::uint8_t YamaIndexAt(TerrainFunction terrain, double x, double y, double pixelWidth, double pixelHeight);
