// The factory reset from the settings screen on a flash that has filled up, and on one mounted read only, as
// a user makes it: the settings and the offer to resume guidance that the user had night colours, sound off
// and a declined guidance in, and what the program shows and stores after the reset. Also the offer to resume
// a guidance that the program was killed in, declined on such a flash.
#include "app/dlg_setting.h"
#include "common/config_file.h"
#include "common/file_scrambler.h"
#include "platform/files/file_fault_injection.h"
#include "points/dlg_regist_point.h"
#include "skin/skin_button.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/point_file_writer.h"
#include "tools/writers/saved_route_writer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_taps;

// The flash folder of the device, which holds the working folder.
constexpr const char16_t* kFlash = u"\\ResidentFlash";

class FlashResetTest : public CProgramRunTest {
protected:
    // A first run on a flash that takes files stores the user's settings: night colours and sound off.
    void StoreTheUsersSettings() {
        ToTheMap();
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run({{u"SOUND", u"NO"}, {u"DAY_NIGHT_COND", u"NIGHT"}}), 0);
    }
    // The stored settings as a program killed during guidance leaves them: the resume marker set, and the
    // route it followed saved beside them.
    static void KilledWhileGuiding() {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(CFileScrambler().ReadScrambled(CString(kProgramWorkingFolder) + u"SYSCONFIG.DAT", bytes));
        const CConfigFile stored(bytes);
        ConfigFileDesc settings;
        for (int i = 0; i < stored.GetCount(); ++i) {
            if (stored.GetKey(i) != u"END_NAVI_PROCESSING")
                settings.entries.push_back({stored.GetKey(i).Str(), stored.GetValue(i).Str()});
        }
        settings.entries.push_back({u"END_NAVI_PROCESSING", u"YES"});
        Device().WriteFile(std::u16string(kProgramWorkingFolder) + u"SYSCONFIG.DAT",
                           ScrambleConfigFile(WriteConfigFile(settings)));
        const LeBytes route = SavedRouteBytes(SampleSavedRoute());
        Device().WriteFile(std::u16string(kProgramWorkingFolder) + u"LastRouteData.dat",
                           std::string(route.begin(), route.end()));
    }
    // The user's registered points: one of their own in place of the factory's.
    static void RegisterTheUsersPoint() {
        PointFileRecord sakura;
        sakura.x = 4000;
        sakura.y = 5000;
        sakura.name = u"さくら";
        sakura.category = u"自宅";
        PointFileDesc list;
        list.records = {sakura};
        const LeBytes points = PointFileBytes(list);
        Device().WriteFile(std::u16string(kProgramWorkingFolder) + u"MARK\\POINTPIN.DAT",
                           std::string(points.begin(), points.end()));
    }
    static std::string StoredCopy() { return CDeviceFiles::ReadHostFile(Working("SYSCONFIG.DAT")); }
    // A walking route of the user's, with the twin that an interrupted save of it left beside it.
    static void KeepTheUsersWalkingRoute() {
        const LeBytes route = SavedRouteBytes(SampleSavedRoute());
        for (const char16_t* name : {u"LastRouteWalkData.dat", u"LastRouteWalkData.dat_tmp"})
            Device().WriteFile(std::u16string(kProgramWorkingFolder) + name,
                               std::string(route.begin(), route.end()));
    }
    // Whether the resume offer stands on the map in front.
    void ReadOffered(int& offered) {
        fe->Then([&offered] {
            ASSERT_NE(MainMap(), nullptr);
            offered = MainMap()->m_NaviState == NAVI_STATE_NONE;
        });
    }

    // From the map: the menu, the settings, the reset and its OK; the program starts over, from the splash
    // straight to the main map.
    void ResetFromTheSettings(const std::string& picture = {}) {
        Tap(kMapMenu);
        Tap(kMenuSetting);
        Tap(kSettingInitialize);
        if (!picture.empty())
            fe->Shot(Picture(picture.c_str()));
        Tap(kSettingResetOk);
        fe->Wait(kSplashMs + 1000);
    }

    // What the program in front runs with after the reset.
    struct Seen {
        CString sound;
        CString dayNight;
        int night = -1;
        int naviState = -1;
        int notice = -1;
    };
    void Read(Seen& seen) {
        fe->Then([&seen] {
            ASSERT_NE(MainMap(), nullptr);
            const CConfigFile* settings = View()->GetCommon()->m_Config;
            ASSERT_NE(settings, nullptr);
            seen = {settings->GetString(u"SOUND"), settings->GetString(u"DAY_NIGHT_COND"), MainMap()->m_Night,
                    MainMap()->m_NaviState, MainMap()->m_TimedPopupShown};
        });
    }
    // The settings screen, with its picture.
    void LookAtTheSettings(const char* picture) {
        Tap(kMapMenu);
        Tap(kMenuSetting);
        fe->Then([] { EXPECT_NE(InFront<CDlgSetting>(), nullptr); });
        fe->Shot(Picture(picture));
        Tap(kBack);
        Tap(kMenuEnd);
    }

    CPictureFolder pictures{"flash_reset"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

// A full flash, which the reset's removal frees: the factory settings, right after the reset and at the next
// start, as on a flash with room.
TEST_F(FlashResetTest, AResetOnAFullFlashBringsBackTheFactorySettings) {
    StoreTheUsersSettings();
    std::unique_ptr<CFileFaultInjection> full;
    bool refused = false;
    Seen seen;
    ToTheMap();
    fe->Then([&] {
        full = std::make_unique<CFileFaultInjection>(
            FileFault::Write, 1, ERROR_DISK_FULL, FileFaultOptions{.lasting = true, .freedByDelete = true});
    });
    ResetFromTheSettings();
    fe->Then([&] { refused = full->Fired(); });
    Read(seen);
    LookAtTheSettings("full_flash_reset_settings.png");
    EXPECT_EQ(Run(), 0);
    full.reset();
    EXPECT_TRUE(refused) << "the full flash refused a write";
    EXPECT_EQ(seen.sound, u"YES");
    EXPECT_NE(seen.dayNight, u"NIGHT");
    EXPECT_EQ(seen.night, 0);
    EXPECT_EQ(seen.notice, 0) << "the reset was stored: nothing to tell";

    ToTheMap();
    Read(seen);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(seen.sound, u"YES");
    EXPECT_NE(seen.dayNight, u"NIGHT");
}

// A read-only flash keeps every file: the reset says so, and the run goes on in the factory state, without
// the offer to resume the guidance the user had declined. The flash keeps what it held.
TEST_F(FlashResetTest, AResetOnAReadOnlyFlashSaysSoAndOffersNothingOfWhatItWasToClear) {
    StoreTheUsersSettings();
    KilledWhileGuiding();
    RegisterTheUsersPoint();
    KeepTheUsersWalkingRoute();
    const std::string stored = StoredCopy();
    int offered = -1;
    int walkingRoute = -1;
    Seen seen;
    std::vector<PointListItem> points;
    {
        const CReadOnlyFolderInjection flash(kFlash);
        ToTheMap();
        fe->Then([&] {
            ASSERT_NE(MainMap(), nullptr);
            offered = MainMap()->m_NaviState == NAVI_STATE_NONE;
        });
        Tap(kResumeCancel);
        fe->Wait(1000);
        ResetFromTheSettings();
        Read(seen);
        fe->Shot(Picture("read_only_flash_reset_notice.png"));
        fe->Wait(3500);
        // The walk button shows the last walking route: the user's went with the reset.
        fe->Then([&] {
            ASSERT_NE(MainMap(), nullptr);
            CDlgMainMap::OnClickWalkOn(MainMap(), 0, 0, 0, -1, MainMap()->m_SkinBtnWalkOn);
            walkingRoute = View()->GetEngine()->GetRoutePointCount();
        });
        fe->Shot(Picture("read_only_flash_reset_walk.png"));
        OpenThePointList(points);
        fe->Shot(Picture("read_only_flash_reset_points.png"));
        Tap(kBack);
        Tap(kMenuSetting);
        fe->Then([] { EXPECT_NE(InFront<CDlgSetting>(), nullptr); });
        fe->Shot(Picture("read_only_flash_reset_settings.png"));
        Tap(kBack);
        Tap(kMenuEnd);
        EXPECT_EQ(Run(), 0);
    }
    EXPECT_EQ(offered, 1) << "the killed guidance offered at the start";
    EXPECT_EQ(seen.naviState, NAVI_STATE_TRACKING) << "no offer after the reset";
    EXPECT_EQ(seen.notice, 1) << "the reset that was not stored is told";
    EXPECT_EQ(seen.sound, u"YES");
    EXPECT_EQ(seen.night, 0);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(std::u16string(points[0].name.View()), u"自宅") << "the factory's points";
    EXPECT_EQ(walkingRoute, 0) << "the user's walking route shown after the reset";
    EXPECT_EQ(StoredCopy(), stored);
}

// The offer to resume a killed guidance, declined on a flash too full to store the decline in the settings:
// the route it would resume goes, which needs no room, and the next start offers nothing, in either
// language. On a flash that takes not even that (read only), the decline that could not be kept is told.
TEST_F(FlashResetTest, AResumeDeclinedOnAFullFlashIsNotOfferedAgain) {
    const struct {
        const char* legend;
        const char16_t* language;
        bool readOnly;
    } cases[] = {
        {"full_ja", u"JAPANESE", false}, {"full_en", u"ENGLISH", false}, {"read_only", u"JAPANESE", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        SetUp();
        ToTheMap();
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run({{u"LANG", c.language}}), 0);
        KilledWhileGuiding();
        int offered = -1;
        int told = -1;
        {
            // A full flash takes no write but lets a file go; a read-only one neither.
            std::unique_ptr<CFileFaultInjection> full;
            std::unique_ptr<CReadOnlyFolderInjection> readOnly;
            if (c.readOnly)
                readOnly = std::make_unique<CReadOnlyFolderInjection>(kFlash);
            else
                full = std::make_unique<CFileFaultInjection>(FileFault::Write, 1, ERROR_DISK_FULL,
                                                             FileFaultOptions{.lasting = true});
            ToTheMap();
            ReadOffered(offered);
            fe->Shot(Picture((std::string("resume_offer_") + c.legend + ".png").c_str()));
            Tap(kResumeCancel);
            fe->Then([&told] {
                ASSERT_NE(MainMap(), nullptr);
                told = MainMap()->m_TimedPopupShown;
            });
            fe->Shot(Picture((std::string("resume_declined_") + c.legend + ".png").c_str()));
            fe->Wait(3500);
            Tap(kMapMenu);
            Tap(kMenuEnd);
            EXPECT_EQ(Run(), 0);
        }
        EXPECT_EQ(offered, 1) << "the killed guidance offered";
        EXPECT_EQ(told, c.readOnly ? 1 : 0) << "the decline that the flash did not keep told";
        if (c.readOnly)
            continue;
        ToTheMap();
        ReadOffered(offered);
        Tap(kMapMenu);
        Tap(kMenuEnd);
        EXPECT_EQ(Run(), 0);
        EXPECT_EQ(offered, 0) << "the declined guidance offered again";
    }
}

} // namespace
