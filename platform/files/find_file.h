// Listing a folder: FindFirstFile, FindNextFile, FindClose.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/files/file_attributes.h"

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    WCHAR cFileName[MAX_PATH] = {};
};
using WIN32_FIND_DATA = WIN32_FIND_DATAW;
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;
using LPWIN32_FIND_DATA = WIN32_FIND_DATAW*;

// Lists the entries of a folder that match the last component of the path: a name, or a pattern with "*"
// (any run of characters) and "?" (one character), compared without regard to case; "*.*" matches every
// name, with or without a dot. As on the device, "." and ".." are not listed. The entries are taken when
// the search starts, in name order, so changing the folder during the listing does not disturb it.
// Answers INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when
// the folder does not exist.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE search);

inline HANDLE FindFirstFile(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    return FindFirstFileW(pattern, data);
}
inline BOOL FindNextFile(HANDLE search, LPWIN32_FIND_DATAW data) {
    return FindNextFileW(search, data);
}
