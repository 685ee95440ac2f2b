/*
 * Compresses an image to JPEG in memory with libjpeg, asking the callback for the pixels row by
 * row from the top.
 */
#include "tools/writers/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <stdexcept>
#include <vector>

std::string WriteJpeg(int width, int height, const std::function<COLORREF(int x, int y)>& pixel, int quality,
                      bool greyscale) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    // The error handler must be in place before the encoder is created, since creating it can
    // already report an error.
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(width);
    encoder.image_height = static_cast<JDIMENSION>(height);
    encoder.input_components = greyscale ? 1 : 3;
    encoder.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // quality, so that is set after.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) *
                             static_cast<std::size_t>(encoder.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF colour = pixel(x, y);
            if (greyscale) {
                // Green alone stands for the brightness; red and blue are ignored.
                row[x] = GetGValue(colour);
            } else {
                row[3 * x] = GetRValue(colour);
                row[3 * x + 1] = GetGValue(colour);
                row[3 * x + 2] = GetBValue(colour);
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // The buffer and size are final only after finishing. The library leaves the buffer to the
    // caller, so it is copied and then freed.
    std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return bytes;
}
