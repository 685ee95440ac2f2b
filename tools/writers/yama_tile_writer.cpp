/*
 * Collects tile images as palette indices and assembles them into one compressed tile file. The
 * constructor fixes which file of the grid is meant; the drawing methods all end in Tile, which
 * stores the pixels by column and row. Bytes packs and compresses them, then applies the public
 * override members, which it reads only at that moment, so they may be set before or after
 * drawing. Write saves that result under the path derived from the file's corner.
 */
#include "tools/writers/yama_tile_writer.h"

#include "platform/base/cstring.h"
#include "terrain/yama_tile_format.h"
#include "tools/writers/little_endian_bytes.h"

#include <algorithm>
#include <stdexcept>
#include <zlib.h>

namespace {

// Map units from the grid's origin (longitude 100 degrees east, the equator).
std::int64_t GridX(std::int64_t x) {
    return x + MAP_GRID_OFFSET_X;
}
std::int64_t GridY(std::int64_t y) {
    return y + MAP_GRID_OFFSET_Y;
}

} // namespace

CYamaTileFileWriter::CYamaTileFileWriter(int mode, MapPoint inside, int width, int height)
    : m_mode(mode), m_width(width), m_height(height) {
    // An unknown mode, or a level whose tiles are not compressed, is refused here, so the other
    // methods can rely on a valid grid.
    const YamaTileLevel* level = FindYamaLevel(mode);
    if (level == nullptr || !IsCompressedYamaMode(mode)) {
        throw std::invalid_argument("not a compressed tile level");
    }
    m_n = level->tilesPerSide;
    m_edge = level->tileEdge;
    // A file covers N x N tiles from a multiple of its own size.
    const std::int64_t fileEdge = std::int64_t{m_n} * m_edge;
    // Rounds down in grid coordinates, then shifts back to map units. With a file edge of 1000,
    // grid position 2345 gives 2000 before the offset is taken off again.
    m_west = GridX(inside.x) - GridX(inside.x) % fileEdge - MAP_GRID_OFFSET_X;
    m_south = GridY(inside.y) - GridY(inside.y) % fileEdge - MAP_GRID_OFFSET_Y;
}

CYamaTileFileWriter& CYamaTileFileWriter::Tile(int column, int row, const IndexAt& index) {
    // Checked before the map is touched, because operator[] below would insert an empty tile for a
    // bad position.
    if (column < 0 || column >= m_n || row < 0 || row >= m_n) {
        throw std::out_of_range("no such tile in the file");
    }
    // Drawing the same tile again replaces its earlier pixels.
    std::vector<std::uint8_t>& pixels = m_tiles[{column, row}];
    pixels.resize(static_cast<std::size_t>(m_width) * static_cast<std::size_t>(m_height));
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            pixels[static_cast<std::size_t>(y * m_width + x)] = index(x, y);
        }
    }
    return *this;
}

CYamaTileFileWriter& CYamaTileFileWriter::Fill(int column, int row, std::uint8_t index) {
    return Tile(column, row, [index](int, int) { return index; });
}

CYamaTileFileWriter& CYamaTileFileWriter::SyntheticTerrain(const MapRect& area) {
    return Terrain(area, SyntheticTerrainAt);
}

// Draws each tile that meets the area in full, even where the area covers only part of it; tiles
// outside keep what they had. Rows count from the south here, so y needs no flip.
CYamaTileFileWriter& CYamaTileFileWriter::Terrain(const MapRect& area, TerrainFunction terrain) {
    const double pixelWidth = static_cast<double>(m_edge) / m_width;
    const double pixelHeight = static_cast<double>(m_edge) / m_height;
    for (int row = 0; row < m_n; ++row) {
        for (int column = 0; column < m_n; ++column) {
            const MapPoint sw = TileSouthWest(column, row);
            // Strict comparisons keep tiles that only touch the area: one whose east edge equals
            // area.left is still drawn.
            if (sw.x > area.right || sw.x + m_edge < area.left || sw.y > area.top ||
                sw.y + m_edge < area.bottom) {
                continue;
            }
            Tile(column, row, [&](int x, int y) {
                return YamaIndexAt(terrain, sw.x + (x + 0.5) * pixelWidth, sw.y + (y + 0.5) * pixelHeight,
                                   pixelWidth, pixelHeight);
            });
        }
    }
    return *this;
}

CYamaTileFileWriter& CYamaTileFileWriter::SyntheticTerrain() {
    const auto edge = static_cast<std::int32_t>(std::int64_t{m_n} * m_edge);
    const auto west = static_cast<std::int32_t>(m_west);
    const auto south = static_cast<std::int32_t>(m_south);
    // The rectangle includes its edges, so right and top stop one unit before the next file. No
    // tile of this file is skipped.
    return SyntheticTerrain(MapRect{west, south + edge - 1, west + edge - 1, south});
}

MapPoint CYamaTileFileWriter::TileSouthWest(int column, int row) const {
    return MapPoint{static_cast<std::int32_t>(m_west + std::int64_t{column} * m_edge),
                    static_cast<std::int32_t>(m_south + std::int64_t{row} * m_edge)};
}

std::u16string CYamaTileFileWriter::RelativePath() const {
    const std::int64_t gx = GridX(m_west);
    const std::int64_t gy = GridY(m_south);
    // Mesh row times 100 plus mesh column; the two digits after it are the row and column of the
    // second-level mesh inside that mesh. Row 4 and column 6 in mesh 5339 give 533946.
    const auto mesh1 = static_cast<int>((gy / MAP_UNITS_PER_MESH1) * 100 + gx / MAP_UNITS_PER_MESH1);
    const auto row2 = static_cast<int>((gy % MAP_UNITS_PER_MESH1) / MAP_UNITS_PER_MESH2);
    const auto column2 = static_cast<int>((gx % MAP_UNITS_PER_MESH1) / MAP_UNITS_PER_MESH2);
    CString path;
    if (m_mode == YAMA_MODE_GM3) {
        path.Format(u"%04d\\%04d.GM3", mesh1, mesh1);
    } else {
        // The second-level mesh, or the south-west one of the 2 x 2 block.
        path.Format(u"%04d\\%04d%d%d%s", mesh1, mesh1, row2, column2,
                    m_mode == YAMA_MODE_GM1 ? u".GM1" : u".GM2");
    }
    return path.Str();
}

std::vector<std::uint8_t> CYamaTileFileWriter::PackedRows(int column, int row) const {
    // Throws std::out_of_range for a tile that was not drawn.
    const std::vector<std::uint8_t>& pixels = m_tiles.at({column, row});
    std::vector<std::uint8_t> rows;
    for (int y = 0; y < m_height; ++y) {
        // An odd width leaves out the last pixel of each row: width 5 gives 2 bytes.
        for (int x = 0; x + 1 < m_width; x += 2) {
            const std::size_t at = static_cast<std::size_t>(y * m_width + x);
            // The western pixel goes into the high half: indices 3 and 10 give 0x3A. Only the low
            // four bits of an index survive.
            rows.push_back(static_cast<std::uint8_t>((pixels[at] & 0x0f) << 4 | (pixels[at + 1] & 0x0f)));
        }
    }
    return rows;
}

std::vector<std::uint8_t> CYamaTileFileWriter::Compress(const std::vector<std::uint8_t>& bytes) {
    // A small window and little memory: tiles are small, and the tests write hundreds of them.
    z_stream stream{};
    // Window bits of 10 mean a 1 KB window; being positive, they also select the zlib header and
    // checksum around the data.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 10, 2, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib could not start compressing");
    }
    // The bound is valid only after the stream is set up. It is large enough for the single
    // Z_FINISH call below to complete.
    std::vector<std::uint8_t> out(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    // The length is read before the stream is released, and the result is tested after that, so
    // the throw does not leak zlib's memory.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw std::runtime_error("zlib could not compress the tile");
    }
    return out;
}

std::vector<std::uint8_t> CYamaTileFileWriter::Bytes() const {
    // The streams, in table order: column-major.
    std::map<TilePosition, std::vector<std::uint8_t>> data;
    // The map sorts by column, then row, which is the order of the table entries.
    for (const auto& [position, pixels] : m_tiles) {
        data[position] = Compress(PackedRows(position.first, position.second));
    }
    // A given stream replaces the compressed rows or adds a tile that was never drawn. The tables
    // then describe its real length.
    for (const auto& [position, stream] : streams) {
        data[position] = stream;
    }
    const std::size_t count = static_cast<std::size_t>(m_n) * static_cast<std::size_t>(m_n);
    std::vector<std::uint32_t> offsets(count, 0);
    std::vector<std::uint32_t> lengths(count, 0);
    // Offsets count from the start of the file and the first stream directly follows the header,
    // so this size must match the bytes appended before the streams below.
    std::size_t at = YamaHeaderSize(m_n);
    for (const auto& [position, stream] : data) {
        // With 8 tiles per side, column 1, row 2 is entry 10.
        const std::size_t entry = static_cast<std::size_t>(position.first * m_n + position.second);
        offsets[entry] = static_cast<std::uint32_t>(at);
        lengths[entry] = static_cast<std::uint32_t>(stream.size());
        at += stream.size();
    }
    // Only the table entry changes; the stream stays where it was placed. An entry past the end of
    // the table makes at() throw.
    for (const auto& [position, value] : declaredOffsets) {
        offsets.at(static_cast<std::size_t>(position.first * m_n + position.second)) = value;
    }
    for (const auto& [position, value] : declaredLengths) {
        lengths.at(static_cast<std::size_t>(position.first * m_n + position.second)) = value;
    }

    // Starts with zero bytes up to the width field, so the width lands at its fixed position.
    LeBytes bytes(YAMA_HEADER_WIDTH, 0);
    AppendLe(bytes, declaredWidth.value_or(static_cast<std::int16_t>(m_width)));
    AppendLe(bytes, declaredHeight.value_or(static_cast<std::int16_t>(m_height)));
    AppendLe(bytes, std::int16_t{0});
    // The palette is stored by channel: 16 reds, then 16 greens, then 16 blues.
    for (const auto channel : {&YamaPaletteEntry::red, &YamaPaletteEntry::green, &YamaPaletteEntry::blue}) {
        for (const YamaPaletteEntry& entry : palette) {
            AppendLe(bytes, entry.*channel);
        }
    }
    AppendLe(bytes, std::int16_t{0});
    for (const std::uint32_t offset : offsets) {
        AppendLe(bytes, offset);
    }
    for (const std::uint32_t length : lengths) {
        AppendLe(bytes, length);
    }
    // Must run in the same map order as the offset loop above, or the offsets would point at other
    // tiles' streams.
    for (const auto& [position, stream] : data) {
        bytes.insert(bytes.end(), stream.begin(), stream.end());
    }
    // Cutting can only shorten the file. The tables still describe the full one, so entries may
    // point past the end.
    if (cutAt && *cutAt < bytes.size()) {
        bytes.resize(*cutAt);
    }
    return bytes;
}

void CYamaTileFileWriter::Write(const CDeviceFiles& device, std::u16string_view folder) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    device.WriteFile(std::u16string(folder) + RelativePath(), std::string(bytes.begin(), bytes.end()));
}
