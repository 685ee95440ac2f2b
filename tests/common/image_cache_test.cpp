#include "common/image_cache.h"
#include "common/sprite.h"
#include "platform/exceptions.h"
#include "tests/common/picture_file.h"
#include "tests/fixtures/bmp_writer.h"
#include "tests/platform/gdi_test_canvas.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string SolidBmp(int width, int height, COLORREF colour) {
    return WriteBmp(width, height, 24, [colour](int, int) { return colour; });
}

CDC* DcOf(TestCanvas& canvas) {
    return CDC::FromHandle(canvas.dc);
}

} // namespace

TEST(ImageCacheTest, ImagesByPositionAreSharedByReferenceCount) {
    PictureFile pictures;
    const std::int32_t red = pictures.Add(SolidBmp(4, 4, kRed));
    const std::int32_t other = pictures.Add(SolidBmp(2, 2, kWhite));
    CImageCache cache;
    CImageObject* first = cache.GetImageAt(pictures.Get(), red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.GetImageAt(pictures.Get(), red), first);
    CImageObject* second = cache.GetImageAt(pictures.Get(), other);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->GetWidth(), 2);

    // Two references: still there after one release, a fresh object after the second.
    cache.ReleaseImage(first);
    EXPECT_EQ(cache.GetImageAt(pictures.Get(), red), first);
    cache.ReleaseImage(first);
    cache.ReleaseImage(first);
    // A third release of the same pointer, and pointers the cache never held, are ignored.
    cache.ReleaseImage(first);
    cache.ReleaseImage(nullptr);
    cache.ReleaseImage(reinterpret_cast<CImageObject*>(~std::uintptr_t{0}));
    TestCanvas canvas(4, 4);
    EXPECT_NE(second->Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    cache.ReleaseImage(second);
}

TEST(ImageCacheTest, AnUndecodablePositionThrowsAndCachesNothing) {
    PictureFile pictures;
    const std::int32_t bad = pictures.Add("not a picture at all");
    CImageCache cache;
    EXPECT_THROW(cache.GetImageAt(pictures.Get(), bad), CUserException);
    // Nothing was cached: the second request tries (and fails) again.
    EXPECT_THROW(cache.GetImageAt(pictures.Get(), bad), CUserException);
    EXPECT_THROW(cache.GetImageAt(pictures.Get(), -1), CUserException);
}

TEST(ImageCacheTest, AddImageAndFindImageShareByName) {
    CImageCache cache;
    auto* made = new CImageObject;
    EXPECT_EQ(cache.FindImage(u"made"), nullptr);
    EXPECT_EQ(cache.AddImage(made, u"made"), made);
    // A second image under the same name is not taken over: the cached one is answered.
    CImageObject other;
    EXPECT_EQ(cache.AddImage(&other, u"made"), made);
    EXPECT_EQ(cache.FindImage(u"made"), made);
    // Names are compared exactly.
    EXPECT_EQ(cache.FindImage(u"Made"), nullptr);
    // Without a backslash a name reaches no archive, but an added image of that name is found.
    EXPECT_EQ(cache.GetImage(u"made"), made);
    EXPECT_EQ(cache.GetImage(u"nothing"), nullptr);
    EXPECT_EQ(cache.GetImage(u""), nullptr);
    for (int i = 0; i < 4; ++i)
        cache.ReleaseImage(made);
    EXPECT_EQ(cache.FindImage(u"made"), nullptr);
}

TEST(ImageCacheTest, AfterFreeMemoryEveryImageDrawsAgainAndKeepsItsReferences) {
    PictureFile pictures;
    const std::int32_t red = pictures.Add(SolidBmp(4, 4, kRed));
    CImageCache cache;
    CImageObject* image = cache.GetImageAt(pictures.Get(), red);
    cache.GetImageAt(pictures.Get(), red);
    TestCanvas canvas(4, 4);
    ASSERT_NE(image->Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    cache.FreeMemory();
    EXPECT_EQ(image->GetMemDC(), nullptr);
    canvas.Fill(kWhite);
    ASSERT_NE(image->Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    EXPECT_EQ(canvas.Count(kRed), 16);
    EXPECT_EQ(cache.GetImageAt(pictures.Get(), red), image);
    cache.ReleaseImage(image);
    cache.ReleaseImage(image);
    // Still one reference left.
    EXPECT_NE(image->Draw(DcOf(canvas), 0, 0, SRCCOPY), 0);
    cache.ReleaseImage(image);
}

// A map load on another thread runs out of memory and makes the cache drop every device bitmap while the
// user-interface thread draws and hit-tests sprites made from the same images.
TEST(ImageCacheTest, FreeMemoryFromAnotherThreadWhileSpritesAreDrawn) {
    PictureFile pictures;
    const std::int32_t picture =
        pictures.Add(WriteBmp(16, 16, 24, [](int x, int) { return x < 8 ? kRed : kWhite; }));
    const std::int32_t mask =
        pictures.Add(WriteBmp(16, 16, 24, [](int x, int) { return x < 8 ? kWhite : 0; }));
    CImageCache cache;
    CSprite sprite(&cache, pictures.Get(), picture, mask);
    TestCanvas canvas(32, 32, RGB(0, 0, 255));

    std::atomic<bool> stop{false};
    std::atomic<int> releases{0};
    std::thread mapLoader([&] {
        while (!stop) {
            cache.FreeMemory();
            ++releases;
            std::this_thread::yield();
        }
    });
    int wrong = 0;
    for (int i = 0; i < 400 || releases < 50; ++i) {
        canvas.Fill(RGB(0, 0, 255));
        sprite.Draw(DcOf(canvas), 8, 8);
        wrong += canvas.At(8, 8) != kRed || canvas.At(20, 8) != RGB(0, 0, 255);
        // Inside the drawn rectangle: a hit on the covered half, none on the other (or, right after a
        // release, a hit anywhere in the rectangle, as before the mask is drawn).
        wrong += sprite.HitTest(9, 9) != 1;
        wrong += sprite.HitTest(40, 9) != 0;
    }
    stop = true;
    mapLoader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_GE(releases.load(), 50);
}
