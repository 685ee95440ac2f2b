// The shell's screens on a program folder without their bitmaps (the skin not installed, or damaged):
// nothing crashes, the screens that wait for a tap on a picture end by other means, and fixes still reach
// the GPS information screen.
#include "app/dlg_attention.h"
#include "app/dlg_gps_info.h"
#include "app/dlg_main_menu.h"
#include "app/dlg_setting.h"
#include "app/dlg_splash.h"
#include "skin/search_end_codes.h"
#include "tests/app/app_test_world.h"
#include "tools/writers/nmea_writer.h"

using namespace app_test;

namespace {

class MissingSkinTest : public AppScreenTest {
protected:
    // Common services with the click and the settings but no skin archive.
    MissingSkinTest() {
        bare.SetConfigPath(kConfigPath);
        bareEngine = std::make_unique<CNaviEngine>(&bare);
    }
    ~MissingSkinTest() override {
        bareEngine.reset();
        bare.SetConfigPath(CString());
    }

    // Runs the screen until it ends, or ends it after the steps queued.
    INT_PTR RunBare(CDialog& screen, const std::function<void()>& steps) {
        INT_PTR ended = -99;
        fe.Then([&] {
            ended = screen.DoModal();
            bareOwner.EndDialog(0);
        });
        steps();
        fe.Then([&] { screen.EndDialog(99); });
        bareOwner.DoModal();
        return ended;
    }

    CCommonServices bare;
    std::unique_ptr<CNaviEngine> bareEngine;
    CScreenOwner bareOwner{&bare};
};

TEST_F(MissingSkinTest, EveryScreenOpensAndEnds) {
    CDlgSplash splash(&bare, bareEngine.get(), &bareOwner);
    EXPECT_EQ(RunBare(splash, [&] { fe.Wait(3100); }), SEARCH_END_BACK);

    CDlgAttention notice(&bare, bareEngine.get(), &bareOwner);
    EXPECT_EQ(RunBare(notice, [] {}), SEARCH_END_BACK);

    CDlgMainMenu menu(&bare, bareEngine.get(), &bareOwner);
    EXPECT_EQ(RunBare(menu,
                      [&] {
                          fe.Tap(106, 123);
                          fe.Wait(4000);
                      }),
              99);

    CDlgSetting setting(&bare, bareEngine.get(), &bareOwner);
    EXPECT_EQ(RunBare(setting,
                      [&] {
                          fe.Tap(699, 442);
                          fe.Tap(200, 304);
                          fe.Wait(4000);
                      }),
              99);

    bareEngine->CreateGps(GPS_CREATE);
    bareEngine->OpenGps(u"memory", u"", &CCommonServices::NotifyGpsListeners, &bare, 4800);
    CDlgGpsInfo gps(&bare, bareEngine.get(), &bareOwner);
    const std::string fix = GsvSentences({{"05", "90", "000", "45"}})[0] + FixSentences(NmeaSecond{});
    EXPECT_EQ(RunBare(gps,
                      [&] {
                          fe.Wait(2500);
                          fe.Then([&] { bareEngine->FeedGpsText(fix.data(), static_cast<int>(fix.size())); });
                          fe.Wait(600);
                          fe.Then([&] { EXPECT_FALSE(gps.IsWaiting()); });
                          Shot("gps_info_without_skin.png");
                      }),
              99);
    bareEngine->CloseGps();
    EXPECT_EQ(bare.GetGpsListenerCount(), 0);
}

} // namespace
