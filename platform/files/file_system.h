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
