// JPEG pictures decoded through libjpeg into 24-bit device-independent bitmaps.
#pragma once

#include "platform/draw/gdi_types.h"

#include <cstdio>

// Decodes the JPEG that starts at the stream's current position into a new DIB section: 24 bits per
// pixel, bottom-up rows padded to 4 bytes, each pixel blue, green, red. Greyscale pictures are expanded to
// colour. The headers are filled to describe the section, the file header as a BMP file holding it would
// have it. Null when libjpeg rejects the data (the decoder's fatal errors come back here instead of
// ending the process) or the section cannot be made; the headers are then left as they were.
HBITMAP DecodeJpegDib(FILE* file, BITMAPFILEHEADER& fileHeader, BITMAPINFOHEADER& info);
