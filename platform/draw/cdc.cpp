/*
 * Ties CDC objects to the DC records behind their handles. A record's dcWrapper names the attached
 * CDC without owning it, and ownDcWrapper owns a stand-by made by FromHandle when none is
 * attached. Attach and Detach keep dcWrapper in step with m_hDC, so a handle must be detached
 * before its DC is deleted. The drawing and selection methods pass m_hDC to the GDI calls and turn
 * returned handles back into objects; FillSolidRect works on the record itself.
 */
#include "platform/draw/cdc.h"

#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_internal.h"

using namespace gdi;

CDC::~CDC() {
    // Detach runs first, as the argument, so the record no longer points to this dying object when
    // the DC is deleted.
    if (m_hDC)
        ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC handle) {
    DC* dc = FindDC(handle);
    if (!dc)
        return nullptr;
    if (dc->dcWrapper)
        return dc->dcWrapper;
    if (!dc->ownDcWrapper) {
        dc->ownDcWrapper = std::make_unique<CDC>();
        // The handle is stored directly, not through Attach, which leaves dcWrapper free for a CDC
        // attached later.
        dc->ownDcWrapper->m_hDC = handle;
    }
    return dc->ownDcWrapper.get();
}

BOOL CDC::Attach(HDC handle) {
    // The DC held so far is deleted, not just released, and this happens before the new handle is
    // looked up.
    if (m_hDC)
        DeleteDC();
    DC* dc = FindDC(handle);
    if (!dc)
        return FALSE;
    m_hDC = handle;
    // The first CDC attached stays the one FromHandle answers; a further one only holds the
    // handle.
    if (!dc->dcWrapper)
        dc->dcWrapper = this;
    return TRUE;
}

HDC CDC::Detach() {
    HDC handle = m_hDC;
    // Another CDC may be the registered one, and its entry must survive this call.
    if (DC* dc = FindDC(handle); dc && dc->dcWrapper == this)
        dc->dcWrapper = nullptr;
    m_hDC = nullptr;
    return handle;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) {
    HDC handle = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    // When no DC can be made, Attach is not reached and the object keeps the DC it had.
    return handle ? Attach(handle) : FALSE;
}

BOOL CDC::DeleteDC() {
    if (!m_hDC)
        return FALSE;
    return ::DeleteDC(Detach());
}

CPen* CDC::SelectObject(CPen* pen) {
    // ::SelectObject answers the handle selected before, which becomes the returned object. A null
    // pen selects nothing; the overloads below work alike.
    return pen ? CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, *pen))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* brush) {
    return brush ? CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, *brush))) : nullptr;
}

CFont* CDC::SelectObject(CFont* font) {
    return font ? CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, *font))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap) {
    return bitmap ? CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, *bitmap))) : nullptr;
}

CGdiObject* CDC::SelectObject(CGdiObject* object) {
    return object ? CGdiObject::FromHandle(::SelectObject(m_hDC, object->m_hObject)) : nullptr;
}

int CDC::SelectObject(CRgn* region) {
    return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr);
}

CGdiObject* CDC::SelectStockObject(int index) {
    HGDIOBJ stock = ::GetStockObject(index);
    return stock ? CGdiObject::FromHandle(::SelectObject(m_hDC, stock)) : nullptr;
}

CPen* CDC::GetCurrentPen() const {
    return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const {
    return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, DWORD rop) {
    // A null source goes on as a null DC, the form for raster operations that read no source, such
    // as PATCOPY.
    return ::BitBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* src, int srcX, int srcY, int srcWidth,
                     int srcHeight, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, src ? src->m_hDC : nullptr, srcX, srcY, srcWidth,
                        srcHeight, rop);
}

CPoint CDC::MoveTo(int x, int y) {
    // Starts at zero so that the answer is defined even if no position is written.
    POINT previous{0, 0};
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

void CDC::FillRect(const RECT* rect, CBrush* brush) {
    ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF colour) {
    DC* dc = FindDC(m_hDC);
    if (!dc || !rect)
        return;
    // Only the low 24 bits are kept: 0xFF123456 becomes 0x123456.
    dc->state.bkColour = colour & 0xFFFFFF;
    // A temporary brush outside the handle table does the filling, so the brush selected in the DC
    // is untouched.
    Brush brush;
    brush.colour = colour & 0xFFFFFF;
    FillWithBrush(dc, *rect, &brush);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF colour) {
    // Sizes become edges: x 10 and width 20 give right 30.
    const RECT rect{x, y, x + width, y + height};
    FillSolidRect(&rect, colour);
}

void CDC::FrameRect(const RECT* rect, CBrush* brush) {
    ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr);
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const {
    SIZE size{0, 0};
    ::GetTextExtentPoint32(m_hDC, text, length, &size);
    return CSize(size);
}
