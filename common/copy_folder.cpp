#include "common/common_services.h"
#include "platform/files/file_system.h"
#include "platform/files/find_file.h"

#include <algorithm>
#include <vector>

namespace {

// The folders of a path, compared as the file system compares them: either slash separates, "." and empty
// components stay in place, ".." goes back one folder, and case does not count.
std::vector<CString> PathComponents(const CString& path) {
    std::vector<CString> components;
    int start = 0;
    while (start <= path.GetLength()) {
        int end = start;
        while (end < path.GetLength() && path[end] != u'\\' && path[end] != u'/')
            ++end;
        CString component = path.Mid(start, end - start);
        if (component == u"..") {
            if (!components.empty())
                components.pop_back();
        } else if (!component.IsEmpty() && component != u".") {
            components.push_back(component.MakeLower());
        }
        start = end + 1;
    }
    return components;
}

// Whether the folder lies below (or is) the other one: copying a folder into itself would copy its own
// copy again and again.
bool LiesWithin(const CString& folder, const CString& other) {
    const std::vector<CString> inner = PathComponents(folder);
    const std::vector<CString> outer = PathComponents(other);
    return inner.size() >= outer.size() && std::equal(outer.begin(), outer.end(), inner.begin());
}

CString Join(const CString& folder, const CString& name) {
    if (!folder.IsEmpty() &&
        (folder[folder.GetLength() - 1] == u'\\' || folder[folder.GetLength() - 1] == u'/'))
        return folder + name;
    return folder + u'\\' + name;
}

} // namespace

std::int32_t CCommonServices::CopyFolder(const CString& source, const CString& destination) {
    const DWORD attributes = GetFileAttributesW(source);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        LiesWithin(destination, source))
        return 0;
    if (!CreateDirectoryW(destination, nullptr))
        return 0;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(Join(source, u"*.*"), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 1; // an empty folder
    std::int32_t result = 1;
    do {
        const CString name(entry.cFileName);
        if (name == u"." || name == u"..")
            continue;
        const CString from = Join(source, name);
        const CString to = Join(destination, name);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (!CopyFolder(from, to)) {
                result = 0;
                break;
            }
        } else {
            // A file that cannot be copied is passed over.
            CopyFileW(from, to, FALSE);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return result;
}
