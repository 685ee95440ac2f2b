/*
 * Keeps one block per mesh in memory and turns each into a file of its own. Area, Line and Text
 * add records through Mesh, so the first record for a mesh creates its block. Bytes and Write
 * serialise the blocks in the same way, while WriteRaw bypasses them and stores whatever bytes it
 * is given under the mesh's path.
 */
#include "tools/writers/delivery_map_writer.h"

#include <stdexcept>

namespace {

std::u16string Decimal(std::uint32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

VectorMesh& CDeliveryMapWriter::Mesh(std::uint32_t meshCode) {
    // Creates the block only if the mesh is new; later calls return the same one with its records.
    return m_meshes.try_emplace(meshCode, StepMesh()).first->second;
}

CDeliveryMapWriter& CDeliveryMapWriter::Area(std::uint32_t meshCode, int kind,
                                             const std::vector<ShortXY>& points, char letter) {
    AddMeshRecord(Mesh(meshCode), kind, letter, DeliveryShapeRecord(points));
    return *this;
}

CDeliveryMapWriter& CDeliveryMapWriter::Line(std::uint32_t meshCode, int kind,
                                             const std::vector<ShortXY>& points) {
    AddMeshRecord(Mesh(meshCode), kind, 'L', DeliveryShapeRecord(points));
    return *this;
}

CDeliveryMapWriter& CDeliveryMapWriter::Text(std::uint32_t meshCode, int kind, std::int16_t x, std::int16_t y,
                                             std::u16string_view name, std::u16string_view reading) {
    AddMeshRecord(Mesh(meshCode), kind, 'C', DeliveryTextRecord(x, y, name, reading));
    return *this;
}

std::u16string CDeliveryMapWriter::RelativePath(std::uint32_t meshCode) {
    // Mesh 53394529 gives "5339\W53394529.MAP". The numbers are not padded with zeros, so the code
    // needs all eight digits.
    return Decimal(meshCode / 10000) + u"\\W" + Decimal(meshCode) + u".MAP";
}

ByteVector CDeliveryMapWriter::Bytes(std::uint32_t meshCode) const {
    const auto found = m_meshes.find(meshCode);
    if (found == m_meshes.end()) {
        // Unlike Mesh, this const lookup creates nothing, so asking for a mesh that was never
        // added throws.
        throw std::invalid_argument("no such mesh");
    }
    return StepBlockBytes(found->second);
}

void CDeliveryMapWriter::Write(const CDeviceFiles& device, std::u16string_view folder) const {
    for (const auto& [code, block] : m_meshes) {
        WriteRaw(device, folder, code, StepBlockBytes(block));
    }
}

void CDeliveryMapWriter::WriteRaw(const CDeviceFiles& device, std::u16string_view folder,
                                  std::uint32_t meshCode, const ByteVector& bytes) {
    // The folder and the relative path are joined without a separator.
    device.WriteFile(std::u16string(folder) + RelativePath(meshCode),
                     std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
