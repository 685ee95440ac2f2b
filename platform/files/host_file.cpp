/*
 * Opens host files for device paths and carries out reading, writing, positioning and time stamps
 * on them with the device's error codes. CHostFile::Open resolves the path, opens a descriptor,
 * checks what was really opened, enters it in a process-wide table of opens and only then
 * truncates. That table is keyed by device and inode, so two names of one file meet in the same
 * entry, and a mutex guards it. A CShareLease stands for one row of the table and a
 * CHostDescriptor for one descriptor; both give up what they hold when destroyed, so an early
 * return from Open needs no clean-up.
 */
#include "platform/files/host_file.h"

#include "platform/base/last_error.h"
#include "platform/files/device_path_resolver.h"
#include "platform/files/file_fault_injection.h"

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

// One successful open. The access holds only the read and write bits, so 0 means the file was
// opened just to be queried. The serial tells apart opens of one file with equal access and
// sharing.
struct OpenEntry {
    std::uint64_t serial;
    DWORD access;
    DWORD share;
};

// Inode numbers repeat across devices, so the device is mixed in. Collisions do no harm, as the
// map still compares both fields.
struct HostFileIdHash {
    std::size_t operator()(const HostFileId& id) const noexcept {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(id.inode) * 31 +
                                          static_cast<std::uint64_t>(id.device));
    }
};

// A file has a key in opens exactly while at least one open of it is entered; IsHostFileOpen
// relies on this by testing only for the key. Serials start at 1 because 0 marks a lease that
// holds nothing.
struct OpenFileTable {
    std::mutex mutex;
    std::unordered_map<HostFileId, std::vector<OpenEntry>, HostFileIdHash> opens;
    std::uint64_t nextSerial = 1;
};

OpenFileTable& Table() {
    static OpenFileTable table;
    return table;
}

// The device's rule: each open must allow what the other one does. An open for neither reading nor
// writing (to query the file) neither restricts nor is restricted.
bool Clashes(DWORD access, DWORD share, const OpenEntry& other) {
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

} // namespace

// Setting the source's serial to 0 passes the row on, so the source's destructor does not remove
// it.
CShareLease::CShareLease(CShareLease&& other) noexcept
    : m_id(other.m_id), m_serial(std::exchange(other.m_serial, 0)) {}

CShareLease& CShareLease::operator=(CShareLease&& other) noexcept {
    if (this != &other) {
        // The row held so far must leave the table before its id and serial are overwritten, or
        // nothing could find it again.
        Release();
        m_id = other.m_id;
        m_serial = std::exchange(other.m_serial, 0);
    }
    return *this;
}

CShareLease::~CShareLease() {
    Release();
}

bool CShareLease::Acquire(const HostFileId& id, DWORD access, DWORD share, CShareLease& lease) {
    std::uint64_t serial = 0;
    {
        // Checking for clashes and entering the row happen under one lock, so two clashing opens
        // on different threads cannot both succeed.
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        const OpenEntry entry{table.nextSerial, access & (GENERIC_READ | GENERIC_WRITE), share};
        // No empty entry may stay behind when memory runs out: it would mark the file open for good.
        if (auto it = table.opens.find(id); it != table.opens.end()) {
            for (const OpenEntry& other : it->second) {
                if (Clashes(access, share, other))
                    return false;
            }
            it->second.push_back(entry);
        } else {
            table.opens.emplace(id, std::vector<OpenEntry>{entry});
        }
        // The serial is used up only once the row is stored; if storing it throws, the table and
        // the counter are as before.
        serial = table.nextSerial++;
    }
    // Outside the lock: ending the lease's earlier entry takes the lock again.
    lease.Release();
    lease.m_id = id;
    lease.m_serial = serial;
    return true;
}

void CShareLease::Release() {
    if (m_serial == 0)
        return;
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto it = table.opens.find(m_id);
    if (it != table.opens.end()) {
        // Only this lease's row goes; other opens of the same file keep theirs. The key is dropped
        // with the last row, so that the file no longer counts as open.
        std::erase_if(it->second, [this](const OpenEntry& entry) { return entry.serial == m_serial; });
        if (it->second.empty())
            table.opens.erase(it);
    }
    m_serial = 0;
}

CHostDescriptor::CHostDescriptor(CHostDescriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

// Closes the descriptor held so far before taking the other one, and leaves -1 in the source so
// that no descriptor is closed twice.
CHostDescriptor& CHostDescriptor::operator=(CHostDescriptor&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0)
            close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

CHostDescriptor::~CHostDescriptor() {
    if (m_fd >= 0)
        close(m_fd);
}

FILETIME FileTimeOfHost(const timespec& time) {
    return FileTimeFromUnixTime(time.tv_sec, static_cast<std::uint32_t>(time.tv_nsec));
}

bool IsHostFileOpen(const HostFileId& id) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    return table.opens.contains(id);
}

std::shared_ptr<CHostFile> CHostFile::Open(std::u16string_view devicePath, const OpenRequest& request) {
    const DWORD creation = request.creation;
    // The range check relies on the creation values being consecutive from CREATE_NEW to
    // TRUNCATE_EXISTING. Truncating also needs write access, because ftruncate works only on a
    // descriptor open for writing.
    if (creation < CREATE_NEW || creation > TRUNCATE_EXISTING ||
        (creation == TRUNCATE_EXISTING && !(request.access & GENERIC_WRITE)))
        return Fail(ERROR_INVALID_PARAMETER);
    if (FileFaultDue(FileFault::Open))
        return nullptr;

    const ResolvedPath path = ResolveDevicePath(devicePath);
    if (!path.Ok())
        return Fail(path.error);
    if (path.isMappedRoot)
        return Fail(ERROR_ACCESS_DENIED);
    if (!path.parentExists)
        return Fail(ERROR_PATH_NOT_FOUND);
    // A name ending in a separator can only mean a folder, which is not opened as a file; the
    // error tells whether there is such a folder.
    if (path.trailingSeparator)
        return Fail(IsHostFolder(path.host) ? ERROR_ACCESS_DENIED : ERROR_INVALID_NAME);

    const bool wantsRead = request.access & GENERIC_READ;
    const bool wantsWrite = request.access & GENERIC_WRITE;
    // Creating a file changes the folder even if the file is opened only for reading, so the
    // folder check below has to cover this case too.
    const bool mayCreate = creation != OPEN_EXISTING && creation != TRUNCATE_EXISTING && !path.exists;
    if ((wantsWrite || mayCreate) && FolderWriteRefused(path.host))
        return nullptr;
    // An open with neither read nor write access still needs a host mode and gets O_RDONLY. Read
    // and Write go by the requested access, not by this mode, so such an open cannot read.
    int flags = (wantsRead && wantsWrite) ? O_RDWR : wantsWrite ? O_WRONLY : O_RDONLY;
    // Not blocking keeps a FIFO from stalling the open; it is refused below.
    flags |= O_CLOEXEC | O_NONBLOCK | (request.append ? O_APPEND : 0) | (request.noFollow ? O_NOFOLLOW : 0);

    CHostDescriptor fd;
    bool created = false;
    if (creation == CREATE_NEW || creation == CREATE_ALWAYS || creation == OPEN_ALWAYS) {
        // O_EXCL makes the host itself decide whether this call created the file, which an earlier
        // existence test could not tell reliably. EEXIST leads to a second open without O_CREAT,
        // so created stays false for a file that was already there.
        fd = CHostDescriptor(open(path.host.c_str(), flags | O_CREAT | O_EXCL, 0666));
        created = fd.Valid();
        if (!fd.Valid() && errno == EEXIST) {
            if (creation == CREATE_NEW)
                return Fail(ERROR_FILE_EXISTS);
            fd = CHostDescriptor(open(path.host.c_str(), flags));
        }
    } else {
        fd = CHostDescriptor(open(path.host.c_str(), flags));
    }
    // A new file shows in the folder listings even when the open fails further on.
    if (created)
        ForgetFolderListings();
    if (!fd.Valid()) {
        const int error = errno;
        // The file may have been there when the path was resolved and be gone now, or the name may
        // be a link that leads nowhere. MissingError can then be 0, and the plain file-not-found
        // error takes its place.
        if (error == ENOENT)
            return Fail(path.MissingError() ? path.MissingError() : ERROR_FILE_NOT_FOUND);
        // The name is a link that the open may not follow: refused as a folder is.
        if (error == ELOOP && request.noFollow)
            return Fail(ERROR_ACCESS_DENIED);
        return Fail(Win32ErrorFromErrno(error));
    }

    struct stat info {};
    // The check is made on the open descriptor, so it applies to the very file that will be used.
    // It turns away folders, which open without complaint for reading, as well as FIFOs and
    // devices.
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    // A file without write permission is read-only, as the device's read-only attribute, even for root.
    if (wantsWrite && !created && !(info.st_mode & S_IWUSR))
        return Fail(ERROR_ACCESS_DENIED);
    CShareLease lease;
    // The id comes from fstat, so a file reached through a link or a second hard link falls under
    // the same sharing rules.
    if (!CShareLease::Acquire({info.st_dev, info.st_ino}, request.access, request.share, lease))
        return Fail(ERROR_SHARING_VIOLATION);
    // The object is made before the file is truncated, so that running out of memory, like a refused
    // open, leaves the file as it was.
    std::shared_ptr<CHostFile> file(new CHostFile(std::move(fd), request.access, std::move(lease)));
    // Truncation waits until the share check has passed, since emptying a file that another open
    // protects would destroy its contents. A file just created is empty already.
    if (!created && (creation == CREATE_ALWAYS || creation == TRUNCATE_EXISTING) &&
        ftruncate(file->m_fd.Get(), 0) != 0)
        return Fail(Win32ErrorFromErrno(errno));

    SetLastError((!created && (creation == OPEN_ALWAYS || creation == CREATE_ALWAYS)) ? ERROR_ALREADY_EXISTS
                                                                                      : ERROR_SUCCESS);
    return file;
}

CHostFile::CHostFile(CHostDescriptor descriptor, DWORD access, CShareLease lease)
    : m_lease(std::move(lease)), m_access(access), m_fd(std::move(descriptor)) {}

CHostFile::~CHostFile() = default;

BOOL CHostFile::Read(void* buffer, DWORD count, DWORD* done) {
    DWORD total = 0;
    BOOL ok = TRUE;
    if (!(m_access & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    } else if (FileFaultDue(FileFault::Read)) {
        ok = FALSE;
    }
    // One read may return less than asked for, so the loop goes on until the count is met or the
    // file ends. Asking for 16 bytes of a 10-byte file gives TRUE with 10 done; at the end of the
    // file it is TRUE with 0. A call interrupted by a signal is repeated.
    while (ok && total < count) {
        const ssize_t n = read(m_fd.Get(), static_cast<char*>(buffer) + total, count - total);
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
    // Set on failure as well, so the caller learns how many bytes arrived before the error.
    if (done)
        *done = total;
    return ok;
}

BOOL CHostFile::Write(const void* buffer, DWORD count, DWORD* done) {
    DWORD total = 0;
    BOOL ok = TRUE;
    // A write that must fail may first put part of its bytes on the medium.
    DWORD taken = count;
    bool mustFail = false;
    DWORD failure = ERROR_SUCCESS;
    if (!(m_access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        ok = FALSE;
    } else if (FileFaultDue(FileFault::Write, &taken)) {
        mustFail = true;
        // The error is kept now and set again after the partial write, so the reported cause does
        // not depend on the calls in between.
        failure = GetLastError();
        // Keeps the loop inside the caller's buffer. With a count of 100 and taken at 40, 40 bytes
        // are written, done is 40 and the answer is still FALSE.
        taken = std::min(taken, count);
    }
    while (ok && total < taken) {
        const ssize_t n = write(m_fd.Get(), static_cast<const char*>(buffer) + total, taken - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write that takes nothing without an error is treated as a full disk; trying again
            // could loop for ever.
            SetLastError(n == 0 ? ERROR_DISK_FULL : Win32ErrorFromErrno(errno));
            ok = FALSE;
        } else {
            total += static_cast<DWORD>(n);
        }
    }
    if (ok && mustFail) {
        SetLastError(failure);
        ok = FALSE;
    }
    if (done)
        *done = total;
    return ok;
}

bool CHostFile::Seek(std::int64_t offset, int whence, std::int64_t* position) {
    const off_t result = lseek(m_fd.Get(), static_cast<off_t>(offset), whence);
    if (result < 0) {
        // lseek answers EINVAL for a position before the start and leaves the position as it was.
        // Positions past the end are allowed, and the file grows only when something is written
        // there or SetEnd is called.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : Win32ErrorFromErrno(errno));
        return false;
    }
    if (position)
        *position = result;
    return true;
}

std::int64_t CHostFile::Size() const {
    struct stat info {};
    if (fstat(m_fd.Get(), &info) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return -1;
    }
    return info.st_size;
}

bool CHostFile::SetEnd() {
    if (!(m_access & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Moving by 0 from the current position only asks where it is. ftruncate leaves the position
    // alone, so it ends up exactly at the new end.
    const off_t position = lseek(m_fd.Get(), 0, SEEK_CUR);
    if (position < 0 || ftruncate(m_fd.Get(), position) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool CHostFile::Flush() {
    if (FileFaultDue(FileFault::Flush))
        return false;
    // A file not opened for writing has nothing of its own to flush and succeeds. EINVAL means
    // that the host cannot synchronise this kind of file, which is not counted as a failed write.
    if ((m_access & GENERIC_WRITE) && fdatasync(m_fd.Get()) != 0 && errno != EINVAL) {
        SetLastError(errno == EIO ? ERROR_WRITE_FAULT : Win32ErrorFromErrno(errno));
        return false;
    }
    return true;
}

bool CHostFile::Times(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const {
    struct stat info {};
    if (fstat(m_fd.Get(), &info) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    // The last write time stands in for the creation time, as it does in folder listings, so both
    // ways of asking agree.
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
    if (fstat(other.m_fd.Get(), &info) != 0)
        return false;
    // futimens expects the access time first and the write time second. A later write to this file
    // would renew its write time, so the contents have to be complete before this is called.
    const timespec times[2] = {info.st_atim, info.st_mtim};
    return futimens(m_fd.Get(), times) == 0;
}
