// CWnd: message delivery, the handlers' defaults and the wrappers of the window calls.
#include "platform/windows/window.h"

#include "platform/base/exceptions.h"
#include "platform/draw/cdc.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/timers.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

#include <cstdio>

// Delivers messages to window objects, supplies the default outcomes and forwards window calls to
// the handle-based API. CallWindowProcedure passes a message to CWndAccess::Deliver, which records
// it as the current one and runs WindowProc; from there it goes to a virtual handler or straight
// to DefWindowProc. Base handlers mostly reach DefWindowProc through Default, which rereads the
// recorded message. Delivery and destruction share the dispatch depth: Detach uses it to decide
// whether PostNcDestroy runs at once or after the outermost handler has returned.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// The answer of a message whose handler raised a framework exception.
LRESULT AnswerAfterException(HWND hwnd, UINT message, const CException& e) {
    std::fprintf(stderr, "maplark: message 0x%04X raised an exception: %s\n", message, e.What());
    switch (message) {
    // A result of -1 refuses the window; 0 would let creation go on after an OnCreate that stopped
    // halfway.
    case WM_CREATE:
        return -1;
    // An update region left in place could bring WM_PAINT back again and again, with the same
    // exception each time. Validating drops it.
    case WM_PAINT:
        ::ValidateRect(hwnd, nullptr);
        return 0;
    default:
        return 0;
    }
}

} // namespace

LRESULT CWndAccess::Deliver(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    struct Nesting {
        CWnd& wnd;
        CWnd::CurrentMessage saved;
        // Copies the outer message before the body overwrites it. A handler may send its own
        // window another message; without the restore, a later Default() in the outer handler
        // would process the inner one.
        Nesting(CWnd& w, UINT m, WPARAM wp, LPARAM lp) : wnd(w), saved(w.m_current) {
            wnd.m_current = {m, wp, lp};
            ++wnd.m_dispatchDepth;
        }
        ~Nesting() {
            wnd.m_current = saved;
            --wnd.m_dispatchDepth;
        }
    };
    // Read before the handler runs, because a handler that destroys the window leaves m_hWnd null
    // through Detach.
    const HWND hwnd = wnd.m_hWnd;
    LRESULT result = 0;
    {
        Nesting nesting(wnd, message, wParam, lParam);
        try {
            result = wnd.WindowProc(message, wParam, lParam);
        } catch (CException& e) {
            result = AnswerAfterException(hwnd, message, e);
            e.Delete();
        }
    }
    // Runs only when the outermost delivery unwinds. If OnClose destroys the window at depth 1,
    // the nested WM_DESTROY goes to depth 2 and back, Detach merely sets the flag, and the count
    // reaches 0 here once OnClose has returned.
    if (wnd.m_dispatchDepth == 0 && wnd.m_postNcDestroyPending) {
        wnd.m_postNcDestroyPending = false;
        wnd.PostNcDestroy(); // may delete the object: nothing of it is touched afterwards
    }
    return result;
}

void CWndAccess::Detach(CWnd& wnd) {
    // The handle goes first, so a PostNcDestroy that deletes the object reaches ~CWnd with m_hWnd
    // null and no second DestroyWindow follows.
    wnd.m_hWnd = nullptr;
    if (wnd.m_dispatchDepth > 0) {
        wnd.m_postNcDestroyPending = true;
    } else {
        wnd.PostNcDestroy();
    }
}

namespace winimpl {

LRESULT CallWindowProcedure(WindowState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    return CWndAccess::Deliver(*state.wnd, message, wParam, lParam);
}

} // namespace winimpl

CWnd::CWnd() = default;

// The handle is a z-order constant, not a window; the flag keeps the destructor from treating it
// as one.
CWnd::CWnd(HWND sentinel) : m_hWnd(sentinel), m_isSentinel(true) {}

CWnd::~CWnd() {
    if (!m_isSentinel && m_hWnd && ::IsWindow(m_hWnd)) {
        // The derived parts are gone: the window is destroyed with the base handlers only.
        m_postNcDestroyPending = false;
        ::DestroyWindow(m_hWnd);
    }
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    const winimpl::WindowState* state = winimpl::Find(hwnd);
    return state ? state->wnd : nullptr;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Unpacked for every message, though only the mouse cases use it. The halves are signed: x =
    // 0xFFEC reads as -20, a position left of the client area during a drag.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const auto flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYUP:
        OnKeyUp(flags, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SYSKEYDOWN:
        OnSysKeyDown(flags, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_SYSCOMMAND:
        OnSysCommand(flags, lParam);
        return 0;
    case WM_SIZE:
        OnSize(flags, LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_DEVICECHANGE:
        return OnDeviceChange(flags, static_cast<DWORD_PTR>(lParam));
    case WM_COMMAND:
        // TRUE from OnCommand means handled and answers 0; FALSE passes the command on, so a
        // dialog's default can still take it.
        return OnCommand(wParam, lParam) ? 0 : DefWindowProc(message, wParam, lParam);
    default:
        return DefWindowProc(message, wParam, lParam);
    }
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (DialogDefault(message, wParam, lParam, result)) {
        return result;
    }
    switch (message) {
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_PAINT:
    case WM_ERASEBKGND:
        return DefaultPaint(message, wParam);
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system, so they are masked
        // off: 0xF063 & 0xFFF0 gives 0xF060, SC_CLOSE. WM_CLOSE is sent instead of destroying
        // directly, so OnClose can still refuse.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            SendMessage(WM_CLOSE);
        }
        return 0;
    case WM_DEVICECHANGE:
        return TRUE;
    default:
        return 0;
    }
}

LRESULT CWnd::Default() {
    // Uses the recorded message, not the handler's arguments: changing an argument before calling
    // the base handler has no effect here. Outside a delivery the record is all zeros, message 0.
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

bool CWnd::DialogDefault(UINT, WPARAM, LPARAM, LRESULT&) {
    return false;
}

CString CWnd::DefaultClassName() const {
    return CString(u"AfxWnd");
}

void CWnd::PostNcDestroy() {}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    // Leads to DestroyWindow by way of DefWindowProc; an override that leaves out the base call
    // keeps the window open.
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) {
    return static_cast<BOOL>(Default());
}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    // Must not call Default(): WindowProc already passes the message to DefWindowProc on FALSE, so
    // it would be processed twice.
    return FALSE;
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

BOOL CWnd::ShowWindow(int showCommand) {
    return ::ShowWindow(m_hWnd, showCommand);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL enable) {
    return ::EnableWindow(m_hWnd, enable);
}

BOOL CWnd::IsWindowEnabled() const {
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, insertAfter ? insertAfter->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
}

// Turns edges into a size: (10, 20, 110, 70) becomes position (10, 20), width 100, height 50. The
// rectangle must not be null.
void CWnd::MoveWindow(LPCRECT rect, BOOL repaint) {
    ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

void CWnd::GetWindowRect(LPRECT rect) const {
    ::GetWindowRect(m_hWnd, rect);
}

void CWnd::GetClientRect(LPRECT rect) const {
    ::GetClientRect(m_hWnd, rect);
}

BOOL CWnd::SetForegroundWindow() {
    return ::SetForegroundWindow(m_hWnd);
}

CWnd* CWnd::FindWindow(LPCTSTR className, LPCTSTR windowName) {
    return FromHandle(::FindWindow(className, windowName));
}

void CWnd::SetWindowText(LPCTSTR text) {
    ::SetWindowText(m_hWnd, text);
}

void CWnd::GetWindowText(CString& text) const {
    const winimpl::WindowState* state = winimpl::Find(m_hWnd);
    text = state ? state->title : CString();
}

DWORD CWnd::GetStyle() const {
    const winimpl::WindowState* state = winimpl::Find(m_hWnd);
    return state ? state->style : 0;
}

DWORD CWnd::GetExStyle() const {
    const winimpl::WindowState* state = winimpl::Find(m_hWnd);
    return state ? state->exStyle : 0;
}

void CWnd::Invalidate(BOOL erase) {
    ::InvalidateRect(m_hWnd, nullptr, erase);
}

void CWnd::InvalidateRect(LPCRECT rect, BOOL erase) {
    ::InvalidateRect(m_hWnd, rect, erase);
}

void CWnd::ValidateRect(LPCRECT rect) {
    ::ValidateRect(m_hWnd, rect);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC timerProc) {
    // A window timer needs the window: without one the call fails instead of making a thread timer.
    if (!::IsWindow(m_hWnd)) {
        return 0;
    }
    return ::SetTimer(m_hWnd, id, elapseMs, timerProc);
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    // The same check as in SetTimer: without a window, the id could name a thread timer instead of
    // one of this window.
    if (!::IsWindow(m_hWnd)) {
        return FALSE;
    }
    return ::KillTimer(m_hWnd, id);
}
