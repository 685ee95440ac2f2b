// The demonstration drive as a user makes it, headless on a copy of the sample program folder: the start set
// where the map was scrolled to in the city, the goal in the town of 松原町 found by zooming out and
// scrolling east, then the demonstration at its fastest speed over the expressway to the goal, with the
// prompts heard in the order of the route and pictures of the guidance on the way.
#include "common/config_file.h"
#include "points/point_file.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/heard_prompts.h"
#include "tests/program/program_run.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

namespace {

using namespace program_taps;

// The town of 松原町 on the sample world's map, 31 km east of the city.
constexpr MapPoint kTown{35000, 4000};
// A point a little east of the start view's centre: a walk of some streets from the start west of it.
constexpr POINT kMapEastOfCentre = {470, 260};

class DemoJourneyTest : public CProgramRunTest {
protected:
    static double Distance(MapPoint a, MapPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

    // The drive to the goal, looked at every second: which guidance panels the driver is shown on the way,
    // with a picture of the first moment of each.
    void DriveWatchingThePanels(DWORD ms) {
        for (DWORD waited = 0; waited < ms; waited += 1000) {
            fe->Wait(1000);
            fe->Then([this] {
                ASSERT_NE(MainMap(), nullptr);
                const int kind = MainMap()->m_PanelKind;
                if (!m_PanelsSeen.insert(kind).second)
                    return;
                const auto named = kPanelPictures.find(kind);
                if (named != kPanelPictures.end())
                    fe->SaveScreenPng(Picture(named->second));
            });
        }
    }

    inline static const std::map<int, const char*> kPanelPictures = {
        {PANEL_CROSS, "journey_demo_panel_crossing.png"},
        {PANEL_HIGHWAY_ENTRANCE, "journey_demo_panel_entrance.png"},
        {PANEL_HIGHWAY_LIST, "journey_demo_panel_highway_list.png"},
        {PANEL_JCT_BOARD, "journey_demo_panel_junction_board.png"},
        {PANEL_JCT_PICTURE, "journey_demo_panel_junction_picture.png"},
    };
    std::set<int> m_PanelsSeen;

    CPictureFolder pictures{"demo_journey"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

TEST_F(DemoJourneyTest, FromTheCityOverTheExpresswayToTheTownWithThePromptsInTheOrderOfTheRoute) {
    CHeardPrompts prompts(u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    MapPoint start{};
    MapPoint goal{};

    ToTheMap(Picture("journey_demo"));
    program_steps::SetStartByScrolling(*fe);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        ASSERT_EQ(MainMap()->m_StartPoint->GetCount(), 1);
        start = MainMap()->m_StartPoint->GetPoint(0);
    });
    program_steps::SetGoalInTheTown(*fe);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_CONDITION);
        ASSERT_EQ(MainMap()->m_GoalPoint->GetCount(), 1);
        goal = MainMap()->m_GoalPoint->GetPoint(0);
    });
    program_steps::StartDemoAtTheFastestSpeed(*fe, [this] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_INFO);
        fe->SaveScreenPng(Picture("journey_demo_route.png"));
    });
    fe->Wait(3000);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_DEMO);
        EXPECT_EQ(MainMap()->m_DemoSpeed, 5);
        EXPECT_GT(MainMap()->GetRemainingDistance(), 30000.0);
    });
    fe->Shot(Picture("journey_demo_crossing.png"));
    // The drive ends at the goal.
    DriveWatchingThePanels(program_steps::kDemoToTheTownMs);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_NONE);
        EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_SCROLL);
    });
    fe->Shot(Picture("journey_demo_arrived.png"));
    EXPECT_EQ(Run(), 0);

    EXPECT_LT(Distance(start, MapPoint{4000, 5000}), 2000.0) << "the start lies in the city";
    EXPECT_LT(Distance(goal, kTown), 2500.0) << "the goal lies in the town";
    const std::vector<std::u16string> heard = prompts.Heard();
    std::string said;
    for (const std::u16string& name : heard)
        said += std::string(name.begin(), name.end()) + ' ';
    SCOPED_TRACE("heard: " + said);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard.back(), u"navi65.wav") << "the arrival";
    // The expressway's entrance is announced before the turn in the town (at this speed some of the
    // announcements at 1 km, 500 m and so on fall between two steps).
    const auto entrance = std::find_if(heard.begin(), heard.end(), [](const std::u16string& name) {
        return name == u"navi142.wav" || name == u"navi132.wav" || name == u"navi122.wav" ||
               name == u"navi112.wav";
    });
    const auto town = std::find_if(heard.begin(), heard.end(), [](const std::u16string& name) {
        return name == u"navi31.wav" || name == u"navi21.wav" || name == u"navi11.wav";
    });
    const auto guidanceStart = std::find(heard.begin(), heard.end(), u"navi05.wav");
    EXPECT_NE(entrance, heard.end());
    EXPECT_NE(town, heard.end());
    EXPECT_LT(guidanceStart, entrance) << "guidance starts before the first announcement";
    EXPECT_LT(entrance, town);
    // On the way: the crossing panel in the city, the list of the facilities ahead on the expressway, and a
    // junction picture (the entrance's before its ramp, the branch's at the exit; at this speed the
    // entrance's can pass between two looks).
    for (const int kind : {PANEL_CROSS, PANEL_HIGHWAY_LIST})
        EXPECT_TRUE(m_PanelsSeen.count(kind)) << "panel " << kind << " never shown";
    EXPECT_TRUE(m_PanelsSeen.count(PANEL_HIGHWAY_ENTRANCE) || m_PanelsSeen.count(PANEL_JCT_PICTURE))
        << "no junction picture on the way";
}

// A search for three routes from the city to the town: the route information offers the three, each toggle
// with its picture and caption, and a tap on each chooses its route and the kind of route it stands for.
// The route-condition pop-up's 3ルート button, and the three route toggles of the route information.
constexpr POINT kConditionThreeRoutes = {747, 257};
constexpr POINT kRouteChoice[3] = {{545, 144}, {641, 144}, {737, 144}};
// What each toggle chooses: highway first, ordinary roads first, shortest distance.
constexpr int kChoiceKind[3] = {NAVI_COND_HIGHWAY, NAVI_COND_NORMAL, NAVI_COND_DIST};

TEST_F(DemoJourneyTest, AThreeRouteSearchOffersTheThreeRoutesAndATapChoosesEach) {
    ToTheMap();
    program_steps::SetStartByScrolling(*fe);
    program_steps::SetGoalInTheTown(*fe);
    Tap(kConditionThreeRoutes);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_RouteKind, NAVI_COND_PLURAL);
    });
    fe->Shot(Picture("journey_three_routes_condition.png"));
    Tap(kConditionDemo);
    fe->Wait(500);
    program_steps::AwaitRouteShown(*fe);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviCond, NAVI_COND_PLURAL);
        for (int i = 0; i < 3; ++i) {
            const CSkinToggle* toggle = MainMap()->m_SkinBtnUseRouteSelect[i];
            EXPECT_TRUE(toggle->IsVisible()) << i;
            EXPECT_TRUE(toggle->IsEnabled()) << i;
            EXPECT_EQ(toggle->GetCheck(), i == 0) << i;
            // A toggle without its picture has no size and takes no tap.
            EXPECT_TRUE(PtInRect(toggle->GetRect(), kRouteChoice[i])) << i;
        }
        EXPECT_EQ(MainMap()->m_Engine->GetSelectedRoute(), 0);
    });
    fe->Shot(Picture("journey_three_routes_offered.png"));
    for (const int choice : {2, 1, 0}) {
        Tap(kRouteChoice[choice]);
        fe->Then([choice] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_Engine->GetSelectedRoute(), choice);
            EXPECT_EQ(MainMap()->m_RouteKind, kChoiceKind[choice]);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(MainMap()->m_SkinBtnUseRouteSelect[i]->GetCheck(), i == choice) << choice;
        });
        if (choice == 2)
            fe->Shot(Picture("journey_three_routes_shortest.png"));
    }
    EXPECT_EQ(Run(), 0);
}

// The walking demonstration: with the move type set to walking, a start and a goal a few streets apart in
// the city set from the side menu, the panel's demonstration button searches the walking route, and its
// start walks it in steps of 10 m a second with the walker's mark and the straight distance to the goal, to
// the goal, where the demonstration ends as the car's does and the walking route is kept for the walk
// button.
TEST_F(DemoJourneyTest, OnFootTheDemonstrationWalksToTheGoalInStepsOfTenMetres) {
    // Walking is a stored setting: a first run sets it, and ending from the menu keeps it.
    ToTheMap();
    fe->Then([] { View()->GetCommon()->m_Config->SetString(u"MOVE_TYPE", u"WALK"); });
    Tap(kMapMenu);
    Tap(kMenuEnd);
    ASSERT_EQ(Run(), 0);

    CHeardPrompts prompts(u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    double firstRemaining = 0.0;
    double stepWalked = 0.0;
    CString goalDistance;
    int endState = -1;
    int endMode = -1;
    ToTheMap();
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        ASSERT_EQ(MainMap()->m_MoveType, MOVE_TYPE_WALK);
    });
    program_steps::SetStartByScrolling(*fe);
    Tap(kMapEastOfCentre);
    Tap(kMapSideMenu);
    Tap(kFoundPointGoal);
    fe->Wait(500);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_CONDITION);
        EXPECT_EQ(MainMap()->m_StartPointCount, 1);
        EXPECT_EQ(MainMap()->m_GoalPointCount, 1);
    });
    fe->Shot(Picture("journey_walk_condition.png"));
    Tap(kConditionDemo);
    fe->Wait(500);
    program_steps::AwaitRouteShown(*fe);
    fe->Shot(Picture("journey_walk_route.png"));
    Tap(kRouteInfoStart);
    fe->Wait(200);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        ASSERT_EQ(MainMap()->m_NaviState, NAVI_STATE_DEMO);
        firstRemaining = MainMap()->GetRemainingDistance();
        goalDistance = MainMap()->m_SkinTxtGoalTime->GetText();
    });
    fe->Wait(1000);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        stepWalked = firstRemaining - MainMap()->GetRemainingDistance();
    });
    fe->Wait(20 * 1000);
    fe->Shot(Picture("journey_walk_demo.png"));
    // A walk of a few streets at 10 m a second.
    fe->Wait(120 * 1000);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        endState = MainMap()->m_NaviState;
        endMode = MainMap()->m_MapMode;
    });
    fe->Shot(Picture("journey_walk_arrived.png"));
    EXPECT_EQ(Run(), 0);

    EXPECT_GT(firstRemaining, 100.0);
    EXPECT_NEAR(stepWalked, 10.0, 0.5) << "one step of the walking demonstration";
    EXPECT_TRUE(goalDistance.Find(u"m") != -1) << "the goal distance in place of the arrival time";
    EXPECT_EQ(endState, NAVI_STATE_NONE);
    EXPECT_EQ(endMode, MAP_MODE_SCROLL);
    const std::vector<std::u16string> heard = prompts.Heard();
    // After the start and goal prompts of the side menu: the start of guidance on foot.
    const auto guidanceStart = std::find(heard.begin(), heard.end(), u"navi05.wav");
    ASSERT_NE(guidanceStart, heard.end());
    ASSERT_NE(guidanceStart + 1, heard.end());
    EXPECT_EQ(guidanceStart[1], u"navi02.wav");
    EXPECT_EQ(heard.back(), u"navi65.wav") << "the end of the demonstration";
    // The walking route is kept for the walk button; a demonstration leaves nothing to resume.
    EXPECT_TRUE(std::filesystem::exists(Working("LastRouteWalkData.dat")));
    EXPECT_FALSE(std::filesystem::exists(Working("LastRouteData.dat")));
}

} // namespace
