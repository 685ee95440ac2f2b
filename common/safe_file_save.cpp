#include "common/safe_file_save.h"

#include "platform/base/last_error.h"
#include "platform/base/processes.h"
#include "platform/files/cfile.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string_view>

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

// The process id that ReplaceSharedFile writes after "_tmp": decimal digits without sign or leading zero.
// 0 for any other ending, which that function never makes.
DWORD ProcessIdOfSuffix(std::u16string_view suffix) {
    if (suffix.empty() || suffix.size() > 10 || suffix.front() == u'0')
        return 0;
    std::uint64_t id = 0;
    for (const char16_t digit : suffix) {
        if (digit < u'0' || digit > u'9')
            return 0;
        id = id * 10 + (digit - u'0');
    }
    return id <= 0xFFFFFFFFu ? static_cast<DWORD>(id) : 0;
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

BOOL DeleteWithTemporaryTwin(const CString& path) {
    if (path.IsEmpty())
        return FALSE;
    BOOL gone = TRUE;
    for (const CString& file : {path, TemporaryPathOf(path)}) {
        if (!DeleteFileW(file) && GetLastError() != ERROR_FILE_NOT_FOUND &&
            GetLastError() != ERROR_PATH_NOT_FOUND)
            gone = FALSE;
    }
    return gone;
}

BOOL ReplaceSharedFile(const CString& path, const void* bytes, std::size_t count) {
    if (path.IsEmpty())
        return FALSE;
    // The fixed "_tmp" twin would be every process's at once: one could truncate the file that another is
    // about to move into place, or move another's half-written file there as a twin left by a cut save.
    CString temporary = TemporaryPathOf(path);
    temporary.AppendFormat(u"%ld", static_cast<long>(GetCurrentProcessId()));
    if (!WriteWholeFile(temporary, bytes, count)) {
        DeleteFileW(temporary);
        return FALSE;
    }
    if ((!DeleteFileW(path) && GetLastError() != ERROR_FILE_NOT_FOUND) || !MoveFileW(temporary, path)) {
        DeleteFileW(temporary);
        return FALSE;
    }
    return TRUE;
}

void RemoveAbandonedSharedTemporaries(const CString& path) {
    if (path.IsEmpty())
        return;
    const int nameStart = path.ReverseFind(u'\\') + 1;
    const int prefixLength = TemporaryPathOf(path.Mid(nameStart)).GetLength();
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(TemporaryPathOf(path) + u"*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::u16string_view name(entry.cFileName);
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name.size() <= std::size_t(prefixLength))
            continue;
        // A process that runs may be about to move its file into place; an id that runs but is no copy of
        // this program keeps its file too, which costs no more than a file left over.
        const DWORD owner = ProcessIdOfSuffix(name.substr(prefixLength));
        if (owner != 0 && !IsProcessRunning(owner))
            DeleteFileW(path.Left(nameStart) + CString(name));
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

BOOL ReadWholeFile(const CString& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const DWORD attributes = GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FALSE;
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
        return FALSE;
    try {
        // The length of the file that is open, not of whatever the name stands for by now.
        const ULONGLONG length = file.GetLength();
        if (length > 0x7FFFFFFF)
            return FALSE;
        bytes.resize(static_cast<std::size_t>(length));
        std::uint8_t more = 0;
        if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size() ||
            file.Read(&more, 1) != 0) {
            bytes.clear();
            return FALSE;
        }
    } catch (CFileException& e) {
        e.Delete();
        bytes.clear();
        return FALSE;
    } catch (std::bad_alloc&) {
        bytes.clear();
        return FALSE;
    }
    // Closing a file that was only read loses nothing: its errors do not matter.
    file.Abort();
    return TRUE;
}
