// The tiles of the raster mountain map: pre-rendered map images for the map modes 102 to 105, cut into
// tiles and kept in files below one folder, one sub-folder per first-level mesh.
//
// | mode | file   | tile edge (map units) | one file holds                       | tiles per file | header |
// |------|--------|-----------------------|--------------------------------------|----------------|-------------|
// | 102  | ".GM1" | 500                   | one second-level mesh                | 20 x 20        | 3316
// bytes  | | 103  | ".GM2" | 1000                  | a block of 2 x 2 second-level meshes | 20 x 20        |
// 3316 bytes  | | 104  | ".GM3" | 5000                  | one first-level mesh                 | 16 x 16 |
// 2164 bytes  | | 105  | ".GM4" | 80000                 | one first-level mesh, one image      | 1 | a BMP
// file  |
//
// Compressed files (".GM1" to ".GM3", little-endian, N tiles per side): 12 bytes not read, i16 width and
// i16 height of every tile image, 2 bytes, the 16-entry palette as 16 i16 red, 16 i16 green and 16 i16
// blue components, 2 bytes, then N x N u32 offsets and N x N u32 lengths of the tiles' zlib streams, the
// entry of column c and row r at c x N + r. A stream inflates to height rows of width / 2 bytes, the south
// row first, two pixels a byte (the high nibble the western one), each nibble a palette index.
//
// Bitmap files (".GM4"): an 8-bit bottom-up Windows bitmap, its 256-entry palette at 54 and its rows, each
// padded to a multiple of 4 bytes, from 1078.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int YAMA_MODE_GM1 = 102;
constexpr int YAMA_MODE_GM2 = 103;
constexpr int YAMA_MODE_GM3 = 104;
constexpr int YAMA_MODE_GM4 = 105;

struct YamaTileLevel {
    int mode;
    const char16_t* extension;
    std::int32_t tileEdge;  // map units
    int tilesPerSide;       // N
    std::size_t headerSize; // of a compressed file; 0 for the bitmap level
};

constexpr YamaTileLevel YAMA_LEVELS[] = {
    {YAMA_MODE_GM1, u".GM1", 500, 20, 3316},
    {YAMA_MODE_GM2, u".GM2", 1000, 20, 3316},
    {YAMA_MODE_GM3, u".GM3", 5000, 16, 2164},
    {YAMA_MODE_GM4, u".GM4", 80000, 1, 0},
};

// The level of a map mode, or null outside 102 to 105.
constexpr const YamaTileLevel* FindYamaLevel(int mode) {
    for (const YamaTileLevel& level : YAMA_LEVELS) {
        if (level.mode == mode) {
            return &level;
        }
    }
    return nullptr;
}

// Whether the mode is one of the compressed levels 102 to 104.
constexpr bool IsCompressedYamaMode(int mode) {
    return mode >= YAMA_MODE_GM1 && mode <= YAMA_MODE_GM3;
}

// Fields of the compressed files' header.
constexpr std::size_t YAMA_HEADER_WIDTH = 12;
constexpr std::size_t YAMA_HEADER_HEIGHT = 14;
constexpr std::size_t YAMA_HEADER_RED = 18;
constexpr std::size_t YAMA_HEADER_GREEN = 50;
constexpr std::size_t YAMA_HEADER_BLUE = 82;
constexpr std::size_t YAMA_HEADER_OFFSETS = 116;
constexpr int YAMA_PALETTE_SIZE = 16;

constexpr std::size_t YamaHeaderSize(int tilesPerSide) {
    return YAMA_HEADER_OFFSETS + 8 * static_cast<std::size_t>(tilesPerSide) * tilesPerSide;
}
static_assert(YamaHeaderSize(20) == 3316 && YamaHeaderSize(16) == 2164);

// The largest tile image, in pixels either way: the relief shading keeps one value per column.
constexpr int YAMA_MAX_TILE_SIDE = 1024;

// The bitmap files' palette and pixels.
constexpr std::size_t YAMA_BITMAP_PALETTE = 54;
constexpr std::size_t YAMA_BITMAP_PIXELS = 1078;

// The palette colour that the relief shading switches recolour (red, green, blue).
constexpr int YAMA_BROWN_RED = 160;
constexpr int YAMA_BROWN_GREEN = 120;
constexpr int YAMA_BROWN_BLUE = 80;
