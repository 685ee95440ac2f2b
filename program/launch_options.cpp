/*
 * Turns the command line into LaunchOptions and builds the help text. Parsing goes through the
 * arguments once, from left to right, and stops at the first error with its reason in `error`.
 * Settings are checked by CheckLaunchSetting and only collected here, in the order given. The help
 * ends with LaunchSettingsList, which draws on the same table as that check, so the keys listed
 * are the keys accepted.
 */
#include "program/launch_options.h"

#include "program/launch_settings.h"

#include <string_view>

// Fills `options` as it goes, so after false it may already hold the values of earlier arguments
// and should not be used. With no arguments it returns true and leaves `options` as it was.
bool ParseLaunchOptions(int argc, const char* const* argv, LaunchOptions& options, std::string& error) {
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            // Does not end the parsing: an error in a later argument still makes the call return
            // false.
            options.help = true;
            continue;
        }
        // The name is checked before the value, so an unknown option at the end of the line is
        // reported as unknown, not as lacking a value.
        if (option != "--program-folder" && option != "--device-root" && option != "--script" &&
            option != "--setting") {
            error = "unknown option " + std::string(option);
            return false;
        }
        // An empty argument counts as missing, so none of these options can be given an empty
        // value.
        if (i + 1 >= argc || std::string_view(argv[i + 1]).empty()) {
            error = std::string(option) + " needs a value";
            return false;
        }
        // Steps over the value so that the loop does not read it as an option; the check above
        // guarantees that it exists. A repeated folder or script replaces the earlier one, while
        // settings add up.
        const char* value = argv[++i];
        if (option == "--program-folder") {
            options.programFolder = value;
        } else if (option == "--device-root") {
            options.deviceRoot = value;
        } else if (option == "--setting") {
            const std::string_view setting = value;
            // Splits at the first "=", so a value may contain more of them. LANG=ENGLISH has it at
            // 4: the key is the first 4 characters and the value starts at 5. GPS_COM_PORT= has it
            // at 12 and gives an empty value, which is left to CheckLaunchSetting to judge. No "="
            // at all, or one at 0, which means no key, is refused.
            const std::size_t equals = setting.find('=');
            if (equals == 0 || equals == std::string_view::npos) {
                error = "--setting needs KEY=VALUE, not " + std::string(setting);
                return false;
            }
            const std::string_view key = setting.substr(0, equals);
            const std::string_view settingValue = setting.substr(equals + 1);
            // Checked here, before anything is stored: one refused setting stores none of them.
            if (const std::string refused = CheckLaunchSetting(key, settingValue); !refused.empty()) {
                error = "--setting refused: " + refused + ". No setting was stored.";
                return false;
            }
            // Copies the key and value into strings, as the views only point into argv.
            options.settings.emplace_back(key, settingValue);
        } else {
            // Only --script is left here, because the test of names above lets just four through.
            // A new option with a value needs its name there and a branch of its own, or its value
            // would land in `script`.
            options.script = value;
        }
    }
    return true;
}

std::string LaunchUsage() {
    // A raw string, printed exactly as laid out here, line breaks and indents included. A closing
    // parenthesis directly followed by a double quote would end it early.
    return R"(Usage: maplark [--program-folder DIR] [--device-root DIR] [--setting KEY=VALUE ...]
               [--script FILE]

Starts the navigation program in an 800 x 480 window on the display (DISPLAY or WAYLAND_DISPLAY; without
one it says so and ends: use --script). The mouse is the finger: a click is a tap. On the map a tap centres
the map on that point, and a press held for two seconds scrolls the map towards the pointer until the
button is let go; the map does not follow a drag. The menu's end button, the window's close button, Ctrl+C
in the terminal and SIGTERM end the program alike; the settings and the volume are kept.

  --program-folder DIR  the storage card: map data, INIT (factory settings and points), SYSTEM (skin and
                        voices). Default: the sample world the build writes into sample-data/.
  --device-root DIR     the device's flash memory, where the settings, the volume, registered points and
                        GPS logs are kept between runs. Default: $MAPLARK_DEVICE_ROOT, else
                        ~/.local/share/maplark/device (or $XDG_DATA_HOME/maplark/device).
  --setting KEY=VALUE   stores a setting in the device's settings at the start, kept for later runs as
                        every setting is: LANG=ENGLISH for English screens (LANG=JAPANESE back),
                        GPS_COM_PORT=COM2: for the receiver on another port. May be repeated. The keys
                        and values it takes are listed below; any other, a control character or a
                        value longer than 127 characters ends the start with exit code 2 before any
                        setting is stored.
  --script FILE         runs without a window on a virtual clock, driven by the script's lines:
                          tap X Y | press X Y | move X Y | release X Y   the finger on the screen
                          wait MS                                        let time pass (timers fire)
                          shot FILE.png                                  write the screen to a PNG
                          power on | power battery PERCENT | power unknown
                        and ends when the script runs out. A line that is not understood, or a shot
                        that cannot be written, ends it with exit code 1, naming the line.
  --help                this text.

A GPS receiver: the settings name its port (GPS_COM_PORT; "COM1:" in the sample world's factory
settings), and the environment maps the name to the host's serial device: MAPLARK_COM1=/dev/ttyUSB0 (only a
terminal device is opened). The receiver speaks NMEA 0183. A raw log "replay.log" in the program folder's
tmp/ folder is replayed instead when the program folder holds a file named REPLAY.R2; REPLAY.R1 records the
port into that log.

Only one copy runs per device root: a second start brings the first one's window to the front, says so
and ends, with exit code 1 when it was given a script (not run) or settings (not stored).

The settings that --setting takes (KEY=VALUES, then what the key sets; N: a whole number, X.X: a number):
)" + LaunchSettingsList();
}
