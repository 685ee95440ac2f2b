// Journeys to a route as a user makes them, headless on a copy of the sample program folder, with a receiver
// whose fixes come from a replayed raw log: an address searched down to its house number and guidance
// started on the recommended route; a point registered under a name typed on the keyboard, found in the list
// of registered points, guided to, and then listed in the destination history; the receiver guiding from its
// first fix through a detour, which is announced and searched again, to arrival; the flash filling up while
// guidance keeps a track log, which ends the log and neither guidance nor the program; guidance whose program
// is killed on the way offered again at the next start, and resumed.
#include "app/dlg_main_menu.h"
#include "common/config_file.h"
#include "platform/files/file_fault_injection.h"
#include "points/dlg_goal_history.h"
#include "points/dlg_regist_point.h"
#include "points/dlg_route_info.h"
#include "search/dlg_address.h"
#include "tests/fixtures/engine_route_points.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/heard_prompts.h"
#include "tests/program/program_run.h"
#include "tests/program/replayed_receiver.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace program_taps;

// A place in the sample city on a street, where the replayed receiver stands.
constexpr MapPoint kCityStreet{4000, 5000};

class RouteJourneyTest : public CProgramRunTest {
protected:
    void TearDown() override {
        CProgramRunTest::TearDown();
        StopReplaying(Device());
    }

    // The receiver of the next start replays the track; a first run ends from the menu, which keeps the
    // settings.
    void ReplayAtNextStart(const CFixTrack& track) {
        ReplayAtTheComingStarts(Device(), track);
        ToTheMap();
        Tap(kMapMenu);
        Tap(kMenuEnd);
        EXPECT_EQ(Run(), 0);
    }

    // From the map: the menu, the address search down to 青葉市 中央 2-3, the map at the address, the goal
    // set there and guidance started on the recommended route, with a picture of each screen when asked.
    void AddressToGuidance(bool pictures) {
        const auto shot = [&](const char* name) {
            if (pictures)
                fe->Shot(Picture(name));
        };
        Tap(kMapMenu);
        Tap(kMenuAddress);
        fe->Then([] { EXPECT_NE(InFront<CDlgAddress>(), nullptr); });
        // The city of the sample world, the kana row た, its district 中央, then the house number 2-3.
        Tap(kAddressRow0);
        shot("journey_address_cities.png");
        Tap(kAddressRow0);
        Tap(kAddressKanaTa);
        shot("journey_address_districts.png");
        Tap(kAddressRow0);
        for (const POINT key : {kAddressKey2, kAddressHyphen, kAddressKey3})
            Tap(key);
        shot("journey_address_number.png");
        Tap(kAddressShowMap);
        fe->Wait(1000);
        fe->Then([] { ASSERT_NE(MainMap(), nullptr) << "the map shows the address found"; });
        shot("journey_address_found.png");
        Tap(kFoundPointGoal);
        fe->Wait(1000);
        shot("journey_address_conditions.png");
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_CONDITION);
        });
        // The route from the receiver's position is searched on its own thread, then shown with its length.
        Tap(kConditionStartGuidance);
        fe->Wait(500);
        program_steps::AwaitRouteShown(*fe);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_ROUTE_INFO);
        });
        shot("journey_address_route.png");
        Tap(kRouteInfoStart);
        fe->Wait(2000);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_GUIDANCE);
            EXPECT_EQ(MainMap()->m_MapMode, MAP_MODE_GUIDANCE);
            EXPECT_EQ(MainMap()->m_RouteKind, NAVI_COND_RECOMMEND) << "the condition chosen at the start";
            EXPECT_GT(MainMap()->GetRemainingDistance(), 0.0);
        });
        shot("journey_address_guidance.png");
    }

    // Guidance started on the way to the address, and the program killed while it guides: the device's
    // flash as it was at that moment, for the next start. The remaining distance at the kill.
    double KilledWhileGuiding() {
        ReplayAtNextStart(StandingAt(kCityStreet, 600));
        const fs::path atTheKill =
            fs::path(testing::TempDir()) / ("maplark_killed_" + std::to_string(getpid()));
        fs::remove_all(atTheKill);
        double remaining = 0;
        ToTheMap();
        AddressToGuidance(false);
        fe->Then([&] {
            ASSERT_NE(MainMap(), nullptr);
            remaining = MainMap()->GetRemainingDistance();
            fs::copy(Device().Root() / "ResidentFlash", atTheKill, fs::copy_options::recursive);
        });
        Tap(kMapMenu);
        Tap(kMenuEnd);
        EXPECT_EQ(Run(), 0);
        fs::remove_all(Device().Root() / "ResidentFlash");
        fs::copy(atTheKill, Device().Root() / "ResidentFlash", fs::copy_options::recursive);
        fs::remove_all(atTheKill);
        return remaining;
    }

    // The route the program takes from the receiver's place in the city to the address, learnt by a first
    // drive that stops guidance at once.
    std::vector<MapPoint> RouteToTheAddress() {
        ReplayAtNextStart(StandingAt(kCityStreet, 600));
        std::vector<MapPoint> route;
        ToTheMap();
        AddressToGuidance(false);
        fe->Then([&] { route = EngineRoutePoints(*View()->GetEngine()); });
        Tap(kStopGuidance);
        fe->Wait(1000);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_TRACKING) << "guidance stopped";
        });
        Tap(kMapMenu);
        Tap(kMenuEnd);
        EXPECT_EQ(Run(), 0);
        return route;
    }

    CPictureFolder pictures{"route_journeys"};
    std::string Picture(const char* name) const { return (pictures / name).string(); }
};

TEST_F(RouteJourneyTest, AnAddressDownToItsHouseNumberBecomesTheGoalOfGuidanceOnTheRecommendedRoute) {
    ReplayAtNextStart(StandingAt(kCityStreet, 600));

    ToTheMap(Picture("journey_address"));
    AddressToGuidance(true);
    EXPECT_EQ(Run(), 0);
}

// The names of the items of a stored-point list.
std::vector<std::u16string> Names(const std::vector<PointListItem>& items) {
    std::vector<std::u16string> names;
    for (const PointListItem& item : items)
        names.emplace_back(item.name.View());
    return names;
}

TEST_F(RouteJourneyTest, APointRegisteredUnderATypedNameIsFoundInItsListGuidedToAndInTheHistory) {
    ReplayAtNextStart(StandingAt(kCityStreet, 600));
    std::vector<std::u16string> registered;
    std::vector<std::u16string> history;

    ToTheMap(Picture("journey_point"));
    // A point a little west of the start view, registered from the side menu under the name さくら.
    Tap(kMapWestOfCentre);
    Tap(kMapSideMenu);
    Tap(kFoundPointRegister);
    fe->Wait(1000);
    fe->Then([] { EXPECT_NE(InFront<CDlgRegistPoint>(), nullptr); });
    Tap(kRegisterClear);
    for (const POINT key : {kKanaSa, kKanaKu, kKanaRa})
        Tap(key);
    fe->Shot(Picture("journey_point_typed.png"));
    Tap(kRegisterButton);
    fe->Wait(500);
    Tap(kConfirmOk);
    fe->Wait(1000);
    // The menu's registered points: the new point below the home point, tapped to show it on the map.
    Tap(kMapMenu);
    Tap(kMenuPoints);
    fe->Wait(1000);
    fe->Then([&] {
        ASSERT_NE(InFront<CDlgRegistPoint>(), nullptr);
        registered = Names(InFront<CDlgRegistPoint>()->GetPointList());
    });
    fe->Shot(Picture("journey_point_list.png"));
    program_steps::GuideToSecondRegisteredPoint(*fe);
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_GUIDANCE);
    });
    fe->Shot(Picture("journey_point_guidance.png"));
    // The menu's destination history.
    Tap(kMapMenu);
    Tap(kMenuHistory);
    fe->Wait(1000);
    fe->Then([&] {
        ASSERT_NE(InFront<CDlgGoalHistory>(), nullptr);
        history = Names(InFront<CDlgGoalHistory>()->GetPointList());
    });
    fe->Shot(Picture("journey_point_history.png"));
    EXPECT_EQ(Run(), 0);

    ASSERT_GE(registered.size(), 2u);
    EXPECT_EQ(registered[1], u"さくら");
    ASSERT_FALSE(history.empty());
    // A destination is kept with the time it was set: "name||date time".
    EXPECT_TRUE(history[0].starts_with(u"さくら||")) << std::string(history[0].begin(), history[0].end());
}

TEST_F(RouteJourneyTest, TheReceiverGuidesFromItsFirstFixThroughADetourSearchedAgainToArrival) {
    const std::vector<MapPoint> route = RouteToTheAddress();
    ASSERT_GT(route.size(), 4u);

    // The receiver stands while the user searches, drives a third of the route, turns 600 units off it to
    // the south and stands there, comes back and drives on along the route to the goal, where it stands.
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    const std::size_t third = route.size() / 3;
    const MapPoint turn = route[third];
    const MapPoint away{turn.x, turn.y - 600};
    track.Drive({route[0], MapPoint{route[0].x + 1, route[0].y}}, 1.0)
        .Stand(240)
        .Drive(std::vector<MapPoint>(route.begin(), route.begin() + static_cast<long>(third) + 1), 30.0)
        .Drive({turn, away}, 30.0)
        .Stand(40)
        .Drive({away, turn}, 30.0)
        .Drive(std::vector<MapPoint>(route.begin() + static_cast<long>(third), route.end()), 30.0)
        .Stand(60);
    ReplayAtNextStart(track);

    CHeardPrompts prompts(u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    int state = -1;
    ToTheMap(Picture("journey_gps"));
    AddressToGuidance(false);
    fe->Then([&] { prompts.Forget(); });
    fe->Wait(static_cast<DWORD>(track.Fixes().size()) * 500);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        state = MainMap()->m_NaviState;
    });
    fe->Shot(Picture("journey_gps_arrived.png"));
    EXPECT_EQ(Run(), 0);
    const std::vector<std::u16string> heard = prompts.Heard();
    const auto announced = std::find(heard.begin(), heard.end(), u"navi87.wav");
    EXPECT_NE(announced, heard.end()) << "the detour was not announced";
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), u"navi89.wav") << "no arrival";
    EXPECT_NE(state, NAVI_STATE_GUIDANCE) << "guidance still runs at the goal";
}

// The flash fills up while guidance runs with the track log on, as a small folder of track logs does: the log
// ends with the whole records it took, and guidance goes on to arrival with the program, which ends only when
// the user ends it.
TEST_F(RouteJourneyTest, AFlashThatFillsUpEndsTheTrackLogButNeitherGuidanceNorTheProgram) {
    const std::vector<MapPoint> route = RouteToTheAddress();
    ASSERT_GT(route.size(), 4u);
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    track.Drive({route[0], MapPoint{route[0].x + 1, route[0].y}}, 1.0)
        .Stand(240)
        .Drive(route, 30.0)
        .Stand(60);
    ReplayAtNextStart(track);

    CHeardPrompts prompts(u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT");
    std::unique_ptr<CFileFaultInjection> full;
    int logged = -1;
    bool logEnded = false;
    int state = -1;
    ToTheMap();
    AddressToGuidance(false);
    // Two more records go in, the next only in part, and from then on the flash takes nothing more.
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        logged = MainMap()->m_GpsLog->GetRecordCount();
        prompts.Forget();
        full = std::make_unique<CFileFaultInjection>(
            FileFault::Write, 3, ERROR_DISK_FULL,
            FileFaultOptions{.lasting = true, .bytesBeforeFailure = 16});
    });
    fe->Wait(20000);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr) << "the program ended";
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_GUIDANCE);
        logEnded = !MainMap()->m_GpsLog->IsLogging();
    });
    fe->Shot(Picture("journey_full_flash_guidance.png"));
    fe->Wait(static_cast<DWORD>(track.Fixes().size()) * 500);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr) << "the program ended";
        state = MainMap()->m_NaviState;
        EXPECT_TRUE(full->Fired());
        full.reset();
    });
    fe->Shot(Picture("journey_full_flash_arrived.png"));
    Tap(kMapMenu);
    Tap(kMenuEnd);
    EXPECT_EQ(Run({{u"GET_GPS_LOG", u"YES"}}), 0);
    full.reset();
    EXPECT_TRUE(logEnded);
    ASSERT_NE(state, -1) << "the program ended before the goal";
    EXPECT_NE(state, NAVI_STATE_GUIDANCE) << "guidance still runs at the goal";
    const std::vector<std::u16string> heard = prompts.Heard();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), u"navi89.wav") << "no arrival";
    // The stored log: the header and the whole records, nothing of the one cut short.
    ASSERT_GT(logged, 0);
    const fs::path log = Working("GPSPHOTO") / "gps0001.log";
    ASSERT_TRUE(fs::exists(log));
    EXPECT_EQ(fs::file_size(log), 80u + 20u * static_cast<unsigned>(logged + 2));
}

// A kill leaves the device's flash as it is at that moment: the journey copies it away while guidance runs
// and puts the copy back in place of what the rest of the run wrote, then starts the program again.
TEST_F(RouteJourneyTest, GuidanceOfAProgramKilledOnTheWayIsOfferedAtTheNextStartAndResumes) {
    const double remaining = KilledWhileGuiding();
    ASSERT_GT(remaining, 0.0);

    int before = -1;
    int state = -1;
    double resumedRemaining = 0;
    ToTheMap(Picture("journey_killed"));
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        before = MainMap()->m_NaviState;
    });
    fe->Shot(Picture("journey_killed_offer.png"));
    Tap(kResumeOk);
    fe->Wait(3000);
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        state = MainMap()->m_NaviState;
        resumedRemaining = MainMap()->GetRemainingDistance();
    });
    fe->Shot(Picture("journey_killed_resumed.png"));
    EXPECT_EQ(Run(), 0);
    // Only the offer's OK brings the guidance back: the program starts without it.
    EXPECT_NE(before, NAVI_STATE_GUIDANCE);
    EXPECT_EQ(state, NAVI_STATE_GUIDANCE);
    // The same route from the same place: the same way to go.
    EXPECT_NEAR(resumedRemaining, remaining, 50.0);
}

// The resume offer declined: the program goes on without the route of the interrupted guidance. Neither the
// map at any scale, after zooms out and back in, nor the map after the menu, shows it, and the route
// information knows of no search.
TEST_F(RouteJourneyTest, GuidanceOfAProgramKilledOnTheWayAndDeclinedAtTheNextStartLeavesNoRoute) {
    ASSERT_GT(KilledWhileGuiding(), 0.0);

    bool offered = false;
    std::vector<std::string> routeSeen;
    CString routeInfoTime;
    // The map holds no route, the engine none, and nothing of guidance shows.
    const auto noRoute = [&](const char* where) {
        fe->Then([&, where] {
            ASSERT_NE(MainMap(), nullptr) << where;
            if (MainMap()->HasRoute() != 0 || View()->GetEngine()->HasRoute() != 0 ||
                MainMap()->m_NaviState == NAVI_STATE_GUIDANCE)
                routeSeen.emplace_back(where);
        });
    };
    ToTheMap();
    fe->Shot(Picture("journey_declined_offer.png"));
    fe->Then([&] {
        ASSERT_NE(MainMap(), nullptr);
        // While the offer waits for an answer the map neither guides nor tracks.
        offered = MainMap()->m_NaviState == NAVI_STATE_NONE;
    });
    Tap(kResumeCancel);
    fe->Wait(1000);
    noRoute("declined");
    fe->Shot(Picture("journey_declined.png"));
    program_steps::Zoom(*fe, kMapWider, 2);
    noRoute("wider");
    fe->Shot(Picture("journey_declined_wider.png"));
    program_steps::Zoom(*fe, kMapCloser, 4);
    noRoute("closer");
    fe->Shot(Picture("journey_declined_closer.png"));
    Tap(kMapMenu);
    fe->Wait(500);
    Tap(kMenuRouteInfo);
    fe->Wait(1000);
    fe->Then([&] {
        auto* info = InFront<CDlgRouteInfo>();
        ASSERT_NE(info, nullptr);
        routeInfoTime = info->GetTimeText();
    });
    fe->Shot(Picture("journey_declined_route_info.png"));
    Tap(kBack);
    fe->Wait(500);
    Tap(kBack);
    fe->Wait(1000);
    noRoute("after the menu");
    program_steps::Zoom(*fe, kMapWider, 1);
    noRoute("after the menu, wider");
    fe->Shot(Picture("journey_declined_after_menu.png"));
    fe->Then([] {
        ASSERT_NE(MainMap(), nullptr);
        EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_TRACKING);
    });
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(offered);
    EXPECT_TRUE(routeSeen.empty()) << "the declined route is held " << routeSeen.front();
    EXPECT_EQ(routeInfoTime, CString(u"ルート検索されていません"));
}

} // namespace
