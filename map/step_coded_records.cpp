#include "map/step_coded_records.h"

bool GetStepKind(const MeshCacheEntry* entry, int itemCode, StepKind* out) {
    if (entry == nullptr || entry->pData == nullptr || entry->pMeshInfo == nullptr || itemCode < 0 ||
        itemCode >= STEP_MAP_KIND_COUNT) {
        return false;
    }
    const auto* info = static_cast<const std::uint8_t*>(entry->pMeshInfo) +
                       static_cast<std::size_t>(itemCode) * STEP_MAP_MESH_INFO_SIZE;
    const char letter = static_cast<char>(info[0]);
    const std::int32_t count = ReadLe16(info + 1);
    const std::uint32_t offset = ReadLe32(info + 3);
    if (letter == '*' || count <= 0) {
        return false;
    }
    // The offset counts from the block start, mesh-info records included; the data starts after them.
    if (offset < STEP_MAP_MESH_INFO_BYTES || offset - STEP_MAP_MESH_INFO_BYTES >= entry->size) {
        return false;
    }
    const auto* data = static_cast<const std::uint8_t*>(entry->pData);
    *out = StepKind{letter, count, data + (offset - STEP_MAP_MESH_INFO_BYTES), data + entry->size};
    return true;
}

const std::uint8_t* CStepRecordReader::Take(std::size_t size) {
    if (!Remaining(size)) {
        Stop();
        return nullptr;
    }
    const std::uint8_t* record = m_p;
    m_p += size;
    return record;
}

namespace {

HalfUnitBox ReadBox(const std::uint8_t* p) {
    return HalfUnitBox{ReadLe16(p), ReadLe16(p + 2), ReadLe16(p + 4), ReadLe16(p + 6)};
}

} // namespace

bool CStepRecordReader::NextBuildingShape(StepShape& out) {
    if (m_left <= 0 || !Remaining(BUILDING_SHAPE_HEAD_SIZE)) {
        Stop();
        return false;
    }
    const int count = ReadLe16(m_p + 16);
    if (count < 0) {
        Stop();
        return false;
    }
    const std::uint8_t* record = Take(BUILDING_SHAPE_HEAD_SIZE + 2 * static_cast<std::size_t>(count));
    if (record == nullptr) {
        return false;
    }
    --m_left;
    out = StepShape{ReadLe16(record),
                    ReadLe16(record + 2),
                    ReadBox(record + 4),
                    static_cast<std::uint16_t>(ReadLe16(record + 14)),
                    count,
                    record + BUILDING_SHAPE_HEAD_SIZE};
    return true;
}

bool CStepRecordReader::NextDeliveryShape(StepShape& out) {
    if (m_left <= 0 || !Remaining(DELIVERY_SHAPE_HEAD_SIZE)) {
        Stop();
        return false;
    }
    const int count = static_cast<std::uint16_t>(ReadLe16(m_p + 12));
    const std::uint8_t* record = Take(DELIVERY_SHAPE_HEAD_SIZE + 2 * static_cast<std::size_t>(count));
    if (record == nullptr) {
        return false;
    }
    --m_left;
    out = StepShape{ReadLe16(record),
                    ReadLe16(record + 2),
                    ReadBox(record + 4),
                    0,
                    count,
                    record + DELIVERY_SHAPE_HEAD_SIZE};
    return true;
}

bool CStepRecordReader::NextDeliveryText(StepText& out) {
    // The head up to the name's length, then the name and the reading's length, then the reading.
    if (m_left <= 0 || !Remaining(DELIVERY_TEXT_HEAD_SIZE - 1)) {
        Stop();
        return false;
    }
    const std::size_t nameLength = m_p[5];
    if (!Remaining(DELIVERY_TEXT_HEAD_SIZE + nameLength)) {
        Stop();
        return false;
    }
    const std::size_t readingLength = m_p[6 + nameLength];
    const std::uint8_t* record = Take(DELIVERY_TEXT_HEAD_SIZE + nameLength + readingLength);
    if (record == nullptr) {
        return false;
    }
    --m_left;
    out = StepText{ReadLe16(record),
                   ReadLe16(record + 2),
                   reinterpret_cast<const char*>(record + 6),
                   static_cast<int>(nameLength),
                   reinterpret_cast<const char*>(record + 7 + nameLength),
                   static_cast<int>(readingLength)};
    return true;
}

void DecodeStepPoints(const StepShape& shape, POINT* out) {
    LONG x = shape.startX;
    LONG y = shape.startY;
    for (int k = 0; k < shape.pointCount; ++k) {
        x += static_cast<std::int8_t>(shape.steps[2 * k]);
        y += static_cast<std::int8_t>(shape.steps[2 * k + 1]);
        out[k] = POINT{x, y};
    }
}

CHalfUnitTransform::CHalfUnitTransform(const CMapViewport& view, std::int32_t originX, std::int32_t originY)
    : m_a(view.m_fA), m_b(view.m_fB), m_c(view.m_fC), m_d(view.m_fD), m_ox(originX), m_oy(originY),
      m_sx(view.m_CenterScreen.x), m_sy(view.m_CenterScreen.y) {}

void CHalfUnitTransform::Apply(POINT* points, int count) const {
    for (int k = 0; k < count; ++k) {
        points[k] = (*this)(points[k].x, points[k].y);
    }
}

int ProjectStepShape(const StepShape& shape, const CHalfUnitTransform& transform, const CMapViewport& view,
                     bool birdsEye, int open, POINT* buffer) {
    DecodeStepPoints(shape, buffer);
    transform.Apply(buffer, shape.pointCount);
    int count = shape.pointCount;
    if (birdsEye) {
        view.ApplyBirdsEyePolyline(buffer, count, open);
    }
    return count;
}
