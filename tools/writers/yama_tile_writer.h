// Writes the compressed tile files of the raster mountain map (".GM1", ".GM2", ".GM3"; format in
// terrain/yama_tile_format.h): the header with the tile size, the 16-colour palette and the offset and length
// tables, then each tile's rows packed two pixels a byte and compressed with zlib, in table order. A tile
// that was not given has offset and length 0. Tiles come from a function of (x, y), one palette index, or
// the synthetic map of tools/writers/synthetic_yama_map.h. Header fields, table entries and streams can be
// overridden and the file cut short to write damaged files. Needs no test framework.
#pragma once

#include "common/map_point.h"
#include "map/map_viewport.h"
#include "tools/writers/device_files.h"
#include "tools/writers/synthetic_yama_map.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CYamaTileFileWriter {
public:
    // The palette index of pixel (x, y) of a tile; y = 0 is the south row, x = 0 the west column.
    using IndexAt = std::function<std::uint8_t(int x, int y)>;
    using TilePosition = std::pair<int, int>; // column, row

    // The file of the map mode's level (102 to 104) that holds the map point, its tile images width x
    // height pixels.
    CYamaTileFileWriter(int mode, MapPoint inside, int width, int height);

    std::array<YamaPaletteEntry, 16> palette = SyntheticYamaPalette();

    CYamaTileFileWriter& Tile(int column, int row, const IndexAt& index);
    CYamaTileFileWriter& Fill(int column, int row, std::uint8_t index);
    // Every tile of the file that meets the map rectangle (edges included), or all of them, drawn from the
    // synthetic map.
    CYamaTileFileWriter& SyntheticTerrain(const MapRect& area);
    // The tiles that meet the rectangle drawn from another landscape.
    CYamaTileFileWriter& Terrain(const MapRect& area, TerrainFunction terrain);
    CYamaTileFileWriter& SyntheticTerrain();

    int TilesPerSide() const { return m_n; }
    std::int32_t TileEdge() const { return m_edge; }
    // The map position of a tile's south-west corner.
    MapPoint TileSouthWest(int column, int row) const;
    // The file's path below the tile folder, as "5339\533946.GM1".
    std::u16string RelativePath() const;

    // A tile's rows as they are compressed: height rows of width / 2 bytes, the south row first.
    std::vector<std::uint8_t> PackedRows(int column, int row) const;
    static std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes);

    // Damage: the width and height written in place of the true ones, table entries written in place of
    // the true ones, streams written in place of a tile's compressed rows, and the length the file is cut at.
    std::optional<std::int16_t> declaredWidth;
    std::optional<std::int16_t> declaredHeight;
    std::map<TilePosition, std::uint32_t> declaredOffsets;
    std::map<TilePosition, std::uint32_t> declaredLengths;
    std::map<TilePosition, std::vector<std::uint8_t>> streams;
    std::optional<std::size_t> cutAt;

    std::vector<std::uint8_t> Bytes() const;
    // Writes the file below the tile folder, a device path ending with a backslash.
    void Write(const CDeviceFiles& device, std::u16string_view folder) const;

private:
    int m_mode;
    int m_width;
    int m_height;
    int m_n;             // tiles per side
    std::int32_t m_edge; // map units per tile
    std::int64_t m_west; // of the file, in map units
    std::int64_t m_south;
    std::map<TilePosition, std::vector<std::uint8_t>> m_tiles; // palette indices, row 0 south
};
