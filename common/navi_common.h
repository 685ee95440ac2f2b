// CNaviCommon: the shared services of the program (folders, files, strings, geometry and mesh codes,
// datum conversion, click sound, image and font caches). One instance lives for the whole run, as the base
// of the common-services object.
#pragma once

#include "platform/cstring.h"
#include "platform/wintypes.h"

#include <cstdint>

class CNaviCommon {
public:
    // ---- Map units, mesh codes and positions

    // ---- Plane geometry

    // ---- Datum conversion

    // ---- Ellipsoid, projection and mesh cells

    // ---- Memory probes and the fatal error notice

    // Available physical memory in bytes (mesh loaders read it after a failed allocation).
    DWORD GetFreeMemory();
    // Shows the fatal notice, a message box with the one text "SYSTEM ERROR", and waits until it is
    // closed. The detail is for the reader of the code only: it is neither shown nor logged.
    void ShowSystemError(CString detail);
    // Diagnosis: the largest block that the probe allocator (see common/memory_probes.h) grants, tried
    // downwards from the available virtual memory in steps of a 100000th of it. The block stays allocated
    // for the caller to release; size 0 and a null block when nothing could be had.
    void FindLargestFreeBlock(DWORD* availPhys, DWORD* availVirtual, DWORD* blockSize, void** block,
                              DWORD* step);
    // Diagnosis: the largest block and, while holding it, the next largest; both are released again.
    void GetLargestFreeBlocks(DWORD* availPhys, DWORD* availVirtual, DWORD* largestSize, DWORD* firstStep,
                              DWORD* secondSize, DWORD* secondStep);
    // Diagnosis: maps the heap's free blocks by address; leaves the heap as it found it.
    void ProbeFreeBlocks();

    // ---- File and folder utilities

    // Creates every missing folder along the path: 1, or 0 when a part of the path is a file.
    int CreateFolderTree(CString path);
    // Deletes the folder with everything in it; non-zero when the folder itself is gone.
    int DeleteFolderTree(CString folder);
    // The size of the file in bytes; -1 when it cannot be opened (also while another open holds it).
    // Inside this class the handle call of the same name is ::GetFileSize.
    std::int32_t GetFileSize(const CString& path);
    // The number of line-feed bytes in the file; -1 when it cannot be opened.
    std::int32_t CountLines(CString path);
    // Reads the whole file into a new buffer (released with free) that ends with a NUL byte: 0, or 1 when
    // the file cannot be read.
    std::int32_t getFileAll(CString path, BYTE** fileData);
    // Splits at the last backslash: the folder with its backslash, and the name after it; both empty when
    // the path has no backslash.
    static void SplitPath(const CString& path, CString& folder, CString& fileName);

private:
};
