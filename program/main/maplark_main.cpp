// The program's entry on a host: where the storage card and the device's flash are, which front end shows
// the screen, and then the application object runs as on the device.

#include "platform/files/device_paths.h"
#include "platform/windows/close_signals.h"
#include "platform/windows/input_script.h"
#include "platform/windows/sdl_front_end.h"
#include "platform/windows/win_app.h"
#include "program/launch_options.h"
#include "program/trail_pilot_app.h"

#include <cstdio>

int main(int argc, char** argv) {
    LaunchOptions options;
    std::string error;
    if (!ParseLaunchOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "maplark: %s\n%s", error.c_str(), LaunchUsage().c_str());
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
    InstallCloseSignals();
    if (!options.script.empty()) {
        return RunHeadlessScript(options.script);
    }
    CSdlFrontEnd frontEnd;
    if (!frontEnd.Open("Maplark", error)) {
        std::fprintf(stderr, "maplark: no window can be opened (%s); --script runs without one\n", error.c_str());
        return 2;
    }
    return AfxWinMain();
}
