// Where the device's paths live on this host.
//
// The program names files with device paths: backslashes (slashes work too), no drive letter. Two host
// folders hold everything it can reach:
// - the program folder, the device's storage card, which the program sees as "\Storage Card\" and from
//   which it takes its own module path "\Storage Card\maplark.exe";
// - the device root, under which every other absolute device path lies ("\ResidentFlash\KT-482\...").
// Names are looked up without regard to case, as on the device's FAT file systems.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#include <filesystem>
#include <string_view>

// The device name of the program folder, and the program's file name in it.
inline constexpr std::u16string_view kProgramFolderDeviceName = u"Storage Card";
inline constexpr std::u16string_view kModuleFileName = u"maplark.exe";

// The environment variable that moves the device root.
inline constexpr const char* kDeviceRootVariable = "MAPLARK_DEVICE_ROOT";

// Sets the host folder that stands for the storage card; an empty path restores the default. The folder
// need not exist (a missing folder reads as a removed card).
void SetProgramFolder(const std::filesystem::path& hostFolder);
std::filesystem::path GetProgramFolder();
// The bundled sample data: the folder "sample-data" of the source tree that the running executable was
// built in (searched upwards from the executable's folder), else "sample-data" in the current folder.
std::filesystem::path DefaultProgramFolder();

// Sets the host folder under which the device's other paths lie; an empty path restores the default. The
// folder is created when it is first used.
void SetDeviceRoot(const std::filesystem::path& hostFolder);
std::filesystem::path GetDeviceRoot();
// MAPLARK_DEVICE_ROOT when set, else the user's XDG data folder followed by "maplark/device".
std::filesystem::path DefaultDeviceRoot();

// The host path that a device path names, found without regard to case (components that do not exist
// keep the case given); empty when the path is malformed or climbs out of the mapped folders.
std::filesystem::path HostPathOf(std::u16string_view devicePath);

// The program's file name in device form (there is one module, whatever the handle), "\Storage
// Card\maplark.exe". Answers the number of characters copied without the NUL; a buffer that is too small
// receives the name cut to size - 1 characters and a NUL, and the answer is size with
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
    return GetModuleFileNameW(module, buffer, size);
}
