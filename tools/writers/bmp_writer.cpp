/*
 * Builds uncompressed bitmaps in memory from a callback that supplies each pixel. MakeBmp packs
 * the rows and derives headers that agree with them, Bytes then joins the parts exactly as they
 * stand, so a caller can change fields in between, and WriteBmp does both steps at once. Up to 8
 * bits per pixel the callback's value is a colour table index; above that it is a COLORREF.
 */
#include "tools/writers/bmp_writer.h"

namespace {

template <class T>
void Append(std::string& out, const T& value) {
    // Copies the object's memory as it is, which suits the packed little-endian structures of the
    // format.
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::size_t Stride(int width, int bits) {
    // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 4 units
    // or 16 bytes.
    return ((static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32) * 4;
}

// One row in the stored form.
std::string PackRow(int width, int bits, int y, const std::function<std::uint32_t(int, int)>& pixel) {
    std::string row(Stride(width, bits), '\0');
    auto* bytes = reinterpret_cast<std::uint8_t*>(row.data());
    for (int x = 0; x < width; ++x) {
        const std::uint32_t value = pixel(x, y);
        switch (bits) {
        case 1:
            // The leftmost pixel takes the highest bit, so x = 10 lands in bit 5 of byte 1. The OR
            // relies on the row starting as zeros.
            bytes[x / 8] |= static_cast<std::uint8_t>((value & 1) << (7 - x % 8));
            break;
        case 4:
            bytes[x / 2] |= static_cast<std::uint8_t>((value & 15) << (x % 2 ? 0 : 4));
            break;
        case 8:
            bytes[x] = static_cast<std::uint8_t>(value);
            break;
        case 16: {
            // Five bits per channel with red on top and the highest bit clear; pure red becomes
            // 0x7C00.
            const auto word = static_cast<std::uint16_t>(
                ((GetRValue(value) >> 3) << 10) | ((GetGValue(value) >> 3) << 5) | (GetBValue(value) >> 3));
            bytes[2 * x] = static_cast<std::uint8_t>(word);
            bytes[2 * x + 1] = static_cast<std::uint8_t>(word >> 8);
            break;
        }
        default: {
            // At 32 bits the fourth byte of each pixel is left zero.
            const int size = bits / 8;
            bytes[size * x] = GetBValue(value);
            bytes[size * x + 1] = GetGValue(value);
            bytes[size * x + 2] = GetRValue(value);
            break;
        }
        }
    }
    return row;
}

} // namespace

BITMAPINFOHEADER UncompressedInfoHeader(int width, int height, int bitsPerPixel) {
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = static_cast<WORD>(bitsPerPixel);
    info.biCompression = BI_RGB;
    return info;
}

RGBQUAD Quad(COLORREF colour) {
    return RGBQUAD{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
}

std::string BmpFileDesc::Bytes() const {
    std::string out;
    Append(out, fileHeader);
    Append(out, infoHeader);
    out += infoExtra;
    for (const RGBQUAD& quad : colourTable)
        Append(out, quad);
    out += pixels;
    out += trailer;
    return out;
}

BmpFileDesc MakeBmp(int width, int height, int bitsPerPixel,
                    const std::function<std::uint32_t(int x, int y)>& pixel,
                    const std::vector<RGBQUAD>& colourTable) {
    BmpFileDesc layout;
    if (bitsPerPixel <= 8) {
        layout.colourTable = colourTable;
        // biClrUsed stays 0, which means a full table, so a short one is filled with black and a
        // long one cut: 4 bits always give 16 entries.
        layout.colourTable.resize(std::size_t{1} << bitsPerPixel, RGBQUAD{0, 0, 0, 0});
    }
    // A positive biHeight means that the bottom row is stored first.
    for (int y = height - 1; y >= 0; --y)
        layout.pixels += PackRow(width, bitsPerPixel, y, pixel);
    layout.infoHeader = UncompressedInfoHeader(width, height, bitsPerPixel);
    layout.infoHeader.biSizeImage = static_cast<DWORD>(layout.pixels.size());
    BITMAPFILEHEADER& file = layout.fileHeader;
    file.bfType = 0x4D42;
    // For 1 bit per pixel this is 14 + 40 + 8 = 62. An infoExtra filled in later moves the pixels
    // without changing this value.
    file.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) +
                                        4 * layout.colourTable.size());
    file.bfSize = static_cast<DWORD>(file.bfOffBits + layout.pixels.size());
    return layout;
}

std::string WriteBmp(int width, int height, int bitsPerPixel,
                     const std::function<std::uint32_t(int x, int y)>& pixel,
                     const std::vector<RGBQUAD>& colourTable) {
    return MakeBmp(width, height, bitsPerPixel, pixel, colourTable).Bytes();
}
