// Writes the bitmap tiles of the raster mountain map (".GM4"; terrain/yama_tile_format.h): one 8-bit
// bottom-up Windows bitmap per first-level mesh, its whole 256-entry palette written so that the rows start
// at 1078, made by the BMP writer (tools/writers/bmp_writer.h), whose fields a test can damage. Needs no
// test framework.
#pragma once

#include "common/map_point.h"
#include "tools/writers/bmp_writer.h"

#include <cstdint>
#include <functional>
#include <string>

// The synthetic map's colours (tools/writers/synthetic_yama_map.h) in the first 16 entries, then black.
std::vector<RGBQUAD> YamaBitmapPalette();

// A bitmap tile of the palette whose pixel (x, y), y = 0 the top row, has the palette index given.
BmpFileDesc YamaBitmap(int width, int height, const std::function<std::uint8_t(int x, int y)>& index);

// The first-level mesh that holds the map point, drawn from the synthetic map on width x height pixels.
BmpFileDesc SyntheticYamaBitmap(MapPoint inside, int width, int height);

// The path of that mesh's bitmap tile below the tile folder, as "5339\5339.GM4".
std::u16string YamaBitmapRelativePath(MapPoint inside);
