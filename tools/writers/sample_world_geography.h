// The lie of the sample world's land, in map units from the south-west corner of the city's mesh: the
// west coast with its bay, the river that crosses the region from the eastern hills to the sea north of the
// city, the lake, the forests and the railway. Every map layer draws them from here, clipped to its meshes.
#pragma once

#include "tools/writers/synthetic_terrain.h"
#include "tools/writers/vector_map_writer.h"

#include <cstdint>
#include <vector>

struct MapBox {
    std::int32_t left;
    std::int32_t bottom;
    std::int32_t right;
    std::int32_t top;
};

// The x of the coastline at a y: the sea lies west of it.
std::int32_t SampleCoastX(std::int32_t y);
// The coastline from south to north in steps, and the land (a ring) or the sea (a ring) it bounds, both
// reaching far beyond the region.
std::vector<LongXY> SampleCoastLine(std::int32_t south, std::int32_t north, std::int32_t step);
std::vector<LongXY> SampleLandRing(std::int32_t step);
std::vector<LongXY> SampleSeaRing(std::int32_t step);
// The river from its source in the hills to its mouth on the shore, and the water it covers (a ring of the
// given half width around it, widening towards the mouth). The maps draw its water at
// SAMPLE_WORLD_RIVER_HALF_WIDTH, and the roads cross that water on bridges.
inline constexpr std::int32_t SAMPLE_WORLD_RIVER_HALF_WIDTH = 70;
std::vector<LongXY> SampleRiverLine();
std::vector<LongXY> SampleRiverBand(std::int32_t halfWidth);
// The railway from the city, whose station is its first point, to the far town.
std::vector<LongXY> SampleRailLine();
// The lake near the eastern towns and the forests of the hills, as rings.
std::vector<LongXY> SampleLakeRing();
std::vector<std::vector<LongXY>> SampleForestRings();

// The height of the land: the sea west of the coast deepening offshore, a plain rising gently inland, the
// hills of the forests and the mountains of the country further east.
TerrainPoint SampleWorldTerrainAt(double x, double y);

// What lies around a point: how far it is to the sea's shore (0 in the sea), to the lake's (0 in the lake)
// and to the river's course, in map units, and how high the land stands there, in metres. The guide's texts
// and photos say what they say of a place from this.
struct SampleWorldGround {
    double sea;
    double lake;
    double river;
    double metres;
};
SampleWorldGround SampleWorldGroundAt(std::int32_t x, std::int32_t y);

// The part of a ring inside a box (empty when none), and for each of its edges whether it is a true edge
// of the ring (1) rather than one along the box's side (0).
std::vector<LongXY> ClipRing(const std::vector<LongXY>& ring, const MapBox& box);
ByteVector RingEdgeFlags(const std::vector<LongXY>& clipped, const MapBox& box);
// The pieces of a line inside a box.
std::vector<std::vector<LongXY>> ClipLine(const std::vector<LongXY>& line, const MapBox& box);
