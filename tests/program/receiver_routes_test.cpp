// Receivers driven where the road's own rules meet the routes, headless on a copy of the sample program
// folder, in Japanese and in English, the goal found by its telephone number: a receiver standing on the
// city's one-way entrance ramp, its goal the city hall behind it, gets a route at once, and driving on up the
// ramp and along the expressway it is led on to the next exit, never back down the ramp; a receiver that
// leaves the national road north of 松原町 for a narrow street that searches do not take, and then that
// street for a road that they take, is re-routed from that road as soon as it is on it.
#include "engine/navi_engine.h"
#include "route/route_engine.h"
#include "tests/fixtures/engine_route_points.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/program/program_run.h"
#include "tests/program/replayed_receiver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace program_taps;

// The telephone numbers of the city hall and of 松原町役場.
constexpr const char* kCityHallNumber = "046-100-1111";
constexpr const char* kTownHallNumber = "0463-21-1111";

class ReceiverRouteTest : public CProgramRunTest, public testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        CProgramRunTest::TearDown();
        StopReplaying(Device());
    }

    bool English() const { return GetParam(); }
    std::string Language() const { return English() ? "en" : "ja"; }
    int RunInLanguage() { return English() ? Run({{u"LANG", u"ENGLISH"}}) : Run({{u"LANG", u"JAPANESE"}}); }

    // From the map: the menu's telephone search, the number typed on its pad and searched, the place found
    // shown on the map and made the goal, and guidance started on the recommended route.
    void GuideToNumber(const std::string& number) {
        Tap(kMapMenu);
        Tap(kMenuTel);
        fe->Wait(1000);
        for (const char c : number)
            Tap(TelKey(c));
        Tap(kTelSearch);
        fe->Wait(500);
        Tap(kTelResult);
        fe->Wait(1000);
        Tap(kFoundPointGoal);
        fe->Wait(1000);
        Tap(kConditionStartGuidance);
        fe->Wait(500);
        program_steps::AwaitRouteShown(*fe);
        Tap(kRouteInfoStart);
        fe->Wait(2000);
        fe->Then([] {
            ASSERT_NE(MainMap(), nullptr);
            EXPECT_EQ(MainMap()->m_NaviState, NAVI_STATE_GUIDANCE);
        });
    }

    // Time passes a fix at a time, the way the receiver gives them; a search that one of them starts ends
    // before the next (searches run on their own thread in real time, while the clock is virtual). After
    // each fix the points of the selected route are kept.
    void DriveOn(std::size_t fixes) {
        for (std::size_t i = 0; i < fixes; ++i) {
            fe->Wait(500);
            fe->Then([this] {
                const CRouteEngine* routes = View()->GetEngine()->GetRouteEngine();
                MSG msg;
                while (routes->IsSearching() || PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                    if (routes->IsSearching())
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    else
                        DispatchMessage(&msg);
                }
                m_Routes.push_back(EngineRoutePoints(*View()->GetEngine()));
            });
        }
    }

    // The key of the telephone pad that types a character.
    static POINT TelKey(char c) {
        const int k = c == '-' ? 9 : c == '0' ? 10 : c - '1';
        return {250 + 100 * (k % 3) + 48, 200 + 69 * (k / 3) + 33};
    }
    static constexpr POINT kMenuTel = {498, 235};
    static constexpr POINT kTelSearch = {650, 110};
    static constexpr POINT kTelResult = {320, 174};

    // The selected route's points after each fix of the drive.
    std::vector<std::vector<MapPoint>> m_Routes;
    CPictureFolder pictures{"receiver_routes"};
    std::string Picture(const std::string& name) const {
        return (pictures / (name + "_" + Language() + ".png")).string();
    }
};

double Distance(MapPoint a, MapPoint b) {
    return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

// Standing on the ramp at (5500, 5295), a receiver without a course gets a route to the city hall behind
// it; driving on east up the ramp and along the eastbound carriageway at 90 km/h it keeps to routes that
// lead it on east, to the next exit, never back down the ramp it is on.
TEST_P(ReceiverRouteTest, OnTheOneWayEntranceRampTheRouteLeadsOnToTheNextExit) {
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    const MapPoint onTheRamp{5500, 5295};
    track.Drive({onTheRamp, MapPoint{onTheRamp.x + 1, onTheRamp.y}}, 1.0)
        .Stand(80)
        .Drive({onTheRamp, {5664, 5266}, {5985, 5247}, {6316, 5233}, {6400, 5230}, {9000, 5230}}, 90.0);
    ReplayAtTheComingStarts(Device(), track);
    ToTheMap();
    GuideToNumber(kCityHallNumber);
    fe->Shot(Picture("ramp_guidance"));
    DriveOn(track.Size() - 90);
    EXPECT_EQ(RunInLanguage(), 0);

    ASSERT_FALSE(m_Routes.empty());
    for (const std::vector<MapPoint>& route : m_Routes) {
        ASSERT_GT(route.size(), 2u) << "no route";
        // Where it first leaves the start by more than 50 units, it has gone east.
        const MapPoint first = route.front();
        const auto away = std::find_if(route.begin(), route.end(),
                                       [&](const MapPoint& p) { return Distance(p, first) > 50.0; });
        ASSERT_NE(away, route.end());
        EXPECT_GT(away->x, first.x) << "the route from (" << first.x << ", " << first.y
                                    << ") turns back west to (" << away->x << ", " << away->y << ")";
    }
}

// Guided from a stand north of 松原町 south along the national road at x 35000, the receiver turns east at
// (35000, 8125) into a narrow street that searches do not take, drives it to its end at the road x 36250
// and turns south there. The route the street's search made begins away from the receiver; once on the
// road, which searches take, the receiver is off that route and a route from where it is comes within a
// fix or two, not a kilometre later.
TEST_P(ReceiverRouteTest, LeavingANarrowStreetForARoadReroutesFromThatRoad) {
    CNaviCommon common;
    CFixTrack track(common, {.periodMs = 500});
    const MapPoint stand{35000, 12000};
    const MapPoint corner{36250, 8125};
    track.Drive({stand, MapPoint{stand.x + 1, stand.y}}, 1.0)
        .Stand(80)
        .Drive({stand, {35000, 8125}, corner, {36250, 6500}}, 39.6);
    ReplayAtTheComingStarts(Device(), track);
    ToTheMap();
    GuideToNumber(kTownHallNumber);
    DriveOn(track.Size() - 90);
    fe->Shot(Picture("street_rerouted"));
    EXPECT_EQ(RunInLanguage(), 0);

    // The first route that begins on the road x 36250 south of the corner.
    const auto onTheRoad =
        std::find_if(m_Routes.begin(), m_Routes.end(), [&](const std::vector<MapPoint>& r) {
            return !r.empty() && std::abs(r.front().x - corner.x) <= 30 && r.front().y < corner.y - 10;
        });
    ASSERT_NE(onTheRoad, m_Routes.end()) << "no route from the road x 36250";
    EXPECT_GT(onTheRoad->front().y, corner.y - 150)
        << "re-routed only " << corner.y - onTheRoad->front().y << " units down the road";
}

INSTANTIATE_TEST_SUITE_P(Languages, ReceiverRouteTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "English" : "Japanese";
                         });

} // namespace
