// One picture of the program (a skin part, an icon, a map symbol, a fill pattern, a photo): a BMP or JPEG
// read from a packed archive's member or from a known position in another open file, drawn by blits.
//
// An image passes through three forms, each made on demand: the headers only (a BMP right after
// construction), a DIB section holding the pixels (a JPEG right after construction), and a
// device-compatible bitmap selected into the image's own memory DC, from which every draw blits. Once the
// device bitmap exists the DIB section is deleted, so a drawn image holds one copy of its pixels.
// FreeDeviceBitmap goes back to the headers only; the next use reads the picture again.
//
// Threads: images are drawn on the user-interface thread, but the image cache may give their memory back
// from another thread (a map load that ran out of memory). Every operation that makes, uses or frees the
// bitmaps holds the image's lock, so a release waits for a draw in progress and the next draw reloads.
// The pointers that GetImageDC, GetMemDC and GetBitmap hand out stay valid only while nothing frees the
// image: a caller that keeps using them on a thread where a release may run holds GetLock() meanwhile.
#pragma once

#include "platform/base/sync.h"
#include "platform/draw/bmp_file.h"
#include "platform/draw/cdc.h"

#include <cstdint>
#include <cstdio>

class CImageObject {
public:
    // An empty image: no position, nothing loaded; drawing it draws nothing.
    CImageObject();
    // The picture at offset in file, whose first two bytes tell a BMP ("BM") from a JPEG. size: the bytes
    // the picture may occupy (an archive member's size), or -1 for the rest of the file; a BMP whose
    // headers do not fit into them is refused. Throws CUserException when the position is invalid, the BMP
    // headers are bad or the JPEG cannot be decoded.
    CImageObject(FILE* file, std::int32_t offset, std::int32_t size = -1);
    virtual ~CImageObject();
    CImageObject(const CImageObject&) = delete;
    CImageObject& operator=(const CImageObject&) = delete;

    // The drawing calls make the device bitmap first when needed (loading the pixels, compatible with dc)
    // and answer 0 when that fails, else the blit's result.
    int Draw(CDC* dc, int x, int y, DWORD rop);
    int DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, DWORD rop);
    int StretchDraw(CDC* dc, int x, int y, int width, int height, DWORD rop);

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

    // A pixel of the device bitmap (made when needed); -2 when the picture cannot be loaded or converted.
    COLORREF GetPixel(int x, int y, CDC* dc);
    COLORREF SetPixel(int x, int y, COLORREF colour, CDC* dc);
    // Loads the pixels (null when that fails), converts them when needed and answers the memory DC, which
    // is null when the conversion failed.
    CDC* GetImageDC(CDC* dc);
    // The memory DC as it is, without loading: null before the first conversion and after a release.
    CDC* GetMemDC();
    // The pixel of the device bitmap at (x, y) without loading anything: false when the image has no
    // memory DC, else true with the colour (CLR_INVALID outside the bitmap). One step under the lock, for
    // hit tests that must not race with a release.
    bool GetDrawnPixel(int x, int y, COLORREF& colour);
    // Loads the pixels when needed (null when that fails); the device bitmap when it exists, else the DIB
    // section.
    CBitmap* GetBitmap();

    // Frees the bitmaps and the memory DC; headers, size and position stay, and the next use reloads.
    void FreeDeviceBitmap();
    // Frees the bitmaps and loads the pixels at the new position with the current headers (a JPEG is
    // decoded anew); throws CUserException when that fails.
    void Reload(FILE* file, std::int32_t offset);
    // Replaces the bitmaps by a black device-compatible bitmap of width x height: 1, or 0 when it cannot be
    // made (the image is then empty).
    int CreateBlank(CDC* dc, int width, int height);
    // A blank image of the source's size where each pixel under a white mask pixel is the source pixel
    // blended with colour ((source x (255 - alpha) + colour x alpha) / 255 per channel) and every other
    // pixel white; alpha 0 copies the source as it is. 1, or 0 when the blank image cannot be made.
    int CreateBlended(CImageObject* source, CImageObject* mask, COLORREF colour, BYTE alpha, CDC* dc);

    // Held by every call above that touches the bitmaps.
    CCriticalSection& GetLock() { return m_lock; }

private:
    int LoadHeader(FILE* file, std::int32_t offset);
    int ReadBmpHeader();
    int DecodeJpeg(FILE* file);
    int LoadPixels(FILE* file, std::int32_t offset);
    int CreateDeviceBitmap(CDC* dc);
    // The device bitmap in the memory DC, loading and converting as needed; false when that fails.
    bool Prepare(CDC* dc);
    void FreeBitmaps();
    // True when the bytes at offset start a BMP; the position is left at offset.
    static bool IsBmpAt(FILE* file, std::int32_t offset);
    void AdoptDib(HBITMAP dib);

    FILE* m_file = nullptr;
    std::int32_t m_offset = -1;
    BITMAPFILEHEADER m_fileHeader{};
    BmpInfo m_info{}; // the info header with the colour table directly behind it
    CBitmap* m_oldBitmap = nullptr;
    CBitmap* m_bitmap = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    CDC* m_memDC = nullptr;
    std::int32_t m_size = -1; // bytes the picture may occupy from m_offset; -1: to the end of the file
    CCriticalSection m_lock;
};
