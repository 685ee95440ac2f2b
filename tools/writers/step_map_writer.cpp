/*
 * Encodes building and delivery records as a start point, a bounding box and one pair of signed
 * bytes per point, and delivery texts with length bytes. The shape encoders share StartOf and
 * AppendSteps, which refuses a step that is too long. Outlines with long edges therefore go
 * through FitSteps first, as HalfRect does.
 */
#include "tools/writers/step_map_writer.h"

#include "platform/base/code_page.h"
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace {

// Each step runs from the point before it, the first from the start. From (10, 10), the point (30,
// 5) gives 20 and -5. When the start is the first point, the first step is (0, 0), so there are as
// many steps as points.
void AppendSteps(ByteVector& out, const std::vector<ShortXY>& points, ShortXY start) {
    int x = start.x;
    int y = start.y;
    for (const ShortXY& p : points) {
        const int dx = p.x - x;
        const int dy = p.y - y;
        if (dx < -128 || dx > 127 || dy < -128 || dy > 127) {
            throw std::invalid_argument("a step does not fit in a signed byte");
        }
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(dx)));
        out.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(dy)));
        x = p.x;
        y = p.y;
    }
}

ShortXY StartOf(const std::vector<ShortXY>& points, std::optional<ShortXY> start) {
    if (start) {
        return *start;
    }
    return points.empty() ? ShortXY{0, 0} : points.front();
}

} // namespace

ByteVector BuildingShapeRecord(const BuildingShapeDesc& layout) {
    const ShortXY start = StartOf(layout.points, layout.start);
    ByteVector out;
    AppendInt16(out, start.x);
    AppendInt16(out, start.y);
    AppendBox(out, layout.points);
    AppendInt16(out, 0); // spare
    AppendInt16(out, layout.flags);
    // An override changes only the stored count; the steps of all points still follow.
    AppendInt16(out, layout.declaredCount.value_or(static_cast<std::int16_t>(layout.points.size())));
    AppendSteps(out, layout.points, start);
    return out;
}

ByteVector BuildingShapeRecord(const std::vector<ShortXY>& points, std::uint16_t flags) {
    return BuildingShapeRecord(BuildingShapeDesc{points, flags, std::nullopt, std::nullopt});
}

ByteVector DeliveryShapeRecord(const std::vector<ShortXY>& points, std::optional<ShortXY> start) {
    const ShortXY first = StartOf(points, start);
    ByteVector out;
    AppendInt16(out, first.x);
    AppendInt16(out, first.y);
    AppendBox(out, points);
    AppendInt16(out, static_cast<std::int32_t>(points.size()));
    AppendSteps(out, points, first);
    return out;
}

ByteVector DeliveryTextRecord(std::int16_t x, std::int16_t y, std::string_view nameBytes,
                              std::string_view readingBytes) {
    // Each length is stored in a single byte, so the limit counts bytes, not characters.
    if (nameBytes.size() > 255 || readingBytes.size() > 255) {
        throw std::invalid_argument("a text longer than 255 bytes");
    }
    ByteVector out;
    AppendInt16(out, x);
    AppendInt16(out, y);
    out.push_back(0); // spare
    out.push_back(static_cast<std::uint8_t>(nameBytes.size()));
    out.insert(out.end(), nameBytes.begin(), nameBytes.end());
    out.push_back(static_cast<std::uint8_t>(readingBytes.size()));
    out.insert(out.end(), readingBytes.begin(), readingBytes.end());
    return out;
}

// The limit of 255 applies to the converted bytes, so double-byte characters reach it at half as
// many.
ByteVector DeliveryTextRecord(std::int16_t x, std::int16_t y, std::u16string_view name,
                              std::u16string_view reading) {
    return DeliveryTextRecord(x, y, StringToAnsi(CString(name)), StringToAnsi(CString(reading)));
}

std::vector<ShortXY> FitSteps(const std::vector<ShortXY>& points) {
    std::vector<ShortXY> out;
    for (const ShortXY& p : points) {
        if (!out.empty()) {
            const ShortXY from = out.back();
            const int dx = p.x - from.x;
            const int dy = p.y - from.y;
            // Rounds up: a step of 300 gives 426 / 127 = 3 pieces, with points put in at 100 and
            // 200. A repeated point gives 0 pieces and is kept as it is.
            const int pieces = (std::max(std::abs(dx), std::abs(dy)) + 126) / 127;
            for (int i = 1; i < pieces; ++i) {
                // Reckoned from the segment's beginning each time, so that rounding does not add
                // up along it.
                out.push_back(ShortXY{static_cast<std::int16_t>(from.x + dx * i / pieces),
                                      static_cast<std::int16_t>(from.y + dy * i / pieces)});
            }
        }
        out.push_back(p);
    }
    return out;
}

// The edge from the last corner back to the first is neither stored nor split.
std::vector<ShortXY> HalfRect(std::int16_t left, std::int16_t bottom, std::int16_t right, std::int16_t top) {
    return FitSteps({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
}

VectorMesh StepMesh() {
    VectorMesh mesh;
    mesh.kinds.resize(STEP_MESH_KIND_COUNT);
    return mesh;
}
