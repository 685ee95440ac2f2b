// The view, the scale table with its nearest-entry selection, screen/map conversions and the drawing
// operations that take map coordinates.
#include "common/navi_common.h"
#include "common/sprite.h"
#include "engine/navi_engine.h"
#include "map/map_viewport.h"
#include "platform/base/exceptions.h"
#include "platform/draw/gdi_objects.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Sets the view, picks the scale table entry that fits it and draws marks, lines and text given in
// map coordinates. The view setters change m_pViewport first; those that can affect the scale then
// call CheckScaleIndex, which changes the layer set's column when another entry of m_Scales is
// nearest. Points reach the screen through the viewport's MapToScreen, and single lines are first
// cut to the visible map rectangle. Shapes take another path: they are turned in flat pixels
// around their anchor and only then put through the bird's-eye view.
constexpr double kDegreesToRadians = 0.017453292519943295;

// The arrow mark: tip, left corner, notch, right corner, in pixels from the anchor.
constexpr POINT kArrowShape[4] = {{0, 0}, {-10, 25}, {0, 18}, {10, 25}};

} // namespace

// ---- The view

void CNaviEngine::SetView(const CRect* screenRect, const CPoint* centerScreen, const MapPoint* center,
                          double scale, double heading) {
    m_pViewport->SetViewport(screenRect, centerScreen, center, scale, heading);
    // Has to follow the viewport call, because the check reads the scale from the viewport.
    CheckScaleIndex();
}

void CNaviEngine::SetViewRect(const CRect* screenRect, const CPoint* centerScreen) {
    m_pViewport->SetScreenRect(screenRect, centerScreen);
    CheckScaleIndex();
}

int CNaviEngine::SetCenter(const MapPoint* center) {
    m_pViewport->SetCenter(center);
    return 1;
}

int CNaviEngine::SetHeading(double degrees) {
    return m_pViewport->SetRotation(degrees);
}

// The viewport takes the scale even when 0 is returned; 0 only says that no table entry could be
// chosen, as with an empty table.
int CNaviEngine::SetScale(double scale) {
    m_pViewport->SetScale(scale);
    // Reads the scale back from the viewport instead of using the argument, so the value actually
    // in force is judged.
    if (FindScaleIndex(m_pViewport->m_dScale) < 0) {
        return 0;
    }
    CheckScaleIndex();
    return 1;
}

int CNaviEngine::SetBirdsEyeParams(int horizonRows, double spread, double vanishingFactor) {
    return m_pViewport->SetBirdsEyeParams(horizonRows, spread, vanishingFactor);
}

void CNaviEngine::CheckScaleIndex() {
    const int index = FindScaleIndex(m_pViewport->m_dScale);
    // Without a usable entry the old column stays in use, and an unchanged index spares a needless
    // SelectLayerSet.
    if (index < 0 || index == m_nScaleIndex) {
        return;
    }
    // The index stays even when the style sheet then refuses that column.
    m_nScaleIndex = index;
    // As the index is already stored, a later check at the same scale returns early and does not
    // ask for a refused column again.
    SelectLayerSet(m_nLayerSet, index);
}

// ---- The scale table

int CNaviEngine::AddScale(double scale) {
    try {
        // Entries keep the order in which they were added. Nothing sorts them, and their place
        // here is the index passed to SelectLayerSet.
        m_Scales.push_back(scale);
    } catch (std::bad_alloc&) {
        // Running out of memory discards the whole table, not just the new entry, so after a 0 the
        // caller must add all scales again.
        std::vector<double>().swap(m_Scales);
        return 0;
    }
    return 1;
}

int CNaviEngine::ClearScales() {
    // Swapping with an empty vector gives the storage back, which clear() would not do.
    std::vector<double>().swap(m_Scales);
    return 1;
}

double CNaviEngine::GetScale(int index) const {
    if (index < 0 || index >= GetScaleCount()) {
        return 0.0;
    }
    return m_Scales[static_cast<std::size_t>(index)];
}

// Nearest means nearest by ratio, not by difference. With entries 10 and 40 and a scale of 22, the
// ratios are 10/22 = 0.45 and 22/40 = 0.55, so index 1 is chosen although 10 is closer in plain
// distance. An empty table gives -1.
int CNaviEngine::FindScaleIndex(double scale) const {
    // Written as a negation so that a NaN is turned away along with zero and negative scales.
    if (!(scale > 0.0)) {
        return -1;
    }
    int best = -1;
    double bestRatio = -1.0;
    for (std::size_t i = 0; i < m_Scales.size(); ++i) {
        const double entry = m_Scales[i];
        const double ratio = std::min(entry, scale) / std::max(entry, scale);
        // The strict comparison lets the earlier entry win a tie: with 10 and 40, a scale of 20
        // gives 0.5 twice and index 0.
        if (ratio > bestRatio) {
            bestRatio = ratio;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---- Coordinates

int CNaviEngine::ScreenToMap(const POINT* point, MapPoint* out) const {
    return m_pViewport->ScreenToMap(point, out);
}

int CNaviEngine::MapToScreen(const MapPoint* point, POINT* out, int clipMode) const {
    return m_pViewport->MapToScreen(point, out, clipMode);
}

int CNaviEngine::MapToFlatScreen(const MapPoint* point, POINT* out) const {
    *out = m_pViewport->MapToFlatScreen(point);
    return 1;
}

// Measures in flat screen pixels, without bird's-eye distortion; rotation does not matter to a
// length. With dx 300, dy 200, an aspect of 2 and a scale of 10, it is the root of 300² + 400²,
// 500, divided by 10: 50 pixels.
double CNaviEngine::GetScreenDistance(const MapPoint* a, const MapPoint* b) const {
    const MapPoint p = ReadMapPoint(a);
    const MapPoint q = ReadMapPoint(b);
    // Converting to double before subtracting keeps points at opposite ends of the integer range
    // from overflowing.
    const double dx = std::fabs(static_cast<double>(p.x) - q.x);
    const double dy = std::fabs(static_cast<double>(p.y) - q.y) * m_pViewport->m_dAspect;
    return std::sqrt(dx * dx + dy * dy) / m_pViewport->m_dScale;
}

void CNaviEngine::FlatScreenPoint(const MapPoint* point, double& x, double& y) const {
    const CMapViewport& view = *m_pViewport;
    const MapPoint p = ReadMapPoint(point);
    // The difference is taken in 64 bits and only then made a float. Near 500000000 a float steps
    // by 32, so converting first would lose small offsets such as 123.
    const auto dx = static_cast<float>(static_cast<std::int64_t>(p.x) - view.m_Center.x);
    const auto dy = static_cast<float>(static_cast<std::int64_t>(p.y) - view.m_Center.y);
    x = static_cast<double>(view.m_CenterScreen.x) + TruncateInRange(dx * view.m_fA + dy * view.m_fD);
    // Subtracted because screen rows grow downwards while map y grows upwards.
    y = static_cast<double>(view.m_CenterScreen.y) - TruncateInRange(dy * view.m_fB - dx * view.m_fC);
}

// ---- Drawing in map coordinates

int CNaviEngine::DrawSpriteAt(CDC* dc, CSprite* sprite, const MapPoint* point) {
    POINT screen{};
    m_pViewport->MapToScreen(point, &screen, BIRDS_EYE_CLIP_OFF_SCREEN);
    sprite->Draw(dc, screen.x, screen.y);
    return 1;
}

int CNaviEngine::DrawSpritesAt(CDC* dc, CSprite* sprite, const MapPoint* points, int count) {
    for (int i = 0; i < count; ++i) {
        DrawSpriteAt(dc, sprite, &points[i]);
    }
    return 1;
}

// Cuts a segment to the visible map rectangle by moving its ends. No crossing leaves both ends
// alone, whether the segment lies wholly inside or wholly outside. With an area of 0 to 100 each
// way, (50,50) to (150,50) crosses once and the second end becomes (100,50).
void CNaviEngine::ClipToView(MapPoint& a, MapPoint& b) const {
    const MapRect& area = m_pViewport->m_MapRect;
    const POINT p1{a.x, a.y};
    const POINT p2{b.x, b.y};
    // The crossing test takes the rectangle with its smaller y as top.
    const RECT rect{area.left, area.bottom, area.right, area.top};
    POINT crossings[2]{};
    const int count = m_pCommon->IntersectSegmentRect(&p1, &p2, &rect, crossings);
    if (count == 1) {
        // One crossing means that one end is outside and must move. Points on the edge count as
        // inside, and bottom is the smaller y.
        const bool aInside = a.x >= area.left && a.x <= area.right && a.y >= area.bottom && a.y <= area.top;
        MapPoint& moved = aInside ? b : a;
        moved = MapPoint{crossings[0].x, crossings[0].y};
    } else if (count == 2) {
        a = MapPoint{crossings[0].x, crossings[0].y};
        b = MapPoint{crossings[1].x, crossings[1].y};
    }
}

void CNaviEngine::ClippedScreenLine(const MapPoint* a, const MapPoint* b, POINT screen[2]) const {
    MapPoint from = ReadMapPoint(a);
    MapPoint to = ReadMapPoint(b);
    // Cutting in map coordinates before projecting keeps far ends from producing extreme screen
    // positions. It works on copies, so the caller's points stay unchanged.
    ClipToView(from, to);
    m_pViewport->MapToScreen(&from, &screen[0], BIRDS_EYE_CLIP_TO_HORIZON);
    m_pViewport->MapToScreen(&to, &screen[1], BIRDS_EYE_CLIP_TO_HORIZON);
}

int CNaviEngine::DrawLine(CDC* dc, const MapPoint* a, const MapPoint* b) {
    if (!a || !b) {
        return 0;
    }
    POINT screen[2]{};
    ClippedScreenLine(a, b, screen);
    dc->MoveTo(screen[0]);
    // GDI's LineTo leaves out the last pixel of the line.
    dc->LineTo(screen[1]);
    return 1;
}

int CNaviEngine::DrawDashedLine(CDC* dc, const MapPoint* a, const MapPoint* b, int dash, int gap) {
    if (!a || !b) {
        return 0;
    }
    POINT screen[2]{};
    ClippedScreenLine(a, b, screen);
    const RECT clip = m_pViewport->m_ScreenRect;
    m_pCommon->DrawDashedPolyline(dc, screen, 2, dash, gap, &clip);
    return 1;
}

int CNaviEngine::DrawPolyline(CDC* dc, const MapPoint* points, int count) {
    if (!points) {
        return 0;
    }
    std::vector<POINT> screen;
    try {
        // A negative count must not reach the cast: as an unsigned size it would be huge, and
        // resize would throw a length_error, which the handler below does not catch.
        screen.resize(static_cast<std::size_t>(std::max(count, 0)));
    } catch (std::bad_alloc&) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        m_pViewport->MapToScreen(&points[i], &screen[static_cast<std::size_t>(i)], BIRDS_EYE_CLIP_TO_HORIZON);
    }
    dc->Polyline(screen.data(), count);
    return 1;
}

int CNaviEngine::DrawCircleAt(CDC* dc, const MapPoint* point, int radius) {
    if (!point) {
        return 0;
    }
    POINT p{};
    m_pViewport->MapToScreen(point, &p, BIRDS_EYE_CLIP_OFF_SCREEN);
    // A point far off the screen lands at the end of the 32-bit range: the circle's box is held inside it.
    const auto edge = [](std::int64_t value) { return SaturateToInt32(value); };
    // The radius is in pixels and does not follow the map scale. The sums are made in 64 bits
    // first: 2147483647 + 10 is held at 2147483647 instead of wrapping round to a negative edge.
    dc->Ellipse(edge(std::int64_t{p.x} - radius), edge(std::int64_t{p.y} - radius),
                edge(std::int64_t{p.x} + radius), edge(std::int64_t{p.y} + radius));
    return 1;
}

int CNaviEngine::DrawCirclesAt(CDC* dc, const MapPoint* points, int count, int radius) {
    if (!points) {
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        DrawCircleAt(dc, &points[i], radius);
    }
    return 1;
}

int CNaviEngine::DrawTextAt(CDC* dc, const MapPoint* point, const CString& text) {
    if (!point) {
        return 0;
    }
    POINT p{};
    m_pViewport->MapToScreen(point, &p, BIRDS_EYE_CLIP_OFF_SCREEN);
    // Measured with the font selected in dc, so the box fits the text and the point is its top
    // left corner. At (100,40), an extent of 60 by 16 gives a box from (100,40) to (160,56).
    const CSize extent = dc->GetTextExtent(text);
    RECT box{p.x, p.y, p.x + extent.cx, p.y + extent.cy};
    dc->DrawText(text, &box, DT_SINGLELINE);
    return 1;
}

int CNaviEngine::DrawArrowMark(CDC* dc, const MapPoint* point, double angle) {
    POINT shape[4] = {kArrowShape[0], kArrowShape[1], kArrowShape[2], kArrowShape[3]};
    TransformShape(point, angle, shape, 4);
    // The notch is left out: the outline is the closed triangle of tip and both corners.
    const POINT outline[4] = {shape[0], shape[1], shape[3], shape[0]};

    CPen black(PS_SOLID, 5, RGB(0, 0, 0));
    CPen white(PS_SOLID, 3, RGB(255, 255, 255));
    // The first selection returns the caller's pen, which must be put back before the local pens
    // are destroyed. White, 3 wide, over black, 5 wide, leaves a black rim of one pixel on each
    // side.
    CPen* oldPen = dc->SelectObject(&black);
    dc->Polyline(outline, 4);
    dc->SelectObject(&white);
    dc->Polyline(outline, 4);

    // Without a pen the filled faces get no border of their own over the outline.
    dc->SelectStockObject(NULL_PEN);
    // Indices into shape: the left half, the strip between notch and base, and the right half, in
    // three greens.
    const struct {
        int a, b, c;
        COLORREF colour;
    } faces[] = {{0, 1, 2, 0x00FF00}, {1, 2, 3, 0x008000}, {0, 2, 3, 0x00C000}};
    CBrush* oldBrush = dc->GetCurrentBrush();
    for (const auto& face : faces) {
        CBrush brush(face.colour);
        dc->SelectObject(&brush);
        const POINT triangle[3] = {shape[face.a], shape[face.b], shape[face.c]};
        dc->Polygon(triangle, 3);
        // Each brush is taken out of the dc before it is destroyed at the end of its turn, as GDI
        // does not delete a selected object.
        dc->SelectObject(oldBrush);
    }
    dc->SelectObject(oldPen);
    return 1;
}

// Replaces pixel offsets from the anchor with screen positions, in place. With the view rotated by
// 90 degrees, an angle of 0 and the anchor at (200,100), the offset (0,18) becomes (218,100).
int CNaviEngine::TransformShape(const MapPoint* anchor, double angle, POINT* points, int count) {
    const double turn = (m_pViewport->m_dRotation - angle) * kDegreesToRadians;
    const double s = std::sin(turn);
    const double c = std::cos(turn);
    double ax = 0.0;
    double ay = 0.0;
    FlatScreenPoint(anchor, ax, ay);
    for (int i = 0; i < count; ++i) {
        // Both coordinates are copied first, because x is overwritten before y is computed from
        // it.
        const double px = points[i].x;
        const double py = points[i].y;
        points[i].x = TruncateInRange(ax + (px * c + py * s));
        points[i].y = TruncateInRange(ay + (py * c - px * s));
    }
    if (m_pViewport->IsBirdsEye()) {
        for (int i = 0; i < count; ++i) {
            // Local ints are needed since POINT holds LONG members, which cannot bind to int
            // references.
            int x = points[i].x;
            int y = points[i].y;
            m_pViewport->ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_TO_HORIZON);
            points[i] = POINT{x, y};
        }
    }
    return 1;
}

// The float form of TransformShape. It also overwrites xs and ys with screen positions, so the
// caller must refill them with offsets before another call; out receives the final pixels.
int CNaviEngine::TransformShapeF(const MapPoint* anchor, double angle, float* xs, float* ys, POINT* out,
                                 int count) {
    const auto turn = static_cast<float>((m_pViewport->m_dRotation - angle) * kDegreesToRadians);
    const float s = std::sin(turn);
    const float c = std::cos(turn);
    double anchorX = 0.0;
    double anchorY = 0.0;
    FlatScreenPoint(anchor, anchorX, anchorY);
    const auto ax = static_cast<float>(anchorX);
    const auto ay = static_cast<float>(anchorY);
    for (int i = 0; i < count; ++i) {
        const float px = xs[i];
        const float py = ys[i];
        xs[i] = ax + px * c + py * s;
        ys[i] = ay + py * c - px * s;
        // Every screen point is written on both paths: the callers read them after the call in flat view
        // too.
        if (m_pViewport->IsBirdsEye()) {
            m_pViewport->ApplyBirdsEyeF(xs[i], ys[i], &out[i], BIRDS_EYE_CLIP_TO_HORIZON);
        } else {
            out[i] = POINT{TruncateInRange(xs[i]), TruncateInRange(ys[i])};
        }
    }
    return 1;
}
