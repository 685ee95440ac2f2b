// Failed file operations on demand, for tests: a full card, a card pulled out while a file is written, a card
// that cannot give a file back. The file code asks FileFaultDue just before each open, read, write, flush,
// close, move and delete; while a fault is armed, the Nth such operation of its kind fails as the device
// would report it, with the last error set.
#pragma once

#include "platform/base/last_error.h"
#include "platform/base/wintypes.h"

#include <filesystem>
#include <string_view>

enum class FileFault {
    Open,   // the open of a file: CreateFile, CFile::Open, _wfopen, CopyFile's (nothing is opened or created)
    Read,   // ReadFile, CFile::Read, the reads of a _wfopen stream, CopyFile's reads (nothing is read)
    Write,  // WriteFile, CFile::Write, the writes of a _wfopen stream, CopyFile's writes
    Flush,  // FlushFileBuffers, CFile::Flush
    Close,  // CFile::Close, fclose of a _wfopen stream (the file is closed all the same)
    Move,   // MoveFile
    Delete, // DeleteFile
};

// What a medium that fills up does beyond one failed operation.
struct FileFaultOptions {
    // Every operation of the kind from the nth on fails, as on a medium that stays full.
    bool lasting = false;
    // The first failing write puts up to this many of its bytes on the medium before it fails, as a medium
    // takes what still fits; the failing writes after it put none.
    DWORD bytesBeforeFailure = 0;
    // The fault ends when a file that holds bytes is deleted, as on a full medium that a removal frees.
    bool freedByDelete = false;
};

// Called by the file code before the operation: true when it must fail; the last error then holds the
// armed error code, and bytesBeforeFailure, when given, the bytes a failing write puts on the medium
// first. Costs one atomic load while nothing is armed.
bool FileFaultDue(FileFault operation, DWORD* bytesBeforeFailure = nullptr);
// Called by the file code when it deleted a file that held bytes: ends a fault freed by a delete.
void FileSpaceFreed();

// Arms one fault for its lifetime: the nth following operation of the kind fails (1 = the next one), once
// unless the options make it lasting; operations of the other kinds and those before it succeed. Faults
// apply to every thread. One fault is armed at a time: a new guard replaces the fault of one that is still
// alive.
class CFileFaultInjection {
public:
    CFileFaultInjection(FileFault operation, int nth, DWORD error = ERROR_WRITE_FAULT,
                        FileFaultOptions options = {});
    ~CFileFaultInjection();
    CFileFaultInjection(const CFileFaultInjection&) = delete;
    CFileFaultInjection& operator=(const CFileFaultInjection&) = delete;

    // Whether the armed operation has failed.
    bool Fired() const;

private:
    // Tells this guard's fault from a later one.
    unsigned long m_serial;
};

// Makes a folder of the device read only for its lifetime, as a flash mounted read only or too full to take
// even an empty file: nothing at or below it can be created, opened for writing, moved, deleted, made or
// removed, and each such operation fails with the error given (a read-only mount reports
// ERROR_ACCESS_DENIED, a full one ERROR_DISK_FULL). Reading is not touched. One folder at a time, for every
// thread: a new guard replaces the folder of one that is still alive.
class CReadOnlyFolderInjection {
public:
    explicit CReadOnlyFolderInjection(std::u16string_view deviceFolder, DWORD error = ERROR_ACCESS_DENIED);
    ~CReadOnlyFolderInjection();
    CReadOnlyFolderInjection(const CReadOnlyFolderInjection&) = delete;
    CReadOnlyFolderInjection& operator=(const CReadOnlyFolderInjection&) = delete;

private:
    unsigned long m_serial;
};

// Called by the file code before it changes what lies at a host path: true when the path lies in the
// read-only folder, with the last error set to the guard's error. Costs one atomic load while no folder is
// read only.
bool FolderWriteRefused(const std::filesystem::path& host);
