// A new goal set while guidance runs, by each way a user sets one, as the user makes it: guidance to a
// registered point runs; another place becomes the goal; the route-condition pop-up is left without starting
// and the program is ended through the menu. The next start never resumes the guidance towards the old goal,
// which the map no longer names.
#include "app/dlg_main_menu.h"
#include "points/dlg_goal_history.h"
#include "points/dlg_regist_point.h"
#include "search/dlg_address.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"
#include "tests/program/replayed_receiver.h"
#include "tools/writers/point_file_writer.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_taps;

// A place in the sample city on a street, where the replayed receiver stands.
constexpr MapPoint kCityStreet{4000, 5000};
// The user's points: the first goal (a registered point), home, and a goal of the history.
constexpr MapPoint kSakura{7500, 6000};
constexpr MapPoint kHome{6000, 5500};
constexpr MapPoint kHistoryGoal{6700, 6400};
// The first row of the registered points, the second of the history, and the side menu's go-home button.
constexpr POINT kPointsRow0 = {240, 158};
constexpr POINT kHistoryRow1 = {240, 172};
constexpr POINT kFoundPointHome = {718, 392};

class GoalDuringGuidanceTest : public CProgramRunTest {
protected:
    void TearDown() override {
        CProgramRunTest::TearDown();
        StopReplaying(Device());
    }

    // A device on which the receiver stands in the city and the user keeps home, さくら and a goal of the
    // history.
    void PrepareDevice() {
        fs::remove_all(Device().Root() / "ResidentFlash");
        ReplayAtTheComingStarts(Device(), StandingAt(kCityStreet, 600));
        ToTheMap();
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run(), 0);
        const auto point = [](MapPoint at, const char16_t* name, const char16_t* category) {
            PointFileRecord record;
            record.x = at.x;
            record.y = at.y;
            record.name = name;
            record.category = category;
            return record;
        };
        PointFileDesc points;
        points.records = {point(kHome, u"自宅", u"自宅"), point(kSakura, u"さくら", u"その他"),
                          point(kHistoryGoal, u"松原そば||2026/01/05 12:00", u"GOAL")};
        const LeBytes bytes = PointFileBytes(points);
        Device().WriteFile(std::u16string(kProgramWorkingFolder) + u"MARK\\POINTPIN.DAT",
                           std::string(bytes.begin(), bytes.end()));
    }

    // From the map: the registered point さくら made the goal, and guidance started on the route found.
    void GuideToSakura() {
        Tap(kMapMenu);
        Tap(kMenuPoints);
        fe->Wait(1000);
        program_steps::GuideToSecondRegisteredPoint(*fe);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            ASSERT_EQ(MainMap()->m_NaviState, NAVI_STATE_GUIDANCE);
        });
    }

    CPictureFolder pictures{"goal_during_guidance"};
    std::string Picture(const std::string& name) const { return (pictures / name).string(); }
};

TEST_F(GoalDuringGuidanceTest, ANewGoalByAnyWayEndsTheGuidanceThatTheNextStartWouldResume) {
    // The map scrolled away from the guidance (a first tap may only bring the buttons back).
    const auto scrollAway = [this] {
        Tap(kMapWestOfCentre);
        fe->Wait(500);
        Tap(kMapWestOfCentre);
        fe->Wait(500);
    };
    const auto fromTheMenu = [this](POINT feature, POINT row) {
        Tap(kMapMenu);
        Tap(feature);
        fe->Wait(1000);
        Tap(row);
        fe->Wait(1000);
        Tap(kFoundPointGoal);
    };
    const struct {
        const char* legend;
        std::function<void()> newGoal;
    } ways[] = {
        {"the side menu at a place the map was scrolled to",
         [&] {
             scrollAway();
             Tap(kMapSideMenu);
             Tap(kFoundPointGoal);
         }},
        {"a point found by the address search",
         [this] {
             // 青葉市 中央 2-3.
             Tap(kMapMenu);
             Tap(kMenuAddress);
             Tap(kAddressRow0);
             Tap(kAddressRow0);
             Tap(kAddressKanaTa);
             Tap(kAddressRow0);
             for (const POINT key : {kAddressKey2, kAddressHyphen, kAddressKey3})
                 Tap(key);
             Tap(kAddressShowMap);
             fe->Wait(1000);
             Tap(kFoundPointGoal);
         }},
        // The newest goal of the history is さくら itself: the one before it.
        {"a goal of the history", [&] { fromTheMenu(kMenuHistory, kHistoryRow1); }},
        {"a registered point", [&] { fromTheMenu(kMenuPoints, kPointsRow0); }},
        {"the go-home button",
         [&] {
             scrollAway();
             Tap(kMapSideMenu);
             Tap(kFoundPointHome);
         }},
    };
    int picture = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.legend);
        PrepareDevice();
        MapPoint goal{};
        ToTheMap();
        GuideToSakura();
        way.newGoal();
        fe->Wait(1000);
        fe->Then([&] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_CONDITION);
            goal = MainMap()->m_GoalPoint->GetPoint(MainMap()->m_GoalPointCount - 1);
        });
        fe->Shot(Picture("new_goal_" + std::to_string(picture++) + ".png"));
        // The pop-up left as it is: the program ended through the menu.
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run(), 0);
        EXPECT_FALSE(goal.x == kSakura.x && goal.y == kSakura.y) << "the goal did not change";

        // The next start: no guidance towards さくら is offered.
        int state = -1;
        ToTheMap();
        fe->Then([&] {
            ASSERT_NE(MainMap(), nullptr);
            state = MainMap()->m_NaviState;
        });
        Tap(kMapMenu);
        Tap(kMenuEnd);
        ASSERT_EQ(Run(), 0);
        EXPECT_EQ(state, NAVI_STATE_TRACKING) << "a resume of the guidance to the old goal was offered";
    }
}

} // namespace
