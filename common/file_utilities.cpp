/*
 * Creates and deletes folder trees, measures, counts and reads files, splits paths and loads
 * bitmaps through the platform's file calls. Reading a whole file builds on the size query, which
 * decides how much memory is allocated. The meaning of the return value differs: the folder
 * functions answer nonzero for success, the size and line counts use -1 for failure, and
 * getFileAll answers 0 for success.
 */
#include "common/navi_common.h"
#include "platform/draw/bmp_file.h"
#include "platform/files/cfile.h"
#include "platform/files/file_handles.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"
#include "platform/files/stdio_file.h"

#include <cstdio>
#include <cstdlib>

// For "\a\b" the prefixes are "\a" and then "\a\b". Folders that exist are passed over; 0 means
// that a file already has the name of one of them.
int CNaviCommon::CreateFolderTree(CString path) {
    // Each prefix that ends before a backslash (the leading one skipped), then the whole path.
    int pos = 0;
    do {
        const int next = path.Find(u'\\', pos + 1);
        pos = next < 0 ? path.GetLength() : next;
        const CString prefix = path.Left(pos);
        const DWORD attributes = GetFileAttributesW(prefix);
        if (attributes == INVALID_FILE_ATTRIBUTES)
            CreateDirectoryW(prefix, nullptr);
        else if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return 0;
    } while (pos + 1 < path.GetLength());
    return 1;
}

// Empties the folder depth first and then removes it. Single deletions are not checked, but
// RemoveDirectoryW refuses a folder that still holds something, so its result covers them too.
int CNaviCommon::DeleteFolderTree(CString folder) {
    folder.TrimRight(u'\\');
    // An empty path would name the device's root: never delete everything.
    if (folder.IsEmpty())
        return 0;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(folder + u"\\*.*", &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const CString name(entry.cFileName);
            // Following ".." would climb into the parent and delete its contents.
            if (name == u"." || name == u"..")
                continue;
            const CString path = folder + u'\\' + name;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                DeleteFolderTree(path);
            else
                DeleteFileW(path);
        } while (FindNextFileW(search, &entry));
        // The search handle must be closed before RemoveDirectoryW, since an open search keeps the
        // folder in use.
        FindClose(search);
    }
    return RemoveDirectoryW(folder);
}

std::int32_t CNaviCommon::GetFileSize(const CString& path) {
    // Share mode 0 asks for sole access, so a file that is open elsewhere also answers -1.
    const HANDLE file =
        CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    // The leading :: selects the platform function; without it the name would mean this method.
    const DWORD size = ::GetFileSize(file, nullptr);
    CloseHandle(file);
    return static_cast<std::int32_t>(size);
}

// Counts newline bytes, so a last line without one is not included: "a\nb" gives 1.
std::int32_t CNaviCommon::CountLines(CString path) {
    FILE* file = _wfopen(path, u"r");
    if (!file)
        return -1;
    std::int32_t lines = 0;
    char byte = 0;
    while (std::fread(&byte, 1, 1, file) != 0) {
        if (byte == '\n')
            ++lines;
    }
    std::fclose(file);
    return lines;
}

// On success the caller owns the buffer and releases it with std::free. It has one extra byte for
// a closing zero, so the content can be read as text. When the size query fails, *fileData is left
// untouched; after later failures it is null.
std::int32_t CNaviCommon::getFileAll(CString path, BYTE** fileData) {
    const std::int32_t size = GetFileSize(path);
    if (size == -1)
        return 1;
    // A size that does not fit a signed 32-bit count is more than the device could ever hold in memory.
    *fileData = size < 0 ? nullptr : static_cast<BYTE*>(std::malloc(static_cast<std::size_t>(size) + 1));
    if (!*fileData) {
        ShowSystemError(u"ERROR [CNaviCommon::getFileAll][*pFileData]");
        return 1;
    }
    // The file was there a moment ago; if it cannot be opened or read now, nothing is handed out.
    CFile file;
    // A failed open and an exception from Read both end at the std::free below. The closing zero
    // goes after the bytes really read, which may be fewer than size.
    try {
        if (file.Open(path, CFile::modeRead | CFile::typeBinary)) {
            const UINT read = file.Read(*fileData, static_cast<UINT>(size));
            file.Close();
            (*fileData)[read] = 0;
            return 0;
        }
    } catch (CFileException& e) {
        e.Delete();
    }
    std::free(*fileData);
    *fileData = nullptr;
    return 1;
}

void CNaviCommon::SplitPath(const CString& path, CString& folder, CString& fileName) {
    const int pos = path.ReverseFind(u'\\');
    if (pos < 0) {
        folder.Empty();
        fileName.Empty();
        return;
    }
    // Taken before folder is written, because the caller may pass the same string as path and
    // folder.
    CString name = path.Mid(pos + 1);
    folder = path.Left(pos + 1);
    fileName = std::move(name);
}

HBITMAP CNaviCommon::LoadBitmapFile(const CString& path) {
    return SHLoadDIBitmap(path);
}
