// An open host file behind a device file: the descriptor, the access it was opened for and its place in
// the process's table of open files, which enforces the device's sharing rules.
#pragma once

#include "platform/files/file_handles.h"

#include <cstdint>
#include <ctime>
#include <memory>
#include <string_view>
#include <sys/types.h>

// Identifies a host file across its names.
struct HostFileId {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const HostFileId&, const HostFileId&) = default;
};

// One entry of the open-file table, removed when the lease ends.
class CShareLease {
public:
    CShareLease() = default;
    CShareLease(const CShareLease&) = delete;
    CShareLease& operator=(const CShareLease&) = delete;
    CShareLease(CShareLease&& other) noexcept;
    CShareLease& operator=(CShareLease&& other) noexcept;
    ~CShareLease();

    // Enters an open with the given access (GENERIC_READ / GENERIC_WRITE bits) and sharing; false when it
    // clashes with an open already entered.
    static bool Acquire(const HostFileId& id, DWORD access, DWORD share, CShareLease& lease);

private:
    void Release();
    HostFileId m_id;
    std::uint64_t m_serial = 0;
};

// Owns a host file descriptor and closes it when it ends, so no path out of an open leaks one.
class CHostDescriptor {
public:
    CHostDescriptor() = default;
    explicit CHostDescriptor(int descriptor) noexcept : m_fd(descriptor) {}
    CHostDescriptor(const CHostDescriptor&) = delete;
    CHostDescriptor& operator=(const CHostDescriptor&) = delete;
    CHostDescriptor(CHostDescriptor&& other) noexcept;
    CHostDescriptor& operator=(CHostDescriptor&& other) noexcept;
    ~CHostDescriptor();

    int Get() const noexcept { return m_fd; }
    bool Valid() const noexcept { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// The file time of a host time stamp.
FILETIME FileTimeOfHost(const timespec& time);

// Whether any open of the file is entered in the table (such a file cannot be deleted or moved).
bool IsHostFileOpen(const HostFileId& id);

class CHostFile final : public CStreamObject {
public:
    struct OpenRequest {
        DWORD access = GENERIC_READ;
        DWORD share = 0;
        DWORD creation = OPEN_EXISTING;
        bool append = false; // every write goes to the end of the file
        // The path's last part is taken as it is: a symbolic link by that name is refused
        // (ERROR_ACCESS_DENIED), never followed to what it points to.
        bool noFollow = false;
    };

    // Opens a device path. On failure answers null with the last error set; on success the last error is
    // ERROR_ALREADY_EXISTS when OPEN_ALWAYS or CREATE_ALWAYS found the file, else ERROR_SUCCESS.
    static std::shared_ptr<CHostFile> Open(std::u16string_view devicePath, const OpenRequest& request);

    ~CHostFile() override;

    BOOL Read(void* buffer, DWORD count, DWORD* done) override;
    BOOL Write(const void* buffer, DWORD count, DWORD* done) override;
    // Moves the position (SEEK_SET, SEEK_CUR or SEEK_END); false with the last error set when the new
    // position would lie before the start.
    bool Seek(std::int64_t offset, int whence, std::int64_t* position);
    // The size, or -1 with the last error set.
    std::int64_t Size() const;
    // Ends the file at the current position, cutting off what lies behind it or filling up to it with
    // zeros; false with the last error set.
    bool SetEnd();
    bool Flush();
    bool Times(FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) const;
    // Gives this file the last access and write times of another.
    bool CopyTimesFrom(const CHostFile& other);

private:
    CHostFile(CHostDescriptor descriptor, DWORD access, CShareLease lease);

    // The lease is declared first so that it ends last: the file leaves the table only once it is closed.
    CShareLease m_lease;
    DWORD m_access;
    CHostDescriptor m_fd;
};
