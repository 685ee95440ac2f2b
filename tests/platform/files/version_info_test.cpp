/*
 * Reads the version resource of maplark.exe in the usual three steps: ask for the size, fetch a
 * block of that size, then look up strings inside it by key. The helpers do this for both tests,
 * and the values VerQueryValueW returns are read from the block, so it stays alive during each
 * query. The failure cases cover unknown keys, a file without the resource and a short buffer.
 */
#include "platform/base/last_error.h"
#include "platform/files/device_paths.h"
#include "platform/files/version_info.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<BYTE> ModuleVersionBlock() {
    // Starts non-zero so that the check for 0 proves the call wrote to it.
    DWORD handle = 7;
    const DWORD size = GetFileVersionInfoSizeW(u"\\Storage Card\\maplark.exe", &handle);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    EXPECT_TRUE(GetFileVersionInfoW(u"\\storage card\\MAPLARK.EXE", handle, size, block.data()));
    return block;
}

std::u16string Query(const std::vector<BYTE>& block, const char16_t* key, UINT* length) {
    // A failed lookup has to reset this to null itself, or the comparison of found with value
    // below fails.
    LPVOID value = &length; // anything but null
    const BOOL found = VerQueryValueW(block.data(), key, &value, length);
    EXPECT_EQ(found != 0, value != nullptr) << std::string(key, key + std::u16string_view(key).size());
    return value ? std::u16string(static_cast<const char16_t*>(value)) : std::u16string();
}

} // namespace

TEST(VersionInfoTest, TheModuleCarriesItsVersionStrings) {
    const std::vector<BYTE> block = ModuleVersionBlock();
    ASSERT_GT(block.size(), 0u);
    UINT length = 0;
    const std::u16string version = Query(block, u"\\StringFileInfo\\041104b0\\ProductVersion", &length);
    // The length counts char16_t units including the terminating null, hence one more than the
    // string's size.
    EXPECT_EQ(length, version.size() + 1);
    // Four figures in the form "1, 0, 0, 0".
    int commas = 0;
    for (const char16_t ch : version) {
        commas += ch == u',';
        EXPECT_TRUE(ch == u',' || ch == u' ' || (ch >= u'0' && ch <= u'9')) << static_cast<int>(ch);
    }
    EXPECT_EQ(commas, 3);
    EXPECT_NE(version.find(u", "), std::u16string::npos);
    EXPECT_EQ(Query(block, u"\\stringfileinfo\\041104B0\\productversion", &length), version);
    EXPECT_EQ(Query(block, u"\\StringFileInfo\\041104b0\\FileVersion", &length), version);
    EXPECT_EQ(Query(block, u"\\StringFileInfo\\041104b0\\ProductName", &length), u"Maplark");
}

TEST(VersionInfoTest, MissingValuesAndFilesWithoutAResourceFail) {
    const std::vector<BYTE> block = ModuleVersionBlock();
    UINT length = 5;
    EXPECT_EQ(Query(block, u"\\StringFileInfo\\041104e4\\ProductVersion", &length), u"");
    EXPECT_EQ(length, 0u);
    // This key stops at the string table, which holds values but is not one itself.
    EXPECT_EQ(Query(block, u"\\StringFileInfo\\041104b0", &length), u"");
    EXPECT_EQ(length, 0u);

    DWORD handle = 7;
    SetLastError(0);
    EXPECT_EQ(GetFileVersionInfoSizeW(u"\\Storage Card\\other.exe", &handle), 0u);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
    std::vector<BYTE> copy(block.size());
    EXPECT_FALSE(
        GetFileVersionInfoW(u"\\Storage Card\\other.exe", 0, static_cast<DWORD>(copy.size()), copy.data()));
    SetLastError(0);
    // One byte less than the size reported for the block is already too small.
    EXPECT_FALSE(GetFileVersionInfoW(u"\\Storage Card\\maplark.exe", 0, static_cast<DWORD>(copy.size() - 1),
                                     copy.data()));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}
