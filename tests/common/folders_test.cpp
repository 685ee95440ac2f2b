/*
 * Tests the folder side of CNaviCommon: the application, working and log folders, the expansion
 * and splitting of paths, and the existence checks. The last test covers the datum table, which
 * the constructor loads from the application folder and LoadDatumTable can replace. Folder
 * settings live in the object, so a test that needs a certain working folder sets it before
 * calling ExpandPath. The expansion tests fix the order of the steps: placeholders first, then
 * anchoring of relative paths, then the collapsing of backslashes.
 */
#include "common/navi_common.h"
#include "platform/files/device_paths.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/datum_table_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr const char16_t* kAppFolder = u"\\Storage Card\\";
// Left without a trailing backslash on purpose of the checks, which expect the getter to supply
// it.
constexpr const char16_t* kWorkFolder = u"\\ResidentFlash\\KT-482\\user";

std::string Narrow(const CString& text) {
    // Cuts each 16-bit unit down to one char, which is right only for ASCII text such as the paths
    // used here.
    return std::string(text.View().begin(), text.View().end());
}

class FoldersTest : public testing::Test {
protected:
    // Declared before common, so the temporary device is in place when CNaviCommon is constructed
    // and looks for its table, and outlives it.
    CTempDevice device;
    CNaviCommon common;
};

} // namespace

TEST_F(FoldersTest, ApplicationFolderIsTheExecutablesFolder) {
    EXPECT_EQ(common.GetAppPath(), kAppFolder);
    EXPECT_EQ(common.GetAppPath(), kAppFolder) << "the cached copy";
}

TEST_F(FoldersTest, WorkingAndLogFoldersEndWithABackslash) {
    EXPECT_EQ(common.GetTmpPath(), u"\\Storage Card\\tmp\\") << "nothing set";
    EXPECT_EQ(common.GetLogPath(), u"\\Storage Card\\tmp\\") << "nothing set";

    common.SetTmpPath(kWorkFolder);
    EXPECT_EQ(common.GetTmpPath(), u"\\ResidentFlash\\KT-482\\user\\");
    // Asking again must not add a second backslash.
    EXPECT_EQ(common.GetTmpPath(), u"\\ResidentFlash\\KT-482\\user\\");
    common.SetTmpPath(u"\\ResidentFlash\\other\\");
    EXPECT_EQ(common.GetTmpPath(), u"\\ResidentFlash\\other\\");
    EXPECT_EQ(common.GetLogPath(), u"\\Storage Card\\tmp\\") << "the log folder is set apart";

    common.SetLogPath(u"\\ResidentFlash\\log");
    EXPECT_EQ(common.GetLogPath(), u"\\ResidentFlash\\log\\");
    // An empty text clears the setting, and the getter falls back to the default below the
    // application folder.
    common.SetTmpPath(u"");
    EXPECT_EQ(common.GetTmpPath(), u"\\Storage Card\\tmp\\") << "set back to none";
}

TEST_F(FoldersTest, ExpandPathReplacesPlaceholdersAndAnchorsRelativePaths) {
    common.SetTmpPath(kWorkFolder);
    // A path counts as absolute if it starts with a backslash or holds a colon anywhere; otherwise
    // the base goes in front, and the application folder before that if the base is relative too.
    // For a.bmp with SYSTEM\BITMAP this gives \Storage Card\SYSTEM\BITMAP\a.bmp. Placeholders are
    // replaced in the path but not in the base. A base ending in a slash gets no further
    // backslash.
    const struct {
        const char* legend;
        const char16_t* path;
        const char16_t* base;
        const char16_t* expanded;
    } cases[] = {
        {"relative, no base", u"MAP\\MAPDATA.DAT", u"", u"\\Storage Card\\MAP\\MAPDATA.DAT"},
        {"empty path, no base", u"", u"", u"\\Storage Card\\"},
        {"working folder", u"<TMP>MARK\\POINTPIN.DAT", u"",
         u"\\ResidentFlash\\KT-482\\user\\MARK\\POINTPIN.DAT"},
        {"application folder", u"<MYPATH>SYSTEM\\a.bmp", u"X", u"\\Storage Card\\SYSTEM\\a.bmp"},
        {"placeholder inside the path", u"\\data\\<TMP>x", u"", u"\\data\\ResidentFlash\\KT-482\\user\\x"},
        {"repeated", u"<MYPATH>a\\<MYPATH>b<TMP>", u"",
         u"\\Storage Card\\a\\Storage Card\\b\\ResidentFlash\\KT-482\\user\\"},
        {"a placeholder around another one is not rebuilt", u"<MY<TMP>PATH>", u"\\b\\",
         u"\\b\\<MY\\ResidentFlash\\KT-482\\user\\PATH>"},
        {"names are exact", u"<mypath>a", u"", u"\\Storage Card\\<mypath>a"},
        {"relative base without backslash", u"a.bmp", u"SYSTEM\\BITMAP",
         u"\\Storage Card\\SYSTEM\\BITMAP\\a.bmp"},
        {"relative base with backslash", u"a.bmp", u"SYSTEM\\", u"\\Storage Card\\SYSTEM\\a.bmp"},
        {"base ending with a slash", u"a.bmp", u"SYSTEM/", u"\\Storage Card\\SYSTEM/a.bmp"},
        {"absolute base", u"a.bmp", u"\\ResidentFlash\\x", u"\\ResidentFlash\\x\\a.bmp"},
        {"base with a colon", u"a.bmp", u"C:x", u"C:x\\a.bmp"},
        {"absolute path ignores the base", u"\\x\\a.bmp", u"SYSTEM", u"\\x\\a.bmp"},
        {"a colon anywhere makes it absolute", u"a:b", u"SYSTEM", u"a:b"},
        {"a leading slash is relative", u"/x", u"", u"\\Storage Card\\/x"},
        {"placeholder of the base is kept", u"a", u"<TMP>", u"\\Storage Card\\<TMP>\\a"},
        {"doubled backslashes collapse", u"\\Storage Card\\\\a", u"", u"\\Storage Card\\a"},
        {"runs collapse to one", u"\\x\\\\\\\\y\\\\", u"", u"\\x\\y\\"},
        {"two leading backslashes stay", u"\\\\server\\a", u"", u"\\\\server\\a"},
        {"three leading become two", u"\\\\\\server", u"", u"\\\\server"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common.ExpandPath(c.path, c.base), c.expanded) << c.legend;
}

TEST_F(FoldersTest, ExpandPathWithoutAWorkingFolderUsesTheDefault) {
    EXPECT_EQ(common.ExpandPath(u"<TMP>replay.log", u""), u"\\Storage Card\\tmp\\replay.log");
}

TEST_F(FoldersTest, ExpansionEndsWhenTheWorkingFolderHoldsPlaceholders) {
    // The text put in for a placeholder is not searched again, so these end.
    common.SetTmpPath(u"\\u\\<TMP>");
    EXPECT_EQ(common.ExpandPath(u"<TMP>a<TMP>", u""), u"\\u\\<TMP>\\a\\u\\<TMP>\\");
    // The application folder has been put in before the working folder is.
    common.SetTmpPath(u"\\u\\<MYPATH>");
    EXPECT_EQ(common.ExpandPath(u"<TMP>a", u""), u"\\u\\<MYPATH>\\a");
    common.SetTmpPath(u"<MYPATH>u");
    // The inserted text starts with <, so the path still counts as relative and the application
    // folder is put in front of it.
    EXPECT_EQ(common.ExpandPath(u"<TMP>a", u""), u"\\Storage Card\\<MYPATH>u\\a");
}

TEST_F(FoldersTest, PathParts) {
    // upToExtension cuts behind the last dot of the whole path, even one in a folder name: \x.y\a
    // gives \x. there. The title looks at the file name alone and drops its last dot and what
    // follows, so a.b.c gives a.b, .profile gives nothing and a name without a dot stays whole.
    const struct {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* name;
        const char16_t* upToExtension;
        const char16_t* title;
    } cases[] = {
        {u"\\x\\a.txt", u"\\x\\", u"a.txt", u"\\x\\a.", u"a"},
        {u"a.b.c", u"", u"a.b.c", u"a.b.", u"a.b"},
        {u"name", u"", u"name", u"", u"name"},
        {u"\\x.y\\a", u"\\x.y\\", u"a", u"\\x.", u"a"},
        {u"\\x\\", u"\\x\\", u"", u"", u""},
        {u".profile", u"", u".profile", u".", u""},
        {u"", u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        const std::string legend = Narrow(c.path);
        EXPECT_EQ(common.GetFolderPart(c.path), c.folder) << legend;
        EXPECT_EQ(common.GetFileNamePart(c.path), c.name) << legend;
        EXPECT_EQ(common.GetPathUpToExtension(c.path), c.upToExtension) << legend;
        EXPECT_EQ(common.GetFileTitle(c.path), c.title) << legend;
    }
}

TEST_F(FoldersTest, ExistenceTellsFilesFromFolders) {
    device.WriteFile(u"\\Storage Card\\MAP\\MAPDATA.DAT", "map");
    // No path is both a file and a folder. Letter case is ignored and a folder may end with a
    // backslash, but a path that goes on below a file finds nothing.
    const struct {
        const char16_t* path;
        int file;
        int folder;
    } cases[] = {
        {u"\\Storage Card\\MAP\\MAPDATA.DAT", 1, 0},
        {u"\\storage card\\map\\mapdata.dat", 1, 0},
        {u"\\Storage Card\\MAP", 0, 1},
        {u"\\Storage Card\\MAP\\", 0, 1},
        {u"\\Storage Card\\", 0, 1},
        {u"\\Storage Card\\MAP\\NONE.DAT", 0, 0},
        {u"\\Storage Card\\MAP\\MAPDATA.DAT\\x", 0, 0},
        {u"\\..\\..\\etc\\passwd", 0, 0},
        {u"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common.FileExists(c.path), c.file) << Narrow(c.path);
        EXPECT_EQ(common.FolderExists(c.path), c.folder) << Narrow(c.path);
    }
}

TEST_F(FoldersTest, ARemovedStorageCardHasNoApplicationFolder) {
    ASSERT_EQ(common.FolderExists(common.GetAppPath()), 1);
    // Points the application folder at a host folder that does not exist, like a card pulled out
    // while the program runs. GetAppPath still returns the same text, so only FolderExists can
    // tell whether the card is there.
    SetProgramFolder(device.Base() / "removed");
    EXPECT_EQ(common.FolderExists(common.GetAppPath()), 0);
    EXPECT_EQ(common.GetAppPath(), kAppFolder);
}

TEST(DatumTableGateTest, ConstructionLoadsTheTableOfTheApplicationFolderAndLaterLoadsReplaceIt) {
    // Uses its own device instead of the fixture, because the fixture would construct its
    // CNaviCommon before the table could be written.
    const CTempDevice device;
    // Every second-level mesh around 533946 with one shift, so that a point in it takes that shift.
    const auto meshesWithShift = [](double seconds) {
        std::vector<DatumShift> meshes;
        for (const std::int32_t key :
             {533935, 533936, 533937, 533945, 533946, 533947, 533955, 533956, 533957})
            meshes.push_back({key, seconds, -seconds});
        return meshes;
    };
    // Returns the latitude shift in seconds of arc, degrees times 3600, and passes on the code of
    // TokyoToJgd: 1 when the table supplied the shift, 0 when the geocentric one was used. The
    // point lies in mesh 533946: 35.7 * 1.5 = 53.55 gives 53 and 0.55 * 8 = 4.4 gives 4, while
    // 139.8 gives 39 and 0.8 * 8 = 6.4 gives 6.
    const auto latitudeShift = [](const CNaviCommon& common, int* result) {
        double lat = 0;
        double lon = 0;
        *result = common.TokyoToJgd(35.7, 139.8, &lat, &lon);
        return (lat - 35.7) * 3600;
    };
    int result = -1;
    {
        // Has to be constructed before the table is written below, since construction is what
        // loads it.
        const CNaviCommon withoutTable;
        latitudeShift(withoutTable, &result);
        EXPECT_EQ(result, 0) << "no table: the geocentric shift";
    }

    // The table must be on disk before common is constructed. Its shift of 10 seconds moves the
    // latitude by 10 / 3600 = 0.00278 degrees.
    WriteDatumTable(device, u"\\Storage Card\\map_data\\TKY2JGD.TBL", meshesWithShift(10));
    CNaviCommon common;
    EXPECT_NEAR(latitudeShift(common, &result), 10, 1e-6);
    EXPECT_EQ(result, 1);

    common.LoadDatumTable(u"\\Storage Card\\MAP\\TKYJGD.DAT");
    EXPECT_NEAR(latitudeShift(common, &result), 10, 1e-6) << "a missing file changes nothing";
    common.LoadDatumTable(u"\\Storage Card\\map_data");
    EXPECT_NEAR(latitudeShift(common, &result), 10, 1e-6) << "a folder is no table";

    // The same path that was missing above now holds a table with another shift, so a result of 12
    // shows that the new table replaces the old one and is not added to it.
    WriteDatumTable(device, u"\\Storage Card\\MAP\\TKYJGD.DAT", meshesWithShift(12));
    common.LoadDatumTable(u"\\Storage Card\\MAP\\TKYJGD.DAT");
    EXPECT_NEAR(latitudeShift(common, &result), 12, 1e-6);
    EXPECT_EQ(result, 1);
}
