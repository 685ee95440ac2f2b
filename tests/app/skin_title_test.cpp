// The title picture of the generated skin leaves the places free where the screens write on it: its upright
// accent mark stands left of every text laid over the title.
#include "common/image_cache.h"
#include "tests/app/skin_data_support.h"
#include "tests/fixtures/bitmap_dc.h"

#include <gtest/gtest.h>

namespace {

// Where texts start over the title, in pixels from the title picture's left edge: the travel guide's detail
// puts the hit's reading and name at x 15 on its title at x 5; every screen's own title text has a left
// margin of 30.
constexpr int kFirstTextColumn = 10;

// The accent colour of the skin, as the bitmap holds it, give or take the rounding of its channels.
bool IsAccent(COLORREF colour) {
    const auto near = [](int value, int wanted) { return value >= wanted - 6 && value <= wanted + 6; };
    return near(GetRValue(colour), 250) && near(GetGValue(colour), 168) && near(GetBValue(colour), 41);
}

TEST(SkinTitleTest, TheTitlesAccentMarkStandsLeftOfTheTextsOverIt) {
    CTempDevice device;
    CopySampleFile(device, "SYSTEM/BITMAP/QXIMG.DAT", kSkinArchive);
    CImageCache cache;
    cache.AddArchive(kSkinArchive);
    CImageObject* title = cache.GetImage(CString(kSkinFolder) + u"img_title.bmp");
    ASSERT_NE(title, nullptr);
    const int width = title->GetWidth();
    const int height = title->GetHeight();
    BitmapDC drawn(width, height);
    title->Draw(CDC::FromHandle(drawn.dc), 0, 0, SRCCOPY);
    // Above the accent line along the foot, the mark is the only accent: every pixel of it lies left of
    // the first text, and there is one.
    int markPixels = 0;
    for (int y = 0; y < height - 4; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!IsAccent(GetPixel(drawn.dc, x, y)))
                continue;
            ++markPixels;
            EXPECT_LT(x, kFirstTextColumn) << x << ", " << y;
        }
    }
    EXPECT_GT(markPixels, 0);
    cache.ReleaseImage(title);
}

} // namespace
