/*
 * Checks how CConfigTextFile turns lines of text into entries and back, by loading a file,
 * changing entries and comparing the bytes written. A block around a store lets its destructor
 * save pending changes before the disk is read. The last tests cover a missing file, a leftover
 * _tmp file and saves in which one step fails, after which the plain file or its twin must hold
 * complete settings.
 */
#include "common/config_text_file.h"
#include "tests/common/save_failure_walk.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPath = u"\\TMP\\CONFIG.TXT";

class ConfigTextFileTest : public testing::Test {
protected:
    ConfigTextFileTest() { fs::create_directories(device.Root() / "TMP"); }

    fs::path Host() const { return device.Root() / "TMP" / "CONFIG.TXT"; }
    fs::path HostTemporary() const { return device.Root() / "TMP" / "CONFIG.TXT_tmp"; }
    std::string OnDisk() const { return CTempDevice::ReadHostFile(Host()); }

    CTempDevice device;
};

// Every kind of line, in the code page, as the store writes them back.
constexpr std::string_view kEveryLine = "a=b=c\n"
                                        "empty=\n"
                                        "bare\n"
                                        "\n"
                                        "#a=b\n"
                                        "NAME=\x93\x8c\x8b\x9e\n"
                                        "COUNT=12abc\n"
                                        "RATIO=2.5\n";

} // namespace

TEST_F(ConfigTextFileTest, EveryKindOfLineLoadsAndIsWrittenBackUnchanged) {
    device.WriteFile(kPath, kEveryLine);
    {
        CConfigTextFile store(kPath);
        // The last LF ends the eighth line and starts no ninth entry.
        ASSERT_EQ(store.GetCount(), 8);
        // A line splits at its first = sign, so a=b=c has the value b=c. A line starting with # is
        // not split, and one without = becomes a key without value, even when it is blank.
        const struct {
            const char16_t* key;
            int hasValue;
            const char16_t* value;
        } entries[] = {{u"a", 1, u"b=c"},       {u"empty", 1, u""},   {u"bare", 0, u""},
                       {u"", 0, u""},           {u"#a=b", 0, u""},    {u"NAME", 1, u"東京"},
                       {u"COUNT", 1, u"12abc"}, {u"RATIO", 1, u"2.5"}};
        for (int i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(store.GetKey(i), entries[i].key);
            EXPECT_EQ(store.HasValue(i), entries[i].hasValue);
            EXPECT_EQ(store.GetValue(i), entries[i].value);
        }
        EXPECT_EQ(store.GetString(u"bare"), u"");
        EXPECT_EQ(store.GetInt(u"COUNT"), 12);
        EXPECT_DOUBLE_EQ(store.GetDouble(u"RATIO"), 2.5);
        store.SetString(u"a", u"b=c"); // unchanged value, but a change: the destructor writes
    }
    EXPECT_EQ(OnDisk(), kEveryLine);
}

TEST_F(ConfigTextFileTest, ChangesKeepTheOrderAndLineBreaksBecomeEntries) {
    device.WriteFile(kPath, "one=1\r\ntwo=2\nthree=3\n");
    {
        CConfigTextFile store(kPath);
        EXPECT_EQ(store.GetString(u"one"), u"1"); // a CR before the LF is dropped
        EXPECT_EQ(store.RemoveAt(1), 1);
        store.SetInt(u"four", -4);
        store.SetDouble(u"five", 0.5);
        // The LF is written as it stands, so the five entries in memory become six lines, and the
        // reload finds next as a key of its own.
        store.SetString(u"six", u"line\nnext=line");
        EXPECT_EQ(store.Save(), 1);
    }
    EXPECT_EQ(OnDisk(), "one=1\nthree=3\nfour=-4\nfive=0.500000\nsix=line\nnext=line\n");
    CConfigTextFile reloaded(kPath);
    EXPECT_EQ(reloaded.GetCount(), 6);
    EXPECT_EQ(reloaded.GetString(u"next"), u"line");
}

TEST_F(ConfigTextFileTest, MissingFilesAndTheTemporaryTwin) {
    {
        CConfigTextFile store(kPath);
        EXPECT_EQ(store.GetPath(), u"");
        store.SetString(u"x", u"1");
        EXPECT_EQ(store.Save(), 0);
    }
    // Checked after the block, so neither Save nor the destructor may have created the file.
    EXPECT_FALSE(fs::exists(Host()));

    device.WriteFile(u"\\TMP\\CONFIG.TXT_tmp", "x=2\n");
    CConfigTextFile store(kPath);
    EXPECT_EQ(store.GetPath(), kPath);
    EXPECT_EQ(store.GetInt(u"x"), 2);
    // Nothing was changed, yet an explicit Save still writes and moves the data to the plain name.
    EXPECT_EQ(store.Save(), 1);
    EXPECT_EQ(OnDisk(), "x=2\n");
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

TEST_F(ConfigTextFileTest, AFailedStepOfASaveNeverLosesThePreviousSettings) {
    const std::string previous = "first=1\nsecond=2\nthird=3\n";
    std::unique_ptr<CConfigTextFile> store;
    const auto failed = WalkFailedSaveSteps(
        [&] {
            // Destroys a store from an earlier failed save first, since its destructor may write;
            // after the next lines that would spoil the restored file.
            store.reset();
            fs::remove(HostTemporary());
            device.WriteFile(kPath, previous);
            store = std::make_unique<CConfigTextFile>(kPath);
            store->SetString(u"second", u"changed");
        },
        [&] { return store->Save(); },
        [&](FileFault kind) {
            EXPECT_TRUE(store->IsDirty());
            if (kind == FileFault::Move) {
                EXPECT_FALSE(fs::exists(Host()));
                // With the plain file gone, a new store loads the temporary twin, which must
                // already hold the change.
                EXPECT_EQ(CConfigTextFile(kPath).GetString(u"second"), u"changed");
            } else {
                EXPECT_EQ(OnDisk(), previous);
                EXPECT_FALSE(fs::exists(HostTemporary()));
            }
        });
    // Without this count, a walk that ended early would skip the checks above and still pass.
    EXPECT_EQ(failed.size(), 5u);
    store.reset();
}
