// Writes single-file vector maps (the city, base, middle and top map files) from meshes described in a test.
//
// Three layers, so that each map's record forms can be added without touching the container:
// - record encoders turn one feature into the bytes of one record: the 16-bit forms of the city and base
//   maps, the 32-bit forms of the middle and top maps;
// - a mesh is a list of item kinds, each a geometry letter and its records laid end to end;
// - CVectorMapWriter lays out the file: the 80-byte header, K, N, the sorted directory and the blocks, each
//   block opening with its K mesh-info records in the 7-byte (16-bit count) or 9-byte (32-bit count) form.
// Counts, sizes and offsets can be overridden to write damaged files.
#pragma once

#include "tools/writers/device_files.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

using ByteVector = std::vector<std::uint8_t>;

// ---- Record encoders of the 16-bit forms. Coordinates are relative to the south-west corner of the
// record's mesh: eighths of a map unit in the city map, whole map units in the base map.

struct ShortXY {
    std::int16_t x;
    std::int16_t y;
};

// An area; with edge flags (one per edge from vertex i to i + 1, so one fewer than the vertices) the
// vertex count is stored negative. The bounding box is computed from the vertices.
ByteVector ShortAreaRecord(const std::vector<ShortXY>& vertices, const ByteVector& edgeFlags = {});
ByteVector ShortLineRecord(const std::vector<ShortXY>& points);
ByteVector MarkRecord(std::int16_t x, std::int16_t y, std::int16_t heading);
// The text in UTF-16LE; the byte length can be overridden (an odd one writes a dangling byte).
ByteVector TextRecord(std::int16_t x, std::int16_t y, std::u16string_view text,
                      std::optional<std::uint8_t> byteLength = std::nullopt);

// An axis-parallel rectangle as the vertices of an area, counter-clockwise from its south-west corner.
std::vector<ShortXY> ShortRect(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top);

// ---- Record encoders of the 32-bit forms, in whole map units: relative to the south-west corner of the
// record's mesh in the middle map, absolute in the top map. Laid out as the 16-bit forms with 32-bit
// coordinates (the counts stay 16-bit).

struct LongXY {
    std::int32_t x;
    std::int32_t y;
};

ByteVector LongAreaRecord(const std::vector<LongXY>& vertices, const ByteVector& edgeFlags = {});
ByteVector LongLineRecord(const std::vector<LongXY>& points);
ByteVector LongTextRecord(std::int32_t x, std::int32_t y, std::u16string_view text,
                          std::optional<std::uint8_t> byteLength = std::nullopt);
std::vector<LongXY> LongRect(std::int32_t left, std::int32_t bottom, std::int32_t right, std::int32_t top);

// ---- Meshes and the file

enum class MeshInfoForm {
    Common, // 7 bytes: letter, i16 count, u32 offset (city, middle and top maps)
    Base,   // 9 bytes: letter, i32 count, u32 offset
};

struct VectorKind {
    char letter = '*';
    std::int32_t count = 0; // records added
    ByteVector records;
    std::optional<std::int32_t> declaredCount;   // written in place of count
    std::optional<std::uint32_t> declaredOffset; // written in place of the true first-record offset
};

struct VectorMesh {
    std::vector<VectorKind> kinds;                  // K kinds
    std::optional<std::uint32_t> declaredBlockSize; // written in the directory in place of the true size
};

// The bytes of one mesh block: the mesh-info records of its kinds in the form given, then the records of the
// kinds in kind order. The building and delivery map writers lay out their blocks with it too.
ByteVector MeshBlockBytes(const VectorMesh& mesh, MeshInfoForm form);
// Adds one record to a kind of the mesh, which takes the letter given.
void AddMeshRecord(VectorMesh& mesh, int kind, char letter, const ByteVector& record);

// Offset and size of a mesh's block in a map file.
struct MeshBlockPlace {
    std::uint32_t offset;
    std::uint32_t size;
};
// The place of a mesh's block in a file whose blocks follow each other from firstOffset in ascending mesh
// code, each as blockBytes(mesh) makes it. Throws std::out_of_range for a mesh without a block.
template <typename BlockBytes>
MeshBlockPlace FindBlockPlace(const std::map<std::uint32_t, VectorMesh>& meshes, std::uint32_t meshCode,
                              std::size_t firstOffset, BlockBytes blockBytes) {
    std::size_t offset = firstOffset;
    for (const auto& [code, mesh] : meshes) {
        const std::size_t size = blockBytes(mesh).size();
        if (code == meshCode) {
            return MeshBlockPlace{static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(size)};
        }
        offset += size;
    }
    throw std::out_of_range("no block for the mesh");
}

// Little-endian fields, and the bounding box of points (minimum x, minimum y, maximum x, maximum y).
void AppendInt16(ByteVector& bytes, std::int32_t value);
void AppendUInt32(ByteVector& bytes, std::uint32_t value);
void AppendBox(ByteVector& bytes, const std::vector<ShortXY>& points);

class CVectorMapWriter {
public:
    CVectorMapWriter(MeshInfoForm form, int kindCount);

    // Adds one record of a kind to a mesh, creating the mesh; the kind takes the letter given.
    CVectorMapWriter& Add(std::uint32_t meshCode, int kind, char letter, const ByteVector& record);
    CVectorMapWriter& Area(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& vertices,
                           const ByteVector& edgeFlags = {});
    CVectorMapWriter& Line(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points);
    CVectorMapWriter& Mark(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                           std::int16_t heading);
    CVectorMapWriter& Text(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                           std::u16string_view text);
    // The 32-bit forms; the top map also marks areas with "T" and lines with "l".
    CVectorMapWriter& Area32(std::uint32_t meshCode, int kind, const std::vector<LongXY>& vertices,
                             const ByteVector& edgeFlags = {}, char letter = 'P');
    CVectorMapWriter& Line32(std::uint32_t meshCode, int kind, const std::vector<LongXY>& points,
                             char letter = 'L');
    CVectorMapWriter& Text32(std::uint32_t meshCode, int kind, std::int32_t x, std::int32_t y,
                             std::u16string_view text);
    // A mesh without records: its block holds only the mesh-info records, every kind "*".
    CVectorMapWriter& EmptyMesh(std::uint32_t meshCode);
    VectorMesh& Mesh(std::uint32_t meshCode);

    // Damage: counts written in place of the true ones.
    std::optional<std::uint32_t> declaredKindCount;
    std::optional<std::uint32_t> declaredDirectoryCount;

    ByteVector Bytes() const;
    void Write(const CDeviceFiles& device, std::u16string_view devicePath) const;

    // Offset and size of a mesh's block in the bytes that Bytes answers.
    using BlockPlace = MeshBlockPlace;
    BlockPlace BlockOf(std::uint32_t meshCode) const;

private:
    MeshInfoForm m_form;
    int m_kindCount;
    std::map<std::uint32_t, VectorMesh> m_meshes; // ascending mesh code
};
