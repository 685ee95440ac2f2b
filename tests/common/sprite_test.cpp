#include "common/sprite.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/common/picture_file.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBackground = RGB(0, 160, 0);

CDC* DcOf(TestCanvas& canvas) {
    return CDC::FromHandle(canvas.dc);
}

// A 6 x 4 marker: a red left half drawn on white; its mask covers the left half only.
struct Marker {
    Marker() {
        picture = pictures.Add(WriteBmp(6, 4, 24, [](int x, int) { return x < 3 ? kRed : kWhite; }));
        mask = pictures.Add(
            WriteBmp(6, 4, 1, [](int x, int) { return x < 3 ? 1u : 0u; }, {Quad(kBlack), Quad(kWhite)}));
        wide = pictures.Add(WriteBmp(20, 10, 24, [](int, int) { return kBlue; }));
    }
    PictureFile pictures;
    CImageCache cache;
    std::int32_t picture, mask, wide;
};

// Whether the cache still holds the picture at that position: a held picture is answered without reading
// the file again, so it is answered even while its bytes are damaged.
bool CachesPictureAt(CImageCache& cache, PictureFile& pictures, std::int32_t offset) {
    pictures.Overwrite(offset, "XX"); // in place of the "BM" signature
    bool held = false;
    try {
        cache.ReleaseImage(cache.GetImageAt(pictures.Get(), offset));
        held = true;
    } catch (CUserException& e) {
        e.Delete();
    }
    pictures.Overwrite(offset, "BM");
    return held;
}

} // namespace

TEST(SpriteTest, AnchorsPlaceTheHotSpotFromThePictureSize) {
    Marker m;
    struct Case {
        int mode;
        POINT hotSpot;
    };
    for (const Case c :
         {Case{8, {19, 9}}, Case{4, {10, 5}}, Case{1, {0, 5}}, Case{0, {0, 0}}, Case{6, {19, 0}}}) {
        CSprite sprite(&m.cache, m.pictures.Get(), m.wide, -1);
        sprite.SetAnchor(c.mode);
        int x = -1, y = -1;
        sprite.GetHotSpot(x, y);
        EXPECT_EQ(x, c.hotSpot.x) << c.mode;
        EXPECT_EQ(y, c.hotSpot.y) << c.mode;
    }
}

TEST(SpriteTest, TheHotSpotIsComputedOnceUntilTheNextSetAnchor) {
    Marker m;
    m.cache.AddImage(new CImageObject(m.pictures.Get(), m.wide), u"\\IMG\\wide.bmp");
    m.cache.AddImage(new CImageObject(m.pictures.Get(), m.picture), u"\\IMG\\marker.bmp");
    CSprite sprite(&m.cache, u"\\IMG\\wide.bmp", u"");
    TestCanvas canvas(40, 40, kBackground);
    sprite.SetAnchor(8);
    sprite.Draw(DcOf(canvas), 30, 30);
    EXPECT_TRUE(sprite.HitTest(11, 21));
    EXPECT_FALSE(sprite.HitTest(10, 21));

    // Another picture keeps the computed hot spot; a new anchor computes it from the current picture.
    sprite.SetImages(u"\\IMG\\marker.bmp", u"");
    int x = 0, y = 0;
    sprite.GetHotSpot(x, y);
    EXPECT_EQ(x, 19);
    sprite.SetAnchor(4);
    sprite.Draw(DcOf(canvas), 30, 30);
    EXPECT_TRUE(sprite.HitTest(27, 28));
    EXPECT_FALSE(sprite.HitTest(26, 28));
    m.cache.ReleaseImage(m.cache.FindImage(u"\\IMG\\wide.bmp"));
    m.cache.ReleaseImage(m.cache.FindImage(u"\\IMG\\marker.bmp"));
}

TEST(SpriteTest, WithoutAPictureNothingChanges) {
    Marker m;
    CSprite sprite;
    sprite.SetHotSpot(3, 4);
    int x = -7, y = -7;
    sprite.GetHotSpot(x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(sprite.GetWidth(), 0);
    TestCanvas canvas(8, 8, kBackground);
    sprite.Draw(DcOf(canvas), 2, 2);
    EXPECT_EQ(canvas.Count(kBackground), 64);
    EXPECT_FALSE(sprite.HitTest(2, 2));

    sprite.SetSourceAt(&m.cache, m.pictures.Get(), m.picture, m.mask);
    sprite.GetHotSpot(x, y);
    EXPECT_EQ(x, 0); // SetHotSpot without a picture was ignored
    EXPECT_EQ(y, 0);
}

TEST(SpriteTest, MaskedDrawingShowsTheBackgroundAndHitsOnlyTheCoveredPart) {
    Marker m;
    CSprite sprite(&m.cache, m.pictures.Get(), m.picture, m.mask);
    EXPECT_FALSE(sprite.HitTest(0, 0)); // not drawn yet
    sprite.SetHotSpot(0, 3);            // bottom-left corner
    TestCanvas canvas(12, 12, kBackground);
    sprite.Draw(DcOf(canvas), 2, 8);
    EXPECT_EQ(canvas.BoundsOf(kRed), (RECT{2, 5, 5, 9}));
    EXPECT_EQ(canvas.At(6, 6), kBackground);
    EXPECT_TRUE(sprite.HitTest(2, 5));
    EXPECT_TRUE(sprite.HitTest(4, 8));
    EXPECT_FALSE(sprite.HitTest(5, 6)); // black mask pixel inside the rectangle
    EXPECT_FALSE(sprite.HitTest(1, 6));
    EXPECT_FALSE(sprite.HitTest(4, 9));
    sprite.ResetDrawnRect();
    EXPECT_FALSE(sprite.HitTest(2, 5));
}

TEST(SpriteTest, WithoutAMaskThePictureIsCopied) {
    Marker m;
    CSprite sprite(&m.cache, m.pictures.Get(), m.picture, -1);
    TestCanvas canvas(12, 12, kBackground);
    sprite.Draw(DcOf(canvas), 1, 1);
    EXPECT_EQ(canvas.At(1, 1), kRed);
    EXPECT_EQ(canvas.At(5, 1), kWhite);
    EXPECT_TRUE(sprite.HitTest(6, 4)); // the whole rectangle hits
    EXPECT_FALSE(sprite.HitTest(7, 4));
}

TEST(SpriteTest, StretchedDrawingScalesTheHotSpot) {
    Marker m;
    CSprite sprite(&m.cache, m.pictures.Get(), m.picture, m.mask);
    sprite.SetAnchor(8); // hot spot (5, 3)
    TestCanvas canvas(30, 30, kBackground);
    sprite.StretchDraw(DcOf(canvas), 20, 20, 12, 8);
    // left = 20 - 5 x 12 / 6 = 10, top = 20 - 3 x 8 / 4 = 14.
    EXPECT_EQ(canvas.BoundsOf(kRed), (RECT{10, 14, 16, 22}));
    EXPECT_EQ(canvas.At(17, 15), kBackground);
}

// A symbol placed at a point projected far outside the screen, up to the integer limits: its box does not
// fit the screen's coordinates, so nothing is drawn and nothing is hit.
TEST(SpriteTest, APlaceAtTheIntegerLimitsDrawsNothingAndIsNeverHit) {
    Marker m;
    CSprite sprite(&m.cache, m.pictures.Get(), m.picture, m.mask);
    sprite.SetAnchor(8); // hot spot (5, 3)
    TestCanvas canvas(12, 12, kBackground);
    const POINT places[] = {
        {INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {INT_MAX, 6}, {6, INT_MIN}, {INT_MIN + 2, 6}};
    for (const POINT p : places) {
        sprite.Draw(DcOf(canvas), p.x, p.y);
        EXPECT_FALSE(sprite.HitTest(p.x, p.y)) << p.x << "," << p.y;
        sprite.StretchDraw(DcOf(canvas), p.x, p.y, 12, 8);
        EXPECT_FALSE(sprite.HitTest(p.x, p.y)) << p.x << "," << p.y;
    }
    EXPECT_EQ(canvas.Count(kBackground), 12 * 12);
    // A place on the screen draws as before.
    sprite.Draw(DcOf(canvas), 6, 6);
    EXPECT_EQ(canvas.BoundsOf(kRed), (RECT{1, 3, 4, 7}));
}

TEST(SpriteTest, SetImagesWithUnknownNamesReleasesTheOldPictures) {
    Marker m;
    CImageObject* marker =
        m.cache.AddImage(new CImageObject(m.pictures.Get(), m.picture), u"\\IMG\\marker.bmp");
    CImageObject* mask = m.cache.AddImage(new CImageObject(m.pictures.Get(), m.mask), u"\\IMG\\mask.bmp");
    CSprite sprite(&m.cache, u"\\IMG\\marker.bmp", u"\\IMG\\mask.bmp");
    EXPECT_EQ(sprite.GetWidth(), 6);
    sprite.SetImages(u"\\IMG\\unknown.bmp", u"\\IMG\\unknown_mask.bmp");
    EXPECT_EQ(sprite.GetWidth(), 0);
    TestCanvas canvas(8, 8, kBackground);
    sprite.Draw(DcOf(canvas), 0, 0);
    EXPECT_EQ(canvas.Count(kBackground), 64);
    // The sprite gave its references back: the ones taken by AddImage are the last.
    m.cache.ReleaseImage(marker);
    m.cache.ReleaseImage(mask);
    EXPECT_EQ(m.cache.FindImage(u"\\IMG\\marker.bmp"), nullptr);
    EXPECT_EQ(m.cache.FindImage(u"\\IMG\\mask.bmp"), nullptr);
}

// A sprite that fails to load its mask gives its picture back to the cache.
TEST(SpriteTest, AFailedMaskGivesThePictureBack) {
    Marker m;
    const std::int32_t damaged = m.pictures.Add("not a picture at all");
    EXPECT_THROW({ CSprite sprite(&m.cache, m.pictures.Get(), m.picture, damaged); }, CUserException);
    EXPECT_FALSE(CachesPictureAt(m.cache, m.pictures, m.picture));

    bool made = false;
    for (long allowed = 0; !made && allowed < 1000; ++allowed) {
        {
            CAllocationFailureGuard guard(allowed);
            try {
                CSprite sprite(&m.cache, m.pictures.Get(), m.picture, m.mask);
                made = true;
            } catch (CException& e) {
                e.Delete();
            }
        }
        if (!made) {
            ASSERT_FALSE(CachesPictureAt(m.cache, m.pictures, m.picture))
                << "after " << allowed << " allocations";
        }
    }
    EXPECT_TRUE(made);
}

// Swapping the pictures takes both new ones or neither: a failure keeps the old pictures and holds no new
// one.
TEST(SpriteTest, AFailedSetImagesKeepsTheOldPictures) {
    Marker m;
    const CString marker(u"\\IMG\\marker.bmp"), wide(u"\\IMG\\wide.bmp"), unknown(u"\\IMG\\unknown.bmp");
    CImageObject* const markerImage = m.cache.AddImage(new CImageObject(m.pictures.Get(), m.picture), marker);
    CSprite sprite(&m.cache, marker, CString());
    bool swapped = false;
    for (long allowed = 0; !swapped && allowed < 1000; ++allowed) {
        CImageObject* const wideImage = m.cache.AddImage(new CImageObject(m.pictures.Get(), m.wide), wide);
        {
            // Looking up the unknown mask, which no archive holds, allocates.
            CAllocationFailureGuard guard(allowed);
            try {
                sprite.SetImages(wide, unknown);
                swapped = true;
            } catch (CException& e) {
                e.Delete();
            }
        }
        m.cache.ReleaseImage(wideImage);
        if (swapped)
            continue;
        EXPECT_EQ(sprite.GetWidth(), 6) << "after " << allowed << " allocations";
        ASSERT_EQ(m.cache.FindImage(wide), nullptr) << "after " << allowed << " allocations";
    }
    ASSERT_TRUE(swapped);
    EXPECT_EQ(sprite.GetWidth(), 20);
    // The sprite gave the marker back: the reference taken by AddImage is the last.
    m.cache.ReleaseImage(markerImage);
    EXPECT_EQ(m.cache.FindImage(marker), nullptr);
}
