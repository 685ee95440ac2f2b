// The program as a user starts it, headless: splash, start-up notice, main map; the settings kept across
// runs; one copy at a time; a program folder without its skin or style sheet.
#include "common/common_services.h"
#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/frame_wnd.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/single_instance.h"
#include "platform/windows/window_api.h"
#include "program/trail_pilot_app.h"
#include "program/trail_pilot_view.h"
#include "skin/search_end_codes.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace {

namespace fs = std::filesystem;

// The notice's OK button, and the time the splash stays.
constexpr int kNoticeOkX = 400;
constexpr int kNoticeOkY = 406;
constexpr DWORD kSplashMs = 3000;

class StartupTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }

    // Every test starts as on a new device: nothing on the flash yet.
    void SetUp() override { fs::remove_all(Device().Root() / "ResidentFlash"); }

    static const CTempDevice& Device() { return s_Folder->Device(); }
    static fs::path Working(const char* name) {
        return Device().HostPath(u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\") / name;
    }

    // The main map of the running program, found as the user sees it: the window in front.
    static CDlgMainMap* MainMap() {
        return dynamic_cast<CDlgMainMap*>(CWnd::FromHandle(GetForegroundWindow()));
    }
    static CTrailPilotView* View() {
        auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FindWindow(nullptr, u"Maplark"));
        return frame != nullptr ? dynamic_cast<CTrailPilotView*>(frame->GetActiveView()) : nullptr;
    }

    // Starts the program: splash, the notice tapped away, then `atMap` on the main map, which is then
    // ended as its menu's end button ends it. Answers the program's exit code.
    int RunToTheMap(const std::function<void(CDlgMainMap&)>& atMap, const std::string& shots = {}) {
        CHeadlessFrontEnd fe;
        fe.Wait(kSplashMs + 100);
        if (!shots.empty())
            fe.Shot(shots + "_notice.png");
        fe.Tap(kNoticeOkX, kNoticeOkY);
        fe.Wait(1000);
        if (!shots.empty())
            fe.Shot(shots + "_main_map.png");
        fe.Then([&] {
            CDlgMainMap* map = MainMap();
            ASSERT_NE(map, nullptr);
            atMap(*map);
            map->CloseMainMap();
        });
        fe.SetCloseWhenDone(true);
        CTrailPilotApp application;
        return AfxWinMain();
    }

    static inline std::unique_ptr<CProgramFolder> s_Folder;
};

TEST_F(StartupTest, StartsOnTheMainMapAndKeepsItsSettingsScrambledForTheNextStart) {
    CPictureFolder pictures("startup");
    bool sawMap = false;
    EXPECT_EQ(RunToTheMap([&](CDlgMainMap& map) {
                  sawMap = true;
                  ASSERT_NE(View(), nullptr);
                  View()->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
                  View()->GetCommon()->m_Config->Save();
                  EXPECT_TRUE(map.IsWindowVisible());
              }, (pictures.Path() / "startup").string()),
              0);
    EXPECT_TRUE(sawMap);
    // Stored scrambled, no plain copy left.
    EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT")));
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT")));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(Working("SYSCONFIG.DAT")).find("SOUND"), std::string::npos);

    CString sound;
    RunToTheMap([&](CDlgMainMap&) { sound = View()->GetCommon()->m_Config->GetString(u"SOUND"); });
    EXPECT_EQ(sound, u"NO");
}

TEST_F(StartupTest, ASecondCopyEndsAtOnce) {
    HANDLE first = CreateInstanceMutex(kInstanceGuardName);
    ASSERT_NE(first, nullptr);
    CHeadlessFrontEnd fe;
    CTrailPilotApp second;
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(second.FoundRunningInstance());
    EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << "the second copy touched the settings";
    CloseHandle(first);
}

} // namespace

namespace {

TEST_F(StartupTest, AFactoryResetBringsTheFactorySettingsAndPointsBackAndSkipsTheNotice) {
    // Outside the device: a link to it from the working folder must not lead the reset there.
    const fs::path outside = fs::path(testing::TempDir()) / "maplark_outside_the_device";
    fs::create_directories(outside);
    {
        std::ofstream keep(outside / "keep.txt");
        keep << "mine";
    }
    int passes = 0;
    CString soundAfterReset;
    CHeadlessFrontEnd fe;
    fe.Wait(kSplashMs + 100);
    fe.Tap(kNoticeOkX, kNoticeOkY);
    fe.Wait(1000);
    fe.Then([&] {
        ++passes;
        View()->GetCommon()->m_Config->SetString(u"SOUND", u"NO");
        View()->GetCommon()->m_Config->Save();
        fs::remove(Working("MARK") / "POINTPIN.DAT");
        fs::create_directory_symlink(outside, Working("elsewhere"));
        MainMap()->EndDialog(SEARCH_END_FACTORY_RESET);
    });
    // The next pass: the splash again, no notice, straight to the main map.
    fe.Wait(kSplashMs + 1000);
    fe.Then([&] {
        ++passes;
        ASSERT_NE(MainMap(), nullptr);
        soundAfterReset = View()->GetCommon()->m_Config->GetString(u"SOUND");
        MainMap()->CloseMainMap();
    });
    fe.SetCloseWhenDone(true);
    {
        CTrailPilotApp application;
        EXPECT_EQ(AfxWinMain(), 0);
    }
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(soundAfterReset, u"YES");
    EXPECT_TRUE(fs::exists(Working("MARK") / "POINTPIN.DAT"));
    EXPECT_FALSE(fs::exists(Working("elsewhere")));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(outside / "keep.txt"), "mine");
    fs::remove_all(outside);
}

TEST_F(StartupTest, AProgramFolderWithoutItsStyleSheetOrSkinSaysSoAndEndsWithAFailure) {
    for (const char* missing : {"ROAD/LAYER/QXLINF.DAT", "SYSTEM/BITMAP/QXIMG.DAT"}) {
        const fs::path file = Device().Card() / missing;
        const fs::path aside = file.string() + ".aside";
        fs::rename(file, aside);
        CHeadlessFrontEnd fe;
        // The message box that names what is missing is answered with Enter.
        fe.Wait(500);
        fe.Key(VK_RETURN);
        fe.SetCloseWhenDone(true);
        int code = 0;
        {
            CTrailPilotApp application;
            code = AfxWinMain();
        }
        fs::rename(aside, file);
        EXPECT_EQ(code, 1) << missing;
        EXPECT_FALSE(fs::exists(Working("CONFIG.DAT"))) << missing;
    }
}

} // namespace

namespace {

TEST_F(StartupTest, AClosedWindowEndsTheRunningProgramWithoutAFailure) {
    CHeadlessFrontEnd fe;
    fe.Wait(kSplashMs + 100);
    fe.Tap(kNoticeOkX, kNoticeOkY);
    fe.Wait(1000);
    // The script ends here: the front end closes the program's frame while the main map runs.
    fe.SetCloseWhenDone(true);
    CTrailPilotApp application;
    EXPECT_EQ(AfxWinMain(), 0);
    EXPECT_TRUE(fs::exists(Working("SYSCONFIG.DAT")));
}

} // namespace
