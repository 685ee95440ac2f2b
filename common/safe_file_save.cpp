#include "common/safe_file_save.h"

#include "platform/base/last_error.h"
#include "platform/files/cfile.h"
#include "platform/files/file_system.h"

#include <algorithm>

namespace {

bool IsFile(const CString& path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Creates or truncates the file and writes the bytes to the medium.
BOOL WriteWholeFile(const CString& path, const void* bytes, std::size_t count) {
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FALSE;
    try {
        constexpr std::size_t kLargestWrite = 1u << 30;
        const auto* next = static_cast<const char*>(bytes);
        for (std::size_t left = count; left > 0;) {
            const std::size_t part = std::min(left, kLargestWrite);
            file.Write(next, static_cast<UINT>(part));
            next += part;
            left -= part;
        }
        file.Flush();
        file.Close();
    } catch (CFileException& e) {
        e.Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

CString TemporaryPathOf(const CString& path) {
    return path + kTemporaryFileSuffix;
}

BOOL SaveThroughTemporaryFile(const CString& path, const TemporaryFileWriter& write) {
    if (path.IsEmpty())
        return FALSE;
    const CString temporary = TemporaryPathOf(path);
    if (!IsFile(path) && IsFile(temporary) && !MoveFileW(temporary, path))
        return FALSE;
    if (!write(temporary)) {
        DeleteFileW(temporary);
        return FALSE;
    }
    if (!DeleteFileW(path) && GetLastError() != ERROR_FILE_NOT_FOUND) {
        DeleteFileW(temporary);
        return FALSE;
    }
    return MoveFileW(temporary, path);
}

BOOL SaveBytesThroughTemporaryFile(const CString& path, const void* bytes, std::size_t count) {
    return SaveThroughTemporaryFile(
        path, [bytes, count](const CString& temporary) { return WriteWholeFile(temporary, bytes, count); });
}
