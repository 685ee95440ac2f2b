/*
 * Turns feature records into screen points and draws them. CMeshPlacement adds the mesh's origin
 * to a record point and applies the view's four coefficients around the centre screen point.
 * Areas, lines, arrows and squares are first laid out flat in the caller's buffer; in bird's-eye
 * view the view then cuts and warps that buffer in place, so the count it returns, not the
 * record's, goes to Polygon. The 16-bit and 32-bit forms share their drawing code and differ only
 * in how point i is fetched.
 */
#include "map/vector_map_drawing.h"

#include "common/truncate.h"
#include "map/mesh_layer.h"

// Screen y grows downwards, so the northward part is subtracted. With A = B = 0.5, C = D = 0 and
// the centre at (400, 300), a point 100 east and 40 north of the map centre lands on (450, 280).
// The origin is added in 64 bits, so extreme coordinates cannot overflow.
POINT CMeshPlacement::FlatOffset(std::int32_t mapX, std::int32_t mapY) const {
    const auto dx = static_cast<float>(static_cast<std::int64_t>(mapX) + m_nOriginX);
    const auto dy = static_cast<float>(static_cast<std::int64_t>(mapY) + m_nOriginY);
    const POINT centre = m_View.m_CenterScreen;
    return POINT{SaturateToInt32(static_cast<std::int64_t>(centre.x) +
                                 TruncateInRange(dx * m_View.m_fA + dy * m_View.m_fD)),
                 SaturateToInt32(static_cast<std::int64_t>(centre.y) -
                                 TruncateInRange(dy * m_View.m_fB - dx * m_View.m_fC))};
}

// Divides in floating point where Flat first truncates to whole units: at unit shift 3 a value of
// 13 counts as 1.625 map units here and as 1 in Flat.
POINT CMeshPlacement::Fine(std::int32_t x, std::int32_t y) const {
    const double scale = 1.0 / m_nDivisor;
    const double dx = x * scale + m_nOriginX;
    const double dy = y * scale + m_nOriginY;
    const POINT centre = m_View.m_CenterScreen;
    const auto a = static_cast<double>(m_View.m_fA);
    const auto b = static_cast<double>(m_View.m_fB);
    const auto c = static_cast<double>(m_View.m_fC);
    const auto d = static_cast<double>(m_View.m_fD);
    return POINT{SaturateToInt32(static_cast<std::int64_t>(centre.x) + TruncateToInt32(dx * a + dy * d)),
                 SaturateToInt32(static_cast<std::int64_t>(centre.y) - TruncateToInt32(dy * b - dx * c))};
}

// The origin is relative to the map centre, so adding the centre back gives absolute coordinates.
// Widening the first operand makes the whole sum 64-bit.
MapPoint CMeshPlacement::Absolute(std::int32_t x, std::int32_t y) const {
    return MapPoint{SaturateToInt32(static_cast<std::int64_t>(Whole(x)) + m_nOriginX + m_View.m_Center.x),
                    SaturateToInt32(static_cast<std::int64_t>(Whole(y)) + m_nOriginY + m_View.m_Center.y)};
}

namespace {

POINT Place(const CMeshPlacement& place, VertexPrecision precision, ShortPoint p) {
    return precision == VertexPrecision::Fine ? place.Fine(p.x, p.y) : place.Flat(p.x, p.y);
}

// An area of n vertices whose flat screen points vertexAt(i) answers; see DrawAreaRecord.
template <class VertexAt>
void DrawArea(CDC& dc, const CMapViewport& view, int n, const std::uint8_t* edgeFlags, CPen* pen,
              POINT* buffer, VertexAt vertexAt) {
    if (n <= 0) {
        return;
    }
    for (int i = 0; i < n; ++i) {
        buffer[i] = vertexAt(i);
    }
    int count = n;
    if (view.IsBirdsEye()) {
        view.ApplyBirdsEyePolyline(buffer, count, 0);
    }
    if (edgeFlags == nullptr || pen == nullptr) {
        dc.Polygon(buffer, count);
        return;
    }
    // The fill goes first, so the outlined edges lie on top of it. The given pen stays selected in
    // the device context on return.
    dc.SelectStockObject(NULL_PEN);
    dc.Polygon(buffer, count);
    dc.SelectObject(pen);
    // One flag per stored edge from vertex i to i + 1; the closing edge is never outlined.
    for (int i = 0; i + 1 < n; ++i) {
        if (edgeFlags[i] != 1) {
            continue;
        }
        // In the flat view the buffer still holds vertex i at index i. After a bird's-eye cut that
        // no longer has to be so, which is why the edge is then rebuilt from the record.
        if (!view.IsBirdsEye()) {
            dc.MoveTo(buffer[i]);
            dc.LineTo(buffer[i + 1]);
            continue;
        }
        // Four places for two points, because the cut may double the count.
        POINT edge[4] = {vertexAt(i), vertexAt(i + 1)};
        int edgeCount = 2;
        view.ApplyBirdsEyePolyline(edge, edgeCount, 1);
        // An edge that the cut removes comes back with fewer than two points and is skipped.
        if (edgeCount >= 2) {
            dc.MoveTo(edge[0]);
            dc.LineTo(edge[1]);
        }
    }
}

// A line of n points whose flat screen points pointAt(i) answers; see PlaceLineRecord.
template <class PointAt>
int PlaceLine(const CMapViewport& view, int n, POINT* buffer, PointAt pointAt) {
    for (int i = 0; i < n; ++i) {
        buffer[i] = pointAt(i);
    }
    int count = n;
    if (view.IsBirdsEye()) {
        // The 1 marks an open line, so the last point is not joined to the first.
        view.ApplyBirdsEyePolyline(buffer, count, 1);
    }
    return count;
}

} // namespace

void DrawAreaRecord(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, VertexPrecision precision,
                    const ShortArea& area, CPen* pen, POINT* buffer) {
    DrawArea(dc, view, area.vertexCount, area.edgeFlags, pen, buffer,
             [&](int i) { return Place(place, precision, ShortPointAt(area.vertices, i)); });
}

void DrawAreaRecord(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, const LongArea& area,
                    CPen* pen, POINT* buffer) {
    // 32-bit vertices are already whole map units, so they go straight to FlatOffset; Flat would
    // divide them by the placement's divisor.
    DrawArea(dc, view, area.vertexCount, area.edgeFlags, pen, buffer, [&](int i) {
        const LongPoint p = LongPointAt(area.vertices, i);
        return place.FlatOffset(p.x, p.y);
    });
}

int PlaceLineRecord(const CMapViewport& view, const CMeshPlacement& place, VertexPrecision precision,
                    const ShortLine& line, POINT* buffer) {
    return PlaceLine(view, line.pointCount, buffer,
                     [&](int i) { return Place(place, precision, ShortPointAt(line.points, i)); });
}

int PlaceLineRecord(const CMapViewport& view, const CMeshPlacement& place, const LongLine& line,
                    POINT* buffer) {
    return PlaceLine(view, line.pointCount, buffer, [&](int i) {
        const LongPoint p = LongPointAt(line.points, i);
        return place.FlatOffset(p.x, p.y);
    });
}

// Heading 30 under a rotation of 90.4 gives 30 - 90 = -60: the remainder keeps its sign, and
// VehicleMarkIndex has to bring it into range. Taking the difference in 64 bits and the remainder
// before the narrowing keeps any heading from overflowing.
int ArrowMarkIndex(int heading, double viewRotation) {
    const std::int64_t rotation = TruncateToInt32(viewRotation + 0.5);
    return VehicleMarkIndex(static_cast<int>((static_cast<std::int64_t>(heading) - rotation) % 360));
}

// Arrows take the vehicle-mark table's current shape under its lock, rather than polygons and a count kept
// from construction, so a later reshape to fewer points can never be read past its end.
void DrawArrowMark(CDC& dc, const CMapViewport& view, POINT flat, int heading, POINT* buffer, int capacity) {
    int count =
        CMeshLayer::PlaceVehicleMark(ArrowMarkIndex(heading, view.m_dRotation), flat, buffer, capacity);
    if (count <= 0) {
        return;
    }
    // The arrow is laid out flat and then warped as a whole, so it takes the same perspective as
    // the features around it.
    if (view.IsBirdsEye()) {
        view.ApplyBirdsEyePolyline(buffer, count, 0);
    }
    dc.Polygon(buffer, count);
}

void FillMeshSquare(CDC& dc, const CMapViewport& view, const CMeshPlacement& place, std::int32_t side,
                    POINT* buffer) {
    // The corners run round the square: south-west, north-west, north-east, south-east. Swapping
    // two neighbours would make the polygon cross itself.
    buffer[0] = place.FlatOffset(0, 0);
    buffer[1] = place.FlatOffset(0, side);
    buffer[2] = place.FlatOffset(side, side);
    buffer[3] = place.FlatOffset(side, 0);
    int count = 4;
    if (view.IsBirdsEye()) {
        view.ApplyBirdsEyePolyline(buffer, count, 0);
    }
    dc.Polygon(buffer, count);
}

POINT WarpForLabel(const CMapViewport& view, POINT flat) {
    if (view.IsBirdsEye()) {
        int x = flat.x;
        int y = flat.y;
        // A single point cannot be cut at the near line as a figure can, so the clip mode moves it
        // off the screen, and its label with it.
        view.ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_OFF_SCREEN);
        return POINT{x, y};
    }
    return flat;
}
