// The sample world's map layers drawn from its geography and its road network: the base map with the coast,
// the river, the lake, forests, the blocks of the city and the towns between their streets, every road of
// the network and the railway; the city map and the buildings in the city's street blocks; the middle and
// top maps of the same coast, river and expressway in a made-up country around it.
#pragma once

#include "tools/writers/build_map_writer.h"
#include "tools/writers/vector_map_writer.h"

class CNaviCommon;

// Base-map item kinds beyond the sample town's (vector_map_sample.h).
constexpr int SAMPLE_WORLD_EXPRESSWAY = 9;
constexpr int SAMPLE_WORLD_STREET = 10;
constexpr int SAMPLE_WORLD_COAST = 11;

// City-map item kinds beyond the sample town's: the network's roads, streets and expressway, the river, the
// park, the railway and the open ground of the airfield, which the city map shows in place of the base map
// where it covers the view (the engine leaves the base map out where the city map covers the whole view, and
// draws the city map's areas over it where the city map covers part).
constexpr int SAMPLE_WORLD_CITY_ROAD = 4;
constexpr int SAMPLE_WORLD_CITY_STREET = 5;
constexpr int SAMPLE_WORLD_CITY_EXPRESSWAY = 6;
constexpr int SAMPLE_WORLD_CITY_WATER = 7;
constexpr int SAMPLE_WORLD_CITY_PARK = 8;
constexpr int SAMPLE_WORLD_CITY_RAIL = 9;
constexpr int SAMPLE_WORLD_CITY_FIELD = 10;
constexpr int SAMPLE_WORLD_CITY_KINDS = 11;

// The city map's level-4 meshes: columns and rows 1 to 6 of the eight of the city's second-level mesh.
constexpr int SAMPLE_WORLD_CITY_FIRST = 1;
constexpr int SAMPLE_WORLD_CITY_LAST = 6;

CVectorMapWriter SampleWorldBaseMap(const CNaviCommon& common);
CVectorMapWriter SampleWorldCityMap(const CNaviCommon& common);
CBuildMapWriter SampleWorldBuildings();
CVectorMapWriter SampleWorldMiddleMap(const CNaviCommon& common);
CVectorMapWriter SampleWorldTopMap();
