// The launcher's command line, its arguments separated by NUL bytes: every setting it takes must be one that
// may be given, and must come back from the settings file exactly as it was given, never cut or changed.
#include "common/config_file.h"
#include "platform/base/utf8.h"
#include "program/launch_options.h"
#include "program/launch_settings.h"
#include "tests/fuzz/fuzz_harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Turns each input into an argument list, has ParseLaunchOptions read it, and puts each setting it
// accepts through two checks. The key must be among LaunchSettableKeys, and the value must survive
// being written to a settings file and read back by a second object. A broken check ends the
// process through Fail, while a refused command line is a normal result.
constexpr const char16_t* kPath = u"\\TMP\\CONFIG.DAT";

[[noreturn]] void Fail(const char* what, const std::string& key) {
    std::fprintf(stderr, "%s: %s\n", what, key.c_str());
    std::abort();
}

// Ends every argument with a NUL, the last one too, which FuzzOne's splitting takes without adding
// an empty argument.
std::string Line(std::initializer_list<std::string_view> arguments) {
    std::string line;
    for (const std::string_view argument : arguments) {
        line += argument;
        line += '\0';
    }
    return line;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    return {
        Line({"--setting", "LANG=ENGLISH", "--setting", "GPS_COM_PORT=COM2:", "--setting", "REVICE=12.5"}),
        Line({"--setting", "SETTING_VERSION=9.9", "--setting", "LANG=KLINGON"}),
        Line({"--setting", "GPS_COM_PORT=" + std::string(127, 'A'), "--setting", "NAVIBACK_COLOR=20a0FF"}),
        Line({"--setting", "GPS_COM_PORT=COM1:\nLANG=JAPANESE", "--setting", "SCALE_NO=11"}),
        Line({"--setting", "GPS_COM_PORT=*COM2", "--setting", "MAX_REGIST_POINT_CNT=0", "--setting",
              "MAX_REGIST_GOAL_CNT=-1"}),
        Line({"--program-folder", "/card", "--device-root", "/root", "--script", "s.txt", "--help"}),
    };
}

void FuzzOne(std::string_view bytes) {
    std::vector<std::string> arguments = {"maplark"};
    for (std::size_t start = 0; start < bytes.size();) {
        // Without a further NUL, find gives npos and min cuts it to the size, so the last argument
        // runs to the end. "a\0\0b" gives "a", "" and "b".
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        arguments.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    // Pointers are taken only once the list is complete, because growing it could move the
    // strings.
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }
    LaunchOptions options;
    std::string error;
    if (!ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), options, error)) {
        return;
    }
    const std::vector<std::string_view> settable = LaunchSettableKeys();
    for (const auto& [key, value] : options.settings) {
        if (std::ranges::find(settable, key) == settable.end()) {
            Fail("a key that may not be given was taken", key);
        }
        // A fresh, empty store for each setting keeps one from hiding damage to another.
        CConfigFile store(std::vector<std::uint8_t>{});
        store.SetString(FromUtf8(key), FromUtf8(value));
        FuzzDevice().WriteFile(kPath, ""); // the folder
        if (store.Write(kPath) != 1) {
            Fail("the setting could not be written", key);
        }
        const CConfigFile stored(kPath);
        if (ToUtf8(stored.GetString(FromUtf8(key))) != value) {
            Fail("a setting taken came back from the settings file changed", key);
        }
    }
}
