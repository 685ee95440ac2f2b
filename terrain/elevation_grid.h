// The elevation file and the shape of its grids.
//
// File layout (little-endian): an 80-byte header that nothing reads, u32 E (index entries), E 12-byte index
// entries {u32 mesh code, u32 offset of the mesh's grid block from the start of the file, u32 reserved} in
// ascending order of mesh code, then the grid blocks. A grid block holds (samples per side)^2 u16 samples,
// row-major: row 0 on the mesh's south edge, rows going north; column 0 on its west edge, columns going east.
// Neighbouring meshes both hold their shared edge. A sample v is a height of (v - 1000) / 10 metres; 65535
// means no data.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t ELEVATION_HEADER_SIZE = 80;
constexpr std::size_t ELEVATION_INDEX_START = ELEVATION_HEADER_SIZE + 4;
constexpr std::size_t ELEVATION_INDEX_ENTRY_SIZE = 12;

constexpr std::uint16_t ELEVATION_VOID_SAMPLE = 65535;
// The sample value of 0.0 m, and sample values per metre.
constexpr int ELEVATION_SEA_LEVEL_SAMPLE = 1000;
constexpr int ELEVATION_SAMPLES_PER_METRE = 10;
// Heights above this many metres are no data to the height lookup; the relief draws them with its top colour.
constexpr double ELEVATION_HIGHEST_METRES = 3999.0;
// The answer of the height lookup where there is no height.
constexpr double ELEVATION_NO_HEIGHT = -9999.0;

inline double ElevationSampleMetres(std::uint16_t sample) {
    return (static_cast<double>(sample) - ELEVATION_SEA_LEVEL_SAMPLE) / ELEVATION_SAMPLES_PER_METRE;
}

// What tells the four elevation grids apart.
struct ElevationGridForm {
    int layerId;
    int meshLevel;         // the level given to the mesh-code arithmetic
    std::int32_t meshSize; // map units per mesh side
    std::int32_t spacing;  // map units between samples
    // How the height lookup treats samples without data: each takes the height of its neighbour across
    // the cell (true), or counts as 0.0 m (false).
    bool pairCopy;
    // The relief colour table is indexed by tenths of a metre (39991 entries) rather than whole metres
    // (4000).
    bool tenthsColourIndex;

    constexpr int Intervals() const { return meshSize / spacing; }
    constexpr int SamplesPerSide() const { return Intervals() + 1; }
    constexpr std::size_t SampleCount() const {
        return static_cast<std::size_t>(SamplesPerSide()) * static_cast<std::size_t>(SamplesPerSide());
    }
    constexpr std::size_t BlockBytes() const { return SampleCount() * 2; }
    constexpr int ColourCount() const { return tenthsColourIndex ? 39991 : 4000; }
};

constexpr int LAYER_SEA_LEVEL_2000 = 20;
constexpr int LAYER_SEA_LEVEL_500 = 21;
constexpr int LAYER_SEA_LEVEL_50 = 22;
constexpr int LAYER_SEA_LEVEL_5 = 24;

// Level 5 names the cells of level 3 (1000 units) with the same eight-digit codes.
constexpr ElevationGridForm SEA_LEVEL_5_FORM{LAYER_SEA_LEVEL_5, 5, 1000, 4, true, true};
constexpr ElevationGridForm SEA_LEVEL_50_FORM{LAYER_SEA_LEVEL_50, 2, 10000, 50, false, false};
constexpr ElevationGridForm SEA_LEVEL_500_FORM{LAYER_SEA_LEVEL_500, 1, 80000, 500, false, false};
constexpr ElevationGridForm SEA_LEVEL_2000_FORM{LAYER_SEA_LEVEL_2000, 1, 80000, 2000, false, false};

static_assert(SEA_LEVEL_5_FORM.BlockBytes() == 126002);
static_assert(SEA_LEVEL_50_FORM.BlockBytes() == 80802);
static_assert(SEA_LEVEL_500_FORM.BlockBytes() == 51842);
static_assert(SEA_LEVEL_2000_FORM.BlockBytes() == 3362);
