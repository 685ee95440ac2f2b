// What the building and delivery map writers share: record encoders of the step-coded forms (half map
// units from the mesh's south-west corner, a 16-bit start point and 8-bit steps) and mesh blocks of 100
// item kinds with 7-byte mesh-info records, laid out by MeshBlockBytes of the vector map writer. Counts and
// offsets of a kind can be overridden there to write damaged blocks.
#pragma once

#include "tools/writers/vector_map_writer.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

constexpr int STEP_MESH_KIND_COUNT = 100;

// Building shape: the points are stored as steps from the start (the first point unless given); every step
// must fit in a signed byte.
struct BuildingShapeDesc {
    std::vector<ShortXY> points;
    std::uint16_t flags = 0;
    std::optional<ShortXY> start;
    std::optional<std::int16_t> declaredCount;
};
ByteVector BuildingShapeRecord(const BuildingShapeDesc& layout);
ByteVector BuildingShapeRecord(const std::vector<ShortXY>& points, std::uint16_t flags = 0);

// Delivery shape: the same without flags; the count is unsigned.
ByteVector DeliveryShapeRecord(const std::vector<ShortXY>& points,
                               std::optional<ShortXY> start = std::nullopt);
// Delivery text: name and reading as stored bytes (the ANSI code page).
ByteVector DeliveryTextRecord(std::int16_t x, std::int16_t y, std::string_view nameBytes,
                              std::string_view readingBytes);
// The same from UTF-16 text, converted to the ANSI code page.
ByteVector DeliveryTextRecord(std::int16_t x, std::int16_t y, std::u16string_view name,
                              std::u16string_view reading);

// The points with more put in along every segment whose step would not fit in a signed byte.
std::vector<ShortXY> FitSteps(const std::vector<ShortXY>& points);
// An axis-parallel rectangle, counter-clockwise from its south-west corner, its edges split as FitSteps does.
std::vector<ShortXY> HalfRect(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top);

// A mesh of 100 kinds, every one "*".
VectorMesh StepMesh();
// The block of a mesh of either map: 700 bytes of mesh-info records, then the records.
inline ByteVector StepBlockBytes(const VectorMesh& mesh) {
    return MeshBlockBytes(mesh, MeshInfoForm::Common);
}
