// A small made-up town for drawing the base and city map layers in tests and benchmarks: every mesh gets
// the same kinds of features (water, parks, blocks with outlined street sides, a river, roads, a railway,
// lanes, one-way arrows and names), placed from a fixed seed, and a style sheet that draws them at three
// scale levels. Around it, a made-up country for the middle and top map layers of the wide scales.
#pragma once

#include "tools/writers/vector_map_writer.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

// Item kinds of the sample base map (K = SAMPLE_BASE_KINDS).
constexpr int SAMPLE_GROUND = 0;
constexpr int SAMPLE_WATER = 1;
constexpr int SAMPLE_PARK = 2;
constexpr int SAMPLE_BLOCK = 3;
constexpr int SAMPLE_RIVER = 4;
constexpr int SAMPLE_ROAD = 5;
constexpr int SAMPLE_RAIL = 6;
constexpr int SAMPLE_LANE = 7;
constexpr int SAMPLE_NAME = 8;
constexpr int SAMPLE_ONE_WAY = 260; // drawn as the vehicle-mark arrow
constexpr int SAMPLE_BASE_KINDS = 261;

// Item kinds of the sample city map (K = SAMPLE_CITY_KINDS).
constexpr int SAMPLE_CITY_GROUND = 0;
constexpr int SAMPLE_CITY_BLOCK = 1;
constexpr int SAMPLE_CITY_ALLEY = 2;
constexpr int SAMPLE_CITY_NAME = 3;
constexpr int SAMPLE_CITY_KINDS = 4;

// Base meshes: columns x rows second-level meshes from the south-west one.
CVectorMapWriter SampleBaseMap(std::uint32_t southWest, int columns, int rows, std::uint32_t seed = 1);
// The lakes of those base meshes (one a mesh), in map units.
std::vector<std::vector<LongXY>> SampleBaseMapLakes(std::uint32_t southWest, int columns, int rows,
                                                    std::uint32_t seed = 1);
// City meshes: the level-4 meshes of the given second-level mesh whose column and row (0..7) lie in the
// ranges.
CVectorMapWriter SampleCityMap(std::uint32_t mesh2, int firstColumn, int lastColumn, int firstRow,
                               int lastRow, std::uint32_t seed = 1);

// The style sheet for both: one row, three scale levels (0 street, 1 town, 2 region), the base map (id 2)
// drawn before the city map (id 1).
std::string_view SampleStyleSheet();

// Item kinds of the sample middle map (K = SAMPLE_MIDDLE_KINDS) and of the sample top map
// (K = SAMPLE_TOP_KINDS). The land's item (code 0) has the sea as its second brush, so that meshes missing
// from the middle map show as sea.
constexpr int SAMPLE_WIDE_LAND = 0;
constexpr int SAMPLE_WIDE_FOREST = 1; // areas with their outer edges outlined ("T" in the top map)
constexpr int SAMPLE_WIDE_LAKE = 2;
constexpr int SAMPLE_WIDE_RIVER = 3;
constexpr int SAMPLE_WIDE_EXPRESSWAY = 4; // "l" in the top map
constexpr int SAMPLE_WIDE_ROAD = 5;
constexpr int SAMPLE_WIDE_RAIL = 6;
constexpr int SAMPLE_WIDE_NAME = 7;
constexpr int SAMPLE_MIDDLE_KINDS = 8;
constexpr int SAMPLE_TOP_KINDS = 8;

// Middle meshes: columns x rows first-level meshes from the south-west one, each an island with forests,
// a lake, a river, roads, a railway and town names, less the meshes listed as missing.
CVectorMapWriter SampleMiddleMap(std::uint32_t southWest, int columns, int rows,
                                 std::initializer_list<std::uint32_t> missing = {}, std::uint32_t seed = 1);
// The top map: one block (under mesh code 0) holding two large islands around the map origin, about
// 1.4 million map units across, in absolute map units.
CVectorMapWriter SampleTopMap(std::uint32_t seed = 1);

// The style sheet for both: one row, two scale levels, 0 the middle map (id 3) and 1 the top map (id 4).
std::string_view SampleWideStyleSheet();
