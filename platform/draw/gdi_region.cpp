/*
 * Implements regions as cairo regions owned by registered Region objects. The creating calls build
 * a cairo region, from a rectangle or from rasterized polygons, and register it under a handle;
 * the others look the handle up and read, move or replace the region inside that object, so the
 * handle stays the same. Calls that answer a region type get it from RegionKind after the change.
 */
#include "platform/draw/gdi_region.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_internal.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace gdi {

Region::~Region() {
    if (region)
        cairo_region_destroy(region);
}

int RegionKind(const cairo_region_t* region) {
    if (!region)
        return ERROR;
    if (cairo_region_is_empty(region))
        return NULLREGION;
    return cairo_region_num_rectangles(region) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// The caller owns the returned region. points holds the polygons one after another, counts[p]
// points each, and all share one fill, so overlaps follow fillMode.
cairo_region_t* RasterizePolygons(const POINT* points, const INT* counts, int polygons, int fillMode) {
    long minX = LONG_MAX, minY = LONG_MAX, maxX = LONG_MIN, maxY = LONG_MIN;
    int total = 0;
    for (int p = 0; p < polygons; ++p)
        total += counts[p];
    for (int i = 0; i < total; ++i) {
        minX = std::min<long>(minX, points[i].x);
        minY = std::min<long>(minY, points[i].y);
        maxX = std::max<long>(maxX, points[i].x);
        maxY = std::max<long>(maxY, points[i].y);
    }
    // Points on one horizontal or vertical line enclose no area. The test for no points also keeps
    // the untouched LONG_MAX and LONG_MIN limits out of the size computation.
    if (total == 0 || maxX <= minX || maxY <= minY)
        return cairo_region_create();
    // Fill the outline into a mask with the same rules as Polygon and collect the covered runs.
    const int width = static_cast<int>(maxX - minX + 1);
    // Both extreme points own a pixel: rows 3 to 7 need a mask 5 high.
    const int height = static_cast<int>(maxY - minY + 1);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(mask);
    // Without antialiasing a mask byte is either zero or full, so the scan below can treat any
    // nonzero byte as covered.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_translate(cr, -static_cast<double>(minX), -static_cast<double>(minY));
    AddPolygonPath(cr, points, counts, polygons);
    cairo_fill(cr);
    cairo_destroy(cr);
    // Pending drawing must reach the memory before the bytes are read.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<cairo_rectangle_int_t> runs;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        // Each run of covered bytes becomes a rectangle one row high, moved back by minX and minY.
        // With minX 10, a row 0, 255, 255, 0, 255 gives runs at 11 (2 wide) and 14 (1 wide).
        for (int x = 0; x < width;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < width && row[x])
                ++x;
            runs.push_back({static_cast<int>(minX) + start, static_cast<int>(minY) + y, x - start, 1});
        }
    }
    cairo_surface_destroy(mask);
    // Cairo merges matching runs of adjacent rows, so a rectangular outline ends as one rectangle
    // and counts as SIMPLEREGION.
    return cairo_region_create_rectangles(runs.data(), static_cast<int>(runs.size()));
}

} // namespace gdi

using namespace gdi;

namespace {

// Takes over the caller's reference; the Region destructor releases it.
HRGN RegisterRegion(cairo_region_t* region) {
    auto object = std::make_unique<Region>();
    object->region = region;
    return static_cast<HRGN>(Register(std::move(object)));
}

// Accepts corners in either order: 10, 5, 2, 9 gives x 2, y 5, width 8, height 4. Equal edges give
// a zero extent, hence an empty region.
cairo_rectangle_int_t Normalised(int left, int top, int right, int bottom) {
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return {left, top, right - left, bottom - top};
}

} // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    const cairo_rectangle_int_t rect = Normalised(left, top, right, bottom);
    return RegisterRegion(cairo_region_create_rectangle(&rect));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
    if (!rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    if (!points || count < 2 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const INT counts[1] = {count};
    return RegisterRegion(RasterizePolygons(points, counts, 1, fillMode));
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
    Region* target = FindRegion(dst);
    Region* first = FindRegion(a);
    // A copy doesn't read b, so its handle may be null; first stands in to pass the check below.
    Region* second = mode == RGN_COPY ? first : FindRegion(b);
    if (!target || !first || !second || mode < RGN_AND || mode > RGN_COPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ERROR;
    }
    // Working on a copy leaves both operands intact until the operation is done, which is what
    // lets dst be a or b.
    cairo_region_t* result = cairo_region_copy(first->region);
    switch (mode) {
    case RGN_AND:
        cairo_region_intersect(result, second->region);
        break;
    case RGN_OR:
        cairo_region_union(result, second->region);
        break;
    case RGN_XOR:
        cairo_region_xor(result, second->region);
        break;
    case RGN_DIFF:
        cairo_region_subtract(result, second->region);
        break;
    // RGN_COPY arrives here with the copy already complete.
    default:
        break;
    }
    // Only now may the old region go, since it can be the very one an operand pointed to.
    cairo_region_destroy(target->region);
    target->region = result;
    return RegionKind(result);
}

int GetRgnBox(HRGN handle, RECT* box) {
    Region* region = FindRegion(handle);
    if (!region || !box)
        return ERROR;
    cairo_rectangle_int_t extents;
    // Extents hold a size while RECT holds exclusive edges: x 10 with width 5 becomes left 10,
    // right 15.
    cairo_region_get_extents(region->region, &extents);
    *box = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    return RegionKind(region->region);
}

BOOL PtInRegion(HRGN handle, int x, int y) {
    Region* region = FindRegion(handle);
    return region && cairo_region_contains_point(region->region, x, y);
}

int OffsetRgn(HRGN handle, int dx, int dy) {
    Region* region = FindRegion(handle);
    if (!region)
        return ERROR;
    cairo_region_translate(region->region, dx, dy);
    return RegionKind(region->region);
}

BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
    Region* region = FindRegion(handle);
    if (!region)
        return FALSE;
    const cairo_rectangle_int_t rect = Normalised(left, top, right, bottom);
    cairo_region_destroy(region->region);
    region->region = cairo_region_create_rectangle(&rect);
    return TRUE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    Region* first = FindRegion(a);
    Region* second = FindRegion(b);
    return first && second && cairo_region_equal(first->region, second->region);
}
