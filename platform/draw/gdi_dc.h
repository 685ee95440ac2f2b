// Device contexts: memory DCs drawing into a selected bitmap, and surface DCs drawing into a cairo image
// (the screen, or a window's part of it), with the drawing state the calls use.
#pragma once

#include "platform/draw/gdi_types.h"

#include <cairo.h>

// A memory DC holding the stock 1 x 1 monochrome bitmap until a bitmap is selected; dc is not needed.
HDC CreateCompatibleDC(HDC dc);
// A DC drawing into a cairo image surface of format RGB24: the DC's (0, 0) is the surface pixel origin,
// and drawing is limited to clip (DC coordinates) within the surface. The DC holds a reference to the
// surface until DeleteDC. The window layer makes its GetDC/BeginPaint DCs with this.
HDC CreateSurfaceDC(cairo_surface_t* surface, POINT origin, RECT clip);
// Moves a surface DC or changes the area it may draw to (DC coordinates; a null region: the whole
// surface). The region is copied.
BOOL SetSurfaceDCOrigin(HDC dc, POINT origin);
BOOL SetSurfaceDCVisibleRgn(HDC dc, HRGN visible);
BOOL DeleteDC(HDC dc);

// Selects a pen, brush, font or bitmap and answers the object it replaces (null on failure: an unknown
// handle, or a bitmap selected into another DC or into a surface DC). A region is selected as the clip
// region (a copy), answering its kind cast to a handle.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// Saves the drawing state on a stack; answers its level (1 for the first), 0 on failure.
int SaveDC(HDC dc);
// Restores the state of the given level (negative: relative to the top, -1 the last one saved) and drops
// that level and those above it.
BOOL RestoreDC(HDC dc, int level);

COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode); // TRANSPARENT or OPAQUE; answers the previous mode, 0 on failure
int GetBkMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);

// Replaces the clip region by a copy of region (DC coordinates); null removes it. Answers the kind of
// the new clip region (NULLREGION ... COMPLEXREGION; SIMPLEREGION for none), ERROR on failure.
int SelectClipRgn(HDC dc, HRGN region);
