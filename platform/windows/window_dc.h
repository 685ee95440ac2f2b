// Device contexts of windows. A window draws straight onto the screen surface: its DC has the window's
// client origin as (0, 0) and may draw only where the window shows (not under the windows above it, nor
// over its own children). BeginPaint's DC may draw only into the update region, which it validates.
#pragma once

#include "platform/draw/cdc.h"
#include "platform/windows/window.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    // TRUE when the background still needs erasing (WM_ERASEBKGND answered 0).
    BOOL fErase = FALSE;
    // The bounding box of the area to paint, in client coordinates.
    RECT rcPaint{0, 0, 0, 0};
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32]{};
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// A null window: the whole screen. Every DC is given back with ReleaseDC; the front end presents what
// was drawn.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
// Takes the update region (sending WM_ERASEBKGND first when it was invalidated with erasing).
HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// BeginPaint and EndPaint around a handler's drawing.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps;

private:
    HWND m_hWnd;
};

// GetDC and ReleaseDC around some drawing outside WM_PAINT.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);
    ~CClientDC() override;

private:
    HWND m_hWnd;
};
