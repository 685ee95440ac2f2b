/*
 * Wraps one device file handle and throws when a read, write or seek fails. Open translates the
 * framework's flags into access, sharing and creation values for CreateFileW and keeps the name,
 * which later exceptions carry. On a failure the last error goes through FileExceptionCause to
 * become a cause, with the original code beside it. Close reports a failure while Abort drops it,
 * and both leave the handle invalid, so that the object can be opened again.
 */
#include "platform/files/cfile.h"

#include "platform/base/last_error.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"

#include <algorithm>
#include <utility>

namespace {

// The flags name what others are denied, the result what they are allowed: shareDenyWrite (0x20)
// gives FILE_SHARE_READ. An unlisted value such as 0x50 shares nothing.
DWORD ShareModeOf(UINT flags) {
    switch (flags & 0x70) {
    case CFile::shareDenyWrite:
        return FILE_SHARE_READ;
    case CFile::shareDenyRead:
        return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:
        return 0;
    }
}

DWORD AccessOf(UINT flags) {
    switch (flags & 0x3) {
    case CFile::modeWrite:
        return GENERIC_WRITE;
    case CFile::modeReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

[[noreturn]] void ThrowFor(DWORD osError, const CString& fileName) {
    AfxThrowFileException(FileExceptionCause(osError), static_cast<LONG>(osError), fileName);
}

void CopyName(const CString& name, TCHAR (&target)[MAX_PATH]) {
    const auto count = std::min<std::size_t>(name.Str().size(), MAX_PATH - 1);
    std::copy_n(name.Str().data(), count, target);
    target[count] = 0;
}

CTime TimeOf(const FILETIME& time) {
    return CTime(UnixTimeFromFileTime(time));
}

} // namespace

int FileExceptionCause(DWORD osError) {
    switch (osError) {
    case ERROR_SUCCESS:
        return CFileException::none;
    case ERROR_FILE_NOT_FOUND:
        return CFileException::fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_FILENAME_EXCED_RANGE:
        return CFileException::badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
        return CFileException::tooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    // An existing file is reported as accessDenied, so a caller using modeCreateNew needs the
    // exception's OS code to tell it from a real refusal.
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return CFileException::accessDenied;
    case ERROR_INVALID_HANDLE:
        return CFileException::invalidFile;
    case ERROR_NEGATIVE_SEEK:
        return CFileException::badSeek;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
        return CFileException::hardIO;
    case ERROR_SHARING_VIOLATION:
        return CFileException::sharingViolation;
    case ERROR_DISK_FULL:
        return CFileException::diskFull;
    case ERROR_HANDLE_EOF:
        return CFileException::endOfFile;
    default:
        return CFileException::genericException;
    }
}

CFile::CFile(LPCTSTR fileName, UINT openFlags) {
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile() {
    Abort();
}

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error) {
    // The old handle goes first, whatever the outcome: after a failed Open the object is closed
    // and holds the new name.
    Abort();
    m_strFileName = CString(fileName ? fileName : u"");
    DWORD creation = OPEN_EXISTING;
    // modeCreateNew outranks modeCreate, and modeNoTruncate counts only beside modeCreate: 0x3001
    // opens for writing with OPEN_ALWAYS, 0x1001 with CREATE_ALWAYS.
    if (openFlags & modeCreateNew)
        creation = CREATE_NEW;
    else if (openFlags & modeCreate)
        creation = (openFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    const DWORD osFlags = (openFlags & osNoFollowLink) ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
    m_hFile = CreateFileW(m_strFileName, AccessOf(openFlags), ShareModeOf(openFlags), nullptr, creation,
                          FILE_ATTRIBUTE_NORMAL | osFlags, nullptr);
    if (m_hFile != INVALID_HANDLE_VALUE)
        return TRUE;
    // Read at once, before building the exception can change it.
    const DWORD osError = GetLastError();
    if (error)
        *error = CFileException(FileExceptionCause(osError), static_cast<LONG>(osError), m_strFileName);
    return FALSE;
}

void CFile::ThrowLastError() const {
    ThrowFor(GetLastError(), m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count) {
    if (count == 0)
        return 0;
    DWORD done = 0;
    if (!ReadFile(m_hFile, buffer, count, &done, nullptr))
        ThrowLastError();
    return done;
}

void CFile::Write(const void* buffer, UINT count) {
    if (count == 0)
        return;
    DWORD done = 0;
    if (!WriteFile(m_hFile, buffer, count, &done, nullptr))
        ThrowLastError();
    // A short write can come with a success result, which need not set the last error, so the
    // cause is given here. The bytes already written stay in the file.
    if (done < count)
        ThrowFor(ERROR_DISK_FULL, m_strFileName);
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
    // The call takes the offset as two halves and returns the position the same way: 0x100000005
    // goes in as high 1 and low 5, and from begin comes back as (1 << 32) | 5.
    LONG high = static_cast<LONG>(static_cast<ULONGLONG>(offset) >> 32);
    const DWORD low = SetFilePointer(m_hFile, static_cast<LONG>(offset & 0xFFFFFFFF), &high, from);
    // A valid position may have 0xFFFFFFFF as its low half, the same value that marks a failure,
    // so only the last error tells them apart.
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        ThrowLastError();
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

ULONGLONG CFile::GetLength() const {
    DWORD high = 0;
    const DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        ThrowLastError();
    return (static_cast<ULONGLONG>(high) << 32) | low;
}

void CFile::SetLength(ULONGLONG length) {
    // SetEndOfFile cuts or extends at the current position, so the position has to be moved first.
    Seek(static_cast<LONGLONG>(length), begin);
    if (!SetEndOfFile(m_hFile))
        ThrowLastError();
}

ULONGLONG CFile::GetPosition() const {
    LONG high = 0;
    const DWORD low = SetFilePointer(m_hFile, 0, &high, FILE_CURRENT);
    if (low == INVALID_SET_FILE_POINTER && GetLastError() != ERROR_SUCCESS)
        ThrowLastError();
    return (static_cast<ULONGLONG>(static_cast<DWORD>(high)) << 32) | low;
}

void CFile::Flush() {
    if (m_hFile != INVALID_HANDLE_VALUE && !FlushFileBuffers(m_hFile))
        ThrowLastError();
}

void CFile::Close() {
    if (m_hFile == INVALID_HANDLE_VALUE)
        return;
    // The member is cleared before the close is tried, so when this throws, the destructor does
    // not close the handle twice. FileFaultDue is asked only after a successful CloseHandle.
    const HANDLE handle = std::exchange(m_hFile, INVALID_HANDLE_VALUE);
    if (!CloseHandle(handle) || FileFaultDue(FileFault::Close))
        ThrowLastError();
}

void CFile::Abort() {
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(std::exchange(m_hFile, INVALID_HANDLE_VALUE));
}

CString CFile::GetFileName() const {
    // Gives "a.txt" for "\Docs\a.txt", the whole name when there is no backslash, and an empty one
    // after a trailing backslash.
    const int slash = m_strFileName.ReverseFind(u'\\');
    return slash < 0 ? m_strFileName : m_strFileName.Mid(slash + 1);
}

BOOL CFile::GetStatus(CFileStatus& status) const {
    status = CFileStatus{};
    if (m_hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    // Attributes are looked up by name, while size and times come from the open handle. Only the
    // low eight attribute bits fit m_attribute.
    const DWORD attributes = GetFileAttributesW(m_strFileName);
    status.m_attribute = attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes);
    DWORD high = 0;
    const DWORD low = GetFileSize(m_hFile, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return FALSE;
    status.m_size = (static_cast<ULONGLONG>(high) << 32) | low;
    FILETIME created{}, accessed{}, written{};
    if (GetFileTime(m_hFile, &created, &accessed, &written)) {
        status.m_ctime = TimeOf(created);
        status.m_atime = TimeOf(accessed);
        status.m_mtime = TimeOf(written);
    }
    CopyName(m_strFileName, status.m_szFullName);
    return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status) {
    status = CFileStatus{};
    WIN32_FIND_DATAW data;
    // Asks the folder search, so the file need not be opened; one entry is enough and the search
    // ends at once.
    const HANDLE search = FindFirstFileW(fileName, &data);
    if (search == INVALID_HANDLE_VALUE)
        return FALSE;
    FindClose(search);
    status.m_size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    status.m_attribute = static_cast<BYTE>(data.dwFileAttributes);
    status.m_ctime = TimeOf(data.ftCreationTime);
    status.m_atime = TimeOf(data.ftLastAccessTime);
    status.m_mtime = TimeOf(data.ftLastWriteTime);
    CopyName(CString(fileName), status.m_szFullName);
    return TRUE;
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName) {
    if (!MoveFileW(oldName, newName))
        ThrowFor(GetLastError(), CString(oldName));
}

void CFile::Remove(LPCTSTR fileName) {
    if (!DeleteFileW(fileName))
        ThrowFor(GetLastError(), CString(fileName));
}
