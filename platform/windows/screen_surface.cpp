#include "platform/windows/screen_surface.h"

cairo_surface_t* GetScreenSurface() {
    // Lives for the whole process; the front ends read its pixels after each paint.
    static cairo_surface_t* const surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, SCREEN_WIDTH, SCREEN_HEIGHT);
    return surface;
}
