// The framework's device-context class over the GDI calls, and a DC owner for cairo surfaces.
#pragma once

#include "platform/base/cstring.h"
#include "platform/draw/gdi_bitmap.h"
#include "platform/draw/gdi_blit.h"
#include "platform/draw/gdi_dc.h"
#include "platform/draw/gdi_objects.h"
#include "platform/draw/gdi_region.h"
#include "platform/draw/gdi_shapes.h"
#include "platform/draw/gdi_text.h"

// Named only through pointers here, so its header is needed just in cdc.cpp.
class CFont;

// Holds one DC handle and owns it: destroying the object, calling DeleteDC or attaching another
// handle deletes the DC, and only Detach lets it go alive. Most methods are one-line calls of the
// GDI function of the same name with m_hDC put first. The "::" in them is essential, because
// without it the name would find the member itself.
class CDC {
public:
    // Starts empty; Attach or CreateCompatibleDC gives it a DC.
    CDC() = default;
    // Deletes the DC it holds.
    virtual ~CDC();
    // Two copies would hold the same handle and both delete it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Assigning this directly bypasses the record that FromHandle consults; Attach and Detach keep
    // the two in step.
    HDC m_hDC = nullptr;

    // Lets a CDC stand wherever a GDI call takes an HDC. An empty object gives null.
    operator HDC() const { return m_hDC; }
    // Reads the member without testing the object, so it must not be called through a null
    // pointer.
    HDC GetSafeHdc() const { return m_hDC; }
    // The object attached to the handle, or one that lives as long as the DC. Null for an unknown handle.
    static CDC* FromHandle(HDC handle);
    // Takes over ownership of the handle on success. FALSE means the handle is unknown, and the
    // object is then empty.
    BOOL Attach(HDC handle);
    // Leaves the object empty and hands the duty to delete the DC to the caller.
    HDC Detach();
    // A null dc is passed on as a null handle. On success the new DC replaces, and so deletes, the
    // one held before.
    BOOL CreateCompatibleDC(CDC* dc);
    // The object itself stays usable and can be attached again. FALSE when it holds nothing.
    BOOL DeleteDC();

    int SaveDC() { return ::SaveDC(m_hDC); }
    // The level is the number an earlier SaveDC answered.
    BOOL RestoreDC(int level) { return ::RestoreDC(m_hDC, level); }

    // These overloads answer the object selected before, which callers keep in order to select it
    // again when they have finished. Null in gives null out and leaves the selection alone, so a
    // null answer cannot be put back to undo anything.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // The pointer's declared type picks the overload: a CGdiObject pointer goes through
    // ::SelectObject, whatever kind of object it refers to.
    CGdiObject* SelectObject(CGdiObject* object);
    // Selects a copy of the region as the clip region; answers its kind.
    int SelectObject(CRgn* region);
    // Answers the object it displaced, not the stock object.
    CGdiObject* SelectStockObject(int index);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    // Makes the same call as SelectObject with a region; a null region becomes a null handle.
    int SelectClipRgn(CRgn* region) {
        return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
    }

    COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hDC); }

    // The source's handle is read during the call and nothing about src is kept.
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                    int srcHeight, DWORD rop);
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT pt) const { return ::GetPixel(m_hDC, pt.x, pt.y); }
    COLORREF SetPixel(int x, int y, COLORREF colour) { return ::SetPixel(m_hDC, x, y, colour); }
    COLORREF SetPixel(POINT pt, COLORREF colour) { return ::SetPixel(m_hDC, pt.x, pt.y, colour); }

    CPoint MoveTo(int x, int y);
    // Unpacks the point for the overload above, which answers the previous position.
    CPoint MoveTo(POINT pt) { return MoveTo(pt.x, pt.y); }
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT pt) { return ::LineTo(m_hDC, pt.x, pt.y); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    // The polygons' points lie one after another in a single array: counts of 3 and 4 use points 0
    // to 2 and 3 to 6.
    BOOL PolyPolygon(const POINT* points, const INT* counts, int polygons) {
        return ::PolyPolygon(m_hDC, points, counts, polygons);
    }
    BOOL Rectangle(int left, int top, int right, int bottom) {
        return ::Rectangle(m_hDC, left, top, right, bottom);
    }
    // The rectangle is read here, so it must not be null; the same goes for the RECT forms of
    // RoundRect and Ellipse.
    BOOL Rectangle(const RECT* rect) {
        return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height) {
        return ::RoundRect(m_hDC, left, top, right, bottom, width, height);
    }
    // corner.x is passed as the width and corner.y as the height of the corner ellipse.
    BOOL RoundRect(const RECT* rect, POINT corner) {
        return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
    }
    BOOL Ellipse(int left, int top, int right, int bottom) {
        return ::Ellipse(m_hDC, left, top, right, bottom);
    }
    BOOL Ellipse(const RECT* rect) {
        return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
    }
    void FillRect(const RECT* rect, CBrush* brush);
    // Fills with the colour through the background colour, which stays set to it afterwards.
    void FillSolidRect(const RECT* rect, COLORREF colour);
    // Takes a width and height, unlike Rectangle, whose last two numbers are edges.
    void FillSolidRect(int x, int y, int width, int height, COLORREF colour);
    void FrameRect(const RECT* rect, CBrush* brush);
    void InvertRect(const RECT* rect) { ::InvertRect(m_hDC, rect); }

    // The length comes from the string; the overload below takes it separately and so can draw
    // part of a buffer.
    int DrawText(const CString& text, RECT* rect, UINT format) {
        return ::DrawText(m_hDC, text, text.GetLength(), rect, format);
    }
    int DrawText(LPCTSTR text, int length, RECT* rect, UINT format) {
        return ::DrawText(m_hDC, text, length, rect, format);
    }
    BOOL TextOut(int x, int y, const CString& text) { return ::TextOut(m_hDC, x, y, text, text.GetLength()); }
    BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    // advances holds one distance per character, or is null for the font's own spacing.
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const CString& text, const INT* advances) {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, static_cast<UINT>(text.GetLength()), advances);
    }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, LPCTSTR text, UINT length,
                    const INT* advances) {
        return ::ExtTextOut(m_hDC, x, y, options, rect, text, length, advances);
    }
    // The second argument selects the overload below, so this does not call itself.
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    CSize GetTextExtent(LPCTSTR text, int length) const;
    BOOL GetTextMetrics(TEXTMETRICW* metrics) const { return ::GetTextMetrics(m_hDC, metrics); }
};

// Owns a DC drawing into a cairo RGB24 image (see CreateSurfaceDC).
class CSurfaceDC : public CDC {
public:
    CSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip) {
        // The inherited destructor deletes this DC. If the handle is not a known DC, the object
        // stays empty, which m_hDC shows by being null. The class does not destroy the surface
        // itself.
        Attach(::CreateSurfaceDC(surface, origin, clip));
    }
};
