// The main map's screens: the controls of each screen mode, the three view modes by day and by night (with
// a PNG of each in MAPLARK_SAMPLE_DIR when it is set), the overlays at their points, and the pop-ups on
// their timers with the virtual clock.
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/mainmap/main_map_scene.h"

using namespace main_map_test;

namespace {

class MainMapScreenTest : public MainMapScene {};

} // namespace

TEST_F(MainMapScreenTest, EachScreenModeShowsItsControls) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            struct Case {
                int mode;
                bool conditionPanel, routeInfo, goalGroup, operationBg;
            };
            for (const Case c : {Case{MAP_MODE_SCROLL, false, false, false, false},
                                 Case{MAP_MODE_ROUTE_CONDITION, true, false, false, true},
                                 Case{MAP_MODE_OPERATION, false, false, false, false},
                                 Case{MAP_MODE_CURRENT_POSITION, false, false, false, false},
                                 Case{MAP_MODE_SEARCHING, false, false, false, false},
                                 Case{MAP_MODE_ROUTE_INFO, false, true, false, true},
                                 Case{MAP_MODE_GUIDANCE, false, false, true, false}}) {
                map.SetMode(c.mode);
                EXPECT_EQ(map.m_MapMode, c.mode);
                EXPECT_EQ(Shown(map.m_SkinPicNaviCondBack), c.conditionPanel) << c.mode;
                EXPECT_EQ(Shown(map.m_SkinBtnNaviCondReal), c.conditionPanel) << c.mode;
                EXPECT_EQ(Shown(map.m_SkinPicRouteInfoBk), c.routeInfo) << c.mode;
                EXPECT_EQ(Shown(map.m_SkinBtnStartNavi), c.routeInfo) << c.mode;
                EXPECT_EQ(Shown(map.m_SkinTxtGoalDist), c.goalGroup) << c.mode;
                EXPECT_EQ(Shown(map.m_SkinOperationBg), c.operationBg) << c.mode;
                EXPECT_TRUE(Shown(map.m_SkinMapImage));
                EXPECT_FALSE(Shown(map.m_SkinBtnBack));
                EXPECT_TRUE(Shown(map.m_SkinBtnMenu));
                EXPECT_TRUE(Shown(map.m_SkinBtnSubMenu)) << c.mode;
                EXPECT_FALSE(Shown(map.m_SkinBtnDemoStop)) << c.mode;
            }
            // A mode beyond the table is kept but changes nothing.
            map.SetMode(MAP_MODE_ROUTE_CONDITION);
            map.SetMode(8);
            EXPECT_EQ(map.m_MapMode, 8);
            EXPECT_TRUE(Shown(map.m_SkinPicNaviCondBack));
            // On foot the route-condition panel has its walking button and no highway choice.
            map.m_MoveType = MOVE_TYPE_WALK;
            map.SetMode(MAP_MODE_ROUTE_CONDITION);
            EXPECT_TRUE(Shown(map.m_SkinBtnNaviCondRealWalk));
            EXPECT_FALSE(map.m_SkinBtnNaviCondHighWay->IsEnabled());
            map.m_MoveType = MOVE_TYPE_CAR;
            map.SetMode(MAP_MODE_ROUTE_CONDITION);
            EXPECT_FALSE(Shown(map.m_SkinBtnNaviCondRealWalk));
            EXPECT_TRUE(map.m_SkinBtnNaviCondHighWay->IsEnabled());
            // Several routes: the tall route panel with the three choices; a demonstration starts at the
            // chosen start point, real guidance at the vehicle.
            map.m_NaviCond = NAVI_COND_PLURAL;
            map.SetMode(MAP_MODE_ROUTE_INFO);
            EXPECT_TRUE(Shown(map.m_SkinBtnUseRouteSelect[2]));
            EXPECT_EQ(map.m_SkinBtnRouteStart->GetText(), CString(u"現在地"));
            // A paused demonstration shows its buttons when the map scrolls; a car demonstration shows the
            // goal distance but not the arrival time.
            map.m_NaviState = NAVI_STATE_DEMO_PAUSED;
            map.SetMode(MAP_MODE_SCROLL);
            EXPECT_TRUE(Shown(map.m_SkinBtnDemoStop));
            EXPECT_EQ(map.m_SkinBtnDemoSpeedChange->GetText(), CString(u"x1"));
            map.m_NaviState = NAVI_STATE_DEMO;
            map.SetMode(MAP_MODE_GUIDANCE);
            EXPECT_TRUE(Shown(map.m_SkinTxtGoalDist));
            EXPECT_FALSE(Shown(map.m_SkinTxtGoalTime));
            EXPECT_TRUE(Shown(map.m_SkinBtnTestNavi));
            // The navigation menu column follows its flag in every mode.
            map.m_NaviMenuOpen = 1;
            map.SetMode(MAP_MODE_OPERATION);
            EXPECT_TRUE(Shown(map.m_SkinBtnSetGoal));
            EXPECT_FALSE(Shown(map.m_SkinBtnSubMenu));
            map.m_NaviMenuOpen = 0;
            map.m_NaviState = NAVI_STATE_TRACKING;
            map.SetMode(MAP_MODE_CURRENT_POSITION);
        });
    });
}

TEST_F(MainMapScreenTest, EachViewModeDrawsByDayAndByNight) {
    const CPictureFolder folder("main_map_views");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.SetMode(MAP_MODE_SCROLL);
            for (const int night : {0, 1}) {
                map.m_Night = night;
                m_Engine->SelectLayerSet(night, map.m_ScaleNo);
                // north up -> heading up -> bird's-eye -> north up, by the button at (0, 60).
                const struct {
                    const char* name;
                    COLORREF button;
                } views[] = {
                    {"north_up", kNorthButton}, {"heading_up", kHeadingButton}, {"birdseye", kBirdButton}};
                for (const auto& view : views) {
                    map.m_MapHeading = 30.0;
                    Repaint();
                    // A corner of the button: the compass needle of heading up fills its middle.
                    EXPECT_EQ(At(48, 62), view.button) << view.name;
                    EXPECT_EQ(map.m_BirdView, std::string(view.name) == "birdseye" ? 1 : 0);
                    const std::string file =
                        std::string("main_map_") + view.name + (night ? "_night" : "") + ".png";
                    EXPECT_TRUE(fe.SaveScreenPng((folder / file).string()));
                    // A tap on the button shown.
                    if (map.m_SkinBtnNorth->IsVisible())
                        CDlgMainMap::OnClickNorth(&map, 0, 25, 85, -1, nullptr);
                    else if (map.m_SkinBtnHeadingUp->IsVisible())
                        CDlgMainMap::OnClickHeadingUp(&map, 0, 25, 85, -1, nullptr);
                    else
                        CDlgMainMap::OnClickBirdView(&map, 0, 25, 85, -1, nullptr);
                }
            }
            // Each tap wrote the view settings.
            EXPECT_EQ(Get(u"MAP_VIEW_MODE"), CString(u"2D"));
        });
    });
}

TEST_F(MainMapScreenTest, OverlaysAreDrawnAtTheirPoints) {
    const CPictureFolder folder("main_map_overlays");
    const MapPoint city = City();
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_RegiPoint->Add(city.x + 60, city.y + 40, u"pin.bmp", CString(), u"青葉市役所", CString(),
                                 CString());
            map.m_RegiPoint->Add(city.x - 60, city.y + 40, u"pin.bmp", CString(), u"履歴", u"goal",
                                 CString());
            map.m_GoalPoint->Add(city.x + 80, city.y - 50, u"flag_goal.bmp", CString(), u"ゴール", u"GOAL",
                                 CString());
            map.m_GoalPointCount = 5; // more than the list holds: only the entry there is drawn
            map.m_StartPoint->Add(city.x - 80, city.y - 50, u"flag_start.bmp", CString(), u"出発", CString(),
                                  CString());
            map.m_StartPointCount = 1;
            map.SetMode(MAP_MODE_SCROLL);
            Repaint();
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_overlays.png").string()));
            const POINT pin = ScreenOf(MapPoint{city.x + 60, city.y + 40});
            // A point file's icon stands on its point with its bottom-left corner.
            EXPECT_EQ(At(pin.x + 2, pin.y - 3), kPin);
            EXPECT_EQ(map.m_RegiFlagsShown, 1);
            EXPECT_EQ(map.FindRegisteredPointAt(POINT{pin.x + 3, pin.y - 3}), 0);
            // The name box lies right of the pin.
            int box = 0;
            for (int x = pin.x + 16; x < pin.x + 80; ++x)
                box += At(x, pin.y - 4) == kNameBox ? 1 : 0;
            EXPECT_GT(box, 10);
            // A history entry is not shown.
            const POINT history = ScreenOf(MapPoint{city.x - 60, city.y + 40});
            EXPECT_NE(At(history.x + 2, history.y - 3), kPin);
            const POINT goal = ScreenOf(MapPoint{city.x + 80, city.y - 50});
            EXPECT_EQ(At(goal.x, goal.y - 20), kGoalFlag);
            const POINT start = ScreenOf(MapPoint{city.x - 80, city.y - 50});
            EXPECT_EQ(At(start.x, start.y - 20), kStartFlag);
            // The plain position mark at the centre.
            const POINT centre = ScreenOf(map.m_MapCenter);
            EXPECT_EQ(At(centre.x, centre.y), kNowPos);
            // At a wide scale the points are not drawn, and what is not drawn cannot be hit.
            map.m_ScaleNo = 8;
            Repaint();
            EXPECT_EQ(map.FindRegisteredPointAt(POINT{pin.x + 3, pin.y + 3}), -1);
            map.m_ScaleNo = 2;
            Repaint();
        });
    });
}

TEST_F(MainMapScreenTest, TheTimedPopupClosesOnItsTimer) {
    Run([&] {
        fe.Then([&] {
            CString frame;
            m_Map->GetSkinBitmapPath(&frame, u"img_dialog_frame2.bmp");
            m_Map->ShowTimedPopup(400, 150, u"確認", u"目的地を設定しました。", {}, {}, {}, nullptr, {}, {},
                                  {}, nullptr, {}, {}, {}, nullptr, frame, {}, TRUE, 3000);
            Repaint();
            EXPECT_EQ(m_Map->m_TimedPopupShown, 1);
            EXPECT_EQ(At(400, 240), kPopupFrame);
        });
        fe.Wait(2900);
        fe.Then([&] { EXPECT_EQ(m_Map->m_TimedPopupShown, 1); });
        fe.Wait(200);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_TimedPopupShown, 0);
            EXPECT_NE(At(400, 240), kPopupFrame);
        });
    });
}

TEST_F(MainMapScreenTest, TheWaitAnimationStepsEveryTwoSecondsUntilClosed) {
    Run([&] {
        fe.Then([&] {
            m_Map->StartWaitAnimation();
            EXPECT_TRUE(m_Map->m_SkinProgressBar->IsRunning());
            EXPECT_TRUE(Shown(m_Map->m_SkinProgressBar2));
        });
        fe.Wait(2100);
        fe.Then([&] { EXPECT_EQ(m_Map->m_WaitFrame, 1); });
        // Eleven frames, then the first again.
        fe.Wait(20000);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_WaitFrame, 0);
            m_Map->CloseWaitPopup();
            EXPECT_FALSE(m_Map->m_SkinProgressBar->IsRunning());
            EXPECT_FALSE(Shown(m_Map->m_SkinProgressBar2));
        });
        fe.Wait(4100);
        fe.Then([&] { EXPECT_EQ(m_Map->m_WaitFrame, 0); });
    });
}

TEST_F(MainMapScreenTest, TheVehicleMarkFollowsTheHeading) {
    Set(u"MY_DISPLAY_TYPE", u"ICON_01");
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            map.m_NaviState = NAVI_STATE_TRACKING;
            map.SetMode(MAP_MODE_CURRENT_POSITION);
            map.m_MapHeading = 0.0;
            // The icon of the sector around the heading; the sectors are 22.5 degrees wide and centred.
            const struct {
                double heading;
                COLORREF icon;
            } cases[] = {
                {350.0, kCarSector0}, {348.75, kCarSector0}, {11.24, kCarSector0}, {11.25, kCarSector1}};
            for (const auto& c : cases) {
                map.m_CarHeading = c.heading;
                Repaint();
                const POINT centre = ScreenOf(map.m_MapCenter);
                EXPECT_EQ(At(centre.x, centre.y), c.icon) << c.heading;
            }
            // No heading: the plain mark.
            map.m_CarHeading = -1.0;
            Repaint();
            const POINT centre = ScreenOf(map.m_MapCenter);
            EXPECT_EQ(At(centre.x, centre.y), kNowPos);
            // Without an icon set the red arrow is drawn, smaller in the bird's-eye view (0.4 times, then
            // widened by the view near the viewer).
            map.m_MyDisplayType = CString();
            map.m_CarHeading = 45.0;
            const auto redPixels = [&] {
                const POINT at = ScreenOf(map.m_MapCenter);
                int red = 0;
                for (int y = at.y - 30; y <= at.y + 30; ++y)
                    for (int x = at.x - 30; x <= at.x + 30; ++x) {
                        const COLORREF pixel = At(x, y);
                        red += pixel == RGB(255, 0, 0) || pixel == RGB(192, 0, 0) ? 1 : 0;
                    }
                return red;
            };
            Repaint();
            const int flat = redPixels();
            EXPECT_GT(flat, 50);
            map.m_BirdView = 1;
            map.ApplyViewMode(1, 1);
            Repaint();
            const int birdsEye = redPixels();
            EXPECT_GT(birdsEye, 0);
            EXPECT_LT(birdsEye, flat);
            const CPictureFolder folder("main_map_vehicle");
            EXPECT_TRUE(fe.SaveScreenPng((folder / "main_map_vehicle_arrow_birdseye.png").string()));
        });
    });
}
