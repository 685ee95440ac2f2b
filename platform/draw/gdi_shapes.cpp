#include "platform/draw/gdi_shapes.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_internal.h"
#include "platform/draw/gdi_rop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace gdi {

void AddPolygonPath(cairo_t* cr, const POINT* points, const INT* counts, int polygons) {
    for (int p = 0; p < polygons; ++p) {
        const int n = counts[p];
        for (int i = 0; i < n; ++i) {
            const double x = points[i].x + 0.5, y = points[i].y + 0.5;
            if (i == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        if (n > 0)
            cairo_close_path(cr);
        points += n;
    }
}

} // namespace gdi

using namespace gdi;

namespace {

// One-pixel pens draw their own lines: exact lines that leave out the end pixel, as on the device.
// Wider pens are stroked by cairo with round ends and joins.
bool IsThin(const Pen* pen) {
    return pen->width <= 1;
}

// Dash patterns of one-pixel pens, in pixels on and off.
int StyleCycle(int style) {
    return style == PS_DASH ? 24 : style == PS_DOT ? 6 : 0;
}
bool StyleOn(int style, int step) {
    return style == PS_DASH ? step < 18 : style == PS_DOT ? step < 3 : true;
}

// A one-pixel line from a to b (DC coordinates), without b.
void ThinLine(DC* dc, const PixelView& view, POINT a, POINT b) {
    const Pen* pen = dc->state.pen;
    const int cycle = StyleCycle(pen->style);
    const long x0 = a.x + dc->origin.x, y0 = a.y + dc->origin.y;
    const long x1 = b.x + dc->origin.x, y1 = b.y + dc->origin.y;
    const long dx = std::labs(x1 - x0), dy = std::labs(y1 - y0);
    const long sx = x1 >= x0 ? 1 : -1, sy = y1 >= y0 ? 1 : -1;
    const long major = std::max(dx, dy), minor = std::min(dx, dy);
    if (major == 0)
        return;
    const int styleStart = dc->lineStyleStep;
    if (cycle)
        dc->lineStyleStep = static_cast<int>((styleStart + major) % cycle);
    const std::uint32_t ink = PixelFromColorRef(pen->colour);
    const bool opaqueGaps = dc->state.bkMode == OPAQUE;
    const std::uint32_t gap = PixelFromColorRef(dc->state.bkColour);
    const RECT& bounds = ClipBounds(dc);
    const bool simpleClip = ClipRects(dc).size() == 1;
    if (IsRectEmpty(&bounds))
        return;
    const bool xMajor = dx >= dy;
    // Pixels along the major axis that lie within the clip bounds.
    const long start = xMajor ? x0 : y0;
    const long step = xMajor ? sx : sy;
    const long lo = xMajor ? bounds.left : bounds.top, hi = xMajor ? bounds.right - 1 : bounds.bottom - 1;
    long first = 0, last = major - 1;
    if (step > 0) {
        first = std::max(first, lo - start);
        last = std::min(last, hi - start);
    } else {
        first = std::max(first, start - hi);
        last = std::min(last, start - lo);
    }
    if (first > last)
        return;
    // The minor offset of pixel i is i * minor / major rounded to the nearest pixel, halves towards the
    // start, kept as an error term.
    // Far-off end points make first and minor up to 2^32 each: their product needs more than 64 bits.
    const long long twiceMajor = 2LL * major;
    const __int128 numerator = static_cast<__int128>(2) * first * minor + major - 1;
    long offset = static_cast<long>(numerator / twiceMajor);
    long long error = static_cast<long long>(numerator % twiceMajor);
    for (long i = first; i <= last; ++i) {
        const long x = xMajor ? x0 + sx * i : x0 + sx * offset;
        const long y = xMajor ? y0 + sy * offset : y0 + sy * i;
        const bool on = !cycle || StyleOn(pen->style, static_cast<int>((styleStart + i) % cycle));
        if ((on || opaqueGaps) && x >= bounds.left && x < bounds.right && y >= bounds.top &&
            y < bounds.bottom && (simpleClip || InClip(dc, static_cast<int>(x), static_cast<int>(y)))) {
            const std::uint32_t pixel = on ? ink : gap;
            if (view.IsNative())
                view.Row32(static_cast<int>(y))[x] = pixel;
            else
                SetViewPixel(view, static_cast<int>(x), static_cast<int>(y), pixel);
        }
        error += 2LL * minor;
        if (error >= twiceMajor) {
            error -= twiceMajor;
            ++offset;
        }
    }
}

void SetPenSource(cairo_t* cr, const Pen* pen) {
    cairo_set_source_rgb(cr, GetRValue(pen->colour) / 255.0, GetGValue(pen->colour) / 255.0,
                         GetBValue(pen->colour) / 255.0);
    cairo_set_line_width(cr, std::max(pen->width, 1));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Without antialiasing, round joins and ends need no finer approximation than half a pixel.
    cairo_set_tolerance(cr, 0.5);
}

// No bitmap reaches this far from a DC's origin: rectangles of drawing areas are cut to it, so that shapes
// at the ends of the coordinate range neither overflow their edges nor lose what they show on the bitmap.
constexpr long long kAreaReach = 1LL << 30;

RECT AreaRect(long long left, long long top, long long right, long long bottom) {
    const auto cut = [](long long v) { return static_cast<LONG>(std::clamp(v, -kAreaReach, kAreaReach)); };
    return RECT{cut(left), cut(top), cut(right), cut(bottom)};
}

RECT PointBounds(const POINT* points, int count, int margin) {
    long long minX = LLONG_MAX, minY = LLONG_MAX, maxX = LLONG_MIN, maxY = LLONG_MIN;
    for (int i = 0; i < count; ++i) {
        minX = std::min<long long>(minX, points[i].x);
        minY = std::min<long long>(minY, points[i].y);
        maxX = std::max<long long>(maxX, points[i].x);
        maxY = std::max<long long>(maxY, points[i].y);
    }
    return AreaRect(minX - margin, minY - margin, maxX + margin + 1, maxY + margin + 1);
}

// cairo keeps path coordinates in 24.8 fixed point, which wraps around beyond about 8 million pixels:
// a wide line towards a point farther off is cut where it leaves this square around the origin, far
// outside every bitmap, so that its visible part keeps its direction.
constexpr double kCairoReach = 1 << 21;

bool BeyondCairo(POINT p) {
    return std::abs(static_cast<double>(p.x)) > kCairoReach ||
           std::abs(static_cast<double>(p.y)) > kCairoReach;
}

// Cuts the segment a-b to the square of kCairoReach (Liang-Barsky); false when none of it lies inside.
bool CutToCairoReach(double& ax, double& ay, double& bx, double& by) {
    double from = 0.0, to = 1.0;
    const double dx = bx - ax, dy = by - ay;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax + kCairoReach, kCairoReach - ax, ay + kCairoReach, kCairoReach - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            from = std::max(from, t);
        else
            to = std::min(to, t);
    }
    if (from > to)
        return false;
    const double x0 = ax, y0 = ay;
    ax = x0 + from * dx;
    ay = y0 + from * dy;
    bx = x0 + to * dx;
    by = y0 + to * dy;
    return true;
}

// The path of a polyline whose points lie beyond cairo's reach: segment by segment, each cut to it, joined
// where consecutive segments meet uncut.
void AddFarPolylinePath(cairo_t* cr, const POINT* points, int count, bool closed) {
    bool joined = false;
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const POINT a = points[i], b = points[(i + 1) % count];
        double ax = a.x, ay = a.y, bx = b.x, by = b.y;
        if (!CutToCairoReach(ax, ay, bx, by)) {
            joined = false;
            continue;
        }
        if (!joined || ax != a.x || ay != a.y)
            cairo_move_to(cr, ax + 0.5, ay + 0.5);
        cairo_line_to(cr, bx + 0.5, by + 0.5);
        joined = bx == b.x && by == b.y;
    }
}

int Margin(const Pen* pen) {
    return std::max(pen->width, 1) / 2 + 2;
}

// The outline of a polyline (closed or not) with the DC's pen.
void StrokePoints(DC* dc, const POINT* points, int count, bool closed) {
    const Pen* pen = dc->state.pen;
    if (pen->style == PS_NULL || count < 2)
        return;
    if (IsThin(pen)) {
        PixelView view;
        if (!TargetView(dc, view))
            return;
        for (int i = 0; i + 1 < count; ++i)
            ThinLine(dc, view, points[i], points[i + 1]);
        if (closed)
            ThinLine(dc, view, points[count - 1], points[0]);
        return;
    }
    CairoCanvas canvas(dc, PointBounds(points, count, Margin(pen)));
    if (!canvas)
        return;
    cairo_t* cr = canvas.Get();
    SetPenSource(cr, pen);
    if (std::any_of(points, points + count, BeyondCairo)) {
        AddFarPolylinePath(cr, points, count, closed);
        cairo_stroke(cr);
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (i == 0)
            cairo_move_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        else
            cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
    }
    if (closed)
        cairo_close_path(cr);
    cairo_stroke(cr);
}

void FillPolygons(DC* dc, const POINT* points, const INT* counts, int polygons, int total) {
    const Brush* brush = dc->state.brush;
    if (!brush || brush->style == BS_NULL)
        return;
    CairoCanvas canvas(dc, PointBounds(points, total, 1));
    if (!canvas)
        return;
    cairo_t* cr = canvas.Get();
    SetBrushSource(cr, brush);
    cairo_set_fill_rule(cr,
                        dc->state.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    AddPolygonPath(cr, points, counts, polygons);
    cairo_fill(cr);
}

RECT Normalised(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

// Fills and outlines a closed path built by addPath, whose pixels lie within bounds.
template <class AddPath>
void FillAndStroke(DC* dc, const RECT& bounds, AddPath addPath) {
    const Pen* pen = dc->state.pen;
    const Brush* brush = dc->state.brush;
    const long long margin = Margin(pen);
    CairoCanvas canvas(dc,
                       AreaRect(std::int64_t{bounds.left} - margin, std::int64_t{bounds.top} - margin,
                                std::int64_t{bounds.right} + margin, std::int64_t{bounds.bottom} + margin));
    if (!canvas)
        return;
    cairo_t* cr = canvas.Get();
    if (SetBrushSource(cr, brush)) {
        addPath(cr, true);
        cairo_fill(cr);
    }
    if (pen->style != PS_NULL) {
        SetPenSource(cr, pen);
        addPath(cr, false);
        cairo_stroke(cr);
    }
}

} // namespace

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    if (previous)
        *previous = dc->state.position;
    dc->state.position = POINT{x, y};
    dc->lineStyleStep = 0;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const POINT points[2] = {dc->state.position, POINT{x, y}};
    StrokePoints(dc, points, 2, false);
    dc->state.position = points[1];
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    DC* dc = FindDC(handle);
    if (!dc || !points || count < 2)
        return FALSE;
    dc->lineStyleStep = 0;
    StrokePoints(dc, points, count, false);
    return TRUE;
}

BOOL PolyPolygon(HDC handle, const POINT* points, const INT* counts, int polygons) {
    DC* dc = FindDC(handle);
    if (!dc || !points || !counts || polygons <= 0)
        return FALSE;
    int total = 0;
    for (int p = 0; p < polygons; ++p) {
        if (counts[p] < 2)
            return FALSE;
        total += counts[p];
    }
    FillPolygons(dc, points, counts, polygons, total);
    const POINT* polygon = points;
    for (int p = 0; p < polygons; ++p) {
        dc->lineStyleStep = 0;
        StrokePoints(dc, polygon, counts[p], true);
        polygon += counts[p];
    }
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    const INT counts[1] = {count};
    return PolyPolygon(handle, points, counts, 1);
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const RECT r = Normalised(left, top, right, bottom);
    if (r.right == r.left || r.bottom == r.top)
        return TRUE;
    // The brush covers all but the right and bottom edges, which the pen draws.
    FillWithBrush(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, dc->state.brush);
    const POINT corners[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    dc->lineStyleStep = 0;
    if (std::int64_t{r.right} - r.left == 1 || std::int64_t{r.bottom} - r.top == 1) {
        const POINT line[2] = {corners[0], corners[2]};
        StrokePoints(dc, line, 2, false);
        return TRUE;
    }
    StrokePoints(dc, corners, 4, true);
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const RECT r = Normalised(left, top, right, bottom);
    // The outline runs through the centres of the outermost pixels of the rectangle; an empty rectangle
    // still covers the pixel at its corner. Edges at the ends of the coordinate range leave it in 64 bits.
    const std::int64_t lastX = std::max<std::int64_t>(std::int64_t{r.right} - 1, r.left);
    const std::int64_t lastY = std::max<std::int64_t>(std::int64_t{r.bottom} - 1, r.top);
    const double x0 = r.left + 0.5, y0 = r.top + 0.5;
    const double x1 = static_cast<double>(lastX) + 0.5, y1 = static_cast<double>(lastY) + 0.5;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    const bool degenerate = rx <= 0 || ry <= 0;
    // Its outline would wrap around in cairo's fixed point: an ellipse reaching that far shows nothing on a
    // bitmap but a stretch of near-straight edge, left out.
    if (std::max({std::abs(x0), std::abs(x1), std::abs(y0), std::abs(y1)}) > kCairoReach)
        return TRUE;
    FillAndStroke(dc, AreaRect(r.left, r.top, lastX + 1, lastY + 1), [&](cairo_t* cr, bool forFill) {
        if (degenerate) {
            // Nothing to fill; the pen's round ends leave a dot or a short bar.
            if (!forFill) {
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
            }
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, rx, ry);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    });
    return TRUE;
}

BOOL RoundRect(HDC handle, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const RECT r = Normalised(left, top, right, bottom);
    if (std::int64_t{r.right} - r.left < 2 || std::int64_t{r.bottom} - r.top < 2)
        return Rectangle(handle, left, top, right, bottom);
    const double x0 = r.left + 0.5, y0 = r.top + 0.5, x1 = r.right - 0.5, y1 = r.bottom - 0.5;
    const double rx = std::min(std::abs(ellipseWidth) / 2.0, (x1 - x0) / 2);
    const double ry = std::min(std::abs(ellipseHeight) / 2.0, (y1 - y0) / 2);
    FillAndStroke(dc, r, [&](cairo_t* cr, bool) {
        auto corner = [&](double cx, double cy, double from) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
            cairo_arc(cr, 0, 0, 1, from, from + M_PI / 2);
            cairo_restore(cr);
        };
        cairo_new_sub_path(cr);
        corner(x1 - rx, y0 + ry, -M_PI / 2);
        corner(x1 - rx, y1 - ry, 0);
        corner(x0 + rx, y1 - ry, M_PI / 2);
        corner(x0 + rx, y0 + ry, M_PI);
        cairo_close_path(cr);
    });
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    DC* dc = FindDC(handle);
    Brush* brush = FindBrush(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    FillWithBrush(dc, *rect, brush);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle) {
    DC* dc = FindDC(handle);
    Brush* brush = FindBrush(brushHandle);
    if (!dc || !rect || !brush)
        return 0;
    const RECT& r = *rect;
    if (r.right <= r.left || r.bottom <= r.top)
        return 1;
    FillWithBrush(dc, RECT{r.left, r.top, r.right, r.top + 1}, brush);
    FillWithBrush(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, brush);
    FillWithBrush(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, brush);
    FillWithBrush(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, brush);
    return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
    DC* dc = FindDC(handle);
    if (!dc || !rect)
        return FALSE;
    PatternBlt(dc, *rect, nullptr, RopCode(DSTINVERT));
    return TRUE;
}
