/*
 * Opens a device path as an ordinary FILE* whose input and output go through a CHostFile, and adds
 * helpers that read at offsets and measure streams. _wfopen parses the mode into a device open
 * request and a host mode, opens the file, then gives fopencookie a heap-allocated cookie and four
 * callbacks that forward to the file. The cookie's shared pointer keeps the file open until
 * CookieClose deletes the cookie. Device errors are translated to errno, because that is what
 * users of a C stream look at.
 */
#include "platform/files/stdio_file.h"

#include "platform/base/cstring.h"
#include "platform/base/last_error.h"
#include "platform/files/file_fault_injection.h"
#include "platform/files/host_file.h"

#include <cerrno>
#include <limits>
#include <optional>
#include <string>
#include <sys/types.h>

namespace {

struct StreamMode {
    CHostFile::OpenRequest request;
    std::string hostMode; // the mode for the host's stream
};

// The first character picks the creation rule; after it "+", "b" and "t" may stand in any order,
// and "b" and "t" change nothing. "rb+" gives read and write access, OPEN_EXISTING and host mode
// "r+". An empty mode or an unknown character gives nullopt.
std::optional<StreamMode> ParseMode(std::u16string_view mode) {
    if (mode.empty())
        return std::nullopt;
    bool plus = false;
    for (char16_t ch : mode.substr(1)) {
        if (ch == u'+')
            plus = true;
        else if (ch != u'b' && ch != u't')
            return std::nullopt;
    }
    StreamMode result;
    auto& request = result.request;
    request.share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    switch (mode.front()) {
    case u'r':
        request.access = GENERIC_READ | (plus ? GENERIC_WRITE : 0);
        request.creation = OPEN_EXISTING;
        result.hostMode = plus ? "r+" : "r";
        break;
    case u'w':
        request.access = GENERIC_WRITE | (plus ? GENERIC_READ : 0);
        request.creation = CREATE_ALWAYS;
        result.hostMode = plus ? "w+" : "w";
        break;
    case u'a':
        request.access = GENERIC_WRITE | (plus ? GENERIC_READ : 0);
        request.creation = OPEN_ALWAYS;
        // CHostFile::Open turns this into O_APPEND, so writes land at the end wherever the
        // position stands.
        request.append = true;
        result.hostMode = plus ? "a+" : "a";
        break;
    default:
        return std::nullopt;
    }
    return result;
}

int ErrnoFromWin32(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DISK_FULL:
        return ENOSPC;
    default:
        return EIO;
    }
}

// The host stream reads and writes through the device file, which keeps its place in the open-file table
// until the stream is closed.
struct StreamCookie {
    std::shared_ptr<CHostFile> file;
};

// Keeps a size_t request within a DWORD. Without the cap a request of 4294967296 bytes would be
// cast to 0 and look like the end of the file.
constexpr std::size_t kMaxTransfer = std::numeric_limits<DWORD>::max() / 2;

ssize_t CookieRead(void* cookie, char* buffer, std::size_t size) {
    DWORD done = 0;
    if (!static_cast<StreamCookie*>(cookie)->file->Read(
            buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &done)) {
        errno = ErrnoFromWin32(GetLastError());
        return -1;
    }
    return static_cast<ssize_t>(done);
}

// The C library takes 0, not a negative count, as a write error, so a failure returns the bytes
// written so far.
ssize_t CookieWrite(void* cookie, const char* buffer, std::size_t size) {
    DWORD done = 0;
    if (!static_cast<StreamCookie*>(cookie)->file->Write(
            buffer, static_cast<DWORD>(std::min(size, kMaxTransfer)), &done))
        errno = ErrnoFromWin32(GetLastError());
    return static_cast<ssize_t>(done);
}

// The offset goes in relative to whence and must come out as the position from the start.
int CookieSeek(void* cookie, off64_t* offset, int whence) {
    std::int64_t position = 0;
    if (!static_cast<StreamCookie*>(cookie)->file->Seek(*offset, whence, &position)) {
        errno = EINVAL;
        return -1;
    }
    *offset = position;
    return 0;
}

// The cookie is deleted even when the close reports failure: the stream is gone after fclose, and
// nothing else would free it.
int CookieClose(void* cookie) {
    const bool failed = FileFaultDue(FileFault::Close);
    delete static_cast<StreamCookie*>(cookie);
    if (failed) {
        errno = ErrnoFromWin32(GetLastError());
        return -1;
    }
    return 0;
}

FILE* Fail(DWORD error) {
    SetLastError(error);
    errno = ErrnoFromWin32(error);
    return nullptr;
}

} // namespace

FILE* _wfopen(const char16_t* path, const char16_t* mode) {
    // A null mode becomes an empty one, which ParseMode refuses.
    const auto parsed = ParseMode(std::u16string_view(mode ? mode : u""));
    if (!parsed || !path)
        return Fail(ERROR_INVALID_PARAMETER);
    auto file = CHostFile::Open(std::u16string_view(path, TextLength(path)), parsed->request);
    if (!file)
        return Fail(GetLastError());
    auto* cookie = new StreamCookie{std::move(file)};
    FILE* stream =
        fopencookie(cookie, parsed->hostMode.c_str(), {CookieRead, CookieWrite, CookieSeek, CookieClose});
    if (!stream) {
        // No stream exists to call CookieClose, so the cookie is freed here.
        delete cookie;
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    return stream;
}

bool ReadExactly(FILE* file, void* buffer, std::size_t size) {
    return std::fread(buffer, 1, size, file) == size;
}

bool SeekTo(FILE* file, std::uint64_t offset) {
    // Checked before the cast, which could turn a larger offset negative.
    return offset <= static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) &&
           fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t StreamSize(FILE* file) {
    if (fseeko(file, 0, SEEK_END) != 0) {
        return -1;
    }
    // If ftello fails, its -1 passes through as the result.
    const auto size = static_cast<std::int64_t>(ftello(file));
    return fseeko(file, 0, SEEK_SET) == 0 ? size : -1;
}

bool ReadStreamAt(FILE* file, std::uint64_t fileSize, std::uint64_t offset, void* buffer, std::size_t size) {
    // Subtracting avoids the wrap that offset + size could have. With fileSize 100 and offset 90,
    // a size of 20 exceeds the remaining 10 and is refused; offset 100 with size 0 passes.
    if (file == nullptr || offset > fileSize || size > fileSize - offset) {
        return false;
    }
    return size == 0 || (SeekTo(file, offset) && ReadExactly(file, buffer, size));
}

std::int64_t BytesAfter(FILE* file, long offset) {
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    // With the end at 100, offset 40 gives 60, offset 100 gives 0 and offset 120 gives -1.
    return end < offset ? -1 : std::int64_t{end} - offset;
}
