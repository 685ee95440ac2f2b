// Opening a host file when memory runs out at any step of the open.
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "platform/files/device_paths.h"
#include "platform/files/host_file.h"
#include "tests/fixtures/open_descriptors.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Whether the host file is entered in the table of open files (false when it does not exist).
bool EnteredAsOpen(const std::filesystem::path& host) {
    struct stat info {};
    return stat(host.c_str(), &info) == 0 && IsHostFileOpen({info.st_dev, info.st_ino});
}

} // namespace

// A failed open leaves no descriptor, no entry in the open-file table and no truncated file.
TEST(HostFileTest, AllocationFailureAtAnyStepOfAnOpenLeavesNothingBehind) {
    CTempDevice device;
    struct Case {
        const char16_t* path;
        DWORD creation;
    };
    const Case cases[] = {
        {u"\\d\\old.bin", OPEN_EXISTING}, {u"\\d\\old.bin", OPEN_ALWAYS},
        {u"\\d\\old.bin", CREATE_ALWAYS}, {u"\\d\\old.bin", TRUNCATE_EXISTING},
        {u"\\d\\new.bin", CREATE_NEW},    {u"\\d\\new.bin", CREATE_ALWAYS},
    };
    for (const Case& c : cases) {
        const std::u16string path(c.path);
        SCOPED_TRACE(std::string(path.begin(), path.end()) + " creation " + std::to_string(c.creation));
        const std::filesystem::path host = HostPathOf(c.path);
        bool opened = false;
        for (long allowed = 0; !opened && allowed < 1000; ++allowed) {
            device.WriteFile(u"\\d\\old.bin", "12345");
            std::filesystem::remove(HostPathOf(u"\\d\\new.bin"));
            const std::size_t before = OpenDescriptors();
            std::shared_ptr<CHostFile> file;
            {
                CAllocationFailureGuard guard(allowed);
                try {
                    file = CHostFile::Open(path, {GENERIC_READ | GENERIC_WRITE, 0, c.creation, false});
                } catch (CException& e) {
                    e.Delete();
                }
            }
            opened = file != nullptr;
            file.reset();
            if (opened)
                continue;
            ASSERT_EQ(OpenDescriptors(), before) << "after " << allowed << " allocations";
            EXPECT_FALSE(EnteredAsOpen(host)) << "after " << allowed << " allocations";
            EXPECT_EQ(CTempDevice::ReadHostFile(HostPathOf(u"\\d\\old.bin")), "12345")
                << "after " << allowed << " allocations";
        }
        EXPECT_TRUE(opened);
    }
}
