// What the launcher takes for the device's settings: the keys a user may set and the values each takes,
// held to the factory settings and the settings screen, and every other setting refused with its reason.
#include "app/setting_rows.h"
#include "common/navi_common.h"
#include "platform/base/utf8.h"
#include "program/launch_options.h"
#include "program/launch_settings.h"
#include "tools/writers/factory_settings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// One key and value given to the check, with what must come of it. The rows fill the fields by
// position, so a field put in anywhere but at the end shifts the meaning of each row.
struct Case {
    const char* legend;
    std::string key;
    std::string value;
    // Empty: taken; else a part of the reason it is refused.
    std::string refused;
};

// The rows go to the check directly, without a command line, so a key may hold a blank, a line
// break or a byte that is not UTF-8. Some rows stand on both sides of a limit: SCALE_NO is taken
// at 11 and refused at 12, REROUTE_LIMIT is taken at -1 and refused at -2.
TEST(LaunchSettingsTest, TakesTheValuesTheProgramReadsAndRefusesEveryOtherWithItsReason) {
    // 127 characters is the most a value may have: this one is taken as a port name, and the same
    // with one more A, 128 in all, is refused for its length.
    const std::string longest(127, 'A');
    // Where a refused text holds a byte that cannot be shown, the expected reason spells it as a
    // backslash, an x and two capital hexadecimal digits: a line break becomes \x0A, and the C1
    // control character its two UTF-8 bytes, \xC2\x85. The value 2147483648 is one more than a
    // 32-bit int can hold.
    const Case cases[] = {
        {"a language", "LANG", "ENGLISH", ""},
        {"the other language", "LANG", "JAPANESE", ""},
        {"a language in lower case", "LANG", "english", "LANG takes ENGLISH or JAPANESE, not \"english\""},
        {"an unknown language", "LANG", "KLINGON", "LANG takes ENGLISH or JAPANESE"},
        {"a view the program does not know", "MAP_VIEW_MODE", "3D", "MAP_VIEW_MODE takes 2D or BIRDVIEW"},
        {"a yes/no key", "SOUND", "NO", ""},
        {"a yes/no key in other words", "SOUND", "OFF", "SOUND takes YES or NO"},
        {"the settings' version", "SETTING_VERSION", "9.9", "SETTING_VERSION is kept by the program itself"},
        {"the product version", "PRODUCT_VERSION", "2.0", "kept by the program itself"},
        {"the updater", "UPDATE_PATH", "/bin/sh", "kept by the program itself"},
        {"the last view", "LAST_VIEW_X", "0", "kept by the program itself"},
        {"the guidance to resume", "END_NAVI_PROCESSING", "YES", "kept by the program itself"},
        {"a key the program never reads", "NOSUCHKEY", "1", "NOSUCHKEY is not a setting that may be given"},
        {"a comment's key", "#LANG", "ENGLISH", "#LANG is not a setting"},
        {"a key with a blank", "LANG ", "ENGLISH", "is not a setting"},
        {"a key with a line break", "LANG\n", "ENGLISH", "LANG\\x0A is not a setting"},
        {"a key that is not UTF-8", "LANG\xff", "ENGLISH", "LANG\\xFF is not a setting"},
        {"a port", "GPS_COM_PORT", "COM2:", ""},
        {"no port", "GPS_COM_PORT", "", ""},
        {"a port read in chunks", "GPS_COM_PORT", "*COM2", ""},
        {"a star without a port", "GPS_COM_PORT", "*", "GPS_COM_PORT takes a serial port's name"},
        {"two stars", "GPS_COM_PORT", "**COM2", "GPS_COM_PORT takes a serial port's name"},
        {"a longest port name", "GPS_COM_PORT", longest, ""},
        {"a port name too long to store", "GPS_COM_PORT", longest + "A",
         "the value of GPS_COM_PORT is longer than the 127 characters a setting holds"},
        {"a host device for a port", "GPS_COM_PORT", "/dev/ttyUSB0",
         "GPS_COM_PORT takes a serial port's name"},
        {"a value with a control character", "GPS_COM_PORT", "COM1:\x01",
         "the value of GPS_COM_PORT holds a control character (COM1:\\x01)"},
        {"a value with a line break", "GPS_COM_PORT", "COM1:\nLANG=ENGLISH", "holds a control character"},
        {"a value with a C1 control character", "GPS_COM_PORT", "COM1\xc2\x85",
         "holds a control character (COM1\\xC2\\x85)"},
        {"a value that is not UTF-8", "GPS_COM_PORT", "COM\xff", "is not UTF-8 text (COM\\xFF)"},
        {"a rate", "GPS_DATA_RATE", "9600", ""},
        {"a rate no port runs at", "GPS_DATA_RATE", "4801", "GPS_DATA_RATE takes a rate in baud"},
        {"a rate of 0", "GPS_DATA_RATE", "0", "GPS_DATA_RATE takes a rate in baud"},
        {"a receiver mode", "GPS_DEBUG_MODE", "2", ""},
        {"a receiver mode that opens nothing", "GPS_DEBUG_MODE", "3", "GPS_DEBUG_MODE takes 0, 1 or 2"},
        {"the widest scale", "SCALE_NO", "11", ""},
        {"a scale beyond the widest", "SCALE_NO", "12", "SCALE_NO takes a whole number from 0 to 11"},
        {"a scale with a fraction", "SCALE_NO", "1.5", "SCALE_NO takes a whole number"},
        {"no re-route limit", "REROUTE_LIMIT", "-1", ""},
        {"a re-route limit below none", "REROUTE_LIMIT", "-2", "takes a whole number of -1 or more"},
        {"a distance with blanks", "ZOOM_CROSS_DIST_FAR", " 300", "takes a whole number of 0 or more"},
        {"a distance beyond an int", "ZOOM_CROSS_DIST_FAR", "3000000000", "takes a whole number"},
        {"a point limit of 0, read as 100", "MAX_REGIST_POINT_CNT", "0", ""},
        {"a point limit below 0, read as 100 too", "MAX_REGIST_POINT_CNT", "-1", ""},
        {"a point limit beyond an int", "MAX_REGIST_POINT_CNT", "2147483648", "takes a whole number, not"},
        {"a destination limit of 0, read as 20", "MAX_REGIST_GOAL_CNT", "0", ""},
        {"a destination limit that is no number", "MAX_REGIST_GOAL_CNT", "many",
         "MAX_REGIST_GOAL_CNT takes a whole number, not \"many\""},
        {"a nearby search that could find nothing", "SEARCH_MAX_AREA", "0",
         "takes a whole number of 1 or more"},
        {"a number with a fraction", "REVICE", "12.5", ""},
        {"a number without one", "REVICE", "12", ""},
        {"a number in exponent form", "REVICE", "1e5", "REVICE takes a number of 0 or more"},
        {"a number that is none", "REVICE", "inf", "REVICE takes a number"},
        {"a negative radius that means 'from the error'", "ROUTE_MATCH_DIST_INIT", "-1.0", ""},
        {"a colour", "NAVIBACK_COLOR", "20a0FF", ""},
        {"a colour with a letter that is no digit", "NAVIBACK_COLOR", "12345G", "six hexadecimal digits"},
        {"a colour too short", "NAVIBACK_COLOR", "FFF", "six hexadecimal digits"},
    };
    for (const Case& c : cases) {
        const std::string reason = CheckLaunchSetting(c.key, c.value);
        // A taken value needs its own comparison: searching a text for an empty string finds it at
        // position 0, so in the other branch a refusal for whatever reason would pass for a value
        // that should be taken.
        if (c.refused.empty()) {
            EXPECT_EQ(reason, "") << c.legend;
        } else {
            EXPECT_NE(reason.find(c.refused), std::string::npos) << c.legend << ": " << reason;
        }
    }
}

// The keys that may be given and the keys the program keeps are the factory settings' keys, each in one of
// the two lists: a key the factory settings gain must be placed, and every factory value must be taken
// again as it stands.
TEST(LaunchSettingsTest, EveryFactoryKeyIsEitherSettableWithItsFactoryValueOrTheProgramsOwn) {
    CNaviCommon common;
    std::set<std::string> factoryKeys;
    for (const FactorySetting& setting : FactorySettings(common)) {
        // The factory settings hold UTF-16 text, while the key lists and the check work in UTF-8.
        const std::string key = ToUtf8(std::u16string_view(setting.key));
        factoryKeys.insert(key);
        const std::vector<std::string_view> settable = LaunchSettableKeys();
        const std::vector<std::string_view> kept = ProgramKeptSettingKeys();
        const bool isSettable = std::ranges::find(settable, key) != settable.end();
        const bool isKept = std::ranges::find(kept, key) != kept.end();
        // With two truth values, not equal means that exactly one is true, so a key in both lists
        // fails just as a key in neither does.
        EXPECT_NE(isSettable, isKept) << key << " must be in exactly one of the two lists";
        const std::string reason = CheckLaunchSetting(key, ToUtf8(std::u16string_view(setting.value)));
        // Ties the check to the list: a settable key must have its factory value taken, and a kept
        // key must be refused even with the value it has from the factory.
        EXPECT_EQ(reason.empty(), isSettable) << key << ": " << reason;
    }
    // The first loop cannot see a key that stands in a list but has gone from the factory
    // settings; this one goes the other way, from the lists back to the keys collected above.
    for (const auto& keys : {LaunchSettableKeys(), ProgramKeptSettingKeys()}) {
        for (const std::string_view key : keys) {
            EXPECT_TRUE(factoryKeys.contains(std::string(key))) << key << " is not a factory setting";
        }
    }
}

// What the settings screen stores, the launcher takes too, and the other way round: a word key of the
// screen takes only the screen's words.
TEST(LaunchSettingsTest, EveryChoiceOfTheSettingsScreenIsTakenAndNothingElse) {
    for (const SettingRow& row : MakeSettingRows()) {
        const std::string key = ToUtf8(row.key);
        for (int i = 0; i < row.choiceCount; ++i) {
            EXPECT_EQ(CheckLaunchSetting(key, ToUtf8(row.value[i])), "") << key << " " << i;
        }
        // One letter added to the first choice must be refused, so matching only the beginning of
        // a word is not enough: a choice YES would be tried as YESX. Each row needs at least one
        // choice, as the first value is read here whatever choiceCount says.
        EXPECT_NE(CheckLaunchSetting(key, ToUtf8(row.value[0]) + "X"), "") << key;
    }
    EXPECT_EQ(CheckLaunchSetting("SWITCH_DAY_NIGHT_MODE", "YES"), "");
}

// --help lists every key that may be given, and none that the program keeps.
TEST(LaunchSettingsTest, HelpListsEverySettableKeyAndNoKeptOne) {
    const std::string usage = LaunchUsage();
    for (const std::string_view key : LaunchSettableKeys()) {
        // The line break, the two blanks and the equals sign tie the key to the start of its own
        // line. A key that is only named in running text, or that is the end of a longer key, does
        // not count.
        EXPECT_NE(usage.find("\n  " + std::string(key) + "="), std::string::npos) << key;
    }
    for (const std::string_view key : ProgramKeptSettingKeys()) {
        // A kept key is searched for bare and anywhere, so naming one even in a sentence of the
        // help fails this, and so would a settable key whose name contains a kept one.
        EXPECT_EQ(usage.find(key), std::string::npos) << key;
    }
    EXPECT_NE(usage.find("LANG=ENGLISH|JAPANESE"), std::string::npos);
}

} // namespace
