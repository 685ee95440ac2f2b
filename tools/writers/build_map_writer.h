// Writes building files, one per first-level cell: an 80-byte header (zeros), the slot table of the cell's
// 6400 level-3 meshes ({i32 block offset, i32 block size, 8 spare bytes}; zeros for a mesh without
// buildings) and the mesh blocks. The slot of mesh YYXXyxVU is (y x 8 + x) x 100 + V x 10 + U. Slots can be
// overridden and the file cut short to write damaged files.
#pragma once

#include "tools/writers/device_files.h"
#include "tools/writers/step_map_writer.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class CBuildMapWriter {
public:
    // Every mesh added must lie in this first-level cell (its four digits YYXX).
    explicit CBuildMapWriter(std::uint32_t cell) : m_cell(cell) {}

    // The block of a mesh, created empty (every kind "*").
    VectorMesh& Mesh(std::uint32_t meshCode);
    // An area of letter "P" (or "T"), a line of letter "L".
    CBuildMapWriter& Area(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points,
                          std::uint16_t flags = 0, char letter = 'P');
    CBuildMapWriter& Line(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points,
                          std::uint16_t flags = 0);

    // Damage: a slot written with these values in place of the true ones (also for a mesh without a block).
    CBuildMapWriter& SetSlot(std::uint32_t meshCode, std::int32_t offset, std::int32_t size);
    // The file ends after this many bytes.
    std::optional<std::size_t> cutAt;

    static int SlotIndex(std::uint32_t meshCode);
    // "D" + the cell's four digits + ".MAP", the name of the default pattern.
    std::u16string FileName() const;

    ByteVector Bytes() const;
    // Writes the file into a device folder (given with its trailing backslash).
    void Write(const CDeviceFiles& device, std::u16string_view folder) const;

    // Offset and size of a mesh's block in the bytes that Bytes answers.
    using BlockPlace = MeshBlockPlace;
    BlockPlace BlockOf(std::uint32_t meshCode) const;

private:
    struct Slot {
        std::int32_t offset;
        std::int32_t size;
    };

    std::uint32_t m_cell;
    std::map<std::uint32_t, VectorMesh> m_meshes;
    std::map<std::uint32_t, Slot> m_slotOverrides;
};
