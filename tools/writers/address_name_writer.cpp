/*
 * Both files are built in memory the same way: a block of fixed-size records is reserved first,
 * variable data is appended behind it, and the position of that data is patched back into the
 * record. Points are first grouped by mesh and cell in ordered maps, which gives the index its
 * ascending order. A point's place in the input list links the two files, since it fixes both its
 * name record and the offset stored in the index.
 */
#include "tools/writers/address_name_writer.h"

#include <map>

namespace {

constexpr std::size_t HEADER_SIZE = 80;
constexpr std::size_t MESH_ENTRY_SIZE = 16;
constexpr std::int32_t CELLS_PER_SIDE = 100;
constexpr std::int32_t CELL_SIDE = 100; // map units
constexpr std::size_t CELL_SIZE = 10;
constexpr std::size_t NAME_RECORD_SIZE = 20;

// The second-level mesh code YYXXyx of a point of the covered area, and its cell inside the mesh.
struct PointPlace {
    std::uint32_t mesh;
    std::int32_t cell;
};

// Integer division truncates toward zero, so the grid offsets must bring both coordinates to zero
// or above; a negative one would give negative remainders and a wrong cell.
PointPlace PlaceOf(const MapPoint& point) {
    const std::int32_t gridX = point.x + MAP_GRID_OFFSET_X;
    const std::int32_t gridY = point.y + MAP_GRID_OFFSET_Y;
    const std::int32_t yy = gridY / MAP_UNITS_PER_MESH1;
    const std::int32_t xx = gridX / MAP_UNITS_PER_MESH1;
    const std::int32_t y = gridY % MAP_UNITS_PER_MESH1 / MAP_UNITS_PER_MESH2;
    const std::int32_t x = gridX % MAP_UNITS_PER_MESH1 / MAP_UNITS_PER_MESH2;
    const std::int32_t row = gridY % MAP_UNITS_PER_MESH2 / CELL_SIDE;
    const std::int32_t column = gridX % MAP_UNITS_PER_MESH2 / CELL_SIDE;
    // With yy 53, xx 39, y 4 and x 5 the mesh code is 533945. Cells are numbered row by row, so
    // row 3, column 7 is cell 307.
    return {static_cast<std::uint32_t>(yy * 10000 + xx * 100 + y * 10 + x), row * CELLS_PER_SIDE + column};
}

LeBytes NameFileBytes(const std::vector<AddressNamePointDesc>& points) {
    // The records come first as zeros, which keeps record i at i x 20 however long the texts
    // behind them grow.
    LeBytes out(points.size() * NAME_RECORD_SIZE);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const AddressNamePointDesc& point = points[i];
        const std::size_t record = i * NAME_RECORD_SIZE;
        for (std::size_t pair = 0; pair < 3; ++pair) {
            // Taken before the pair is appended, so it points at the pair's two byte lengths; with
            // a single point the first pair starts at 20. Empty texts still get their lengths.
            PatchLe(out, record + pair * 4, static_cast<std::int32_t>(out.size()));
            const std::u16string& a = point.texts[pair * 2];
            const std::u16string& b = point.texts[pair * 2 + 1];
            AppendLe(out, Utf16ByteLength(a));
            AppendLe(out, Utf16ByteLength(b));
            AppendUtf16Le(out, a);
            AppendUtf16Le(out, b);
        }
        PatchLe(out, record + 12, point.number1);
        PatchLe(out, record + 16, point.number2);
    }
    return out;
}

} // namespace

AddressNameFiles AddressNameFileBytes(const AddressNameDesc& layout) {
    // Points by mesh and cell; indexes into the point list, whose position is also its name record's.
    std::map<std::uint32_t, std::map<std::int32_t, std::vector<std::size_t>>> meshes;
    for (std::size_t i = 0; i < layout.points.size(); ++i) {
        const PointPlace place = PlaceOf(layout.points[i].position);
        meshes[place.mesh][place.cell].push_back(i);
    }

    LeBytes index(HEADER_SIZE);
    AppendLe(index, layout.declaredMeshCount.value_or(static_cast<std::uint32_t>(meshes.size())));
    const std::size_t entries = index.size();
    index.resize(entries + meshes.size() * MESH_ENTRY_SIZE);
    std::size_t entry = entries;
    for (const auto& [code, cells] : meshes) {
        const std::size_t table = index.size();
        PatchLe(index, entry, code);
        PatchLe(index, entry + 4, static_cast<std::uint64_t>(table));
        entry += MESH_ENTRY_SIZE;
        // The cells start as zeros, so a cell without points keeps position 0 and count 0.
        index.resize(table + static_cast<std::size_t>(CELLS_PER_SIDE * CELLS_PER_SIDE) * CELL_SIZE);
        for (const auto& [cell, points] : cells) {
            const std::size_t at = table + static_cast<std::size_t>(cell) * CELL_SIZE;
            // Relative to this mesh's table, unlike the table position above, which counts from
            // the start of the file. The first list of a mesh is at 100 x 100 x 10 = 100000.
            PatchLe(index, at + 4, static_cast<std::int32_t>(index.size() - table));
            PatchLe(index, at + 8, static_cast<std::int16_t>(points.size()));
            for (const std::size_t i : points) {
                AppendLe(index, layout.points[i].position.x);
                AppendLe(index, layout.points[i].position.y);
                AppendLe(index, static_cast<std::uint32_t>(i * NAME_RECORD_SIZE));
            }
        }
    }
    // A cut at or beyond the end leaves the index whole; the name file is not affected.
    if (layout.cutIndexAfter && *layout.cutIndexAfter < index.size()) {
        index.resize(*layout.cutIndexAfter);
    }
    return {std::move(index), NameFileBytes(layout.points)};
}

void WriteAddressNameFiles(const CDeviceFiles& device, std::u16string_view namePath,
                           std::u16string_view indexPath, const AddressNameDesc& layout) {
    const AddressNameFiles files = AddressNameFileBytes(layout);
    device.WriteFile(indexPath, std::string(files.index.begin(), files.index.end()));
    device.WriteFile(namePath, std::string(files.names.begin(), files.names.end()));
}
