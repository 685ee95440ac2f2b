// The program's entry on a host: where the storage card and the device's flash are, which front end shows
// the screen, and then the application object runs as on the device. What the device would only have
// shown or done silently (no display, another copy running) is said on standard error here.

#include "platform/base/utf8.h"
#include "platform/files/device_paths.h"
#include "platform/windows/close_signals.h"
#include "platform/windows/input_script.h"
#include "platform/windows/sdl_front_end.h"
#include "platform/windows/win_app.h"
#include "program/launch_options.h"
#include "program/trail_pilot_app.h"

#include <cstdio>
#include <string>
#include <utility>

namespace {

// Says why this start did not run the program, when the one-copy guard stopped it; answers the exit code,
// or -1 when the guard did not stop it.
int ReportGuardStop(const CTrailPilotApp& application, bool script) {
    const std::string root = GetDeviceRoot().string();
    if (application.InstanceGuardFailed()) {
        std::fprintf(
            stderr,
            "maplark: the device root %s cannot be used: its one-copy lock (%s/.instance) cannot be made\n",
            root.c_str(), root.c_str());
        return 1;
    }
    if (!application.FoundRunningInstance()) {
        return -1;
    }
    std::fprintf(stderr, "maplark: a copy of the program already runs on the device root %s; %s\n",
                 root.c_str(),
                 application.RaisedRunningInstance() ? "its window was brought to the front"
                                                     : "it did not answer the request to come to the front");
    if (script) {
        std::fputs("maplark: the script was not run; give it a device root of its own with --device-root\n",
                   stderr);
        return 1;
    }
    // A second start that raised the first did what a second start does.
    return 0;
}

// Says so when this start was given settings and did not store them: it did not run the program (no
// window, another copy running, a script that cannot be read) or could not save them. Answers whether
// the settings given, if any, were stored.
bool ReportSettingsNotStored(const CTrailPilotApp& application) {
    if (application.GetLaunchSettings().empty() || application.LaunchSettingsStored()) {
        return true;
    }
    std::fprintf(stderr, "maplark: the settings given with --setting were not stored%s\n",
                 application.FoundRunningInstance() ? ": end the copy that runs and start again to store them"
                                                    : "");
    return false;
}

} // namespace

int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!ParseLaunchOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "maplark: %s\nmaplark --help tells the options and the settings they take.\n",
                     error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(LaunchUsage().c_str(), stdout);
        return 0;
    }
    SetProgramFolder(options.programFolder.empty() ? DefaultProgramFolder() : options.programFolder);
    if (!options.deviceRoot.empty()) {
        SetDeviceRoot(options.deviceRoot);
    }

    CTrailPilotApp application;
    CTrailPilotApp::LaunchSettings settings;
    for (const auto& [key, value] : options.settings) {
        settings.emplace_back(FromUtf8(key), FromUtf8(value));
    }
    application.SetLaunchSettings(std::move(settings));
    InstallCloseSignals();
    const bool script = !options.script.empty();
    int code = 0;
    if (script) {
        code = RunHeadlessScript(options.script);
    } else {
        CSdlFrontEnd frontEnd;
        if (!frontEnd.Open("Maplark", error)) {
            std::fprintf(
                stderr,
                "maplark: no window can be opened (%s).\n"
                "Start it on a display (DISPLAY or WAYLAND_DISPLAY set; xvfb-run gives a virtual one), "
                "or without a window with --script FILE (see --help).\n",
                error.c_str());
            ReportSettingsNotStored(application);
            return 2;
        }
        code = AfxWinMain();
    }
    if (const int stopped = ReportGuardStop(application, script); stopped >= 0) {
        code = stopped;
    }
    // Settings asked for and not stored are a failure, also of a start that otherwise did what it is for.
    if (!ReportSettingsNotStored(application) && code == 0) {
        code = 1;
    }
    return code;
}
