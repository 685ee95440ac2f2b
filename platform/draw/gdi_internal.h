// The drawing layer's own objects behind the GDI handles. Only the platform's gdi_*.cpp files use this.
#pragma once

#include "platform/draw/cdc.h"
#include "platform/draw/gdi_pixels.h"
#include "platform/draw/gdi_types.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace gdi {

enum class Kind { Pen, Brush, Bitmap, Font, Region, DC };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Kind kind;
    void* handle = nullptr;
    bool stock = false;
    // How many device contexts (current or saved states) hold the object; it cannot be deleted meanwhile.
    // Atomic: the stock objects are held by every new device context, on whatever thread makes it.
    std::atomic<int> selections = 0;
    // The C++ object attached to the handle, and one made for a handle that had none (FromHandle). The
    // latter lives as long as the GDI object, so pointers handed out for selected objects stay valid.
    CGdiObject* wrapper = nullptr;
    std::unique_ptr<CGdiObject> ownWrapper;
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF colour = 0;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    ~Brush() override;
    UINT style = BS_SOLID;
    COLORREF colour = 0;
    // Pattern brushes own a copy of their bitmap's pixels, so the bitmap may be deleted while they live.
    cairo_surface_t* pattern = nullptr;
    PixelView patternView;
};

struct DC;

// A colour table entry as an x8r8g8b8 pixel word.
constexpr std::uint32_t PixelFromRgbQuad(const RGBQUAD& colour) {
    return (static_cast<std::uint32_t>(colour.rgbRed) << 16) |
           (static_cast<std::uint32_t>(colour.rgbGreen) << 8) | colour.rgbBlue;
}

// The colour table of a packed DIB of 8 bits a pixel or fewer: biClrUsed entries, or all the depth allows
// when biClrUsed is 0 or more than that. It follows the header, whatever size the header declares.
std::span<const RGBQUAD> DibColourTable(const BITMAPINFO* info);

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    ~Bitmap() override;
    PixelView view;
    std::uint8_t* memory = nullptr; // owned pixel memory
    std::size_t memorySize = 0;
    std::vector<std::uint32_t> palette; // x8r8g8b8 colour table (1, 4, 8 bits)
    std::vector<RGBQUAD> colourTable;   // the same, as handed to CreateDIBSection
    bool dibSection = false;
    BITMAPINFOHEADER info{};
    DC* selectedInto = nullptr;
    // A cairo surface over the pixel memory, for 32-bit bitmaps; made on first use.
    cairo_surface_t* CairoSurface();

private:
    cairo_surface_t* m_surface = nullptr;
};

struct Region : Object {
    Region() : Object(Kind::Region) {}
    ~Region() override;
    cairo_region_t* region = nullptr;
};

class FontFace; // the text layer's resolved face and glyph cache (gdi_font_face.h)

struct Font : Object {
    Font() : Object(Kind::Font) {}
    ~Font() override;
    LOGFONTW logFont{};
    std::shared_ptr<FontFace> face; // resolved on first use
};

// Owned cairo region with value semantics for the saved states of a DC.
struct RegionPtr {
    RegionPtr() = default;
    explicit RegionPtr(cairo_region_t* r) : region(r) {}
    RegionPtr(const RegionPtr& o) : region(o.region ? cairo_region_copy(o.region) : nullptr) {}
    RegionPtr& operator=(const RegionPtr& o);
    RegionPtr(RegionPtr&& o) noexcept : region(o.region) { o.region = nullptr; }
    RegionPtr& operator=(RegionPtr&& o) noexcept;
    ~RegionPtr();
    cairo_region_t* region = nullptr;
};

struct DCState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr; // memory DCs only
    RegionPtr clip;           // selected clip region, DC coordinates; null = none
    COLORREF textColour = 0;
    COLORREF bkColour = 0xFFFFFF;
    int bkMode = OPAQUE;
    int stretchMode = BLACKONWHITE;
    int fillMode = ALTERNATE;
    UINT textAlign = 0;
    POINT position{0, 0};
};

struct DC : Object {
    DC() : Object(Kind::DC) {}
    ~DC() override;
    bool memory = true;
    cairo_surface_t* surface = nullptr; // surface DCs: the image drawn into (one reference)
    POINT origin{0, 0};                 // where the DC's (0, 0) lies in the pixel memory
    RegionPtr visible;                  // surface DCs: the area the DC may draw to (DC coordinates)
    DCState state;
    std::vector<DCState> saved;
    CDC* dcWrapper = nullptr;
    std::unique_ptr<CDC> ownDcWrapper;
    int lineStyleStep = 0; // position in the dash pattern of styled one-pixel lines

    // Derived from the above; rebuilt when marked dirty.
    bool clipDirty = true;
    std::vector<RECT> clipRects; // pixel-memory coordinates
    RECT clipBounds{0, 0, 0, 0};
    cairo_t* cr = nullptr;
    cairo_surface_t* crSurface = nullptr;
    bool crClipDirty = true;
};

// Handle table.
void* Register(std::unique_ptr<Object> object);
Object* Find(const void* handle);
template <class T>
T* FindAs(const void* handle, Kind kind) {
    Object* object = Find(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline Pen* FindPen(const void* h) {
    return FindAs<Pen>(h, Kind::Pen);
}
inline Brush* FindBrush(const void* h) {
    return FindAs<Brush>(h, Kind::Brush);
}
inline Bitmap* FindBitmap(const void* h) {
    return FindAs<Bitmap>(h, Kind::Bitmap);
}
inline Region* FindRegion(const void* h) {
    return FindAs<Region>(h, Kind::Region);
}
inline Font* FindFont(const void* h) {
    return FindAs<Font>(h, Kind::Font);
}
inline DC* FindDC(const void* h) {
    return FindAs<DC>(h, Kind::DC);
}
// Removes the object from the table and destroys it.
void Destroy(Object* object);

Object* StockObject(int index);
Bitmap* DefaultBitmap(); // the 1 x 1 monochrome bitmap of a fresh memory DC

void Hold(Object* object);
void Release(Object* object);
void HoldState(DCState& state);
void ReleaseState(DCState& state);

// The pixel memory a DC draws into; false when there is none.
bool TargetView(DC* dc, PixelView& view);
// The DC's clip as rectangles of pixel-memory coordinates (the target's bounds, a surface DC's visible
// area and the selected clip region, intersected).
const std::vector<RECT>& ClipRects(DC* dc);
const RECT& ClipBounds(DC* dc);
void MarkClipDirty(DC* dc);
// The common part of two rectangles; {0, 0, 0, 0} when they do not overlap.
inline RECT Intersect(const RECT& a, const RECT& b) {
    const RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.right <= r.left || r.bottom <= r.top ? RECT{0, 0, 0, 0} : r;
}
bool InClip(DC* dc, int x, int y); // pixel-memory coordinates

// A cairo context for one drawing call on a DC: user space is the DC's coordinates, antialiasing is off
// and the DC's clip applies. bounds (DC coordinates) must contain everything the call draws; outside it
// nothing changes. Targets that are not 32-bit are drawn through a 32-bit copy of that area. When the
// context ends, the unused byte of every 32-bit pixel in the area is 0 again, as the device keeps it.
class CairoCanvas {
public:
    CairoCanvas(DC* dc, RECT bounds);
    ~CairoCanvas();
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;
    cairo_t* Get() const { return m_cr; }
    explicit operator bool() const { return m_cr != nullptr; }

private:
    PixelView m_view;
    RECT m_area{}; // pixel-memory coordinates
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_copy = nullptr; // 32-bit copy of the area for other targets
};

// Sets cairo's source to the brush (solid colour or pattern aligned to the DC's origin); false for a null
// brush.
bool SetBrushSource(cairo_t* cr, const Brush* brush);

// Fills rect (DC coordinates, half-open) with the brush through the DC's clip.
void FillWithBrush(DC* dc, const RECT& rect, const Brush* brush);
// Applies a raster operation with the DC's brush and no source over rect (DC coordinates).
void PatternBlt(DC* dc, const RECT& rect, const Brush* brush, std::uint8_t ropCode);

// The kind of a region: NULLREGION, SIMPLEREGION or COMPLEXREGION (ERROR for none).
int RegionKind(const cairo_region_t* region);
// Adds closed polygons to cairo's path through the pixel centres of their points, so that filling them
// with cairo's rules fills the pixels a Polygon call fills.
void AddPolygonPath(cairo_t* cr, const POINT* points, const INT* counts, int polygons);
// The pixels that filling the polygons covers, as a region.
cairo_region_t* RasterizePolygons(const POINT* points, const INT* counts, int polygons, int fillMode);

// count pixels of the DC's brush for row y from column x (pixel-memory coordinates).
void BuildPatternRow(const DC* dc, int x, int y, int count, std::uint32_t* out);

// Sets the unused byte of the 32-bit pixels of area (pixel-memory coordinates) back to 0.
void ClearUnusedByte(const PixelView& view, const RECT& area);

} // namespace gdi
