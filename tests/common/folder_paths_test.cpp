/*
 * Checks how CNaviCommon builds folder names and how ExpandPath turns a path with placeholders or
 * a relative path into a full one. The working folder set through SetTmpPath feeds the <TMP>
 * placeholder, and relative paths hang below the base or the application folder.
 */
#include "common/navi_common.h"

#include <gtest/gtest.h>

TEST(FolderPathsTest, TheWorkingFolderGetsItsTrailingBackslash) {
    CNaviCommon common;
    EXPECT_EQ(common.GetAppPath(), u"\\Storage Card\\");
    EXPECT_EQ(common.GetTmpPath(), u"\\Storage Card\\tmp\\");
    common.SetTmpPath(u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP");
    EXPECT_EQ(common.GetTmpPath(), u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\");
    common.SetTmpPath(u"\\Temp\\");
    EXPECT_EQ(common.GetTmpPath(), u"\\Temp\\");
}

TEST(FolderPathsTest, ExpandPathResolvesPlaceholdersAndRelativePaths) {
    CNaviCommon common;
    common.SetTmpPath(u"\\ResidentFlash\\TMP");
    // Folders are put in with their own backslashes, and doubled ones are then reduced:
    // \x\<MYPATH>a first holds two before Storage Card and ends with one. A pair at the very start
    // is kept, as in \\server.
    const struct {
        const char16_t* path;
        const char16_t* base;
        const char16_t* expected;
    } cases[] = {
        {u"MAP\\MAPDATA.DAT", u"", u"\\Storage Card\\MAP\\MAPDATA.DAT"},
        {u"", u"", u"\\Storage Card\\"},
        {u"<TMP>MARK\\POINTPIN.DAT", u"", u"\\ResidentFlash\\TMP\\MARK\\POINTPIN.DAT"},
        {u"\\x\\<MYPATH>a<MYPATH>b", u"", u"\\x\\Storage Card\\a\\Storage Card\\b"},
        {u"a.bmp", u"SYSTEM\\BITMAP", u"\\Storage Card\\SYSTEM\\BITMAP\\a.bmp"},
        {u"a.bmp", u"SYSTEM/BITMAP/", u"\\Storage Card\\SYSTEM/BITMAP/a.bmp"},
        {u"a.bmp", u"\\Voice\\JP\\", u"\\Voice\\JP\\a.bmp"},
        {u"\\abs\\a.bmp", u"\\Voice\\", u"\\abs\\a.bmp"},
        {u"C:a.bmp", u"\\Voice\\", u"C:a.bmp"},
        {u"\\Storage Card\\\\a", u"", u"\\Storage Card\\a"},
        {u"\\\\\\server\\\\\\share", u"", u"\\\\server\\share"},
        {u"/x.bmp", u"", u"\\Storage Card\\/x.bmp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(common.ExpandPath(c.path, c.base).Str(), std::u16string(c.expected))
            << "case " << (&c - cases);
    }
}
