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

#include <cstddef>
#include <cstdint>

// Every mesh block of both maps opens with one 7-byte mesh-info record per item kind.
constexpr std::int32_t STEP_MAP_KIND_COUNT = 100;
constexpr std::size_t STEP_MAP_MESH_INFO_SIZE = 7;
constexpr std::size_t STEP_MAP_MESH_INFO_BYTES = STEP_MAP_KIND_COUNT * STEP_MAP_MESH_INFO_SIZE; // 700

// Half units per map unit side of a level-3 mesh.
constexpr std::int32_t STEP_MAP_MESH_SPAN = 2000;

constexpr std::size_t BUILDING_SHAPE_HEAD_SIZE = 18;
constexpr std::size_t DELIVERY_SHAPE_HEAD_SIZE = 14;
constexpr std::size_t DELIVERY_TEXT_HEAD_SIZE = 7;

// Flag of a building area that is kept in the data but never drawn.
constexpr std::uint16_t BUILDING_HIDDEN_AREA = 0x8000;

inline std::int16_t ReadLe16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
inline std::uint32_t ReadLe32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The records of one item kind in a loaded mesh.
struct StepKind {
    char letter;
    std::int32_t count;        // records still to read, above 0
    const std::uint8_t* first; // first record, inside the data
    const std::uint8_t* end;   // end of the mesh's data
};

// The kind of an item code in a loaded entry whose pData holds entry->size bytes (both maps record it).
// False when the kind draws nothing: no data or mesh info, a code outside 0 .. 99, letter "*", a count of 0
// or less, or a first record outside the data.
bool GetStepKind(const MeshCacheEntry* entry, int itemCode, StepKind* out);

struct HalfUnitBox {
    std::int16_t minX;
    std::int16_t minY;
    std::int16_t maxX;
    std::int16_t maxY;
};

// A shape record of either map: the start point and the steps that make its points.
struct StepShape {
    std::int16_t startX;
    std::int16_t startY;
    HalfUnitBox box;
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
class CStepRecordReader {
public:
    explicit CStepRecordReader(const StepKind& kind) : m_p(kind.first), m_end(kind.end), m_left(kind.count) {}

    // A building shape; a negative point count ends the walk.
    bool NextBuildingShape(StepShape& out);
    bool NextDeliveryShape(StepShape& out);
    bool NextDeliveryText(StepText& out);

private:
    // The next size bytes, or null (and the walk ended) when they are not all inside the data.
    const std::uint8_t* Take(std::size_t size);
    bool Remaining(std::size_t size) const { return static_cast<std::size_t>(m_end - m_p) >= size; }
    void Stop() { m_left = 0; }

    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::int32_t m_left;
};

// The points of a shape, in half units of its mesh.
void DecodeStepPoints(const StepShape& shape, POINT* out);

// Half units of one mesh to flat screen points, as the view stands when the transform is made: the point
// (hx, hy) lies at dx = hx x 0.5 + ox, dy = hy x 0.5 + oy map units from the map centre (origin (ox, oy) is
// the mesh's south-west corner relative to the centre), and goes to x = sx + trunc(dx a + dy d),
// y = sy - trunc(dy b - dx c), in double precision from the view's matrix and centre screen point.
class CHalfUnitTransform {
public:
    CHalfUnitTransform(const CMapViewport& view, std::int32_t originX, std::int32_t originY);

    POINT operator()(int hx, int hy) const {
        const double dx = hx * 0.5 + m_ox;
        const double dy = hy * 0.5 + m_oy;
        return POINT{SaturateToInt32(m_sx + TruncateInRange(dx * m_a + dy * m_d)),
                     SaturateToInt32(m_sy - TruncateInRange(dy * m_b - dx * m_c))};
    }
    // Transforms count points in place.
    void Apply(POINT* points, int count) const;

private:
    double m_a, m_b, m_c, m_d;
    double m_ox, m_oy;
    std::int64_t m_sx, m_sy;
};

// Decodes a shape's points into the buffer and transforms them; in bird's-eye mode the view warps them
// (open != 0: a line; 0: a closed figure), which may change the count. The buffer holds 2 x pointCount
// points. Answers the number of points to draw.
int ProjectStepShape(const StepShape& shape, const CHalfUnitTransform& transform, const CMapViewport& view,
                     bool birdsEye, int open, POINT* buffer);
