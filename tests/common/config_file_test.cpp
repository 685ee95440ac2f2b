/*
 * Checks what CConfigFile keeps in memory and what it leaves on disk, using files on a temporary
 * device. A typical test puts down a file, opens a store on it, changes entries, lets Save or the
 * destructor write them and compares the bytes with a layout built by WriteConfigFile. A save
 * stamps the date, so the clock is frozen while the fixture lives. The destructor saves pending
 * changes, so the disk is often read only after the store's block has closed.
 */
#include "common/config_file.h"
#include "platform/base/datetime.h"
#include "tests/common/save_failure_walk.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/config_file_writer.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPath = u"\\TMP\\CONFIG.DAT";

// The clock stands still at a known moment; the header carries its local date.
class FixedCalendar {
public:
    static constexpr std::time_t kMoment = 1796990400; // 2026-12-13 12:00 UTC
    FixedCalendar() {
        SetCalendarTimeSource([] { return std::chrono::system_clock::from_time_t(kMoment); });
    }
    // The time source is set outside this object, so an empty one is put in its place; otherwise
    // the frozen moment would outlive the fixture.
    ~FixedCalendar() { SetCalendarTimeSource({}); }

    // YYMMDD and YYMM of the moment's local date.
    static std::uint32_t Date() {
        // tm_year counts from 1900 and tm_mon from 0, so year 126 becomes 26 and month 11 becomes
        // 12. The factors leave two decimal digits each for month and day.
        return static_cast<std::uint32_t>(Local().tm_year % 100 * 10000 + (Local().tm_mon + 1) * 100 +
                                          Local().tm_mday);
    }
    static std::uint16_t YearMonth() { return static_cast<std::uint16_t>(Date() / 100); }

private:
    static std::tm Local() {
        std::tm local{};
        const std::time_t moment = kMoment;
        localtime_r(&moment, &local);
        return local;
    }
};

class ConfigFileTest : public testing::Test {
protected:
    ConfigFileTest() { fs::create_directories(device.Root() / "TMP"); }

    fs::path Host() const { return device.Root() / "TMP" / "CONFIG.DAT"; }
    fs::path HostTemporary() const { return device.Root() / "TMP" / "CONFIG.DAT_tmp"; }
    void Put(const ConfigFileDesc& layout) const { device.WriteFile(kPath, WriteConfigFile(layout)); }
    std::string OnDisk() const { return CTempDevice::ReadHostFile(Host()); }

    // Declared first and so destroyed last. Stores local to a test go before both members, so a
    // save in their destructor still finds the device and the fixed clock.
    CTempDevice device;
    FixedCalendar calendar;
};

// Tests address these entries by index, so their order matters: #note is 1, EMPTY is 4 and the two
// DUP entries are 5 and 6.
ConfigFileDesc Sample() {
    return {.entries = {{u"NAME", u"東京駅"},
                        {u"#note", u"dropped"},
                        {u"COUNT", u"-5"},
                        {u"RATIO", u"1.500000"},
                        {u"EMPTY", u""},
                        {u"DUP", u"first"},
                        {u"DUP", u"second"}}};
}

} // namespace

TEST_F(ConfigFileTest, ReadsAndWritesEveryValueType) {
    Put(Sample());
    {
        CConfigFile store(kPath);
        EXPECT_EQ(store.GetPath(), kPath);
        ASSERT_EQ(store.GetCount(), 7);
        EXPECT_EQ(store.GetString(u"NAME"), u"東京駅");
        EXPECT_EQ(store.GetInt(u"COUNT"), -5);
        EXPECT_DOUBLE_EQ(store.GetDouble(u"RATIO"), 1.5);
        // A key without value bytes has an empty value; a comment has no value at all.
        EXPECT_EQ(store.HasValue(4), 1);
        EXPECT_EQ(store.GetString(u"EMPTY"), u"");
        EXPECT_EQ(store.GetKey(1), u"#note");
        EXPECT_EQ(store.HasValue(1), 0);
        EXPECT_EQ(store.GetValue(1), u"");
        EXPECT_EQ(store.GetString(u"#note"), u"");
        // The first of two equal keys is the one found and changed; both are kept.
        EXPECT_EQ(store.GetString(u"DUP"), u"first");
        store.SetString(u"DUP", u"changed");
        EXPECT_EQ(store.GetValue(6), u"second");

        store.SetInt(u"LEVEL", -5);
        store.SetDouble(u"SCALE", 1.5);
        store.SetString(u"NAME", u"大阪");
        // Numbers are kept as text. SetDouble writes six decimals, so 1.5 becomes 1.500000, the
        // same form as RATIO in the sample.
        EXPECT_EQ(store.GetString(u"LEVEL"), u"-5");
        EXPECT_EQ(store.GetString(u"SCALE"), u"1.500000");
        EXPECT_TRUE(store.IsDirty());
        EXPECT_EQ(store.Save(), 1);
        EXPECT_FALSE(store.IsDirty());
    }
    ConfigFileDesc expected = Sample();
    expected.entries[0].value = u"大阪";
    expected.entries[1].value.clear(); // a comment is written without value
    expected.entries[5].value = u"changed";
    expected.entries.push_back({u"LEVEL", u"-5"});
    expected.entries.push_back({u"SCALE", u"1.500000"});
    expected.date = FixedCalendar::Date();
    expected.yearMonth = FixedCalendar::YearMonth();
    EXPECT_EQ(OnDisk(), WriteConfigFile(expected));
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

TEST_F(ConfigFileTest, NumbersAreReadAsFarAsTheyGo) {
    Put({.entries = {{u"A", u"12abc"}, {u"B", u"  7"}, {u"C", u"abc"}, {u"D", u"2.5x"}, {u"E", u"-0.25"}}});
    CConfigFile store(kPath);
    // Both readers skip leading blanks and take the number at the start of the text. GetInt stops
    // at the decimal point, so 2.5x gives 2 and -0.25 gives 0; text without a number and a missing
    // key give 0.
    const struct {
        const char16_t* key;
        int integer;
        double number;
    } cases[] = {{u"A", 12, 12.0}, {u"B", 7, 7.0},   {u"C", 0, 0.0},
                 {u"D", 2, 2.5},   {u"E", 0, -0.25}, {u"ABSENT", 0, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<char>(c.key[0]));
        EXPECT_EQ(store.GetInt(c.key), c.integer);
        EXPECT_DOUBLE_EQ(store.GetDouble(c.key), c.number);
    }
    EXPECT_EQ(store.GetString(u"ABSENT"), u"");
}

// A key or value ends at its first NUL: what follows it in the file is dropped on loading and not written
// back.
TEST_F(ConfigFileTest, TextsEndAtTheirFirstNul) {
    using namespace std::string_literals;
    // The s suffix keeps the characters after the NUL; a plain literal converted to a string would
    // end there, and the junk would never reach the file.
    Put({.entries = {{u"NAME\0junk"s, u"Tokyo\0junk"s}, {u"\0hidden"s, u"x"}, {u"#note\0"s, u""}}});
    {
        CConfigFile store(kPath);
        ASSERT_EQ(store.GetCount(), 3);
        EXPECT_EQ(store.GetKey(0), u"NAME");
        EXPECT_EQ(store.GetString(u"NAME"), u"Tokyo");
        EXPECT_EQ(store.GetKey(1), u"");
        EXPECT_EQ(store.GetString(u""), u"x");
        EXPECT_EQ(store.HasValue(2), 0);
        store.SetInt(u"COUNT", 1);
    }
    const ConfigFileDesc expected{
        .entries = {{u"NAME", u"Tokyo"}, {u"", u"x"}, {u"#note", u""}, {u"COUNT", u"1"}},
        .date = FixedCalendar::Date(),
        .yearMonth = FixedCalendar::YearMonth()};
    EXPECT_EQ(OnDisk(), WriteConfigFile(expected));
}

TEST_F(ConfigFileTest, AKeyStartingWithHashBecomesACommentOnceSaved) {
    // No entries are needed, but the file must exist: a store opened on a missing file is never
    // saved.
    Put({});
    {
        CConfigFile store(kPath);
        store.SetString(u"#new", u"value");
        EXPECT_EQ(store.GetString(u"#new"), u"value"); // still a pair until it is saved
    }
    CConfigFile reloaded(kPath);
    ASSERT_EQ(reloaded.GetCount(), 1);
    EXPECT_EQ(reloaded.HasValue(0), 0);
    EXPECT_EQ(reloaded.GetString(u"#new"), u"");
}

TEST_F(ConfigFileTest, IndexedAccessAndRemovalStayInRange) {
    Put(Sample());
    CConfigFile store(kPath);
    EXPECT_EQ(store.GetKey(-1), u"");
    EXPECT_EQ(store.GetKey(7), u"");
    EXPECT_EQ(store.HasValue(7), 0);
    EXPECT_EQ(store.RemoveAt(-1), 0);
    EXPECT_EQ(store.RemoveAt(7), 0);
    EXPECT_FALSE(store.IsDirty());

    // RemoveKey returns 1 even when it finds nothing, so only the count shows whether an entry
    // went.
    EXPECT_EQ(store.RemoveKey(u"ABSENT"), 1);
    EXPECT_EQ(store.GetCount(), 7);
    EXPECT_EQ(store.RemoveKey(u"#note"), 1); // comments cannot be reached by key
    EXPECT_EQ(store.GetCount(), 7);

    // Takes out the first DUP at index 5, and the second moves into its place. Removing indexes 5
    // and 0 next leaves #note, COUNT, RATIO and EMPTY.
    EXPECT_EQ(store.RemoveKey(u"DUP"), 1);
    EXPECT_EQ(store.GetString(u"DUP"), u"second");
    EXPECT_EQ(store.RemoveAt(5), 1); // the last entry
    EXPECT_EQ(store.RemoveAt(0), 1);
    ASSERT_EQ(store.GetCount(), 4);
    EXPECT_EQ(store.GetKey(0), u"#note");
    EXPECT_EQ(store.GetKey(3), u"EMPTY");
    EXPECT_TRUE(store.IsDirty());
}

TEST_F(ConfigFileTest, TheDestructorSavesOnlyUnsavedChanges) {
    ConfigFileDesc old = Sample();
    // Differs from the date a save would stamp, so a needless save by the untouched store would
    // show in the bytes.
    old.date = 10101;
    Put(old);
    { CConfigFile untouched(kPath); }
    EXPECT_EQ(OnDisk(), WriteConfigFile(old));

    {
        CConfigFile store(kPath);
        store.SetString(u"NAME", u"東京駅"); // the same value still counts as a change
    }
    old.entries[1].value.clear();
    old.date = FixedCalendar::Date();
    old.yearMonth = FixedCalendar::YearMonth();
    EXPECT_EQ(OnDisk(), WriteConfigFile(old));
}

// A failed load leaves the path empty, and Save then returns 0 even after a value was set. The
// disk is checked after the block to cover the destructor too.
TEST_F(ConfigFileTest, MissingFilesGiveAnEmptyStoreThatIsNeverSaved) {
    {
        CConfigFile store(kPath);
        EXPECT_EQ(store.GetCount(), 0);
        EXPECT_EQ(store.GetPath(), u"");
        EXPECT_EQ(store.GetString(u"NAME"), u"");
        store.SetString(u"NAME", u"x");
        EXPECT_EQ(store.Save(), 0);
        EXPECT_EQ(store.Load(kPath), 0);
    }
    EXPECT_FALSE(fs::exists(Host()));
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

TEST_F(ConfigFileTest, LoadingFallsBackToTheTemporaryTwinAndSavingRestoresTheName) {
    device.WriteFile(u"\\TMP\\CONFIG.DAT_tmp", WriteConfigFile(Sample()));
    CConfigFile store(kPath);
    EXPECT_EQ(store.GetPath(), kPath);
    EXPECT_EQ(store.GetString(u"NAME"), u"東京駅");
    EXPECT_EQ(store.Save(), 1);
    EXPECT_TRUE(fs::exists(Host()));
    EXPECT_FALSE(fs::exists(HostTemporary()));
}

TEST_F(ConfigFileTest, DamagedFilesKeepTheEntriesReadWhole) {
    // 80 bytes precede the entries; each entry takes 2 bytes plus 2 for every UTF-16 unit of its
    // texts. The sum is 80 + 16 + 26 = 122, so the cut at 127 falls inside COUNT, which is then
    // left out.
    const std::size_t firstTwo = 80 + (2 + 8 + 6) + (2 + 10 + 14); // NAME=東京駅, #note=dropped
    const struct {
        const char* legend;
        ConfigFileDesc layout;
        int count;
    } cases[] = {
        {"count far beyond the entries", {.entries = Sample().entries, .declaredCount = 0xFFFFFFFF}, 7},
        {"cut inside the third entry", {.entries = Sample().entries, .cutAfter = firstTwo + 5}, 2},
        {"cut after the second entry", {.entries = Sample().entries, .cutAfter = firstTwo}, 2},
        {"shorter than the header", {.entries = Sample().entries, .cutAfter = 40}, 0},
        {"empty file", {.entries = {}, .cutAfter = 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        Put(c.layout);
        CConfigFile store(kPath);
        // Even an empty file counts as loaded and sets the path, unlike a missing one.
        EXPECT_EQ(store.GetPath(), kPath);
        EXPECT_EQ(store.GetCount(), c.count);
        if (c.count >= 1) {
            EXPECT_EQ(store.GetString(u"NAME"), u"東京駅");
        }
    }
}

TEST_F(ConfigFileTest, TextsLongerThanTheLengthByteAreCutWhenWritten) {
    Put({});
    const std::u16string longKey(130, u'k');
    // 126 units and a surrogate pair make 128, one above the limit of 127. Cutting at 127 would
    // keep half the pair, so 126 remain; the key has no pair and keeps 127 of its 130.
    std::u16string longValue(126, u'v');
    longValue += u"\U0001F600"; // a surrogate pair across the limit is dropped whole
    {
        CConfigFile store(kPath);
        store.SetString(longKey, longValue);
        EXPECT_EQ(store.GetString(longKey), longValue);
    }
    CConfigFile reloaded(kPath);
    EXPECT_EQ(reloaded.GetKey(0), std::u16string(127, u'k'));
    EXPECT_EQ(reloaded.GetValue(0), std::u16string(126, u'v'));
}

TEST_F(ConfigFileTest, GetStringAConvertsToTheAnsiCodePageWithinTheBuffer) {
    Put(Sample());
    CConfigFile store(kPath);
    char buffer[16];
    // The result counts the terminating NUL: three characters of two bytes each plus 1 give 7. A
    // missing key gives 1, and a buffer of 6 is one byte short.
    EXPECT_EQ(store.GetStringA("NAME", buffer, sizeof buffer), 7);
    EXPECT_STREQ(buffer, "\x93\x8c\x8b\x9e\x89\x77");
    EXPECT_EQ(store.GetStringA("ABSENT", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(store.GetStringA("NAME", buffer, 6), 0); // does not fit: empty text
    EXPECT_STREQ(buffer, "");
}

TEST_F(ConfigFileTest, AFailedStepOfASaveNeverLosesThePreviousSettings) {
    const std::string previous = WriteConfigFile(Sample());
    std::unique_ptr<CConfigFile> store;
    const auto failed = WalkFailedSaveSteps(
        [&] {
            // A store left dirty by a failed save tries again in its destructor. That must happen
            // before the old file is put back, or it would overwrite that file.
            store.reset();
            fs::remove(HostTemporary());
            device.WriteFile(kPath, previous);
            store = std::make_unique<CConfigFile>(kPath);
            store->SetString(u"NAME", u"大阪");
        },
        [&] { return store->Save(); },
        [&](FileFault kind) {
            EXPECT_TRUE(store->IsDirty()); // the destructor will try again
            if (kind == FileFault::Move) {
                // The old file was deleted; the new one waits complete under the temporary name.
                EXPECT_FALSE(fs::exists(Host()));
                // This second store finds no file under the plain name and loads the temporary
                // one. It has no changes, so its destructor writes nothing.
                EXPECT_EQ(CConfigFile(kPath).GetString(u"NAME"), u"大阪");
            } else {
                EXPECT_EQ(OnDisk(), previous);
                EXPECT_FALSE(fs::exists(HostTemporary()));
            }
        });
    EXPECT_EQ(failed.size(), 5u);
    store.reset();
}

TEST_F(ConfigFileTest, ASaveThatCannotUseTheTemporaryNameKeepsTheOldFile) {
    const std::string previous = WriteConfigFile(Sample());
    device.WriteFile(kPath, previous);
    fs::create_directories(HostTemporary()); // stands in the way of the temporary file
    {
        CConfigFile store(kPath);
        store.SetString(u"NAME", u"大阪");
        EXPECT_EQ(store.Save(), 0);
        EXPECT_EQ(OnDisk(), previous);
        // Must come before the block ends: the destructor's retry can create the temporary file
        // only once this folder is gone.
        fs::remove(HostTemporary());
    }
    EXPECT_EQ(CConfigFile(kPath).GetString(u"NAME"), u"大阪"); // the destructor's retry got through
}

TEST_F(ConfigFileTest, ATemporaryTwinLeftAloneIsRenamedBeforeItIsReused) {
    const std::string twin = WriteConfigFile(Sample());
    device.WriteFile(u"\\TMP\\CONFIG.DAT_tmp", twin);
    CConfigFile store(kPath);
    store.SetString(u"NAME", u"大阪");
    {
        // The fault lasts for this block. The save moves the twin to the plain name before it
        // writes, so a failed move leaves the twin's bytes untouched.
        CFileFaultInjection fault(FileFault::Move, 1);
        EXPECT_EQ(store.Save(), 0);
    }
    // The only copy was not overwritten.
    EXPECT_EQ(CTempDevice::ReadHostFile(HostTemporary()), twin);
    {
        // Now the move goes through and writing the new temporary file fails; the change stays
        // pending for the third save.
        CFileFaultInjection fault(FileFault::Write, 1);
        EXPECT_EQ(store.Save(), 0);
    }
    EXPECT_EQ(OnDisk(), twin); // renamed, then kept when the new write failed
    EXPECT_FALSE(fs::exists(HostTemporary()));
    EXPECT_EQ(store.Save(), 1);
    EXPECT_EQ(CConfigFile(kPath).GetString(u"NAME"), u"大阪");
}
