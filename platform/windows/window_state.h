// Inside the window layer: what a window handle stands for, the table of live windows and the tree they
// form. Only the window layer's own files include this header.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/geometry_types.h"
#include "platform/windows/window_messages.h"

#include <cairo.h>
#include <vector>

class CWnd;

namespace winimpl {

struct WindowState {
    HWND hwnd = nullptr;
    CWnd* wnd = nullptr;
    // A child window's parent, or a top-level window's owner (null when it has none).
    HWND parent = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    CString className;
    CString title;
    // A child's rectangle is in its parent's client coordinates, a top-level window's in screen coordinates.
    CRect rect;
    // Child windows in z-order, bottom first.
    std::vector<HWND> children;
    // The part of the client area waiting for WM_PAINT, in client coordinates; null when none.
    cairo_region_t* update = nullptr;
    bool eraseOnPaint = false;
    bool destroying = false;

    bool IsChild() const { return (style & WS_CHILD) != 0; }
    ~WindowState();
};

// ---- The table of live windows (window_registry.cpp)

// Enters a new window and answers its handle; handle values are never reused within a run.
WindowState& RegisterWindow(CWnd* wnd);
void UnregisterWindow(HWND hwnd);
// The state of a live window, or null. Callable from any thread; the state itself belongs to the UI thread.
WindowState* Find(HWND hwnd);
bool IsLive(HWND hwnd);
// Every live window in creation order (UI thread).
std::vector<HWND> AllWindows();

// ---- The tree (window_tree.cpp)

// Top-level windows in z-order, bottom first.
std::vector<HWND>& TopLevelOrder();
bool IsEffectivelyVisible(const WindowState& state);
bool IsEffectivelyEnabled(const WindowState& state);
bool IsDescendant(HWND ancestor, HWND hwnd);
WindowState* TopLevelOf(WindowState* state);
CRect ScreenRect(const WindowState& state);
POINT ClientOrigin(const WindowState& state);
// Inserts a new window on top of its siblings, or removes a window from the tree.
void Link(WindowState& state);
void Unlink(WindowState& state);
// Restores the stacking rules after a change: topmost windows above the others, owned windows above
// their owners.
void NormalizeZOrder();
// The window that mouse input at a screen point goes to, or null.
HWND WindowFromScreenPoint(POINT pt);
// The topmost visible and enabled top-level window (the one keys go to), or null.
HWND ActiveTopLevel();

// ---- Painting (window_paint.cpp)

// The part of the screen the window's client area shows, in screen coordinates; the caller destroys it.
cairo_region_t* VisibleRegion(const WindowState& state);
void InvalidateClient(WindowState& state, const RECT* rect, bool erase);
// Finds a window that waits for WM_PAINT among those the filter admits.
bool FindPaintMessage(HWND filter, MSG* msg);

// Records what each window shows before a change of the tree and, when the outermost recorder ends,
// invalidates what each window newly shows and clears uncovered screen to the desktop colour.
class CExposure {
public:
    CExposure();
    ~CExposure();
    CExposure(const CExposure&) = delete;
    CExposure& operator=(const CExposure&) = delete;
};

// ---- Dispatch (window.cpp)

// Calls the window procedure of a live window on the UI thread.
LRESULT CallWindowProcedure(WindowState& state, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Input (window_input.cpp)

// Forgets a capture or double-click memory that refers to the window.
void ForgetInputWindow(HWND hwnd);
void ResetInput();

} // namespace winimpl
