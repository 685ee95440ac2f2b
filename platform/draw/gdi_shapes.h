// Lines and shapes drawn with the selected pen and brush, without antialiasing. As on the device, a line
// leaves out its end pixel, and Rectangle, RoundRect and Ellipse leave out the right and bottom edges of
// their rectangle.
#pragma once

#include "platform/draw/gdi_types.h"

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// Closed and filled with the brush, by the DC's fill mode (ALTERNATE or WINDING).
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
// A zero-size ellipse leaves a dot of the pen's width.
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);

// Rectangles are half-open: left and top inside, right and bottom outside.
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
