// CYamaMap: reading tile files into a slot's 24-bit bottom-up bitmap.
//
// Every header field is checked before it sizes anything, and every table entry and row block against
// the file's length before it is read, so that a damaged file is refused rather than allocating wildly,
// writing past a buffer or converting what an earlier tile left in the buffers.
#include "platform/base/little_endian.h"
#include "terrain/yama_map.h"

#include <algorithm>
#include <new>
#include <zlib.h>

namespace {

constexpr std::size_t kBitmapHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
constexpr WORD kBitmapType = 0x4D42; // "BM"

// Bytes per row of a 24-bit image: width x 3 rounded up to a multiple of 4.
std::int64_t Stride24(std::int64_t width) {
    return (width * 3 + 3) / 4 * 4;
}

// The size of the pixel buffer of a decoded tile: a spare pixel's width beyond each row's, as the stride
// never needs more.
std::int64_t PixelBufferSize(std::int64_t width, std::int64_t height) {
    return (width + 1) * 3 * height;
}

void FillBitmapHeaders(std::int32_t width, std::int32_t height, BITMAPFILEHEADER* fileHeader,
                       BITMAPINFOHEADER* infoHeader) {
    *fileHeader = BITMAPFILEHEADER{};
    fileHeader->bfType = kBitmapType;
    fileHeader->bfSize =
        static_cast<DWORD>(Stride24(width) * height + static_cast<std::int64_t>(kBitmapHeadersSize));
    fileHeader->bfOffBits = static_cast<DWORD>(kBitmapHeadersSize);
    *infoHeader = BITMAPINFOHEADER{};
    infoHeader->biSize = sizeof(BITMAPINFOHEADER);
    infoHeader->biWidth = width;
    infoHeader->biHeight = height;
    infoHeader->biPlanes = 1;
    infoHeader->biBitCount = 24;
    infoHeader->biCompression = BI_RGB;
}

bool ResizePixels(std::vector<std::uint8_t>& pixels, std::int64_t size) {
    try {
        pixels.resize(static_cast<std::size_t>(size));
        return true;
    } catch (std::bad_alloc&) {
        return false;
    }
}

// The headers of a ".GM4" file reduced by the factor, checked: "BM", an 8-bit uncompressed bottom-up image
// at least one pixel each way after the reduction.
struct Gm4Header {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t rowLength = 0; // of a source row, padded to a multiple of 4
    std::int32_t reducedWidth = 0;
    std::int32_t reducedHeight = 0;
};

bool ReadGm4Headers(CBoundedFile& file, int factor, Gm4Header* header) {
    std::uint8_t bytes[kBitmapHeadersSize];
    if (factor < 1 || !file.ReadAt(0, bytes, sizeof bytes)) {
        return false;
    }
    const std::uint8_t* info = bytes + sizeof(BITMAPFILEHEADER);
    header->width = ReadInt32Le(info + 4);
    header->height = ReadInt32Le(info + 8);
    const int bitCount = ReadUInt16Le(info + 14);
    const std::uint32_t compression = ReadUInt32Le(info + 16);
    if (ReadUInt16Le(bytes) != kBitmapType || bitCount != 8 || compression != BI_RGB ||
        header->width < factor || header->height < factor) {
        return false;
    }
    header->rowLength = (header->width + 3) / 4 * 4;
    header->reducedWidth = static_cast<std::int32_t>(header->width / factor);
    header->reducedHeight = static_cast<std::int32_t>(header->height / factor);
    return file.Holds(static_cast<std::int64_t>(YAMA_BITMAP_PIXELS), header->height,
                      static_cast<std::uint64_t>(header->rowLength));
}

} // namespace

std::vector<std::uint8_t>& CYamaMap::HeaderBuffer(int mode) {
    return m_HeaderBuffers[static_cast<std::size_t>(mode - YAMA_MODE_GM1)];
}

bool CYamaMap::GrowScratch(std::vector<std::uint8_t>& buffer, std::size_t size) {
    if (buffer.size() >= size) {
        return true;
    }
    try {
        buffer.resize(size);
        return true;
    } catch (std::bad_alloc&) {
        return false;
    }
}

bool CYamaMap::ParseTileHeader(int mode, TileHeader* header) const {
    const YamaShadeLayout* layout = FindShadeLayout(mode);
    if (layout == nullptr) {
        return false;
    }
    const std::uint8_t* bytes = m_HeaderBuffers[static_cast<std::size_t>(mode - YAMA_MODE_GM1)].data();
    header->width = ReadInt16Le(bytes + YAMA_HEADER_WIDTH);
    header->height = ReadInt16Le(bytes + YAMA_HEADER_HEIGHT);
    // Two pixels a byte, at least one shading cell each way (a smaller image has cells of no pixels), and
    // no wider than the shading's column memory.
    if (header->width % 2 != 0 || header->width < layout->cellColumns || header->width > YAMA_MAX_TILE_SIDE ||
        header->height < layout->cellRows || header->height > YAMA_MAX_TILE_SIDE) {
        return false;
    }
    for (int i = 0; i < YAMA_PALETTE_SIZE; ++i) {
        const std::size_t at = static_cast<std::size_t>(2 * i);
        const int red = ReadInt16Le(bytes + YAMA_HEADER_RED + at);
        const int green = ReadInt16Le(bytes + YAMA_HEADER_GREEN + at);
        const int blue = ReadInt16Le(bytes + YAMA_HEADER_BLUE + at);
        if (red < 0 || red > 255 || green < 0 || green > 255 || blue < 0 || blue > 255) {
            return false;
        }
        header->palette[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(red),
                                                        static_cast<std::uint8_t>(green),
                                                        static_cast<std::uint8_t>(blue)};
    }
    return true;
}

bool CYamaMap::ReadHeaderBuffer(int mode, CBoundedFile& file, TileHeader* header) {
    if (!IsCompressedYamaMode(mode)) {
        return false;
    }
    std::vector<std::uint8_t>& buffer = HeaderBuffer(mode);
    return file.ReadAt(0, buffer.data(), buffer.size()) && ParseTileHeader(mode, header);
}

int CYamaMap::ReadTileHeader(int mode, CBoundedFile& file, BITMAPFILEHEADER* fileHeader,
                             BITMAPINFOHEADER* infoHeader, std::vector<std::uint8_t>& pixels) {
    TileHeader header;
    if (!ReadHeaderBuffer(mode, file, &header)) {
        return YAMA_LOAD_REFUSED;
    }
    if (!ResizePixels(pixels, PixelBufferSize(header.width, header.height))) {
        return YAMA_LOAD_NO_MEMORY;
    }
    FillBitmapHeaders(header.width, header.height, fileHeader, infoHeader);
    return YAMA_LOAD_OK;
}

int CYamaMap::DecodeSubTile(int mode, int shading, int secondSwitch, std::vector<std::uint8_t>& pixels,
                            CBoundedFile& file, int column, int row) {
    TileHeader header;
    if (!ReadHeaderBuffer(mode, file, &header)) {
        return YAMA_LOAD_REFUSED;
    }
    const std::vector<std::uint8_t>& buffer = HeaderBuffer(mode);
    const int n = FindYamaLevel(mode)->tilesPerSide;
    const std::int64_t stride = Stride24(header.width);
    if (column < 0 || column >= n || row < 0 || row >= n ||
        static_cast<std::int64_t>(pixels.size()) < stride * header.height) {
        return YAMA_LOAD_REFUSED;
    }
    // The tile's entry in the two tables, column-major.
    const std::size_t entry = static_cast<std::size_t>(column * n + row);
    const std::uint32_t offset = ReadUInt32Le(&buffer[YAMA_HEADER_OFFSETS + 4 * entry]);
    const std::uint32_t length =
        ReadUInt32Le(&buffer[YAMA_HEADER_OFFSETS + 4 * static_cast<std::size_t>(n * n) + 4 * entry]);
    if (!file.Holds(offset, 1, length)) {
        return YAMA_LOAD_REFUSED;
    }

    // The inflate buffer has room for half as much again as the image needs, so that a slightly longer
    // stream still inflates in one call.
    const std::size_t rowBytes = static_cast<std::size_t>(header.width / 2);
    const std::size_t imageBytes = rowBytes * static_cast<std::size_t>(header.height);
    const auto capacity = static_cast<std::size_t>(static_cast<double>(imageBytes) * 1.5);
    if (!GrowScratch(m_Compressed, length) || !GrowScratch(m_Decompressed, capacity)) {
        return YAMA_LOAD_NO_SCRATCH;
    }
    if (length > 0 && !file.ReadAt(offset, m_Compressed.data(), length)) {
        return YAMA_LOAD_REFUSED;
    }
    uLongf inflated = capacity;
    int result = uncompress(m_Decompressed.data(), &inflated, m_Compressed.data(), length);
    // A stream that ends before the image would leave an earlier tile's bytes in the picture.
    if (result == Z_OK && inflated < imageBytes) {
        result = Z_DATA_ERROR;
    }
    if (result != Z_OK) {
        return result;
    }

    // The brown palette colour is kept only with both switches on; with the shading alone it turns white
    // (to take the height's colour), with the second switch alone green.
    auto palette = header.palette;
    for (auto& colour : palette) {
        if (colour[0] == YAMA_BROWN_RED && colour[1] == YAMA_BROWN_GREEN && colour[2] == YAMA_BROWN_BLUE) {
            if (shading == 0 && secondSwitch != 0) {
                colour = {0, 220, 0};
            } else if (shading == 0 || secondSwitch == 0) {
                colour = {255, 255, 255};
            }
        }
    }
    for (int y = 0; y < header.height; ++y) {
        const std::uint8_t* in = &m_Decompressed[static_cast<std::size_t>(y) * rowBytes];
        std::uint8_t* out = &pixels[static_cast<std::size_t>(y * stride)];
        for (std::size_t b = 0; b < rowBytes; ++b) {
            for (const int index : {in[b] >> 4, in[b] & 0x0f}) {
                const auto& colour = palette[static_cast<std::size_t>(index)];
                *out++ = colour[2];
                *out++ = colour[1];
                *out++ = colour[0];
            }
        }
    }
    return YAMA_LOAD_OK;
}

int CYamaMap::ReadGm4Header(int factor, CBoundedFile& file, BITMAPFILEHEADER* fileHeader,
                            BITMAPINFOHEADER* infoHeader, std::vector<std::uint8_t>& pixels) {
    Gm4Header header;
    if (!ReadGm4Headers(file, factor, &header)) {
        return YAMA_LOAD_REFUSED;
    }
    if (!ResizePixels(pixels, PixelBufferSize(header.reducedWidth, header.reducedHeight))) {
        return YAMA_LOAD_NO_MEMORY;
    }
    FillBitmapHeaders(header.reducedWidth, header.reducedHeight, fileHeader, infoHeader);
    return YAMA_LOAD_OK;
}

int CYamaMap::DecodeGm4Bitmap(int factor, std::vector<std::uint8_t>& pixels, CBoundedFile& file) {
    Gm4Header header;
    std::uint8_t palette[256 * 4];
    if (!ReadGm4Headers(file, factor, &header) ||
        !file.ReadAt(YAMA_BITMAP_PALETTE, palette, sizeof palette)) {
        return YAMA_LOAD_REFUSED;
    }
    const std::int64_t stride = Stride24(header.reducedWidth);
    if (static_cast<std::int64_t>(pixels.size()) < stride * header.reducedHeight) {
        return YAMA_LOAD_REFUSED;
    }
    for (std::size_t i = 0; i < 256; ++i) {
        m_Gm4Blue[i] = palette[4 * i];
        m_Gm4Green[i] = palette[4 * i + 1];
        m_Gm4Red[i] = palette[4 * i + 2];
    }
    const auto sourceBytes = static_cast<std::size_t>(header.rowLength * header.height);
    if (!GrowScratch(m_Decompressed, sourceBytes)) {
        return YAMA_LOAD_NO_SCRATCH;
    }
    if (!file.ReadAt(YAMA_BITMAP_PIXELS, m_Decompressed.data(), sourceBytes)) {
        return YAMA_LOAD_REFUSED;
    }
    // Every factor-th row and column, from the first.
    for (std::int32_t y = 0; y < header.reducedHeight; ++y) {
        const std::uint8_t* in = &m_Decompressed[static_cast<std::size_t>(y * factor * header.rowLength)];
        std::uint8_t* out = pixels.data() + y * stride;
        for (std::int32_t x = 0; x < header.reducedWidth; ++x) {
            const std::uint8_t index = in[static_cast<std::size_t>(x) * static_cast<std::size_t>(factor)];
            *out++ = m_Gm4Blue[index];
            *out++ = m_Gm4Green[index];
            *out++ = m_Gm4Red[index];
        }
        std::fill(out, pixels.data() + (y + 1) * stride, std::uint8_t{0}); // the row's padding
    }
    return YAMA_LOAD_OK;
}
