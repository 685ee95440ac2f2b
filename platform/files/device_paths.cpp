/*
 * Keeps the two host folders that device paths are mapped to, the program folder and the device
 * root, and builds the device path of the program's module. Setters normalise and store a folder
 * and drop the cached listings; getters work out a default on first use. ResolveDevicePath, which
 * HostPathOf calls, asks back here for both folders. One mutex guards the settings, and the
 * setters take the listing cache's mutex while holding it, so code that holds the cache's mutex
 * must not call in here.
 */
#include "platform/files/device_paths.h"

#include "platform/base/last_error.h"
#include "platform/base/utf8.h"
#include "platform/files/device_path_resolver.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct FolderSettings {
    std::mutex mutex;
    fs::path programFolder; // empty: not computed yet
    fs::path deviceRoot;    // empty: not computed yet
    bool deviceRootReady = false;
};

FolderSettings& Settings() {
    static FolderSettings settings;
    return settings;
}

// An absolute path with every existing symbolic link resolved, so that the safety checks compare real
// folders.
fs::path Normalised(const fs::path& folder) {
    std::error_code error;
    fs::path absolute = fs::absolute(folder, error);
    if (error)
        absolute = folder;
    // weakly_canonical resolves the part that exists and keeps the rest, so a device root not
    // created yet is accepted. If it fails, the path is tidied as text only, with links left
    // unresolved.
    fs::path canonical = fs::weakly_canonical(absolute, error);
    return error ? absolute.lexically_normal() : canonical;
}

fs::path HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return fs::current_path();
}

// The folder a setting holds; on first use the normalised default, which is found outside the lock (it
// looks at the file system) and kept unless another thread has stored one meanwhile.
fs::path FolderOrDefault(fs::path FolderSettings::*setting, fs::path (*defaultFolder)()) {
    auto& settings = Settings();
    {
        std::lock_guard lock(settings.mutex);
        if (!(settings.*setting).empty())
            return settings.*setting;
    }
    fs::path folder = Normalised(defaultFolder());
    std::lock_guard lock(settings.mutex);
    fs::path& stored = settings.*setting;
    if (stored.empty())
        stored = std::move(folder);
    return stored;
}

} // namespace

fs::path DefaultProgramFolder() {
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        // For "/opt/app/bin/run" the walk looks in "/opt/app/bin", "/opt/app", "/opt" and "/"; the
        // nearest match wins.
        for (fs::path folder = executable.parent_path(); !folder.empty(); folder = folder.parent_path()) {
            const fs::path candidate = folder / "sample-data";
            if (fs::is_directory(candidate, error))
                return candidate;
            // The parent of "/" is "/" again, so the walk would not end without this test.
            if (folder == folder.root_path())
                break;
        }
    }
    return fs::current_path(error) / "sample-data";
}

fs::path DefaultDeviceRoot() {
    if (const char* root = std::getenv(kDeviceRootVariable); root && *root)
        return root;
    // The XDG rule: XDG_DATA_HOME counts only when it is an absolute path.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "maplark" / "device";
    return HomeFolder() / ".local" / "share" / "maplark" / "device";
}

void SetProgramFolder(const fs::path& hostFolder) {
    auto& settings = Settings();
    fs::path folder = Normalised(hostFolder.empty() ? DefaultProgramFolder() : hostFolder);
    std::lock_guard lock(settings.mutex);
    settings.programFolder = std::move(folder);
    ForgetFolderListings();
}

fs::path GetProgramFolder() {
    return FolderOrDefault(&FolderSettings::programFolder, DefaultProgramFolder);
}

void SetDeviceRoot(const fs::path& hostFolder) {
    auto& settings = Settings();
    fs::path folder = Normalised(hostFolder.empty() ? DefaultDeviceRoot() : hostFolder);
    std::lock_guard lock(settings.mutex);
    settings.deviceRoot = std::move(folder);
    // The new root may not exist yet, so DeviceRootForUse has to create it again.
    settings.deviceRootReady = false;
    ForgetFolderListings();
}

fs::path GetDeviceRoot() {
    return FolderOrDefault(&FolderSettings::deviceRoot, DefaultDeviceRoot);
}

fs::path DeviceRootForUse() {
    fs::path root = GetDeviceRoot();
    auto& settings = Settings();
    std::lock_guard lock(settings.mutex);
    // Another thread may have set a different root since GetDeviceRoot; the flag must not then be
    // set for a folder that was not created.
    if (!settings.deviceRootReady && settings.deviceRoot == root) {
        // The device's root folder always exists; a failure here shows later as a missing path.
        std::error_code error;
        fs::create_directories(root, error);
        settings.deviceRootReady = !error;
    }
    return root;
}

fs::path HostPathOf(std::u16string_view devicePath) {
    ResolvedPath resolved = ResolveDevicePath(devicePath);
    // Only a refused path gives an empty result; a path to a missing file still gives its host
    // path.
    return resolved.Ok() ? resolved.host : fs::path();
}

DWORD GetModuleFileNameW(HMODULE /*module*/, LPWSTR buffer, DWORD size) {
    std::u16string name;
    name.reserve(kProgramFolderDeviceName.size() + kModuleFileName.size() + 2);
    name += u'\\';
    name += kProgramFolderDeviceName;
    name += u'\\';
    name += kModuleFileName;
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // size counts the closing zero: a name of 20 units needs 21. With size 20 it is cut to 19
    // units plus the zero, and the answer is size itself, which tells the caller that the name was
    // cut.
    if (name.size() >= size) {
        name.copy(buffer, size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    return static_cast<DWORD>(name.size());
}
