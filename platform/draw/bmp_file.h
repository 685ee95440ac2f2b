// Windows BMP pictures read into DIB sections: the checked header reading that the image objects and the
// shell's bitmap loader share.
//
// Only the plain form is read: uncompressed (BI_RGB) bottom-up rows of 1, 4, 8, 16, 24 or 32 bits, an info
// header of at least 40 bytes (a longer one is skipped) and the colour table behind it. Every size in the
// headers is checked against the bytes the picture may occupy before anything is allocated or read, so a
// damaged or hostile file fails to load instead of writing past the pixel memory.
#pragma once

#include "platform/draw/gdi_types.h"

#include <cstdint>
#include <cstdio>

// The info header with room for a full colour table directly behind it, so that the two together are the
// BITMAPINFO that CreateDIBSection takes.
struct BmpInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];

    const BITMAPINFO* AsBitmapInfo() const { return reinterpret_cast<const BITMAPINFO*>(this); }
};
static_assert(sizeof(BmpInfo) == sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));

// Bytes of one pixel row before its padding: 1 bit (w + 7) / 8, 4 bits (w + 1) / 2, 8 bits w, 16 bits 2w,
// 24 bits 3w, 32 bits 4w; 0 for any other depth.
std::int64_t BmpRowBytes(int width, int bitsPerPixel);
// The row bytes raised to the next multiple of 4.
std::int64_t BmpStride(int width, int bitsPerPixel);

// Checks the two headers of a BMP that has `available` bytes, with the 40-byte form of the info header
// and the colour-table entries that follow it in the file (`tableEntries`, 0 above 8 bits per pixel).
// On success the info header is made ready for CreateDIBSection: biSize 40, biSizeImage the stride times
// the height (the stored value is not trusted), biClrUsed the number of table entries. False for anything
// this reading does not handle or that does not fit into the available bytes.
bool CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, BITMAPINFOHEADER& info, std::int64_t storedInfoSize,
                     std::int64_t available, int& tableEntries);

// Reads and checks the headers and colour table of the BMP at offset. available: the bytes the picture
// may occupy from offset on (an archive member's size), or -1 for the rest of the file. Unused table
// entries are zeroed. False when the headers cannot be read or fail the checks.
bool ReadBmpHeaders(FILE* file, long offset, std::int64_t available, BITMAPFILEHEADER& fileHeader,
                    BmpInfo& info);

// A DIB section made from checked headers (ReadBmpHeaders) holding the pixels read from offset + the
// file header's pixel offset. Null when the section cannot be made or the pixels cannot all be read.
HBITMAP ReadBmpPixels(FILE* file, long offset, const BITMAPFILEHEADER& fileHeader, const BmpInfo& info);

// The shell's loader: the BMP file at the device path as a DIB section of its own depth; null when the file
// cannot be opened or is not a BMP this reading handles.
HBITMAP SHLoadDIBitmap(LPCWSTR path);
