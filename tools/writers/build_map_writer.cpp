/*
 * Collects mesh blocks for one cell and lays them out behind a fixed slot table. Area and Line add
 * records through Mesh, which checks the cell and creates the block on first use. Nothing is
 * serialised until Bytes runs; it writes the blocks with their true slots, then the overrides,
 * then applies the cut, and Write stores that result.
 */
#include "tools/writers/build_map_writer.h"

#include <stdexcept>

namespace {

constexpr std::uint32_t kHeaderSize = 80;
constexpr std::uint32_t kSlotSize = 16;
constexpr std::uint32_t kSlotCount = 6400;

void PutLe32(ByteVector& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
    }
}

} // namespace

int CBuildMapWriter::SlotIndex(std::uint32_t meshCode) {
    const int digits[4] = {static_cast<int>(meshCode / 1000 % 10), static_cast<int>(meshCode / 100 % 10),
                           static_cast<int>(meshCode / 10 % 10), static_cast<int>(meshCode % 10)};
    // Mesh 53394529 gives (4 x 8 + 5) x 100 + 29 = 3729. The first two of these digits must be 0
    // to 7, which keeps the index below 6400.
    return (digits[0] * 8 + digits[1]) * 100 + digits[2] * 10 + digits[3];
}

VectorMesh& CBuildMapWriter::Mesh(std::uint32_t meshCode) {
    // The first four of the eight digits name the cell. The check comes before the insertion, so a
    // refused mesh leaves no empty block.
    if (meshCode / 10000 != m_cell) {
        throw std::invalid_argument("a mesh outside the writer's cell");
    }
    // An existing block is returned unchanged, and the reference stays valid while other meshes
    // are added, as map nodes do not move.
    return m_meshes.try_emplace(meshCode, StepMesh()).first->second;
}

CBuildMapWriter& CBuildMapWriter::Area(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points,
                                       std::uint16_t flags, char letter) {
    AddMeshRecord(Mesh(meshCode), kind, letter, BuildingShapeRecord(points, flags));
    return *this;
}

CBuildMapWriter& CBuildMapWriter::Line(std::uint32_t meshCode, int kind, const std::vector<ShortXY>& points,
                                       std::uint16_t flags) {
    AddMeshRecord(Mesh(meshCode), kind, 'L', BuildingShapeRecord(points, flags));
    return *this;
}

CBuildMapWriter& CBuildMapWriter::SetSlot(std::uint32_t meshCode, std::int32_t offset, std::int32_t size) {
    // Only recorded here and applied by Bytes; a second call for the same mesh replaces the first.
    // The cell is not checked.
    m_slotOverrides[meshCode] = Slot{offset, size};
    return *this;
}

std::u16string CBuildMapWriter::FileName() const {
    const std::string digits = std::to_string(m_cell);
    return u"D" + std::u16string(digits.begin(), digits.end()) + u".MAP";
}

CBuildMapWriter::BlockPlace CBuildMapWriter::BlockOf(std::uint32_t meshCode) const {
    // The start offset and the block serialiser must match those of Bytes. Overridden slots and
    // the cut play no part in the answer.
    return FindBlockPlace(m_meshes, meshCode, kHeaderSize + kSlotSize * kSlotCount, StepBlockBytes);
}

ByteVector CBuildMapWriter::Bytes() const {
    ByteVector out(kHeaderSize + kSlotSize * kSlotCount, 0);
    for (const auto& [code, block] : m_meshes) {
        const ByteVector bytes = StepBlockBytes(block);
        const std::size_t slot = kHeaderSize + kSlotSize * static_cast<std::size_t>(SlotIndex(code));
        // Taken before the block is appended; the first block starts at 80 + 16 x 6400 = 102480.
        PutLe32(out, slot, static_cast<std::uint32_t>(out.size()));
        PutLe32(out, slot + 4, static_cast<std::uint32_t>(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Runs after the true slots are written, so that the overrides win.
    for (const auto& [code, values] : m_slotOverrides) {
        const std::size_t slot = kHeaderSize + kSlotSize * static_cast<std::size_t>(SlotIndex(code));
        PutLe32(out, slot, static_cast<std::uint32_t>(values.offset));
        PutLe32(out, slot + 4, static_cast<std::uint32_t>(values.size));
    }
    if (cutAt && *cutAt < out.size()) {
        out.resize(*cutAt);
    }
    return out;
}

void CBuildMapWriter::Write(const CDeviceFiles& device, std::u16string_view folder) const {
    const ByteVector bytes = Bytes();
    device.WriteFile(std::u16string(folder) + FileName(),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
