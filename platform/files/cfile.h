// The framework's file class: a file handle with reads, writes and seeks that throw CFileException on
// failure.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/datetime.h"
#include "platform/base/exceptions.h"
#include "platform/base/wintypes.h"
#include "platform/files/file_attributes.h"

struct CFileStatus {
    CTime m_ctime; // creation (the host keeps none: the last write)
    CTime m_mtime; // last write
    CTime m_atime; // last access
    ULONGLONG m_size = 0;
    BYTE m_attribute = 0;
    // The file's device path, as given to the query.
    TCHAR m_szFullName[MAX_PATH] = {};
};

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        // Without a share flag (shareCompat) a file is opened exclusively, as with shareExclusive.
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // The name is opened only when it is no symbolic link (FILE_FLAG_OPEN_REPARSE_POINT): a link is
        // refused, so nothing outside the folder is read, written or cut through it.
        osNoFollowLink = 0x100000,
        // A new file only (CREATE_NEW), in place of modeCreate and modeNoTruncate: whatever holds the name (a
        // file, a hard link to another one, a symbolic link, a folder, a FIFO) fails the open with
        // ERROR_FILE_EXISTS, and is neither written nor cut.
        modeCreateNew = 0x200000,
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    CFile() = default;
    // Opens at once; throws CFileException when that fails.
    CFile(LPCTSTR fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes an open file; errors are not reported.
    virtual ~CFile();

    // Opens a file (closing the one held before). modeCreate creates the file or truncates it, unless
    // modeNoTruncate keeps what it holds; modeCreateNew creates it only where nothing is. On failure answers
    // FALSE and, when given, fills the exception.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);

    // Reads up to count bytes; fewer only at the end of the file.
    UINT Read(void* buffer, UINT count);
    // Writes every byte or throws (diskFull when the storage is full).
    void Write(const void* buffer, UINT count);
    // Answers the new position; throws badSeek for a position before the start.
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetLength() const;
    // Makes the file this long, cutting it or filling it up with zeros; the position moves to its end.
    void SetLength(ULONGLONG length);
    ULONGLONG GetPosition() const;
    void Flush();
    // Closes the file; throws when the handle cannot be closed.
    void Close();
    // Closes the file, ignoring errors.
    void Abort();

    CString GetFilePath() const { return m_strFileName; }
    // The part of the path after its last backslash.
    CString GetFileName() const;

    BOOL GetStatus(CFileStatus& status) const;
    // Finds a file or folder by name (through FindFirstFile); FALSE when there is none.
    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);
    // MoveFile and DeleteFile that throw CFileException on failure.
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    static void Remove(LPCTSTR fileName);

    // INVALID_HANDLE_VALUE while closed.
    HANDLE m_hFile = INVALID_HANDLE_VALUE;

protected:
    CString m_strFileName;

private:
    [[noreturn]] void ThrowLastError() const;
};

// The CFileException cause of a device error code.
int FileExceptionCause(DWORD osError);
