// Drawing objects (pens, brushes, stock objects) and the framework's wrappers for all GDI objects.
#pragma once

#include "platform/draw/gdi_types.h"

HGDIOBJ GetStockObject(int index);
// FALSE for an unknown handle and for an object still selected into a device context (it stays valid).
// Stock objects are never deleted.
BOOL DeleteObject(HGDIOBJ object);
// Copies the object's description (LOGPEN, LOGBRUSH, BITMAP or DIBSECTION, LOGFONTW) into buffer and
// answers the bytes written; with a null buffer, the bytes needed. 0 for an unknown handle.
int GetObject(HGDIOBJ object, int size, LPVOID buffer);
DWORD GetObjectType(HGDIOBJ object);

// Widths of 0 and 1 make one-pixel pens; wider pens have round ends and joins. Dashed and dotted styles
// are drawn only by one-pixel pens: a wider pen of those styles draws solid.
HPEN CreatePen(int style, int width, COLORREF colour);
HBRUSH CreateSolidBrush(COLORREF colour);
// The brush keeps its own copy of the bitmap's pixels; the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP bitmap);

class CBitmap;

// The framework's owner of one GDI object: deletes it when destroyed.
class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // The object attached to the handle; for a handle without one, an object that lives as long as the
    // GDI object does. Null for an unknown handle.
    static CGdiObject* FromHandle(HGDIOBJ handle);
    // Takes over the handle (an object held before is deleted first).
    BOOL Attach(HGDIOBJ handle);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    BOOL CreateStockObject(int index);
    int GetObject(int size, LPVOID buffer) const;
    UINT GetObjectType() const;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
    BOOL CreatePen(int style, int width, COLORREF colour);
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN handle) { return static_cast<CPen*>(CGdiObject::FromHandle(handle)); }
    int GetLogPen(LOGPEN* logPen) const { return GetObject(sizeof(LOGPEN), logPen); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
    explicit CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }
    BOOL CreateSolidBrush(COLORREF colour);
    BOOL CreatePatternBrush(CBitmap* bitmap);
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH handle) { return static_cast<CBrush*>(CGdiObject::FromHandle(handle)); }
    int GetLogBrush(LOGBRUSH* logBrush) const { return GetObject(sizeof(LOGBRUSH), logBrush); }
};
