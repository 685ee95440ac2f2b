// The system's window calls on window handles. The framework's CWnd (platform/windows/window.h) wraps them.
// All of them belong to the user-interface thread; only PostMessage and PostThreadMessage
// (platform/windows/message_queue.h) and IsWindow may be called from other threads.
#pragma once

#include "platform/windows/window_messages.h"

BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
// Answers TRUE when the window was disabled before. Disabling a window ends a tap that it holds.
BOOL EnableWindow(HWND hwnd, BOOL enable);
// Answers TRUE when the window was visible before.
BOOL ShowWindow(HWND hwnd, int showCommand);
// insertAfter: HWND_TOP, HWND_BOTTOM, HWND_TOPMOST, HWND_NOTOPMOST or the window to lie just below.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// The window's rectangle in screen coordinates.
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
// (0, 0, width, height): windows have no non-client area.
BOOL GetClientRect(HWND hwnd, LPRECT rect);
// A child window's parent, or a top-level window's owner.
HWND GetParent(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// Brings the window's top-level window above the others of its band.
BOOL SetForegroundWindow(HWND hwnd);
// The topmost visible and enabled top-level window.
HWND GetForegroundWindow();
// Searches the top-level windows, topmost first; a null argument matches any. Names compare without
// regard to case.
HWND FindWindow(LPCTSTR className, LPCTSTR windowName);
BOOL SetWindowText(HWND hwnd, LPCTSTR text);
BOOL DestroyWindow(HWND hwnd);
int GetSystemMetrics(int index);

// Painting: the update region, and WM_PAINT for it. rect null means the whole client area.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// The bounding box of the update region; FALSE when there is none.
BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);
// Sends WM_PAINT at once when the window is visible and has an update region.
BOOL UpdateWindow(HWND hwnd);

// There are no menus on the device: no handle is ever valid.
BOOL DestroyMenu(HMENU menu);
