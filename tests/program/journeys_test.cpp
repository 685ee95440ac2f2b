// Journeys through the whole program as a user makes them, headless, each from a copy of the sample program
// folder on a new device: start-up and end from the menu with a setting kept for the next start; a factory
// reset from the settings screen; external power going away while the menu is open, and while the map is
// shown.
#include "app/dlg_main_menu.h"
#include "app/dlg_power_off.h"
#include "app/dlg_setting.h"
#include "common/config_file.h"
#include "platform/audio/wave_out.h"
#include "platform/devices/sysfs_power_supply.h"
#include "platform/windows/input_script.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using namespace program_taps;

class JourneyTest : public CProgramRunTest {
protected:
    CString Setting(const char16_t* key) const { return View()->GetCommon()->m_Config->GetString(key); }

    CPictureFolder pictures{"journeys"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

TEST_F(JourneyTest, StartThenEndFromTheMenuKeepsWhatWasSetForTheNextStart) {
    ToTheMap(Picture("journey_start"));
    Tap(kMapMenu);
    fe->Then([] { EXPECT_NE(InFront<CDlgMainMenu>(), nullptr); });
    fe->Shot(Picture("journey_start_menu.png"));
    Tap(kMenuSetting);
    fe->Then([] { EXPECT_NE(InFront<CDlgSetting>(), nullptr); });
    Tap(kSettingSoundOff);
    Tap(kBack);
    fe->Then(
        [] { EXPECT_NE(InFront<CDlgMainMenu>(), nullptr) << "back from the settings leads to the menu"; });
    Tap(kMenuEnd);
    // The end button ends the program: nothing of the script may be left for it.
    bool ended = true;
    fe->Wait(1000);
    fe->Then([&] { ended = false; });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(ended) << "the program still ran after the menu's end button";
    // The settings are stored scrambled, with no plain copy left beside them.
    EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT")));
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT")));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(Working("SYSCONFIG.DAT")).find("SOUND"), std::string::npos);

    CString sound;
    ToTheMap();
    fe->Then([&] { sound = Setting(u"SOUND"); });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(sound, u"NO");
}

// The language has no screen of its own: the launcher's --setting LANG=ENGLISH stores it, and the next start
// without the option keeps it.
TEST_F(JourneyTest, ASettingGivenToTheLauncherIsStoredAndKeptForTheNextStart) {
    int language = -1;
    ToTheMap();
    Tap(kMapMenu);
    fe->Then([&] { language = View()->GetCommon()->GetLanguage(); });
    fe->Shot(Picture("journey_english_menu.png"));
    Tap(kMenuEnd);
    EXPECT_EQ(Run({{u"LANG", u"ENGLISH"}, {u"GPS_COM_PORT", u"COM2:"}}), 0);
    EXPECT_EQ(language, 1);

    CString port;
    ToTheMap();
    fe->Then([&] {
        language = View()->GetCommon()->GetLanguage();
        port = View()->GetCommon()->m_Config->GetString(u"GPS_COM_PORT");
    });
    fe->Shot(Picture("journey_english_map.png"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(language, 1);
    EXPECT_EQ(port, u"COM2:");
}

TEST_F(JourneyTest, TheVolumeSetOnTheSettingsScreenIsKeptForTheNextStart) {
    ToTheMap();
    Tap(kMapMenu);
    Tap(kMenuSetting);
    // 100, 90, 80, 70.
    for (int i = 0; i < 3; ++i) {
        Tap(kSettingVolumeDown);
    }
    fe->Shot(Picture("journey_volume_set.png"));
    Tap(kBack);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);

    // The next start is another process, whose audio levels are the system's defaults until the kept ones
    // are read.
    ASSERT_EQ(waveOutSetVolume(nullptr, 0xFFFFFFFF), MMSYSERR_NOERROR);
    std::int32_t volume = 0;
    ToTheMap();
    fe->Then([&] { volume = View()->GetCommon()->GetVolume(); });
    Tap(kMapMenu);
    Tap(kMenuSetting);
    fe->Shot(Picture("journey_volume_kept.png"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(volume, 70);
    // Kept in the device root, beside the device's other settings; a factory reset of the program leaves it.
    EXPECT_TRUE(fs::exists(Device().Root() / "ResidentFlash" / "AudioLevels.txt"));
    waveOutSetVolume(nullptr, 0xFFFFFFFF);
}

TEST_F(JourneyTest, AFactoryResetFromTheSettingsScreenBringsTheFactoryStateBack) {
    // A first run leaves a changed setting and a lost point file behind.
    ToTheMap();
    Tap(kMapMenu);
    Tap(kMenuSetting);
    Tap(kSettingSoundOff);
    Tap(kBack);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
    fs::remove(Working("MARK") / "POINTPIN.DAT");

    int maps = 0;
    CString sound;
    ToTheMap();
    fe->Then([&] { EXPECT_EQ(Setting(u"SOUND"), u"NO"); });
    Tap(kMapMenu);
    Tap(kMenuSetting);
    Tap(kSettingInitialize);
    fe->Shot(Picture("journey_factory_reset.png"));
    Tap(kSettingResetOk);
    // The program starts over: the splash again, no notice, straight to the main map.
    fe->Wait(kSplashMs + 1000);
    fe->Then([&] {
        maps += MainMap() != nullptr;
        sound = Setting(u"SOUND");
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(sound, u"YES");
    EXPECT_TRUE(fs::exists(Working("MARK") / "POINTPIN.DAT"));
}

// The host's power supplies as the kernel shows them, in a folder of the test's own.
class PowerSupplyTree {
public:
    PowerSupplyTree() {
        Write("AC/type", "Mains");
        Write("BAT0/type", "Battery");
        Write("BAT0/present", "1");
        Write("BAT0/capacity", "64");
        Mains(true);
    }
    ~PowerSupplyTree() { fs::remove_all(m_Root); }
    void Mains(bool online) {
        Write("AC/online", online ? "1" : "0");
        Write("BAT0/status", online ? "Charging" : "Discharging");
    }
    const fs::path& Root() const { return m_Root; }

private:
    void Write(const char* name, const char* value) {
        fs::create_directories((m_Root / name).parent_path());
        std::ofstream(m_Root / name) << value << '\n';
    }
    fs::path m_Root = fs::path(testing::TempDir()) / ("maplark_power_supply_" + std::to_string(getpid()));
};

// Counts the countdowns the battery watch opens.
int g_Countdowns = 0;
std::unique_ptr<CDialog> CountedCountdown(CCommonServices* common, CWnd* parent) {
    ++g_Countdowns;
    return CDlgPowerOff::CreateForBatteryWatch(common, parent);
}

TEST_F(JourneyTest, PowerGoingAwayUnderTheMenuOpensOneCountdownAndItsReturnClosesIt) {
    PowerSupplyTree supplies;
    CSysfsPowerSupply sysfs(supplies.Root());
    g_Countdowns = 0;
    ToTheMap();
    fe->Then([&] {
        InstallPowerSupplySource(&sysfs);
        CSkinDialogBase::SetPowerOffDialogFactory(&CountedCountdown);
    });
    Tap(kMapMenu);
    fe->Then([&] { supplies.Mains(false); });
    fe->Wait(5000);
    fe->Then([] { EXPECT_NE(InFront<CDlgPowerOff>(), nullptr); });
    fe->Shot(Picture("journey_power_off.png"));
    fe->Then([&] { supplies.Mains(true); });
    fe->Wait(3000);
    fe->Then([] { EXPECT_NE(InFront<CDlgMainMenu>(), nullptr) << "the menu is back in front"; });
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(g_Countdowns, 1);
}

// The power lines of an input script, as the program's --script option gives them: unplugged on the map, the
// countdown opens over it; plugged in again, the countdown goes and the map is there as it was, its buttons
// shown for a while again from then on.
TEST_F(JourneyTest, PowerComingBackOnTheMapShowsTheMapAgain) {
    ToTheMap();
    const auto mapPixels = [this] {
        std::vector<COLORREF> pixels;
        for (int y = 60; y < 420; y += 5)
            for (int x = 80; x < 720; x += 5)
                pixels.push_back(fe->ScreenPixel(x, y));
        return pixels;
    };
    std::vector<COLORREF> before;
    fe->Then([&] {
        CSkinDialogBase::SetPowerOffDialogFactory(&CDlgPowerOff::CreateForBatteryWatch);
        before = mapPixels();
        // The buttons shown for ten seconds, as a tap during guidance shows them.
        CDlgMainMap* map = MainMap();
        ASSERT_NE(map, nullptr);
        map->m_ShowPanelButtons = 1;
        map->m_AutoHideRunning = 1;
        map->SetTimer(AUTO_HIDE_TIMER_ID, 10000);
    });
    std::vector<ScriptStep> steps;
    std::string error;
    std::string failure; // what a line could not do: outlives the run
    ASSERT_TRUE(ParseInputScript("power battery 64\nwait 5000\n", steps, error)) << error;
    QueueInputScript(*fe, steps, failure);
    fe->Then([&] {
        EXPECT_NE(InFront<CDlgPowerOff>(), nullptr);
        EXPECT_NE(mapPixels(), before) << "the countdown covers the map";
    });
    ASSERT_TRUE(ParseInputScript("power on\nwait 3000\n", steps, error)) << error;
    QueueInputScript(*fe, steps, failure);
    fe->Then([&] {
        EXPECT_NE(MainMap(), nullptr) << "the map is back in front";
        EXPECT_EQ(mapPixels(), before) << "the map is drawn again where the countdown stood";
    });
    // Twelve seconds after the buttons were shown, and a few after the countdown went: still shown.
    fe->Wait(4000);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_ShowPanelButtons, 1) << "the ten seconds start again after the countdown";
        EXPECT_EQ(MainMap()->m_AutoHideRunning, 1);
    });
    fe->Shot(Picture("journey_power_back_on_map.png"));
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(failure, "");
}

} // namespace
