/*
 * Resolves a bitmap or DC handle to a PixelView, converts its rows into a temporary cairo image
 * and has cairo encode that as PNG; a cairo surface is written directly. A failed lookup, an empty
 * view or a cairo error comes back as FALSE.
 */
#include "platform/draw/gdi_png.h"

#include "platform/draw/gdi_internal.h"

using namespace gdi;

namespace {

BOOL WriteViewPng(const PixelView& view, const std::string& path) {
    if (!view.Valid())
        return FALSE;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, view.width, view.height);
    // A failed creation yields an error surface rather than null, so the status is checked before
    // its data is used.
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return FALSE;
    }
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < view.height; ++y)
        ConvertPixels(view, 0, y, view.width,
                      reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride));
    // The rows were stored past cairo's drawing calls, so it must be told before it reads the
    // image.
    cairo_surface_mark_dirty(image);
    const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    return status == CAIRO_STATUS_SUCCESS;
}

} // namespace

BOOL WriteSurfacePng(cairo_surface_t* surface, const std::string& path) {
    if (!surface)
        return FALSE;
    cairo_surface_flush(surface);
    return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

BOOL WriteBitmapPng(HBITMAP handle, const std::string& path) {
    Bitmap* bitmap = FindBitmap(handle);
    return bitmap ? WriteViewPng(bitmap->view, path) : FALSE;
}

BOOL WriteDCPng(HDC handle, const std::string& path) {
    DC* dc = FindDC(handle);
    PixelView view;
    return dc && TargetView(dc, view) ? WriteViewPng(view, path) : FALSE;
}
