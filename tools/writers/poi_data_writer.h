// Writes the POI data file "QXPOI.DAT" from points described in a test or by the sample data: the 80-byte
// header, K, N, the mesh index sorted by mesh code and one block per mesh, each opening with its K kind
// entries. Records keep the order in which they were added, grouped by mesh and kind. Counts, offsets and
// sizes can be overridden to write damaged files. Free of any test framework.
#pragma once

#include "common/map_point.h"
#include "tools/writers/vector_map_writer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One point of interest. The area and detailed genre are not in the data file: the index writers
// (tools/writers/poi_index_writer.h) file the point under them.
struct PoiPoint {
    std::uint32_t mesh = 0; // second-level mesh code of the block that holds it
    int kind = 0;           // display kind, 0 .. K-1
    std::uint16_t classCode = 0;
    std::uint8_t subClass = 0;
    std::uint8_t genre = 0;
    MapPoint position{0, 0};
    std::uint32_t value = 0;
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
    std::u16string shortText; // at most 13 characters fit with the terminator; 14 fill the field
    std::u16string name;
    std::u16string reading;
    std::u16string label;
    std::u16string extraText;
    std::u16string longText;
    std::int32_t area = 0;                 // prefecture in the low byte, city in the upper 16 bits
    std::uint32_t detailedGenre = 0;       // first level in the low byte, then the second and third
    std::optional<std::uint8_t> nameBytes; // damage: a name length written in place of the true one
};

// The 56-byte head and the five texts of one record.
ByteVector PoiRecordBytes(const PoiPoint& point);

// Values written in place of the true offset and size of a mesh's block in a point data file's mesh index.
struct MeshBlockOverride {
    std::optional<std::uint32_t> offset;
    std::optional<std::int32_t> size;
};

// Appends the mesh index of a point data file (POI, travel guide): one entry {u32 mesh code, u32 block
// offset, i32 block size, 4 spare bytes} per block, ascending by mesh code, an override's values written in
// place of the true ones.
template <class Override>
void AppendMeshIndex(ByteVector& bytes, const std::map<std::uint32_t, MeshBlockPlace>& blocks,
                     const std::map<std::uint32_t, Override>& overrides) {
    for (const auto& [mesh, place] : blocks) {
        const auto damage = overrides.find(mesh);
        const MeshBlockOverride* patch = damage != overrides.end() ? &damage->second : nullptr;
        AppendUInt32(bytes, mesh);
        AppendUInt32(bytes, patch && patch->offset ? *patch->offset : place.offset);
        AppendUInt32(bytes, patch && patch->size ? static_cast<std::uint32_t>(*patch->size) : place.size);
        AppendUInt32(bytes, 0);
    }
}

// Where a mesh's block lies in the file, with overrides for damaged files.
struct PoiBlockOverride : MeshBlockOverride {
    // Kind entries written in place of the true ones: {record count, offset in the block}.
    std::map<int, std::pair<std::uint16_t, std::uint32_t>> kinds;
};

class CPoiDataWriter {
public:
    explicit CPoiDataWriter(int kindCount);

    // Adds the point and answers its number (in the order of adding).
    std::size_t Add(const PoiPoint& point);
    // A mesh whose block holds kind entries only.
    void EmptyMesh(std::uint32_t mesh);

    const std::vector<PoiPoint>& Points() const { return m_points; }
    // The offset of a point's record in the file that Bytes writes, and those of every point.
    std::uint32_t OffsetOf(std::size_t point) const;
    std::vector<std::uint32_t> Offsets() const { return MakeLayout().offsets; }
    // Offset and size of a mesh's block; throws std::out_of_range for a mesh without one.
    MeshBlockPlace BlockOf(std::uint32_t mesh) const;

    // Damage: values written in place of the true ones.
    std::optional<std::uint16_t> declaredKindCount;
    std::optional<std::uint32_t> declaredMeshCount;
    std::map<std::uint32_t, PoiBlockOverride> blockOverrides;

    ByteVector Bytes() const;
    // Writes the bytes to a host file; false when it cannot be written.
    bool WriteTo(const std::filesystem::path& path) const;

private:
    struct Layout {
        std::map<std::uint32_t, MeshBlockPlace> blocks;
        std::vector<std::uint32_t> offsets; // by point
    };
    Layout MakeLayout() const;
    ByteVector BlockBytes(std::uint32_t mesh, std::vector<std::uint32_t>* offsets) const;

    int m_kindCount;
    std::vector<PoiPoint> m_points;
    std::map<std::uint32_t, std::vector<std::size_t>> m_meshes; // points of each mesh, ascending mesh code
};

// Writes bytes to a host file, creating its folders; false when it cannot be written.
bool WriteBytesToFile(const std::filesystem::path& path, const ByteVector& bytes);
