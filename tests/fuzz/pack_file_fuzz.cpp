// Image archives: the directory read by the image cache, then every member loaded as the picture it holds
// (BMP or JPEG) and its pixels made.
#include "common/image_cache.h"
#include "platform/base/exceptions.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/jpeg_writer.h"
#include "tools/writers/pack_archive_writer.h"

namespace {
// Puts each input on the device as an archive, lets a fresh image cache read its directory, then
// asks for the members one by one by name under the archive's own folder. A CException is an
// accepted answer to damaged data, both for the directory and for a single member.
constexpr const char16_t* kFolder = u"\\IMG\\";
constexpr const char16_t* kPath = u"\\IMG\\QXIMG.DAT";

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}
} // namespace

std::vector<std::string> FuzzSeeds() {
    // x + y runs from 0 to 3 over the 3 x 2 picture, so each of the four palette entries is used.
    const std::vector<std::uint8_t> bmp8 = Bytes(
        WriteBmp(3, 2, 8, [](int x, int y) { return static_cast<std::uint32_t>(x + y); },
                 {Quad(RGB(0, 0, 0)), Quad(RGB(255, 0, 0)), Quad(RGB(0, 255, 0)), Quad(RGB(0, 0, 255))}));
    const std::vector<std::uint8_t> bmp24 =
        Bytes(WriteBmp(2, 2, 24, [](int x, int) { return RGB(x * 200, 0, 9); }));
    const std::vector<std::uint8_t> jpeg =
        Bytes(WriteJpeg(8, 8, [](int x, int y) { return RGB(x * 30, y * 30, 0); }));
    PackArchiveDesc archive{
        {{u"icon.bmp", bmp8, {}, {}}, {u"mark.bmp", bmp24, {}, {}}, {u"photo.jpg", jpeg, {}, {}}}, {}};
    PackArchiveDesc longerMember = archive;
    // Only the directory's size for mark.bmp is raised; its picture data stays as it was.
    longerMember.members[1].declaredSize = 4000;
    PackArchiveDesc overCounted = archive;
    // The directory claims nine members where three exist.
    overCounted.declaredCount = 9;
    return {AsSeed(WritePackArchive(archive)), AsSeed(WritePackArchive(longerMember)),
            AsSeed(WritePackArchive(overCounted)),
            AsSeed(WritePackArchive({{{u"a.bmp", bmp24, {}, {}}}, {}}))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CImageCache cache;
    try {
        cache.AddArchive(kPath);
    } catch (CException& e) {
        e.Delete();
        return;
    }
    // Archive 0 is the one just added, as the cache is new for each input.
    for (int i = 0; i < cache.GetArchiveMemberCount(0); ++i) {
        FILE* file = nullptr;
        CString name;
        std::int32_t offset = 0;
        std::int32_t size = 0;
        cache.GetArchiveMember(0, i, &file, name, &offset, &size);
        // Catching inside the loop lets the members after a damaged one still be loaded.
        try {
            CImageObject* image = cache.GetImage(CString(kFolder) + name);
            if (image != nullptr) {
                image->GetBitmap();
            }
            cache.ReleaseImage(image);
        } catch (CException& e) {
            e.Delete();
        }
    }
}
