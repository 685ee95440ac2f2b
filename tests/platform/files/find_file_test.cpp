/*
 * Lists folders of a temporary device tree by pattern through FindFirstFileW, FindNextFileW and
 * FindClose. Opening a search already delivers the first entry, further calls fill the same data
 * until ERROR_NO_MORE_FILES, and the handle is then closed; List wraps that sequence for tests
 * that only need names. The last test repeats a search and a name lookup with a rising number of
 * permitted allocations and compares the count of open descriptors around each try.
 */
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "platform/base/last_error.h"
#include "platform/files/device_path_resolver.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"
#include "tests/fixtures/open_descriptors.h"
#include "tests/fixtures/temp_device.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The names that a search lists, or the error of FindFirstFile.
std::vector<std::u16string> List(const char16_t* pattern, DWORD* error = nullptr) {
    std::vector<std::u16string> names;
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(pattern, &data);
    if (search == INVALID_HANDLE_VALUE) {
        // The error is stored only when the search does not open, so after a successful listing
        // the caller's variable keeps its old value.
        if (error)
            *error = GetLastError();
        return names;
    }
    // The first entry is already in data, so it is taken before FindNextFileW is asked for
    // another.
    do {
        names.emplace_back(data.cFileName);
    } while (FindNextFileW(search, &data));
    // The loop stops on any failure, so this tells the true end of the list from a search that
    // broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
}

using Names = std::vector<std::u16string>;

} // namespace

TEST(FindFileTest, PatternsMatchWithoutRegardToCase) {
    CTempDevice device;
    for (const char16_t* name :
         {u"\\g\\gps0001.log", u"\\g\\GPS0002.LOG", u"\\g\\_gps.tmp", u"\\g\\README", u"\\g\\notes.log.bak"})
        device.WriteFile(name, "x");
    ASSERT_TRUE(CreateDirectoryW(u"\\g\\sub.log", nullptr));
    struct Case {
        const char16_t* pattern;
        Names names;
    };
    // Names come back as stored, ordered as if in lower case: '_' (0x5F) sorts before 'g' (0x67),
    // though it would follow 'G' (0x47). The pattern *.* also takes README, which has no dot,
    // while *. takes nothing but names without one. *.log has to match up to the end, so
    // notes.log.bak stays out, and the folder sub.log is listed like a file.
    const Case cases[] = {
        {u"\\g\\*", {u"_gps.tmp", u"gps0001.log", u"GPS0002.LOG", u"notes.log.bak", u"README", u"sub.log"}},
        {u"\\G\\*.*", {u"_gps.tmp", u"gps0001.log", u"GPS0002.LOG", u"notes.log.bak", u"README", u"sub.log"}},
        {u"\\g\\*.log", {u"gps0001.log", u"GPS0002.LOG", u"sub.log"}},
        {u"\\g\\*.LOG", {u"gps0001.log", u"GPS0002.LOG", u"sub.log"}},
        {u"\\g\\gps????.log", {u"gps0001.log", u"GPS0002.LOG"}},
        {u"\\g\\*.", {u"README"}},
        {u"\\g\\readme.*", {u"README"}},
        {u"\\g\\Gps0002.Log", {u"GPS0002.LOG"}},
        {u"/g/*.tmp", {u"_gps.tmp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        EXPECT_EQ(List(c.pattern), c.names);
    }
}

TEST(FindFileTest, EntriesDescribeFilesAndFolders) {
    CTempDevice device;
    device.WriteFile(u"\\d\\data.bin", std::string(1000, 'x'));
    ASSERT_TRUE(CreateDirectoryW(u"\\d\\sub", nullptr));
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW(u"\\d\\*.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::u16string(data.cFileName), u"data.bin");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(data.nFileSizeLow, 1000u);
    EXPECT_EQ(data.nFileSizeHigh, 0u);
    // A FILETIME counts 100-nanosecond steps from 1601, so the high half of a present-day time
    // cannot be zero.
    EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
    ASSERT_TRUE(FindNextFileW(search, &data));
    EXPECT_EQ(std::u16string(data.cFileName), u"sub");
    EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_FALSE(FindNextFileW(search, &data));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    // The first close ended the handle's life, so a second one must be refused.
    EXPECT_FALSE(FindClose(search));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST(FindFileTest, NothingFoundAndMissingFolders) {
    CTempDevice device;
    device.WriteFile(u"\\d\\a.txt", "x");
    DWORD error = 0;
    EXPECT_TRUE(List(u"\\d\\*.log", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(List(u"\\none\\*.*", &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(List(u"\\d\\a.txt\\*", &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(List(u"\\d\\b.txt", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    // Nothing follows the backslash, so there is no name to match, although the folder itself
    // exists.
    EXPECT_TRUE(List(u"\\d\\", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
}

TEST(FindFileTest, ListingIsNotDisturbedByDeletingWhatItListed) {
    CTempDevice device;
    for (const char16_t* name : {u"\\d\\1", u"\\d\\2", u"\\d\\3"})
        device.WriteFile(name, "x");
    Names seen;
    WIN32_FIND_DATAW data;
    const HANDLE search = FindFirstFileW(u"\\d\\*.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
        seen.emplace_back(data.cFileName);
        // The entry is deleted before the next one is requested; a search that depended on the
        // changing folder could skip names.
        EXPECT_TRUE(DeleteFileW((u"\\d\\" + std::u16string(data.cFileName)).c_str()));
    } while (FindNextFileW(search, &data));
    FindClose(search);
    EXPECT_EQ(seen, (Names{u"1", u"2", u"3"}));
}

TEST(FindFileTest, DeviceRootShowsTheStorageCard) {
    CTempDevice device;
    ASSERT_TRUE(CreateDirectoryW(u"\\ResidentFlash", nullptr));
    // Only ResidentFlash was created here; the card is mapped from elsewhere and has to be added
    // to the root's listing.
    EXPECT_EQ(List(u"\\*"), (Names{u"ResidentFlash", u"Storage Card"}));
    // Asked for by name, the card comes back in the caller's spelling.
    EXPECT_EQ(List(u"\\storage card"), (Names{u"storage card"}));
}

// Running out of memory while a folder is read leaves no folder open, and a folder read only in part is
// read again rather than taken as whole.
TEST(FindFileTest, AllocationFailureLeavesNoFolderOpenNorAListingCutShort) {
    CTempDevice device;
    // Makes filea.log to filel.log: 'a' + 11 is 'l', the file looked up below as FILEL.LOG.
    for (int i = 0; i < 12; ++i)
        device.WriteFile(u"\\g\\file" + std::u16string(1, static_cast<char16_t>(u'a' + i)) + u".log", "x");
    // The guard ends with the lambda, so the checks outside it can allocate freely. An exception
    // counts as a failed try.
    const auto underFailure = [](long allowed, const auto& call) {
        CAllocationFailureGuard guard(allowed);
        try {
            return call();
        } catch (CException& e) {
            e.Delete();
            return false;
        }
    };

    bool listed = false;
    // One more allocation is permitted on each round, so the failure moves step by step through
    // the search until it succeeds; the cap of 1000 keeps a search that never does from looping
    // forever.
    for (long allowed = 0; !listed && allowed < 1000; ++allowed) {
        const std::size_t before = OpenDescriptors();
        WIN32_FIND_DATAW data;
        HANDLE search = INVALID_HANDLE_VALUE;
        listed = underFailure(allowed, [&] {
            search = FindFirstFileW(u"\\g\\*.log", &data);
            return search != INVALID_HANDLE_VALUE;
        });
        if (listed) {
            EXPECT_TRUE(FindClose(search));
        }
        ASSERT_EQ(OpenDescriptors(), before) << "after " << allowed << " allocations";
    }
    EXPECT_TRUE(listed);

    // Names in another case are looked up in the folder's listing, read afresh each time here.
    bool found = false;
    for (long allowed = 0; !found && allowed < 1000; ++allowed) {
        // A listing kept from an earlier round would spare the lookup the folder read that is
        // meant to fail.
        ForgetFolderListings();
        const std::size_t before = OpenDescriptors();
        found = underFailure(allowed,
                             [] { return GetFileAttributesW(u"\\G\\FILEL.LOG") != INVALID_FILE_ATTRIBUTES; });
        ASSERT_EQ(OpenDescriptors(), before) << "after " << allowed << " allocations";
        // Repeats the lookup without a limit: a partial listing kept from the failed try could
        // lack this file.
        EXPECT_NE(GetFileAttributesW(u"\\G\\FILEL.LOG"), INVALID_FILE_ATTRIBUTES)
            << "after " << allowed << " allocations";
    }
    EXPECT_TRUE(found);
}
