#include "map/step_coded_records.h"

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

ShortBox ReadBox(const std::uint8_t* p) {
    return ShortBox{ReadInt16Le(p), ReadInt16Le(p + 2), ReadInt16Le(p + 4), ReadInt16Le(p + 6)};
}

} // namespace

bool CStepRecordReader::NextBuildingShape(StepShape& out) {
    if (m_left <= 0 || !Remaining(BUILDING_SHAPE_HEAD_SIZE)) {
        Stop();
        return false;
    }
    const int count = ReadInt16Le(m_p + 16);
    if (count < 0) {
        Stop();
        return false;
    }
    const std::uint8_t* record = Take(BUILDING_SHAPE_HEAD_SIZE + 2 * static_cast<std::size_t>(count));
    if (record == nullptr) {
        return false;
    }
    --m_left;
    out = StepShape{ReadInt16Le(record),
                    ReadInt16Le(record + 2),
                    ReadBox(record + 4),
                    static_cast<std::uint16_t>(ReadInt16Le(record + 14)),
                    count,
                    record + BUILDING_SHAPE_HEAD_SIZE};
    return true;
}

bool CStepRecordReader::NextDeliveryShape(StepShape& out) {
    if (m_left <= 0 || !Remaining(DELIVERY_SHAPE_HEAD_SIZE)) {
        Stop();
        return false;
    }
    const int count = static_cast<std::uint16_t>(ReadInt16Le(m_p + 12));
    const std::uint8_t* record = Take(DELIVERY_SHAPE_HEAD_SIZE + 2 * static_cast<std::size_t>(count));
    if (record == nullptr) {
        return false;
    }
    --m_left;
    out = StepShape{ReadInt16Le(record),
                    ReadInt16Le(record + 2),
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
    out = StepText{ReadInt16Le(record),
                   ReadInt16Le(record + 2),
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

int ProjectStepShape(const StepShape& shape, const CMeshPlacement& place, const CMapViewport& view,
                     bool birdsEye, int open, POINT* buffer) {
    DecodeStepPoints(shape, buffer);
    for (int k = 0; k < shape.pointCount; ++k) {
        buffer[k] = place.Fine(buffer[k].x, buffer[k].y);
    }
    int count = shape.pointCount;
    if (birdsEye) {
        view.ApplyBirdsEyePolyline(buffer, count, open);
    }
    return count;
}
