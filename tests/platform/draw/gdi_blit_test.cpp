/*
 * Checks transfers between bitmaps pixel by pixel: raster operations, conversion between bit
 * depths, stretching, and copies from packed DIB memory. A test typically fills a source,
 * transfers it to a TestCanvas and compares single pixels, sometimes with neighbours that must
 * keep their colour. DIB sections are also filled or read through their bits pointer, so the
 * expected values depend on row order, padding and channel order in memory. The last tests deal
 * with clipping, overlapping copies and the unused byte of 32-bit pixels.
 */
#include "gdi_test_canvas.h"
#include "tests/fixtures/bitmap_dc.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

} // namespace

TEST(GdiBlitTest, RasterOperationsCombineSourceAndDestination) {
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    };
    const COLORREF source = RGB(0xF0, 0x0F, 0xAA);
    const COLORREF dest = RGB(0xCC, 0x33, 0x0F);
    const COLORREF brush = RGB(0x81, 0x42, 0xFF);
    // The expected values are worked out channel by channel. SRCAND in red is 0xF0 & 0xCC = 0xC0.
    // For 0xB8, red takes 0xC0 from the destination where source bits are set and 0x01 from the
    // brush elsewhere, together 0xC1. The third byte of the code is a truth table indexed by the
    // pattern, source and destination bits, which is why 0xEE gives a plain OR.
    const Case cases[] = {
        {"SRCCOPY", SRCCOPY, source},
        {"SRCAND", SRCAND, RGB(0xC0, 0x03, 0x0A)},
        {"SRCPAINT", SRCPAINT, RGB(0xFC, 0x3F, 0xAF)},
        {"SRCINVERT", SRCINVERT, RGB(0x3C, 0x3C, 0xA5)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0xF0, 0x55)},
        {"MERGECOPY", MERGECOPY, RGB(0x80, 0x02, 0xAA)},
        {"PATCOPY", PATCOPY, brush},
        {"BLACKNESS", BLACKNESS, kBlack},
        {"WHITENESS", WHITENESS, kWhite},
        {"DSTINVERT", DSTINVERT, RGB(0x33, 0xCC, 0xF0)},
        {"ROP3 DSo via table (0xEE) equals SRCPAINT", 0x00EE0000, RGB(0xFC, 0x3F, 0xAF)},
        {"ROP3 0xB8: D where S is set, else P", 0x00B80000, RGB(0xC1, 0x43, 0x5F)},
    };
    TestCanvas src(4, 4, source);
    for (const Case& c : cases) {
        TestCanvas dst(4, 4, dest);
        HBRUSH pattern = CreateSolidBrush(brush);
        HGDIOBJ oldBrush = SelectObject(dst.dc, pattern);
        EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop)) << c.name;
        EXPECT_EQ(dst.At(1, 1), c.expected) << c.name;
        EXPECT_EQ(dst.At(2, 2), c.expected) << c.name;
        EXPECT_EQ(dst.At(0, 0), dest) << c.name << ": outside the rectangle";
        EXPECT_EQ(dst.At(3, 3), dest) << c.name << ": outside the rectangle";
        // The brush has to leave the DC first, because a selected object is not deleted.
        SelectObject(dst.dc, oldBrush);
        DeleteObject(pattern);
    }
}

TEST(GdiBlitTest, MaskedSpriteShowsPictureOverBackground) {
    // The picture is white where the background shows; the mask is white where the picture covers.
    TestCanvas picture(4, 1, kWhite);
    SetPixel(picture.dc, 1, 0, RGB(200, 30, 40));
    SetPixel(picture.dc, 2, 0, kBlack);
    TestCanvas mask(4, 1, kBlack);
    SetPixel(mask.dc, 1, 0, kWhite);
    SetPixel(mask.dc, 2, 0, kWhite);
    TestCanvas screen(6, 1, RGB(10, 120, 250));
    // OR with the mask turns the covered pixels white and leaves the others alone; AND with the
    // picture then puts its colours there and keeps the background under its white. Screen pixel 2
    // goes from (10, 120, 250) to white to (200, 30, 40). In the other order the mask would leave
    // the covered pixels white.
    ASSERT_TRUE(BitBlt(screen.dc, 1, 0, 4, 1, mask.dc, 0, 0, SRCPAINT));
    ASSERT_TRUE(BitBlt(screen.dc, 1, 0, 4, 1, picture.dc, 0, 0, SRCAND));
    EXPECT_EQ(screen.At(0, 0), RGB(10, 120, 250));
    EXPECT_EQ(screen.At(1, 0), RGB(10, 120, 250)) << "transparent pixel keeps the background";
    EXPECT_EQ(screen.At(2, 0), RGB(200, 30, 40));
    EXPECT_EQ(screen.At(3, 0), kBlack) << "black picture pixels stay black";
    EXPECT_EQ(screen.At(4, 0), RGB(10, 120, 250));
    EXPECT_EQ(screen.At(5, 0), RGB(10, 120, 250));
}

TEST(GdiBlitTest, BottomUpTwentyFourBitSectionBlitsToThirtyTwoBit) {
    const int width = 5, height = 3; // 15 bytes of pixels, rows padded to 16
    DibInfo info(width, height, 24);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    DIBSECTION ds{};
    ASSERT_EQ(GetObject(section, sizeof(ds), &ds), static_cast<int>(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 16);
    EXPECT_EQ(ds.dsBmih.biSizeImage, 48u);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    // The first row in memory is the bottom row of the picture; pixels are blue, green, red.
    auto* bytes = static_cast<std::uint8_t*>(bits);
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            // Offsets use the padded 16 bytes, not 15, or the later rows would start too early.
            // Row 0 gets green 0 and must come out at y = 2, where the expected green is 50 * (3 -
            // 1 - 2) = 0.
            std::uint8_t* p = bytes + row * 16 + x * 3;
            p[0] = static_cast<std::uint8_t>(10 * x);   // blue
            p[1] = static_cast<std::uint8_t>(50 * row); // green
            p[2] = 200;                                 // red
        }
    BitmapDC src(section);
    TestCanvas dst(width, height, kBlack);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, width, height, src.dc, 0, 0, SRCCOPY));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(dst.At(x, y), RGB(200, 50 * (height - 1 - y), 10 * x)) << x << "," << y;
}

TEST(GdiBlitTest, SectionsOfEveryDepthConvertToThirtyTwoBit) {
    // Packed pixels start at the high end of the byte: 0x40 is index 0 then 1, 0x31 is index 3
    // then 1. Sixteen-bit words have the low byte first, so 0x00, 0x7C is 0x7C00. In 32-bit pixels
    // the order is blue, green, red, and the fourth byte, 0xFF or 0, must not affect the colour.
    struct Case {
        int bits;
        int height;                     // negative: top-down
        std::vector<std::uint8_t> row0; // the first row in memory
        COLORREF expected[2];           // its first two pixels
    };
    // Colour table: 0 black, 1 red, 2 green, 3 blue, ... 15 white.
    const Case cases[] = {
        {1, 1, {0x40, 0, 0, 0}, {kBlack, RGB(255, 0, 0)}},
        {4, -1, {0x31, 0, 0, 0}, {RGB(0, 0, 255), RGB(255, 0, 0)}},
        {8, 1, {15, 2, 0, 0}, {kWhite, RGB(0, 255, 0)}},
        {16, -1, {0x00, 0x7C, 0xFF, 0x7F}, {RGB(255, 0, 0), kWhite}}, // 5-5-5: 0x7C00 red, 0x7FFF white
        {32, 1, {0x30, 0x20, 0x10, 0xFF, 0x01, 0x02, 0x03, 0x00}, {RGB(0x10, 0x20, 0x30), RGB(3, 2, 1)}},
    };
    for (const Case& c : cases) {
        DibInfo info(2, c.height, c.bits);
        const COLORREF table[16] = {
            kBlack, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kWhite};
        // RGBQUAD starts with blue, whereas a COLORREF has red in its lowest byte. The table must
        // be filled before the section is created from it.
        for (int i = 0; i < 16; ++i)
            info.colours[i] = RGBQUAD{GetBValue(table[i]), GetGValue(table[i]), GetRValue(table[i]), 0};
        void* bits = nullptr;
        HBITMAP section = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(section, nullptr) << c.bits;
        std::memcpy(bits, c.row0.data(), c.row0.size());
        BitmapDC src(section);
        TestCanvas dst(2, 1, RGB(1, 2, 3));
        ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 2, 1, src.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(dst.At(0, 0), c.expected[0]) << c.bits << " bits";
        EXPECT_EQ(dst.At(1, 0), c.expected[1]) << c.bits << " bits";
    }
}

TEST(GdiBlitTest, BlitsIntoSectionsConvertToTheirFormat) {
    DibInfo info(3, 2, 16);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    BitmapDC dst(section);
    TestCanvas src(3, 2, RGB(255, 0, 0));
    SetPixel(src.dc, 0, 0, kWhite);
    ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 3, 2, src.dc, 0, 0, SRCCOPY));
    const auto* words = static_cast<const std::uint16_t*>(bits);
    EXPECT_EQ(words[0], 0x7C00) << "bottom row first, 5-5-5 red";
    // Three 16-bit pixels take 6 bytes and are padded to 8, so the second row in memory, the top
    // one, starts at word 4.
    EXPECT_EQ(words[4], 0x7FFF) << "top-left pixel of the bottom-up section is white";
    EXPECT_EQ(GetPixel(dst.dc, 0, 0), kWhite);
    // SetPixel answers the colour really stored. The expected channels are the upper five bits,
    // widened again by repeating their top bits: 13 gives 1 and then 8, 130 gives 16 and then 132,
    // 250 gives 31 and then 255.
    EXPECT_EQ(SetPixel(dst.dc, 1, 1, RGB(13, 130, 250)), RGB(8, 132, 255)) << "nearest 5-5-5 colour";
}

TEST(GdiBlitTest, StretchBltNearestAndHalftone) {
    // A 2 x 1 source: black, white.
    TestCanvas src(2, 1, kBlack);
    SetPixel(src.dc, 1, 0, kWhite);
    TestCanvas big(6, 2, RGB(9, 9, 9));
    ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 6, 2, src.dc, 0, 0, 2, 1, SRCCOPY));
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(big.At(x, 0), x < 3 ? kBlack : kWhite) << x;
        EXPECT_EQ(big.At(x, 1), x < 3 ? kBlack : kWhite) << x;
    }
    // Shrinking a black and white checkerboard by 2: nearest picks one of them, HALFTONE averages.
    TestCanvas board(4, 4, kBlack);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if ((x + y) % 2)
                SetPixel(board.dc, x, y, kWhite);
    TestCanvas small(2, 2, RGB(9, 9, 9));
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 2, board.dc, 0, 0, 4, 4, SRCCOPY));
    EXPECT_TRUE(small.At(0, 0) == kBlack || small.At(0, 0) == kWhite);
    EXPECT_EQ(SetStretchBltMode(small.dc, HALFTONE), BLACKONWHITE);
    ASSERT_TRUE(StretchBlt(small.dc, 0, 0, 2, 2, board.dc, 0, 0, 4, 4, SRCCOPY));
    // Each 2 x 2 block has two black and two white pixels, and 510 / 4 = 127.5 is rounded up to
    // 128.
    EXPECT_EQ(small.At(0, 0), RGB(128, 128, 128));
    EXPECT_EQ(small.At(1, 1), RGB(128, 128, 128));
    // Stretched masks combine like unstretched ones.
    TestCanvas dst(4, 2, RGB(0, 0, 255));
    ASSERT_TRUE(StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCPAINT));
    EXPECT_EQ(dst.At(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(dst.At(3, 1), kWhite);
}

TEST(GdiBlitTest, StretchDIBitsAndSetDIBitsToDeviceReadPackedMemory) {
    // A bottom-up 8-bit DIB 2 x 3: memory rows from the bottom hold indexes 1 (blue), 2 (green), 3 (red).
    DibInfo info(2, 3, 8);
    info.colours[1] = RGBQUAD{255, 0, 0, 0};
    info.colours[2] = RGBQUAD{0, 255, 0, 0};
    info.colours[3] = RGBQUAD{0, 0, 255, 0};
    const std::uint8_t bits[12] = {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0};
    TestCanvas dst(4, 6, kBlack);
    EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 4, 6, 0, 0, 2, 3, bits, info.Get(), DIB_RGB_COLORS, SRCCOPY), 6);
    EXPECT_EQ(dst.At(0, 0), RGB(255, 0, 0)) << "top row is the last in memory";
    EXPECT_EQ(dst.At(3, 5), RGB(0, 0, 255)) << "bottom row is the first in memory";
    EXPECT_EQ(dst.At(2, 2), RGB(0, 255, 0));
    // The source rectangle of a bottom-up DIB starts at its lower-left corner: row 0 is the bottom row.
    TestCanvas one(1, 1, kBlack);
    StretchDIBits(one.dc, 0, 0, 1, 1, 0, 0, 1, 1, bits, info.Get(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(one.At(0, 0), RGB(0, 0, 255));
    // Scan lines 1 and 2 only (memory starts at scan 1): they land on the upper two rows.
    TestCanvas part(2, 3, kBlack);
    // bits + 4 skips the 4 bytes of scan 0, matching the start scan of 1. Scan 1 is green and
    // lands on row 1, scan 2 is red and lands on row 0; row 2 stays black because its scan was not
    // supplied.
    EXPECT_EQ(SetDIBitsToDevice(part.dc, 0, 0, 2, 3, 0, 0, 1, 2, bits + 4, info.Get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(part.At(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(part.At(0, 1), RGB(0, 255, 0));
    EXPECT_EQ(part.At(0, 2), kBlack);
}

TEST(GdiBlitTest, PixelsOutsideTheBitmapOrClipAreInvalid) {
    TestCanvas canvas(3, 3);
    EXPECT_EQ(GetPixel(canvas.dc, 3, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc, 0, 3, kBlack), static_cast<COLORREF>(-1));
    HRGN clip = CreateRectRgn(0, 0, 1, 1);
    // Only (0, 0) lies in this region, so (1, 1) is refused until the clip is removed, although
    // the bitmap has that pixel.
    SelectClipRgn(canvas.dc, clip);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), kWhite);
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), kWhite);
    DeleteObject(clip);
}

TEST(GdiBlitTest, BlitWithinOneBitmapMovesOverlappingPixels) {
    TestCanvas canvas(5, 5, kBlack);
    for (int i = 0; i < 5; ++i) {
        SetPixel(canvas.dc, i, 0, RGB(i * 10, 0, 0));
        SetPixel(canvas.dc, 0, i, RGB(0, i * 10, 0));
    }
    // Scroll right by one and down by one.
    ASSERT_TRUE(BitBlt(canvas.dc, 1, 1, 4, 4, canvas.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(canvas.At(2, 1), RGB(10, 0, 0));
    EXPECT_EQ(canvas.At(4, 1), RGB(30, 0, 0));
    EXPECT_EQ(canvas.At(1, 4), RGB(0, 30, 0));
    // And back left through the inverting operation, which cannot use a plain copy.
    ASSERT_TRUE(BitBlt(canvas.dc, 0, 1, 4, 1, canvas.dc, 1, 1, NOTSRCCOPY));
    // Pixel (2, 1) held (10, 0, 0), and its inverse lands on (1, 1). Source and target share the
    // row, so working from right to left in place would read (2, 1) after it was overwritten.
    EXPECT_EQ(canvas.At(1, 1), RGB(245, 255, 255));
}

TEST(GdiBlitTest, DrawingKeepsTheUnusedByteZero) {
    TestCanvas canvas(8, 8, kWhite);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(canvas.dc, pen);
    Ellipse(canvas.dc, 1, 1, 7, 7);
    const RECT all{0, 0, 8, 8};
    // Inverting a whole 32-bit word would turn its top byte into 0xFF; only the three colour bytes
    // may change.
    InvertRect(canvas.dc, &all);
    // WHITENESS reads no source, so the source DC may be null.
    BitBlt(canvas.dc, 0, 0, 8, 8, nullptr, 0, 0, WHITENESS);
    Polygon(canvas.dc, std::vector<POINT>{{0, 0}, {7, 0}, {0, 7}}.data(), 3);
    SelectObject(canvas.dc, old);
    DeleteObject(pen);
    std::vector<std::uint32_t> words(64);
    ASSERT_EQ(GetBitmapBits(canvas.bitmap, 256, words.data()), 256);
    for (std::uint32_t w : words)
        EXPECT_EQ(w >> 24, 0u);
}
