/*
 * Copies and scales rectangles of pixels between device contexts, or from DIB memory into one, and
 * reads and writes single pixels. The block entry points describe their source as a PixelView plus
 * a rectangle in that view's coordinates and hand both to Transfer, which adds the destination's
 * origin and picks a same-size, nearest-pixel or area-average routine. Those routines walk the
 * destination's clip rectangles row by row; rows not copied or converted straight into place go
 * through CombineRow, which applies the raster operation. Scratch rows have fixed roles (0 source,
 * 1 destination, 2 pattern, 3 scaled pixels), so rows in use together must keep different numbers.
 */
#include "platform/draw/gdi_blit.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_internal.h"
#include "platform/draw/gdi_rop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace gdi;

namespace {

// Tells whether equal palette indices mean equal colours in both views, so that index bytes can be
// copied without conversion. Above 8 bits there is no palette to compare. The caller has already
// found both depths equal, and the sizes are compared first so that std::equal stays within b's
// palette.
bool SamePalette(const PixelView& a, const PixelView& b) {
    if (a.bitsPerPixel > 8)
        return true;
    return a.paletteSize == b.paletteSize &&
           std::equal(a.palette, a.palette + a.paletteSize, b.palette, [](std::uint32_t x, std::uint32_t y) {
               // Entries that differ only outside kColourBits count as the same colour.
               return (x & kColourBits) == (y & kColourBits);
           });
}

// One row of a transfer: combines count source pixels (already in x8r8g8b8, or null) with the brush and
// the destination at (x, y) of the target.
void CombineRow(DC* dc, const PixelView& target, int x, int y, int count, const std::uint32_t* source,
                std::uint8_t code) {
    const std::uint32_t* pattern = nullptr;
    // x and y are pixel-memory coordinates; BuildPatternRow takes the same pair and allows for the
    // DC's origin itself.
    if (RopUsesPattern(code)) {
        std::uint32_t* row = ScratchRow(2, count);
        BuildPatternRow(dc, x, y, count, row);
        pattern = row;
    }
    // A native row is combined in place, so it already holds the destination operand; other
    // formats go through a 32-bit row and are written back.
    if (target.IsNative()) {
        ApplyRop(code, target.Row32(y) + x, source, pattern, count);
        return;
    }
    std::uint32_t* row = ScratchRow(1, count);
    // The old pixels are converted only when the operation reads them; otherwise ApplyRop
    // overwrites the whole row anyway.
    if (RopUsesDest(code))
        ConvertPixels(target, x, y, count, row);
    ApplyRop(code, row, source, pattern, count);
    WritePixels(target, x, y, count, row);
}

// Source and destination rectangles of the same size (pixel-memory coordinates of each).
void StraightTransfer(DC* dc, const PixelView& target, RECT area, const PixelView* source,
                      POINT sourceTopLeft, std::uint8_t code) {
    // Adding these offsets to a destination coordinate gives the source coordinate.
    const int offX = sourceTopLeft.x - area.left;
    const int offY = sourceTopLeft.y - area.top;
    if (source) {
        // The source's bounds in destination coordinates. With a source 100 wide, taking source x
        // 90 to destination x 10 gives offX 80 and bounds -80 .. 20, so only columns 10 to 19 are
        // drawn; destination pixels without a source pixel stay as they are.
        RECT sourceBounds{-offX, -offY, source->width - offX, source->height - offY};
        area = Intersect(area, sourceBounds);
    }
    // Two views of one bitmap have the same top row address, which reveals a copy within a bitmap,
    // where source and destination can overlap.
    const bool sameMemory = source && source->top == target.top;
    // Bytes can be moved unconverted only if both sides encode colours alike. Below 8 bits several
    // pixels share a byte and bytesPerPixel would be 0 (4 / 8), so those depths take the
    // converting path.
    const bool fastCopy = source && code == RopCode(SRCCOPY) && source->bitsPerPixel == target.bitsPerPixel &&
                          target.bitsPerPixel >= 8 && SamePalette(*source, target);
    const int bytesPerPixel = target.bitsPerPixel / 8;
    for (const RECT& clip : ClipRects(dc)) {
        const RECT r = Intersect(area, clip);
        const int count = r.right - r.left;
        if (count <= 0)
            continue;
        // Whole rows of two memories with the same layout are one block (a back buffer to the screen).
        const std::ptrdiff_t rowBytes = static_cast<std::ptrdiff_t>(count) * bytesPerPixel;
        if (fastCopy && !sameMemory && source->pitch == target.pitch && std::abs(target.pitch) == rowBytes &&
            r.left == 0 && offX == 0) {
            // With a negative pitch the last row lies lowest in memory, so the block starts there:
            // for rows 0 .. 9 the copy begins at row 9 and ends with row 0.
            const int lowY = target.pitch > 0 ? r.top : r.bottom - 1;
            std::memcpy(target.Row(lowY), source->Row(lowY + offY),
                        static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(r.bottom - r.top));
            continue;
        }
        // Within one memory, rows are taken before they are overwritten.
        const bool upward = sameMemory && offY < 0;
        for (int k = 0; k < r.bottom - r.top; ++k) {
            // With offY = -2, row 10 takes its pixels from row 8. Going down from the top would
            // overwrite row 8 before row 10 had read it, hence the walk from the bottom; when the
            // source lies lower, the walk from the top keeps the same rule.
            const int y = upward ? r.bottom - 1 - k : r.top + k;
            const int sy = y + offY;
            if (fastCopy) {
                // memmove rather than memcpy: with offY = 0 in one bitmap both column ranges lie
                // in the same row and may overlap.
                std::memmove(target.Row(y) + static_cast<std::ptrdiff_t>(r.left) * bytesPerPixel,
                             source->Row(sy) + static_cast<std::ptrdiff_t>(r.left + offX) * bytesPerPixel,
                             static_cast<std::size_t>(count) * bytesPerPixel);
                continue;
            }
            if (code == RopCode(SRCCOPY) && target.IsNative() && !sameMemory) {
                // Converts straight into the destination row.
                ConvertPixels(*source, r.left + offX, sy, count, target.Row32(y) + r.left);
                continue;
            }
            const std::uint32_t* pixels = nullptr;
            if (source) {
                // Source and destination share this row, so its pixels are copied out first; read
                // in place, a sideways shift could meet pixels that CombineRow has just written.
                if (sameMemory && sy == y) {
                    std::uint32_t* scratch = ScratchRow(0, count);
                    ConvertPixels(*source, r.left + offX, sy, count, scratch);
                    pixels = scratch;
                } else {
                    // A native source needs no scratch row; other formats are converted into one.
                    pixels = ReadPixels(*source, r.left + offX, sy, count,
                                        source->IsNative() ? nullptr : ScratchRow(0, count));
                }
            }
            CombineRow(dc, target, r.left, y, count, pixels, code);
        }
    }
}

// Source index of each destination index for nearest-pixel scaling: the source pixel under the centre of
// the destination pixel.
void NearestMap(int sourceStart, int sourceSize, int destSize, std::vector<int>& map) {
    // Doubling both sides of the fraction expresses the half-pixel centre in integers: 4 source
    // pixels onto 2 give offsets 1 and 3, 2 onto 4 give 0, 0, 1, 1. The 64-bit product keeps large
    // sizes from overflowing. For positive sizes the indices never decrease, which ValidRange and
    // the span in NearestTransfer rely on.
    map.resize(static_cast<std::size_t>(destSize));
    for (int j = 0; j < destSize; ++j)
        map[j] = sourceStart + static_cast<int>(((2LL * j + 1) * sourceSize) / (2LL * destSize));
}

// The destination indices [first, last) whose source index lies in [0, limit).
void ValidRange(const std::vector<int>& map, int limit, int& first, int& last) {
    // Trimming the two ends is enough because the map never decreases. The map -1, 0, 1, 2 with
    // limit 2 gives [1, 3); if no index is valid, first and last meet and the range is empty.
    first = 0;
    last = static_cast<int>(map.size());
    while (first < last && (map[first] < 0 || map[first] >= limit))
        ++first;
    while (last > first && (map[last - 1] < 0 || map[last - 1] >= limit))
        --last;
}

// Builds an index map per axis, cuts the destination down to the pixels that have a source pixel,
// then picks pixels row by row. Destination pixels whose source falls outside the bitmap are left
// untouched. Both rectangles must have positive sizes, which Transfer has checked.
void NearestTransfer(DC* dc, const PixelView& target, const RECT& dest, const PixelView& source,
                     const RECT& sourceRect, std::uint8_t code) {
    // Kept per thread so that repeated transfers reuse the memory; NearestMap overwrites the
    // content each time.
    thread_local std::vector<int> xs, ys;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    NearestMap(sourceRect.left, sourceRect.right - sourceRect.left, dw, xs);
    NearestMap(sourceRect.top, sourceRect.bottom - sourceRect.top, dh, ys);
    int x0, x1, y0, y1;
    ValidRange(xs, source.width, x0, x1);
    ValidRange(ys, source.height, y0, y1);
    const RECT area = Intersect(dest, RECT{dest.left + x0, dest.top + y0, dest.left + x1, dest.top + y1});
    for (const RECT& clip : ClipRects(dc)) {
        const RECT r = Intersect(area, clip);
        const int count = r.right - r.left;
        if (count <= 0)
            continue;
        // Only the source columns this clip rectangle needs are read: for columns 5, 5, 6, 7 the
        // first is 5 and the span 3. The maps count from the left edge of dest, not of r, so the
        // scaling does not shift with the clip.
        const int firstSource = xs[r.left - dest.left];
        const int span = xs[r.right - 1 - dest.left] - firstSource + 1;
        std::uint32_t* stretched = ScratchRow(3, count);
        for (int y = r.top; y < r.bottom; ++y) {
            const std::uint32_t* row =
                ReadPixels(source, firstSource, ys[y - dest.top], span, ScratchRow(0, span));
            for (int i = 0; i < count; ++i)
                stretched[i] = row[xs[r.left - dest.left + i] - firstSource];
            CombineRow(dc, target, r.left, y, count, stretched, code);
        }
    }
}

// Area-average weights: each destination pixel covers an interval of source pixels; a source pixel's
// weight is the part of it that lies under the destination pixel.
struct Taps {
    std::vector<int> first, count; // per destination index, into index/weight
    // Source coordinate of each tap, parallel to weight; the taps of one destination index lie
    // next to each other.
    std::vector<int> index;
    std::vector<float> weight;
};

// The weights of one destination index add up to 1. Shrinking 3 pixels to 2 gives scale 1.5: index
// 0 covers 0 .. 1.5 and takes pixels 0 and 1 with lengths 1 and 0.5, which become 2/3 and 1/3;
// index 1 covers 1.5 .. 3 and takes pixels 1 and 2 with 1/3 and 2/3. When enlarging, an interval
// that lies inside one pixel gives that pixel the weight 1. limit must be at least 1.
void AreaTaps(int sourceStart, int sourceSize, int destSize, int limit, Taps& taps) {
    taps.first.assign(static_cast<std::size_t>(destSize), 0);
    taps.count.assign(static_cast<std::size_t>(destSize), 0);
    taps.index.clear();
    taps.weight.clear();
    const double scale = static_cast<double>(sourceSize) / destSize;
    for (int j = 0; j < destSize; ++j) {
        const double a = j * scale, b = (j + 1) * scale;
        taps.first[j] = static_cast<int>(taps.index.size());
        double total = 0;
        for (int s = static_cast<int>(a); s < b; ++s) {
            const double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
            if (w <= 0)
                continue;
            // Positions outside the bitmap take its edge pixel, whereas the other two routines
            // skip such destination pixels. Clamping keeps the indices from decreasing, which
            // HalftoneTransfer uses to find its span.
            taps.index.push_back(std::clamp(sourceStart + s, 0, limit - 1));
            taps.weight.push_back(static_cast<float>(w));
            total += w;
        }
        for (std::size_t t = static_cast<std::size_t>(taps.first[j]); t < taps.index.size(); ++t)
            taps.weight[t] = static_cast<float>(taps.weight[t] / total);
        taps.count[j] = static_cast<int>(taps.index.size()) - taps.first[j];
    }
}

// Averages the source area under each destination pixel: for each source row a weighted sum across
// the columns, then those sums weighted down the rows. The channels are summed apart as floats and
// packed only at the end, so rounding happens once.
void HalftoneTransfer(DC* dc, const PixelView& target, const RECT& dest, const PixelView& source,
                      const RECT& sourceRect, std::uint8_t code) {
    thread_local Taps columns, rows;
    thread_local std::vector<float> sums;
    const int dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    AreaTaps(sourceRect.left, sourceRect.right - sourceRect.left, dw, source.width, columns);
    AreaTaps(sourceRect.top, sourceRect.bottom - sourceRect.top, dh, source.height, rows);
    for (const RECT& clip : ClipRects(dc)) {
        const RECT r = Intersect(dest, clip);
        const int count = r.right - r.left;
        if (count <= 0)
            continue;
        const int firstColumn = r.left - dest.left;
        // The first tap of the leftmost column and the last tap of the rightmost one bound the
        // source columns needed. Each column has at least one tap, because its interval has a
        // positive length.
        const int lo = columns.index[columns.first[firstColumn]];
        const int lastColumn = r.right - 1 - dest.left;
        const int hi = columns.index[columns.first[lastColumn] + columns.count[lastColumn] - 1];
        const int span = hi - lo + 1;
        sums.resize(static_cast<std::size_t>(count) * 3);
        std::uint32_t* averaged = ScratchRow(3, count);
        for (int y = r.top; y < r.bottom; ++y) {
            // Holds red, green and blue for each destination pixel and gathers all source rows of
            // one destination row, so it restarts from zero for each y.
            std::fill(sums.begin(), sums.end(), 0.0f);
            const int j = y - dest.top;
            for (int t = rows.first[j]; t < rows.first[j] + rows.count[j]; ++t) {
                const float wy = rows.weight[t];
                const std::uint32_t* row = ReadPixels(source, lo, rows.index[t], span, ScratchRow(0, span));
                for (int i = 0; i < count; ++i) {
                    const int c = firstColumn + i;
                    float red = 0, green = 0, blue = 0;
                    for (int u = columns.first[c]; u < columns.first[c] + columns.count[c]; ++u) {
                        const std::uint32_t p = row[columns.index[u] - lo];
                        const float w = columns.weight[u];
                        red += w * static_cast<float>((p >> 16) & 0xFF);
                        green += w * static_cast<float>((p >> 8) & 0xFF);
                        blue += w * static_cast<float>(p & 0xFF);
                    }
                    sums[i * 3] += wy * red;
                    sums[i * 3 + 1] += wy * green;
                    sums[i * 3 + 2] += wy * blue;
                }
            }
            for (int i = 0; i < count; ++i) {
                auto channel = [&](int k) {
                    // Adding 0.5 before the cast rounds to the nearest value: 127.6 becomes 128.
                    // The clamp keeps a sum slightly over 255 from spilling into the neighbouring
                    // channel.
                    return static_cast<std::uint32_t>(std::clamp(sums[i * 3 + k] + 0.5f, 0.0f, 255.0f));
                };
                averaged[i] = (channel(0) << 16) | (channel(1) << 8) | channel(2);
            }
            CombineRow(dc, target, r.left, y, count, averaged, code);
        }
    }
}

// Draws sourceRect (coordinates of source) into destRect (the DC's coordinates) with the raster
// operation, scaling when the sizes differ.
BOOL Transfer(DC* dc, RECT destRect, const PixelView* source, const RECT& sourceRect, DWORD rop) {
    // An operation without a source, such as a fill with the brush, ignores source and sourceRect
    // and takes the same-size path, since there is nothing to scale.
    const std::uint8_t code = RopCode(rop);
    const bool usesSource = RopUsesSource(code);
    if (usesSource && (!source || !source->Valid())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    PixelView target;
    if (!TargetView(dc, target))
        return FALSE;
    // Only the destination is shifted here; sourceRect already includes the source DC's origin.
    OffsetRect(&destRect, dc->origin.x, dc->origin.y);
    const int dw = destRect.right - destRect.left, dh = destRect.bottom - destRect.top;
    const int sw = sourceRect.right - sourceRect.left, sh = sourceRect.bottom - sourceRect.top;
    // An empty rectangle is a success that draws nothing.
    if (dw <= 0 || dh <= 0 || (usesSource && (sw <= 0 || sh <= 0)))
        return TRUE;
    if (!usesSource || (dw == sw && dh == sh)) {
        StraightTransfer(dc, target, destRect, usesSource ? source : nullptr,
                         POINT{sourceRect.left, sourceRect.top}, code);
    } else if (dc->state.stretchMode == HALFTONE) {
        HalftoneTransfer(dc, target, destRect, *source, sourceRect, code);
    } else {
        NearestTransfer(dc, target, destRect, *source, sourceRect, code);
    }
    return TRUE;
}

// The source pixels of a DC (null when the raster operation does not need them).
bool SourceView(HDC handle, DWORD rop, PixelView& view, POINT& origin) {
    // The handle is not looked at in this case, so it may be null; view and origin stay as the
    // caller set them.
    if (!RopUsesSource(RopCode(rop)))
        return true;
    DC* source = FindDC(handle);
    if (!source || !TargetView(source, view))
        return false;
    origin = source->origin;
    return true;
}

// The destination DC of a copy between DCs, with the source pixels and the source DC's origin in them;
// null, with ERROR_INVALID_HANDLE set, when either DC cannot take part.
DC* CopyEnds(HDC dst, HDC src, DWORD rop, PixelView& source, POINT& origin) {
    DC* dc = FindDC(dst);
    if (!dc || !SourceView(src, rop, source, origin)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return dc;
}

// A view over packed DIB memory; the colour table goes into palette.
bool DibView(const BITMAPINFO* info, const void* bits, UINT usage, int rows, PixelView& view,
             std::vector<std::uint32_t>& palette) {
    // rows comes from the caller because bits may hold only a band of the bitmap; of biHeight just
    // the sign is used here.
    if (!info || !bits || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB ||
        info->bmiHeader.biWidth <= 0 || rows <= 0)
        return false;
    const BITMAPINFOHEADER& header = info->bmiHeader;
    const std::size_t stride = DibStride(header.biWidth, header.biBitCount);
    if (stride == 0)
        return false;
    if (header.biBitCount <= 8) {
        const auto table = DibColourTable(info);
        palette.resize(table.size());
        std::ranges::transform(table, palette.begin(), PixelFromRgbQuad);
        // The view points into the caller's vector, which must outlive it and not be resized
        // meanwhile.
        view.palette = palette.data();
        view.paletteSize = static_cast<int>(table.size());
    }
    auto* memory = static_cast<std::uint8_t*>(const_cast<void*>(bits));
    const auto pitch = static_cast<std::ptrdiff_t>(stride);
    const bool bottomUp = header.biHeight > 0;
    view.width = header.biWidth;
    view.height = rows;
    view.bitsPerPixel = header.biBitCount;
    // Row 0 is the top of the picture, which bottom-up memory stores last: with 3 rows of 16
    // bytes, top is memory + 32 and the pitch -16, so row 2 is at memory + 0.
    view.top = bottomUp ? memory + (rows - 1) * pitch : memory;
    view.pitch = bottomUp ? -pitch : pitch;
    return true;
}

} // namespace

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
    PixelView source;
    POINT origin{0, 0};
    DC* dc = CopyEnds(dst, src, rop, source, origin);
    if (!dc)
        return FALSE;
    // The view is indexed from the bitmap's corner, so the source DC's origin is added. Both
    // rectangles share one size, so Transfer does not scale.
    const RECT sourceRect{srcX + origin.x, srcY + origin.y, srcX + origin.x + width,
                          srcY + origin.y + height};
    return Transfer(dc, RECT{x, y, x + width, y + height}, &source, sourceRect, rop);
}

BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop) {
    PixelView source;
    POINT origin{0, 0};
    DC* dc = CopyEnds(dst, src, rop, source, origin);
    if (!dc)
        return FALSE;
    // Negative sizes are refused rather than drawn mirrored; a size of 0 passes and draws nothing.
    if (width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const RECT sourceRect{srcX + origin.x, srcY + origin.y, srcX + origin.x + srcWidth,
                          srcY + origin.y + srcHeight};
    return Transfer(dc, RECT{x, y, x + width, y + height}, &source, sourceRect, rop);
}

int StretchDIBits(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DC* dc = FindDC(dst);
    PixelView source;
    std::vector<std::uint32_t> palette;
    // A null info gives 0 rows and is then refused by DibView, as is a biHeight of 0.
    const int rows = info ? std::abs(info->bmiHeader.biHeight) : 0;
    if (!dc || width < 0 || height < 0 || srcWidth < 0 || srcHeight < 0 ||
        !DibView(info, bits, usage, rows, source, palette)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Source coordinates of a bottom-up DIB count from its lower-left corner.
    const int top = info->bmiHeader.biHeight > 0 ? rows - srcY - srcHeight : srcY;
    const RECT sourceRect{srcX, top, srcX + srcWidth, top + srcHeight};
    return Transfer(dc, RECT{x, y, x + width, y + height}, &source, sourceRect, rop) ? height : 0;
}

int SetDIBitsToDevice(HDC dst, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
    DC* dc = FindDC(dst);
    PixelView source;
    std::vector<std::uint32_t> palette;
    if (!dc || !DibView(info, bits, usage, static_cast<int>(lines), source, palette)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const int first = static_cast<int>(startScan), last = first + static_cast<int>(lines);
    if (info->bmiHeader.biHeight > 0) {
        // Scan lines count from the bottom: the memory holds scans first .. last - 1, the lowest first.
        const int lo = std::max(srcY, first), hi = std::min(srcY + h, last);
        if (hi <= lo)
            return 0;
        const RECT sourceRect{srcX, last - hi, srcX + w, last - lo};
        const int destTop = y + (srcY + h - hi);
        // The answer is the number of lines handed in, even if only some of them fell into the
        // wanted range.
        return Transfer(dc, RECT{x, destTop, x + w, destTop + (hi - lo)}, &source, sourceRect, SRCCOPY)
                   ? static_cast<int>(lines)
                   : 0;
    }
    // Top-down scans count from the top, so the view's row is the scan less startScan. The numbers
    // above again give rows 0 .. 4, but now at y + 2, below the absent scans 8 and 9.
    const int lo = std::max(srcY, first), hi = std::min(srcY + h, last);
    if (hi <= lo)
        return 0;
    const RECT sourceRect{srcX, lo - first, srcX + w, hi - first};
    const int destTop = y + (lo - srcY);
    return Transfer(dc, RECT{x, destTop, x + w, destTop + (hi - lo)}, &source, sourceRect, SRCCOPY)
               ? static_cast<int>(lines)
               : 0;
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DC* dc = FindDC(handle);
    PixelView view;
    if (!dc || !TargetView(dc, view))
        return CLR_INVALID;
    x += dc->origin.x;
    y += dc->origin.y;
    // The clip is kept within the bitmap's bounds, so a point that passes is also a valid position
    // in the view.
    if (!InClip(dc, x, y))
        return CLR_INVALID;
    return ColorRefFromPixel(GetViewPixel(view, x, y));
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    DC* dc = FindDC(handle);
    PixelView view;
    if (!dc || !TargetView(dc, view))
        return static_cast<COLORREF>(-1);
    x += dc->origin.x;
    y += dc->origin.y;
    if (!InClip(dc, x, y))
        return static_cast<COLORREF>(-1);
    // The colour is first turned into one the bitmap can hold, so the value written and the value
    // answered agree.
    const std::uint32_t pixel = StoredColour(view, PixelFromColorRef(colour));
    SetViewPixel(view, x, y, pixel);
    return ColorRefFromPixel(pixel);
}
