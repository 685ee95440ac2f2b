// The demonstration drive as the user runs it from the route-condition panel: from the sample city over the
// expressway to 松原町 at each of the five speeds, with the prompts of the guide points in the order of the
// route and the map following the vehicle; and the buttons beside it: pause and resume, end, speed, the
// start and goal buttons and the walk button.
#include "platform/base/text_format.h"
#include "platform/base/utf8.h"
#include "platform/draw/gdi_png.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/mainmap/guided_drive_scene.h"
#include "tools/writers/saved_route_writer.h"

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace main_map_test;

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;

// The angle in degrees, within (-45, 45], by which the street grid in an area of the screen stands turned
// clockwise from the screen's axes, read from the directions of the edges there (each edge counts by its
// strength, its direction taken four times over so that the grid's two directions and their opposites
// agree), and how clearly one grid stands out: 0 none, 1 every edge on it. The area holds only the map.
struct GridReading {
    double degrees;
    double clarity;
};

GridReading StreetGridAngle(const CHeadlessFrontEnd& fe, const RECT& area) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    std::vector<double> light(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = fe.ScreenPixel(area.left + x, area.top + y);
            light[y * width + x] =
                0.299 * GetRValue(pixel) + 0.587 * GetGValue(pixel) + 0.114 * GetBValue(pixel);
        }
    const auto at = [&](int x, int y) { return light[y * width + x]; };
    double c = 0.0, s = 0.0, total = 0.0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            const double gx = at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x - 1, y) - at(x - 1, y + 1);
            const double gy = at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x, y - 1) - at(x + 1, y - 1);
            const double weight = std::hypot(gx, gy);
            if (weight == 0.0)
                continue;
            const double direction = 4.0 * std::atan2(gy, gx);
            c += weight * std::cos(direction);
            s += weight * std::sin(direction);
            total += weight;
        }
    if (total == 0.0)
        return {0.0, 0.0};
    return {std::atan2(s, c) / 4.0 * kDegrees, std::hypot(c, s) / total};
}

// The view button's compass needle, 40 x 40 at (5, 63): where its red north half points, in degrees clockwise
// from the top of the screen, or nothing when no needle is drawn.
std::optional<double> NeedleAngle(const CHeadlessFrontEnd& fe) {
    double sx = 0.0, sy = 0.0;
    int count = 0;
    for (int y = 63; y < 103; ++y)
        for (int x = 5; x < 45; ++x) {
            const COLORREF pixel = fe.ScreenPixel(x, y);
            if (pixel == 0x3833EE || pixel == 0x302EB3) {
                sx += x - 25;
                sy += y - 83;
                ++count;
            }
        }
    if (count < 20)
        return std::nullopt;
    return std::atan2(sx, -sy) * kDegrees;
}

// How far apart two directions of a square grid are, in degrees (0 to 45).
double GridDifference(double a, double b) {
    return std::fabs(std::remainder(a - b, 90.0));
}

class DemoDriveTest : public GuidedDriveScene {
protected:
    // The demonstration button of the route-condition panel, the search, and the start button of the
    // route-information panel.
    void StartDemo() {
        CDlgMainMap& map = *m_Map;
        CDlgMainMap::OnClickNaviCondDemo(&map, 0, 0, 0, -1, map.m_SkinBtnNaviCondDemo);
        ASSERT_EQ(map.m_Demo, 1);
        ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
        CDlgMainMap::OnClickStartNavi(&map, 0, 0, 0, -1, map.m_SkinBtnStartNavi);
        ASSERT_EQ(map.m_NaviState, NAVI_STATE_DEMO);
        ASSERT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
    }
    void Tick() { m_Map->OnTimer(DEMO_STEP_TIMER_ID); }
    void Click(SkinEventCallback callback, CSkinControl* control) {
        callback(m_Map.get(), 0, 0, 0, -1, control);
    }
};

} // namespace

TEST_F(DemoDriveTest, TheDemonstrationDrivesOverTheExpresswayToTheTownAtEachSpeed) {
    std::vector<std::u16string> slowest;
    double remainingBefore = 0.0;
    int shots = 0;
    // Where the map stands at a moment of the slowest drive: on the vehicle, which is on the route.
    const auto shot = [&] {
        CDlgMainMap& map = *m_Map;
        ASSERT_EQ(map.m_NaviState, NAVI_STATE_DEMO);
        EXPECT_EQ(map.m_MapCenter.x, map.m_CarPoint.x);
        EXPECT_EQ(map.m_MapCenter.y, map.m_CarPoint.y);
        EXPECT_LT(DistanceToRoute(map.m_CarPoint), 2.0);
        const double remaining = map.GetRemainingDistance();
        // 300 steps of 30 m lie between two pictures.
        if (shots > 0) {
            EXPECT_NEAR(remainingBefore - remaining, 9000.0, 1.0);
        }
        remainingBefore = remaining;
        Shot(("demo_drive_" + std::to_string(++shots) + ".png").c_str());
    };
    Run([&] {
        for (int speed = 1; speed <= 5; ++speed) {
            fe.Then([&, speed] {
                CDlgMainMap& map = *m_Map;
                if (speed == 1)
                    SetStartAndGoal(kCityStart, kTownGoal);
                else
                    CDlgMainMap::OnClickOpenNaviCond(&map, 0, 0, 0, -1, map.m_SkinBtnOpenNaviCond);
                ASSERT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
                ForgetHeard();
                StartDemo();
                // The factor survives the end of the last demonstration: one tap moves it on. The buttons
                // show from the first step.
                EXPECT_EQ(map.m_DemoSpeed, speed == 1 ? 1 : speed - 1);
                Tick();
                EXPECT_TRUE(map.m_SkinBtnDemoStop->IsVisible());
                if (speed > 1)
                    Click(&CDlgMainMap::OnClickDemoSpeedChange, map.m_SkinBtnDemoSpeedChange);
                EXPECT_EQ(map.m_DemoSpeed, speed);
                EXPECT_EQ(map.m_SkinBtnDemoSpeedChange->GetText(), CString(FormatText(u"x%d", speed)));
                EXPECT_GT(map.GetRemainingDistance(), 30000.0);
            });
            if (speed == 1) {
                fe.Wait(200 * 1000);
                fe.Then(shot);
                for (int i = 0; i < 2; ++i) {
                    fe.Wait(300 * 1000);
                    fe.Then(shot);
                }
            }
            // Long enough for 70 km; the drive ends at the goal and stops the step timer.
            fe.Wait(2400 * 1000 / static_cast<DWORD>(speed));
            fe.Then([&, speed] {
                CDlgMainMap& map = *m_Map;
                EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE) << speed;
                EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL) << speed;
                EXPECT_FALSE(map.m_SkinBtnDemoStop->IsVisible());
                const std::vector<std::u16string> heard = Heard();
                ASSERT_GE(heard.size(), 3u) << speed;
                EXPECT_EQ(heard[0], u"NAVI05.wav") << speed;
                EXPECT_EQ(heard[1], u"NAVI03.wav") << speed;
                EXPECT_EQ(heard.back(), u"navi65.wav") << speed;
                const std::vector<std::u16string> guide = GuidePrompts(heard);
                if (speed == 1) {
                    slowest = guide;
                    // Left at the interchange's crossing onto the national road north, from 500 m; the
                    // entrance on the right at its north terminal 400 m on, from 300 m; the exit, which
                    // leaves the carriageway on the left, from 1 km; and right from the exit ramp's end
                    // onto the national road south into the town, from 500 m. Nothing else: no turn back.
                    const std::vector<std::u16string> expected = {
                        u"navi32.wav",  u"navi22.wav",  u"navi12.wav",  u"NAVI121.wav",
                        u"NAVI111.wav", u"NAVI242.wav", u"NAVI232.wav", u"NAVI222.wav",
                        u"NAVI212.wav", u"navi31.wav",  u"navi21.wav",  u"navi11.wav"};
                    EXPECT_EQ(guide, expected);
                } else {
                    // Faster steps skip some announcement windows; what is spoken comes in the same order.
                    EXPECT_FALSE(guide.empty()) << speed;
                    EXPECT_TRUE(IsInOrderWithin(guide, slowest)) << speed;
                }
            });
        }
    });
    EXPECT_EQ(shots, 3);
}

TEST_F(DemoDriveTest, PauseResumeAndEndKeepThePositionOfTheRun) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetStartAndGoal(kCityStart, kCityGoal);
            StartDemo();
            Tick();
            const RoutePosition driven = map.GetRoutePosition();
            EXPECT_GT(m_Engine->GetRouteDistance(RoutePosition{0, 0.0}, driven), 29.0);

            Click(&CDlgMainMap::OnClickDemoStop, map.m_SkinBtnDemoStop);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_DEMO_PAUSED);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL);
            EXPECT_TRUE(map.m_SkinBtnDemoStop->IsVisible());
            Shot("demo_paused.png");
            // A step while another screen mode shows does not move the run.
            for (const int mode : {MAP_MODE_SCROLL, MAP_MODE_OPERATION, MAP_MODE_ROUTE_INFO}) {
                map.m_MapMode = mode;
                Tick();
                EXPECT_EQ(map.GetRoutePosition().index, driven.index) << mode;
                EXPECT_DOUBLE_EQ(map.GetRoutePosition().offset, driven.offset) << mode;
            }
            map.m_MapMode = MAP_MODE_SCROLL;

            // Resumed, it goes on where it stopped.
            Click(&CDlgMainMap::OnClickDemoStop, map.m_SkinBtnDemoStop);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_DEMO);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_GUIDANCE);
            Tick();
            EXPECT_NEAR(m_Engine->GetRouteDistance(driven, map.GetRoutePosition()), 30.0, 1.0);
            Shot("demo_resumed.png");

            Click(&CDlgMainMap::OnClickDemoEnd, map.m_SkinBtnDemoEnd);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_NONE);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_SCROLL);
            EXPECT_FALSE(map.m_SkinBtnDemoStop->IsVisible());
            EXPECT_FALSE(map.m_SkinBtnDemoSpeedChange->IsVisible());
            // A demonstration never marks guidance as interrupted.
            EXPECT_NE(Get(u"END_NAVI_PROCESSING"), CString(u"YES"));
            EXPECT_FALSE(SavedRouteExists(u"LastRouteData.dat"));
        });
    });
}

// The demonstration through the city's street grid, north up and heading up, read off the screen as the
// steps leave it: north up, the map stands unturned and the view button shows no needle; heading up, the
// needle shows north on the map as drawn, while the map turns with the route, paused and resumed.
TEST_F(DemoDriveTest, TheCompassNeedleShowsNorthOfTheMapAsDrawn) {
    const CPictureFolder folder("main_map_compass");
    // The map between the buttons of the left column, the demonstration's buttons below, the vehicle on the
    // right and where a panel opens.
    const RECT area{140, 160, 350, 370};
    for (const bool headingUp : {false, true}) {
        SCOPED_TRACE(headingUp ? "heading up" : "north up");
        int turnedMoments = 0;
        int moments = 0;
        int read = 0;
        // The screen as the last step left it, not painted again.
        const auto look = [&](const char* state) {
            CDlgMainMap& map = *m_Map;
            const GridReading grid = StreetGridAngle(fe, area);
            const std::optional<double> needle = NeedleAngle(fe);
            ++moments;
            // Where north points on the map as last drawn, from the view the engine drew it with.
            const MapPoint centre = map.m_MapCenter;
            const MapPoint north{centre.x, centre.y + 1000};
            const POINT from = ScreenOf(centre);
            const POINT to = ScreenOf(north);
            const double drawnNorth = std::atan2(to.x - from.x, from.y - to.y) * kDegrees;
            if (headingUp) {
                ASSERT_TRUE(needle.has_value()) << state << " " << moments;
                EXPECT_LT(std::fabs(std::remainder(*needle - drawnNorth, 360.0)), 4.0)
                    << state << " " << moments << ": needle " << *needle << ", north " << drawnNorth;
            } else {
                EXPECT_LT(std::fabs(drawnNorth), 0.5) << state << " " << moments;
            }
            SCOPED_TRACE(std::string(state) + " " + std::to_string(moments) + ": grid " +
                         std::to_string(grid.degrees) + ", clarity " + std::to_string(grid.clarity) +
                         ", heading " + std::to_string(map.m_MapHeading));
            // A moment with too few streets in the area (a park, a wide block) tells nothing of the grid.
            if (grid.clarity < 0.4)
                return;
            ++read;
            // The sample city's streets and houses stand a few degrees off the axes here and there.
            if (!headingUp) {
                EXPECT_LT(std::fabs(grid.degrees), 6.0);
                EXPECT_FALSE(needle.has_value());
                EXPECT_TRUE(map.m_SkinBtnNorth->IsVisible());
                return;
            }
            ASSERT_TRUE(needle.has_value());
            EXPECT_LT(GridDifference(*needle, grid.degrees), 6.0) << "needle " << *needle;
            if (std::fabs(grid.degrees) > 10.0) {
                if (turnedMoments++ == 0) {
                    EXPECT_TRUE(fe.SaveScreenPng((folder / "compass_heading_up_turned.png").string()));
                }
            }
        };
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                // The view button as a user taps it: north up turns into heading up.
                if (headingUp)
                    Click(&CDlgMainMap::OnClickNorth, map.m_SkinBtnNorth);
                ASSERT_EQ(map.m_Revolve, headingUp ? 1 : 0);
                // From a point off the streets in the east of the city westwards: the route's first leg, to
                // the street, stands across the grid, and so does the first heading of the drive.
                SetStartAndGoal(MapPoint{kCityGoal.x + 300, kCityGoal.y + 200}, kCityStart);
                StartDemo();
                look("start");
                for (int step = 0; step < 40 && map.m_NaviState == NAVI_STATE_DEMO; ++step) {
                    Tick();
                    look("step");
                }
                ASSERT_EQ(map.m_NaviState, NAVI_STATE_DEMO);
                EXPECT_TRUE(fe.SaveScreenPng(
                    (folder / (headingUp ? "compass_heading_up_demo.png" : "compass_north_up_demo.png"))
                        .string()));
                Click(&CDlgMainMap::OnClickDemoStop, map.m_SkinBtnDemoStop);
                ASSERT_EQ(map.m_NaviState, NAVI_STATE_DEMO_PAUSED);
                look("paused");
                EXPECT_TRUE(fe.SaveScreenPng(
                    (folder / (headingUp ? "compass_heading_up_paused.png" : "compass_north_up_paused.png"))
                        .string()));
                Click(&CDlgMainMap::OnClickDemoStop, map.m_SkinBtnDemoStop);
                for (int step = 0; step < 10 && map.m_NaviState == NAVI_STATE_DEMO; ++step) {
                    Tick();
                    look("resumed");
                }
                Click(&CDlgMainMap::OnClickDemoEnd, map.m_SkinBtnDemoEnd);
            });
        });
        // Heading up the map did turn away from the grid's axes on the way, or the needle was not put to a
        // test.
        if (headingUp) {
            EXPECT_GT(turnedMoments, 0);
        }
    }
}

TEST_F(DemoDriveTest, TheSpeedButtonCyclesThroughFiveSteps) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            std::vector<int> seen;
            for (int i = 0; i < 6; ++i) {
                Click(&CDlgMainMap::OnClickDemoSpeedChange, map.m_SkinBtnDemoSpeedChange);
                seen.push_back(map.m_DemoSpeed);
            }
            EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 1, 2}));
            EXPECT_EQ(map.m_SkinBtnDemoSpeedChange->GetText(), CString(u"x2"));
        });
    });
}

TEST_F(DemoDriveTest, TheLaunchButtonsAskForThePointsTheyNeed) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // Nothing set: both buttons explain what is missing and start nothing.
            map.SetMode(MAP_MODE_ROUTE_CONDITION);
            Click(&CDlgMainMap::OnClickNaviCondReal, map.m_SkinBtnNaviCondReal);
            EXPECT_EQ(PopupMessage(), CString(u"\n目的地がセット\nされていません。"));
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_TRACKING);

            // A goal without a start: the demonstration cannot drive, real guidance starts from the position.
            SetGoalAt(kCityGoal);
            Click(&CDlgMainMap::OnClickNaviCondDemo, map.m_SkinBtnNaviCondDemo);
            EXPECT_EQ(PopupMessage(), CString(u"\n出発地又は、目的地が\nセットされていません。"));
            EXPECT_TRUE(PopupShown());
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
            Shot("demo_needs_start.png");
            Click(&CDlgMainMap::OnClickNaviCondReal, map.m_SkinBtnNaviCondReal);
            EXPECT_EQ(map.m_Demo, 0);
            EXPECT_EQ(map.m_NaviState, NAVI_STATE_SEARCH);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_CURRENT_POSITION);
        });
    });
}

TEST_F(DemoDriveTest, TheStartAndGoalButtonsCentreTheMapOnTheirPoints) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // No start set: the map stays where it is rather than jump to the missing-point mark.
            SetGoalAt(kCityGoal);
            map.m_MapCenter = kCityStart;
            Click(&CDlgMainMap::OnClickShowStartPoint, map.m_SkinBtnNaviCondStart);
            EXPECT_EQ(map.m_MapCenter.x, kCityStart.x);

            SetStartAndGoal(MapPoint{kCityStart.x + 100, kCityStart.y}, kCityGoal);
            map.m_MapCenter = MapPoint{0, 0};
            Click(&CDlgMainMap::OnClickShowStartPoint, map.m_SkinBtnNaviCondStart);
            EXPECT_EQ(map.m_MapCenter.x, kCityStart.x + 100);
            EXPECT_EQ(map.m_ChosenPoint.x, kCityStart.x + 100);
            EXPECT_EQ(map.m_ChosenPointName, map.m_StartPoint->GetName(0));
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_CONDITION);
            Click(&CDlgMainMap::OnClickShowGoalPoint, map.m_SkinBtnNaviCondGoal);
            EXPECT_EQ(map.m_MapCenter.x, kCityGoal.x);
            EXPECT_EQ(map.m_MapCenter.y, kCityGoal.y);
            EXPECT_EQ(g_ChosenPointName, map.m_GoalPoint->GetName(0));

            // A route from the current position: its start button centres the map where it was requested.
            RequestFrom(kCityStart);
            ASSERT_TRUE(PumpUntil([&] { return map.m_MapMode == MAP_MODE_ROUTE_INFO; }));
            ASSERT_EQ(map.m_SkinBtnRouteStart->GetText(), CString(u"現在地"));
            const MapPoint requested = map.m_RouteInfoStartPoint;
            map.m_MapCenter = kCityGoal;
            Click(&CDlgMainMap::OnClickShowStartPoint, map.m_SkinBtnRouteStart);
            EXPECT_EQ(map.m_MapCenter.x, requested.x);
            EXPECT_EQ(map.m_MapCenter.y, requested.y);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_ROUTE_INFO);
        });
    });
}

TEST_F(DemoDriveTest, TheWalkButtonTurnsTheMapOrShowsTheWalkingRoute) {
    // The walking route kept from an earlier walk.
    RouteRecord walk = SampleSavedRoute();
    const LeBytes bytes = SavedRouteBytes(walk);
    s_Device->WriteFile(u"\\Storage Card\\tmp\\LastRouteWalkData.dat",
                        std::string(bytes.begin(), bytes.end()));
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // Real guidance, north up: nothing turns. Heading up: 30 degrees a tap, 345 becomes 0, not 15.
            map.m_NaviState = NAVI_STATE_GUIDANCE;
            map.m_Revolve = 0;
            map.m_CarHeading = 100.0;
            Click(&CDlgMainMap::OnClickWalkOn, map.m_SkinBtnWalkOn);
            EXPECT_DOUBLE_EQ(map.m_CarHeading, 100.0);
            map.m_Revolve = 1;
            for (const auto& [before, after] : {std::pair{100.0, 130.0}, std::pair{345.0, 0.0}}) {
                map.m_CarHeading = before;
                Click(&CDlgMainMap::OnClickWalkOn, map.m_SkinBtnWalkOn);
                EXPECT_DOUBLE_EQ(map.m_CarHeading, after) << before;
            }
            EXPECT_EQ(map.m_WalkRouteLoaded, 0);
            // A running demonstration: nothing.
            map.m_NaviState = NAVI_STATE_DEMO;
            Click(&CDlgMainMap::OnClickWalkOn, map.m_SkinBtnWalkOn);
            EXPECT_EQ(map.m_WalkRouteLoaded, 0);
            // Paused: the walking route, once per run of the map.
            map.m_NaviState = NAVI_STATE_DEMO_PAUSED;
            Click(&CDlgMainMap::OnClickWalkOn, map.m_SkinBtnWalkOn);
            EXPECT_EQ(map.m_WalkRouteLoaded, 1);
            ASSERT_EQ(m_Engine->GetRoutePointCount(), static_cast<int>(walk.points.size()));
            EXPECT_EQ(map.m_MapCenter.x, walk.points[0].point.x);
            EXPECT_EQ(map.m_MapCenter.y, walk.points[0].point.y);
            EXPECT_EQ(map.m_MapMode, MAP_MODE_OPERATION);
            Shot("walk_route.png");
            std::filesystem::remove(s_Device->HostPath(u"\\Storage Card\\tmp\\LastRouteWalkData.dat"));
            map.m_NaviState = NAVI_STATE_NONE;
            map.m_MapCenter = kCityGoal;
            Click(&CDlgMainMap::OnClickWalkOn, map.m_SkinBtnWalkOn);
            EXPECT_EQ(map.m_MapCenter.x, walk.points[0].point.x);
        });
    });
}

namespace {

// Where a text control draws a text: its rectangle as DrawText places it in the control's font (the font
// that fits, when the control has a narrower fallback), one pixel wider on every side for its outline.
CRect DrawnTextBox(CDC& dc, CSkinControl* control, const CString& text) {
    const CRect rect = control->GetTextRect();
    CFont* font = control->SelectFittingFont(&dc, text, rect.Width());
    CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
    CRect size = rect;
    dc.DrawText(text, &size, control->GetTextFormat() | DT_CALCRECT);
    if (old != nullptr)
        dc.SelectObject(old);
    const UINT format = control->GetTextFormat();
    int left = rect.left;
    if (format & DT_CENTER)
        left = rect.left + (rect.Width() - size.Width()) / 2;
    else if (format & DT_RIGHT)
        left = rect.right - size.Width();
    int top = rect.top;
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER))
        top = rect.top + (rect.Height() - size.Height()) / 2;
    else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM))
        top = rect.bottom - size.Height();
    return CRect(left - 1, top - 1, left + size.Width() + 1, top + size.Height() + 1);
}

} // namespace

// The information bar's goal plate, in a car demonstration whose time text is hidden: every distance the
// bar can show (up to 999 km, past the longest route of the sample world, in m and km, for the goal's
// distance and the walking distance that takes the time's place) and every arrival time lie whole on one
// plain part of the plate, off its marks, its ends and the bar beneath; the distance's and the time's
// pictures meet as one plate though they start 8 pixels apart in height.
TEST_F(DemoDriveTest, EveryDistanceAndTimeOfTheInformationBarLiesOnItsPlate) {
    std::set<std::u16string> distances;
    for (int metres = 0; metres < 999000; metres += metres < 1000 ? 1 : metres < 10000 ? 100 : 1000) {
        CString text;
        CDlgMainMap::FormatGuideDistance(text, metres);
        distances.insert(text.Str());
    }
    std::set<std::u16string> times{u"-1:-1"};
    for (int hour = 0; hour < 24; ++hour) {
        for (int minute = 0; minute < 60; ++minute)
            times.insert(FormatText(u"%02d:%02d", hour, minute));
    }
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            SetStartAndGoal(kCityStart, kTownGoal);
            StartDemo();
            Tick();
            ASSERT_TRUE(map.m_SkinTxtGoalDist->IsVisible());
            EXPECT_FALSE(map.m_SkinTxtGoalTime->IsVisible());
            Shot("demo_goal_plate.png");
            // The bar and the goal's pictures alone, as the canvas draws them, over a light map.
            BitmapDC bar(800, 480);
            bar.Fill(RGB(238, 234, 222));
            CDC* barDc = CDC::FromHandle(bar.dc);
            for (CSkinControl* picture : std::initializer_list<CSkinControl*>{
                     map.m_SkinPicInfoBar, map.m_SkinPicGoalTime, map.m_SkinPicGoalDist})
                picture->Draw(barDc);
            const auto at = [&](int x, int y) { return GetPixel(bar.dc, x, y); };
            // The two pictures meet: the plate's rows go on across the join.
            for (int y = 430; y < 476; ++y)
                EXPECT_EQ(at(553, y), at(554, y)) << "row " << y;
            CDC dc;
            ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
            // Texts of one size lie in one place: each place is looked at once.
            std::set<std::tuple<int, int, int, int>> boxes;
            const auto place = [&](CSkinControl* control, const std::set<std::u16string>& texts) {
                for (const std::u16string& text : texts) {
                    const CRect box = DrawnTextBox(dc, control, CString(text));
                    if (!boxes.insert({box.left, box.top, box.right, box.bottom}).second)
                        continue;
                    // The plate is the goal's pictures' own, not the bar under them.
                    const COLORREF plate = at(520, 452);
                    int off = 0;
                    for (int y = box.top; y < box.bottom; ++y) {
                        for (int x = box.left; x < box.right; ++x)
                            off += at(x, y) != plate ? 1 : 0;
                    }
                    EXPECT_EQ(off, 0) << ToUtf8(CString(text)) << " at " << box.left << "," << box.top << " "
                                      << box.Width() << "x" << box.Height() << ": pixels off the plate";
                }
            };
            place(map.m_SkinTxtGoalDist, distances);
            place(map.m_SkinTxtGoalTime, times);
            place(map.m_SkinTxtGoalTime, distances);

            // The widest texts on the bar, for a person to look at.
            for (auto [control, text] :
                 {std::pair{map.m_SkinTxtGoalDist, u"999km"}, std::pair{map.m_SkinTxtGoalTime, u"23:59"}}) {
                const CString shown = control->GetText();
                const bool visible = control->IsVisible();
                control->SetText(text);
                control->SetVisible(true);
                control->Draw(barDc);
                control->SetVisible(visible);
                control->SetText(shown);
            }
            EXPECT_TRUE(WriteDCPng(bar.dc, (m_Pictures / "demo_goal_plate_widest.png").string()));
        });
    });
}
