// Block transfers between device contexts with raster operations, device-independent pixels drawn from
// memory, and single pixels. Pixels convert between all bitmap formats on the way.
#pragma once

#include "platform/draw/gdi_types.h"

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop);
// Scales the source rectangle to the destination rectangle: nearest pixel, or an area average in
// HALFTONE stretch mode. Sizes must be positive.
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, DWORD rop);
// Draws from packed DIB memory (info and bits as for CreateDIBSection). The source rectangle is in the
// DIB's own coordinates, whose origin is the lower-left corner of a bottom-up DIB. Answers the number of
// scan lines drawn, 0 on failure.
int StretchDIBits(HDC dst, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Copies scan lines startScan .. startScan + lines - 1 (counted from the bottom of the DIB) held in bits.
int SetDIBitsToDevice(HDC dst, int x, int y, DWORD width, DWORD height, int srcX, int srcY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);

// CLR_INVALID outside the DC's bitmap or clip.
COLORREF GetPixel(HDC dc, int x, int y);
// Answers the colour stored (the nearest the bitmap can hold), -1 outside.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
