/*
 * Tests the file helpers of CNaviCommon on a temporary device folder: making and deleting folder
 * trees, measuring and reading files, counting lines, splitting paths and loading bitmaps. Device
 * paths go into the helpers, and the outcome is checked through std::filesystem on the host side.
 * The result conventions differ between helpers: the folder calls give 0 on failure, GetFileSize
 * and CountLines give -1, getFileAll gives 1 and LoadBitmapFile gives null.
 */
#include "common/navi_common.h"
#include "platform/draw/gdi_objects.h"
#include "platform/files/file_handles.h"
#include "platform/files/stdio_file.h"
#include "platform/windows/message_box.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Records every message box instead of showing it.
class CRecordedBoxes {
public:
    // Installing the presenter hands back the one it replaces, which is kept for the destructor.
    // The lambda holds this, so the object has to stay at its address for as long as it is
    // installed. Returning IDOK lets the calling code go on as if the user had pressed OK.
    CRecordedBoxes()
        : m_previous(SetMessageBoxPresenter([this](const MessageBoxRequest& request) {
              m_boxes.push_back(request);
              return IDOK;
          })) {}
    ~CRecordedBoxes() { SetMessageBoxPresenter(std::move(m_previous)); }
    const std::vector<MessageBoxRequest>& Boxes() const { return m_boxes; }

private:
    // Declared before m_previous, whose initialiser installs the presenter; the list therefore
    // exists before a box can arrive.
    std::vector<MessageBoxRequest> m_boxes;
    MessageBoxPresenter m_previous;
};

} // namespace

TEST(FileUtilitiesTest, CreateFolderTreeCreatesEveryMissingFolder) {
    CTempDevice device;
    CNaviCommon common;
    // Only the first level exists beforehand, so the call has to accept A and create B and C below
    // it.
    ASSERT_TRUE(fs::create_directory(device.Root() / "A"));
    EXPECT_EQ(common.CreateFolderTree(u"\\A\\B\\C"), 1);
    EXPECT_TRUE(fs::is_directory(device.Root() / "A" / "B" / "C"));

    // The trailing backslash does not count as one more, nameless folder.
    EXPECT_EQ(common.CreateFolderTree(u"\\X\\Y\\"), 1);
    EXPECT_TRUE(fs::is_directory(device.Root() / "X" / "Y"));
    EXPECT_EQ(common.CreateFolderTree(u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\MARK"), 1);
    EXPECT_TRUE(fs::is_directory(device.Root() / "ResidentFlash" / "KT-482" / "SYSTEM" / "TMP" / "MARK"));
}

TEST(FileUtilitiesTest, CreateFolderTreeStopsAtAFile) {
    CTempDevice device;
    CNaviCommon common;
    device.WriteFile(u"\\A\\B", "a file");
    EXPECT_EQ(common.CreateFolderTree(u"\\A\\B\\C"), 0);
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "A" / "B"), "a file");
    // The same folder names under a new parent work, so the refusal above came from the file at
    // \A\B and not from the names.
    EXPECT_EQ(common.CreateFolderTree(u"\\P\\A\\B\\C"), 1);
    device.WriteFile(u"\\Q\\R", "x");
    EXPECT_EQ(common.CreateFolderTree(u"\\Q\\R\\S\\T"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "Q" / "R" / "S"));
}

TEST(FileUtilitiesTest, DeleteFolderTreeEmptiesNestedFoldersFromTheDeepestUp) {
    CTempDevice device;
    CNaviCommon common;
    for (const char16_t* path :
         {u"\\W\\TMP\\CONFIG.DAT", u"\\W\\TMP\\SYSCONFIG.DAT", u"\\W\\TMP\\MARK\\POINTPIN.DAT",
          u"\\W\\TMP\\GPSPHOTO\\gps0001.log", u"\\W\\TMP\\GPSPHOTO\\deep\\er\\x"})
        device.WriteFile(path, "x");
    device.WriteFile(u"\\W\\keep.txt", "keep");
    // Different letter case and two trailing backslashes still name \W\TMP.
    EXPECT_NE(common.DeleteFolderTree(u"\\w\\tmp\\\\"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "W" / "TMP"));
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Root() / "W" / "keep.txt"), "keep");

    // A missing folder finds nothing and cannot be removed.
    EXPECT_EQ(common.DeleteFolderTree(u"\\W\\TMP"), 0);
}

TEST(FileUtilitiesTest, DeleteFolderTreeReportsWhatItCouldNotRemove) {
    CTempDevice device;
    CNaviCommon common;
    device.WriteFile(u"\\T\\a.txt", "x");
    device.WriteFile(u"\\T\\open.txt", "x");
    FILE* held = _wfopen(u"\\T\\open.txt", u"rb");
    ASSERT_NE(held, nullptr);
    // A failure is not rolled back: the result is 0 because open.txt is held, yet a.txt is already
    // gone. Once the handle is closed, a second call finishes the job.
    EXPECT_EQ(common.DeleteFolderTree(u"\\T"), 0);
    EXPECT_FALSE(fs::exists(device.Root() / "T" / "a.txt"));
    EXPECT_TRUE(fs::exists(device.Root() / "T" / "open.txt"));
    std::fclose(held);
    EXPECT_NE(common.DeleteFolderTree(u"\\T"), 0);
}

TEST(FileUtilitiesTest, DeleteFolderTreeNeverFollowsALinkOrTakesTheWholeRoot) {
    CTempDevice device;
    CNaviCommon common;
    const fs::path outside = device.Base() / "outside";
    fs::create_directories(outside / "sub");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // deletion runs.
    std::ofstream(outside / "sub" / "precious.txt") << "keep";
    device.WriteFile(u"\\TMP\\MARK\\POINTPIN.DAT", "x");
    // The link sits inside the tree to be deleted and points outside it; the link itself has to go
    // while its target stays.
    fs::create_directory_symlink(outside, device.Root() / "TMP" / "MARK" / "link");

    EXPECT_NE(common.DeleteFolderTree(u"\\TMP"), 0);
    // symlink_status looks at the entry itself instead of following it, so a leftover link would
    // be noticed too.
    EXPECT_FALSE(fs::exists(fs::symlink_status(device.Root() / "TMP")));
    EXPECT_EQ(CTempDevice::ReadHostFile(outside / "sub" / "precious.txt"), "keep");

    // A path that trims to nothing would name the device's root.
    device.WriteFile(u"\\ResidentFlash\\x.txt", "x");
    EXPECT_EQ(common.DeleteFolderTree(u"\\\\"), 0);
    EXPECT_EQ(common.DeleteFolderTree(u""), 0);
    EXPECT_TRUE(fs::exists(device.Root() / "ResidentFlash" / "x.txt"));
}

TEST(FileUtilitiesTest, GetFileSizeOpensWithoutSharing) {
    CTempDevice device;
    CNaviCommon common;
    device.WriteFile(u"\\f.bin", std::string(1234, 'x'));
    device.WriteFile(u"\\empty.bin", "");
    EXPECT_EQ(common.GetFileSize(u"\\F.BIN"), 1234);
    // An empty file gives 0 and a missing one -1, so callers have to test for a negative size and
    // not for zero.
    EXPECT_EQ(common.GetFileSize(u"\\empty.bin"), 0);
    EXPECT_EQ(common.GetFileSize(u"\\missing.bin"), -1);

    // Held open elsewhere, even by an open that shares, the file cannot be measured.
    FILE* held = _wfopen(u"\\f.bin", u"rb");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(common.GetFileSize(u"\\f.bin"), -1);
    std::fclose(held);
    EXPECT_EQ(common.GetFileSize(u"\\f.bin"), 1234);
}

TEST(FileUtilitiesTest, CountLinesCountsLineFeeds) {
    CTempDevice device;
    CNaviCommon common;
    struct Case {
        const char* bytes;
        std::int32_t lines;
    };
    // Only line feeds count, so an unfinished last line is left out: one\ntwo gives 1. A carriage
    // return adds nothing, alone or before a line feed.
    const Case cases[] = {
        {"", 0},       {"one", 0},    {"one\n", 1}, {"one\ntwo", 1}, {"one\r\ntwo\r\n", 2},
        {"a\rb\r", 0}, {"\n\n\n", 3},
    };
    for (const Case& c : cases) {
        device.WriteFile(u"\\lines.txt", c.bytes);
        EXPECT_EQ(common.CountLines(u"\\lines.txt"), c.lines) << '"' << c.bytes << '"';
    }
    EXPECT_EQ(common.CountLines(u"\\missing.txt"), -1);
}

TEST(FileUtilitiesTest, GetFileAllReadsTheWholeFileWithATrailingNul) {
    CTempDevice device;
    CNaviCommon common;
    // The length is given because the text holds a NUL, at which a plain literal would end.
    device.WriteFile(u"\\SYSTEM\\text.txt", std::string("abc\0def", 7));
    BYTE* data = nullptr;
    ASSERT_EQ(common.getFileAll(u"\\system\\TEXT.TXT", &data), 0);
    ASSERT_NE(data, nullptr);
    // Eight bytes are compared: the seven of the file and the NUL added behind them. The buffer
    // may hold NULs of its own, so its first NUL need not mark the end of the data.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 8), std::string("abc\0def\0", 8));
    // The buffer belongs to the caller and is released with free, not delete.
    std::free(data);

    device.WriteFile(u"\\empty.txt", "");
    data = nullptr;
    ASSERT_EQ(common.getFileAll(u"\\empty.txt", &data), 0);
    // An empty file still gives a buffer, holding just the closing NUL, and it has to be freed as
    // well.
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0);
    std::free(data);

    // A recognisable address shows whether the pointer was written. A missing file leaves it
    // alone, whereas a failed allocation sets it to null, so after a result of 1 the pointer says
    // nothing about ownership.
    BYTE marker = 0;
    data = &marker;
    EXPECT_EQ(common.getFileAll(u"\\missing.txt", &data), 1);
    EXPECT_EQ(data, &marker); // untouched
}

TEST(FileUtilitiesTest, GetFileAllShowsTheFatalNoticeWhenTheBufferCannotBeHad) {
    CTempDevice device;
    CNaviCommon common;
    CRecordedBoxes boxes;
    // A sparse file larger than a 32-bit process could hold.
    device.WriteFile(u"\\huge.bin", "");
    // The ULL suffix matters: 3 * 1024 * 1024 * 1024 is 3221225472, more than a 32-bit int can
    // hold.
    fs::resize_file(device.Root() / "huge.bin", 3ULL * 1024 * 1024 * 1024);
    BYTE marker = 0;
    BYTE* data = &marker;
    EXPECT_EQ(common.getFileAll(u"\\huge.bin", &data), 1);
    EXPECT_EQ(data, nullptr);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, u"SYSTEM ERROR");
}

TEST(FileUtilitiesTest, SplitPathCutsAtTheLastBackslash) {
    struct Case {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
    };
    // Without a backslash both parts come back empty, so bare.wav is not returned as a name;
    // GetFileNamePart differs here and returns the whole text. A forward slash does not separate.
    const Case cases[] = {
        {u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT", u"\\Storage Card\\SYSTEM\\BITMAP\\", u"QXIMG.DAT"},
        {u"JP\\navi01.wav", u"JP\\", u"navi01.wav"},
        {u"bare.wav", u"", u""},
        {u"\\folder\\", u"\\folder\\", u""},
        {u"a/b", u"", u""},
        {u"", u"", u""},
    };
    for (const Case& c : cases) {
        // Filled beforehand, so that a part left unwritten shows up as old.
        CString folder(u"old");
        CString name(u"old");
        CNaviCommon::SplitPath(c.path, folder, name);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }
    CString path(u"\\a\\b.txt");
    CString name;
    // The source is also the folder output, so the name has to survive the overwriting of path.
    CNaviCommon::SplitPath(path, path, name);
    EXPECT_EQ(path, u"\\a\\");
    EXPECT_EQ(name, u"b.txt");
}

TEST(FileUtilitiesTest, LoadBitmapFileGivesADibSectionOrNull) {
    CTempDevice device;
    CNaviCommon common;
    device.WriteFile(u"\\pictures\\good.bmp",
                     WriteBmp(3, 2, 24, [](int x, int y) { return RGB(10 * x, 20 * y, 7); }));
    BmpFileDesc topDown = MakeBmp(3, 2, 24, [](int, int) { return RGB(1, 2, 3); });
    // A negative height marks a BMP stored from the top row down, which the loader refuses.
    topDown.infoHeader.biHeight = -2;
    device.WriteFile(u"\\pictures\\bad.bmp", topDown.Bytes());

    HBITMAP bitmap = common.LoadBitmapFile(u"\\pictures\\good.bmp");
    ASSERT_NE(bitmap, nullptr);
    DIBSECTION section{};
    // GetObject returns the full DIBSECTION size only for a DIB section; an ordinary bitmap would
    // yield just the smaller BITMAP part.
    ASSERT_EQ(GetObject(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, 3);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 24);
    // Bottom-up: the first stored row is the picture's bottom row (y = 1), blue first.
    const auto* bits = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
    EXPECT_EQ(bits[0], 7);
    EXPECT_EQ(bits[1], 20);
    // Each pixel takes three bytes, so offset 3 + 2 is the red of the second pixel, x = 1: 10 * 1
    // = 10.
    EXPECT_EQ(bits[3 + 2], 10);
    DeleteObject(bitmap);

    EXPECT_EQ(common.LoadBitmapFile(u"\\pictures\\bad.bmp"), nullptr);
    EXPECT_EQ(common.LoadBitmapFile(u"\\pictures\\missing.bmp"), nullptr);
}
