/*
 * Exercises an image object that loads a BMP or JPEG from a position in an open file and draws it
 * through GDI. The tests write small pictures into a PictureFile, construct images at the returned
 * offsets, draw them on a TestCanvas and compare single pixels. They follow the bitmap from the
 * DIB section of the file's depth to the device bitmap made by the first draw, and back to the
 * file once that bitmap is freed. Bad positions, headers and sizes must end in a CUserException.
 */
#include "common/image_object.h"
#include "platform/base/exceptions.h"
#include "tests/common/picture_file.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

std::string SolidBmp(int width, int height, COLORREF colour) {
    return WriteBmp(width, height, 24, [colour](int, int) { return colour; });
}

// Four columns red, green, blue, white over two rows, the lower row darker.
COLORREF Stripe(int x, int y) {
    const COLORREF colours[] = {kRed, kGreen, kBlue, kWhite};
    // Clearing the top bit of each channel turns 255 into 127, so a test that reads the wrong row
    // sees a different colour.
    return y == 0 ? colours[x] : colours[x] & 0x7F7F7F;
}

// JPEG is lossy, so its colours are compared per channel with some slack; BMP pixels are compared
// exactly.
bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

CDC* DcOf(TestCanvas& canvas) {
    return CDC::FromHandle(canvas.dc);
}

// True means a CUserException from the constructor; an exception of another type passes through
// and fails the test. The default size of -1 is for tests that state no member size.
bool ThrowsUserException(FILE* file, std::int32_t offset, std::int32_t size = -1) {
    try {
        CImageObject image(file, offset, size);
    } catch (CUserException& e) {
        // A caught MFC exception that is not rethrown is released through its own Delete.
        e.Delete();
        return true;
    }
    return false;
}

} // namespace

TEST(ImageObjectTest, BmpPixelsAreReadOnFirstUseAndKeptOnceAsADeviceBitmap) {
    PictureFile pictures;
    const std::int32_t offset = pictures.Add(WriteBmp(4, 2, 24, Stripe));
    CImageObject image(pictures.Get(), offset);
    EXPECT_EQ(image.GetWidth(), 4);
    EXPECT_EQ(image.GetHeight(), 2);
    // The size is known from the headers alone; no device bitmap exists until something is drawn.
    EXPECT_EQ(image.GetMemDC(), nullptr);

    // Before the first draw the bitmap is the DIB section of the file's depth.
    CBitmap* dib = image.GetBitmap();
    ASSERT_NE(dib, nullptr);
    BITMAP info{};
    dib->GetBitmap(&info);
    EXPECT_EQ(info.bmBitsPixel, 24);

    TestCanvas canvas(10, 6);
    EXPECT_NE(image.Draw(DcOf(canvas), 3, 2, SRCCOPY), 0);
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(canvas.At(3 + x, 2), Stripe(x, 0));
        EXPECT_EQ(canvas.At(3 + x, 3), Stripe(x, 1));
    }
    EXPECT_EQ(canvas.At(2, 2), kWhite);
    ASSERT_NE(image.GetMemDC(), nullptr);
    image.GetBitmap()->GetBitmap(&info);
    // The draw replaced the 24-bit DIB section with a bitmap of 32 bits per pixel, so GetBitmap
    // answers differently before and after it.
    EXPECT_EQ(info.bmBitsPixel, 32);
}

TEST(ImageObjectTest, JpegIsDecodedAtConstructionIntoBottomUpBlueGreenRedRows) {
    PictureFile pictures;
    // One pixel wide: rows of 4 bytes; the top scanline ends up in the last row of the DIB.
    const std::int32_t offset = pictures.Add(WriteJpeg(
        1, 16, [](int, int y) { return y < 8 ? kRed : kBlue; }, 100));
    CImageObject image(pictures.Get(), offset);
    ASSERT_EQ(image.GetHeight(), 16);
    CBitmap* dib = image.GetBitmap();
    ASSERT_NE(dib, nullptr);
    DIBSECTION section{};
    ASSERT_EQ(dib->GetObject(sizeof section, &section), static_cast<int>(sizeof section));
    // One pixel takes 3 bytes, and DIB rows are padded to a multiple of 4.
    EXPECT_EQ(section.dsBm.bmWidthBytes, 4);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    // Row 15 is the last of the 16 rows and starts at byte 60; in a bottom-up DIB it holds the top
    // scanline.
    const auto* top = bits + 15 * 4;
    // Bytes are stored blue, green, red, so index 2 is red. Rows 0 and 15 lie farthest from the
    // colour change at y = 8, where compression blurs least.
    EXPECT_TRUE(Near(RGB(top[2], top[1], top[0]), kRed));
    EXPECT_TRUE(Near(RGB(bits[2], bits[1], bits[0]), kBlue));

    TestCanvas canvas(4, 20);
    EXPECT_NE(image.Draw(DcOf(canvas), 1, 2, SRCCOPY), 0);
    EXPECT_TRUE(Near(canvas.At(1, 2), kRed));
    // Drawn at y = 2, the image's bottom row 15 lands on canvas row 17.
    EXPECT_TRUE(Near(canvas.At(1, 17), kBlue));
}

TEST(ImageObjectTest, GreyscaleJpegIsExpandedToColour) {
    PictureFile pictures;
    const std::int32_t offset = pictures.Add(WriteJpeg(
        16, 8, [](int x, int) { return x < 8 ? RGB(0, 40, 0) : RGB(0, 200, 0); }, 100, true));
    CImageObject image(pictures.Get(), offset);
    TestCanvas canvas(16, 8);
    ASSERT_NE(image.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    // The green value itself is expected as the grey level. A luminance weighting of about 0.587
    // would give 23 for green 40, which is outside the tolerance of 12.
    EXPECT_TRUE(Near(canvas.At(2, 2), RGB(40, 40, 40)));
    EXPECT_TRUE(Near(canvas.At(13, 5), RGB(200, 200, 200)));
}

TEST(ImageObjectTest, BadPositionsAndUndecodableMembersThrowAndTheProcessGoesOn) {
    PictureFile pictures;
    const std::string jpeg = WriteJpeg(16, 16, [](int x, int y) { return RGB(x * 16, y * 16, 0); });
    const std::string filler = "plain text between the members, with no marker in it";
    const std::int32_t garbage = pictures.Add("this is neither a bitmap nor a JPEG picture");
    // The picture breaks off after 20 bytes. The filler keeps a decoder that reads on from meeting
    // the markers of the next member and decoding that one instead.
    const std::int32_t headerOnly = pictures.Add(jpeg.substr(0, 20) + filler);
    // A sample precision that this libjpeg cannot decode, in the frame header.
    std::string badPrecision = jpeg;
    // The frame header is a 2-byte marker, a 2-byte length and then the precision, hence offset 4.
    badPrecision[badPrecision.find("\xFF\xC0") + 4] = 12;
    const std::int32_t damaged = pictures.Add(badPrecision + filler);
    // A frame header that declares 65496 x 65476 pixels for a few bytes of data.
    std::string huge = jpeg;
    // Height and width follow the precision at offset 5, two bytes each, high byte first: FF D8 is
    // 65496 and FF C4 is 65476. The same bytes also read as JPEG markers, so a plain search for
    // markers would be misled here.
    huge.replace(huge.find("\xFF\xC0") + 5, 4, "\xFF\xD8\xFF\xC4");
    const std::int32_t oversized = pictures.Add(huge + filler);
    const std::int32_t good = pictures.Add(jpeg);

    EXPECT_TRUE(ThrowsUserException(nullptr, 0));
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), -1));
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), garbage));
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), headerOnly));
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), damaged));
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), oversized));
    // A sound member still loads after the failures, so they leave nothing behind that spoils
    // later decoding.
    EXPECT_FALSE(ThrowsUserException(pictures.Get(), good));
}

TEST(ImageObjectTest, BmpHeadersAreCheckedAgainstTheMemberSize) {
    PictureFile pictures;
    const std::string bmp = SolidBmp(4, 4, kGreen);
    const std::int32_t offset = pictures.Add(bmp);
    // With a second copy behind it, the file itself never runs short, so the failure below must
    // come from the stated size.
    pictures.Add(bmp); // more bytes behind the member
    const auto size = static_cast<std::int32_t>(bmp.size());
    EXPECT_FALSE(ThrowsUserException(pictures.Get(), offset, size));
    // The file is 54 header bytes plus 4 rows of 12, or 102 bytes; a size of 101 cuts into the
    // last row.
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), offset, size - 1));

    BmpFileDesc topDown = MakeBmp(4, 4, 24, [](int, int) { return kGreen; });
    // A negative height marks rows stored top-down, which the constructor refuses.
    topDown.infoHeader.biHeight = -4;
    EXPECT_TRUE(ThrowsUserException(pictures.Get(), pictures.Add(topDown.Bytes())));
}

TEST(ImageObjectTest, DrawingAfterFreeDeviceBitmapReadsTheMemberAgain) {
    PictureFile pictures;
    const std::int32_t bmpOffset = pictures.Add(SolidBmp(8, 8, kRed));
    const std::int32_t jpegOffset = pictures.Add(WriteJpeg(
        8, 8, [](int, int) { return kRed; }, 100));
    CImageObject bmp(pictures.Get(), bmpOffset);
    CImageObject jpeg(pictures.Get(), jpegOffset);
    TestCanvas canvas(20, 10);
    ASSERT_NE(bmp.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    ASSERT_NE(jpeg.Draw(DcOf(canvas), 10, 0, SRCCOPY), 0);

    bmp.FreeDeviceBitmap();
    jpeg.FreeDeviceBitmap();
    EXPECT_EQ(bmp.GetMemDC(), nullptr);
    EXPECT_EQ(jpeg.GetMemDC(), nullptr);
    // The file changes behind the images: what they draw now comes from the file.
    pictures.Overwrite(bmpOffset, SolidBmp(8, 8, kBlue));
    // The new BMP is as long as the old one and the JPEG is the last member, so neither overwrite
    // can damage the other picture.
    pictures.Overwrite(jpegOffset, WriteJpeg(
                                       8, 8, [](int, int) { return kGreen; }, 100));
    ASSERT_NE(bmp.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    ASSERT_NE(jpeg.Draw(DcOf(canvas), 10, 0, SRCCOPY), 0);
    EXPECT_EQ(canvas.At(4, 4), kBlue);
    // The JPEG was drawn at x = 10, so this is its pixel 4, 4.
    EXPECT_TRUE(Near(canvas.At(14, 4), kGreen));
    EXPECT_EQ(bmp.GetWidth(), 8);
}

TEST(ImageObjectTest, AnEmptyImageDrawsNothing) {
    CImageObject image;
    TestCanvas canvas(4, 4);
    EXPECT_EQ(image.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(image.StretchDraw(DcOf(canvas), 0, 0, 2, 2, SRCCOPY), 0);
    // The value -2 for an image without a bitmap differs from CLR_INVALID, which is -1 and answers
    // a point outside an existing bitmap.
    EXPECT_EQ(image.GetPixel(0, 0, DcOf(canvas)), static_cast<COLORREF>(-2));
    EXPECT_EQ(image.SetPixel(0, 0, kRed, DcOf(canvas)), static_cast<COLORREF>(-2));
    EXPECT_EQ(image.GetImageDC(DcOf(canvas)), nullptr);
    EXPECT_EQ(image.GetBitmap(), nullptr);
    EXPECT_EQ(canvas.Count(kWhite), 16);
}

TEST(ImageObjectTest, PartsStretchesAndSinglePixels) {
    PictureFile pictures;
    CImageObject image(pictures.Get(), pictures.Add(WriteBmp(4, 2, 32, Stripe)));
    TestCanvas canvas(16, 8);
    // The arguments are the target position, the size 2 x 1 and then the source position 1, 1, so
    // source columns 1 and 2 of the lower row are copied.
    ASSERT_NE(image.DrawPart(DcOf(canvas), 0, 0, 2, 1, 1, 1, SRCCOPY), 0);
    EXPECT_EQ(canvas.At(0, 0), Stripe(1, 1));
    EXPECT_EQ(canvas.At(1, 0), Stripe(2, 1));
    EXPECT_EQ(canvas.At(2, 0), kWhite);

    ASSERT_NE(image.StretchDraw(DcOf(canvas), 0, 2, 8, 4, SRCCOPY), 0);
    // The 4 x 2 image is doubled in both directions from y = 2: canvas 1, 3 comes from source 0,
    // 0, and canvas 7, 5 from 3, 1.
    EXPECT_EQ(canvas.At(1, 3), Stripe(0, 0));
    EXPECT_EQ(canvas.At(7, 5), Stripe(3, 1));

    EXPECT_EQ(image.GetPixel(2, 0, DcOf(canvas)), kBlue);
    image.SetPixel(2, 0, kBlack, DcOf(canvas));
    EXPECT_EQ(image.GetPixel(2, 0, DcOf(canvas)), kBlack);
    EXPECT_EQ(image.GetPixel(9, 0, DcOf(canvas)), CLR_INVALID);
}

TEST(ImageObjectTest, ReloadReadsAnotherPositionWithTheSameHeaders) {
    PictureFile pictures;
    const std::int32_t first = pictures.Add(SolidBmp(3, 3, kRed));
    const std::int32_t second = pictures.Add(SolidBmp(3, 3, kGreen));
    CImageObject image(pictures.Get(), first);
    TestCanvas canvas(3, 3);
    image.Reload(pictures.Get(), second);
    ASSERT_NE(image.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    // Green shows that the pixels come from the second position, though the image was constructed
    // on the red one.
    EXPECT_EQ(canvas.At(1, 1), kGreen);
    EXPECT_THROW(image.Reload(pictures.Get(), -5), CUserException);
}

TEST(ImageObjectTest, BlankAndBlendedImages) {
    PictureFile pictures;
    CImageObject source(pictures.Get(),
                        pictures.Add(WriteBmp(2, 1, 24, [](int x, int) { return x ? kGreen : kRed; })));
    CImageObject mask(pictures.Get(),
                      pictures.Add(WriteBmp(2, 1, 24, [](int x, int) { return x ? kBlack : kWhite; })));
    TestCanvas canvas(4, 2);

    CImageObject blank;
    ASSERT_EQ(blank.CreateBlank(DcOf(canvas), 3, 2), 1);
    EXPECT_EQ(blank.GetWidth(), 3);
    ASSERT_NE(blank.Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(canvas.At(2, 1), kBlack);
    // A width of zero is refused with 0 instead of an exception.
    EXPECT_EQ(blank.CreateBlank(DcOf(canvas), 0, 2), 0);

    CImageObject blended;
    ASSERT_EQ(blended.CreateBlended(&source, &mask, kBlue, 128, DcOf(canvas)), 1);
    // Under the white mask pixel, red keeps 127 of 255 parts and blue adds 128, giving RGB(127, 0,
    // 128).
    EXPECT_EQ(blended.GetPixel(0, 0, DcOf(canvas)), RGB(255 * 127 / 255, 0, 255 * 128 / 255));
    // Under the black mask pixel the result is white, neither the green of the source nor the
    // blend colour.
    EXPECT_EQ(blended.GetPixel(1, 0, DcOf(canvas)), kWhite);
    // At strength 0 both pixels keep their source colour, even the one under black. The call also
    // replaces the picture the object already holds.
    ASSERT_EQ(blended.CreateBlended(&source, &mask, kBlue, 0, DcOf(canvas)), 1);
    EXPECT_EQ(blended.GetPixel(0, 0, DcOf(canvas)), kRed);
    EXPECT_EQ(blended.GetPixel(1, 0, DcOf(canvas)), kGreen);
}
