/*
 * Turns one folder listing into a search handle that is read entry by entry. FindFirstFileW splits
 * the path into a folder and a last component, resolves the folder to the host, and collects a
 * FoundEntry for each name that passes Matches and Describe. The finished, sorted list moves into
 * a CFindObject behind a registered handle, and its first entry is handed out at once.
 * FindNextFileW only advances the position in that object and does not touch the host again.
 * FindClose gives the handle up once it is known to belong to a search.
 */
#include "platform/files/find_file.h"

#include "platform/base/cstring.h"
#include "platform/base/kernel_object.h"
#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/device_path_resolver.h"
#include "platform/files/device_paths.h"
#include "platform/files/host_file.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

// One listed name with the data the caller will see. The folded name serves the sort, while the
// name itself keeps the spelling that is reported.
struct FoundEntry {
    std::u16string name;
    std::u16string folded;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    timespec lastAccess{};
    timespec lastWrite{};
};

class CFindObject final : public CKernelObject {
public:
    explicit CFindObject(std::vector<FoundEntry> entries) : m_entries(std::move(entries)) {}

    // Fills the next entry; false at the end.
    bool Next(WIN32_FIND_DATAW& data) {
        // The end is checked before data is touched, so the caller's structure keeps its last
        // contents when nothing is left.
        if (m_next >= m_entries.size())
            return false;
        const FoundEntry& entry = m_entries[m_next++];
        // Resetting the whole structure first keeps the tail of a longer, earlier name out of
        // cFileName.
        data = WIN32_FIND_DATAW{};
        data.dwFileAttributes = entry.attributes;
        data.ftCreationTime = FileTimeOfHost(entry.lastWrite);
        data.ftLastAccessTime = FileTimeOfHost(entry.lastAccess);
        data.ftLastWriteTime = FileTimeOfHost(entry.lastWrite);
        // The size is split into two 32-bit halves: 5368709120 bytes (0x140000000) give high 1 and
        // low 0x40000000.
        data.nFileSizeHigh = static_cast<DWORD>(entry.size >> 32);
        data.nFileSizeLow = static_cast<DWORD>(entry.size & 0xFFFFFFFF);
        std::copy(entry.name.begin(), entry.name.end(), data.cFileName);
        // Stays inside cFileName because Describe turns away names of MAX_PATH characters or more,
        // which leaves room for this terminator.
        data.cFileName[entry.name.size()] = 0;
        return true;
    }

private:
    std::vector<FoundEntry> m_entries;
    std::size_t m_next = 0;
};

bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

// "*" matches any run of characters, "?" one character; both texts are folded already.
bool Glob(std::u16string_view pattern, std::u16string_view name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::u16string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            // Remembers where this star stands and where its run begins; the run starts out empty.
            starP = p++;
            starN = n;
        } else if (starP != std::u16string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain in the pattern.
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// The device's rules on top of the plain match: a pattern ending in ".*" or "." also matches names that
// have no dot at all ("*.*" matches every name).
bool Matches(std::u16string_view pattern, std::u16string_view name) {
    if (Glob(pattern, name))
        return true;
    if (name.find(u'.') != std::u16string_view::npos)
        return false;
    // Reached only for names without a dot: "read*.*" is tried again as "read*" and so finds
    // "readme".
    if (pattern.ends_with(u".*"))
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    // "readme." finds "readme" in the same way. A pattern made of dots alone is kept out, as
    // cutting its last dot would not leave a name.
    if (pattern.ends_with(u'.') && pattern.find_first_not_of(u'.') != std::u16string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 1), name);
    return false;
}

// Describes a host entry; false for what the device could not hold (sockets, devices, names too long).
bool Describe(const std::filesystem::path& path, std::u16string name, FoundEntry& entry) {
    if (name.size() >= static_cast<std::size_t>(MAX_PATH))
        return false;
    struct stat info {};
    // A link is described by what it leads to, so a link to a folder is listed as a folder. Only
    // when that fails is the link itself examined.
    if (stat(path.c_str(), &info) != 0 && lstat(path.c_str(), &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode)) {
        entry.attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISREG(info.st_mode) || S_ISLNK(info.st_mode)) {
        // A link that leads nowhere is shown as an empty file, so that it can be deleted.
        entry.attributes = FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
        entry.size = S_ISREG(info.st_mode) ? static_cast<std::uint64_t>(info.st_size) : 0;
    } else {
        return false;
    }
    entry.lastAccess = info.st_atim;
    entry.lastWrite = info.st_mtim;
    entry.folded = FoldCase(name);
    entry.name = std::move(name);
    return true;
}

} // namespace

HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data) {
    if (!pattern || !data)
        return InvalidHandleWithError(ERROR_INVALID_PARAMETER);
    const std::u16string_view path(pattern, TextLength(pattern));
    // Searching backwards finds the last separator. The distance from it to rend() is its index
    // plus one, so "\a\b.txt" gives 3 and the name "b.txt"; without a separator it is 0 and the
    // whole path is the name.
    const auto split = std::find_if(path.rbegin(), path.rend(), IsSeparator);
    const std::u16string_view name = path.substr(static_cast<std::size_t>(path.rend() - split));
    if (name.empty())
        return InvalidHandleWithError(ERROR_FILE_NOT_FOUND);
    const std::u16string_view folderPart = path.substr(0, path.size() - name.size());

    std::vector<FoundEntry> entries;
    if (name.find_first_of(u"*?") == std::u16string_view::npos) {
        // One name: look it up as a path.
        const ResolvedPath resolved = ResolveDevicePath(path);
        if (!resolved.Ok())
            return InvalidHandleWithError(resolved.error);
        if (!resolved.exists)
            return InvalidHandleWithError(resolved.MissingError());
        FoundEntry entry;
        // The name is reported in the host's spelling, not the caller's. A mapped root is the
        // exception, since its host folder may be called something else.
        std::u16string shown =
            resolved.isMappedRoot ? std::u16string(name) : FromUtf8(resolved.host.filename().native()).Str();
        if (!Describe(resolved.host, std::move(shown), entry))
            return InvalidHandleWithError(ERROR_FILE_NOT_FOUND);
        entries.push_back(std::move(entry));
    } else {
        // A bare pattern such as "*.txt" has no folder part and searches the device's root.
        const ResolvedPath folder =
            ResolveDevicePath(folderPart.empty() ? std::u16string_view(u"\\") : folderPart);
        if (!folder.Ok())
            return InvalidHandleWithError(folder.error);
        struct stat info {};
        if (!folder.exists || stat(folder.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return InvalidHandleWithError(ERROR_PATH_NOT_FOUND);
        const std::u16string foldedPattern = FoldCase(name);
        if (const HostFolderReader dir = OpenHostFolder(folder.host)) {
            while (const dirent* item = readdir(dir.get())) {
                const std::string_view hostName(item->d_name);
                if (hostName == "." || hostName == "..")
                    continue;
                FoundEntry entry;
                std::u16string shown = FromUtf8(hostName).Str();
                // The name is tested first, so entries that do not match cost no stat call. The
                // move of the name happens only after the match has read it.
                if (Matches(foldedPattern, FoldCase(shown)) &&
                    Describe(folder.host / hostName, std::move(shown), entry))
                    entries.push_back(std::move(entry));
            }
        }
        // The device's root shows the storage card among its folders.
        const std::filesystem::path programFolder = GetProgramFolder();
        // The card's host folder lies elsewhere, so reading the root would not turn it up. It is
        // added only when the listed root is not that folder itself, the pattern matches its
        // device name and it really is a folder.
        FoundEntry card;
        if (folder.isMappedRoot && folder.root != programFolder &&
            Matches(foldedPattern, FoldCase(kProgramFolderDeviceName)) &&
            Describe(programFolder, std::u16string(kProgramFolderDeviceName), card) &&
            card.attributes == FILE_ATTRIBUTE_DIRECTORY)
            entries.push_back(std::move(card));
        if (entries.empty())
            return InvalidHandleWithError(ERROR_FILE_NOT_FOUND);
        // readdir gives no useful order. The plain name breaks ties, because a host folder can
        // hold both "A" and "a", which fold to the same text.
        std::sort(entries.begin(), entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
            return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
        });
    }

    auto search = std::make_shared<CFindObject>(std::move(entries));
    // Cannot fail: both branches above have returned already if there was no entry to store.
    search->Next(*data);
    return RegisterHandle(std::move(search));
}

BOOL FindNextFileW(HANDLE search, LPWIN32_FIND_DATAW data) {
    auto object = LookupHandleAs<CFindObject>(search);
    if (!object || !data) {
        SetLastError(object ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!object->Next(*data)) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return TRUE;
}

BOOL FindClose(HANDLE search) {
    // The type is checked before closing, so that a handle of another kind is refused here and
    // stays open.
    if (!LookupHandleAs<CFindObject>(search)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return CloseHandle(search);
}
