// Starting another program of the device: only an executable regular file inside the mapped folders, with
// its arguments passed as they are, and every refusal reported as a failure.
#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/process_spawn.h"
#include "tests/fixtures/temp_device.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// A script that writes each of its arguments on a line of its own into args.txt beside itself.
const std::string kRecorder =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/args.txt\"\n"
    "exit 7\n";

class ProcessSpawnTest : public testing::Test {
protected:
    // Writes a file of the card, with execute permission when asked.
    fs::path Write(std::u16string_view devicePath, const std::string& text, bool executable) {
        device.WriteFile(devicePath, text);
        const fs::path host = device.HostPath(devicePath);
        chmod(host.c_str(), executable ? 0755 : 0644);
        return host;
    }

    CTempDevice device;
};

TEST_F(ProcessSpawnTest, StartsAProgramOfTheCardWithItsArgumentsAsTheyAre) {
    const fs::path script = Write(u"\\Storage Card\\UPDATE\\update.sh", kRecorder, true);
    pid_t pid = 0;
    // Nothing here is seen by a shell: no expansion, no splitting, no command after ";".
    const std::vector<CString> arguments = {u"two words", u"$HOME; touch x", u"*", u"名前", u""};
    ASSERT_TRUE(SpawnProgram(u"\\Storage Card\\UPDATE\\update.sh", arguments, &pid));
    int code = -1;
    ASSERT_TRUE(WaitForProgram(pid, 10000, &code));
    EXPECT_EQ(code, 7);
    EXPECT_EQ(CDeviceFiles::ReadHostFile(script.parent_path() / "args.txt"),
              "two words\n$HOME; touch x\n*\n名前\n\n");
    EXPECT_FALSE(fs::exists(script.parent_path() / "x"));
    // A second wait finds no child.
    EXPECT_FALSE(WaitForProgram(pid, 0, &code));
}

TEST_F(ProcessSpawnTest, RefusesWhatIsNotAProgramOfTheDevice) {
    Write(u"\\Storage Card\\UPDATE\\plain.sh", kRecorder, false);
    fs::create_directories(device.HostPath(u"\\Storage Card\\UPDATE\\folder"));
    chmod(device.HostPath(u"\\Storage Card\\UPDATE\\folder").c_str(), 0755);
    // A link inside the card to a program of the host, and one to a folder outside.
    fs::create_symlink("/bin/true", device.HostPath(u"\\Storage Card\\UPDATE\\true"));
    fs::create_directory_symlink("/bin", device.HostPath(u"\\Storage Card\\bin"));

    struct Case {
        const char16_t* path;
        DWORD error;
    };
    const Case cases[] = {
        {u"\\Storage Card\\UPDATE\\missing.sh", ERROR_FILE_NOT_FOUND},
        {u"\\Storage Card\\NOFOLDER\\update.sh", ERROR_PATH_NOT_FOUND},
        {u"", ERROR_PATH_NOT_FOUND},
        {u"\\Storage Card\\UPDATE\\plain.sh", ERROR_BAD_EXE_FORMAT},
        {u"\\Storage Card\\UPDATE\\folder", ERROR_BAD_EXE_FORMAT},
        {u"\\Storage Card\\UPDATE\\true", ERROR_ACCESS_DENIED},
        {u"\\Storage Card\\bin\\true", ERROR_ACCESS_DENIED},
        {u"\\Storage Card\\..\\..\\bin\\true", ERROR_ACCESS_DENIED},
        {u"\\Storage Card", ERROR_ACCESS_DENIED},
        {u"/bin/true", ERROR_PATH_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        pid_t pid = -5;
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SpawnProgram(c.path, {}, &pid));
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(pid, -5);
    }
}

} // namespace
