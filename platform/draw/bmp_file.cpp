/*
 * Loads BMP files into DIB sections in two stages that callers may also run separately.
 * ReadBmpHeaders reads both headers, has CheckBmpHeaders validate and normalise them, and fetches
 * the colour table; ReadBmpPixels then needs exactly those results to create the section and fill
 * it. Sizes are computed in 64 bits, and each function gives up at the first failure.
 * SHLoadDIBitmap runs both stages on a whole file and sets the last error.
 */
#include "platform/draw/bmp_file.h"

#include "platform/base/last_error.h"
#include "platform/draw/gdi_bitmap.h"
#include "platform/files/stdio_file.h"

#include <cstring>
#include <memory>

namespace {

constexpr WORD kBmpSignature = 0x4D42; // "BM"
constexpr std::int64_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::int64_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
// Longer info headers (the later versions of 108 and 124 bytes) are skipped; nothing declares more.
constexpr std::int64_t kMaxInfoHeaderSize = 124;

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

std::int64_t BmpRowBytes(int width, int bitsPerPixel) {
    // Widened before the arithmetic, since 4 * width can exceed an int.
    const std::int64_t w = width;
    switch (bitsPerPixel) {
    case 1:
        return (w + 7) / 8;
    case 4:
        return (w + 1) / 2;
    case 8:
        return w;
    case 16:
        return 2 * w;
    case 24:
        return 3 * w;
    case 32:
        return 4 * w;
    default:
        return 0;
    }
}

std::int64_t BmpStride(int width, int bitsPerPixel) {
    // Adding 3 and clearing the low two bits rounds up: 5 pixels of 24 bits take 15 bytes, and 18
    // becomes 16. A row size of 0 stays 0, so an unsupported depth can still be recognised.
    return (BmpRowBytes(width, bitsPerPixel) + 3) & ~std::int64_t{3};
}

bool CheckBmpHeaders(const BITMAPFILEHEADER& fileHeader, BITMAPINFOHEADER& info, std::int64_t storedInfoSize,
                     std::int64_t available, int& tableEntries) {
    tableEntries = 0;
    if (fileHeader.bfType != kBmpSignature || storedInfoSize < kInfoHeaderSize ||
        storedInfoSize > kMaxInfoHeaderSize)
        return false;
    // Top-down rows (negative height) and empty pictures are refused, as are compressed and bit-field forms.
    if (info.biWidth <= 0 || info.biHeight <= 0 || info.biPlanes != 1 || info.biCompression != BI_RGB)
        return false;
    const std::int64_t stride = BmpStride(info.biWidth, info.biBitCount);
    if (stride == 0)
        return false;
    if (info.biBitCount <= 8) {
        // A 4-bit picture has up to 16 entries: biClrUsed 10 gives 10, while 0 or 300 gives 16.
        const std::int64_t full = std::int64_t{1} << info.biBitCount;
        tableEntries = static_cast<int>(info.biClrUsed != 0 && info.biClrUsed < full ? info.biClrUsed : full);
    }
    // Headers, colour table and pixels must follow each other inside the available bytes. The rows are
    // compared with the bytes before they are multiplied: a huge width times a huge height overflows.
    if (stride > available / info.biHeight)
        return false;
    // An 8-bit picture with a 40-byte info header and a full table ends it at 14 + 40 + 1024 =
    // 1078, the lowest pixel offset accepted.
    const std::int64_t tableEnd = kFileHeaderSize + storedInfoSize + 4 * std::int64_t{tableEntries};
    const std::int64_t imageSize = stride * info.biHeight;
    const std::int64_t pixelOffset = fileHeader.bfOffBits;
    // A gap between table and pixels is allowed, an overlap is not. imageSize is compared first,
    // so the subtraction cannot go negative.
    if (tableEnd > pixelOffset || imageSize > available || pixelOffset > available - imageSize)
        return false;
    // The header is changed only after every check has passed. Size 40 matches BmpInfo, where the
    // colours follow directly; DibColourTable looks for them biSize bytes from the start.
    info.biSize = static_cast<DWORD>(kInfoHeaderSize);
    info.biSizeImage = static_cast<DWORD>(imageSize);
    info.biClrUsed = static_cast<DWORD>(tableEntries);
    return true;
}

bool ReadBmpHeaders(FILE* file, long offset, std::int64_t available, BITMAPFILEHEADER& fileHeader,
                    BmpInfo& info) {
    if (!file || offset < 0)
        return false;
    // A negative limit is replaced by what BytesAfter finds, and a negative answer from it means
    // failure.
    if (available < 0 && (available = BytesAfter(file, offset)) < 0)
        return false;
    if (std::fseek(file, offset, SEEK_SET) != 0 || !ReadExactly(file, &fileHeader, sizeof fileHeader) ||
        !ReadExactly(file, &info.header, sizeof info.header))
        return false;
    // Kept before CheckBmpHeaders sets biSize to 40, because the table's place in the file depends
    // on the stored size.
    const std::int64_t storedInfoSize = info.header.biSize;
    int entries = 0;
    if (!CheckBmpHeaders(fileHeader, info.header, storedInfoSize, available, entries))
        return false;
    std::memset(info.colours, 0, sizeof info.colours);
    if (entries > 0) {
        // Only 40 bytes of the info header have been read, so a longer one must be jumped over:
        // with 124 bytes the table starts at 14 + 124 = 138 from offset.
        const long tableOffset = offset + static_cast<long>(kFileHeaderSize + storedInfoSize);
        if (std::fseek(file, tableOffset, SEEK_SET) != 0 ||
            !ReadExactly(file, info.colours, sizeof(RGBQUAD) * static_cast<std::size_t>(entries)))
            return false;
    }
    return true;
}

HBITMAP ReadBmpPixels(FILE* file, long offset, const BITMAPFILEHEADER& fileHeader, const BmpInfo& info) {
    // Computing the size again catches headers that did not pass through CheckBmpHeaders. For 5 x
    // 2 pixels of 24 bits, biSizeImage must be 16 * 2 = 32.
    const std::int64_t imageSize =
        BmpStride(info.header.biWidth, info.header.biBitCount) * info.header.biHeight;
    if (!file || offset < 0 || info.header.biHeight <= 0 || imageSize != info.header.biSizeImage)
        return nullptr;
    void* bits = nullptr;
    // The positive height makes a bottom-up section, whose memory has the file's row order, so one
    // read fills it without turning rows round.
    HBITMAP bitmap = CreateDIBSection(nullptr, info.AsBitmapInfo(), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return nullptr;
    // The section's memory is exactly stride x height bytes, which the checked biSizeImage equals.
    if (!bits || std::fseek(file, offset + static_cast<long>(fileHeader.bfOffBits), SEEK_SET) != 0 ||
        !ReadExactly(file, bits, info.header.biSizeImage)) {
        // The section already exists under a handle, so giving up must delete it.
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

HBITMAP SHLoadDIBitmap(LPCWSTR path) {
    if (!path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::unique_ptr<FILE, FileCloser> file(_wfopen(path, u"rb"));
    // No error is set here, so the last error stays as _wfopen left it.
    if (!file)
        return nullptr;
    BITMAPFILEHEADER fileHeader{};
    auto info = std::make_unique<BmpInfo>();
    if (!ReadBmpHeaders(file.get(), 0, -1, fileHeader, *info)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    HBITMAP bitmap = ReadBmpPixels(file.get(), 0, fileHeader, *info);
    // This replaces the code CreateDIBSection may have set, such as ERROR_NOT_ENOUGH_MEMORY.
    if (!bitmap)
        SetLastError(ERROR_INVALID_DATA);
    return bitmap;
}
