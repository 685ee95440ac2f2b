/*
 * Checks how device paths become host paths: which of two folders a path lands in, how case is
 * ignored, which paths are refused and where the device root comes from. HostPathOf shows the
 * mapping directly, while the helpers ReadAll and Write go through _wfopen, so the same lookup is
 * also proved by real file access. CTempDevice supplies the root and the card folder. The test of
 * the default root needs no device and changes environment variables instead, each restored when
 * its guard leaves scope.
 */
#include "platform/base/last_error.h"
#include "platform/files/device_paths.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"
#include "platform/files/stdio_file.h"
#include "tests/fixtures/temp_device.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Returns a marker text when the open fails, so a missing file shows up as a plain mismatch in the
// caller's comparison.
std::string ReadAll(const char16_t* path) {
    FILE* file = _wfopen(path, u"rb");
    if (!file)
        return "<cannot open>";
    std::string bytes;
    char buffer[256];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// The return type must be void, because ASSERT_NE leaves the function with a bare return. On
// failure it ends only this helper, and the calling test goes on.
void Write(const char16_t* path, std::string_view bytes) {
    FILE* file = _wfopen(path, u"wb");
    ASSERT_NE(file, nullptr) << "last error " << GetLastError();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, since setenv may invalidate the pointer from
    // getenv. A null value removes the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // Puts back the old value, or removes the variable if it was not set before. Nested guards for
    // one name unwind correctly because they are destroyed in reverse order.
    ~ScopedEnv() { m_old ? setenv(m_name, m_old->c_str(), 1) : unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* m_name;
    // Empty means the variable was not set, which differs from being set to an empty string.
    std::optional<std::string> m_old;
};

} // namespace

TEST(DevicePathsTest, FileCreatedInOneCaseIsFoundInAnother) {
    CTempDevice device;
    ASSERT_TRUE(CreateDirectoryW(u"\\Storage Card\\MAP", nullptr));
    // Both kinds of slash may be mixed in one path.
    Write(u"\\Storage Card\\MAP/MAPDATA.DAT", "base map");

    EXPECT_EQ(ReadAll(u"\\Storage Card\\map\\mapdata.dat"), "base map");
    EXPECT_EQ(ReadAll(u"\\STORAGE CARD\\Map\\MapData.Dat"), "base map");
    // The host path carries the names as stored on disk, not as asked for.
    EXPECT_EQ(HostPathOf(u"\\storage card\\map\\mapdata.dat"), device.Card() / "MAP" / "MAPDATA.DAT");

    // Writing under another case reuses the file: the folder still holds one file.
    Write(u"\\Storage Card\\map\\MapData.dat", "replaced");
    EXPECT_EQ(CTempDevice::ReadHostFile(device.Card() / "MAP" / "MAPDATA.DAT"), "replaced");
    EXPECT_EQ(std::distance(fs::directory_iterator(device.Card() / "MAP"), fs::directory_iterator()), 1);

    // A name that does not exist yet keeps the case given.
    Write(u"\\Storage Card\\map\\New.Txt", "x");
    EXPECT_TRUE(fs::exists(device.Card() / "MAP" / "New.Txt"));
}

TEST(DevicePathsTest, CaseInsensitiveLookupSeesFilesAddedOutsideTheProgram) {
    CTempDevice device;
    device.WriteFile(u"\\Data\\a.txt", "a");
    EXPECT_EQ(ReadAll(u"\\DATA\\A.TXT"), "a"); // the folder's listing is now known
    // Added on the host after the folder was first looked up. A lookup that trusted a remembered
    // listing would miss it.
    device.WriteFile(u"\\Data\\B.txt", "b");
    EXPECT_EQ(ReadAll(u"\\data\\b.TXT"), "b");
}

TEST(DevicePathsTest, DevicePathsMapOntoTheTwoFolders) {
    CTempDevice device;
    // Paths below Storage Card go to the card folder; other names, ResidentFlash included, are
    // ordinary folders under the root.
    EXPECT_EQ(HostPathOf(u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\CONFIG.DAT"),
              device.Root() / "ResidentFlash" / "KT-482" / "SYSTEM" / "TMP" / "CONFIG.DAT");
    EXPECT_EQ(HostPathOf(u"\\Storage Card\\INIT\\CONFIG.DAT"), device.Card() / "INIT" / "CONFIG.DAT");
    // Forward slashes separate too, and empty parts and single dots drop out.
    EXPECT_EQ(HostPathOf(u"/ResidentFlash//x/./y"), device.Root() / "ResidentFlash" / "x" / "y");
    EXPECT_EQ(HostPathOf(u"relative\\name"), device.Root() / "relative" / "name");
    EXPECT_EQ(HostPathOf(u"\\a\\..\\b"), device.Root() / "b");
    // The .. is resolved before the folder is chosen, so this leads to the device root and not to
    // the host folder above the card.
    EXPECT_EQ(HostPathOf(u"\\Storage Card\\..\\b"), device.Root() / "b");
    EXPECT_EQ(HostPathOf(u"\\"), device.Root());
}

TEST(DevicePathsTest, MalformedAndEscapingPathsAreRefused) {
    CTempDevice device;
    struct Case {
        const char16_t* path;
        DWORD error;
    };
    // One separator and MAX_PATH letters make MAX_PATH + 1 characters, one more than the limit
    // even without a terminator.
    const std::u16string tooLong = u"\\" + std::u16string(MAX_PATH, u'a');
    // A .. may climb as far as the root but not past it: the previous test accepts \a\..\b, while
    // a second .. here goes one level too high.
    const Case cases[] = {
        {u"\\..\\etc\\passwd", ERROR_ACCESS_DENIED},
        {u"\\a\\..\\..\\b", ERROR_ACCESS_DENIED},
        {u"\\Storage Card\\..\\..\\x", ERROR_ACCESS_DENIED},
        {u"C:\\x", ERROR_INVALID_NAME},
        {u"\\a*b", ERROR_INVALID_NAME},
        {u"\\a\\b|c", ERROR_INVALID_NAME},
        {u"", ERROR_PATH_NOT_FOUND},
        {tooLong.c_str(), ERROR_FILENAME_EXCED_RANGE},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters to keep the over-long path readable in a failure message.
        SCOPED_TRACE(std::string(c.path, c.path + std::char_traits<char16_t>::length(c.path)).substr(0, 40));
        EXPECT_TRUE(HostPathOf(c.path).empty());
        // Cleared after HostPathOf has run, so the code checked below comes from CreateFileW.
        SetLastError(0);
        // Asks for a creating open on purpose: a path wrongly accepted under the root would leave
        // a file there, and the final check would find it.
        EXPECT_EQ(CreateFileW(c.path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(fs::is_empty(device.Root()));
}

TEST(DevicePathsTest, ModuleFileNameLiesInTheProgramFolder) {
    WCHAR buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    EXPECT_EQ(std::u16string(buffer), u"\\Storage Card\\maplark.exe");
    // The length leaves out the terminator: 14 characters up to the second backslash and 11 for
    // the file name.
    EXPECT_EQ(length, 25u);

    WCHAR small[8];
    // When the buffer is too small the return value is its full size, 8, and the text is cut to
    // seven characters plus the terminator.
    EXPECT_EQ(GetModuleFileNameW(nullptr, small, 8), 8u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::u16string(small), u"\\Storag");
}

TEST(DevicePathsTest, DeviceRootComesFromTheEnvironment) {
    {
        ScopedEnv root(kDeviceRootVariable, "/srv/maplark-root");
        EXPECT_EQ(DefaultDeviceRoot(), fs::path("/srv/maplark-root"));
    }
    // Unset for the rest of the test; otherwise the root variable would win and the fallbacks
    // would not be reached.
    ScopedEnv noRoot(kDeviceRootVariable, nullptr);
    {
        ScopedEnv data("XDG_DATA_HOME", "/home/u/data");
        EXPECT_EQ(DefaultDeviceRoot(), fs::path("/home/u/data/maplark/device"));
    }
    // A relative XDG_DATA_HOME is ignored, so the default falls back to .local/share below HOME.
    ScopedEnv relativeData("XDG_DATA_HOME", "relative");
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(DefaultDeviceRoot(), fs::path("/home/u/.local/share/maplark/device"));
}

TEST(DevicePathsTest, DeviceRootIsCreatedWhenFirstUsed) {
    CTempDevice device;
    const fs::path root = device.Base() / "fresh" / "root";
    // Setting the root only records it. The first creation below makes the missing parent folders
    // as well.
    SetDeviceRoot(root);
    EXPECT_FALSE(fs::exists(root));
    EXPECT_TRUE(CreateDirectoryW(u"\\ResidentFlash", nullptr));
    EXPECT_TRUE(fs::is_directory(root / "ResidentFlash"));
}
