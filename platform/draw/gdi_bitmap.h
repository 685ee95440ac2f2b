// Bitmaps: device-dependent bitmaps (32 bits per pixel, x8r8g8b8, top-down) and device-independent
// sections whose pixel memory the program reads and writes directly.
#pragma once

#include "platform/draw/gdi_objects.h"

// A 32-bit bitmap of the screen's format, all black. A zero width or height gives the stock 1 x 1
// monochrome bitmap, as on the device.
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// Only 32 bits per pixel in one plane; bits (rows of 4 x width bytes, top-down) may be null.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// 1, 4 or 8 bits with the colour table of info, 16 (5-5-5), 24 or 32 bits, uncompressed; biHeight > 0 is
// bottom-up, < 0 top-down; rows are padded to 4 bytes. The memory is zeroed and handed out in *bits. The
// section handle and offset must be null and 0.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Copies up to count bytes of the pixels, rows from the top, each of bmWidthBytes; answers the bytes copied.
LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits);

class CDC;

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP handle) {
        return static_cast<CBitmap*>(CGdiObject::FromHandle(handle));
    }
};
