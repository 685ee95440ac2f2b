/*
 * Opens regular host files under the device's rules for creation, sharing and error codes, and
 * carries out reads, writes, seeks and flushes on them. CHostFile::Open resolves the path, opens a
 * descriptor, checks what it got, then takes a CShareLease before it may truncate. Leases are
 * entries in one process-wide table keyed by device and inode, guarded by a mutex. The file object
 * owns both descriptor and lease, so destroying it ends the open and frees its place in the table.
 * Host errors become device codes in the last error, except in CopyTimesFrom, which only answers
 * false.
 */
#include "platform/host_file.h"

#include "platform/device_path_resolver.h"
#include "platform/file_fault_injection.h"
#include "platform/last_error.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The serial tells apart opens of one file that have the same access and sharing, so that Release
// removes the right one.
struct OpenEntry {
    std::uint64_t serial;
    DWORD access;
    DWORD share;
};

// Equal ids give equal hashes: inode 10 on device 3 gives 10 * 31 + 3 = 313 before the final hash.
struct HostFileIdHash {
    std::size_t operator()(const HostFileId& id) const noexcept {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 31 +
                                          static_cast<std::uint64_t>(id.device));
    }
};

struct OpenFileTable {
    std::mutex mutex;
    std::unordered_map<HostFileId, std::vector<OpenEntry>, HostFileIdHash> opens;
    // Starts at 1 because a serial of 0 marks a lease that holds nothing.
    std::uint64_t nextSerial = 1;
};

OpenFileTable& Table() {
    static OpenFileTable table;
    return table;
}

// The device's rule: each open must allow what the other one does. An open for neither reading nor
// writing (to query the file) neither restricts nor is restricted.
bool Clashes(DWORD access, DWORD share, const OpenEntry& other) {
    // Example: a reader sharing reading and writing can join a writer that shares reading. If the
    // reader shares reading only, the last test below refuses it, because the writer is already
    // there.
    if (!(access & (GENERIC_READ | GENERIC_WRITE)) || !other.access)
        return false;
    return ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) ||
           ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) ||
           ((other.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
           ((other.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE));
}

std::shared_ptr<CHostFile> Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

bool IsFolder(const std::filesystem::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

// The source's serial becomes 0, so its destructor leaves the moved entry in the table.
CShareLease::CShareLease(CShareLease&& other) noexcept
    : m_id(other.m_id), m_serial(std::exchange(other.m_serial, 0)) {}

CShareLease& CShareLease::operator=(CShareLease&& other) noexcept {
    if (this != &other) {
        // Gives up the entry held so far, which would otherwise stay in the table with no owner.
        Release();
        m_id = other.m_id;
        m_serial = std::exchange(other.m_serial, 0);
    }
    return *this;
}

CShareLease::~CShareLease() {
    Release();
}

// Checks for clashes and adds the entry under one lock, so two competing opens cannot both pass.
// On a clash the lease is left as it was.
bool CShareLease::Acquire(const HostFileId& id, DWORD access, DWORD share, CShareLease& lease) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    // This may create an empty list, but an empty list cannot clash, so it receives an entry
    // below.
    auto& entries = table.opens[id];
    for (const OpenEntry& other : entries) {
        if (Clashes(access, share, other))
            return false;
    }
    const std::uint64_t serial = table.nextSerial++;
    entries.push_back({serial, access & (GENERIC_READ | GENERIC_WRITE), share});
    // A lease with serial 0 makes Release return before it locks the mutex, which is already held
    // here.
    lease.Release();
    lease.m_id = id;
    lease.m_serial = serial;
    return true;
}

// Calling it again does nothing, since the serial is then 0. The file's key goes with its last
// entry, which lets IsHostFileOpen test for the key alone.
void CShareLease::Release() {
    if (m_serial == 0)
        return;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.opens.find(m_id);
    if (it != table.opens.end()) {
        std::erase_if(it->second, [this](const OpenEntry& entry) { return entry.serial == m_serial; });
        if (it->second.empty())
            table.opens.erase(it);
    }
    m_serial = 0;
}

FILETIME FileTimeOfHost(const timespec& time) {
    return FileTimeFromUnixTime(time.tv_sec, static_cast<std::uint32_t>(time.tv_nsec));
}

// Opens that only query the file count as well, since they too have an entry.
bool IsHostFileOpen(const HostFileId& id) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return table.opens.contains(id);
}

// The order matters: arguments and path are checked before the host is touched, and file type,
// write permission and sharing before the contents are.
std::shared_ptr<CHostFile> CHostFile::Open(std::u16string_view devicePath, const OpenRequest& request) {
    const DWORD creation = request.creation;
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING ||
        (creation == TRUNCATE_EXISTING && !(request.access & GENERIC_WRITE)))
        return Fail(ERROR_INVALID_PARAMETER);

    const ResolvedPath path = ResolveDevicePath(devicePath);
    if (!path.Ok())
        return Fail(path.error);
    if (path.isMappedRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (!path.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);
    if (path.trailingSeparator)
        return Fail(IsFolder(path.host) ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);

    const bool wantsRead = request.access & GENERIC_READ;
    const bool wantsWrite = request.access & GENERIC_WRITE;
    int flags = (wantsRead && wantsWrite) ? O_RDWR : wantsWrite ? O_WRONLY : O_RDONLY;
    // Not blocking keeps a FIFO from stalling the open; it is refused below.
    flags |= O_CLOEXEC | O_NONBLOCK | (request.append ? O_APPEND : 0);

    int fd = -1;
    bool created = false;
    if (creation == CREATE_NEW || creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) {
        // The exclusive attempt tells in one step whether this call made the file. If it already
        // exists, CREATE_NEW fails and the other two modes open it without creating.
        fd = open(path.host.c_str(), flags | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST) {
            if (creation == CREATE_NEW)
                return Fail(ERROR_FILE_EXISTS);
            fd = open(path.host.c_str(), flags);
        }
    } else {
        fd = open(path.host.c_str(), flags);
    }
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT)
            return Fail(path.MissingError() ? path.MissingError() : ERROR_FILE_NOT_FOUND);
        return Fail(Win32ErrorFromErrno(error));
    }

    struct stat info {};
    // The host lets a folder be opened for reading, so the type is checked. Asking the descriptor
    // rather than the path describes the very file that was opened.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    // A file without write permission is read-only, as the device's read-only attribute, even for root.
    if (wantsWrite && !created && !(info.st_mode & S_IWUSR)) {
        close(fd);
        return Fail(ERROR_ACCESS_DENIED);
    }
    CShareLease lease;
    // Keyed by device and inode, so two hard links to one file share the same entries.
    if (!CShareLease::Acquire({info.st_dev, info.st_ino}, request.access, request.share, lease)) {
        close(fd);
        return Fail(ERROR_SHARING_VIOLATION);
    }
    // Truncate only once the sharing check has passed, so a refused open leaves the file as it was.
    if (!created && (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING) && ftruncate(fd, 0) != 0) {
        // Saved before close, which may change errno. The lease gives its entry back when it goes
        // out of scope.
        const int error = errno;
        close(fd);
        return Fail(Win32ErrorFromErrno(error));
    }
    if (created)
        ForgetFolderListings();

    std::shared_ptr<CHostFile> file(new CHostFile(fd, request.access, std::move(lease)));
    // The last error carries news on success too: OPEN_ALWAYS and CREATE_ALWAYS report
    // ERROR_ALREADY_EXISTS if the file was there before.
    SetLastError((!created && (creation == OPEN_ALWAYS || creation == CREATE_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
    return file;
}

CHostFile::CHostFile(int descriptor, DWORD access, CShareLease lease)
    : m_fd(descriptor), m_access(access), m_lease(std::move(lease)) {}

// Members are destroyed after this body, so the descriptor is closed before the lease leaves the
// table.
CHostFile::~CHostFile() {
    close(m_fd);
}

// Repeats host reads until count bytes are in or the file ends, so a short count with TRUE means
// the end was reached. After an error done still receives the bytes read before it.
BOOL CHostFile::Read(void* buffer, DWORD count, DWORD* done) {
    DWORD total = 0;
    BOOL ok = TRUE;
    if (!(m_access & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    }
    while (ok && total < count) {
        const ssize_t n = read(m_fd, static_cast<char*>(buffer) + total, count - total);
        // A signal interrupted the call before it moved data, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetLastError(errno == EIO ? ERROR_READ_FAULT : Win32ErrorFromErrno(errno));
            ok = FALSE;
        } else if (n == 0) {
            break;
        } else {
            total += static_cast<DWORD>(n);
        }
    }
    if (done)
        *done = total;
    return ok;
}

// Repeats partial host writes until count bytes are out. On failure done tells how many bytes went
// out first.
BOOL CHostFile::Write(const void* buffer, DWORD count, DWORD* done) {
    DWORD total = 0;
    BOOL ok = TRUE;
    if (!(m_access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    } else if (FileFaultDue(FileFault::Write)) {
        ok = FALSE;
    }
    while (ok && total < count) {
        const ssize_t n = write(m_fd, static_cast<const char*>(buffer) + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes no bytes counts as a full disk; trying again could loop forever.
            SetLastError(n == 0 ? ERROR_DISK_FULL : Win32ErrorFromErrno(errno));
            ok = FALSE;
        } else {
            total += static_cast<DWORD>(n);
        }
    }
    if (done)
        *done = total;
    return ok;
}

bool CHostFile::Seek(std::int64_t offset, int whence, std::int64_t* position) {
    const off_t result = lseek(m_fd, static_cast<off_t>(offset), whence);
    if (result < 0) {
        // The host answers EINVAL for a target before the start of the file, but accepts one past
        // the end.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : Win32ErrorFromErrno(errno));
        return false;
    }
    if (position)
        *position = result;
    return true;
}

std::int64_t CHostFile::Size() const {
    struct stat info {};
    if (fstat(m_fd, &info) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return -1;
    }
    return info.st_size;
}

bool CHostFile::Flush() {
    if (FileFaultDue(FileFault::Flush))
        return false;
    // A file opened without write access has nothing to flush. EINVAL means that the descriptor
    // does not support syncing, which is not counted as a failure.
    if ((m_access & GENERIC_WRITE) && fdatasync(m_fd) != 0 && errno != EINVAL) {
        SetLastError(errno == EIO ? ERROR_WRITE_FAULT : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool CHostFile::Times(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const {
    struct stat info {};
    if (fstat(m_fd, &info) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    if (creation)
        *creation = FileTimeOfHost(info.st_mtim);
    if (lastAccess)
        *lastAccess = FileTimeOfHost(info.st_atim);
    if (lastWrite)
        *lastWrite = FileTimeOfHost(info.st_mtim);
    return true;
}

bool CHostFile::CopyTimesFrom(const CHostFile& other) {
    struct stat info {};
    if (fstat(other.m_fd, &info) != 0)
        return false;
    // futimens expects the access time first and the modification time second.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return futimens(m_fd, times) == 0;
}
