// A small drawn road network with a record of every kind, shared by the road tests and the fuzzing seeds.
#pragma once

#include "tools/writers/road_sketch.h"

#include <cstdint>

// The four meshes 533946 (south-west), 533947, 533956 and 533957 (north-east), one character 2000 map units,
// the lower-left character at (1000, 1000) of the south-west mesh: every mesh edge lies between two
// characters, so each link drawn across one is cut there.
RoadSketchGrid FourMeshGrid();

inline constexpr std::uint32_t kSouthWest = 533946;
inline constexpr std::uint32_t kSouthEast = 533947;
inline constexpr std::uint32_t kNorthWest = 533956;
inline constexpr std::uint32_t kNorthEast = 533957;

// Roads of every level in the four meshes: a highway H-P-I, a national road P-N-V, a main road L-N-S-M,
// side streets, a one-way and a closed road, names, sections and three regulations (one of them reaching
// back into another mesh).
CRoadSketch FourMeshNetwork();
