/*
 * Collects elevation grids by mesh code and turns them into file bytes when asked. Terrain works
 * out which meshes a rectangle needs and hands each one to Mesh, which fills the grid; Flat and
 * SyntheticTerrain are short forms of these two. Bytes writes the index and then the blocks from
 * the same ordered map that OffsetOf walks, so offsets and blocks agree. The public override
 * fields are read in Bytes, so they may be set at any point before it.
 */
#include "tools/writers/elevation_writer.h"

#include "common/navi_common.h"
#include "tools/writers/little_endian_bytes.h"
#include "tools/writers/synthetic_terrain.h"

#include <stdexcept>
#include <string>

CElevationFileWriter& CElevationFileWriter::Mesh(std::uint32_t meshCode, const SampleAt& sample) {
    const int side = m_form.SamplesPerSide();
    // A code that was added before gets its samples overwritten, not a second block.
    std::vector<std::uint16_t>& grid = m_meshes[meshCode];
    grid.resize(m_form.SampleCount());
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            // Rows follow one another from the south: with 3 samples per side, row 1, column 2 is
            // sample 5.
            grid[static_cast<std::size_t>(row * side + column)] = sample(row, column);
        }
    }
    return *this;
}

CElevationFileWriter& CElevationFileWriter::Flat(std::uint32_t meshCode, std::uint16_t value) {
    return Mesh(meshCode, [value](int, int) { return value; });
}

CElevationFileWriter& CElevationFileWriter::Set(std::uint32_t meshCode, int row, int column,
                                                std::uint16_t value) {
    // The outer at() throws std::out_of_range for a mesh that was not added before, instead of
    // creating an empty one.
    m_meshes.at(meshCode).at(static_cast<std::size_t>(row * m_form.SamplesPerSide() + column)) = value;
    return *this;
}

CElevationFileWriter& CElevationFileWriter::SyntheticTerrain(const CNaviCommon& common, const MapRect& area) {
    return Terrain(common, area, SyntheticTerrainAt);
}

CElevationFileWriter& CElevationFileWriter::Terrain(const CNaviCommon& common, const MapRect& area,
                                                    TerrainFunction terrain) {
    const std::int32_t side = m_form.meshSize;
    // The south-west corner of the mesh holding the rectangle's south-west corner, then whole meshes.
    std::uint32_t code = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    common.GetMeshCode(area.left, area.bottom, m_form.meshLevel, &code, &offsetX, &offsetY);
    // Taking off the offset within the mesh gives the mesh corner: left 1000 with offset 300
    // starts at 700. The 64-bit type keeps the last step past the right or top edge from
    // overflowing.
    const std::int64_t west = std::int64_t{area.left} - offsetX;
    const std::int64_t south = std::int64_t{area.bottom} - offsetY;
    for (std::int64_t y = south; y <= area.top; y += side) {
        for (std::int64_t x = west; x <= area.right; x += side) {
            common.GetMeshCode(static_cast<int>(x), static_cast<int>(y), m_form.meshLevel, &code, nullptr,
                               nullptr);
            // The lambda refers to the loop's x and y; that holds because Mesh calls it before
            // returning and does not store it.
            Mesh(code, [&](int row, int column) {
                return ElevationSampleOf(
                    terrain(static_cast<double>(x + std::int64_t{column} * m_form.spacing),
                            static_cast<double>(y + std::int64_t{row} * m_form.spacing)));
            });
        }
    }
    return *this;
}

std::uint32_t CElevationFileWriter::OffsetOf(std::uint32_t meshCode) const {
    // The index grows with the number of meshes, so adding a mesh moves the blocks of those
    // already there. Ask for an offset only when all meshes are in.
    std::size_t offset = ELEVATION_INDEX_START + m_meshes.size() * ELEVATION_INDEX_ENTRY_SIZE;
    for (const auto& [code, grid] : m_meshes) {
        if (code == meshCode) {
            return static_cast<std::uint32_t>(offset);
        }
        offset += m_form.BlockBytes();
    }
    throw std::out_of_range("no block for the mesh");
}

std::vector<std::uint8_t> CElevationFileWriter::Bytes() const {
    LeBytes bytes(ELEVATION_HEADER_SIZE, 0);
    // Only the number written changes; the entries and blocks still follow the meshes held.
    AppendLe(bytes, declaredCount.value_or(static_cast<std::uint32_t>(m_meshes.size())));
    for (const auto& entry : m_meshes) {
        const std::uint32_t code = entry.first;
        const auto declared = declaredOffsets.find(code);
        AppendLe(bytes, code);
        AppendLe(bytes, declared != declaredOffsets.end() ? declared->second : OffsetOf(code));
        AppendLe(bytes, std::uint32_t{0});
    }
    for (const auto& entry : m_meshes) {
        for (const std::uint16_t sample : entry.second) {
            AppendLe(bytes, sample);
        }
    }
    // A cut at or beyond the full length leaves the file whole.
    if (cutAt && *cutAt < bytes.size()) {
        bytes.resize(*cutAt);
    }
    return bytes;
}

void CElevationFileWriter::Write(const CDeviceFiles& device, std::u16string_view devicePath) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    device.WriteFile(devicePath, std::string(bytes.begin(), bytes.end()));
}
