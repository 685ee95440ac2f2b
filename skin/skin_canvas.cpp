/*
 * Holds a dialog's controls and the back buffer they are drawn into, and copies that buffer to the
 * window. The list order is the z-order, and the list owns its controls, while the captured
 * control and the input barrier are plain pointers into it that have to be cleared when their
 * control goes. Changes that a partial repaint could not show set m_FullRedraw, which turns the
 * next one into a full repaint. The mutex made in Init is needed by the back buffer code, so Init
 * runs first.
 */
#include "skin/skin_canvas.h"

#include "platform/base/sync.h"

#include <algorithm>
#include <functional>

namespace {

std::vector<CSkinCanvas*>& Canvases() {
    static std::vector<CSkinCanvas*> canvases;
    return canvases;
}

} // namespace

CSkinCanvas::CSkinCanvas(CWnd* owner, CFontCache* fontCache, CImageCache* imageCache)
    : m_Owner(owner), m_ImageCache(imageCache), m_FontCache(fontCache) {
    Init();
    CreateBackBuffer();
    Canvases().push_back(this);
}

CSkinCanvas::~CSkinCanvas() {
    std::erase(Canvases(), this);
    DestroyAll();
}

const std::vector<CSkinCanvas*>& CSkinCanvas::LiveCanvases() {
    return Canvases();
}

// Makes the mutex and the two regions, so it has to run before Lock or a repaint by regions is
// used. The caches and the owner are left alone, as the constructor has already set them.
void CSkinCanvas::Init() {
    m_Controls.clear();
    m_InputBarrier = nullptr;
    m_Captured = nullptr;
    m_ButtonDown = false;
    m_BackgroundColor = 0xFFFFFF;
    m_BgClickCallback = nullptr;
    m_BgClickUserValue = 0;
    m_FullRedraw = true;
    for (CRgn* region : {&m_CoverRegion, &m_UpdateRegion}) {
        // A CRgn can only create a region while it holds none, hence the DeleteObject first. Equal
        // corners make the region empty.
        region->DeleteObject();
        region->CreateRectRgn(-1, -1, -1, -1);
    }
    m_ClipRegion = nullptr;
    m_Mutex = CreateMutex(nullptr, FALSE, nullptr);
}

// Can run twice, through RemoveAll and again in the destructor: the second run finds an empty list
// and null pointers and does nothing. After the first run Lock and Unlock have no mutex and return
// at once.
void CSkinCanvas::DestroyAll() {
    // In list order, bottom first; a control gives its images and fonts back as it goes.
    for (auto& control : m_Controls)
        control.reset();
    m_Controls.clear();
    m_InputBarrier = nullptr;
    m_Captured = nullptr;
    m_ButtonDown = false;
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // before the members m_BackBuffer and m_MemDC are destroyed.
    if (m_OldBitmap) {
        m_MemDC.SelectObject(m_OldBitmap);
        m_OldBitmap = nullptr;
    }
    if (m_Mutex) {
        CloseHandle(m_Mutex);
        m_Mutex = nullptr;
    }
}

// A Win32 mutex belongs to a thread, which may take it again while holding it; each Lock needs its
// own Unlock.
void CSkinCanvas::Lock() {
    if (m_Mutex)
        WaitForSingleObject(m_Mutex, INFINITE);
}

void CSkinCanvas::Unlock() {
    if (m_Mutex)
        ReleaseMutex(m_Mutex);
}

// ---- Controls

bool CSkinCanvas::Contains(const CSkinControl* control) const {
    return std::any_of(m_Controls.begin(), m_Controls.end(),
                       [control](const auto& held) { return held.get() == control; });
}

// The list will delete the control, so it must come from new and must not be in a list already.
void CSkinCanvas::AddControl(CSkinControl* control) {
    if (!control)
        return;
    m_Controls.emplace_back(control);
    control->SetDirty(true);
    control->SetImageCache(m_ImageCache);
    control->SetFontCache(m_FontCache);
}

// Only compares the pointer until it is found, so an unknown or null control is ignored. Input
// handling compares m_Captured after a callback to learn whether the control was removed. Nothing
// is marked for repaint here: the control's picture stays in the buffer until that area is drawn
// again.
void CSkinCanvas::RemoveControl(CSkinControl* control) {
    auto found = std::find_if(m_Controls.begin(), m_Controls.end(),
                              [control](const auto& held) { return held.get() == control; });
    if (found == m_Controls.end())
        return;
    // No pointer to the deleted control stays behind.
    if (m_Captured == control)
        m_Captured = nullptr;
    if (m_InputBarrier == control)
        m_InputBarrier = nullptr;
    m_Controls.erase(found);
}

void CSkinCanvas::SetControlClickCallback(CSkinControl* control, SkinEventCallback callback) {
    if (Contains(control))
        control->SetClickCallback(callback, -1);
}

void CSkinCanvas::SetBackgroundClickCallback(SkinEventCallback callback, int userValue) {
    m_BgClickCallback = callback;
    m_BgClickUserValue = userValue;
}

// A partial repaint fills no background, so only a full one can show the new colour.
void CSkinCanvas::SetBackgroundColor(COLORREF colour) {
    m_BackgroundColor = colour;
    m_FullRedraw = true;
}

CDC* CSkinCanvas::GetDrawDC() {
    m_FullRedraw = true;
    return &m_MemDC;
}

void CSkinCanvas::CompactMemory() {
    for (auto& control : m_Controls)
        control->CompactMemory();
    if (m_Controls.empty())
        return;
    std::vector<std::unique_ptr<CSkinControl>> moved;
    moved.reserve(m_Controls.size());
    // The reserve above has already allocated the new block, so its address can be compared before
    // anything moves; std::less gives an order even for unrelated blocks. Only the owning pointers
    // move, so m_Captured and m_InputBarrier stay valid.
    if (std::less<>()(moved.data(), m_Controls.data())) {
        std::move(m_Controls.begin(), m_Controls.end(), std::back_inserter(moved));
        m_Controls.swap(moved);
    }
}

// ---- Back buffer and window

void CSkinCanvas::CreateBackBuffer() {
    if (!m_Owner || !m_Owner->GetSafeHwnd())
        return;
    Lock();
    // The old buffer must leave the DC before both are deleted below.
    if (m_OldBitmap) {
        m_MemDC.SelectObject(m_OldBitmap);
        m_OldBitmap = nullptr;
    }
    CDC* windowDC = m_Owner->GetDC();
    m_Owner->GetClientRect(&m_ClientRect);
    m_MemDC.DeleteDC();
    m_BackBuffer.DeleteObject();
    m_MemDC.CreateCompatibleDC(windowDC);
    // Made from the window's DC: a new memory DC holds a monochrome bitmap, and one compatible
    // with it would be monochrome too.
    m_BackBuffer.CreateCompatibleBitmap(windowDC, m_ClientRect.right - m_ClientRect.left,
                                        m_ClientRect.bottom - m_ClientRect.top);
    m_OldBitmap = m_MemDC.SelectObject(&m_BackBuffer);
    m_Owner->ReleaseDC(windowDC);
    Unlock();
    // Nothing is in the new buffer yet.
    m_FullRedraw = true;
}

void CSkinCanvas::Paint() {
    BlitToWindow();
}

void CSkinCanvas::BlitToWindow() {
    if (!m_Owner || !m_Owner->GetSafeHwnd())
        return;
    Lock();
    CDC* windowDC = m_Owner->GetDC();
    if (windowDC) {
        windowDC->BitBlt(0, 0, m_ClientRect.right - m_ClientRect.left, m_ClientRect.bottom - m_ClientRect.top,
                         &m_MemDC, 0, 0, SRCCOPY);
        m_Owner->ReleaseDC(windowDC);
    }
    Unlock();
}
