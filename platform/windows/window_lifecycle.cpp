// Making and destroying windows.
#include "platform/base/last_error.h"
#include "platform/windows/message_queue.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window.h"
#include "platform/windows/window_api.h"
#include "platform/windows/window_state.h"

namespace winimpl {

namespace {

// Owner links exist only on top-level windows. The link may name a child inside `owner`, so a
// dialog whose parent is a button in a frame counts as owned by that frame.
bool OwnedBy(const WindowState& state, HWND owner) {
    return !state.IsChild() && state.parent && (state.parent == owner || IsDescendant(owner, state.parent));
}

// Destroys the top-level windows owned by the window or by one of its children, topmost first.
void DestroyOwnedWindows(HWND owner) {
    // The handles are gathered before anything is destroyed, because each DestroyWindow call
    // erases entries from the order being walked.
    std::vector<HWND> owned;
    const auto& order = TopLevelOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const WindowState* state = Find(*it);
        if (state && !state->destroying && OwnedBy(*state, owner)) {
            owned.push_back(*it);
        }
    }
    for (HWND hwnd : owned) {
        ::DestroyWindow(hwnd);
    }
}

// WM_DESTROY goes to the window first and then to its children.
void SendDestroy(HWND hwnd) {
    WindowState* state = Find(hwnd);
    if (!state) {
        return;
    }
    // This marks the children as well as the root, so a handler that calls DestroyWindow on its
    // own window gets FALSE instead of starting a second teardown.
    state->destroying = true;
    CallWindowProcedure(*state, WM_DESTROY, 0, 0);
    state = Find(hwnd);
    if (!state) {
        return;
    }
    // The loop walks a copy, since a handler may add or remove children meanwhile.
    const auto children = state->children;
    for (HWND child : children) {
        SendDestroy(child);
    }
}

// WM_NCDESTROY goes to the children first; then the window leaves the tree and its object.
void FinishDestroy(HWND hwnd) {
    WindowState* state = Find(hwnd);
    if (!state) {
        return;
    }
    const auto children = state->children;
    for (HWND child : children) {
        FinishDestroy(child);
    }
    state = Find(hwnd);
    if (!state) {
        return;
    }
    timerimpl::KillWindowTimers(hwnd);
    ForgetInputWindow(hwnd);
    CallWindowProcedure(*state, WM_NCDESTROY, 0, 0);
    // Read now, because UnregisterWindow frees the state that holds this pointer.
    CWnd* wnd = state->wnd;
    // Children finish before their parent, so a child's parent is still registered here and its
    // list can be updated.
    Unlink(*state);
    UnregisterWindow(hwnd);
    PurgeWindowMessages(hwnd);
    AfxNoteWindowDestroyed(wnd);
    CWndAccess::Detach(*wnd);
}

} // namespace

} // namespace winimpl

using namespace winimpl;

BOOL DestroyWindow(HWND hwnd) {
    WindowState* state = Find(hwnd);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (state->destroying || !OnUiThread()) {
        return FALSE;
    }
    // Spans the whole teardown: the calls for owned windows nest inside it, so uncovered areas are
    // worked out once, when the outermost recorder ends.
    CExposure exposure;
    state->destroying = true;
    DestroyOwnedWindows(hwnd);
    // Looked up again because the owned windows' handlers have run. With the bit cleared, the
    // window already counts as hidden while its own handlers run.
    if (WindowState* self = Find(hwnd)) {
        self->style &= ~WS_VISIBLE;
    }
    ForgetInputWindow(hwnd);
    SendDestroy(hwnd);
    FinishDestroy(hwnd);
    return TRUE;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  LPVOID createParams) {
    return CreateEx(0, className, windowName, style, rect, parent, id, createParams);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT /*id*/, LPVOID createParams) {
    if ((m_hWnd && ::IsWindow(m_hWnd)) || !OnUiThread()) {
        return FALSE;
    }
    // This local keeps the default class text alive while cs.lpszClass points to it.
    const CString defaultClass = DefaultClassName();
    CREATESTRUCT cs;
    cs.lpCreateParams = createParams;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    cs.style = style;
    cs.dwExStyle = exStyle;
    cs.lpszName = windowName;
    cs.lpszClass = className ? className : static_cast<LPCTSTR>(defaultClass);
    // The hook gets cs by reference and may change it, so the parent check comes afterwards and
    // the code below reads cs, not the arguments.
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    if ((cs.hwndParent && !IsLive(cs.hwndParent)) || ((cs.style & WS_CHILD) && !cs.hwndParent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }

    WindowState& state = RegisterWindow(this);
    const HWND hwnd = state.hwnd;
    m_hWnd = hwnd;
    state.parent = cs.hwndParent;
    // The window starts hidden whatever the caller asked. ShowWindow at the end sets the bit,
    // after WM_CREATE and WM_SIZE, and its exposure record then sees the window appear and
    // invalidates it.
    state.style = cs.style & ~WS_VISIBLE;
    state.exStyle = cs.dwExStyle;
    state.className = CString(cs.lpszClass);
    state.title = cs.lpszName ? CString(cs.lpszName) : CString();
    state.rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    // Link chooses the sibling list from style and parent, so both must be set first.
    Link(state);

    // Nothing of this object is touched once the window may have been destroyed: its PostNcDestroy
    // may have deleted it.
    const LRESULT created = ::SendMessage(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs));
    if (created == -1) {
        ::DestroyWindow(hwnd);
        return FALSE;
    }
    if (!::IsWindow(hwnd)) {
        return FALSE;
    }
    ::SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.cx, cs.cy));
    // Checked again because the WM_SIZE handler may have destroyed the window.
    if ((cs.style & WS_VISIBLE) && ::IsWindow(hwnd)) {
        ::ShowWindow(hwnd, SW_SHOW);
    }
    return ::IsWindow(hwnd);
}

BOOL CWnd::DestroyWindow() {
    return ::DestroyWindow(m_hWnd);
}
