#include "platform/files/file_system.h"

#include "platform/base/cstring.h"
#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/device_path_resolver.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_handles.h"
#include "platform/files/host_file.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::u16string_view View(LPCWSTR text) {
    return {text ? text : u"", TextLength(text)};
}

BOOL Fail(DWORD error) {
    SetLastError(error);
    return FALSE;
}

HostFileId IdOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

// Copies the rest of one open file into another, then its times.
bool CopyContents(CHostFile& from, CHostFile& to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!from.Read(buffer.data(), static_cast<DWORD>(buffer.size()), &got))
            return false;
        if (got == 0)
            break;
        DWORD written = 0;
        if (!to.Write(buffer.data(), got, &written))
            return false;
    }
    to.CopyTimesFrom(from);
    return true;
}

// Copies a file into a target that the request opens; a target that could not be filled is removed.
BOOL CopyThroughHost(std::u16string_view source, std::u16string_view target, DWORD creation) {
    auto from = CHostFile::Open(source, {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, false});
    if (!from)
        return FALSE;
    auto to = CHostFile::Open(target, {GENERIC_WRITE, 0, creation, false});
    if (!to)
        return FALSE;
    if (!CopyContents(*from, *to)) {
        const DWORD error = GetLastError();
        to.reset();
        const ResolvedPath written = ResolveDevicePath(target);
        if (written.Ok() && written.exists)
            unlink(written.host.c_str());
        ForgetFolderListings();
        return Fail(error);
    }
    ForgetFolderListings();
    return TRUE;
}

// The first steps of removing a file or a folder: the path names an existing entry, not a mapped folder
// itself, that may be modified; a file's path may not end with a separator. Fills in the status of the
// entry itself (a link is not followed). False with the last error set otherwise.
bool ResolveForRemoval(LPCWSTR path, bool file, ResolvedPath& resolved, struct stat& info) {
    resolved = ResolveDevicePath(View(path));
    if (!resolved.Ok())
        return Fail(resolved.error);
    if (resolved.isMappedRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (!resolved.exists)
        return Fail(resolved.MissingError());
    if (file && resolved.trailingSeparator)
        return Fail(ERROR_INVALID_NAME);
    if (!CheckSafeToModify(resolved) || FolderWriteRefused(resolved.host))
        return false;
    if (lstat(resolved.host.c_str(), &info) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    return true;
}

// The two paths of a move or a copy; false with the last error set when either is refused or the source
// does not exist.
bool ResolveTransfer(LPCWSTR existing, LPCWSTR newName, ResolvedPath& source, ResolvedPath& target) {
    source = ResolveDevicePath(View(existing));
    target = ResolveDevicePath(View(newName));
    if (!source.Ok())
        return Fail(source.error);
    if (!target.Ok())
        return Fail(target.error);
    if (!source.exists)
        return Fail(source.MissingError());
    return true;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR path) {
    const ResolvedPath resolved = ResolveDevicePath(View(path));
    if (!resolved.Ok()) {
        SetLastError(resolved.error);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    if (!resolved.exists || stat(resolved.host.c_str(), &info) != 0) {
        SetLastError(resolved.exists ? ERROR_FILE_NOT_FOUND : resolved.MissingError());
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    if (resolved.trailingSeparator) {
        SetLastError(ERROR_INVALID_NAME);
        return INVALID_FILE_ATTRIBUTES;
    }
    return FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    if (level != GetFileExInfoStandard || !information)
        return Fail(ERROR_INVALID_PARAMETER);
    const ResolvedPath resolved = ResolveDevicePath(View(path));
    if (!resolved.Ok())
        return Fail(resolved.error);
    if (!resolved.exists)
        return Fail(resolved.MissingError());
    // Only the entry's own status: a link is not followed, and nothing is opened, so a FIFO never blocks.
    // A mapped folder is the device's folder even where the host makes it a link.
    struct stat info {};
    const int status =
        resolved.isMappedRoot ? stat(resolved.host.c_str(), &info) : lstat(resolved.host.c_str(), &info);
    if (status != 0)
        return Fail(errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno));
    auto& data = *static_cast<LPWIN32_FILE_ATTRIBUTE_DATA>(information);
    data = WIN32_FILE_ATTRIBUTE_DATA{};
    std::uint64_t size = 0;
    if (S_ISDIR(info.st_mode)) {
        data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISLNK(info.st_mode)) {
        const bool toFolder = IsHostFolder(resolved.host);
        if (resolved.trailingSeparator && !toFolder)
            return Fail(ERROR_INVALID_NAME);
        data.dwFileAttributes =
            FILE_ATTRIBUTE_REPARSE_POINT | (toFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE);
    } else if (resolved.trailingSeparator) {
        return Fail(ERROR_INVALID_NAME);
    } else if (S_ISREG(info.st_mode)) {
        data.dwFileAttributes =
            FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
        size = static_cast<std::uint64_t>(info.st_size);
    } else {
        data.dwFileAttributes = FILE_ATTRIBUTE_DEVICE;
    }
    data.ftCreationTime = FileTimeOfHost(info.st_mtim);
    data.ftLastAccessTime = FileTimeOfHost(info.st_atim);
    data.ftLastWriteTime = FileTimeOfHost(info.st_mtim);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
    return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES /*security*/) {
    const ResolvedPath resolved = ResolveDevicePath(View(path));
    if (!resolved.Ok())
        return Fail(resolved.error);
    if (resolved.exists)
        return Fail(ERROR_ALREADY_EXISTS);
    if (resolved.isMappedRoot || !resolved.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (FolderWriteRefused(resolved.host))
        return FALSE;
    if (mkdir(resolved.host.c_str(), 0777) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    ForgetFolderListings();
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    ResolvedPath resolved;
    struct stat info {};
    if (!ResolveForRemoval(path, false, resolved, info))
        return FALSE;
    if (S_ISLNK(info.st_mode)) {
        // A link to a folder goes; the folder it points to stays as it is.
        if (!IsHostFolder(resolved.host))
            return Fail(ERROR_DIRECTORY);
        if (unlink(resolved.host.c_str()) != 0)
            return Fail(Win32ErrorFromErrno(errno));
    } else if (!S_ISDIR(info.st_mode)) {
        return Fail(ERROR_DIRECTORY);
    } else if (rmdir(resolved.host.c_str()) != 0) {
        return Fail(errno == EEXIST ? ERROR_DIR_NOT_EMPTY : Win32ErrorFromErrno(errno));
    }
    ForgetFolderListings();
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR path) {
    if (FileFaultDue(FileFault::Delete))
        return FALSE;
    ResolvedPath resolved;
    struct stat info {};
    if (!ResolveForRemoval(path, true, resolved, info))
        return FALSE;
    if (S_ISDIR(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (S_ISLNK(info.st_mode)) {
        // The link itself is deleted; a link to a folder is removed with RemoveDirectory.
        if (IsHostFolder(resolved.host))
            return Fail(ERROR_ACCESS_DENIED);
    } else {
        if (IsHostFileOpen(IdOf(info)))
            return Fail(ERROR_SHARING_VIOLATION);
        if (!(info.st_mode & S_IWUSR))
            return Fail(ERROR_ACCESS_DENIED);
    }
    if (unlink(resolved.host.c_str()) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    ForgetFolderListings();
    if (S_ISREG(info.st_mode) && info.st_size > 0)
        FileSpaceFreed();
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR newName) {
    if (FileFaultDue(FileFault::Move))
        return FALSE;
    ResolvedPath source, target;
    if (!ResolveTransfer(existing, newName, source, target))
        return FALSE;
    if (!CheckSafeToModify(source) || !CheckSafeToModify(target) || FolderWriteRefused(source.host) ||
        FolderWriteRefused(target.host))
        return FALSE;
    if (!target.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);

    struct stat info {};
    if (lstat(source.host.c_str(), &info) != 0)
        return Fail(Win32ErrorFromErrno(errno));
    if (S_ISREG(info.st_mode) && IsHostFileOpen(IdOf(info)))
        return Fail(ERROR_SHARING_VIOLATION);

    std::filesystem::path destination = target.host;
    if (target.exists) {
        // The same file under a name that differs in case: take the name as given.
        struct stat existingTarget {};
        if (lstat(target.host.c_str(), &existingTarget) != 0 || IdOf(existingTarget) != IdOf(info))
            return Fail(ERROR_ALREADY_EXISTS);
        destination = target.host.parent_path() / ToUtf8(std::u16string_view(target.lastName));
        if (destination == source.host)
            return TRUE;
    }

    if (renameat2(AT_FDCWD, source.host.c_str(), AT_FDCWD, destination.c_str(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL && access(destination.c_str(), F_OK) != 0) {
            // A file system without the no-replace flag: the target was checked just above.
            error = rename(source.host.c_str(), destination.c_str()) == 0 ? 0 : errno;
        }
        if (error == EXDEV && S_ISREG(info.st_mode)) {
            // Another file system: copy, then delete the original.
            if (!CopyThroughHost(View(existing), View(newName), CREATE_NEW))
                return FALSE;
            if (unlink(source.host.c_str()) != 0)
                return Fail(Win32ErrorFromErrno(errno));
            error = 0;
        }
        if (error != 0)
            return Fail(error == EEXIST ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(error));
    }
    ForgetFolderListings();
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists) {
    ResolvedPath source, target;
    if (!ResolveTransfer(existing, newName, source, target))
        return FALSE;
    if (target.isMappedRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (target.exists) {
        if (failIfExists)
            return Fail(ERROR_FILE_EXISTS);
        if (!CheckSafeToModify(target))
            return FALSE;
        struct stat from {};
        struct stat to {};
        if (stat(source.host.c_str(), &from) == 0 && stat(target.host.c_str(), &to) == 0 &&
            IdOf(from) == IdOf(to))
            return Fail(ERROR_SHARING_VIOLATION);
    }
    return CopyThroughHost(View(existing), View(newName), failIfExists ? CREATE_NEW : CREATE_ALWAYS);
}
