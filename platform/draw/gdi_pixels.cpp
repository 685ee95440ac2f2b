/*
 * Moves rows of pixels between bitmaps of 1 to 32 bits a pixel and the 32-bit form, red in bits 16
 * to 23 and blue lowest, that drawing code works in. ConvertPixels reads a run and WritePixels
 * stores one; the single-pixel calls are runs of length one. Depths with a palette look colours up
 * by index when reading and search for the nearest entry when writing, so a stored colour can
 * differ from the one asked for, and StoredColour tells which one results. Coordinates are not
 * checked here: callers must pass runs that lie inside the view.
 */
#include "platform/draw/gdi_pixels.h"

#include <cstring>
#include <vector>

namespace gdi {

namespace {

// 5-bit channels widen by repeating their top bits, so that 31 becomes 255 and white stays white.
inline std::uint32_t Widen5(std::uint32_t v) {
    // For example 16 becomes 128 | 4 = 132, and 0 stays 0.
    return (v << 3) | (v >> 2);
}

inline std::uint32_t From555(std::uint16_t v) {
    return (Widen5((v >> 10) & 31) << 16) | (Widen5((v >> 5) & 31) << 8) | Widen5(v & 31);
}

// Drops the low three bits of each channel without rounding. A channel of 200 is stored as 25 and
// reads back as 206; 206 gives 25 again, so storing a second time changes nothing more.
inline std::uint16_t To555(std::uint32_t p) {
    return static_cast<std::uint16_t>((((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31));
}

// Finds the entry with the smallest squared distance over the three channels. An exact match ends
// the search at once, and among equal distances the lowest index wins. With an empty palette the
// answer is 0.
int NearestIndex(const PixelView& view, std::uint32_t pixel) {
    pixel &= kColourBits;
    int best = 0;
    // Negative means no entry has been measured yet, since a real distance is at least 0.
    long bestDistance = -1;
    for (int i = 0; i < view.paletteSize; ++i) {
        const std::uint32_t c = view.palette[i] & kColourBits;
        if (c == pixel)
            return i;
        const long dr = static_cast<long>((c >> 16) & 0xFF) - static_cast<long>((pixel >> 16) & 0xFF);
        const long dg = static_cast<long>((c >> 8) & 0xFF) - static_cast<long>((pixel >> 8) & 0xFF);
        const long db = static_cast<long>(c & 0xFF) - static_cast<long>(pixel & 0xFF);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

inline std::uint32_t PaletteColour(const PixelView& view, unsigned index) {
    // Pixel data can hold indices beyond a short palette; those read as black and never touch
    // memory past the table.
    return index < static_cast<unsigned>(view.paletteSize) ? view.palette[index] & kColourBits : 0;
}

} // namespace

std::size_t DibStride(int width, int bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        // Rounds each row up to whole 32-bit words. Three pixels of 24 bits are 72 bits, (72 + 31)
        // / 32 = 3 words, so 12 bytes for 9 bytes of colour. Other depths give 0.
        return ((static_cast<std::size_t>(width) * bitsPerPixel + 31) / 32) * 4;
    default:
        return 0;
    }
}

void ConvertPixels(const PixelView& view, int x, int y, int count, std::uint32_t* out) {
    const std::uint8_t* row = view.Row(y);
    switch (view.bitsPerPixel) {
    case 32:
        // Copies the unused top byte as it is, so a caller that compares or combines colours has
        // to mask it, as GetViewPixel does.
        std::memcpy(out, row + static_cast<std::size_t>(x) * 4, static_cast<std::size_t>(count) * 4);
        break;
    case 24: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        int i = 0;
        // Four pixels from three little-endian words: B0 G0 R0 B1 | G1 R1 B2 G2 | R2 B3 G3 R3.
        for (; i + 4 <= count; i += 4, p += 12) {
            std::uint32_t a, b, c;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + 4, 4);
            std::memcpy(&c, p + 8, 4);
            out[i] = a & kColourBits;
            out[i + 1] = (a >> 24) | ((b & 0xFFFF) << 8);
            out[i + 2] = (b >> 16) | ((c & 0xFF) << 16);
            out[i + 3] = c >> 8;
        }
        for (; i < count; ++i, p += 3)
            out[i] =
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
        break;
    }
    case 16: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
        for (int i = 0; i < count; ++i, p += 2)
            out[i] = From555(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        break;
    }
    case 8:
        for (int i = 0; i < count; ++i)
            out[i] = PaletteColour(view, row[x + i]);
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            const int c = x + i;
            const std::uint8_t byte = row[c >> 1];
            // Even columns sit in the high half of the byte: columns 6 and 7 share byte 3, with 6
            // on top.
            out[i] = PaletteColour(view, (c & 1) ? (byte & 0x0F) : (byte >> 4));
        }
        break;
    case 1:
        for (int i = 0; i < count; ++i) {
            const int c = x + i;
            // The leftmost pixel is the top bit. Column 10 is in byte 1, shifted down by 7 - 2 =
            // 5.
            out[i] = PaletteColour(view, (row[c >> 3] >> (7 - (c & 7))) & 1);
        }
        break;
    default:
        std::memset(out, 0, static_cast<std::size_t>(count) * 4);
        break;
    }
}

// For a native view the result points straight into the bitmap and scratch stays untouched, so
// later writes to the bitmap show through it. Use the returned pointer, not scratch.
const std::uint32_t* ReadPixels(const PixelView& view, int x, int y, int count, std::uint32_t* scratch) {
    if (view.IsNative())
        return view.Row32(y) + x;
    ConvertPixels(view, x, y, count, scratch);
    return scratch;
}

void WritePixels(const PixelView& view, int x, int y, int count, const std::uint32_t* pixels) {
    std::uint8_t* row = view.Row(y);
    switch (view.bitsPerPixel) {
    case 32: {
        std::uint32_t* p = reinterpret_cast<std::uint32_t*>(row) + x;
        // The source may be a pointer that ReadPixels gave into this same bitmap: an identical
        // address needs no copy, and memmove copes with runs that overlap.
        if (p != pixels)
            std::memmove(p, pixels, static_cast<std::size_t>(count) * 4);
        break;
    }
    case 24: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        for (int i = 0; i < count; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(pixels[i]);
            p[1] = static_cast<std::uint8_t>(pixels[i] >> 8);
            p[2] = static_cast<std::uint8_t>(pixels[i] >> 16);
        }
        break;
    }
    case 16: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
        for (int i = 0; i < count; ++i, p += 2) {
            const std::uint16_t v = To555(pixels[i]);
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
        }
        break;
    }
    case 8:
    case 4:
    case 1: {
        // Runs of one colour are common (fills, masks): remember the last match.
        std::uint32_t lastPixel = ~0u;
        int lastIndex = 0;
        for (int i = 0; i < count; ++i) {
            if ((pixels[i] & kColourBits) != lastPixel) {
                lastPixel = pixels[i] & kColourBits;
                lastIndex = NearestIndex(view, lastPixel);
            }
            const int c = x + i;
            if (view.bitsPerPixel == 8) {
                row[c] = static_cast<std::uint8_t>(lastIndex);
            } else if (view.bitsPerPixel == 4) {
                std::uint8_t& byte = row[c >> 1];
                // Two pixels share the byte, so the neighbour's half is kept. Threads writing
                // adjacent columns of one row would therefore disturb each other.
                byte = (c & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (lastIndex & 0x0F))
                               : static_cast<std::uint8_t>((byte & 0x0F) | ((lastIndex & 0x0F) << 4));
            } else {
                std::uint8_t& byte = row[c >> 3];
                // Column 10 gives 0x80 >> 2 = 0x20 in byte 1; the other seven pixels of the byte
                // keep their values.
                const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (c & 7));
                byte = (lastIndex & 1) ? static_cast<std::uint8_t>(byte | bit)
                                       : static_cast<std::uint8_t>(byte & ~bit);
            }
        }
        break;
    }
    default:
        break;
    }
}

std::uint32_t GetViewPixel(const PixelView& view, int x, int y) {
    std::uint32_t pixel;
    ConvertPixels(view, x, y, 1, &pixel);
    return pixel & kColourBits;
}

void SetViewPixel(const PixelView& view, int x, int y, std::uint32_t pixel) {
    const std::uint32_t value = pixel & kColourBits;
    WritePixels(view, x, y, 1, &value);
}

// Predicts what reading back gives after a write, without touching the bitmap, by running the same
// conversions both ways. At 24 and 32 bits the colour comes back unchanged.
std::uint32_t StoredColour(const PixelView& view, std::uint32_t pixel) {
    pixel &= kColourBits;
    switch (view.bitsPerPixel) {
    case 16:
        return From555(To555(pixel));
    case 8:
    case 4:
    case 1:
        return PaletteColour(view, static_cast<unsigned>(NearestIndex(view, pixel)));
    default:
        return pixel;
    }
}

// Each thread has four reusable rows, so up to four can be in use at once under different slots;
// slot 4 wraps round to slot 0. The contents are whatever the last use left. A larger request for
// the same slot may move the row, which makes earlier pointers to it invalid.
std::uint32_t* ScratchRow(int slot, int count) {
    thread_local std::vector<std::uint32_t> rows[4];
    auto& row = rows[slot & 3];
    if (row.size() < static_cast<std::size_t>(count))
        row.resize(static_cast<std::size_t>(count) + 64);
    return row.data();
}

} // namespace gdi
