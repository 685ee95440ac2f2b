// Writes what a bitmap, a DC or a cairo image holds to a PNG file on the host (for tests, and to look at
// what a screen shows).
#pragma once

#include "platform/draw/gdi_types.h"

#include <cairo.h>
#include <string>

BOOL WriteSurfacePng(cairo_surface_t* surface, const std::string& path);
BOOL WriteBitmapPng(HBITMAP bitmap, const std::string& path);
// The whole bitmap or surface the DC draws into.
BOOL WriteDCPng(HDC dc, const std::string& path);
