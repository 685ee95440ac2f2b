// The Linux launcher's command line. The device's program takes no arguments; on a host it must be told
// where its storage card (the program folder) and its device root are, and which front end to use.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct LaunchOptions {
    // Empty: the bundled sample data (DefaultProgramFolder).
    std::filesystem::path programFolder;
    // Empty: MAPLARK_DEVICE_ROOT, else the user's data folder (DefaultDeviceRoot).
    std::filesystem::path deviceRoot;
    // A script of taps, waits and screenshots: runs headless on a virtual clock and ends with the script.
    std::string script;
    // Settings given as KEY=VALUE, in UTF-8, which the start stores in the device's settings (no screen of
    // the program sets the language or the receiver's port).
    std::vector<std::pair<std::string, std::string>> settings;
    bool help = false;
};

// false with the reason in `error` for an unknown option or a missing value.
bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error);
// What --help prints.
std::string LaunchUsage();
