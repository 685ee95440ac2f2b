#include "program/launch_settings.h"

#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/utf8.h"
#include "platform/files/serial_port.h"
#include "platform/files/serial_port_names.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

// How the program reads a key's value, and so what the launcher takes for it.
enum class Takes {
    OneOf,       // one of the listed words, exactly (case and all): the program compares the text
    WholeNumber, // a decimal integer from minimum to maximum
    Number,      // a decimal number, with or without a fraction, from minimum to maximum
    PortName,    // a serial port's name ("COM1:"), "*" before it for chunked reads, or nothing for none
    BaudRate,    // a rate in baud that the serial port runs at
    Colour,      // six hexadecimal digits RRGGBB
};

struct SettableKey {
    std::string_view key;
    Takes takes;
    // What the key sets, as --help says it.
    std::string_view sets;
    std::vector<std::string_view> words = {};
    double minimum = 0;
    double maximum = INT_MAX;
};

const std::vector<std::string_view> kYesNo = {"YES", "NO"};
constexpr double kAnyNumber = std::numeric_limits<double>::max();

SettableKey OneOf(std::string_view key, std::vector<std::string_view> words, std::string_view sets) {
    return {key, Takes::OneOf, sets, std::move(words)};
}
SettableKey WholeNumber(std::string_view key, std::string_view sets, double minimum = 0,
                        double maximum = INT_MAX) {
    return {key, Takes::WholeNumber, sets, {}, minimum, maximum};
}
SettableKey Number(std::string_view key, std::string_view sets, double minimum = 0) {
    return {key, Takes::Number, sets, {}, minimum, kAnyNumber};
}
SettableKey Text(std::string_view key, Takes takes, std::string_view sets) {
    return {key, takes, sets};
}

// In the factory settings' order. A key of words reads only its exact words: any other text acts as the
// key's default without a word, so it is refused here.
const std::vector<SettableKey>& SettableKeys() {
    // clang-format off
    static const std::vector<SettableKey> keys = {
        // The start-up and the receiver.
        OneOf("LOG_MODE", kYesNo, "YES records what the receiver sends into tmp/replay.log"),
        OneOf("LANG", {"ENGLISH", "JAPANESE"}, "the screens' language"),
        OneOf("SOUND", kYesNo, "the voice prompts and clicks"),
        Text("GPS_COM_PORT", Takes::PortName, "the receiver's port (COM1: and so on, *COM1: in chunks); empty: none"),
        Text("GPS_DATA_RATE", Takes::BaudRate, "the receiver's rate in baud"),
        OneOf("GPS_DEBUG_MODE", {"0", "1", "2"},
              "the receiver: 0 read, 1 read and recorded, 2 the record replayed"),
        // The main map.
        OneOf("SCALE_SETTING", {"0", "1"}, "the scale buttons: 0 from 20 m to 100 km, 1 from 50 m to 200 km"),
        WholeNumber("SCALE_NO", "the map's scale button, 0 the closest", 0, MAIN_MAP_USER_SCALE_COUNT - 1),
        OneOf("MAP_VIEW_MODE", {"2D", "BIRDVIEW"}, "the map flat or in bird's-eye view"),
        OneOf("MAP_REVOLVES_MODE", kYesNo, "YES turns the flat map with the heading"),
        OneOf("SWITCH_DAY_NIGHT_MODE", kYesNo, "YES switches day and night by the clock"),
        OneOf("DAY_NIGHT_COND", {"DAY", "NIGHT"}, "the map's colours when the clock does not switch them"),
        OneOf("DEST_DIRECT_LINE_MODE", kYesNo, "the straight line to the goal"),
        OneOf("CROSS_ZOOM_MAP_MODE", kYesNo, "the enlarged map of the next crossing"),
        OneOf("MAP_FONT_SIZE", {"SIZE_LARGE", "SIZE_NOMAL", "SIZE_SMALL"}, "the size of the map's names"),
        OneOf("MAP_ICON_VOLUME", {"VOLUME_MANY", "VOLUME_NORMAL", "VOLUME_SINGLE"},
              "how closely the map's names and symbols stand"),
        OneOf("MY_DISPLAY_TYPE", {"ICON_01", "ICON_02"}, "the vehicle mark"),
        Text("NAVIBACK_COLOR", Takes::Colour, "the guidance panels' background"),
        OneOf("GEO_TYPE", {"TOKYO", "WORLD"}, "the datum of the track logs"),
        OneOf("ONESEG_USE", kYesNo, "the map's one-seg (TV) button"),
        OneOf("ETC_USE", kYesNo, "routes for a car with an ETC toll card"),
        // The guidance panels.
        WholeNumber("ZOOM_CROSS_DIST_FAR", "metres before a crossing its enlarged map shows"),
        WholeNumber("SHOW_NAVI_BOARD_DIST", "metres before a crossing its direction boards show"),
        WholeNumber("SHOW_NAVI_JCT_DIST", "metres before a junction its picture shows"),
        WholeNumber("SEARCH_NEXT_JCT_DIST", "metres ahead the next junction is looked for"),
        WholeNumber("SEARCH_NEXT_LANE_DIST", "metres ahead the next lanes are looked for"),
        WholeNumber("HIGH_WAY_ENTER_DIST", "metres before an expressway entrance its picture shows"),
        OneOf("SHOW_BRANCH", kYesNo, "the expressway branch pictures"),
        WholeNumber("SHOW_BRANCH_DIST", "metres before a branch its picture shows"),
        OneOf("SHOW_GRADE", kYesNo, "the grade-separation pictures"),
        WholeNumber("SHOW_GRADE_DIST", "metres before a grade separation its picture shows"),
        OneOf("SHOW_HIGHWAY_ENTER", kYesNo, "the expressway entrance pictures"),
        // Routes, the destinations and the track log.
        OneOf("MOVE_TYPE", {"CAR", "WALK"}, "car or walking routes at the start"),
        WholeNumber("AUTO_HIGHWAY_USE_DIST", "km to the goal from which a route may take expressways"),
        WholeNumber("MAX_REGIST_GOAL_CNT", "the most destinations kept; 0 or less: 20", INT_MIN),
        OneOf("USE_WAY_POINT", kYesNo, "YES routes through the via point"),
        OneOf("GET_GPS_LOG", kYesNo, "YES keeps a track log of every guidance"),
        // Following the route.
        OneOf("AUTO_REROUTE_MODE", kYesNo, "YES searches again off the route"),
        Number("REVICE", "the vehicle mark's look-ahead: metres per km/h"),
        Number("REVICE_MAX", "the longest look-ahead in metres"),
        Number("REVICE_MIN", "the shortest look-ahead in metres"),
        Number("REROUTE_DIST_FROM_START", "how far from the start a car off the route searches again"),
        Number("ROUTE_MATCH_DIST_INIT", "metres a fix may lie off a new route; below 0: from its error",
               -kAnyNumber),
        WholeNumber("REROUTE_LIMIT", "partial searches again before a full one; -1: no limit", -1),
        WholeNumber("REROUTE_FAILURE_LIMIT", "failed searches again before another way is tried"),
        OneOf("REROUTE_FAILURE_ANOTHER", kYesNo, "YES tries another way after those failures"),
        Number("ROAD_MATCH_ANGLE_LIMIT", "degrees a road may turn from the heading to be matched"),
        Number("ROAD_MATCH_DIST_LIMIT", "metres a road may lie from the fix to be matched"),
        Number("ROAD_MATCH_IMPORTANCE_ANGLE", "the weight of the heading in the road match"),
        WholeNumber("ROAD_TYPE_HIGHWAY_SPEED", "km/h from which a car is taken to be on the expressway"),
        WholeNumber("ROAD_TYPE_HIGHWAY_LIMIT", "fixes in a row at that speed before it is"),
        WholeNumber("ROAD_TYPE_NORMAL_SPEED", "km/h up to which a car is taken to be off the expressway"),
        WholeNumber("ROAD_TYPE_NORMAL_LIMIT", "fixes in a row at that speed before it is"),
        WholeNumber("ROAD_TYPE_EVENT_INTERVAL", "seconds at least between two such changes"),
        // The searches and the registered points.
        Number("AREA_SEARCH_RADIUS", "the nearby search's radius in metres"),
        WholeNumber("SEARCH_MAX_AREA", "the most hits of the nearby search", 1),
        WholeNumber("MAX_REGIST_POINT_CNT", "the most registered points of a category; 0 or less: 100",
                    INT_MIN),
    };
    // clang-format on
    return keys;
}

// The keys that the program keeps for itself, with what each is.
struct KeptKey {
    std::string_view key;
    std::string_view what;
};
constexpr KeptKey kProgramKeptKeys[] = {
    {"SETTING_VERSION", "the settings' version, which each start compares with the factory settings'"},
    {"PRODUCT_VERSION", "the program's version, which its screens show"},
    {"UPDATE_PATH", "the updater that the settings screen starts, named by the factory settings alone"},
    {"LAST_VIEW_X", "where the map was left, which the program writes as it goes"},
    {"LAST_VIEW_Y", "where the map was left, which the program writes as it goes"},
    {"END_NAVI_PROCESSING", "the guidance to resume, which the program writes as it guides"},
    {"NAVI_COND_MODEG", "the route of the guidance to resume, which the program writes as it guides"},
};

// The bytes of the control character at text[i], 0 when none starts there: C0, DEL and, in UTF-8, C1
// (U+0080 to U+009F).
std::size_t ControlCharacterAt(std::string_view text, std::size_t i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) {
        return 1;
    }
    const bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0;
    return c1 ? 2 : 0;
}

bool HoldsControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (ControlCharacterAt(text, i) != 0) {
            return true;
        }
    }
    return false;
}

bool IsUtf8(std::string_view text) {
    return ToUtf8(FromUtf8(text)) == text;
}

// The text for a message: the bytes of control characters, and every byte above ASCII of text that is not
// UTF-8, as \xNN.
std::string Printable(std::string_view text) {
    const bool utf8 = IsUtf8(text);
    std::string out;
    std::size_t escapedUntil = 0; // past the last byte of the control character met last
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        escapedUntil = std::max(escapedUntil, i + ControlCharacterAt(text, i));
        if (i < escapedUntil || (!utf8 && byte >= 0x80)) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A whole decimal number, an optional minus sign and digits, with a fraction when `fraction` is allowed.
bool ReadNumber(std::string_view text, bool fraction, double& number) {
    std::size_t i = text.starts_with('-') ? 1 : 0;
    const auto digits = [&] {
        const std::size_t first = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        return i > first;
    };
    if (!digits()) {
        return false;
    }
    if (fraction && i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i != text.size()) {
        return false;
    }
    return std::from_chars(text.data(), text.data() + text.size(), number).ec == std::errc();
}

// The words with `separator` between them and `last` before the last one.
std::string Words(const std::vector<std::string_view>& words, std::string_view separator,
                  std::string_view last) {
    std::string out;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) {
            out += i + 1 == words.size() ? last : separator;
        }
        out += words[i];
    }
    return out;
}

std::string Figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What a key takes, as a message says it after "takes".
std::string WhatItTakes(const SettableKey& key) {
    switch (key.takes) {
    case Takes::OneOf:
        return Words(key.words, ", ", " or ");
    case Takes::WholeNumber:
    case Takes::Number: {
        const std::string kind = key.takes == Takes::WholeNumber ? "a whole number" : "a number";
        if (key.minimum <= INT_MIN) {
            return kind;
        }
        if (key.maximum < INT_MAX) {
            return kind + " from " + Figure(key.minimum) + " to " + Figure(key.maximum);
        }
        return kind + " of " + Figure(key.minimum) + " or more";
    }
    case Takes::PortName:
        return "a serial port's name such as COM1: or *COM1: (nothing: no receiver)";
    case Takes::BaudRate:
        return "a rate in baud that a serial port runs at (4800, 9600 and so on)";
    case Takes::Colour:
        return "a colour as six hexadecimal digits RRGGBB";
    }
    return {};
}

// What the list of --help shows as the key's values.
std::string ValuesShown(const SettableKey& key) {
    switch (key.takes) {
    case Takes::OneOf:
        return Words(key.words, "|", "|");
    case Takes::WholeNumber:
        return key.maximum < INT_MAX ? Figure(key.minimum) + ".." + Figure(key.maximum) : "N";
    case Takes::Number:
        return "X.X";
    case Takes::PortName:
        return "PORT";
    case Takes::BaudRate:
        return "BAUD";
    case Takes::Colour:
        return "RRGGBB";
    }
    return {};
}

bool TakesValue(const SettableKey& key, std::string_view value) {
    double number = 0;
    switch (key.takes) {
    case Takes::OneOf:
        return std::ranges::find(key.words, value) != key.words.end();
    case Takes::WholeNumber:
    case Takes::Number:
        return ReadNumber(value, key.takes == Takes::Number, number) && number >= key.minimum &&
               number <= key.maximum;
    case Takes::PortName: {
        // The receiver reads a port named after a "*" in chunks of its own size.
        const std::string_view port = value.starts_with('*') ? value.substr(1) : value;
        return value.empty() || !SerialPortKeyOf(FromUtf8(port).View()).empty();
    }
    case Takes::BaudRate:
        return ReadNumber(value, false, number) && number <= UINT32_MAX &&
               IsSerialPortRate(static_cast<DWORD>(number));
    case Takes::Colour:
        return value.size() == 6 && std::ranges::all_of(value, [](char c) {
                   return std::isxdigit(static_cast<unsigned char>(c)) != 0;
               });
    }
    return false;
}

} // namespace

std::string CheckLaunchSetting(std::string_view key, std::string_view value) {
    const auto& keys = SettableKeys();
    const auto settable = std::ranges::find(keys, key, &SettableKey::key);
    if (settable == keys.end()) {
        const auto kept = std::ranges::find(kProgramKeptKeys, key, &KeptKey::key);
        if (kept != std::end(kProgramKeptKeys)) {
            return std::string(key) + " is kept by the program itself: " + std::string(kept->what);
        }
        return Printable(key) + " is not a setting that may be given";
    }
    const std::string name(key);
    if (!IsUtf8(value)) {
        return "the value of " + name + " is not UTF-8 text (" + Printable(value) + ")";
    }
    if (HoldsControlCharacter(value)) {
        return "the value of " + name + " holds a control character (" + Printable(value) + ")";
    }
    if (FromUtf8(value).GetLength() > CConfigFile::kLongestText) {
        return "the value of " + name + " is longer than the " + std::to_string(CConfigFile::kLongestText) +
               " characters a setting holds";
    }
    if (!TakesValue(*settable, value)) {
        return name + " takes " + WhatItTakes(*settable) + ", not \"" + Printable(value) + "\"";
    }
    return {};
}

std::string LaunchSettingsList() {
    // What a key sets starts in this column, on a line of its own under a key whose values reach it.
    constexpr std::size_t kColumn = 46;
    std::string list;
    for (const SettableKey& key : SettableKeys()) {
        std::string line = "  " + std::string(key.key) + "=" + ValuesShown(key);
        if (line.size() + 2 > kColumn) {
            line += "\n";
            line.append(kColumn, ' ');
        } else {
            line.resize(kColumn, ' ');
        }
        list += line + std::string(key.sets) + "\n";
    }
    return list;
}

std::vector<std::string_view> LaunchSettableKeys() {
    std::vector<std::string_view> keys;
    for (const SettableKey& key : SettableKeys()) {
        keys.push_back(key.key);
    }
    return keys;
}

std::vector<std::string_view> ProgramKeptSettingKeys() {
    std::vector<std::string_view> keys;
    for (const KeptKey& kept : kProgramKeptKeys) {
        keys.push_back(kept.key);
    }
    return keys;
}
