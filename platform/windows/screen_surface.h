// The device's screen: one 800 x 480 image in x8r8g8b8 (cairo's RGB24), onto which the window layer
// composes the top-level windows and which a front end presents (an SDL2 window, or nothing when headless).
#pragma once

#include "platform/base/wintypes.h"

#include <cairo.h>

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 480;

// The one screen of the process, created on first use.
cairo_surface_t* GetScreenSurface();
