// The built program started as a user starts it, as a child process with its own environment: without a
// display it says so and ends; SIGINT and SIGTERM end it in every state, with the settings saved and the
// device root's lock given up; a second copy and a script beside a running copy say what happened; a
// script line that cannot be done ends the run non-zero, naming the line; copies started at once on one
// program folder each take the whole factory settings.
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"
#include "tests/program/child_program.h"
#include "tests/program/program_taps.h"
// Xlib's macros (None, Always) come after the program's headers, which use those names.
#include "tests/fixtures/virtual_display.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using child_program::CChildProgram;
using child_program::Clock;

// A generous bound against a program that hangs; what is asked of it is far less (a second without a
// display, the time a shut-down takes after a signal).
constexpr auto kHangGuard = 60s;

class LauncherTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }
    void SetUp() override {
        fs::remove_all(DeviceRoot());
        fs::create_directories(DeviceRoot());
    }

    static fs::path DeviceRoot() { return s_Folder->Device().Base() / "launched"; }
    static fs::path Working(const char* name) {
        return DeviceRoot() / "ResidentFlash/KT-482/SYSTEM/TMP" / name;
    }
    static std::vector<std::string> Where() {
        return {"--program-folder", (s_Folder->Device().Base() / "card").string(), "--device-root",
                DeviceRoot().string()};
    }
    // The folder's path for a script of these lines, written into the device root's parent.
    static std::string Script(const std::string& name, const std::string& lines) {
        const fs::path path = s_Folder->Device().Base() / name;
        std::ofstream(path) << lines;
        return path.string();
    }
    static std::vector<std::string> WithScript(const std::string& script) {
        std::vector<std::string> arguments = Where();
        arguments.push_back("--script");
        arguments.push_back(script);
        return arguments;
    }
    // Whether another process could take the device root's one-copy lock now.
    static bool LockFree() {
        const int fd = open((DeviceRoot() / ".instance/KT-482.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            return true;
        }
        const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
        close(fd);
        return free;
    }
    // The settings as the menu's end leaves them: stored, no plain working copy beside them.
    static void ExpectSettingsSaved(const std::string& legend) {
        EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT"))) << legend;
        EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << legend;
    }

    static inline std::unique_ptr<CProgramFolder> s_Folder;
};

// The settings that a stored copy holds.
std::vector<std::uint8_t> StoredSettings(const fs::path& stored) {
    std::ifstream in(stored, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::uint8_t& byte : bytes) {
        byte ^= kSettingsScrambleByte;
    }
    return bytes;
}

std::set<std::u16string> Keys(const CConfigStore& store) {
    std::set<std::u16string> keys;
    for (int i = 0; i < store.GetCount(); ++i) {
        keys.emplace(store.GetKey(i).View());
    }
    return keys;
}

// The taps of the start, as scripts write them.
std::string TapLine(POINT at) {
    return "tap " + std::to_string(at.x) + " " + std::to_string(at.y) + "\n";
}
const std::string kToTheMap = "wait " + std::to_string(program_taps::kSplashMs + 100) + "\n" +
                              TapLine(program_taps::kNoticeOk) + "wait 1000\n";
// Long enough on the virtual clock that only a signal ends the run in time.
const std::string kLongWait = "wait 86400000\n";

TEST_F(LauncherTest, WithoutADisplayItSaysSoAndEndsAtOnce) {
    // No display variable at all, and one that names a display nobody serves.
    for (const char* display : {"", ":987"}) {
        CChildProgram program(Where(), display);
        ASSERT_TRUE(program.Started());
        ASSERT_TRUE(program.WaitForEnd(kHangGuard))
            << display << ": the program still runs without a display";
        EXPECT_EQ(program.Code(), 2) << display;
        EXPECT_NE(program.Errors().find("no window can be opened"), std::string::npos) << program.Errors();
        EXPECT_NE(program.Errors().find("--script"), std::string::npos) << program.Errors();
        // Far less in a Release build; this build starts slowly under its sanitizers.
        EXPECT_LT(program.Took(), 10s) << display;
        EXPECT_TRUE(LockFree()) << display;
    }
}

TEST_F(LauncherTest, SignalsEndAScriptedRunInEveryScreenWithTheSettingsSaved) {
    using namespace program_taps;
    struct Case {
        const char* legend;
        std::string lines;
        int signal;
    };
    // Screens whose timers keep the virtual clock's long wait going until the signal comes (the start-up
    // notice waits for its tap without one: the window's test below ends it there).
    const Case cases[] = {
        {"the main map", kToTheMap, SIGTERM},
        {"the menu", kToTheMap + TapLine(kMapMenu) + "wait 500\n", SIGINT},
        {"the settings screen", kToTheMap + TapLine(kMapMenu) + TapLine(kMenuSetting) + "wait 500\n",
         SIGTERM},
    };
    for (const Case& c : cases) {
        SetUp();
        CChildProgram program(
            WithScript(Script("long.txt", c.lines + "shot " + (DeviceRoot() / "there.png").string() + "\n" +
                                              kLongWait + "shot " + (DeviceRoot() / "after.png").string() +
                                              "\n")),
            "");
        ASSERT_TRUE(program.Started());
        // The picture shows the script has reached the screen it is to wait in.
        const auto until = Clock::now() + kHangGuard;
        while (!fs::exists(DeviceRoot() / "there.png") && Clock::now() < until) {
            std::this_thread::sleep_for(50ms);
        }
        ASSERT_TRUE(fs::exists(DeviceRoot() / "there.png")) << c.legend << ": " << program.Errors();
        program.Signal(c.signal);
        ASSERT_TRUE(program.WaitForEnd(kHangGuard)) << c.legend << ": the signal did not end the program";
        EXPECT_EQ(program.Code(), 0) << c.legend << ": " << program.Errors();
        EXPECT_FALSE(fs::exists(DeviceRoot() / "after.png"))
            << c.legend << ": the script ran out before the signal";
        ExpectSettingsSaved(c.legend);
        EXPECT_TRUE(LockFree()) << c.legend;
    }
}

TEST_F(LauncherTest, SignalsEndTheWindowOnADisplay) {
    if (!XvfbInstalled()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb did not start";
    // The splash's first moments, and the notice that waits for a tap.
    const struct {
        const char* legend;
        std::chrono::milliseconds after;
        int signal;
    } cases[] = {{"the splash", 200ms, SIGINT}, {"the start-up notice", 4s, SIGTERM}};
    for (const auto& c : cases) {
        SetUp();
        CChildProgram program(Where(), xvfb.Name());
        ASSERT_TRUE(program.Started());
        // The settings' working copy is made before the window shows anything.
        const auto until = Clock::now() + kHangGuard;
        while (!fs::exists(Working("CONFIG.DAT")) && Clock::now() < until) {
            std::this_thread::sleep_for(20ms);
        }
        std::this_thread::sleep_for(c.after);
        program.Signal(c.signal);
        ASSERT_TRUE(program.WaitForEnd(kHangGuard)) << c.legend << ": the signal did not end the program";
        EXPECT_EQ(program.Code(), 0) << c.legend << ": " << program.Errors();
        ExpectSettingsSaved(c.legend);
        EXPECT_TRUE(LockFree()) << c.legend;
    }
}

TEST_F(LauncherTest, ASecondCopyAndAScriptBesideTheFirstSaySoAndLeaveItRunning) {
    if (!XvfbInstalled()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    CVirtualDisplay xvfb;
    ASSERT_FALSE(xvfb.Name().empty()) << "Xvfb did not start";
    // The first copy in its window, waiting at the start-up notice for a tap.
    CChildProgram first(Where(), xvfb.Name());
    ASSERT_TRUE(first.Started());
    const auto until = Clock::now() + kHangGuard;
    while (!fs::exists(Working("CONFIG.DAT")) && Clock::now() < until) {
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_TRUE(fs::exists(Working("CONFIG.DAT"))) << first.Errors();

    const std::string picture = (DeviceRoot() / "second.png").string();
    CChildProgram script(WithScript(Script("second.txt", "shot " + picture + "\n")), "");
    ASSERT_TRUE(script.WaitForEnd(kHangGuard));
    EXPECT_EQ(script.Code(), 1);
    EXPECT_NE(script.Errors().find("already runs on the device root " + DeviceRoot().string()),
              std::string::npos)
        << script.Errors();
    EXPECT_NE(script.Errors().find("brought to the front"), std::string::npos) << script.Errors();
    EXPECT_NE(script.Errors().find("the script was not run"), std::string::npos) << script.Errors();
    EXPECT_FALSE(fs::exists(picture));

    CChildProgram window(Where(), xvfb.Name());
    ASSERT_TRUE(window.WaitForEnd(kHangGuard));
    EXPECT_EQ(window.Code(), 0) << "a second start that raised the first did what it is for";
    EXPECT_NE(window.Errors().find("already runs on the device root"), std::string::npos) << window.Errors();
    EXPECT_NE(window.Errors().find("its window was brought to the front"), std::string::npos)
        << window.Errors();
    EXPECT_EQ(window.Errors().find("--setting"), std::string::npos) << window.Errors();

    // Given settings, a second start says that only the running copy could have stored them.
    std::vector<std::string> withSetting = Where();
    withSetting.insert(withSetting.end(), {"--setting", "LANG=ENGLISH"});
    CChildProgram asked(withSetting, xvfb.Name());
    ASSERT_TRUE(asked.WaitForEnd(kHangGuard));
    EXPECT_EQ(asked.Code(), 1) << asked.Errors();
    EXPECT_NE(
        asked.Errors().find("the settings given with --setting were not stored: end the copy that runs"),
        std::string::npos)
        << asked.Errors();

    EXPECT_FALSE(LockFree()) << "the first copy still runs and holds the device root";
    first.Signal(SIGTERM);
    ASSERT_TRUE(first.WaitForEnd(kHangGuard));
    EXPECT_EQ(first.Code(), 0) << first.Errors();
    ExpectSettingsSaved("the first copy");
    EXPECT_TRUE(LockFree());
    EXPECT_EQ(CConfigFile(StoredSettings(Working("SYSCONFIG.DAT"))).GetString(u"LANG"), u"JAPANESE");
}

// A setting the launcher refuses ends the start before the program runs: the stored settings stay byte for
// byte as they were, with the good settings beside it not stored either, and the next start keeps them.
TEST_F(LauncherTest, ARefusedSettingStoresNothingAndTheNextStartKeepsTheStoredSettings) {
    CPictureFolder pictures("launcher_settings");
    const fs::path stored = Working("SYSCONFIG.DAT");
    const auto start = [&](const std::vector<std::string>& settings, const std::string& shot) {
        std::vector<std::string> arguments = Where();
        for (const std::string& setting : settings) {
            arguments.insert(arguments.end(), {"--setting", setting});
        }
        arguments.insert(
            arguments.end(),
            {"--script", Script("settings.txt", kToTheMap + "shot " + (pictures / shot).string() + "\n")});
        return std::make_unique<CChildProgram>(arguments, "");
    };

    auto first = start({"LANG=ENGLISH", "SOUND=NO"}, "launcher_settings_stored.png");
    ASSERT_TRUE(first->WaitForEnd(kHangGuard));
    ASSERT_EQ(first->Code(), 0) << first->Errors();
    const std::vector<std::uint8_t> before = StoredSettings(stored);
    ASSERT_EQ(CConfigFile(before).GetString(u"LANG"), u"ENGLISH");

    const struct {
        std::vector<std::string> settings;
        const char* reason;
    } refused[] = {
        {{"LANG=JAPANESE", "SETTING_VERSION=9.9"}, "SETTING_VERSION is kept by the program itself"},
        {{"SOUND=YES", "LANG=KLINGON"}, "LANG takes ENGLISH or JAPANESE, not \"KLINGON\""},
        {{"NOSUCHKEY=1", "LANG=JAPANESE"}, "NOSUCHKEY is not a setting that may be given"},
        {{"GPS_COM_PORT=" + std::string(300, 'A')}, "longer than the 127 characters a setting holds"},
        {{"GPS_COM_PORT=COM1:\nLANG=JAPANESE"}, "holds a control character (COM1:\\x0ALANG=JAPANESE)"},
    };
    for (const auto& r : refused) {
        auto program = start(r.settings, "launcher_settings_refused.png");
        ASSERT_TRUE(program->WaitForEnd(kHangGuard)) << r.reason;
        EXPECT_EQ(program->Code(), 2) << r.reason;
        EXPECT_NE(program->Errors().find("--setting refused: "), std::string::npos) << program->Errors();
        EXPECT_NE(program->Errors().find(r.reason), std::string::npos) << program->Errors();
        EXPECT_NE(program->Errors().find("No setting was stored"), std::string::npos) << program->Errors();
        EXPECT_EQ(StoredSettings(stored), before) << r.reason;
        EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << r.reason << ": the program ran";
        EXPECT_FALSE(fs::exists(pictures / "launcher_settings_refused.png"))
            << r.reason << ": the script ran";
        EXPECT_TRUE(LockFree()) << r.reason;
    }

    // The next start finds the settings as the first left them, and shows the map in English.
    auto next = start({}, "launcher_settings_kept.png");
    ASSERT_TRUE(next->WaitForEnd(kHangGuard));
    ASSERT_EQ(next->Code(), 0) << next->Errors();
    const CConfigFile kept(StoredSettings(stored));
    EXPECT_EQ(kept.GetString(u"LANG"), u"ENGLISH");
    EXPECT_EQ(kept.GetString(u"SOUND"), u"NO");
    EXPECT_EQ(kept.GetString(u"SETTING_VERSION"), CConfigFile(before).GetString(u"SETTING_VERSION"));
    EXPECT_EQ(kept.GetCount(), CConfigFile(before).GetCount()) << "a refused key was stored";
}

// A start that does not run the program stores no setting it was given, and says so.
TEST_F(LauncherTest, AStartThatDoesNotRunSaysItsSettingsWereNotStored) {
    const struct {
        const char* legend;
        std::vector<std::string> arguments;
        int code;
    } cases[] = {
        {"without a display", {"--setting", "LANG=ENGLISH"}, 2},
        {"with a script that cannot be read",
         {"--setting", "LANG=ENGLISH", "--script", "/nonexistent/s.txt"},
         1},
    };
    for (const auto& c : cases) {
        SetUp();
        std::vector<std::string> arguments = Where();
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        CChildProgram program(arguments, "");
        ASSERT_TRUE(program.WaitForEnd(kHangGuard)) << c.legend;
        EXPECT_EQ(program.Code(), c.code) << c.legend << ": " << program.Errors();
        EXPECT_NE(program.Errors().find("the settings given with --setting were not stored\n"),
                  std::string::npos)
            << c.legend << ": " << program.Errors();
        EXPECT_FALSE(fs::exists(Working("SYSCONFIG.DAT"))) << c.legend;
    }
}

// A device root that cannot be locked is no flash to run on: the start ends at once and says why, where a
// flash that takes no file runs on what it holds.
TEST_F(LauncherTest, ADeviceRootThatCannotBeLockedEndsTheStartWithItsMessage) {
    fs::remove_all(DeviceRoot());
    std::ofstream(DeviceRoot()) << "a file, not a folder\n";
    CChildProgram program(WithScript(Script("root.txt", kToTheMap)), "");
    ASSERT_TRUE(program.WaitForEnd(kHangGuard));
    EXPECT_EQ(program.Code(), 1) << program.Errors();
    EXPECT_NE(program.Errors().find("maplark: the device root " + DeviceRoot().string() +
                                    " cannot be used: its one-copy lock"),
              std::string::npos)
        << program.Errors();
    EXPECT_EQ(CDeviceFiles::ReadHostFile(DeviceRoot()), "a file, not a folder\n");
}

TEST_F(LauncherTest, AShotIntoAMissingFolderEndsTheScriptNamingItsLine) {
    const fs::path missing = DeviceRoot() / "no such folder" / "map.png";
    const fs::path after = DeviceRoot() / "after.png";
    CChildProgram program(WithScript(Script("shots.txt", "# the splash\nwait 500\nshot " + missing.string() +
                                                             "\nshot " + after.string() + "\n")),
                          "");
    ASSERT_TRUE(program.WaitForEnd(kHangGuard));
    EXPECT_EQ(program.Code(), 1);
    EXPECT_NE(program.Errors().find("line 3: shot " + missing.string()), std::string::npos)
        << program.Errors();
    EXPECT_NE(program.Errors().find("does not exist"), std::string::npos) << program.Errors();
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_FALSE(fs::exists(after)) << "the lines after the failed one still ran";
    // The program itself ended as the menu's end ends it.
    ExpectSettingsSaved("after the failed shot");
}

TEST_F(LauncherTest, CopiesStartedAtOnceOnOneProgramFolderEachTakeTheWholeFactorySettings) {
    const fs::path card = s_Folder->Device().Base() / "card";
    const fs::path factoryFolder = card / "INIT";
    const std::vector<std::uint8_t> factoryBytes = StoredSettings(factoryFolder / "SYSCONFIG.DAT");
    const CConfigFile factory(factoryBytes);
    ASSERT_GT(factory.GetCount(), 10) << "the program folder holds no factory settings";

    // Other copies on the same program folder start and end meanwhile, as fast as they can: each start writes
    // the plain copy of the factory settings into INIT (in place, or through a temporary twin), one may be
    // cut off in the middle, and each end deletes the copy. A start that took its factory settings from that
    // copy would find it missing or cut short.
    struct COtherCopies {
        std::atomic<bool> running{true};
        std::thread thread;
        fs::path folder;
        ~COtherCopies() {
            running = false;
            thread.join();
            std::error_code ignored;
            fs::remove(folder / "CONFIG.DAT", ignored);
            fs::remove(folder / "CONFIG.DAT_tmp", ignored);
        }
    } others;
    others.folder = factoryFolder;
    others.thread = std::thread([&] {
        const auto* bytes = reinterpret_cast<const char*>(factoryBytes.data());
        const auto half = static_cast<std::streamsize>(factoryBytes.size() / 2);
        while (others.running) {
            for (const char* name : {"CONFIG.DAT", "CONFIG.DAT_tmp"}) {
                std::ofstream(factoryFolder / name, std::ios::binary | std::ios::trunc).write(bytes, half);
                std::error_code ignored;
                fs::remove(factoryFolder / name, ignored);
            }
        }
    });

    CPictureFolder pictures("launcher_copies");
    constexpr int kCopies = 6;
    std::vector<fs::path> roots;
    std::vector<std::unique_ptr<CChildProgram>> copies;
    for (int i = 0; i < kCopies; ++i) {
        roots.push_back(DeviceRoot() / ("copy" + std::to_string(i)));
        fs::create_directories(roots.back());
        const std::string shot = (pictures / ("copy_" + std::to_string(i) + "_map.png")).string();
        const std::string script =
            Script("copy" + std::to_string(i) + ".txt", kToTheMap + "shot " + shot + "\n");
        copies.push_back(std::make_unique<CChildProgram>(
            std::vector<std::string>{"--program-folder", card.string(), "--device-root",
                                     roots.back().string(), "--script", script},
            ""));
    }
    for (int i = 0; i < kCopies; ++i) {
        ASSERT_TRUE(copies[i]->Started()) << i;
        ASSERT_TRUE(copies[i]->WaitForEnd(kHangGuard)) << "copy " << i << " still runs";
        EXPECT_EQ(copies[i]->Code(), 0) << "copy " << i << ": " << copies[i]->Errors();
    }

    // Each copy started from every factory setting and kept them at its end; the plain factory copy that
    // ended in the program folder is no concern of theirs.
    const std::set<std::u16string> factoryKeys = Keys(factory);
    for (int i = 0; i < kCopies; ++i) {
        const fs::path stored = roots[i] / "ResidentFlash/KT-482/SYSTEM/TMP/SYSCONFIG.DAT";
        if (!fs::exists(stored)) {
            ADD_FAILURE() << "copy " << i << " saved nothing on its end";
            continue;
        }
        const CConfigFile saved(StoredSettings(stored));
        const std::set<std::u16string> savedKeys = Keys(saved);
        std::vector<std::u16string> missing;
        std::ranges::set_difference(factoryKeys, savedKeys, std::back_inserter(missing));
        EXPECT_TRUE(missing.empty()) << "copy " << i << " lacks " << missing.size() << " of "
                                     << factoryKeys.size() << " factory settings";
        EXPECT_EQ(saved.GetString(u"MOVE_TYPE"), factory.GetString(u"MOVE_TYPE")) << "copy " << i;
    }
}

} // namespace
