/*
 * Checks how the common services bind, write back and drop their settings stores, and which prefix
 * each language gives. The settings tests write small files to a temporary device, change values
 * through the bound store and then read the file again through a separate store. A change reaches
 * the file when the binding changes or the services object is destroyed, so each read-back comes
 * after one of these.
 */
#include "common/common_services.h"
#include "common/config_file.h"
#include "common/config_text_file.h"
#include "platform/base/alloc_hook.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/config_file_writer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kConfig = u"\\TMP\\CONFIG.DAT";
constexpr const char16_t* kOther = u"\\TMP\\OTHER.DAT";
constexpr const char16_t* kTextConfig = u"\\TMP\\CONFIG.TXT";

class CommonServicesSettingsTest : public testing::Test {
protected:
    CommonServicesSettingsTest() {
        fs::create_directories(device.Root() / "TMP");
        // Each file holds a different LANG (1, 2 and 0), so reading that key shows which file a
        // store was loaded from.
        device.WriteFile(kConfig, WriteConfigFile({.entries = {{u"LANG", u"1"}}}));
        device.WriteFile(kOther, WriteConfigFile({.entries = {{u"LANG", u"2"}}}));
        device.WriteFile(kTextConfig, "LANG=0\n");
    }
    // The settings as a fresh store reads them from the file.
    static CString Stored(const CString& path, const CString& key) {
        return CConfigFile(path).GetString(key);
    }

    // As a fixture member it outlives the services objects local to the tests, whose destructors
    // may still write to it.
    CTempDevice device;
};

TEST_F(CommonServicesSettingsTest, BindingLoadsTheFileAndRebindingWritesTheChanges) {
    CCommonServices common;
    EXPECT_EQ(common.m_Config, nullptr);
    EXPECT_EQ(common.GetConfigPath(), u"");

    common.SetConfigPath(kConfig);
    ASSERT_NE(common.m_Config, nullptr);
    EXPECT_EQ(common.GetConfigPath(), kConfig);
    EXPECT_EQ(common.m_Config->GetInt(u"LANG"), 1);

    // Binding another file closes the first store, writing what changed.
    common.m_Config->SetString(u"SOUND", u"on");
    common.SetConfigPath(kOther);
    EXPECT_EQ(Stored(kConfig, u"SOUND"), u"on");
    EXPECT_EQ(common.m_Config->GetInt(u"LANG"), 2);

    // An empty path writes the dirty store and leaves none, as before the file is replaced.
    common.m_Config->SetString(u"SOUND", u"off");
    common.SetConfigPath(u"");
    EXPECT_EQ(common.m_Config, nullptr);
    EXPECT_EQ(common.GetConfigPath(), u"");
    EXPECT_EQ(Stored(kOther, u"SOUND"), u"off");

    // A file that is missing gives an empty store.
    common.SetConfigPath(u"\\TMP\\MISSING.DAT");
    // Unlike the empty path, a missing file leaves a store that is not null.
    ASSERT_NE(common.m_Config, nullptr);
    EXPECT_EQ(common.m_Config->GetCount(), 0);
}

TEST_F(CommonServicesSettingsTest, DeletingTheObjectWritesBothDirtyStores) {
    {
        // The inner scope destroys the object before the files are read back; no path is changed,
        // so the destructor must do the writing. The new values differ from the fixture's, so
        // unwritten files would fail.
        CCommonServices common;
        common.SetConfigPath(kConfig);
        common.SetTextConfigPath(kTextConfig);
        ASSERT_NE(common.m_TextConfig, nullptr);
        EXPECT_EQ(common.GetTextConfigPath(), kTextConfig);
        EXPECT_EQ(common.m_TextConfig->GetInt(u"LANG"), 0);
        common.m_Config->SetInt(u"LANG", 2);
        common.m_TextConfig->SetInt(u"LANG", 1);
    }
    EXPECT_EQ(Stored(kConfig, u"LANG"), u"2");
    EXPECT_EQ(CConfigTextFile(kTextConfig).GetString(u"LANG"), u"1");
}

TEST_F(CommonServicesSettingsTest, AStoreThatCannotBeAllocatedLeavesNone) {
    CCommonServices common;
    common.SetConfigPath(kConfig);
    {
        // The path is kept; the old store goes and no new one comes.
        const CString path(kOther);
        // The path is built before the guard starts, which keeps its construction out of the
        // forced failure. The block ends the guard before the checks.
        CAllocationFailureGuard noMemory(0);
        common.SetConfigPath(path);
    }
    EXPECT_EQ(common.m_Config, nullptr);
    // A set path is thus no proof of a store: m_Config has to be tested for null itself.
    EXPECT_EQ(common.GetConfigPath(), kOther);
}

TEST(CommonServicesLanguage, PrefixesFollowTheLanguage) {
    CCommonServices common;
    const struct {
        std::int32_t language;
        const char16_t* prefix;
    } cases[] = {{LANG_JAPANESE, u"J_"}, {LANG_ENGLISH, u"E_"}, {LANG_CHINESE, u"C_"}, {3, u""}, {-1, u""}};
    // The values 3 and -1 stand for no language with a prefix: they are stored unchanged and give
    // an empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(CCommonServices::GetLanguagePrefixOf(c.language), c.prefix);
        // Any value is taken as it is.
        EXPECT_EQ(common.SetLanguage(c.language), 1);
        EXPECT_EQ(common.GetLanguage(), c.language);
        EXPECT_EQ(common.GetLanguagePrefix(), c.prefix);
    }
}

} // namespace
