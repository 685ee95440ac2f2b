/*
 * Turns device paths into host paths on a file system that may tell upper from lower case.
 * ResolveDevicePath first works on the text: it splits, checks and picks the program folder or
 * device root. It then tries the path with the case given, and only when that fails walks it
 * component by component, asking FindWithoutCase for missing names. Those look-ups share one
 * mutex-guarded cache of folder listings, which ForgetFolderListings empties. CheckSafeToModify
 * judges a resolved path before a change, and Win32ErrorFromErrno translates host errors.
 */
#include "platform/files/device_path_resolver.h"

#include "platform/base/cstring.h"
#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/device_paths.h"

#include <cerrno>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char16_t ch) {
    return ch == u'\\' || ch == u'/';
}

bool IsWildcard(char16_t ch) {
    return ch == u'*' || ch == u'?';
}

// Characters that a FAT name cannot hold; a colon would name a drive or a device.
bool IsForbiddenInName(char16_t ch) {
    return ch < 0x20 || ch == u'<' || ch == u'>' || ch == u':' || ch == u'"' || ch == u'|';
}

// The listing of one host folder, keyed by folded name, reused while the folder is unchanged.
struct FolderListing {
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::u16string, std::string> byFoldedName;
};

constexpr std::size_t kMaxCachedListings = 256;

struct ListingCache {
    std::mutex mutex;
    std::unordered_map<std::string, FolderListing> listings;
};

ListingCache& Cache() {
    static ListingCache cache;
    return cache;
}

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

void ReadListing(const fs::path& folder, FolderListing& listing) {
    listing.byFoldedName.clear();
    const HostFolderReader dir = OpenHostFolder(folder);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        // try_emplace leaves an earlier entry in place. With "A.txt" and "a.txt" both under the
        // key "a.txt", the value ends as "A.txt", which sorts first, whatever order readdir gives.
        auto [it, inserted] = listing.byFoldedName.try_emplace(FoldCase(FromUtf8(name).View()), name);
        // Two names that differ only in case: take the same one every time.
        if (!inserted && name < it->second)
            it->second = name;
    }
}

// The name in the folder that equals the given one without regard to case.
std::optional<std::string> FindWithoutCase(const fs::path& folder, std::u16string_view name) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    auto& cache = Cache();
    std::lock_guard lock(cache.mutex);
    // At 256 listings a new folder empties the whole cache, a known one does not. This must come
    // before the reference below is taken, which clearing would leave dangling.
    if (cache.listings.size() >= kMaxCachedListings && !cache.listings.contains(folder.native()))
        cache.listings.clear();
    FolderListing& listing = cache.listings[folder.native()];
    // A new entry has zero stamps and so is read at once; later the inode shows a folder replaced
    // under the same path, and the time one whose entries changed.
    if (listing.inode != info.st_ino || !SameTime(listing.modified, info.st_mtim)) {
        // Stamped only once read whole: a reading cut short by lack of memory is read again next time.
        ReadListing(folder, listing);
        listing.inode = info.st_ino;
        listing.modified = info.st_mtim;
    }
    auto it = listing.byFoldedName.find(FoldCase(name));
    if (it == listing.byFoldedName.end())
        return std::nullopt;
    return it->second;
}

bool Exists(const fs::path& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link whose target is missing still counts as
    // existing. ResolveDevicePath reads the errno that a failure leaves here.
    return lstat(path.c_str(), &info) == 0;
}

ResolvedPath Refused(DWORD error) {
    ResolvedPath result;
    result.error = error;
    return result;
}

} // namespace

std::u16string FoldCase(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& ch : folded)
        ch = ToLowerChar(ch);
    return folded;
}

DWORD ResolvedPath::MissingError() const {
    if (exists)
        return ERROR_SUCCESS;
    return parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

ResolvedPath ResolveDevicePath(std::u16string_view devicePath, bool allowWildcards) {
    if (devicePath.empty())
        return Refused(ERROR_PATH_NOT_FOUND);
    if (devicePath.size() >= static_cast<std::size_t>(MAX_PATH))
        return Refused(ERROR_FILENAME_EXCED_RANGE);

    // Split into components; "." stays where it is and ".." goes back one folder, but never above the
    // device's root.
    std::vector<std::u16string_view> components;
    std::size_t start = 0;
    // "\Docs\.\..\a.txt" ends as "a.txt" alone: the empty piece before the first separator is
    // skipped, "Docs" is pushed, "." ignored, and ".." takes "Docs" off again.
    while (start <= devicePath.size()) {
        std::size_t end = start;
        while (end < devicePath.size() && !IsSeparator(devicePath[end]))
            ++end;
        const std::u16string_view component = devicePath.substr(start, end - start);
        if (component == u"..") {
            if (components.empty())
                return Refused(ERROR_ACCESS_DENIED);
            components.pop_back();
        } else if (!component.empty() && component != u".") {
            components.push_back(component);
        }
        start = end + 1;
    }
    // Checked after the split, so a component that ".." removed is not looked at. With
    // allowWildcards "\Docs\*.txt" passes, but "\D*\a.txt" is refused because the pattern is not
    // in the last component.
    for (std::size_t i = 0; i < components.size(); ++i) {
        const bool last = i + 1 == components.size();
        for (char16_t ch : components[i]) {
            if (IsForbiddenInName(ch) || (IsWildcard(ch) && !(allowWildcards && last)))
                return Refused(ERROR_INVALID_NAME);
        }
    }

    ResolvedPath result;
    result.trailingSeparator = IsSeparator(devicePath.back());
    static const std::u16string programFolderName = FoldCase(kProgramFolderDeviceName);
    // The program folder is recognised in the first component only, without regard to case, and
    // that component is dropped because the host folder stands for it.
    if (!components.empty() && FoldCase(components.front()) == programFolderName) {
        result.root = GetProgramFolder();
        components.erase(components.begin());
    } else {
        result.root = DeviceRootForUse();
    }
    result.host = result.root;
    if (components.empty()) {
        result.isMappedRoot = true;
        result.exists = IsHostFolder(result.root);
        result.parentExists = true;
        return result;
    }
    result.lastName = components.back();

    std::size_t toResolve = components.size();
    const bool pattern =
        allowWildcards && components.back().find_first_of(u"*?") != std::u16string_view::npos;
    if (pattern)
        --toResolve;

    // Most paths exist with the case given: one stat answers them.
    if (!pattern) {
        fs::path exact = result.root;
        for (std::u16string_view component : components)
            exact /= ToUtf8(component);
        if (Exists(exact)) {
            result.host = std::move(exact);
            result.exists = true;
            result.parentExists = true;
            return result;
        }
    }

    std::size_t i = 0;
    for (; i < toResolve; ++i) {
        const std::string name = ToUtf8(components[i]);
        fs::path candidate = result.host / name;
        if (Exists(candidate)) {
            result.host = std::move(candidate);
            continue;
        }
        // Taken before any other call can overwrite errno. Only a missing name is worth a search
        // by folded case; an unreadable folder or a file used as a folder ends the walk.
        const bool missingInFolder = errno == ENOENT;
        std::optional<std::string> found;
        if (missingInFolder)
            found = FindWithoutCase(result.host, components[i]);
        if (!found)
            break;
        result.host /= *found;
    }
    if (i == toResolve && !pattern) {
        result.exists = true;
        result.parentExists = true;
        return result;
    }
    // i counts the components found. If "b" is missing in "\a\b\c", i is 1 and 1 + 1 < 3, so the
    // parent is missing; if only "c" is, i is 2 and the folder reached decides. A pattern whose
    // folders are all found stops at that same place, as its last component is not looked up.
    result.parentExists = i + 1 >= components.size() && IsHostFolder(result.host);
    for (; i < components.size(); ++i)
        result.host /= ToUtf8(components[i]);
    return result;
}

bool CheckSafeToModify(const ResolvedPath& path) {
    if (!path.Ok()) {
        SetLastError(path.error);
        return false;
    }
    if (path.isMappedRoot) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Every folder from the mapped folder down to the parent must be a real folder, not a link.
    const fs::path relative = path.host.lexically_relative(path.root);
    if (relative.empty() || *relative.begin() == "..") {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    fs::path folder = path.root;
    // The last component is left out, so a link itself passes and only links on the way to it are
    // refused: for "a/b/c" the folders "a" and "a/b" are tested. A folder that lstat cannot find
    // counts as no link.
    const fs::path parent = relative.parent_path();
    for (const fs::path& component : parent) {
        folder /= component;
        struct stat info {};
        if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
    }
    return true;
}

bool IsHostFolder(const fs::path& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

HostFolderReader OpenHostFolder(const fs::path& folder) {
    return HostFolderReader(opendir(folder.c_str()), &closedir);
}

void ForgetFolderListings() {
    // Needed beside the stamps, because two changes within one tick of the host's time stamps can
    // leave the same st_mtim.
    auto& cache = Cache();
    std::lock_guard lock(cache.mutex);
    cache.listings.clear();
}

DWORD Win32ErrorFromErrno(int error) {
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case EBUSY:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ELOOP:
        return ERROR_INVALID_NAME;
    default:
        // An unlisted code such as EIO ends here, and FileExceptionCause reports it as hardIO.
        return ERROR_WRITE_FAULT;
    }
}
