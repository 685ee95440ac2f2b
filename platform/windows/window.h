// The framework's window class.
//
// A CWnd owns at most one window at a time (m_hWnd). Messages reach WindowProc, which gives the messages
// below to their virtual handlers; a handler that a class does not override calls Default(), which hands
// the message being handled to DefWindowProc, so an unhandled message ends in DefWindowProc in either case
// (the behaviour of a message map without an entry). Every other message, the WM_USER range included, goes
// straight to DefWindowProc, which classes override to see them.
//
//   WM_CREATE OnCreate         WM_DESTROY OnDestroy      WM_CLOSE OnClose           WM_PAINT OnPaint
//   WM_ERASEBKGND OnEraseBkgnd WM_TIMER OnTimer           WM_LBUTTONDOWN/UP/DBLCLK  WM_MOUSEMOVE OnMouseMove
//   WM_KEYDOWN/UP, WM_SYSKEYDOWN WM_SYSCOMMAND OnSysCommand WM_SIZE OnSize            WM_DEVICECHANGE
//   OnDeviceChange WM_COMMAND OnCommand
//
// A framework exception that leaves a handler is caught where the message was delivered: WM_CREATE then
// answers -1 (the window is not made), WM_PAINT validates the window, and any other message answers 0.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/base/runtime_class.h"
#include "platform/windows/window_messages.h"

class CDC;
struct PAINTSTRUCT;

// Base of the framework's objects that take commands; here it keeps the wait cursor, which a touch screen
// does not show.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    void BeginWaitCursor() { ++m_waitCursorCount; }
    void EndWaitCursor() {
        if (m_waitCursorCount > 0) {
            --m_waitCursorCount;
        }
    }
    void RestoreWaitCursor() {}

private:
    int m_waitCursorCount = 0;
};

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    // The object that owns a live window, or null.
    static CWnd* FromHandle(HWND hwnd);

    // Z-order positions for SetWindowPos.
    static const CWnd wndTop;
    static const CWnd wndBottom;
    static const CWnd wndTopMost;
    static const CWnd wndNoTopMost;

    // Creation. parent: the parent of a WS_CHILD window, else the owner. PreCreateWindow may change the
    // parameters; WM_CREATE then goes to OnCreate, and WS_VISIBLE shows the window after it.
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id = 0, LPVOID createParams = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                          CWnd* parent, UINT id = 0, LPVOID createParams = nullptr);
    // Destroys the owned windows, then the window (WM_DESTROY) and its children, then WM_NCDESTROY and
    // PostNcDestroy. A window destroyed inside one of its own handlers gets PostNcDestroy when that
    // handler has returned, so a PostNcDestroy that deletes the object never pulls it from under a handler.
    virtual BOOL DestroyWindow();

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Hands the message being handled to DefWindowProc.
    LRESULT Default();

    // The tree.
    CWnd* GetParent() const;
    BOOL ShowWindow(int showCommand);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    BOOL SetForegroundWindow();
    static CWnd* FindWindow(LPCTSTR className, LPCTSTR windowName);
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;

    // Painting (platform/windows/window_dc.h).
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    CDC* BeginPaint(PAINTSTRUCT* paint);
    void EndPaint(const PAINTSTRUCT* paint);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();

    // Timers of this window.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);

    // Handlers (see the table at the top).
    virtual int OnCreate(LPCREATESTRUCT cs);
    virtual void OnDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* dc);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    virtual void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysKeyDown(UINT key, UINT repeatCount, UINT flags);
    virtual void OnSysCommand(UINT id, LPARAM lParam);
    virtual void OnSize(UINT type, int cx, int cy);
    virtual BOOL OnDeviceChange(UINT eventType, DWORD_PTR data);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

protected:
    // Called after WM_NCDESTROY, when the object no longer has a window; classes that live on the heap
    // for as long as their window delete themselves here.
    virtual void PostNcDestroy();
    // The default processing of a dialog window, which CWnd::DefWindowProc consults before its own.
    virtual bool DialogDefault(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // Class name, style and position that Create uses when the caller gives none.
    virtual CString DefaultClassName() const;

private:
    explicit CWnd(HWND sentinel);
    // DefWindowProc's WM_PAINT (validation through BeginPaint and EndPaint) and WM_ERASEBKGND (white).
    LRESULT DefaultPaint(UINT message, WPARAM wParam);
    friend struct CWndAccess;

    struct CurrentMessage {
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
    };
    CurrentMessage m_current;
    int m_dispatchDepth = 0;
    bool m_postNcDestroyPending = false;
    // wndTop and its kind stand for z-order positions and own no window.
    bool m_isSentinel = false;
};

// Access from the window layer's own files to what the framework keeps private.
struct CWndAccess {
    static LRESULT Deliver(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void Detach(CWnd& wnd);
};
