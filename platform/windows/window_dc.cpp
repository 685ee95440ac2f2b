/*
 * Makes the device contexts through which windows draw on the shared screen surface, and runs the
 * painting cycle. For a window, GetDC and BeginPaint both build their DC in WindowDC, which clips
 * it to the visible part; BeginPaint clips further to the update region it takes from the window's
 * state. ReleaseDC, also reached through EndPaint, deletes the DC and marks the screen dirty, so a
 * DC has to come back through one of them.
 */
#include "platform/windows/window_dc.h"

#include "platform/windows/front_end.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

namespace {

// A region of the drawing layer with the same pixels as a cairo region.
HRGN ToRgn(const cairo_region_t* region) {
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        // Cairo stores sizes where CreateRectRgn takes edges: x 5 with width 10 becomes 5 to 15.
        HRGN piece = CreateRectRgn(r.x, r.y, r.x + r.width, r.y + r.height);
        CombineRgn(result, result, piece, RGN_OR);
        DeleteObject(piece);
    }
    return result;
}

// A DC on the window's client area, limited to what the window shows and, when given, to `within`
// (client coordinates).
HDC WindowDC(const winimpl::WindowState& state, const cairo_region_t* within) {
    const POINT origin = winimpl::ClientOrigin(state);
    const RECT client{0, 0, state.rect.Width(), state.rect.Height()};
    HDC dc = CreateSurfaceDC(GetScreenSurface(), origin, client);
    if (!dc) {
        return nullptr;
    }
    cairo_region_t* visible = winimpl::VisibleRegion(state);
    // Shifts the region from screen to client coordinates, so that it can be intersected with the
    // update region: with the origin at (100, 50), a visible corner at (120, 60) becomes (20, 10).
    cairo_region_translate(visible, -origin.x, -origin.y);
    if (within) {
        cairo_region_intersect(visible, within);
    }
    HRGN rgn = ToRgn(visible);
    SetSurfaceDCVisibleRgn(dc, rgn);
    DeleteObject(rgn);
    cairo_region_destroy(visible);
    return dc;
}

} // namespace

HDC GetDC(HWND hwnd) {
    if (!hwnd) {
        return CreateSurfaceDC(GetScreenSurface(), POINT{0, 0}, RECT{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT});
    }
    const winimpl::WindowState* state = winimpl::Find(hwnd);
    return state ? WindowDC(*state, nullptr) : nullptr;
}

int ReleaseDC(HWND /*hwnd*/, HDC dc) {
    if (!dc || !DeleteDC(dc)) {
        return 0;
    }
    MarkScreenDirty();
    return 1;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    winimpl::WindowState* state = winimpl::Find(hwnd);
    if (!state || !paint) {
        return nullptr;
    }
    // With nothing to update, the empty region gives a DC that can draw nowhere and an empty
    // rcPaint.
    cairo_region_t* area = state->update ? state->update : cairo_region_create();
    const bool erase = state->eraseOnPaint;
    // The region leaves the state before WM_ERASEBKGND is sent, so an area invalidated by the
    // erase handler is kept for a later paint instead of vanishing with this one.
    state->update = nullptr;
    state->eraseOnPaint = false;

    *paint = PAINTSTRUCT{};
    cairo_rectangle_int_t box;
    cairo_region_get_extents(area, &box);
    paint->rcPaint = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
    paint->hdc = WindowDC(*state, area);
    cairo_region_destroy(area);
    if (paint->hdc && erase) {
        paint->fErase =
            SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? FALSE : TRUE;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    return paint && ReleaseDC(hwnd, paint->hdc) ? TRUE : FALSE;
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC() {
    // Detached first, so the base destructor holds no handle after EndPaint has released m_ps.hdc.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);
}

CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) {
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC() {
    ::ReleaseDC(m_hWnd, Detach());
}

CDC* CWnd::GetDC() {
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* dc) {
    return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) {
    return CDC::FromHandle(::BeginPaint(m_hWnd, paint));
}

void CWnd::EndPaint(const PAINTSTRUCT* paint) {
    ::EndPaint(m_hWnd, paint);
}

BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}

LRESULT CWnd::DefaultPaint(UINT message, WPARAM wParam) {
    if (message == WM_ERASEBKGND) {
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // 1 tells BeginPaint that the background is done, which leaves fErase FALSE.
        return 1;
    }
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
    return 0;
}
