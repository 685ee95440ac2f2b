/*
 * Exercises CFileScrambler::CopyScrambled, which converts between a plain working settings file
 * and its scrambled stored copy. The same call serves both directions, returning 1 on success and
 * 0 on refusal. The new content is built under the destination name plus _tmp and then moved into
 * place, so the tests look at that name as well as at the destination. ScrambleConfigFile supplies
 * the expected stored bytes independently.
 */
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "tests/common/save_failure_walk.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/config_file_writer.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

constexpr const char16_t* kPlain = u"\\TMP\\CONFIG.DAT";
// Device paths for the code under test; Read and Exists take the bare file name under the host's
// TMP folder instead, so the two spellings have to be kept in step.
constexpr const char16_t* kStored = u"\\TMP\\SYSCONFIG.DAT";

class FileScramblerTest : public testing::Test {
protected:
    // The copy does not create a missing destination folder, so TMP has to exist before a test
    // starts.
    FileScramblerTest() { fs::create_directories(device.Root() / "TMP"); }

    std::string Read(const char* name) const {
        return CTempDevice::ReadHostFile(device.Root() / "TMP" / name);
    }
    bool Exists(const char* name) const { return fs::exists(device.Root() / "TMP" / name); }

    CTempDevice device;
    CFileScrambler scrambler;
};

ConfigFileDesc Settings() {
    return {.entries = {{u"SETTING_VERSION", u"3"}, {u"LANG", u"ENGLISH"}, {u"#comment", u""}}};
}

} // namespace

TEST_F(FileScramblerTest, RestoresTheWorkingFileFromTheStoredCopyAndBack) {
    const std::string plain = WriteConfigFile(Settings());
    device.WriteFile(kStored, ScrambleConfigFile(plain));

    EXPECT_EQ(scrambler.CopyScrambled(kStored, kPlain), 1);
    EXPECT_EQ(Read("CONFIG.DAT"), plain);
    EXPECT_EQ(CConfigFile(kPlain).GetString(u"LANG"), u"ENGLISH");

    // Committing the working file rewrites the stored copy, which restores the same bytes again.
    {
        // The inner block ends the life of store before CONFIG.DAT is read back, so nothing is
        // left pending in the object when the bytes are compared.
        CConfigFile store(kPlain);
        store.SetString(u"LANG", u"JAPANESE");
    }
    const std::string changed = Read("CONFIG.DAT");
    EXPECT_EQ(scrambler.CopyScrambled(kPlain, kStored), 1);
    EXPECT_EQ(Read("SYSCONFIG.DAT"), ScrambleConfigFile(changed));
    EXPECT_FALSE(Exists("SYSCONFIG.DAT_tmp"));
    EXPECT_EQ(scrambler.CopyScrambled(kStored, u"\\TMP\\AGAIN.DAT"), 1);
    EXPECT_EQ(Read("AGAIN.DAT"), changed);
}

TEST_F(FileScramblerTest, RefusesWithoutTouchingTheDestination) {
    device.WriteFile(kPlain, "plain");
    device.WriteFile(kStored, "old stored copy");
    fs::create_directories(device.Root() / "TMP" / "FOLDER");
    const struct {
        const char* legend;
        const char16_t* source;
        const char16_t* destination;
    } cases[] = {
        {"the same path", kStored, kStored},
        {"a missing source", u"\\TMP\\MISSING.DAT", kStored},
        {"a folder as source", u"\\TMP\\FOLDER", kStored},
        {"a destination folder that does not exist", kPlain, u"\\NOWHERE\\SYSCONFIG.DAT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        EXPECT_EQ(scrambler.CopyScrambled(c.source, c.destination), 0);
        EXPECT_EQ(Read("SYSCONFIG.DAT"), "old stored copy");
        EXPECT_FALSE(Exists("SYSCONFIG.DAT_tmp"));
    }
    // With no earlier destination, a refused copy must not leave an empty file behind either.
    EXPECT_EQ(scrambler.CopyScrambled(u"\\TMP\\MISSING.DAT", u"\\TMP\\NEW.DAT"), 0);
    EXPECT_FALSE(Exists("NEW.DAT"));
}

TEST_F(FileScramblerTest, AnEmptySourceGivesAnEmptyDestination) {
    device.WriteFile(kPlain, "");
    device.WriteFile(kStored, "old stored copy");
    // Zero bytes count as valid content: the result is 1 and the old copy is replaced, unlike a
    // missing source, which gives 0.
    EXPECT_EQ(scrambler.CopyScrambled(kPlain, kStored), 1);
    EXPECT_TRUE(Exists("SYSCONFIG.DAT"));
    EXPECT_EQ(Read("SYSCONFIG.DAT"), "");
}

TEST_F(FileScramblerTest, AFailedStepKeepsThePreviousStoredCopy) {
    const std::string plain = WriteConfigFile(Settings());
    // Scrambled from other text, so that the old copy can be told from the new one.
    const std::string previous = ScrambleConfigFile("an older stored copy");
    const auto failed = WalkFailedSaveSteps(
        [&] {
            // A failed move leaves this file behind, and it would spoil the check of the next
            // round. Removing a file that is not there is no error, so the first round passes as
            // well.
            fs::remove(device.Root() / "TMP" / "SYSCONFIG.DAT_tmp");
            device.WriteFile(kPlain, plain);
            device.WriteFile(kStored, previous);
        },
        [&] { return scrambler.CopyScrambled(kPlain, kStored); },
        [&](FileFault kind) {
            // By the time of the move the old stored copy is already gone, and the complete new
            // one waits under the _tmp name. A failure of another kind comes early enough to keep
            // the old copy and clear the temporary file.
            if (kind == FileFault::Move) {
                EXPECT_FALSE(Exists("SYSCONFIG.DAT"));
                EXPECT_EQ(Read("SYSCONFIG.DAT_tmp"), ScrambleConfigFile(plain));
            } else {
                EXPECT_EQ(Read("SYSCONFIG.DAT"), previous);
                EXPECT_FALSE(Exists("SYSCONFIG.DAT_tmp"));
            }
            EXPECT_EQ(Read("CONFIG.DAT"), plain);
        });
    EXPECT_EQ(failed.size(), 5u);
}
