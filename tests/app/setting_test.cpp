// The settings screen: its rows read from and written back to the settings store, the volume, the factory
// reset and the hand-off to the updater.
#include "app/dlg_setting.h"
#include "app/updater_handoff.h"
#include "platform/base/utf8.h"
#include "platform/files/process_spawn.h"
#include "skin/search_end_codes.h"
#include "tests/app/app_test_world.h"

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

using namespace app_test;

namespace {

namespace fs = std::filesystem;

// The centre of a row's choice (0 .. 2) on the screen.
POINT Choice(int slot, int choice) {
    return {41 + 191 * (slot % 4) + 90, (slot < 4 ? 118 : 316) + 50 * choice + 22};
}
// A point inside both pop-ups where the screen shows its background.
constexpr POINT kPopupArea = {415, 300};
constexpr POINT kBackButton = {690, 32};
constexpr POINT kJumpNowPosButton = {560, 32};
constexpr POINT kVolumeUp = {362, 440};
constexpr POINT kVolumeDown = {253, 440};
constexpr POINT kInitialize = {699, 442};
constexpr POINT kUpdate = {508, 442};
// The OK and Cancel buttons of the reset pop-up (560 x 220) and of the update pop-up (560 x 270).
constexpr POINT kResetOk = {200, 304};
constexpr POINT kResetCancel = {599, 304};
constexpr POINT kUpdateOk = {200, 329};
constexpr POINT kUpdateCancel = {599, 329};

class SettingTest : public AppScreenTest {
protected:
    void Tap(POINT at) { fe.Tap(at.x, at.y); }
    // Which choice of a row is checked, by the toggles' colours; -1 when none or more than one.
    int Checked(int slot, int choices) const {
        int checked = -1;
        for (int choice = 0; choice < choices; ++choice) {
            // Right of the caption.
            const POINT at = Choice(slot, choice);
            if (At(at.x + 80, at.y - 17) == kChoiceOn)
                checked = checked == -1 ? choice : -2;
        }
        return checked < 0 ? -1 : checked;
    }

    CDlgSetting screen{&common, engine.get(), &owner};
};

TEST_F(SettingTest, TheRowsShowTheStoredChoicesAndAreWrittenBackOnLeaving) {
    SetSetting(u"DAY_NIGHT_COND", u"NIGHT");
    SetSetting(u"SWITCH_DAY_NIGHT_MODE", u"YES");
    SetSetting(u"MAP_VIEW_MODE", u"BIRDVIEW");
    SetSetting(u"CROSS_ZOOM_MAP_MODE", u"YES");
    SetSetting(u"DEST_DIRECT_LINE_MODE", u"maybe");
    SetSetting(u"SOUND", u"yes");
    SetSetting(u"PRODUCT_VERSION", u"Ver 2.10.3");
    Open(screen);
    fe.Then([&] {
        EXPECT_EQ(Checked(0, 3), 2); // automatic day and night, whatever DAY_NIGHT_COND says
        EXPECT_EQ(Checked(1, 2), 1);
        EXPECT_EQ(Checked(2, 2), 0);
        EXPECT_EQ(Checked(3, 2), 1); // no choice matches: the last
        EXPECT_EQ(Checked(4, 3), 2); // absent: the last, "小"
        EXPECT_EQ(Checked(5, 2), 1); // only "YES" is on
        EXPECT_EQ(At(400, 300), kSettingBack);
    });
    Shot("setting.png");
    Tap(kBackButton);
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(Setting(u"DAY_NIGHT_COND"), u"DAY");
    EXPECT_EQ(Setting(u"SWITCH_DAY_NIGHT_MODE"), u"YES");
    EXPECT_EQ(Setting(u"MAP_VIEW_MODE"), u"BIRDVIEW");
    EXPECT_EQ(Setting(u"CROSS_ZOOM_MAP_MODE"), u"YES");
    EXPECT_EQ(Setting(u"DEST_DIRECT_LINE_MODE"), u"NO");
    EXPECT_EQ(Setting(u"MAP_FONT_SIZE"), u"SIZE_SMALL");
    EXPECT_EQ(Setting(u"SOUND"), u"NO");
    EXPECT_EQ(Setting(u"PRODUCT_VERSION"), u"Ver 2.10.3");
}

TEST_F(SettingTest, TappedChoicesAreKeptAndTheSoundSwitchActsAtOnce) {
    SetSetting(u"DAY_NIGHT_COND", u"DAY");
    SetSetting(u"SWITCH_DAY_NIGHT_MODE", u"NO");
    SetSetting(u"SOUND", u"NO");
    common.SetSoundOn(FALSE);
    Open(screen);
    Tap(Choice(0, 1));
    Tap(Choice(4, 1));
    Tap(Choice(4, 1)); // the choice already selected stays selected
    fe.Then([&] {
        EXPECT_EQ(Checked(0, 3), 1);
        EXPECT_EQ(Checked(4, 3), 1);
        EXPECT_EQ(Clicks(), 0);
    });
    // Sound on: that tap is silent, the next one is heard.
    Tap(Choice(5, 0));
    fe.Then([&] {
        EXPECT_TRUE(common.IsSoundOn());
        EXPECT_EQ(Clicks(), 0);
        // Nothing is written before the screen closes.
        EXPECT_EQ(Setting(u"DAY_NIGHT_COND"), u"DAY");
    });
    Tap(kJumpNowPosButton);
    Run();
    EXPECT_EQ(result, SEARCH_END_CURRENT_POSITION);
    EXPECT_EQ(Clicks(), 1);
    EXPECT_EQ(Setting(u"DAY_NIGHT_COND"), u"NIGHT");
    EXPECT_EQ(Setting(u"SWITCH_DAY_NIGHT_MODE"), u"NO");
    EXPECT_EQ(Setting(u"MAP_FONT_SIZE"), u"SIZE_NOMAL");
    EXPECT_EQ(Setting(u"SOUND"), u"YES");
}

TEST_F(SettingTest, TheVolumeStepsByTenWithinItsRange) {
    struct Case {
        int before;
        POINT button;
        int after;
    };
    const Case cases[] = {
        {35, kVolumeUp, 40},   {35, kVolumeDown, 20}, {7, kVolumeUp, 10},
        {100, kVolumeUp, 100}, {0, kVolumeDown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before * 1000 + c.after);
        common.SetVolume(c.before);
        Open(screen);
        // The level picture is half as wide as the level, and 2 pixels more.
        fe.Then([&] {
            const int shown = c.before / 10 * 10;
            EXPECT_EQ(At(278 + shown / 2 + 1, 430), VolumeLevelColour());
            EXPECT_NE(At(278 + shown / 2 + 3, 430), VolumeLevelColour());
        });
        Tap(c.button);
        fe.Then([&] {
            EXPECT_EQ(common.GetVolume(), c.after);
            EXPECT_EQ(At(278 + c.after / 2 + 1, 430), VolumeLevelColour());
            EXPECT_NE(At(278 + c.after / 2 + 3, 430), VolumeLevelColour());
        });
        Tap(kBackButton);
        Run();
    }
}

TEST_F(SettingTest, TheFactoryResetIsConfirmedOrCancelled) {
    Open(screen);
    Tap(kInitialize);
    fe.Then([&] {
        EXPECT_EQ(At(kResetOk.x, kResetOk.y), kOk);
        EXPECT_EQ(At(kResetCancel.x, kResetCancel.y), kCancel);
        EXPECT_EQ(At(kPopupArea.x, kPopupArea.y), kFrame);
    });
    Shot("setting_reset.png");
    // Taps beside the pop-up reach nothing beneath it.
    Tap(kBackButton);
    Tap(kResetCancel);
    fe.Then([&] { EXPECT_EQ(At(kPopupArea.x, kPopupArea.y), kSettingBack); });
    Tap(kInitialize);
    Tap(kResetOk);
    fe.Then([&] { screen.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_FACTORY_RESET);
    // The rows were written all the same.
    EXPECT_EQ(Setting(u"MAP_FONT_SIZE"), u"SIZE_SMALL");
}

// The updater's stand-in: records its arguments, and the hand-off file it finds beside itself, in ran.txt.
const std::string kUpdater = "#!/bin/sh\n"
                             "cd \"$(dirname \"$0\")\"\n"
                             "{ echo \"args:$#\"; cat navipath; } > ran.tmp && mv ran.tmp ran.txt\n";

class UpdaterTest : public SettingTest {
protected:
    UpdaterTest() { ForgetUpdaterHandOffs(); }
    ~UpdaterTest() override { ForgetUpdaterHandOffs(); }

    fs::path Host(const char16_t* devicePath) const { return Device().HostPath(devicePath); }
    void WriteUpdater(const char16_t* devicePath, mode_t mode) {
        Device().WriteFile(devicePath, kUpdater);
        chmod(Host(devicePath).c_str(), mode);
    }
    // Waits (in real time) for the stand-in to have run.
    std::string WaitForRun(const fs::path& folder) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(folder / "ran.txt") && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return fs::exists(folder / "ran.txt") ? CDeviceFiles::ReadHostFile(folder / "ran.txt")
                                              : std::string();
    }
};

TEST_F(UpdaterTest, AnUpdaterThatCannotBeStartedIsAskedForAgainAndTheScreenStays) {
    WriteUpdater(u"\\Storage Card\\UPDATE\\plain.sh", 0644);
    fs::create_directories(Host(u"\\Storage Card\\UPDATE\\folder"));
    fs::create_directories(Host(u"\\Storage Card\\UPDATE2"));
    fs::create_symlink("/bin/true", Host(u"\\Storage Card\\UPDATE2\\true"));
    // An updater whose hand-off file cannot be written: a folder stands in its place.
    WriteUpdater(u"\\Storage Card\\UPDATE3\\update.sh", 0755);
    fs::create_directories(Host(u"\\Storage Card\\UPDATE3\\navipath"));
    const char16_t* const refused[] = {
        nullptr,                                  // no UPDATE_PATH at all
        u"\\Storage Card\\UPDATE\\missing.sh",    // no file
        u"\\Storage Card\\UPDATE\\folder",        // a folder
        u"\\Storage Card\\UPDATE\\plain.sh",      // not executable
        u"\\Storage Card\\UPDATE2\\true",         // a program outside the device's folders
        u"\\Storage Card\\..\\..\\..\\bin\\true", // a path that climbs out of them
        u"\\Storage Card\\UPDATE3\\update.sh",    // the hand-off cannot be written
    };
    for (const char16_t* path : refused) {
        SCOPED_TRACE(path ? ToUtf8(CString(path)) : "absent");
        if (path)
            SetSetting(u"UPDATE_PATH", path);
        Open(screen);
        Tap(kUpdate);
        fe.Then([&] { EXPECT_EQ(At(kUpdateOk.x, kUpdateOk.y), kOk); });
        if (!path)
            Shot("setting_update.png");
        Tap(kUpdateOk);
        DWORD tapped = 0;
        fe.Then([&] {
            // The question comes again after 3 s with the wait icon, and the screen stays.
            EXPECT_EQ(At(kUpdateOk.x, kUpdateOk.y), kOk);
            EXPECT_NE(At(400, 240), kWait);
            tapped = fe.Now();
        });
        Tap(kUpdateCancel);
        fe.Then([&] { EXPECT_EQ(At(kPopupArea.x, kPopupArea.y), kSettingBack); });
        Tap(kBackButton);
        const DWORD opened = fe.Now();
        Run();
        EXPECT_EQ(result, SEARCH_END_BACK);
        EXPECT_GE(tapped - opened, UPDATE_RETRY_WAIT_MS);
    }
    EXPECT_FALSE(fs::exists(Host(u"\\Storage Card\\UPDATE\\navipath")));
    EXPECT_FALSE(fs::exists(Host(u"\\Storage Card\\UPDATE3\\ran.txt")));
    EXPECT_FALSE(IsHandedOverToUpdater(GetHandedOverConfigPath(common)));
}

TEST_F(UpdaterTest, AStartedUpdaterFindsTheHandOffBesideItAndTheProgramQuits) {
    WriteUpdater(u"\\Storage Card\\UPDATE\\update.sh", 0755);
    Device().WriteFile(u"\\Storage Card\\UPDATE\\navipath", "an older hand-off, longer than the new one\n");
    SetSetting(u"UPDATE_PATH", u"\\Storage Card\\UPDATE\\update.sh");
    Open(screen);
    Tap(kUpdate);
    Tap(kUpdateOk);
    fe.Then([&] { screen.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_QUIT);
    EXPECT_EQ(WaitForRun(Host(u"\\Storage Card\\UPDATE")),
              "args:0\n\\Storage Card\\maplark.exe\n\\Storage Card\\INIT\\CONFIG.DAT\n");
    // The shut-down that follows keeps the settings file the updater was handed.
    EXPECT_TRUE(IsHandedOverToUpdater(u"\\Storage Card\\INIT\\CONFIG.DAT"));
    EXPECT_FALSE(IsHandedOverToUpdater(u"\\Storage Card\\INIT\\POINTPIN.DAT"));
}

} // namespace
