// The launcher's command line.
#include "program/launch_options.h"

#include <gtest/gtest.h>

namespace {

// Puts a program name in front, as a real argument list has one at index 0, and hands over the
// count and the array. The list is taken by value, so the insert leaves the caller's arguments as
// they were. The array has no closing null pointer; the count alone marks its end.
bool Parse(std::vector<const char*> args, LaunchOptions& options, std::string& error) {
    args.insert(args.begin(), "maplark");
    return ParseLaunchOptions(static_cast<int>(args.size()), args.data(), options, error);
}

TEST(LaunchOptionsTest, TakesTheFoldersAndTheScript) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--program-folder", "/data/card", "--device-root", "/tmp/root", "--script", "s.txt"},
                      options, error));
    EXPECT_EQ(options.programFolder, "/data/card");
    EXPECT_EQ(options.deviceRoot, "/tmp/root");
    EXPECT_EQ(options.script, "s.txt");
    EXPECT_FALSE(options.help);
    EXPECT_TRUE(options.settings.empty());
}

TEST(LaunchOptionsTest, TakesSettingsInTheirOrderWithWhatFollowsTheFirstEqualsSignAsTheValue) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--setting", "LANG=ENGLISH", "--setting", "GPS_COM_PORT=COM2:", "--setting",
                       "SOUND=NO", "--setting", "GPS_COM_PORT="},
                      options, error))
        << error;
    using Setting = std::pair<std::string, std::string>;
    // The whole list is compared, so order and repeats count: GPS_COM_PORT stands twice, first
    // with COM2: and last with an empty value, and neither entry replaces the other.
    EXPECT_EQ(options.settings,
              (std::vector<Setting>{
                  {"LANG", "ENGLISH"}, {"GPS_COM_PORT", "COM2:"}, {"SOUND", "NO"}, {"GPS_COM_PORT", ""}}));
    // The second equals sign is the value's.
    EXPECT_FALSE(Parse({"--setting", "LANG=ENGLISH=JAPANESE"}, options, error));
    // Split at the first sign, the key is LANG and the rest, ENGLISH=JAPANESE, is the value the
    // message quotes. Split at the last, the key would be LANG=ENGLISH and this text could not
    // come out.
    EXPECT_NE(error.find("LANG takes ENGLISH or JAPANESE, not \"ENGLISH=JAPANESE\""), std::string::npos)
        << error;
}

// One refused setting refuses the whole command line, wherever it stands among good ones, and says which
// and why.
TEST(LaunchOptionsTest, ASettingThatIsRefusedFailsTheCommandLineBesideGoodOnes) {
    const std::vector<std::vector<const char*>> lines = {
        {"--setting", "SETTING_VERSION=9.9", "--setting", "LANG=ENGLISH"},
        {"--setting", "LANG=ENGLISH", "--setting", "SETTING_VERSION=9.9"},
        {"--setting", "LANG=ENGLISH", "--setting", "SETTING_VERSION=9.9", "--setting", "SOUND=NO"},
    };
    for (const auto& line : lines) {
        // New for each line, so that a message left by the line before cannot satisfy the checks
        // below.
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(Parse(line, options, error));
        EXPECT_NE(error.find("--setting refused: SETTING_VERSION is kept by the program itself"),
                  std::string::npos)
            << error;
        EXPECT_NE(error.find("No setting was stored"), std::string::npos) << error;
    }
}

TEST(LaunchOptionsTest, RefusesUnknownOptionsAndMissingValues) {
    // In turn: an unknown option, an option at the end with no value, an empty folder, a word
    // without dashes, a setting without an equals sign, one with an empty key, and --setting
    // alone. An empty key is refused, while an empty value, as in GPS_COM_PORT= above, is taken.
    const std::vector<std::vector<const char*>> bad = {
        {"--verbose"}, {"--script"},          {"--program-folder", ""},
        {"card"},      {"--setting", "LANG"}, {"--setting", "=ENGLISH"},
        {"--setting"}};
    for (const auto& args : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(LaunchOptionsTest, HelpNamesEveryOption) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--help"}, options, error));
    EXPECT_TRUE(options.help);
    for (const char* option :
         {"--program-folder", "--device-root", "--setting", "LANG=ENGLISH", "--script", "MAPLARK_COM1"}) {
        EXPECT_NE(LaunchUsage().find(option), std::string::npos) << option;
    }
}

// What the mouse does is what the main map's touch rules do: a tap centres, a long press scrolls; the map
// does not follow a drag. And what happens without a display or beside a running copy.
TEST(LaunchOptionsTest, HelpSaysWhatTheProgramDoes) {
    const std::string usage = LaunchUsage();
    // Each phrase is searched for letter by letter, so rewording the help, or a line break inside
    // one of them, fails the test.
    for (const char* said : {"a tap centres", "held for two seconds scrolls the map towards the pointer",
                             "does not follow a drag", "DISPLAY",
                             "brings the first one's window to the front", "naming the line"}) {
        EXPECT_NE(usage.find(said), std::string::npos) << said;
    }
    EXPECT_EQ(usage.find("move to drag"), std::string::npos);
}

} // namespace
