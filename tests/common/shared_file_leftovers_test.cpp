// What a copy of the program leaves of a shared file when it ends between writing the new content under its
// process id and moving it into place, and which of those files a later start removes.
#include "common/safe_file_save.h"
#include "tests/fixtures/ended_process.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(SharedFileLeftoversTest, OnlyTheFilesOfProcessesThatNoLongerRunAreRemoved) {
    CTempDevice device;
    const std::string ended = std::to_string(EndedProcessId());
    const struct {
        std::string name;
        bool kept;
    } cases[] = {
        {"CONFIG.DAT_tmp" + ended, false},
        {"CONFIG.DAT_tmp" + std::to_string(getpid()), true},  // this process's, about to be moved
        {"CONFIG.DAT_tmp" + std::to_string(getppid()), true}, // a process that runs, whatever it is
        {"CONFIG.DAT_tmp", true},                             // the twin of a save, named for no process
        {"CONFIG.DAT_tmpabc", true},
        {"CONFIG.DAT_tmp0", true},
        {"CONFIG.DAT_tmp0" + ended, true},
        {"CONFIG.DAT_tmp+" + ended, true},
        {"CONFIG.DAT_tmp" + ended + "x", true},
        {"CONFIG.DAT_tmp" + ended + " ", true},
        {"CONFIG.DAT_tmp99999999999999999999", true},
        {"SYSCONFIG.DAT_tmp" + ended, true},
        {"POINTPIN.DAT_tmp" + ended, true},
        {"CONFIG.DAT", true},
    };
    for (const auto& c : cases)
        device.WriteFile(u"\\INIT\\" + std::u16string(c.name.begin(), c.name.end()), "left over");

    RemoveAbandonedSharedTemporaries(u"\\INIT\\CONFIG.DAT");
    for (const auto& c : cases)
        EXPECT_EQ(fs::exists(device.Root() / "INIT" / c.name), c.kept) << c.name;

    // A folder that does not exist stays so.
    RemoveAbandonedSharedTemporaries(u"\\NONE\\CONFIG.DAT");
    EXPECT_FALSE(fs::exists(device.Root() / "NONE"));
}
