#include "common/jpeg_reader.h"

#include "platform/draw/gdi_bitmap.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace {

// libjpeg's error manager with the place to return to when the decoder gives up.
struct ErrorReturn {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

[[noreturn]] void ReturnFromDecoder(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<ErrorReturn*>(decoder->err)->escape, 1);
}

// Warnings of damaged data are not printed; the picture is decoded as far as libjpeg can.
void IgnoreMessage(j_common_ptr) {}

// The largest picture decoded, as bytes of its 24-bit rows, and the most memory libjpeg may take for its own
// buffers (a progressive picture keeps every coefficient of the whole picture). Both are far above any
// picture the program shows, and keep a few damaged header bytes from asking for gigabytes.
constexpr std::uint64_t kMaxPictureBytes = 64u << 20;
constexpr long kMaxDecoderMemory = 64l << 20;

void DescribeDib(int width, int height, BITMAPFILEHEADER& fileHeader, BITMAPINFOHEADER& info) {
    const DWORD stride = (3 * static_cast<DWORD>(width) + 3) & ~DWORD{3};
    info = BITMAPINFOHEADER{};
    info.biSize = sizeof(BITMAPINFOHEADER);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = stride * static_cast<DWORD>(height);
    fileHeader = BITMAPFILEHEADER{};
    fileHeader.bfType = 0x4D42; // "BM"
    fileHeader.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fileHeader.bfSize = fileHeader.bfOffBits + info.biSizeImage;
}

} // namespace

// Nothing with a destructor lives in this function: the decoder's errors return through longjmp.
HBITMAP DecodeJpegDib(FILE* file, BITMAPFILEHEADER& fileHeader, BITMAPINFOHEADER& info) {
    if (!file)
        return nullptr;
    jpeg_decompress_struct decoder{};
    ErrorReturn errors;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ReturnFromDecoder;
    errors.manager.output_message = IgnoreMessage;
    HBITMAP volatile bitmap = nullptr;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&decoder);
        if (bitmap)
            DeleteObject(bitmap);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_stdio_src(&decoder, file);
    jpeg_read_header(&decoder, TRUE);
    if (std::uint64_t{decoder.image_width} * decoder.image_height * 3 > kMaxPictureBytes)
        ReturnFromDecoder(reinterpret_cast<j_common_ptr>(&decoder));
#ifdef JCS_EXTENSIONS
    decoder.out_color_space = JCS_EXT_BGR; // stored as the DIB wants it, no exchange afterwards
#else
    decoder.out_color_space = JCS_RGB;
#endif
    jpeg_start_decompress(&decoder);
    if (decoder.output_components != 3 || decoder.output_width == 0 || decoder.output_height == 0)
        ReturnFromDecoder(reinterpret_cast<j_common_ptr>(&decoder));

    const int width = static_cast<int>(decoder.output_width);
    const int height = static_cast<int>(decoder.output_height);
    // The caller's headers change only when the picture has been decoded.
    BITMAPFILEHEADER madeFileHeader;
    BITMAPINFOHEADER madeInfo;
    DescribeDib(width, height, madeFileHeader, madeInfo);
    void* bits = nullptr;
    bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&madeInfo), DIB_RGB_COLORS, &bits,
                              nullptr, 0);
    if (!bitmap || !bits)
        ReturnFromDecoder(reinterpret_cast<j_common_ptr>(&decoder));

    // The first scanline is the top row, which a bottom-up DIB keeps last in memory.
    const std::ptrdiff_t stride =
        static_cast<std::ptrdiff_t>(madeInfo.biSizeImage / static_cast<DWORD>(height));
    auto* const lastRow = static_cast<std::uint8_t*>(bits) + (height - 1) * stride;
    constexpr int kBatch = 4;
    JSAMPROW rows[kBatch];
    while (decoder.output_scanline < decoder.output_height) {
        const int done = static_cast<int>(decoder.output_scanline);
        const int batch = std::min({kBatch, std::max(1, decoder.rec_outbuf_height), height - done});
        for (int i = 0; i < batch; ++i)
            rows[i] = lastRow - (done + i) * stride;
        if (jpeg_read_scanlines(&decoder, rows, static_cast<JDIMENSION>(batch)) == 0)
            ReturnFromDecoder(reinterpret_cast<j_common_ptr>(&decoder));
#ifndef JCS_EXTENSIONS
        for (int i = 0; i < batch; ++i)
            for (int x = 0; x < width; ++x)
                std::swap(rows[i][3 * x], rows[i][3 * x + 2]);
#endif
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    fileHeader = madeFileHeader;
    info = madeInfo;
    return bitmap;
}
