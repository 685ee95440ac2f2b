// Decoding the tiles of the raster mountain map: each compressed level and the bitmap level pixel by
// pixel, the brown palette colour under the switches, and damaged and cut files.
#include "platform/base/alloc_hook.h"
#include "tests/terrain/yama_scene.h"

#include <zlib.h>

namespace {

using YamaTileDecodeTest = YamaScene;

// Sixteen colours that tell every index apart; index 2 is the brown the switches recolour.
std::array<YamaPaletteEntry, 16> DistinctPalette() {
    std::array<YamaPaletteEntry, 16> palette{};
    // Red alone differs by 16 from one entry to the next, and the channels stay within 0 to 255,
    // beyond which the loader refuses a palette: entry 15 is 240, 135, 75.
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i * 16),
                                                static_cast<std::int16_t>(255 - i * 8),
                                                static_cast<std::int16_t>(i * 5)};
    }
    // Replaces the loop's 32, 239, 10. Neither the green nor the white that the switches can put
    // in its place occurs elsewhere in the palette, so a recoloured pixel cannot pass for another
    // index.
    palette[2] = {160, 120, 80};
    return palette;
}

// Column and row shift the whole pattern, so that decoding the wrong tile shows at every pixel:
// tile (3, 5) starts at index (3 + 25) % 16 = 12, tile (0, 0) at index 0.
std::uint8_t Pattern(int x, int y, int column, int row) {
    return static_cast<std::uint8_t>((x + 3 * y + column + 5 * row) % 16);
}

// A file of the level with two tiles of the pattern, images width x height.
CYamaTileFileWriter PatternFile(int mode, int width, int height) {
    CYamaTileFileWriter writer(mode, MapPoint{0, 0}, width, height);
    writer.palette = DistinctPalette();
    for (const auto& [column, row] : {std::pair{3, 5}, std::pair{0, 0}}) {
        // The column and row are captured as new variables because C++17 does not let a lambda
        // capture a structured binding directly.
        writer.Tile(column, row,
                    [column = column, row = row](int x, int y) { return Pattern(x, y, column, row); });
    }
    return writer;
}

} // namespace

TEST_F(YamaTileDecodeTest, CompressedTilesDecodePixelByPixelIntoBottomUpBitmaps) {
    // Every level at its smallest image (one shading cell each way) and wider; 14 pixels make rows of 42
    // bytes padded to 44.
    const struct {
        int mode;
        int width;
        int height;
    } cases[] = {{YAMA_MODE_GM1, 14, 10}, {YAMA_MODE_GM1, 40, 30}, {YAMA_MODE_GM2, 20, 20},
                 {YAMA_MODE_GM2, 46, 21}, {YAMA_MODE_GM3, 28, 23}, {YAMA_MODE_GM3, 56, 46}};
    const auto palette = DistinctPalette();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.width << " x " << c.height);
        // Tile (3, 5) is neither first in its row nor in the first row, so its column and row
        // cannot be swapped or ignored unnoticed.
        const DecodedTile tile = Decode(PatternFile(c.mode, c.width, c.height).Bytes(), c.mode, 3, 5);
        ASSERT_EQ(tile.result, YAMA_LOAD_OK);
        // BMP rows are rounded up to whole multiples of 4 bytes: 46 pixels take 138 bytes and are
        // stored in 140.
        const int stride = (c.width * 3 + 3) / 4 * 4;
        EXPECT_EQ(tile.fileHeader.bfType, 0x4D42);
        // The 54 bytes are the 14 of the file header and the 40 of the info header. A 14 x 10
        // image gives 44 * 10 + 54 = 494.
        EXPECT_EQ(DWORD{tile.fileHeader.bfSize}, static_cast<DWORD>(stride * c.height + 54));
        EXPECT_EQ(DWORD{tile.fileHeader.bfOffBits}, 54u);
        EXPECT_EQ(tile.infoHeader.biSize, 40u);
        EXPECT_EQ(tile.infoHeader.biWidth, c.width);
        EXPECT_EQ(tile.infoHeader.biHeight, c.height);
        EXPECT_EQ(tile.infoHeader.biPlanes, 1);
        EXPECT_EQ(tile.infoHeader.biBitCount, 24);
        EXPECT_EQ(tile.infoHeader.biCompression, BI_RGB);
        // The buffer allows one spare pixel a row rather than the exact stride. Padding is at most
        // 3 bytes, so this covers the image: 14 x 10 gets 450 bytes and uses 440.
        EXPECT_EQ(tile.pixels.size(), static_cast<std::size_t>((c.width + 1) * 3 * c.height));
        // Both switches at their defaults (shading off, second switch on): the brown turns green.
        int wrong = 0;
        // Mismatches are counted and checked once, so a broken decoder gives one failure per case
        // instead of one per pixel. The pattern's y and the decoded tile's y run the same way
        // here, so no row is flipped.
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::uint8_t index = Pattern(x, y, 3, 5);
                // Index 2 does occur in the images: pixel (6, 0) has (6 + 0 + 3 + 25) % 16 = 2.
                const COLORREF want = index == 2 ? RGB(0, 220, 0) : PaletteColour(palette[index]);
                wrong += tile.At(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// With the second switch off the brown is white whatever the shading. With it on, shading chooses
// between the palette's own colour and green.
TEST_F(YamaTileDecodeTest, BrownFollowsTheShadingAndTheSecondSwitch) {
    const struct {
        int shading;
        int secondSwitch;
        COLORREF brown;
    } cases[] = {
        {1, 1, RGB(160, 120, 80)},
        {1, 0, RGB(255, 255, 255)},
        {0, 1, RGB(0, 220, 0)},
        {0, 0, RGB(255, 255, 255)},
    };
    CYamaTileFileWriter writer(YAMA_MODE_GM1, MapPoint{0, 0}, 10, 10);
    writer.palette = DistinctPalette();
    // The left half holds the brown and the right half index 3, so one decoded tile shows both a
    // colour that the switches change and one that they must leave alone.
    writer.Tile(0, 0, [](int x, int) { return static_cast<std::uint8_t>(x < 5 ? 2 : 3); });
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "shading " << c.shading << ", second switch " << c.secondSwitch);
        // Both switches are set before each decoding, since the colour is settled while the tile
        // is decoded; setting both also keeps a case independent of the one before it.
        m_Yama.SetShading(c.shading);
        m_Yama.SetFlag2(c.secondSwitch);
        const DecodedTile tile = Decode(writer.Bytes(), YAMA_MODE_GM1, 0, 0);
        ASSERT_EQ(tile.result, YAMA_LOAD_OK);
        EXPECT_EQ(tile.At(0, 0), c.brown);
        EXPECT_EQ(tile.At(9, 9), PaletteColour(DistinctPalette()[3]));
    }
}

TEST_F(YamaTileDecodeTest, BitmapTilesDecodeReducedByTheFactor) {
    // Index of source pixel (x, y), y = 0 the top row as the BMP writer counts.
    const auto index = [](int x, int y) { return static_cast<std::uint8_t>((x * 7 + y * 13) % 16); };
    // The size is odd both ways, so that reducing has to drop a remainder: factor 2 gives 50 x 25
    // and leaves column 100 unused, factor 3 gives 33 x 17.
    const BmpFileDesc bitmap = YamaBitmap(101, 51, index);
    const std::vector<RGBQUAD> palette = YamaBitmapPalette();
    for (const int factor : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "factor " << factor);
        const DecodedTile tile = DecodeBitmap(bitmap.Bytes(), factor);
        ASSERT_EQ(tile.result, YAMA_LOAD_OK);
        const int width = 101 / factor;
        const int height = 51 / factor;
        // The size must match before the loops below read pixels by it, hence the assertions that
        // end the test.
        ASSERT_EQ(tile.infoHeader.biWidth, width);
        ASSERT_EQ(tile.infoHeader.biHeight, height);
        EXPECT_EQ(DWORD{tile.fileHeader.bfSize}, static_cast<DWORD>(tile.Stride() * height + 54));
        int wrong = 0;
        // Reducing picks single source pixels and does not average. At factor 2 the bottom row
        // comes from source row 50 as the writer counts and the top one, y = 24, from row 2, so
        // what is left over is dropped at the top of the picture.
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Reduced row y (from the bottom) is source row y x factor from the bottom.
                const RGBQUAD q = palette[index(x * factor, 50 - y * factor)];
                wrong += tile.At(x, y) != RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
            }
            // The row's padding is zero.
            for (int b = width * 3; b < tile.Stride(); ++b) {
                // Padding lies outside the pixels, so it is read from the buffer by byte offset.
                // Factor 3 has 99 bytes of pixels in a stride of 100, which leaves one byte to
                // check.
                wrong += tile.pixels[static_cast<std::size_t>(y * tile.Stride() + b)] != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // 101 x 51 halved: 50 x 25 pixels in rows of 150 bytes and 2 of padding.
    EXPECT_EQ(DecodeBitmap(bitmap.Bytes(), 2).Stride(), 152);
}

TEST_F(YamaTileDecodeTest, DamagedAndCutCompressedFilesAreRefused) {
    const CYamaTileFileWriter good = PatternFile(YAMA_MODE_GM1, 20, 12);
    const std::size_t streamAt = YamaHeaderSize(20);
    // Each case damages its own copy of the good file, so it differs from a file that loads by a
    // single fault and the refusal can be put down to that fault.
    const auto damaged = [&good](const std::function<void(CYamaTileFileWriter&)>& damage) {
        CYamaTileFileWriter writer = good;
        damage(writer);
        return writer.Bytes();
    };
    // The unpacked rows of the tile that is decoded below. Half of them and twice as many, once
    // compressed, are sound zlib streams of the wrong length, which separates a wrong amount of
    // data from broken compression.
    const std::vector<std::uint8_t> rows = good.PackedRows(3, 5);
    std::vector<std::uint8_t> doubled = rows;
    doubled.insert(doubled.end(), rows.begin(), rows.end());
    const std::vector<std::uint8_t> half(rows.begin(), rows.begin() + static_cast<long>(rows.size() / 2));
    std::vector<std::uint8_t> garbage = CYamaTileFileWriter::Compress(rows);
    // Flipping bits in the middle keeps the stream's length, so the file's offsets and lengths
    // still hold and the fault comes to light while inflating.
    garbage[garbage.size() / 2] ^= 0x5a;

    const struct {
        const char* legend;
        std::vector<std::uint8_t> bytes;
        int column;
        int row;
        // Faults in the header, the tile's position or the declared bounds are refused outright,
        // while faults in the compressed data come back as the zlib error itself.
        int result; // 1 for any negative zlib error
    } cases[] = {
        {"well formed", good.Bytes(), 3, 5, YAMA_LOAD_OK},
        {"width 0", damaged([](auto& w) { w.declaredWidth = 0; }), 3, 5, YAMA_LOAD_REFUSED},
        {"width below one cell", damaged([](auto& w) { w.declaredWidth = 8; }), 3, 5, YAMA_LOAD_REFUSED},
        {"odd width", damaged([](auto& w) { w.declaredWidth = 21; }), 3, 5, YAMA_LOAD_REFUSED},
        {"width over 1024", damaged([](auto& w) { w.declaredWidth = 1026; }), 3, 5, YAMA_LOAD_REFUSED},
        {"negative height", damaged([](auto& w) { w.declaredHeight = -12; }), 3, 5, YAMA_LOAD_REFUSED},
        {"huge height", damaged([](auto& w) { w.declaredHeight = 32000; }), 3, 5, YAMA_LOAD_REFUSED},
        {"palette over 255", damaged([](auto& w) { w.palette[15].green = 256; }), 3, 5, YAMA_LOAD_REFUSED},
        {"negative palette", damaged([](auto& w) { w.palette[0].blue = -1; }), 3, 5, YAMA_LOAD_REFUSED},
        {"cut in the header", damaged([](auto& w) { w.cutAt = 2000; }), 3, 5, YAMA_LOAD_REFUSED},
        {"cut in the stream", damaged([streamAt](auto& w) { w.cutAt = streamAt + 10; }), 3, 5,
         YAMA_LOAD_REFUSED},
        {"offset past the end", damaged([](auto& w) {
             // Close to the top of 32 bits: adding a length of 16 or more wraps round to a small
             // number, so a bounds check on a 32-bit sum would accept it.
             w.declaredOffsets[{3, 5}] = 0xfffffff0u;
         }),
         3, 5, YAMA_LOAD_REFUSED},
        {"length past the end", damaged([](auto& w) {
             // The offset stays good here, so the length has to be checked against the file's end
             // in its own right.
             w.declaredLengths[{3, 5}] = 0x7fffffffu;
         }),
         3, 5, YAMA_LOAD_REFUSED},
        {"column outside the file", good.Bytes(), 20, 5, YAMA_LOAD_REFUSED},
        {"negative row", good.Bytes(), 3, -1, YAMA_LOAD_REFUSED},
        {"no stream", good.Bytes(), 1, 1, 1},
        {"damaged stream", damaged([&](auto& w) {
             w.streams[{3, 5}] = garbage;
         }),
         3, 5, 1},
        {"stream short of the image", damaged([&](auto& w) {
             w.streams[{3, 5}] = CYamaTileFileWriter::Compress(half);
         }),
         3, 5, 1},
        {"stream past the room", damaged([&](auto& w) {
             // The image's room has to limit the inflating, as this stream goes on after the image
             // is full.
             w.streams[{3, 5}] = CYamaTileFileWriter::Compress(doubled);
         }),
         3, 5, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const int result = Decode(c.bytes, YAMA_MODE_GM1, c.column, c.row).result;
        // Which zlib error arises is left open; the sign is what tells it from a loaded tile.
        if (c.result == 1) {
            EXPECT_LT(result, 0);
        } else {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST_F(YamaTileDecodeTest, DamagedAndCutBitmapFilesAreRefused) {
    // With 12 x 8 pixels the height runs out first: factor 8 still leaves 1 x 1, while factor 9
    // gives 8 / 9 = 0 rows and must be refused.
    const BmpFileDesc good =
        YamaBitmap(12, 8, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 6); });
    const auto damaged = [&good](const std::function<void(BmpFileDesc&)>& damage) {
        BmpFileDesc desc = good;
        damage(desc);
        return desc.Bytes();
    };
    // Each case spoils one property. The huge size would overflow a 32-bit product of width and
    // height, the cut at 40 bytes falls inside the 54 bytes of headers, and factor 0 would divide
    // by zero.
    const struct {
        const char* legend;
        std::string bytes;
        int factor;
        int result;
    } cases[] = {
        {"well formed", good.Bytes(), 1, YAMA_LOAD_OK},
        {"reduced to its last pixel", good.Bytes(), 8, YAMA_LOAD_OK},
        {"not a bitmap", damaged([](auto& s) { s.fileHeader.bfType = 0x5a5a; }), 1, YAMA_LOAD_REFUSED},
        {"24 bits a pixel", damaged([](auto& s) { s.infoHeader.biBitCount = 24; }), 1, YAMA_LOAD_REFUSED},
        {"compressed", damaged([](auto& s) { s.infoHeader.biCompression = 1; }), 1, YAMA_LOAD_REFUSED},
        {"width 0", damaged([](auto& s) { s.infoHeader.biWidth = 0; }), 1, YAMA_LOAD_REFUSED},
        {"top-down", damaged([](auto& s) { s.infoHeader.biHeight = -8; }), 1, YAMA_LOAD_REFUSED},
        {"huge size", damaged([](auto& s) { s.infoHeader.biWidth = s.infoHeader.biHeight = 0x7fffffff; }), 1,
         YAMA_LOAD_REFUSED},
        {"rows cut short", damaged([](auto& s) { s.pixels.resize(s.pixels.size() - 1); }), 1,
         YAMA_LOAD_REFUSED},
        {"cut in the headers", good.Bytes().substr(0, 40), 1, YAMA_LOAD_REFUSED},
        {"reduced to nothing", good.Bytes(), 9, YAMA_LOAD_REFUSED},
        {"factor 0", good.Bytes(), 0, YAMA_LOAD_REFUSED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        EXPECT_EQ(DecodeBitmap(c.bytes, c.factor).result, c.result);
    }
}

// Calls the two loading steps one by one, so that allocation can fail in each separately; each
// reports the shortfall by a code of its own.
TEST_F(YamaTileDecodeTest, MemoryShortfallsAreReported) {
    const std::vector<std::uint8_t> bytes = PatternFile(YAMA_MODE_GM1, 20, 12).Bytes();
    m_Device.WriteFile(u"\\Storage Card\\tile.bin", std::string(bytes.begin(), bytes.end()));
    CBoundedFile file;
    ASSERT_TRUE(file.Open(CString(u"\\Storage Card\\tile.bin")));
    BITMAPFILEHEADER fileHeader{};
    BITMAPINFOHEADER infoHeader{};
    std::vector<std::uint8_t> pixels;
    {
        // The braces end the guard's life, and with it the failing allocations, before the next
        // step.
        CAllocationFailureGuard failing(0);
        EXPECT_EQ(m_Yama.ReadTileHeader(YAMA_MODE_GM1, file, &fileHeader, &infoHeader, pixels),
                  YAMA_LOAD_NO_MEMORY);
    }
    // The same open file is read again after the failure, so a failed attempt must not spoil it.
    // This read has to succeed, because the decoding below works on the pixel buffer it prepares.
    ASSERT_EQ(m_Yama.ReadTileHeader(YAMA_MODE_GM1, file, &fileHeader, &infoHeader, pixels), YAMA_LOAD_OK);
    {
        // The scratch buffers are still empty.
        CAllocationFailureGuard failing(0);
        EXPECT_EQ(m_Yama.DecodeSubTile(YAMA_MODE_GM1, 0, 1, pixels, file, 3, 5), YAMA_LOAD_NO_SCRATCH);
    }
    // The identical call succeeds once memory is available, so the shortfall must leave the file,
    // the pixels and the scratch buffers fit for another try.
    EXPECT_EQ(m_Yama.DecodeSubTile(YAMA_MODE_GM1, 0, 1, pixels, file, 3, 5), YAMA_LOAD_OK);
}
