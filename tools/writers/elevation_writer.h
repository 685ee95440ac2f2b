// Writes elevation files (terrain/elevation_grid.h): an 80-byte header (zeros), u32 E, the index of E
// 12-byte entries {mesh code, block offset, reserved 0} in ascending order of mesh code, then one grid block
// per mesh in the same order. Meshes come from a function of (row, column), a flat value, or the synthetic
// terrain (tools/writers/synthetic_terrain.h). The count and block offsets can be overridden and the file
// cut short to write damaged files.
#pragma once

#include "map/map_viewport.h"
#include "terrain/elevation_grid.h"
#include "tools/writers/device_files.h"
#include "tools/writers/synthetic_terrain.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

class CNaviCommon;

class CElevationFileWriter {
public:
    using SampleAt = std::function<std::uint16_t(int row, int column)>;

    explicit CElevationFileWriter(const ElevationGridForm& form) : m_form(form) {}

    // A mesh whose sample (row, column) the function gives; row 0 is the south edge, column 0 the west edge.
    CElevationFileWriter& Mesh(std::uint32_t meshCode, const SampleAt& sample);
    // A mesh with every sample of one value.
    CElevationFileWriter& Flat(std::uint32_t meshCode, std::uint16_t value);
    // Sets one sample of a mesh added before.
    CElevationFileWriter& Set(std::uint32_t meshCode, int row, int column, std::uint16_t value);
    // Every mesh of the form's level that meets the map rectangle (edges included), sampled from the
    // synthetic terrain at the form's spacing.
    CElevationFileWriter& SyntheticTerrain(const CNaviCommon& common, const MapRect& area);
    // The same from another landscape.
    CElevationFileWriter& Terrain(const CNaviCommon& common, const MapRect& area, TerrainFunction terrain);

    // Damage: the count written in place of the true one, block offsets written in place of the true ones
    // (by mesh code), and the length at which the file is cut.
    std::optional<std::uint32_t> declaredCount;
    std::map<std::uint32_t, std::uint32_t> declaredOffsets;
    std::optional<std::size_t> cutAt;

    // The true offset of a mesh's block in the file.
    std::uint32_t OffsetOf(std::uint32_t meshCode) const;
    std::vector<std::uint8_t> Bytes() const;
    void Write(const CDeviceFiles& device, std::u16string_view devicePath) const;

private:
    ElevationGridForm m_form;
    std::map<std::uint32_t, std::vector<std::uint16_t>> m_meshes; // ascending mesh code
};
