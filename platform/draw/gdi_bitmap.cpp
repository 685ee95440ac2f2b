/*
 * Creates bitmaps and gives access to their pixels. The creating calls check their arguments, let
 * NewBitmap allocate zeroed memory and describe it in a PixelView, and pass the finished object to
 * Register, which takes over ownership and yields the handle. The view hides the row order: its
 * top is the uppermost row and its pitch is negative for bottom-up memory, so readers go through
 * view.Row. Memory, palette and the cairo surface belong to the Bitmap and end with it.
 */
#include "platform/draw/gdi_bitmap.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_internal.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace gdi {

namespace {

// 1 GiB, which also keeps every accepted size within a DWORD.
constexpr std::size_t kMaxBitmapBytes = std::size_t{1} << 30;

// A bitmap of zeroed memory; null (with the last error set) when the size is invalid or memory is short.
std::unique_ptr<Bitmap> NewBitmap(int width, int height, int bitsPerPixel, bool bottomUp) {
    const std::size_t stride = DibStride(width, bitsPerPixel);
    // A stride of 0 marks a depth that is not supported. The height must be known to be positive
    // before it divides below.
    if (width <= 0 || height <= 0 || stride == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Dividing avoids an overflowing product: for height 300 the limit is 3579139 bytes a row, so
    // a stride of 4000000 is refused.
    if (stride > kMaxBitmapBytes / static_cast<std::size_t>(height)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->memorySize = stride * static_cast<std::size_t>(height);
    // Taken from calloc, so the destructor has to release it with free and not delete.
    bitmap->memory = static_cast<std::uint8_t*>(std::calloc(bitmap->memorySize, 1));
    if (!bitmap->memory) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    PixelView& view = bitmap->view;
    view.width = width;
    view.height = height;
    view.bitsPerPixel = bitsPerPixel;
    const auto pitch = static_cast<std::ptrdiff_t>(stride);
    // With 3 rows of 16 bytes stored bottom-up, top is memory + 32 and the pitch -16, so the third
    // row down lies at memory + 0.
    view.top = bottomUp ? bitmap->memory + (height - 1) * pitch : bitmap->memory;
    view.pitch = bottomUp ? -pitch : pitch;
    return bitmap;
}

// Keeps the colours twice, as given and converted to pixel values for drawing. The view points
// into the palette vector, so resizing that vector later would need the pointer set again.
void SetPalette(Bitmap& bitmap, const RGBQUAD* colours, int count) {
    bitmap.colourTable.assign(colours, colours + count);
    bitmap.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        bitmap.palette[i] = PixelFromRgbQuad(colours[i]);
    bitmap.view.palette = bitmap.palette.data();
    bitmap.view.paletteSize = count;
}

} // namespace

std::span<const RGBQUAD> DibColourTable(const BITMAPINFO* info) {
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biBitCount > 8)
        return {};
    const int maxColours = 1 << header.biBitCount;
    // For 4 bits the most is 16: biClrUsed 10 gives 10 entries, and 0 or 20 gives 16.
    const int colours = header.biClrUsed && static_cast<int>(header.biClrUsed) < maxColours
                            ? static_cast<int>(header.biClrUsed)
                            : maxColours;
    // The table starts biSize bytes in, so longer headers work too. The span points into the
    // caller's memory and is valid only as long as that is.
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + header.biSize);
    return {table, static_cast<std::size_t>(colours)};
}

Bitmap::~Bitmap() {
    // The surface goes first because it uses the pixel memory without owning it.
    if (m_surface)
        cairo_surface_destroy(m_surface);
    std::free(memory);
}

cairo_surface_t* Bitmap::CairoSurface() {
    // Made at the first request and kept. A view that is not native or not valid gives null.
    if (!m_surface && view.IsNative() && view.Valid()) {
        m_surface = cairo_image_surface_create_for_data(view.top, CAIRO_FORMAT_RGB24, view.width, view.height,
                                                        static_cast<int>(view.pitch));
        // Cairo reports failure through an error surface rather than null, and that too must be
        // destroyed. Clearing the member lets a later call try again.
        if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(m_surface);
            m_surface = nullptr;
        }
    }
    return m_surface;
}

Bitmap* DefaultBitmap() {
    static Bitmap* bitmap = nullptr;
    static std::once_flag once;
    // call_once lets threads ask at the same time and still share one bitmap.
    std::call_once(once, [] {
        auto made = NewBitmap(1, 1, 1, false);
        const RGBQUAD monochrome[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        SetPalette(*made, monochrome, 2);
        made->stock = true;
        // The address is taken before the move, which leaves made empty; the object itself stays
        // where it is.
        bitmap = made.get();
        Register(std::move(made));
    });
    return bitmap;
}

} // namespace gdi

using namespace gdi;

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (!FindDC(dc)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // An empty size is not an error: it yields the shared 1 x 1 bitmap instead of a new one.
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(DefaultBitmap()->handle);
    // The DC only has to exist; the depth is 32 whatever is selected in it.
    auto bitmap = NewBitmap(width, height, 32, false);
    return bitmap ? static_cast<HBITMAP>(Register(std::move(bitmap))) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Tested before planes and depth, so an empty size succeeds even with values refused below.
    if (width == 0 || height == 0)
        return static_cast<HBITMAP>(DefaultBitmap()->handle);
    if (planes != 1 || bitsPerPixel != 32) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = NewBitmap(width, height, 32, false);
    if (!bitmap)
        return nullptr;
    // The caller's buffer must hold all rows: 10 x 2 pixels need 40 * 2 = 80 bytes.
    if (bits)
        std::memcpy(bitmap->memory, bits, bitmap->memorySize);
    return static_cast<HBITMAP>(Register(std::move(bitmap)));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset) {
    // Cleared first, so that each refusal below leaves the caller with null and not an old
    // pointer.
    if (bits)
        *bits = nullptr;
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS || section ||
        offset != 0 || info->bmiHeader.biCompression != BI_RGB || info->bmiHeader.biPlanes != 1 ||
        info->bmiHeader.biHeight == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const int depth = header.biBitCount;
    // The sign gives only the row order: -20 means 20 rows stored from the top down.
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    auto bitmap = NewBitmap(header.biWidth, height, depth, header.biHeight > 0);
    if (!bitmap)
        return nullptr;
    // Deeper pixels carry their colour themselves and need no table.
    if (depth <= 8) {
        const auto table = DibColourTable(info);
        SetPalette(*bitmap, table.data(), static_cast<int>(table.size()));
    }
    bitmap->dibSection = true;
    bitmap->info = header;
    // The stored copy of the header describes what was made, not what was passed: the short form
    // and the size really allocated.
    bitmap->info.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->info.biSizeImage = static_cast<DWORD>(bitmap->memorySize);
    if (bits)
        *bits = bitmap->memory;
    return static_cast<HBITMAP>(Register(std::move(bitmap)));
}

LONG GetBitmapBits(HBITMAP handle, LONG count, LPVOID bits) {
    Bitmap* bitmap = FindBitmap(handle);
    if (!bitmap || !bits || count <= 0)
        return 0;
    const PixelView& view = bitmap->view;
    // The pitch is negative for bottom-up memory. The row length includes the padding, so padding
    // bytes are copied too.
    const std::size_t rowBytes = static_cast<std::size_t>(std::abs(view.pitch));
    std::size_t remaining = static_cast<std::size_t>(count);
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < view.height && remaining > 0; ++y) {
        // The last row may be partial: with 40-byte rows and count 50, 40 bytes are copied and
        // then 10.
        const std::size_t n = std::min(rowBytes, remaining);
        std::memcpy(out, view.Row(y), n);
        out += n;
        remaining -= n;
    }
    // Answers the bytes really copied: asking for 100 from two rows of 40 gives 80.
    return static_cast<LONG>(static_cast<std::size_t>(count) - remaining);
}
