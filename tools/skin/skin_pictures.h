// Draws one member of the skin table as a cairo picture with alpha: transparent where the screen behind
// is to show through its mask.
#pragma once

#include "tools/skin/skin_table.h"

#include <cairo.h>

// A new ARGB32 surface of the entry's size (the caller destroys it). A picture with a ground of the table
// stands on it, opaque; a mask member (form "_mask") is drawn as the picture whose shape it cuts out, without
// that ground.
cairo_surface_t* DrawSkinPicture(const SkinMember& member);
