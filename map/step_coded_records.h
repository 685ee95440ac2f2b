// Records of the building and delivery maps. Both keep their features per level-3 mesh (1000 x 1000 map
// units) in half map units from the mesh's south-west corner, so a mesh spans 0 .. 2000; a shape is a 16-bit
// start point followed by one pair of 8-bit steps per point, point k being the start plus steps 0 .. k.
//
// Building shape: i16 start x, start y, bounding box (min x, min y, max x, max y), 2 spare bytes, i16 flags
// (bit 15: an area that is not drawn), i16 n, n steps: 18 + 2n bytes.
// Delivery shape: i16 start x, start y, bounding box, u16 n, n steps: 14 + 2n bytes.
// Delivery text: i16 x, i16 y of the label's centre, 1 spare byte, u8 a, a bytes of name, u8 b, b bytes of
// reading, both in the ANSI code page without terminator: 7 + a + b bytes.
//
// Nothing inside a mesh block is aligned: every field is read byte by byte, and no reader looks past the end
// of the mesh's data.
#pragma once

#include "map/map_viewport.h"
#include "map/mesh_layer.h"
#include "map/vector_map_drawing.h"
#include "map/vector_map_records.h"

#include <cstddef>
#include <cstdint>

// Every mesh block of both maps opens with one 7-byte mesh-info record per item kind.
constexpr std::int32_t STEP_MAP_KIND_COUNT = 100;
constexpr std::size_t STEP_MAP_MESH_INFO_BYTES = STEP_MAP_KIND_COUNT * MESH_INFO_SIZE; // 700
// Record coordinates are halves of a map unit: a CMeshPlacement with this unit shift places them.
constexpr int STEP_MAP_UNIT_SHIFT = 1;

constexpr std::size_t BUILDING_SHAPE_HEAD_SIZE = 18;
constexpr std::size_t DELIVERY_SHAPE_HEAD_SIZE = 14;
constexpr std::size_t DELIVERY_TEXT_HEAD_SIZE = 7;

// Flag of a building area that is kept in the data but never drawn.
constexpr std::uint16_t BUILDING_HIDDEN_AREA = 0x8000;

// The kind of an item code in a loaded entry of either map, whose size field holds the size of pData.
// False when the kind draws nothing (see GetMeshKind).
inline bool GetStepMeshKind(const MeshCacheEntry* entry, int itemCode, MeshKind* out) {
    return entry != nullptr &&
           GetMeshKind(entry, MESH_INFO_SIZE, STEP_MAP_KIND_COUNT, entry->size, itemCode, out);
}

// A shape record of either map: the start point and the steps that make its points.
struct StepShape {
    std::int16_t startX;
    std::int16_t startY;
    ShortBox box;
    std::uint16_t flags; // building records only; 0 for delivery records
    int pointCount;
    const std::uint8_t* steps; // pointCount pairs of i8 dx, i8 dy
};

// A text record of the delivery map: name and reading as stored (ANSI code page).
struct StepText {
    std::int16_t x;
    std::int16_t y;
    const char* name;
    int nameLength;
    const char* reading;
    int readingLength;
};

// Walks the records of one kind in order. Each Next answers false, and keeps answering false, once the
// kind's count is used up or a record would reach beyond the data.
class CStepRecordReader : public CRecordWalk {
public:
    explicit CStepRecordReader(const MeshKind& kind) : CRecordWalk(kind) {}

    // A building shape; a negative point count ends the walk.
    bool NextBuildingShape(StepShape& out);
    bool NextDeliveryShape(StepShape& out);
    bool NextDeliveryText(StepText& out);
};

// The points of a shape, in half units of its mesh.
void DecodeStepPoints(const StepShape& shape, POINT* out);

// Decodes a shape's points into the buffer and places them on the screen keeping their half units (the
// placement's fine form); in bird's-eye mode the view cuts and warps them (open != 0: a line; 0: a closed
// figure), which may change the count. The buffer holds 2 x pointCount points. Answers the number of points
// to draw.
int ProjectStepShape(const StepShape& shape, const CMeshPlacement& place, const CMapViewport& view,
                     bool birdsEye, int open, POINT* buffer);
