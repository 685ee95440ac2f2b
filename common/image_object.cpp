/*
 * Reads a BMP or JPEG from a file position and turns it, step by step, into a bitmap selected into
 * a memory DC, from which the drawing calls blit. Construction reads only the headers of a BMP but
 * decodes a JPEG at once; later calls load and convert whatever is still absent. The public
 * operations on the bitmaps take the image's lock, while the private helpers rely on their caller
 * holding it. Some public calls use others with the lock already held, so it has to be re-entrant.
 */
#include "common/image_object.h"

#include "common/jpeg_reader.h"
#include "platform/base/exceptions.h"

#include <memory>
#include <new>

namespace {

// 0xFFFFFFFE, distinct from the CLR_INVALID (0xFFFFFFFF) that GDI answers for a pixel outside the
// bitmap.
constexpr COLORREF kLoadFailed = static_cast<COLORREF>(-2);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Computed in int, so the sum (at most 255 x 255 = 65025) cannot overflow, and rounded down:
// source 100, colour 200, alpha 128 gives (12700 + 25600) / 255 = 150. Alpha 255 gives the pure
// colour.
BYTE Blend(BYTE source, BYTE colour, BYTE alpha) {
    return static_cast<BYTE>((source * (255 - alpha) + colour * alpha) / 255);
}

} // namespace

CImageObject::CImageObject() = default;

CImageObject::CImageObject(FILE* file, std::int32_t offset, std::int32_t size)
    : m_file(file), m_offset(offset), m_size(size) {
    if (!LoadHeader(file, offset)) {
        // The destructor does not run for an object whose constructor throws, so cleanup has to
        // happen here.
        FreeBitmaps();
        AfxThrowUserException();
    }
}

CImageObject::~CImageObject() {
    FreeBitmaps();
}

// Reads from the current position, so the caller must have sought to offset already. The seek back
// matters because DecodeJpeg gets only the file and starts wherever it stands.
bool CImageObject::IsBmpAt(FILE* file, std::int32_t offset) {
    unsigned char signature[2] = {0, 0};
    const bool bmp = std::fread(signature, 1, 2, file) == 2 && signature[0] == 'B' && signature[1] == 'M';
    std::fseek(file, offset, SEEK_SET);
    return bmp;
}

int CImageObject::LoadHeader(FILE* file, std::int32_t offset) {
    if (!file || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0)
        return 0;
    FreeBitmaps();
    return IsBmpAt(file, offset) ? ReadBmpHeader() : DecodeJpeg(file);
}

int CImageObject::ReadBmpHeader() {
    // The pixels are read on first use; the headers are checked now against the bytes the member holds.
    if (!ReadBmpHeaders(m_file, m_offset, m_size, m_fileHeader, m_info))
        return 0;
    m_width = m_info.header.biWidth;
    m_height = m_info.header.biHeight;
    return 1;
}

// Takes ownership of dib in either case: it is attached to m_bitmap, or deleted when the wrapper
// cannot be allocated. Callers therefore test m_bitmap afterwards, and must have no bitmap in it
// beforehand, since the pointer is overwritten.
void CImageObject::AdoptDib(HBITMAP dib) {
    m_bitmap = new (std::nothrow) CBitmap;
    if (m_bitmap)
        m_bitmap->Attach(dib);
    else
        DeleteObject(dib);
}

int CImageObject::DecodeJpeg(FILE* file) {
    HBITMAP dib = DecodeJpegDib(file, m_fileHeader, m_info.header);
    if (!dib)
        return 0;
    AdoptDib(dib);
    if (!m_bitmap)
        return 0;
    m_width = m_info.header.biWidth;
    m_height = m_info.header.biHeight;
    return 1;
}

// Relies on the headers already in m_fileHeader and m_info for a BMP, and leaves m_width and
// m_height alone; a JPEG sets all of them again.
int CImageObject::LoadPixels(FILE* file, std::int32_t offset) {
    if (!file || offset < 0 || std::fseek(file, offset, SEEK_SET) != 0)
        return 0;
    if (!IsBmpAt(file, offset))
        return DecodeJpeg(file);
    HBITMAP dib = ReadBmpPixels(file, offset, m_fileHeader, m_info);
    if (!dib)
        return 0;
    AdoptDib(dib);
    return m_bitmap ? 1 : 0;
}

int CImageObject::CreateDeviceBitmap(CDC* dc) {
    if (!m_bitmap || !dc || !dc->GetSafeHdc())
        return 0;
    if (m_memDC) {
        m_memDC->SelectObject(m_oldBitmap);
        delete m_memDC;
        m_memDC = nullptr;
        m_oldBitmap = nullptr;
    }
    // The new objects stay in locals until all of them exist, so a failure returns with m_bitmap
    // untouched and a later call can try again.
    auto memDC = std::make_unique<CDC>();
    CDC pixels;
    auto device = std::make_unique<CBitmap>();
    if (!memDC->CreateCompatibleDC(dc) || !pixels.CreateCompatibleDC(dc) ||
        !device->CreateCompatibleBitmap(dc, m_width, m_height))
        return 0;
    CBitmap* const pixelsOld = pixels.SelectObject(m_bitmap);
    CBitmap* const memOld = memDC->SelectObject(device.get());
    memDC->BitBlt(0, 0, m_width, m_height, &pixels, 0, 0, SRCCOPY);
    // GDI does not delete a bitmap that is selected into a DC, so the old one is deselected before
    // it is deleted below.
    pixels.SelectObject(pixelsOld);
    pixels.DeleteDC();
    // The DIB section goes: a drawn image keeps one copy of its pixels.
    DeleteObject(m_bitmap->Detach());
    delete m_bitmap;
    m_bitmap = device.release();
    m_memDC = memDC.release();
    // Remembered so that FreeBitmaps can put it back before deleting the device bitmap.
    m_oldBitmap = memOld;
    return 1;
}

// Needs dc only for the first conversion; once the memory DC exists, dc is not looked at.
bool CImageObject::Prepare(CDC* dc) {
    if (m_memDC)
        return true;
    if (!m_bitmap && !LoadPixels(m_file, m_offset))
        return false;
    return CreateDeviceBitmap(dc) != 0;
}

// Deselects the bitmap and deletes the memory DC first, because the bitmap cannot be deleted while
// selected. Both pointers end up null, so repeated calls do nothing.
void CImageObject::FreeBitmaps() {
    if (m_memDC) {
        if (m_oldBitmap)
            m_memDC->SelectObject(m_oldBitmap);
        delete m_memDC;
        m_memDC = nullptr;
        m_oldBitmap = nullptr;
    }
    if (m_bitmap) {
        DeleteObject(m_bitmap->Detach());
        delete m_bitmap;
        m_bitmap = nullptr;
    }
}

int CImageObject::Draw(CDC* dc, int x, int y, DWORD rop) {
    CSingleLock lock(&m_lock, TRUE);
    if (!dc || !Prepare(dc))
        return 0;
    return dc->BitBlt(x, y, m_width, m_height, m_memDC, 0, 0, rop);
}

int CImageObject::DrawPart(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY,
                           DWORD rop) {
    CSingleLock lock(&m_lock, TRUE);
    if (!dc || !Prepare(dc))
        return 0;
    return dc->BitBlt(x, y, width, height, m_memDC, sourceX, sourceY, rop);
}

int CImageObject::StretchDraw(CDC* dc, int x, int y, int width, int height, DWORD rop) {
    CSingleLock lock(&m_lock, TRUE);
    if (!dc || !Prepare(dc))
        return 0;
    return dc->StretchBlt(x, y, width, height, m_memDC, 0, 0, m_width, m_height, rop);
}

COLORREF CImageObject::GetPixel(int x, int y, CDC* dc) {
    CSingleLock lock(&m_lock, TRUE);
    return Prepare(dc) ? m_memDC->GetPixel(x, y) : kLoadFailed;
}

COLORREF CImageObject::SetPixel(int x, int y, COLORREF colour, CDC* dc) {
    CSingleLock lock(&m_lock, TRUE);
    return Prepare(dc) ? m_memDC->SetPixel(x, y, colour) : kLoadFailed;
}

CDC* CImageObject::GetImageDC(CDC* dc) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_memDC) {
        // A bitmap from CreateBlank is already in m_bitmap, so it goes straight to the conversion
        // without touching the file.
        if (!m_bitmap && !LoadPixels(m_file, m_offset))
            return nullptr;
        CreateDeviceBitmap(dc);
    }
    return m_memDC;
}

CDC* CImageObject::GetMemDC() {
    CSingleLock lock(&m_lock, TRUE);
    return m_memDC;
}

bool CImageObject::GetDrawnPixel(int x, int y, COLORREF& colour) {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_memDC)
        return false;
    colour = m_memDC->GetPixel(x, y);
    return true;
}

CBitmap* CImageObject::GetBitmap() {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_bitmap && !LoadPixels(m_file, m_offset))
        return nullptr;
    // With a memory DC this is the device bitmap selected into it, else the DIB section.
    return m_bitmap;
}

void CImageObject::FreeDeviceBitmap() {
    CSingleLock lock(&m_lock, TRUE);
    FreeBitmaps();
}

void CImageObject::Reload(FILE* file, std::int32_t offset) {
    CSingleLock lock(&m_lock, TRUE);
    FreeBitmaps();
    if (!LoadPixels(file, offset))
        AfxThrowUserException();
    // Stored only after the load succeeded, so a failed call keeps the old position for the next
    // use. The length at the new position is not given, hence -1.
    m_file = file;
    m_offset = offset;
    m_size = -1;
}

int CImageObject::CreateBlank(CDC* dc, int width, int height) {
    CSingleLock lock(&m_lock, TRUE);
    FreeBitmaps();
    if (!dc || !dc->GetSafeHdc() || width <= 0 || height <= 0)
        return 0;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateCompatibleBitmap(dc, width, height))
        return 0;
    m_bitmap = bitmap.release();
    m_width = width;
    m_height = height;
    return 1;
}

int CImageObject::CreateBlended(CImageObject* source, CImageObject* mask, COLORREF colour, BYTE alpha,
                                CDC* dc) {
    CSingleLock lock(&m_lock, TRUE);
    // The source's size is known from its headers, so its pixels need not be loaded yet.
    if (!source || !CreateBlank(dc, source->GetWidth(), source->GetHeight()))
        return 0;
    CSingleLock sourceLock(&source->m_lock, TRUE);
    CDC* const target = GetImageDC(dc);
    CDC* const sourceDC = source->GetImageDC(dc);
    if (!target || !sourceDC)
        return 0;
    // The mask plays no part here, since a blend with alpha 0 would change nothing.
    if (alpha == 0) {
        target->BitBlt(0, 0, m_width, m_height, sourceDC, 0, 0, SRCCOPY);
        return 1;
    }
    // Without a mask every pixel is covered.
    CSingleLock maskLock(mask ? &mask->m_lock : &m_lock, TRUE);
    CDC* const maskDC = mask ? mask->GetImageDC(dc) : nullptr;
    for (int y = 0; y < m_height; ++y) {
        for (int x = 0; x < m_width; ++x) {
            // Only exact white counts as covered. Beyond the edge of a smaller mask GetPixel
            // answers CLR_INVALID, which is not kWhite, so those pixels turn white.
            const bool covered = !mask || (maskDC && maskDC->GetPixel(x, y) == kWhite);
            COLORREF pixel = kWhite;
            if (covered) {
                const COLORREF s = sourceDC->GetPixel(x, y);
                pixel = RGB(Blend(GetRValue(s), GetRValue(colour), alpha),
                            Blend(GetGValue(s), GetGValue(colour), alpha),
                            Blend(GetBValue(s), GetBValue(colour), alpha));
            }
            target->SetPixel(x, y, pixel);
        }
    }
    return 1;
}
