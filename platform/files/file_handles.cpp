/*
 * Carries out the handle-based file calls by passing them on to the objects behind the handles.
 * CreateFileW sends device names to the installed opener, or to the serial ports when there is
 * none, and opens other names as host files that it registers under a handle. ReadFile and
 * WriteFile take any stream object, while the calls for position, size, flushing, end and times
 * need a CHostFile. Positions and sizes have 64 bits and are answered in two halves, so a low half
 * of 0xFFFFFFFF can be valid; the last error ERROR_SUCCESS then tells it from a failure.
 */
#include "platform/files/file_handles.h"

#include "platform/base/cstring.h"
#include "platform/base/last_error.h"
#include "platform/files/host_file.h"
#include "platform/files/serial_port.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_openerMutex;
DeviceNameOpener g_deviceOpener;

constexpr std::u16string_view kDeviceNamespace = u"\\\\.\\";

// A bare name ending in a colon ("COM1:"), or any bare name in the device name space ("\\.\COM1:").
bool IsDeviceName(std::u16string_view name) {
    const bool inNamespace = name.starts_with(kDeviceNamespace);
    // The prefix holds backslashes itself, so it must go before the search for separators.
    if (inNamespace)
        name.remove_prefix(kDeviceNamespace.size());
    return !name.empty() && (inNamespace || name.back() == u':') &&
           name.find_first_of(u"\\/") == std::u16string_view::npos;
}

} // namespace

DeviceNameOpener SetDeviceNameOpener(DeviceNameOpener opener) {
    std::lock_guard lock(g_openerMutex);
    return std::exchange(g_deviceOpener, std::move(opener));
}

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES /*security*/,
                   DWORD creation, DWORD flagsAndAttributes, HANDLE /*templateFile*/) {
    const std::u16string_view path(name ? name : u"", TextLength(name));
    if (IsDeviceName(path)) {
        DeviceNameOpener opener;
        {
            std::lock_guard lock(g_openerMutex);
            // Copied under the lock and called outside it, so an opener may itself call
            // SetDeviceNameOpener without deadlock.
            opener = g_deviceOpener;
        }
        return opener ? opener(path, access, share, creation) : OpenSerialPort(path, access, share, creation);
    }
    auto file = CHostFile::Open(
        path, {access, share, creation, false, (flagsAndAttributes & FILE_FLAG_OPEN_REPARSE_POINT) != 0});
    if (!file)
        return INVALID_HANDLE_VALUE;
    // Kept across the registration so that callers still see the result of the open, such as
    // ERROR_ALREADY_EXISTS, after success.
    const DWORD openResult = GetLastError();
    const HANDLE handle = RegisterHandle(std::move(file));
    SetLastError(openResult);
    return handle;
}

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED /*overlapped*/) {
    if (done)
        *done = 0;
    const auto stream = CheckedHandleAs<CStreamObject>(file);
    return stream ? stream->Read(buffer, count, done) : FALSE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED /*overlapped*/) {
    if (done)
        *done = 0;
    const auto stream = CheckedHandleAs<CStreamObject>(file);
    return stream ? stream->Write(buffer, count, done) : FALSE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method) {
    auto host = CheckedHandleAs<CHostFile>(file);
    if (!host)
        return INVALID_SET_FILE_POINTER;
    // Also keeps the index into kWhence within 0 to 2.
    if (method > FILE_END) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The low half goes through DWORD so that its sign does not spill into the upper half:
    // distance -1 with high 0 means 4294967295, and with high -1 it means -1.
    const std::int64_t offset =
        high ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<DWORD>(*high)) << 32) |
                                         static_cast<DWORD>(distance))
             : static_cast<std::int64_t>(distance);
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    std::int64_t position = 0;
    if (!host->Seek(offset, kWhence[method], &position))
        return INVALID_SET_FILE_POINTER;
    if (high)
        *high = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(position & 0xFFFFFFFF);
}

DWORD GetFileSize(HANDLE file, LPDWORD high) {
    auto host = CheckedHandleAs<CHostFile>(file);
    // A bad handle and a failed size query both become -1 and share one exit, which leaves the
    // last error as it was set.
    const std::int64_t size = host ? host->Size() : -1;
    if (size < 0)
        return INVALID_FILE_SIZE;
    // A size of 0x100000005 gives 1 here and 5 as the answer.
    if (high)
        *high = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}

BOOL FlushFileBuffers(HANDLE file) {
    auto host = CheckedHandleAs<CHostFile>(file);
    return host && host->Flush();
}

BOOL SetEndOfFile(HANDLE file) {
    auto host = CheckedHandleAs<CHostFile>(file);
    return host && host->SetEnd();
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    auto host = CheckedHandleAs<CHostFile>(file);
    return host && host->Times(creation, lastAccess, lastWrite);
}
