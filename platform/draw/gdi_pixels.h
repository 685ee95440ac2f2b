// Pixel memory of bitmaps and surfaces, and the conversions between its formats. Inside the drawing layer
// every computation works on x8r8g8b8 words (0x00RRGGBB, the unused byte 0); bitmaps of other formats are
// read into and written from rows of such words.
#pragma once

#include "platform/base/wintypes.h"

#include <cstddef>
#include <cstdint>

namespace gdi {

constexpr std::uint32_t kColourBits = 0x00FFFFFF;

// COLORREF is 0x00BBGGRR; a pixel word is 0x00RRGGBB.
constexpr std::uint32_t PixelFromColorRef(COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF ColorRefFromPixel(std::uint32_t p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// A rectangle of pixel memory: 1, 4 or 8 bits per pixel with a colour table, 16 (5-5-5), 24 or 32 bits.
struct PixelView {
    std::uint8_t* top = nullptr; // the first byte of the top row
    std::ptrdiff_t pitch = 0;    // bytes from one row to the row below it (negative for bottom-up memory)
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    const std::uint32_t* palette = nullptr; // x8r8g8b8 colour table for 1, 4 and 8 bits per pixel
    int paletteSize = 0;

    std::uint8_t* Row(int y) const { return top + y * pitch; }
    std::uint32_t* Row32(int y) const { return reinterpret_cast<std::uint32_t*>(Row(y)); }
    bool IsNative() const { return bitsPerPixel == 32; }
    bool Valid() const { return top != nullptr && width > 0 && height > 0; }
};

// Bytes of one row of width pixels at the given depth, raised to a multiple of 4 as in device-independent
// bitmaps; 0 for a depth that is not supported.
std::size_t DibStride(int width, int bitsPerPixel);

// count pixels of row y from column x as x8r8g8b8 words: a pointer into the view when it holds 32-bit
// pixels, otherwise the pixels converted into scratch.
const std::uint32_t* ReadPixels(const PixelView& view, int x, int y, int count, std::uint32_t* scratch);
// Always converts (or copies) into out.
void ConvertPixels(const PixelView& view, int x, int y, int count, std::uint32_t* out);
// Stores count x8r8g8b8 words into row y from column x, converting to the view's format.
void WritePixels(const PixelView& view, int x, int y, int count, const std::uint32_t* pixels);

std::uint32_t GetViewPixel(const PixelView& view, int x, int y);
void SetViewPixel(const PixelView& view, int x, int y, std::uint32_t pixel);

// The colour a pixel takes when stored in the view (the nearest table colour, or 5-5-5 precision).
std::uint32_t StoredColour(const PixelView& view, std::uint32_t pixel);

// Per-thread rows of x8r8g8b8 words for conversions; slot 0..3 are independent buffers.
std::uint32_t* ScratchRow(int slot, int count);

} // namespace gdi
