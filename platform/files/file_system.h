// Files and folders by device path: attributes, folders, delete, move and copy.
//
// Deleting, moving and overwriting refuse (ERROR_ACCESS_DENIED) the mapped folders themselves and any path
// that reaches through a symbolic link below them, so nothing outside the mapped folders is changed. A
// file that is open in the process cannot be deleted, moved or overwritten (ERROR_SHARING_VIOLATION).
#pragma once

#include "platform/base/wintypes.h"
#include "platform/files/file_attributes.h"

// FILE_ATTRIBUTE_DIRECTORY alone for a folder; FILE_ATTRIBUTE_ARCHIVE for a file, with
// FILE_ATTRIBUTE_READONLY when it cannot be written. INVALID_FILE_ATTRIBUTES with the last error set when
// the path does not exist.
DWORD GetFileAttributesW(LPCWSTR path);

enum GET_FILEEX_INFO_LEVELS {
    GetFileExInfoStandard,
    GetFileExMaxInfoLevel,
};

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime{};
    FILETIME ftLastAccessTime{};
    FILETIME ftLastWriteTime{};
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
};
using LPWIN32_FILE_ATTRIBUTE_DATA = WIN32_FILE_ATTRIBUTE_DATA*;

// Describes the entry that holds the name itself, as the device does, without opening it: a symbolic link
// is not followed but reported as a link (FILE_ATTRIBUTE_REPARSE_POINT, with FILE_ATTRIBUTE_DIRECTORY when
// it leads to a folder, else FILE_ATTRIBUTE_ARCHIVE; size 0), and a FIFO, a socket or a device node as
// FILE_ATTRIBUTE_DEVICE; folders and files have the attributes of GetFileAttributesW. The mapped folders
// themselves are folders. A path ending with a separator names a folder or a link to one only
// (ERROR_INVALID_NAME otherwise). The host keeps no creation time: the last write time stands in for it.
// level must be GetFileExInfoStandard and information a WIN32_FILE_ATTRIBUTE_DATA
// (ERROR_INVALID_PARAMETER otherwise); FALSE with the last error set when the path does not exist.
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);

// Fails with ERROR_ALREADY_EXISTS when the path exists (as a folder or a file) and with
// ERROR_PATH_NOT_FOUND when its parent does not.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES security);

// Removes an empty folder (ERROR_DIR_NOT_EMPTY otherwise, ERROR_DIRECTORY for a file). A symbolic link to a
// folder is removed itself; what it points to is left alone.
BOOL RemoveDirectoryW(LPCWSTR path);

// Deletes a file; a folder or a read-only file is refused with ERROR_ACCESS_DENIED.
BOOL DeleteFileW(LPCWSTR path);

// Moves or renames a file or folder; fails with ERROR_ALREADY_EXISTS when the new name exists, unless it is
// the same file under another case (the name then takes the new case).
BOOL MoveFileW(LPCWSTR existing, LPCWSTR newName);

// Copies a file with its last write time. With failIfExists an existing target fails with
// ERROR_FILE_EXISTS; otherwise it is replaced.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists);

inline DWORD GetFileAttributes(LPCWSTR path) {
    return GetFileAttributesW(path);
}
inline BOOL GetFileAttributesEx(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    return GetFileAttributesExW(path, level, information);
}
inline BOOL CreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
    return CreateDirectoryW(path, security);
}
inline BOOL RemoveDirectory(LPCWSTR path) {
    return RemoveDirectoryW(path);
}
inline BOOL DeleteFile(LPCWSTR path) {
    return DeleteFileW(path);
}
inline BOOL MoveFile(LPCWSTR existing, LPCWSTR newName) {
    return MoveFileW(existing, newName);
}
inline BOOL CopyFile(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists) {
    return CopyFileW(existing, newName, failIfExists);
}
