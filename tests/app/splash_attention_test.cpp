// The splash and the start-up notice, as the start-up shows them before the main map.
#include "app/dlg_attention.h"
#include "app/dlg_splash.h"
#include "skin/search_end_codes.h"
#include "tests/app/app_test_world.h"

using namespace app_test;

namespace {

class SplashTest : public AppScreenTest {};
class AttentionTest : public AppScreenTest {};

TEST_F(SplashTest, EndsAfterThreeSecondsWithoutATap) {
    CDlgSplash splash(&common, engine.get(), &owner);
    Open(splash);
    fe.Wait(2990);
    fe.Then([&] { EXPECT_EQ(At(400, 240), kSplash); });
    Shot("splash.png");
    fe.Wait(20);
    fe.Then([&] { splash.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(SplashTest, ATapEndsItAtOnceWithAClickAndTheTimerIsGone) {
    CDlgSplash splash(&common, engine.get(), &owner);
    Open(splash);
    fe.Wait(1000);
    fe.Tap(100, 100);
    fe.Then([&] { splash.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(Clicks(), 1);
    // The timer went with the splash: nothing fires later.
    fe.Wait(5000);
    fe.RunUntilIdle();
}

TEST_F(SplashTest, WithoutItsPictureItStillEndsByItsTimer) {
    // Common services without the skin.
    CCommonServices bare;
    CScreenOwner bareOwner(&bare);
    CDlgSplash splash(&bare, engine.get(), &bareOwner);
    INT_PTR ended = -99;
    fe.Then([&] {
        ended = splash.DoModal();
        bareOwner.EndDialog(0);
    });
    // A tap finds no picture to reach.
    fe.Tap(400, 240);
    fe.Wait(3010);
    fe.Then([&] { splash.EndDialog(99); });
    bareOwner.DoModal();
    EXPECT_EQ(ended, SEARCH_END_BACK);
}

TEST_F(AttentionTest, ShowsTheVersionAndWaitsForOk) {
    SetSetting(u"PRODUCT_VERSION", u"Ver 2.10.3");
    CDlgAttention notice(&common, engine.get(), &owner);
    Open(notice);
    fe.Wait(10000);
    // A tap beside the button does nothing.
    fe.Tap(200, 200);
    fe.Then([&] {
        EXPECT_EQ(At(200, 200), kAttention);
        EXPECT_EQ(At(393, 405), kOk);
        // The version stands right-aligned at the bottom of its box, in white on black.
        bool white = false;
        for (int x = 700; x < 770; ++x)
            white = white || At(x, 440) == RGB(255, 255, 255);
        EXPECT_TRUE(white);
        EXPECT_EQ(At(575, 380), kAttention);
    });
    Shot("attention.png");
    fe.Tap(393, 405);
    fe.Then([&] { notice.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(AttentionTest, TheButtonFollowsTheLanguage) {
    common.SetLanguage(LANG_ENGLISH);
    CDlgAttention notice(&common, engine.get(), &owner);
    Open(notice);
    fe.Then([&] { EXPECT_EQ(At(393, 405), kOkEnglish); });
    fe.Tap(393, 405);
    fe.Then([&] { notice.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
}

TEST_F(AttentionTest, ANoticeWhoseOkButtonHasNoBitmapEndsAtOnce) {
    // The skin has no Chinese buttons: nothing could be tapped, so the notice must not wait.
    common.SetLanguage(LANG_CHINESE);
    CDlgAttention notice(&common, engine.get(), &owner);
    Open(notice);
    const DWORD opened = fe.Now();
    fe.Wait(100000);
    fe.Then([&] { notice.EndDialog(99); });
    Run();
    EXPECT_EQ(result, SEARCH_END_BACK);
    EXPECT_EQ(endedAt, opened);
    EXPECT_EQ(Clicks(), 0);
}

} // namespace
