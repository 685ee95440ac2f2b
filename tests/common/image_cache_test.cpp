#include "common/image_cache.h"
#include "common/image_miss_log.h"
#include "common/sprite.h"
#include "platform/base/exceptions.h"
#include "tests/common/picture_file.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"
#include "tools/writers/pack_archive_writer.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

bool Near(COLORREF a, COLORREF b, int tolerance = 12) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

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
    EXPECT_EQ(cache.AddImage(nullptr, u"empty"), nullptr);
    cache.FreeMemory();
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

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Two image folders on a temporary device: \IMG with two archives, \MAP with one.
struct ImageFolders {
    ImageFolders() {
        BmpFileDesc topDown = MakeBmp(4, 4, 24, [](int, int) { return kRed; });
        topDown.infoHeader.biHeight = -4;
        PackArchiveDesc first;
        first.members = {
            {u"marker.bmp", Bytes(SolidBmp(4, 4, kRed)), {}, {}},
            {u"photo.jpg",
             Bytes(WriteJpeg(
                 16, 8, [](int, int) { return kGreen; }, 100)),
             {},
             {}},
            {u"broken.bmp", Bytes(topDown.Bytes()), {}, {}},
            // The declared size leaves out the last pixel row.
            {u"short.bmp", Bytes(SolidBmp(4, 4, kRed)), {}, static_cast<std::int32_t>(54 + 3 * 12)}};
        device.WriteFile(u"\\IMG\\QXIMG.DAT", Text(WritePackArchive(first)));
        PackArchiveDesc second;
        second.members = {{u"later.bmp", Bytes(SolidBmp(2, 2, kGreen)), {}, {}}};
        device.WriteFile(u"\\IMG\\QXIMG2.DAT", Text(WritePackArchive(second)));
        device.WriteFile(u"\\MAP\\QXIMG.DAT", Text(WritePackArchive(second)));
        cache.AddArchive(u"\\IMG\\QXIMG.DAT");
        cache.AddArchive(u"\\IMG\\QXIMG2.DAT");
        cache.AddArchive(u"\\MAP\\QXIMG.DAT");
    }
    CTempDevice device;
    CImageCache cache;
};

COLORREF DrawnColour(CImageObject* image) {
    TestCanvas canvas(2, 2);
    return image && image->Draw(DcOf(canvas), 0, 0, SRCCOPY) ? canvas.At(1, 1) : CLR_INVALID;
}

} // namespace

TEST(ImageCacheTest, NamesAreResolvedInTheFirstArchiveOfTheirFolder) {
    ImageFolders folders;
    CImageCache& cache = folders.cache;
    CImageObject* marker = cache.GetImage(u"\\IMG\\marker.bmp");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(cache.GetImage(u"\\IMG\\marker.bmp"), marker);
    EXPECT_EQ(DrawnColour(marker), kRed);
    // The member is looked up without regard to case, but the cache compares names exactly.
    CImageObject* upper = cache.GetImage(u"\\IMG\\MARKER.BMP");
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(upper, marker);
    EXPECT_EQ(DrawnColour(upper), kRed);
    EXPECT_TRUE(Near(DrawnColour(cache.GetImage(u"\\IMG\\photo.jpg")), kGreen));
    EXPECT_EQ(DrawnColour(cache.GetImage(u"\\MAP\\later.bmp")), kGreen);

    // Only the first archive of a folder is asked; folders are compared exactly; a name needs a folder.
    EXPECT_EQ(cache.GetImage(u"\\IMG\\later.bmp"), nullptr);
    EXPECT_EQ(cache.GetImage(u"\\img\\marker.bmp"), nullptr);
    EXPECT_EQ(cache.GetImage(u"\\IMG\\missing.bmp"), nullptr);
    EXPECT_EQ(cache.GetImage(u"marker.bmp"), nullptr);
    EXPECT_EQ(cache.GetImage(u"\\IMG\\"), nullptr);
}

// The miss log keeps, while it is on, each name that no archive could give, once, whatever the reason.
TEST(ImageCacheTest, NamesThatNoArchiveGivesAreNotedWhileTheLogIsOn) {
    ImageFolders folders;
    CImageCache& cache = folders.cache;
    CImageMissLog::Take();
    const bool wasOn = CImageMissLog::IsEnabled();
    CImageMissLog::SetEnabled(false);
    EXPECT_EQ(cache.GetImage(u"\\IMG\\missing.bmp"), nullptr);
    EXPECT_TRUE(CImageMissLog::Take().empty());

    CImageMissLog::SetEnabled(true);
    CImageObject* marker = cache.GetImage(u"\\IMG\\marker.bmp");
    for (int twice = 0; twice < 2; ++twice) {
        for (const char16_t* name : {u"\\IMG\\missing.bmp", u"\\NONE\\marker.bmp", u"marker.bmp", u""})
            EXPECT_EQ(cache.GetImage(name), nullptr);
    }
    EXPECT_EQ(CImageMissLog::Take(),
              (std::vector<CString>{u"\\IMG\\missing.bmp", u"\\NONE\\marker.bmp", u"marker.bmp"}));
    EXPECT_TRUE(CImageMissLog::Take().empty());
    CImageMissLog::SetEnabled(wasOn);
    cache.ReleaseImage(marker);
}

TEST(ImageCacheTest, BadMembersThrowAndAreNotCached) {
    ImageFolders folders;
    for (const char16_t* name : {u"\\IMG\\broken.bmp", u"\\IMG\\short.bmp"}) {
        EXPECT_THROW(folders.cache.GetImage(name), CUserException);
        EXPECT_THROW(folders.cache.GetImage(name), CUserException);
        EXPECT_EQ(folders.cache.FindImage(name), nullptr);
    }
}

TEST(ImageCacheTest, ArchivesAreRegisteredOncePerPath) {
    ImageFolders folders;
    CImageCache& cache = folders.cache;
    cache.AddArchive(u"\\IMG\\QXIMG.DAT");
    EXPECT_EQ(cache.GetArchiveCount(), 3);
    EXPECT_THROW(cache.AddArchive(u"\\NONE\\QXIMG.DAT"), CUserException);
    EXPECT_EQ(cache.GetArchiveCount(), 3);

    EXPECT_EQ(cache.GetArchiveMemberCount(0), 4);
    EXPECT_EQ(cache.GetArchiveMemberCount(1), 1);
    FILE* file = nullptr;
    CString name;
    std::int32_t offset = 0, size = 0;
    cache.GetArchiveMember(1, 0, &file, name, &offset, &size);
    EXPECT_NE(file, nullptr);
    EXPECT_EQ(name, CString(u"later.bmp"));
    EXPECT_EQ(size, static_cast<std::int32_t>(SolidBmp(2, 2, kGreen).size()));
}

// An entry may claim more bytes than the archive holds; the picture's headers are checked against what is
// really there, so a tiny damaged archive cannot make the cache allocate what the headers claim.
TEST(ImageCacheTest, AMemberIsCheckedAgainstTheBytesTheArchiveHolds) {
    BmpFileDesc huge = MakeBmp(1, 1, 24, [](int, int) { return kRed; });
    huge.infoHeader.biWidth = 10000;
    huge.infoHeader.biHeight = 10000; // 300 MB of pixels, less than the entry claims
    PackArchiveDesc archive;
    archive.members = {{u"huge.bmp", Bytes(huge.Bytes()), {}, 400000000},
                       {u"overstated.bmp", Bytes(SolidBmp(2, 2, kGreen)), {}, 1 << 20}};
    CTempDevice device;
    device.WriteFile(u"\\IMG\\QXIMG.DAT", Text(WritePackArchive(archive)));
    CImageCache cache;
    cache.AddArchive(u"\\IMG\\QXIMG.DAT");

    EXPECT_THROW(cache.GetImage(u"\\IMG\\huge.bmp"), CUserException);
    // The last member's picture lies whole within the archive: it loads however much more its entry claims.
    EXPECT_EQ(DrawnColour(cache.GetImage(u"\\IMG\\overstated.bmp")), kGreen);
}
