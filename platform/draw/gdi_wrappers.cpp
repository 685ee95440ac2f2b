// The framework's C++ owners of GDI objects.
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_internal.h"

#include <mutex>

using namespace gdi;

namespace {

// Makes an empty wrapper of the class that matches the kind. FromHandle stores into the result
// without testing it, so a kind whose handles get that far needs a case here; DCs are turned away
// before.
std::unique_ptr<CGdiObject> MakeWrapper(Kind kind) {
    switch (kind) {
    case Kind::Pen:
        return std::make_unique<CPen>();
    case Kind::Brush:
        return std::make_unique<CBrush>();
    case Kind::Bitmap:
        return std::make_unique<CBitmap>();
    case Kind::Region:
        return std::make_unique<CRgn>();
    case Kind::Font:
        return std::make_unique<CFont>();
    default:
        return nullptr;
    }
}

// Guards the objects' wrapper pointers: the stock objects and the memory DCs' default bitmap are shared by
// every thread, and the first FromHandle of one makes its wrapper.
std::mutex& WrapperMutex() {
    static std::mutex mutex;
    return mutex;
}

} // namespace

CGdiObject::~CGdiObject() {
    DeleteObject();
}

// An attached wrapper is preferred; without one the object gets its own, made on the first request
// and answered again by later ones. The object owns that wrapper through ownWrapper, so the caller
// must not delete it. Unknown handles and DCs give null.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) {
    Object* object = Find(handle);
    if (!object || object->kind == Kind::DC)
        return nullptr;
    std::lock_guard lock(WrapperMutex());
    if (object->wrapper)
        return object->wrapper;
    if (!object->ownWrapper) {
        object->ownWrapper = MakeWrapper(object->kind);
        // Set directly, since Attach would lock the same non-recursive mutex a second time.
        object->ownWrapper->m_hObject = handle;
    }
    return object->ownWrapper.get();
}

// Deletes the object held so far before looking at the new handle, so a refused handle leaves this
// wrapper empty.
BOOL CGdiObject::Attach(HGDIOBJ handle) {
    if (m_hObject)
        DeleteObject();
    Object* object = Find(handle);
    if (!object || object->kind == Kind::DC)
        return FALSE;
    m_hObject = handle;
    std::lock_guard lock(WrapperMutex());
    // The first wrapper attached stays the one that FromHandle answers; a later one holds the
    // handle without being registered.
    if (!object->wrapper)
        object->wrapper = this;
    return TRUE;
}

// Gives the object up without deleting it, which leaves the handle to the caller. The registration
// is cleared only when it is this wrapper's, so another wrapper attached to the same object stays
// known to FromHandle.
HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ handle = m_hObject;
    if (Object* object = Find(handle)) {
        std::lock_guard lock(WrapperMutex());
        if (object->wrapper == this)
            object->wrapper = nullptr;
    }
    m_hObject = nullptr;
    return handle;
}

BOOL CGdiObject::DeleteObject() {
    if (!m_hObject)
        return FALSE;
    // Detach clears the registration and m_hObject first, so the object no longer points to this
    // wrapper while it is deleted, and the wrapper is empty even when the deletion fails.
    return ::DeleteObject(Detach());
}

BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ handle = ::GetStockObject(index);
    return handle ? Attach(handle) : FALSE;
}

int CGdiObject::GetObject(int size, LPVOID buffer) const {
    return ::GetObject(m_hObject, size, buffer);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

// Creates first and attaches second: a failed creation answers FALSE and keeps the pen held so
// far.
BOOL CPen::CreatePen(int style, int width, COLORREF colour) {
    HPEN pen = ::CreatePen(style, width, colour);
    return pen ? Attach(pen) : FALSE;
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) {
    return Attach(::CreateSolidBrush(colour));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    HBRUSH brush = bitmap ? ::CreatePatternBrush(*bitmap) : nullptr;
    return brush ? Attach(brush) : FALSE;
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height);
    return bitmap ? Attach(bitmap) : FALSE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    HBITMAP bitmap = ::CreateBitmap(width, height, planes, bitsPerPixel, bits);
    return bitmap ? Attach(bitmap) : FALSE;
}

DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    return static_cast<DWORD>(::GetBitmapBits(*this, static_cast<LONG>(count), bits));
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom) {
    HRGN region = ::CreateRectRgn(left, top, right, bottom);
    return region ? Attach(region) : FALSE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) {
    HRGN region = ::CreateRectRgnIndirect(rect);
    return region ? Attach(region) : FALSE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode) {
    HRGN region = ::CreatePolygonRgn(points, count, fillMode);
    return region ? Attach(region) : FALSE;
}

// This wrapper is the target and must already hold a region, because the GDI call changes an
// existing region and makes none.
int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
    return ::CombineRgn(*this, a ? static_cast<HRGN>(*a) : nullptr, b ? static_cast<HRGN>(*b) : nullptr,
                        mode);
}

int CRgn::CopyRgn(const CRgn* source) {
    // RGN_COPY takes the first source only, so the second is null.
    return ::CombineRgn(*this, source ? static_cast<HRGN>(*source) : nullptr, nullptr, RGN_COPY);
}

BOOL CFont::CreateFontIndirect(const LOGFONTW* logFont) {
    HFONT font = ::CreateFontIndirect(logFont);
    return font ? Attach(font) : FALSE;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCWSTR faceName) {
    HFONT font = ::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                              charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName);
    return font ? Attach(font) : FALSE;
}
