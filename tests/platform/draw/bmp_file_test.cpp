/*
 * Writes bitmap files, some of them damaged on purpose, and checks what the shell's loader makes
 * of them. MakeBmp gives an editable layout, whose Bytes() go through Load into a file on a
 * temporary device; PixelOf then reads the resulting bitmap through a memory DC. Good layouts must
 * show the expected colours, damaged ones must give a null handle. One test calls CheckBmpHeaders
 * directly to pin down the exact file size it needs.
 */
#include "platform/draw/bmp_file.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Entry i must be the same colour as kColours[i]: files store indexes into this table, while
// expected colours come from the other array.
const std::vector<RGBQUAD> kTable = {Quad(RGB(0, 0, 0)),     Quad(RGB(255, 0, 0)),    Quad(RGB(0, 255, 0)),
                                     Quad(RGB(0, 0, 255)),   Quad(RGB(255, 255, 0)),  Quad(RGB(0, 255, 255)),
                                     Quad(RGB(255, 0, 255)), Quad(RGB(255, 255, 255))};
const COLORREF kColours[] = {RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                             RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255), RGB(255, 255, 255)};

// A picture whose colour tells its position: index (x + 2y) mod 8, or mod 2 at one bit per pixel.
std::uint32_t PatternIndex(int x, int y, int bits) {
    return static_cast<std::uint32_t>((x + 2 * y) % (bits == 1 ? 2 : 8));
}
COLORREF PatternColour(int x, int y, int bits) {
    const std::uint32_t index = PatternIndex(x, y, bits);
    return bits == 1 ? (index ? RGB(255, 0, 0) : RGB(0, 0, 0)) : kColours[index];
}
// Gives palette indexes up to eight bits per pixel and colours above that, so one callback serves
// both kinds of file.
std::function<std::uint32_t(int, int)> Pattern(int bits) {
    return [bits](int x, int y) { return bits <= 8 ? PatternIndex(x, y, bits) : PatternColour(x, y, bits); };
}

// Loads the bytes through the shell's loader from a file of a temporary device.
HBITMAP Load(const std::string& bytes) {
    // The device is gone when the caller gets the handle, so the bitmap has to hold its own pixels
    // and not depend on the file.
    CTempDevice device;
    device.WriteFile(u"\\pictures\\test.bmp", bytes);
    return SHLoadDIBitmap(u"\\pictures\\test.bmp");
}

// The picture's pixels as the drawing layer reads them.
COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return colour;
}

} // namespace

struct DepthCase {
    int bits;
    int width;
    int height;
    LONG stride;
};

class BmpDepthTest : public testing::TestWithParam<DepthCase> {};

TEST_P(BmpDepthTest, LoadsEveryPixelWithRowsPaddedToFourBytes) {
    const DepthCase c = GetParam();
    BmpFileDesc layout = MakeBmp(c.width, c.height, c.bits, Pattern(c.bits), kTable);
    layout.infoHeader.biSizeImage = 7; // the stored size is not trusted
    HBITMAP bitmap = Load(layout.Bytes());
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(GetObject(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidthBytes, c.stride);
    EXPECT_EQ(section.dsBmih.biSizeImage, static_cast<DWORD>(c.stride * c.height));
    EXPECT_EQ(section.dsBm.bmBitsPixel, c.bits);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            ASSERT_EQ(PixelOf(bitmap, x, y), PatternColour(x, y, c.bits)) << x << ", " << y;
    DeleteObject(bitmap);
}

// The stride is the row's bits rounded up to a multiple of 32: 9 pixels of one bit take 4 bytes, 5
// pixels of 24 bits take 15 and are padded to 16, 3 pixels of 32 bits fill 12 exactly.
INSTANTIATE_TEST_SUITE_P(Depths, BmpDepthTest,
                         testing::Values(DepthCase{1, 9, 3, 4}, DepthCase{4, 3, 2, 4}, DepthCase{8, 5, 3, 8},
                                         DepthCase{16, 3, 2, 8}, DepthCase{24, 5, 3, 16},
                                         DepthCase{32, 3, 2, 12}),
                         [](const auto& info) { return std::to_string(info.param.bits) + "bits"; });

TEST(BmpFileTest, ReadsAShortColourTableAndSkipsALongerInfoHeader) {
    // Two colours declared for eight bits: the table holds two entries and the pixels follow them.
    BmpFileDesc shortTable = MakeBmp(
        4, 2, 8, [](int x, int y) { return (x + y) % 2; }, kTable);
    // Table, count and pixel offset must change together: file header 14, info header 40 and two
    // entries of 4 bytes put the pixels at 62.
    shortTable.colourTable.resize(2);
    shortTable.infoHeader.biClrUsed = 2;
    shortTable.fileHeader.bfOffBits = 14 + 40 + 8;
    HBITMAP bitmap = Load(shortTable.Bytes());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(255, 0, 0));
    DeleteObject(bitmap);

    // A 124-byte header as drawing programs write it: the table starts behind the whole header.
    BmpFileDesc longHeader = MakeBmp(3, 2, 4, Pattern(4), kTable);
    longHeader.infoHeader.biSize = 124;
    // The 84 extra bytes are not zero, so a loader that took the table from byte 54 would find
    // grey entries instead of yellow, the colour of index 2 + 2 * 1 = 4.
    longHeader.infoExtra.assign(124 - 40, '\x55');
    longHeader.fileHeader.bfOffBits += 124 - 40;
    bitmap = Load(longHeader.Bytes());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelOf(bitmap, 2, 1), PatternColour(2, 1, 4));
    DeleteObject(bitmap);
}

struct DamageCase {
    const char* name;
    std::function<void(BmpFileDesc&)> damage;
};

class BmpDamageTest : public testing::TestWithParam<DamageCase> {};

TEST_P(BmpDamageTest, FailsToLoadInsteadOfReadingPastThePixels) {
    BmpFileDesc layout = MakeBmp(8, 4, 24, Pattern(24));
    GetParam().damage(layout);
    EXPECT_EQ(Load(layout.Bytes()), nullptr);
}

// The undamaged file has 4 rows of 24 bytes, 96 in all, so a fifth row or a single missing byte
// leaves the picture incomplete. The large values would slip through sums kept in 32 bits: 24 *
// 0x40000000 has zero in its low 32 bits, and 0xFFFFFFF0 + 96 wraps round to 80.
INSTANTIATE_TEST_SUITE_P(
    Headers, BmpDamageTest,
    testing::Values(
        DamageCase{"TopDown", [](BmpFileDesc& s) { s.infoHeader.biHeight = -4; }},
        DamageCase{"ZeroWidth", [](BmpFileDesc& s) { s.infoHeader.biWidth = 0; }},
        DamageCase{"NegativeWidth", [](BmpFileDesc& s) { s.infoHeader.biWidth = -8; }},
        DamageCase{"HugeWidth", [](BmpFileDesc& s) { s.infoHeader.biWidth = 0x7FFFFFFF; }},
        DamageCase{"HugeHeight", [](BmpFileDesc& s) { s.infoHeader.biHeight = 0x40000000; }},
        // The stride of the widest 32-bit row times the greatest height exceeds any 64-bit size.
        DamageCase{"HugeWidthAndHeight",
                   [](BmpFileDesc& s) {
                       // A row is 4 * 0x7FFFFFFF bytes, just under 2^33, and the picture just
                       // under 2^64, about twice what a signed 64-bit size can hold.
                       s.infoHeader.biBitCount = 32;
                       s.infoHeader.biWidth = 0x7FFFFFFF;
                       s.infoHeader.biHeight = 0x7FFFFFFF;
                   }},
        DamageCase{"TallerThanTheFile", [](BmpFileDesc& s) { s.infoHeader.biHeight = 5; }},
        DamageCase{"BitDepth2", [](BmpFileDesc& s) { s.infoHeader.biBitCount = 2; }},
        DamageCase{"BitDepth0", [](BmpFileDesc& s) { s.infoHeader.biBitCount = 0; }},
        DamageCase{"RunLengthCompressed", [](BmpFileDesc& s) { s.infoHeader.biCompression = 1; }},
        DamageCase{"BitFields", [](BmpFileDesc& s) { s.infoHeader.biCompression = 3; }},
        DamageCase{"TwoPlanes", [](BmpFileDesc& s) { s.infoHeader.biPlanes = 2; }},
        DamageCase{"CoreHeader", [](BmpFileDesc& s) { s.infoHeader.biSize = 12; }},
        DamageCase{"HeaderSizeBeyondTheFile", [](BmpFileDesc& s) { s.infoHeader.biSize = 0x10000; }},
        DamageCase{"PixelsOutsideTheFile", [](BmpFileDesc& s) { s.fileHeader.bfOffBits = 1000; }},
        DamageCase{"PixelsInsideTheHeader", [](BmpFileDesc& s) { s.fileHeader.bfOffBits = 20; }},
        DamageCase{"PixelOffsetNearTheLimit", [](BmpFileDesc& s) { s.fileHeader.bfOffBits = 0xFFFFFFF0; }},
        DamageCase{"PixelsCutShort", [](BmpFileDesc& s) { s.pixels.resize(s.pixels.size() - 1); }},
        DamageCase{"NotABitmap", [](BmpFileDesc& s) { s.fileHeader.bfType = 0x4D43; }},
        DamageCase{"TableBeyondThePixelOffset",
                   [](BmpFileDesc& s) {
                       // 24 pixels of 8 bits also take 24 bytes, so the 96 pixel bytes still fit
                       // and the refusal must come from the colour table, which has no room before
                       // the pixels.
                       s.infoHeader.biBitCount = 8;
                       s.infoHeader.biWidth = 24;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BmpFileTest, HeadersAreCheckedAgainstTheBytesAvailable) {
    const BmpFileDesc layout = MakeBmp(8, 4, 24, Pattern(24));
    const std::int64_t size = static_cast<std::int64_t>(layout.Bytes().size());
    BITMAPINFOHEADER info = layout.infoHeader;
    int entries = -1;
    EXPECT_TRUE(CheckBmpHeaders(layout.fileHeader, info, 40, size, entries));
    EXPECT_EQ(entries, 0);
    EXPECT_EQ(info.biSizeImage, 4u * 24u);
    info = layout.infoHeader;
    // The pixels end exactly where the file ends, so one byte less than its size is one pixel byte
    // too few.
    EXPECT_FALSE(CheckBmpHeaders(layout.fileHeader, info, 40, size - 1, entries));
}

TEST(BmpFileTest, ShellLoaderFailsForMissingAndShortFiles) {
    CTempDevice device;
    EXPECT_EQ(SHLoadDIBitmap(u"\\pictures\\none.bmp"), nullptr);
    // The explicit length keeps the zero bytes, which would otherwise end the string after three;
    // six bytes are still fewer than the 14 of a file header.
    EXPECT_EQ(Load(std::string("BM\x10\0\0\0", 6)), nullptr);
    EXPECT_EQ(Load(std::string()), nullptr);
}
