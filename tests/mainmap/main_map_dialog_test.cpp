// The main map as the program runs it: it opens, loads its settings into itself, the controller and the
// engine, builds its controls and draws its first frame; it closes only through its closing flag.
#include "common/image_object.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/datetime.h"
#include "platform/windows/window_api.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_toggle.h"
#include "tests/fixtures/host_clock.h"
#include "tests/mainmap/main_map_scene.h"

#include <cstdio>

using namespace main_map_test;

namespace {

class MainMapDialogTest : public MainMapScene {};

} // namespace

TEST_F(MainMapDialogTest, OpensWithItsSettingsAndDrawsTheFirstFrame) {
    Set(u"NAVIBACK_COLOR", u"FF0000");
    Set(u"SHOW_GRADE", u"YES");
    m_Common.m_Config->SetInt(u"SHOW_GRADE_DIST", 300);
    const MapPoint city = City();
    const INT_PTR result = Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapCenter.x, city.x);
            EXPECT_EQ(m_Map->m_MapCenter.y, city.y);
            EXPECT_EQ(m_Map->m_ScaleNo, 2);
            EXPECT_EQ(m_Map->m_BirdView, 0);
            EXPECT_EQ(m_Map->m_Revolve, 0);
            EXPECT_EQ(m_Map->m_MoveType, MOVE_TYPE_CAR);
            EXPECT_EQ(m_Map->m_NaviBackColor, RGB(255, 0, 0));
            EXPECT_EQ(m_Map->m_ShowGradeDist, 300);
            EXPECT_EQ(m_Map->m_ShowBranchDist, -1);
            EXPECT_EQ(m_Map->m_MaxRegistGoalCnt, 20);
            EXPECT_EQ(m_Map->m_NaviState, NAVI_STATE_TRACKING);
            EXPECT_EQ(m_Map->GetMoveType(), MOVE_TYPE_CAR);
            // The scale table starts at 5.0 and ends with the crossing map's 0.5.
            EXPECT_EQ(m_Engine->GetScaleCount(), MAIN_MAP_SCALE_COUNT);
            EXPECT_EQ(m_Engine->GetScale(0), 5.0);
            EXPECT_EQ(m_Engine->GetScale(12), 0.5);
            EXPECT_EQ(m_Engine->GetLayerSet(), 0);
            Repaint();
            // The map is drawn under the controls: more than one colour in the open middle of the screen.
            const COLORREF first = At(300, 200);
            int other = 0;
            for (int x = 250; x < 550; x += 7)
                other += At(x, 250) != first ? 1 : 0;
            EXPECT_GT(other, 0);
            EXPECT_EQ(At(400, 470), kDayBar);
            EXPECT_EQ(At(30, 450), kMenuButton);
            EXPECT_EQ(At(25, 85), kNorthButton);
            // Escape and a stray close leave the map open.
            m_Map->SendMessage(WM_CLOSE);
            m_Map->OnCancel();
        });
        fe.Key(VK_ESCAPE);
        fe.Then([&] { EXPECT_TRUE(m_Map->IsWindowVisible()); });
    });
    EXPECT_EQ(result, 1);
    // Closing stored where the map stood.
    EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), city.x);
}

TEST_F(MainMapDialogTest, WithoutSettingsTheMapStartsInBirdsEyeOnFoot) {
    WriteSettings({});
    Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_MapCenter.x, 0);
            EXPECT_EQ(m_Map->m_ScaleNo, 0);
            EXPECT_EQ(m_Map->m_BirdView, 1);
            EXPECT_EQ(m_Map->m_Revolve, 1);
            EXPECT_EQ(Get(u"MAP_REVOLVES_MODE"), CString(u"YES"));
            EXPECT_EQ(m_Map->m_MoveType, MOVE_TYPE_WALK);
            EXPECT_EQ(m_Map->m_ShowGradeDist, -1);
            EXPECT_EQ(m_Map->m_MaxRegistGoalCnt, 20);
            EXPECT_EQ(m_Map->m_NaviBackColor, RGB(0, 0, 0));
            EXPECT_EQ(m_Map->m_IconCar[0], nullptr);
        });
    });
}

TEST_F(MainMapDialogTest, AMapAfterAnotherOnTheSameEngineDrawsNoSkyOfTheMapBefore) {
    // Sky pictures for the first map, which the test skin lacks: held in the cache by this test until the
    // first map holds them too, so that the map's own release frees them.
    std::vector<CImageObject*> sky;
    for (const char16_t* name : {u"img_sky_02.bmp", u"img_sky_mask.bmp"}) {
        FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        const std::string bmp = Solid(800, 100, RGB(120, 160, 220));
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::rewind(file);
        sky.push_back(m_Common.m_ImageCache.AddImage(new CImageObject(file, 0),
                                                     m_Common.GetAppPath() + u"SYSTEM\\BITMAP\\" + name));
        std::fclose(file);
    }
    Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_SkyPhase, 1);
            EXPECT_EQ(m_Map->m_SkyImage, sky[0]);
            for (CImageObject* image : sky)
                m_Common.m_ImageCache.ReleaseImage(image);
        });
    });
    // The view runs a second map on the same engine, as after a factory reset, whose settings name no sky
    // (no day or night condition) and leave the map in bird's-eye view.
    WriteSettings({});
    Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_BirdView, 1);
            EXPECT_EQ(m_Map->m_SkyPhase, -1);
            // The first map's pictures went with it: the horizon is drawn without them.
            Repaint();
            EXPECT_TRUE(m_Map->IsWindowVisible());
        });
    });
}

TEST_F(MainMapDialogTest, AScaleIndexBeyondTheTableIsHeldToIt) {
    m_Common.m_Config->SetInt(u"SCALE_NO", 400);
    Run([&] { fe.Then([&] { EXPECT_EQ(m_Map->m_ScaleNo, MAIN_MAP_USER_SCALE_COUNT - 1); }); });
    m_Common.m_Config->SetInt(u"SCALE_NO", -3);
    Run([&] { fe.Then([&] { EXPECT_EQ(m_Map->m_ScaleNo, 0); }); });
}

TEST_F(MainMapDialogTest, NightAndVehicleMarksAndFontTablesFollowTheSettings) {
    Set(u"DAY_NIGHT_COND", u"NIGHT");
    Set(u"MY_DISPLAY_TYPE", u"ICON_02");
    Set(u"SCALE_SETTING", u"1");
    Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_Night, 1);
            EXPECT_EQ(m_Map->m_SkyPhase, 3);
            EXPECT_EQ(m_Engine->GetLayerSet(), 1);
            EXPECT_NE(m_Map->m_IconCar[15], nullptr);
            EXPECT_NE(m_Map->m_IconCar3D[0], nullptr);
            EXPECT_EQ(m_Engine->GetScale(0), 2.0);
            EXPECT_EQ(m_Engine->GetScale(11), 0.0005);
            Repaint();
            EXPECT_EQ(At(400, 470), kNightBar);
            // A second load with nothing changed changes nothing.
            EXPECT_EQ(m_Map->LoadSettings(), 0);
            Set(u"MAP_FONT_SIZE", u"SIZE_LARGE");
            EXPECT_EQ(m_Map->LoadSettings(), 1);
            EXPECT_EQ(m_Map->LoadSettings(), 0);
        });
    });
}

// A handler that fails halfway leaves the map's state half changed: the map closes, and with it the program,
// the settings saved on the way out as on any other end.
TEST_F(MainMapDialogTest, AFailingHandlerClosesTheMapWithTheSettingsSaved) {
    const MapPoint city = City();
    const MapPoint moved{city.x + 700, city.y - 300};
    const INT_PTR result = Run([&] {
        fe.Then([&] {
            m_Map->m_MapCenter = moved;
            {
                const CAllocationFailureGuard failing(0);
                CDlgMainMap::OnClickNorth(m_Map.get(), 0, 25, 85, -1, m_Map->m_SkinBtnNorth);
            }
            EXPECT_EQ(m_Map->m_Closing, 1);
        });
    });
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(::IsWindow(m_Map->GetSafeHwnd()));
    // What the file holds, read again.
    m_Common.SetConfigPath(u"");
    m_Common.SetConfigPath(m_Common.GetTmpPath() + u"CONFIG.DAT");
    EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), moved.x);
    EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_Y"), moved.y);
}

TEST(MainMapHeadingTest, TheMapTurnsTowardsTheTargetInSteps) {
    const struct {
        double from, target, expected;
    } cases[] = {
        {350.0, 10.0, 6.0}, {0.0, 200.0, 315.0}, {100.0, 103.0, 103.0}, {50.0, -1.0, 50.0},
        {0.0, 100.0, 25.0}, {0.0, 150.0, 45.0},  {0.0, 20.0, 16.0},     {0.0, 40.0, 25.0},
    };
    for (const auto& c : cases) {
        double heading = c.from;
        CDlgMainMap::TurnMapHeading(&heading, c.target);
        EXPECT_NEAR(heading, c.expected, 1e-9) << c.from << " -> " << c.target;
    }
}

TEST_F(MainMapDialogTest, ByTheClockDayAndNightFollowTheHourAndTheConditionIsIgnored) {
    SetDeviceClockToJapanTime({2026, 12, 14, 10, 0, 0});
    Set(u"SWITCH_DAY_NIGHT_MODE", u"YES");
    Set(u"DAY_NIGHT_COND", u"NIGHT");
    Run([&] {
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_AutoDayNight, 1);
            EXPECT_EQ(m_Map->m_Night, 0);
            EXPECT_EQ(m_Map->m_SkyPhase, 1);
            EXPECT_EQ(m_Engine->GetLayerSet(), 0);
            SetDeviceClockToJapanTime({2026, 12, 14, 20, 0, 0});
        });
        // The next tick of the day/night timer switches to night and repaints.
        fe.Wait(1100);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_Night, 1);
            EXPECT_EQ(m_Map->m_SkyPhase, 3);
            EXPECT_EQ(m_Engine->GetLayerSet(), 1);
            EXPECT_EQ(At(400, 470), kNightBar);
        });
    });
    SetCalendarTimeSource({});
}
