// Turning device paths into host paths, for the file calls of the platform layer.
#pragma once

#include "platform/base/wintypes.h"

#include <dirent.h>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct ResolvedPath {
    // The host path: every component that exists with the case found on disk, the rest as given.
    std::filesystem::path host;
    // The mapped folder (program folder or device root) that holds the path.
    std::filesystem::path root;
    // ERROR_SUCCESS, or why the path was refused (malformed, too long, climbing out of its folder).
    DWORD error = 0;
    // Every component was found.
    bool exists = false;
    // Every component but the last was found (so the last one can be created).
    bool parentExists = false;
    // The path names a mapped folder itself ("\" or "\Storage Card").
    bool isMappedRoot = false;
    // The device path ended with a separator.
    bool trailingSeparator = false;
    // The last component as given (what a new file or folder is called).
    std::u16string lastName;

    bool Ok() const { return error == 0; }
    // ERROR_FILE_NOT_FOUND when only the last component is missing, else ERROR_PATH_NOT_FOUND.
    DWORD MissingError() const;
};

// Resolves a device path. With allowWildcards, "*" and "?" may appear in the last component (find
// patterns); that component is then not looked up.
ResolvedPath ResolveDevicePath(std::u16string_view devicePath, bool allowWildcards = false);

// Whether a resolved path may be deleted, moved or overwritten: it lies below its mapped folder (not the
// folder itself) and no folder between the mapped folder and it is a symbolic link, so that nothing
// outside the mapped folders is reached. Sets ERROR_ACCESS_DENIED and answers false otherwise.
bool CheckSafeToModify(const ResolvedPath& path);

// The device root, created when it does not exist yet (once per setting).
std::filesystem::path DeviceRootForUse();

// Whether the host path names a folder, following a symbolic link.
bool IsHostFolder(const std::filesystem::path& path);

// An open host folder for reading its entries, closed when it ends however the reading ends.
using HostFolderReader = std::unique_ptr<DIR, int (*)(DIR*)>;
// Null (with errno set) when the folder cannot be opened.
HostFolderReader OpenHostFolder(const std::filesystem::path& folder);

// Drops the cached folder listings of the case-insensitive look-up; called after every change that the
// layer makes to a folder.
void ForgetFolderListings();

// The device's last error code for a host errno value.
DWORD Win32ErrorFromErrno(int error);

// Folds a name for comparison without regard to case.
std::u16string FoldCase(std::u16string_view name);
