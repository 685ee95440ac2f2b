/*
 * Walks the shape and text records of a mesh block and turns shapes into screen points. The reader
 * hands out views, not copies: steps, name and reading point into the block's data, so a record is
 * usable only while that memory stays allocated. ProjectStepShape decodes the steps into mesh
 * coordinates, places them and, in bird's-eye view, has them cut and warped.
 */
#include "map/step_coded_records.h"

namespace {

// One step of a shape: i8 dx, i8 dy.
constexpr std::size_t STEP_SIZE = 2;

// The head that both shape forms open with: start point and box; the steps follow the head.
StepShape ReadShape(const std::uint8_t* record, std::size_t headSize, std::uint16_t flags, int count) {
    return StepShape{
        ReadInt16Le(record), ReadInt16Le(record + 2), ReadBox<std::int16_t>(record + 4), flags, count,
        record + headSize};
}

} // namespace

bool CStepRecordReader::NextBuildingShape(StepShape& out) {
    int count = 0;
    const std::uint8_t* record =
        TakeCounted(BUILDING_SHAPE_HEAD_SIZE, STEP_SIZE, CountRule::EndOnNegative, count);
    if (record == nullptr) {
        return false;
    }
    // The flags stand at byte 14: the start takes bytes 0 to 3, the box 4 to 11, and bytes 12 and
    // 13 are skipped.
    out = ReadShape(record, BUILDING_SHAPE_HEAD_SIZE, static_cast<std::uint16_t>(ReadInt16Le(record + 14)),
                    count);
    return true;
}

bool CStepRecordReader::NextDeliveryShape(StepShape& out) {
    int count = 0;
    const std::uint8_t* record = TakeCounted(DELIVERY_SHAPE_HEAD_SIZE, STEP_SIZE, CountRule::Unsigned, count);
    if (record == nullptr) {
        return false;
    }
    out = ReadShape(record, DELIVERY_SHAPE_HEAD_SIZE, 0, count);
    return true;
}

bool CStepRecordReader::NextDeliveryText(StepText& out) {
    // The head up to the name's length, then the name and the reading's length, then the reading.
    const std::uint8_t* head = Peek(DELIVERY_TEXT_HEAD_SIZE - 1);
    if (head == nullptr) {
        return false;
    }
    const std::size_t nameLength = head[5];
    // Peek does not advance, so nothing is consumed until the whole record is known to fit. With a
    // name of 4 bytes and a reading of 3, this peeks 11 bytes, the reading's length is at byte 10
    // and 14 bytes are taken.
    head = Peek(DELIVERY_TEXT_HEAD_SIZE + nameLength);
    if (head == nullptr) {
        return false;
    }
    const std::size_t readingLength = head[6 + nameLength];
    const std::uint8_t* record = Take(DELIVERY_TEXT_HEAD_SIZE + nameLength + readingLength);
    if (record == nullptr) {
        return false;
    }
    out = StepText{ReadInt16Le(record),
                   ReadInt16Le(record + 2),
                   reinterpret_cast<const char*>(record + 6),
                   static_cast<int>(nameLength),
                   reinterpret_cast<const char*>(record + 7 + nameLength),
                   static_cast<int>(readingLength)};
    return true;
}

// Point 0 already includes step 0, so the bare start is never output. Start (100, 50) with steps
// (5, -3) and (-2, 4) gives (105, 47) and (103, 51).
void DecodeStepPoints(const StepShape& shape, POINT* out) {
    LONG x = shape.startX;
    LONG y = shape.startY;
    for (int k = 0; k < shape.pointCount; ++k) {
        // The cast restores the sign: without it a step of -3 would count as 253.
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
