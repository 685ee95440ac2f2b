/*
 * Keeps device contexts: creates and deletes them, selects objects, saves and restores state, and
 * gives drawing code their pixels and clip. A DC draws either into its selected bitmap (memory DC)
 * or into a cairo image surface; TargetView hides the difference. The effective clip is cached in
 * pixel-memory coordinates, so whatever changes the origin, a clip region or the bitmap must call
 * MarkClipDirty, and the next reader rebuilds it. CairoCanvas lends a cairo context for one
 * drawing and finishes the pixels when destroyed. Each state, current or saved, holds its own
 * references to the selected objects.
 */
#include "platform/draw/gdi_dc.h"

#include "platform/base/last_error.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_internal.h"
#include "platform/draw/gdi_rop.h"

#include <algorithm>
#include <utility>

namespace gdi {

namespace {

// Intersects the bitmap's bounds with the visible region and the selected clip region, where
// present. With origin (10, 20), a 40 x 40 bitmap and a clip of 0, 0 .. 50, 50, the result is 10,
// 20 .. 40, 40. The flag is cleared first, so a DC without pixels keeps an empty clip until it is
// marked dirty again.
void RebuildClip(DC* dc) {
    dc->clipDirty = false;
    dc->clipRects.clear();
    dc->clipBounds = RECT{0, 0, 0, 0};
    PixelView view;
    if (!TargetView(dc, view))
        return;
    const cairo_rectangle_int_t whole{0, 0, view.width, view.height};
    cairo_region_t* clip = cairo_region_create_rectangle(&whole);
    auto intersect = [&](const cairo_region_t* region) {
        // The regions are stored relative to the DC's origin, and translating works in place, so a
        // copy is moved and the stored region stays as it is.
        cairo_region_t* moved = cairo_region_copy(region);
        cairo_region_translate(moved, dc->origin.x, dc->origin.y);
        cairo_region_intersect(clip, moved);
        cairo_region_destroy(moved);
    };
    if (dc->visible.region)
        intersect(dc->visible.region);
    if (dc->state.clip.region)
        intersect(dc->state.clip.region);
    // The rectangles of a cairo region do not overlap, so a raster operation that reads the
    // destination hits each pixel once.
    const int count = cairo_region_num_rectangles(clip);
    dc->clipRects.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(clip, i, &r);
        dc->clipRects.push_back(RECT{r.x, r.y, r.x + r.width, r.y + r.height});
    }
    cairo_rectangle_int_t extents;
    cairo_region_get_extents(clip, &extents);
    if (count > 0)
        dc->clipBounds = RECT{extents.x, extents.y, extents.x + extents.width, extents.y + extents.height};
    cairo_region_destroy(clip);
}

// Fills out with count pixels of the brush for row y from column x (pixel-memory coordinates); the
// pattern repeats from the DC's origin.
void PatternRow(const Brush* brush, POINT origin, int x, int y, int count, std::uint32_t* out) {
    // Without a brush the pattern operand is zero, which is black.
    if (!brush || brush->style == BS_NULL) {
        std::fill_n(out, count, 0u);
        return;
    }
    if (brush->style != BS_PATTERN) {
        std::fill_n(out, count, PixelFromColorRef(brush->colour));
        return;
    }
    const PixelView& pattern = brush->patternView;
    // The remainder of a negative number is negative in C++, so n is added and reduced again: for
    // n = 8, -1 gives 7 and 9 gives 1. Pixels left of or above the origin thus continue the
    // pattern.
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    const std::uint32_t* row = pattern.Row32(wrap(y - origin.y, pattern.height));
    int px = wrap(x - origin.x, pattern.width);
    for (int i = 0; i < count; ++i) {
        out[i] = row[px];
        if (++px == pattern.width)
            px = 0;
    }
}

cairo_surface_t* NativeSurface(DC* dc) {
    if (!dc->memory)
        return dc->surface;
    return dc->state.bitmap ? dc->state.bitmap->CairoSurface() : nullptr;
}

// The rectangles are in surface coordinates, so this must run before the context is translated.
// cairo_clip can only narrow a clip, hence the reset; with no rectangles the empty path clips
// everything away.
void ApplyClip(cairo_t* cr, const std::vector<RECT>& rects, int dx, int dy) {
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    for (const RECT& r : rects)
        cairo_rectangle(cr, r.left + dx, r.top + dy, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
}

} // namespace

DC::~DC() {
    if (cr)
        cairo_destroy(cr);
    if (surface)
        cairo_surface_destroy(surface);
    // The wrapper objects can outlive the DC, so they lose their handle to it here.
    if (dcWrapper)
        dcWrapper->m_hDC = nullptr;
    if (ownDcWrapper)
        ownDcWrapper->m_hDC = nullptr;
}

// Answers false when there is nothing to draw on. The view only points at the pixels, so it must
// be fetched again after another bitmap is selected.
bool TargetView(DC* dc, PixelView& view) {
    if (dc->memory) {
        if (!dc->state.bitmap)
            return false;
        view = dc->state.bitmap->view;
        return view.Valid();
    }
    if (!dc->surface)
        return false;
    // cairo may still have drawing pending, and its image data may be accessed directly only after
    // a flush.
    cairo_surface_flush(dc->surface);
    view = PixelView{};
    view.top = cairo_image_surface_get_data(dc->surface);
    view.pitch = cairo_image_surface_get_stride(dc->surface);
    view.width = cairo_image_surface_get_width(dc->surface);
    view.height = cairo_image_surface_get_height(dc->surface);
    // CreateSurfaceDC accepts only the RGB24 format, which takes 32 bits per pixel.
    view.bitsPerPixel = 32;
    return view.Valid();
}

// The reference is to the DC's own cache, whose content changes at the next rebuild, so the clip
// must not be marked dirty while a caller walks the list.
const std::vector<RECT>& ClipRects(DC* dc) {
    if (dc->clipDirty)
        RebuildClip(dc);
    return dc->clipRects;
}

const RECT& ClipBounds(DC* dc) {
    if (dc->clipDirty)
        RebuildClip(dc);
    return dc->clipBounds;
}

// Two flags, because there are two caches: the rectangle list and the clip set in the kept cairo
// context. They are refreshed at different moments.
void MarkClipDirty(DC* dc) {
    dc->clipDirty = true;
    dc->crClipDirty = true;
}

// Takes pixel-memory coordinates. ClipBounds comes first for two reasons: it rebuilds a stale
// clip, so clipRects can be read directly below, and it rejects most distant points without a
// search.
bool InClip(DC* dc, int x, int y) {
    const RECT& bounds = ClipBounds(dc);
    if (x < bounds.left || x >= bounds.right || y < bounds.top || y >= bounds.bottom)
        return false;
    for (const RECT& r : dc->clipRects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

// cairo leaves the top byte of an RGB24 pixel undefined; masking it lets later code compare and
// combine whole 32-bit values.
void ClearUnusedByte(const PixelView& view, const RECT& area) {
    if (!view.IsNative())
        return;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = view.Row32(y);
        for (int x = area.left; x < area.right; ++x)
            row[x] &= kColourBits;
    }
}

// Prepares a cairo context whose coordinates are those of the DC. A native bitmap is drawn
// directly through a context kept in the DC; for other formats a temporary copy is made. If
// nothing is visible or a surface is lacking, there is no context, and the destructor then has
// nothing to do.
CairoCanvas::CairoCanvas(DC* dc, RECT bounds) {
    OffsetRect(&bounds, dc->origin.x, dc->origin.y);
    m_area = Intersect(bounds, ClipBounds(dc));
    if (IsRectEmpty(&m_area) || !TargetView(dc, m_view))
        return;
    if (m_view.IsNative()) {
        cairo_surface_t* surface = NativeSurface(dc);
        if (!surface)
            return;
        // The kept context belongs to one surface, so selecting another bitmap makes it useless.
        if (dc->cr && dc->crSurface != surface) {
            cairo_destroy(dc->cr);
            dc->cr = nullptr;
        }
        if (!dc->cr) {
            dc->cr = cairo_create(surface);
            dc->crSurface = surface;
            // A new context has no clip yet, even if the rectangle list itself is up to date.
            dc->crClipDirty = true;
            cairo_set_antialias(dc->cr, CAIRO_ANTIALIAS_NONE);
        }
        if (dc->crClipDirty) {
            // ClipBounds above has already rebuilt clipRects if needed. The clip is set outside
            // the save below, so it stays in the context for the next canvas.
            ApplyClip(dc->cr, dc->clipRects, 0, 0);
            dc->crClipDirty = false;
        }
        m_cr = dc->cr;
        // The saved state lets the destructor undo the translation and whatever the drawing code
        // sets in the context.
        cairo_save(m_cr);
        cairo_new_path(m_cr);
        cairo_translate(m_cr, dc->origin.x, dc->origin.y);
        return;
    }
    // Other formats are drawn through a 32-bit copy of the area.
    const int width = m_area.right - m_area.left;
    const int height = m_area.bottom - m_area.top;
    m_copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // cairo reports failure through an error surface, not a null pointer; it still has to be
    // destroyed.
    if (cairo_surface_status(m_copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(m_copy);
        m_copy = nullptr;
        return;
    }
    unsigned char* data = cairo_image_surface_get_data(m_copy);
    const int stride = cairo_image_surface_get_stride(m_copy);
    // The copy starts with the current pixels, because the destructor writes the whole area back,
    // including those the drawing did not touch.
    for (int y = 0; y < height; ++y)
        ConvertPixels(m_view, m_area.left, m_area.top + y, width,
                      reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    // cairo has to be told that its pixels were changed behind its back.
    cairo_surface_mark_dirty(m_copy);
    m_cr = cairo_create(m_copy);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    ApplyClip(m_cr, dc->clipRects, -m_area.left, -m_area.top);
    cairo_new_path(m_cr);
    // The copy's corner corresponds to the corner of m_area. With origin 10 and an area from 30,
    // DC x 25 is bitmap x 35 and copy x 5 (25 + 10 - 30).
    cairo_translate(m_cr, dc->origin.x - m_area.left, dc->origin.y - m_area.top);
}

// Completes the drawing: on a native bitmap it restores the kept context and clears the unused
// bytes, otherwise it converts the copy back into the bitmap. The pixels are therefore final only
// once the canvas is gone.
CairoCanvas::~CairoCanvas() {
    if (!m_cr)
        return;
    if (!m_copy) {
        cairo_restore(m_cr);
        cairo_surface_flush(cairo_get_target(m_cr));
        ClearUnusedByte(m_view, m_area);
        return;
    }
    cairo_destroy(m_cr);
    cairo_surface_flush(m_copy);
    const unsigned char* data = cairo_image_surface_get_data(m_copy);
    const int stride = cairo_image_surface_get_stride(m_copy);
    const int width = m_area.right - m_area.left;
    for (int y = m_area.top; y < m_area.bottom; ++y)
        WritePixels(m_view, m_area.left, y, width,
                    reinterpret_cast<const std::uint32_t*>(
                        data + static_cast<std::ptrdiff_t>(y - m_area.top) * stride));
    cairo_surface_destroy(m_copy);
}

// Answers false when the brush paints nothing, and the context's source is then unchanged.
bool SetBrushSource(cairo_t* cr, const Brush* brush) {
    if (!brush || brush->style == BS_NULL)
        return false;
    if (brush->style == BS_PATTERN) {
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(brush->pattern);
        // Repeating with nearest filtering matches the tiling of PatternRow, without blending
        // between pattern pixels.
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_set_source(cr, pattern);
        // The context holds its own reference to the pattern after cairo_set_source.
        cairo_pattern_destroy(pattern);
        return true;
    }
    cairo_set_source_rgb(cr, GetRValue(brush->colour) / 255.0, GetGValue(brush->colour) / 255.0,
                         GetBValue(brush->colour) / 255.0);
    return true;
}

// Combines brush and destination only: ApplyRop gets a null source, so code must not be an
// operation that reads one. rect is in DC coordinates.
void PatternBlt(DC* dc, const RECT& rect, const Brush* brush, std::uint8_t code) {
    PixelView view;
    if (!TargetView(dc, view))
        return;
    RECT area = rect;
    OffsetRect(&area, dc->origin.x, dc->origin.y);
    // A plain fill of a native bitmap gives one value for all pixels, so neither pattern rows nor
    // raster operation are needed.
    const bool solidFill = code == RopCode(PATCOPY) && brush && brush->style == BS_SOLID;
    for (const RECT& clip : ClipRects(dc)) {
        const RECT r = Intersect(area, clip);
        const int count = r.right - r.left;
        if (count <= 0)
            continue;
        if (solidFill && view.IsNative()) {
            const std::uint32_t pixel = PixelFromColorRef(brush->colour);
            for (int y = r.top; y < r.bottom; ++y)
                std::fill_n(view.Row32(y) + r.left, count, pixel);
            continue;
        }
        std::uint32_t* pattern = ScratchRow(0, count);
        std::uint32_t* scratch = ScratchRow(1, count);
        for (int y = r.top; y < r.bottom; ++y) {
            PatternRow(brush, dc->origin, r.left, y, count, pattern);
            std::uint32_t* row = view.IsNative() ? view.Row32(y) + r.left : scratch;
            // As in CombineRow, other formats are read first only if the operation needs the old
            // pixels.
            if (!view.IsNative() && RopUsesDest(code))
                ConvertPixels(view, r.left, y, count, scratch);
            ApplyRop(code, row, nullptr, pattern, count);
            if (!view.IsNative())
                WritePixels(view, r.left, y, count, scratch);
        }
    }
}

// The test keeps an absent or null brush from painting: PatternBlt would take its pattern as zeros
// and fill the area with black.
void FillWithBrush(DC* dc, const RECT& rect, const Brush* brush) {
    if (brush && brush->style != BS_NULL)
        PatternBlt(dc, rect, brush, RopCode(PATCOPY));
}

void BuildPatternRow(const DC* dc, int x, int y, int count, std::uint32_t* out) {
    PatternRow(dc->state.brush, dc->origin, x, y, count, out);
}

} // namespace gdi

using namespace gdi;

namespace {

void InitState(DCState& state) {
    state.pen = static_cast<Pen*>(StockObject(BLACK_PEN));
    state.brush = static_cast<Brush*>(StockObject(WHITE_BRUSH));
    state.font = static_cast<Font*>(StockObject(SYSTEM_FONT));
    // Takes the state's references to the stock objects just set; a bitmap selected afterwards
    // must be held separately.
    HoldState(state);
}

// Sets one attribute of the DC's current state and answers the value it had; `failure` for an unknown DC
// or a value the attribute does not take.
template <typename T>
T ExchangeAttribute(HDC handle, T DCState::*attribute, T value, bool valid, T failure) {
    DC* dc = FindDC(handle);
    // An invalid value leaves the attribute unchanged, and so does an unknown handle; neither sets
    // the last error.
    if (!dc || !valid)
        return failure;
    return std::exchange(dc->state.*attribute, value);
}

// One attribute of the DC's current state; `failure` for an unknown DC.
template <typename T>
T ReadAttribute(HDC handle, T DCState::*attribute, T failure) {
    const DC* dc = FindDC(handle);
    return dc ? dc->state.*attribute : failure;
}

} // namespace

// The given DC is only checked, not used as a model, and null is accepted. The new DC starts with
// the default bitmap, so it has a bitmap before one is selected.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !FindDC(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto object = std::make_unique<DC>();
    object->memory = true;
    InitState(object->state);
    object->state.bitmap = DefaultBitmap();
    Hold(object->state.bitmap);
    return static_cast<HDC>(Register(std::move(object)));
}

HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip) {
    // TargetView addresses the surface's memory directly as 32-bit pixels, which needs an image
    // surface of this format.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_unique<DC>();
    object->memory = false;
    // The DC keeps its own reference, released in its destructor, so the caller may drop the
    // surface earlier.
    object->surface = cairo_surface_reference(surface);
    object->origin = origin;
    // clip is relative to origin, like all regions of a DC. A rectangle with right before left
    // becomes empty instead of getting a negative size.
    const cairo_rectangle_int_t rect{clip.left, clip.top,
                                     std::max(0, static_cast<int>(clip.right - clip.left)),
                                     std::max(0, static_cast<int>(clip.bottom - clip.top))};
    object->visible = RegionPtr(cairo_region_create_rectangle(&rect));
    InitState(object->state);
    return static_cast<HDC>(Register(std::move(object)));
}

BOOL SetSurfaceDCOrigin(HDC handle, POINT origin) {
    DC* dc = FindDC(handle);
    if (!dc || dc->memory)
        return FALSE;
    dc->origin = origin;
    // The regions move with the origin, so the cached rectangles no longer fit.
    MarkClipDirty(dc);
    return TRUE;
}

BOOL SetSurfaceDCVisibleRgn(HDC handle, HRGN visible) {
    DC* dc = FindDC(handle);
    if (!dc || dc->memory)
        return FALSE;
    Region* region = visible ? FindRegion(visible) : nullptr;
    if (visible && !region)
        return FALSE;
    // The region is copied, so the caller keeps its own. A null handle removes the limit, leaving
    // the surface's bounds and the selected clip.
    dc->visible = RegionPtr(region ? cairo_region_copy(region->region) : nullptr);
    MarkClipDirty(dc);
    return TRUE;
}

BOOL DeleteDC(HDC handle) {
    DC* dc = FindDC(handle);
    if (!dc) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The bitmap is freed for other DCs while this DC still holds its reference.
    if (dc->state.bitmap && dc->state.bitmap->selectedInto == dc)
        dc->state.bitmap->selectedInto = nullptr;
    ReleaseState(dc->state);
    // Saved states hold references of their own, and each must be given back before the DC is
    // destroyed.
    for (DCState& saved : dc->saved)
        ReleaseState(saved);
    Destroy(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
    DC* dc = FindDC(handle);
    Object* object = Find(objectHandle);
    if (!dc || !object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    auto swap = [](auto*& slot, auto* replacement) -> HGDIOBJ {
        auto* previous = slot;
        // The replacement is held before the previous object is released, so selecting the object
        // already in the slot does not drop its last reference on the way.
        Hold(replacement);
        Release(previous);
        slot = replacement;
        return previous ? previous->handle : nullptr;
    };
    switch (object->kind) {
    case Kind::Pen:
        return swap(dc->state.pen, static_cast<Pen*>(object));
    case Kind::Brush:
        return swap(dc->state.brush, static_cast<Brush*>(object));
    case Kind::Font:
        return swap(dc->state.font, static_cast<Font*>(object));
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(object);
        // Only memory DCs take a bitmap, and an ordinary bitmap can be in one DC at a time. Stock
        // bitmaps are exempt and therefore get no selectedInto.
        if (!dc->memory || (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != dc))
            return nullptr;
        // Clearing the old mark before setting the new one matters when the same bitmap is
        // selected again: in the other order it would end up unmarked.
        if (dc->state.bitmap && dc->state.bitmap->selectedInto == dc)
            dc->state.bitmap->selectedInto = nullptr;
        if (!bitmap->stock)
            bitmap->selectedInto = dc;
        // The new bitmap may have another size, and the clip is limited to its bounds.
        MarkClipDirty(dc);
        return swap(dc->state.bitmap, bitmap);
    }
    case Kind::Region:
        // For a region the answer is not a previous object but the region type from SelectClipRgn,
        // cast to a handle.
        return reinterpret_cast<HGDIOBJ>(
            static_cast<std::intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(objectHandle))));
    default:
        return nullptr;
    }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
    DC* dc = FindDC(handle);
    if (!dc)
        return nullptr;
    Object* object = nullptr;
    switch (type) {
    case OBJ_PEN:
        object = dc->state.pen;
        break;
    case OBJ_BRUSH:
        object = dc->state.brush;
        break;
    case OBJ_FONT:
        object = dc->state.font;
        break;
    case OBJ_BITMAP:
        object = dc->state.bitmap;
        break;
    default:
        break;
    }
    return object ? object->handle : nullptr;
}

int SaveDC(HDC handle) {
    DC* dc = FindDC(handle);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    // The copied state has the same object pointers, so it needs its own references: a later
    // SelectObject releases only those of the current state.
    HoldState(dc->saved.back());
    return static_cast<int>(dc->saved.size());
}

// Goes back to a saved state and discards it along with those saved after it. The origin and the
// visible region belong to the DC itself, not to its state, and stay as they are.
BOOL RestoreDC(HDC handle, int level) {
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Positive levels are the numbers SaveDC answered, negative ones count back from the newest.
    // With 3 saved states, 1 means index 0, -1 means index 2, and -4 gives -1 and is refused.
    const int index = level < 0 ? depth + level : level - 1;
    if (level == 0 || index < 0 || index >= depth)
        return FALSE;
    Bitmap* previousBitmap = dc->state.bitmap;
    ReleaseState(dc->state);
    // The saved state's references pass to the current state with it, so this entry is neither
    // held again nor released; only the later ones are released below.
    dc->state = std::move(dc->saved[static_cast<std::size_t>(index)]);
    for (int i = index + 1; i < depth; ++i)
        ReleaseState(dc->saved[static_cast<std::size_t>(i)]);
    dc->saved.resize(static_cast<std::size_t>(index));
    if (previousBitmap != dc->state.bitmap) {
        if (previousBitmap && previousBitmap->selectedInto == dc)
            previousBitmap->selectedInto = nullptr;
        if (dc->state.bitmap && !dc->state.bitmap->stock)
            dc->state.bitmap->selectedInto = dc;
    }
    MarkClipDirty(dc);
    return TRUE;
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    // Dropping the top byte means that no colour set here can be mistaken for CLR_INVALID in an
    // answer.
    return ExchangeAttribute(handle, &DCState::textColour, colour & 0xFFFFFF, true, CLR_INVALID);
}

COLORREF GetTextColor(HDC handle) {
    return ReadAttribute(handle, &DCState::textColour, CLR_INVALID);
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    return ExchangeAttribute(handle, &DCState::bkColour, colour & 0xFFFFFF, true, CLR_INVALID);
}

COLORREF GetBkColor(HDC handle) {
    return ReadAttribute(handle, &DCState::bkColour, CLR_INVALID);
}

int SetBkMode(HDC handle, int mode) {
    return ExchangeAttribute(handle, &DCState::bkMode, mode, mode == TRANSPARENT || mode == OPAQUE, 0);
}

int GetBkMode(HDC handle) {
    return ReadAttribute(handle, &DCState::bkMode, 0);
}

int SetStretchBltMode(HDC handle, int mode) {
    // Of these modes only HALFTONE changes the scaling in Transfer; the others all use the nearest
    // pixel.
    return ExchangeAttribute(handle, &DCState::stretchMode, mode, mode >= BLACKONWHITE && mode <= HALFTONE,
                             0);
}

int GetStretchBltMode(HDC handle) {
    return ReadAttribute(handle, &DCState::stretchMode, 0);
}

int SetPolyFillMode(HDC handle, int mode) {
    return ExchangeAttribute(handle, &DCState::fillMode, mode, mode == ALTERNATE || mode == WINDING, 0);
}

int GetPolyFillMode(HDC handle) {
    return ReadAttribute(handle, &DCState::fillMode, 0);
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
    DC* dc = FindDC(handle);
    Region* region = regionHandle ? FindRegion(regionHandle) : nullptr;
    if (!dc || (regionHandle && !region))
        return ERROR;
    // The DC keeps a copy, so later changes to the caller's region do not reach the clip. A null
    // handle removes the clip region.
    dc->state.clip = RegionPtr(region ? cairo_region_copy(region->region) : nullptr);
    MarkClipDirty(dc);
    if (!region)
        return SIMPLEREGION;
    // Rebuilds the clip just marked dirty, so the type answered describes the effective clip: a
    // complex region that leaves one rectangle inside the bitmap and the visible region counts as
    // simple.
    const auto count = ClipRects(dc).size();
    return count == 0 ? NULLREGION : count == 1 ? SIMPLEREGION : COMPLEXREGION;
}
