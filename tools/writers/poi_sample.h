// Sample points of interest for the sample town of tools/writers/vector_map_sample.h: stations, shops,
// restaurants and hospitals scattered over its second-level meshes from a fixed seed, each with a name, a
// katakana reading and a short label, and the style that draws them (layer 51) with their symbols.
#pragma once

#include "tools/writers/poi_data_writer.h"
#include "tools/writers/style_sheet_writer.h"

#include <cstdint>
#include <string>

// Display kinds of the sample points (K = SAMPLE_POI_KINDS).
constexpr int SAMPLE_POI_STATION = 0;
constexpr int SAMPLE_POI_SHOP = 1;
constexpr int SAMPLE_POI_RESTAURANT = 2;
constexpr int SAMPLE_POI_HOSPITAL = 3;
constexpr int SAMPLE_POI_KINDS = 4;

// pointsPerMesh points in each of columns x rows second-level meshes from the south-west one, none in the
// lakes of the sample town's base map of the same meshes.
CPoiDataWriter SamplePoiData(std::uint32_t southWest, int columns, int rows, int pointsPerMesh,
                             std::uint32_t seed = 1);

// Lines to append to the sample style sheet: the POI font, symbols and layer 51 in the street and town
// records, labels in grid 5 (cells of 56 pixels); hospitals show their symbol only, always.
std::string SamplePoiStyle();
// The pictures of the symbols that the style names: 13 x 13 round marks with masks.
StyleBlobs SamplePoiSymbols();
