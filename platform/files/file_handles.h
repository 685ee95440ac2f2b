// Files through HANDLEs: CreateFile, ReadFile, WriteFile, SetFilePointer, GetFileSize, CloseHandle.
//
// Sharing is kept within the process as on the device: an open names the access it wants and the sharing
// it allows, and it fails with ERROR_SHARING_VIOLATION when it clashes with another open of the same file
// (a file opened without sharing cannot be opened again until it is closed).
#pragma once

#include "platform/base/kernel_object.h"
#include "platform/base/wintypes.h"
#include "platform/files/file_attributes.h"

#include <functional>
#include <string_view>

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

// CreateFile's flag for the name itself rather than what a link by that name points to. A symbolic link is
// no file that can be opened here, so such an open of a link is refused (ERROR_ACCESS_DENIED): the link is
// never followed, and what it points to is neither read, nor written, nor cut.
constexpr DWORD FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000;

constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

// Asynchronous transfers are not used; callers pass null.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

// A handle object that ReadFile and WriteFile can move bytes through: files here, serial ports in their
// own layer. Both answer FALSE with the last error set on failure.
class CStreamObject : public CKernelObject {
public:
    virtual BOOL Read(void* buffer, DWORD count, DWORD* done) = 0;
    virtual BOOL Write(const void* buffer, DWORD count, DWORD* done) = 0;
};

// Opens or creates a file by device path. OPEN_ALWAYS and CREATE_ALWAYS on an existing file succeed with
// the last error ERROR_ALREADY_EXISTS (0 otherwise); CREATE_NEW on an existing file fails with
// ERROR_FILE_EXISTS; a folder cannot be opened (ERROR_ACCESS_DENIED). A name without separators ending in a
// colon ("COM1:"), or one behind the prefix "\\.\", is a device name and goes to the device name opener.
HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD creation,
                   DWORD flagsAndAttributes, HANDLE templateFile);
inline HANDLE CreateFile(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                         DWORD creation, DWORD flagsAndAttributes, HANDLE templateFile) {
    return CreateFileW(name, access, share, security, creation, flagsAndAttributes, templateFile);
}

// Opens device names such as "COM1:" or "\\.\COM1:" (given as written). Answers INVALID_HANDLE_VALUE with
// the last error set when it cannot. Without an opener set here, the serial ports open them
// (OpenSerialPort, platform/files/serial_port.h); an empty opener puts that back.
using DeviceNameOpener =
    std::function<HANDLE(std::u16string_view name, DWORD access, DWORD share, DWORD creation)>;
DeviceNameOpener SetDeviceNameOpener(DeviceNameOpener opener);

// Reading at the end of a file succeeds with 0 bytes.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped);

// Moves the file position. Without `high` the distance is a signed 32-bit value; with it, `high` holds
// the upper half of a 64-bit distance and receives the upper half of the new position. Answers the low
// half of the new position, or INVALID_SET_FILE_POINTER with the last error set (ERROR_NEGATIVE_SEEK
// before the start); on success the last error is ERROR_SUCCESS.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method);

// The low 32 bits of the file's size (the upper bits into `high` when given); INVALID_FILE_SIZE with the
// last error set on failure.
DWORD GetFileSize(HANDLE file, LPDWORD high);

BOOL FlushFileBuffers(HANDLE file);

// Ends the file at its current position: what lies behind it is cut off.
BOOL SetEndOfFile(HANDLE file);

// Creation, last access and last write times; any may be null. The host keeps no creation time, so the
// last write time stands in for it.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
