/*
 * Keeps the table behind the drawing handles, and builds, describes and deletes the objects in it.
 * A create call fills in a Pen or Brush and gives it to Register, which makes the table its owner
 * and returns a handle; later calls turn that handle back into a borrowed pointer with Find. Hold
 * and Release keep a count of selections on each object, and DeleteObject reads that count before
 * it lets Destroy take the object out of the table. The stock objects go through the same table
 * but are made together on the first StockObject call.
 */
#include "platform/draw/gdi_objects.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_internal.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gdi {

namespace {

// Sole owner of the registered objects. The mutex guards both the map and the counter, so two
// threads registering at once get different handles.
struct ObjectTable {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<Object>> objects;
    // Handle values count up and are never reused, so a stale handle never reaches a newer object.
    std::uintptr_t next = 0x10000;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

// Registers an object that DeleteObject will leave alone. The raw pointer is taken before the
// move, since the unique_ptr is empty afterwards; it stays good because the table keeps the
// object.
template <class T>
T* AddStock(Object* (&stock)[SYSTEM_FONT + 1], int index, std::unique_ptr<T> object) {
    object->stock = true;
    T* raw = object.get();
    Register(std::move(object));
    stock[index] = raw;
    return raw;
}

// A negative width becomes 0, and the colour keeps only its low 24 bits, so 0x02FF8040 is stored
// as 0xFF8040.
std::unique_ptr<Pen> MakePen(int style, int width, COLORREF colour) {
    auto pen = std::make_unique<Pen>();
    pen->style = style;
    pen->width = std::max(width, 0);
    pen->colour = colour & 0xFFFFFF;
    return pen;
}

std::unique_ptr<Brush> MakeSolidBrush(UINT style, COLORREF colour) {
    auto brush = std::make_unique<Brush>();
    brush->style = style;
    brush->colour = colour & 0xFFFFFF;
    return brush;
}

} // namespace

// Clears the handle in both wrappers so that neither refers to an object that is gone. The own
// wrapper is destroyed right after this body, as a member; a CGdiObject deletes what it holds, so
// it must hold nothing by then.
Object::~Object() {
    if (wrapper)
        wrapper->m_hObject = nullptr;
    if (ownWrapper)
        ownWrapper->m_hObject = nullptr;
}

Brush::~Brush() {
    if (pattern)
        cairo_surface_destroy(pattern);
}

// Copies first and then moves the copy in, so the old region is freed in one place only, the move
// assignment. The local is left with null and its destructor does nothing.
RegionPtr& RegionPtr::operator=(const RegionPtr& o) {
    if (this != &o) {
        RegionPtr copy(o);
        *this = std::move(copy);
    }
    return *this;
}

RegionPtr& RegionPtr::operator=(RegionPtr&& o) noexcept {
    // Without this test a self-move would destroy the region and then keep the dangling pointer.
    if (this != &o) {
        if (region)
            cairo_region_destroy(region);
        region = o.region;
        o.region = nullptr;
    }
    return *this;
}

RegionPtr::~RegionPtr() {
    if (region)
        cairo_region_destroy(region);
}

// Handles start at 0x10000 and step by 4: 0x10000, 0x10004, 0x10008. The object learns its handle
// before it enters the table, because Destroy looks it up by that field.
void* Register(std::unique_ptr<Object> object) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    void* handle = reinterpret_cast<void*>(table.next);
    table.next += 4;
    object->handle = handle;
    table.objects.emplace(handle, std::move(object));
    return handle;
}

// The lock covers the lookup only. The pointer returned is borrowed and lasts until Destroy
// removes the object; null, unknown and deleted handles all give null.
Object* Find(const void* handle) {
    if (!handle)
        return nullptr;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.objects.find(handle);
    return it == table.objects.end() ? nullptr : it->second.get();
}

void Destroy(Object* object) {
    // Declared outside the inner block so that it outlives the lock guard. The mutex is not
    // recursive, so a destructor that reached Find while it was held would deadlock.
    std::unique_ptr<Object> owned;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto it = table.objects.find(object->handle);
        if (it == table.objects.end())
            return;
        owned = std::move(it->second);
        table.objects.erase(it);
    }
    // Destroyed outside the lock: a wrapper's destructor may call back into the table.
}

// call_once makes threads that arrive during the first call wait until the whole array is filled.
// Slots that no AddStock call fills stay null, so an index within range can still answer null.
Object* StockObject(int index) {
    static Object* stock[SYSTEM_FONT + 1] = {};
    static std::once_flag once;
    std::call_once(once, [] {
        AddStock(stock, WHITE_BRUSH, MakeSolidBrush(BS_SOLID, RGB(255, 255, 255)));
        AddStock(stock, BLACK_BRUSH, MakeSolidBrush(BS_SOLID, RGB(0, 0, 0)));
        AddStock(stock, NULL_BRUSH, MakeSolidBrush(BS_NULL, 0));
        AddStock(stock, WHITE_PEN, MakePen(PS_SOLID, 1, RGB(255, 255, 255)));
        AddStock(stock, BLACK_PEN, MakePen(PS_SOLID, 1, RGB(0, 0, 0)));
        AddStock(stock, NULL_PEN, MakePen(PS_NULL, 1, 0));
        // The system font: the device's Japanese Gothic face.
        auto font = std::make_unique<Font>();
        font->logFont.lfHeight = 16;
        font->logFont.lfWeight = FW_NORMAL;
        font->logFont.lfCharSet = SHIFTJIS_CHARSET;
        const std::u16string face = u"ＭＳ ゴシック";
        // Copies no terminator: the name is ended by the zeros that the value-initialised logFont
        // already holds.
        std::copy(face.begin(), face.end(), font->logFont.lfFaceName);
        AddStock(stock, SYSTEM_FONT, std::move(font));
    });
    return index >= 0 && index <= SYSTEM_FONT ? stock[index] : nullptr;
}

// Relaxed order is enough for raising the count, as nothing is published by it. Null is accepted,
// so a state with empty slots can be held as it is.
void Hold(Object* object) {
    if (object)
        object->selections.fetch_add(1, std::memory_order_relaxed);
}

void Release(Object* object) {
    if (!object)
        return;
    // Never below zero, even when two threads release the last hold at once. Release order: a thread that
    // sees the count drop and deletes the object sees everything done with it while it was held.
    int count = object->selections.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so the test against zero is made again each time. With one
    // hold left and two threads releasing, one changes 1 to 0 and the other reloads 0 and stops.
    while (count > 0 && !object->selections.compare_exchange_weak(count, count - 1, std::memory_order_release,
                                                                  std::memory_order_relaxed)) {
    }
}

// Must be paired with ReleaseState on the same four pointers. The clip region is not counted,
// since each state owns its own copy.
void HoldState(DCState& state) {
    Hold(state.pen);
    Hold(state.brush);
    Hold(state.font);
    Hold(state.bitmap);
}

void ReleaseState(DCState& state) {
    Release(state.pen);
    Release(state.brush);
    Release(state.font);
    Release(state.bitmap);
}

} // namespace gdi

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
    Object* object = StockObject(index);
    if (!object) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return object->handle;
}

// A device context is refused here as if its handle were unknown. A stock object reports success
// although nothing happens, while a selected object gives FALSE without setting an error code.
BOOL DeleteObject(HGDIOBJ handle) {
    Object* object = Find(handle);
    if (!object || object->kind == Kind::DC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (object->stock)
        return TRUE;
    // Acquire pairs with the release order in Release: once the count reads 0, the work done by
    // the last holder is visible before the object is destroyed.
    if (object->selections.load(std::memory_order_acquire) > 0)
        return FALSE;
    Destroy(object);
    return TRUE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
    Object* object = Find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    // Copies the record when the buffer is large enough; answers its size.
    auto put = [&](const auto& record) -> int {
        const int needed = static_cast<int>(sizeof(record));
        if (!buffer)
            return needed;
        if (size < needed)
            return 0;
        std::memcpy(buffer, &record, sizeof(record));
        return needed;
    };
    switch (object->kind) {
    case Kind::Pen: {
        auto* pen = static_cast<Pen*>(object);
        return put(LOGPEN{static_cast<UINT>(pen->style), POINT{pen->width, 0}, pen->colour});
    }
    case Kind::Brush: {
        auto* brush = static_cast<Brush*>(object);
        return put(LOGBRUSH{brush->style, brush->colour, 0});
    }
    case Kind::Font:
        return put(static_cast<Font*>(object)->logFont);
    case Kind::Bitmap: {
        auto* bitmap = static_cast<Bitmap*>(object);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = bitmap->view.width;
        bm.bmHeight = bitmap->view.height;
        // The pitch can be negative for rows stored bottom-up, but the record reports a plain byte
        // count.
        bm.bmWidthBytes = static_cast<LONG>(std::abs(bitmap->view.pitch));
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(bitmap->view.bitsPerPixel);
        bm.bmBits = bitmap->dibSection ? bitmap->memory : nullptr;
        // A DIB section answers with the larger record when only the size is asked for or when the
        // buffer can take it. A caller with room for just a BITMAP falls through and gets that
        // part alone.
        if (bitmap->dibSection && (!buffer || size >= static_cast<int>(sizeof(DIBSECTION)))) {
            DIBSECTION ds{};
            ds.dsBm = bm;
            ds.dsBmih = bitmap->info;
            return put(ds);
        }
        return put(bm);
    }
    // Regions and device contexts have no record here and fail like an unknown handle.
    default:
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ handle) {
    Object* object = Find(handle);
    if (!object)
        return 0;
    switch (object->kind) {
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Font:
        return OBJ_FONT;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::DC:
        return static_cast<DC*>(object)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF colour) {
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HPEN>(Register(MakePen(style, width, colour)));
}

HBRUSH CreateSolidBrush(COLORREF colour) {
    return static_cast<HBRUSH>(Register(MakeSolidBrush(BS_SOLID, colour)));
}

// ConvertPixels brings a bitmap of any supported depth to 32 bits row by row, so the brush no
// longer depends on the source's format or palette.
HBRUSH CreatePatternBrush(HBITMAP handle) {
    Bitmap* bitmap = FindBitmap(handle);
    if (!bitmap || !bitmap->view.Valid()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    const PixelView& source = bitmap->view;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_RGB24, source.width, source.height);
    // Cairo reports failure through an error surface and not a null pointer, and that surface
    // still has to be destroyed.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(copy);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto brush = std::make_unique<Brush>();
    brush->style = BS_PATTERN;
    // From here the brush's destructor frees the surface. patternView only points into the
    // surface's memory and must not outlive it.
    brush->pattern = copy;
    PixelView& view = brush->patternView;
    view.top = cairo_image_surface_get_data(copy);
    view.pitch = cairo_image_surface_get_stride(copy);
    view.width = source.width;
    view.height = source.height;
    view.bitsPerPixel = 32;
    for (int y = 0; y < source.height; ++y)
        ConvertPixels(source, 0, y, source.width, view.Row32(y));
    // Needed for 32-bit sources, whose rows ConvertPixels copies whole, including the unused byte.
    ClearUnusedByte(view, RECT{0, 0, view.width, view.height});
    // The pixels were written behind cairo's back, so it has to be told before it next reads the
    // surface.
    cairo_surface_mark_dirty(copy);
    return static_cast<HBRUSH>(Register(std::move(brush)));
}
