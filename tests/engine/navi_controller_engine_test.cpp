// The navigation controller over the engine facade on the sample world, from GPS text to guidance: each
// recorded fix reaches the engine's receiver as NMEA sentences, and the fix it publishes goes to the
// controller, as the program's GPS callback hands it on. Car guidance into the city searched at the first
// fix and followed past crossings with lanes to arrival, a deviation re-routed through the engine, and a
// threaded search whose completion comes through the owner window's message loop.
#include "engine/gps_receiver.h"
#include "tests/engine/sample_world_scene.h"
#include "tests/fixtures/engine_route_points.h"
#include "tests/fixtures/navi_controller_spy.h"
#include "tests/fixtures/navi_owner_window.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tools/writers/attribute_file_writer.h"
#include "tools/writers/nmea_writer.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

class NaviControllerOnEngineTest : public SampleWorldScene {
protected:
    NaviControllerOnEngineTest() {
        m_Engine->SetRoadAttrPath(kTurnCodeFilePath);
        EXPECT_EQ(m_Engine->CreateGps(GPS_CREATE), 1);
        EXPECT_EQ(m_Engine->OpenGps(u"memory", u"", &HandOn, this, 4800), 1);
        m_Owner.Create(m_Navi);
        m_Navi.Init(&m_Common, m_Engine.get(), &m_Owner);
    }
    ~NaviControllerOnEngineTest() override {
        m_Engine->CancelSearch();
        m_Engine.reset();
    }

    // The program's GPS callback: the published fix goes to the controller.
    static void HandOn(void* self, GpsFix* fix) {
        auto* test = static_cast<NaviControllerOnEngineTest*>(self);
        ++test->m_Published;
        test->m_Navi.OnGpsFix(fix);
    }
    // Each fix's sentences reach the receiver at its tick, and its poll publishes the fix.
    void Play(const CFixTrack& track, std::size_t from = 0, std::size_t to = SIZE_MAX,
              const std::function<void(const TrackFix&)>& check = {}) {
        PlayFixes(
            track, from, to,
            [this](const TrackFix& f) {
                m_FrontEnd.AdvanceClock(f.tick - m_FrontEnd.Now());
                const std::string text = SentencesOf(f.fix);
                m_Engine->FeedGpsText(text.data(), static_cast<int>(text.size()));
                m_Engine->GetGps()->Poll();
            },
            check);
    }
    // Car guidance to the goal with the async flag, and the vehicle setting off east from the start: its
    // first two fixes are played (the route following needs two for a position, so the second is the first
    // usable one, which starts the search from where it lies). Answers the second fix.
    TrackFix SetOff(std::int32_t async) {
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        m_Navi.StartCarGuidance(&m_Goal, 0, nullptr, nullptr, 0, &conditions, async, 1);
        EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);
        CFixTrack first(m_Common, m_Track);
        first.Drive({m_Start, {m_Start.x + 100, m_Start.y}}, 60.0);
        Play(first, 0, 1);
        EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);
        Play(first, 1, 2);
        EXPECT_EQ(m_Published, 2);
        return first.Fixes()[1];
    }
    // Drives from where the vehicle is along the route's points after the first to the end, and stands
    // there.
    static void DriveToTheEnd(CFixTrack& track, MapPoint from, std::vector<MapPoint> points) {
        points.front() = from;
        track.Drive(points, 60.0).Stand(3);
    }
    // A track that goes on from a fix played: its own first fix repeats that one and is not played.
    CFixTrack After(const TrackFix& last) const {
        FixTrackOptions options = m_Track;
        options.startTime = last.fix.time;
        options.startTick = last.tick;
        return CFixTrack(m_Common, options);
    }
    // Plays fixes [from, to) of the track (by default from its second fix on). While the controller follows
    // the route the displayed position never goes back along it and stays by the vehicle, and each guide
    // point is announced ahead of the vehicle once it has reached the one announced before.
    void FollowRoute(const CFixTrack& track, std::size_t from = 1, std::size_t to = SIZE_MAX) {
        double shown = -1.0;
        std::size_t announced = m_Navi.guides.size();
        std::int32_t reached = -1;
        Play(track, from, to, [&](const TrackFix& f) {
            const RoutePosition displayed = m_Navi.GetRoutePosition();
            if (m_Navi.GetGuidePhase() == GUIDE_PHASE_FOLLOWING) {
                EXPECT_GE(Along(displayed), shown - 1.0) << f.tick;
                shown = Along(displayed);
                // Shown a little ahead of the vehicle, by the look-ahead of its speed.
                const MapPoint matched = m_Navi.GetMatchedPoint();
                EXPECT_LE(std::hypot(matched.x - f.truth.x, matched.y - f.truth.y), 31.0) << f.tick;
            }
            for (; announced < m_Navi.guides.size(); ++announced) {
                const std::int32_t point = m_Navi.guides[announced].pointIndex;
                EXPECT_GE(displayed.index, reached) << f.tick;
                if (point >= 0) {
                    EXPECT_GT(point, displayed.index) << f.tick;
                }
                reached = point;
            }
        });
    }
    double Along(RoutePosition p) { return m_Engine->GetRouteDistance({0, 0.0}, p); }
    static void ExpectPlace(MapPoint point, MapPoint expected) {
        EXPECT_EQ(point.x, expected.x);
        EXPECT_EQ(point.y, expected.y);
    }

    // East along the city's main street (y = 5000) from west of its crossing with the national road.
    const MapPoint m_Start{4000, 5000};
    // North of the main street's east crossing (7500, 5000).
    const MapPoint m_Goal{7500, 6000};
    const FixTrackOptions m_Track{.startTime = 1'715'662'800}; // 2024-05-14 05:00 in Japan
    CHeadlessFrontEnd m_FrontEnd;
    CNaviFixSpy m_Navi;
    CNaviOwnerWnd m_Owner; // after the controller it serves, so that it goes first
    int m_Published = 0;
};

// The first usable position starts the search on this thread, the route found is adopted and driven to
// arrival: the crossing passed straight on is announced because its lanes show a turn, the turn into the
// goal's street with its turn code.
TEST_F(NaviControllerOnEngineTest, CarGuidanceIntoTheCityIsSearchedFollowedAndEndsOnArrival) {
    const TrackFix usable = SetOff(0);
    ASSERT_EQ(m_Navi.GetState(), NAVI_STATE_ROUTE_FOUND) << ::testing::PrintToString(m_Navi.journal);
    EXPECT_EQ(m_Navi.journal,
              (std::vector<std::string>{"wait", "gps fixed", "search started 0", "search finished 0"}));
    m_Navi.AdoptSelectedRoute();
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_FOLLOWING);
    const std::vector<MapPoint> points = EngineRoutePoints(*m_Engine);
    ASSERT_GE(points.size(), 3U);
    ExpectPlace(points.front(), usable.fix.mapPoint);
    ExpectPlace(points.back(), m_Goal);
    // East along the main street, then north: no detour.
    EXPECT_NEAR(m_Engine->GetRemainingDistance({0, 0.0}),
                (m_Goal.x - points.front().x) + (m_Goal.y - m_Start.y), 1.0);

    CFixTrack track = After(usable);
    DriveToTheEnd(track, usable.truth, points);
    FollowRoute(track);

    ASSERT_EQ(m_Navi.guides.size(), 3U) << ::testing::PrintToString(m_Navi.journal);
    const GuideItem& straight = m_Navi.guides[0];
    ExpectPlace(points[static_cast<std::size_t>(straight.pointIndex)], {5000, 5000});
    EXPECT_EQ(straight.directionCode, u"S1");
    EXPECT_EQ(straight.thirdText, u"F");
    const GuideItem& left = m_Navi.guides[1];
    ExpectPlace(points[static_cast<std::size_t>(left.pointIndex)], {7500, 5000});
    EXPECT_EQ(left.directionCode, u"L");
    EXPECT_EQ(left.thirdText, u"L");
    EXPECT_EQ(m_Navi.guides[2].pointIndex, NEXT_GUIDE_NONE);

    EXPECT_EQ(m_Navi.Count("ended"), 1);
    EXPECT_EQ(m_Navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
    EXPECT_EQ(m_Navi.Count("reroute"), 0);
    EXPECT_EQ(m_Navi.Count("position 5"), 0);
    EXPECT_EQ(m_Navi.Count("search"), 2);
}

// The driver turns south off the route at the national road's crossing: after a few fixes off the route
// the engine re-routes on its worker from where the vehicle is, the screen hears of every third fix while
// it runs, and guidance goes on along the new route to arrival.
TEST_F(NaviControllerOnEngineTest, ADeviationIsReroutedThroughTheEngineAndGuidanceGoesOn) {
    const TrackFix usable = SetOff(0);
    ASSERT_EQ(m_Navi.GetState(), NAVI_STATE_ROUTE_FOUND);
    m_Navi.AdoptSelectedRoute();

    const MapPoint crossing{5000, 5000};
    CFixTrack track = After(usable);
    track.Drive({usable.truth, crossing}, 60.0);
    const std::size_t atCrossing = track.Size();
    track.Drive({crossing, {5000, 4000}}, 60.0);
    FollowRoute(track, 1, atCrossing);
    // Off the route the last place on it stays shown until the re-route is asked for.
    std::size_t played = atCrossing;
    while (played < track.Size() && m_Navi.GetState() != NAVI_STATE_REROUTING) {
        Play(track, played, played + 1);
        ++played;
    }
    ASSERT_EQ(m_Navi.GetState(), NAVI_STATE_REROUTING) << ::testing::PrintToString(m_Navi.journal);
    EXPECT_EQ(m_Navi.Count("reroute"), 1);
    const TrackFix& turned = track.Fixes()[played - 1];
    EXPECT_EQ(turned.truth.x, crossing.x);
    EXPECT_LT(turned.truth.y, crossing.y - 30);

    // The vehicle drives on while the engine's worker searches: the screen hears of every third fix.
    CFixTrack after = After(turned);
    after.Drive({turned.truth, {crossing.x, turned.truth.y - 50}}, 60.0);
    ASSERT_EQ(after.Size(), 4U);
    const std::size_t shownBefore = m_Navi.shown.size();
    Play(after, 1, 4);
    EXPECT_EQ(m_Navi.shown.size(), shownBefore + 1);
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_REROUTING);
    m_Owner.AwaitCompletion();
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_Navi.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
    EXPECT_EQ(m_Navi.Count("search started 1"), 1);

    // The new route begins where the vehicle turned off, goes on southwards and still ends at the goal.
    const std::vector<MapPoint> rerouted = EngineRoutePoints(*m_Engine);
    ASSERT_GE(rerouted.size(), 3U);
    EXPECT_NEAR(rerouted[0].x, turned.truth.x, 20);
    EXPECT_NEAR(rerouted[0].y, turned.truth.y, 20);
    EXPECT_EQ(rerouted[1].x, crossing.x);
    EXPECT_LT(rerouted[1].y, after.Fixes().back().truth.y);
    ExpectPlace(rerouted.back(), m_Goal);

    const std::size_t announced = m_Navi.guides.size();
    DriveToTheEnd(after, after.Fixes().back().truth, rerouted);
    FollowRoute(after, 4);
    // Round the block to the south, along the side street south of the main street, and back north across
    // the main street into the goal's street.
    const struct {
        MapPoint place;
        const char16_t* code;
        const char16_t* turnCode;
    } expected[] = {{{5000, 4500}, u"L", u""}, {{7500, 4500}, u"L", u""}, {{7500, 5000}, u"S1", u"F"}};
    ASSERT_EQ(m_Navi.guides.size(), announced + std::size(expected) + 1)
        << ::testing::PrintToString(m_Navi.journal);
    for (std::size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        const GuideItem& item = m_Navi.guides[announced + k];
        ExpectPlace(rerouted[static_cast<std::size_t>(item.pointIndex)], expected[k].place);
        EXPECT_EQ(item.directionCode, expected[k].code);
        EXPECT_EQ(item.thirdText, expected[k].turnCode);
    }
    EXPECT_EQ(m_Navi.guides.back().pointIndex, NEXT_GUIDE_NONE);
    EXPECT_EQ(m_Navi.Count("reroute"), 1);
    EXPECT_EQ(m_Navi.Count("ended"), 1);
    EXPECT_EQ(m_Navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
}

// With async 1 the search runs on the engine's worker: fixes that come meanwhile change nothing, and the
// completion posted to the owner window reaches the controller through the message loop.
TEST_F(NaviControllerOnEngineTest, AThreadedSearchCompletesThroughTheOwnersMessageLoop) {
    const TrackFix usable = SetOff(1);
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_SEARCHING);
    EXPECT_EQ(m_Navi.journal, (std::vector<std::string>{"wait", "gps fixed", "search started 1"}));

    CFixTrack track = After(usable);
    track.Drive({usable.truth, {usable.truth.x + 50, usable.truth.y}}, 60.0);
    ASSERT_EQ(track.Size(), 4U);
    Play(track, 1, 4);
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_SEARCHING);
    EXPECT_EQ(m_Owner.completions, 0);
    m_Owner.AwaitCompletion();
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(m_Navi.Count("search finished 0"), 1);
    EXPECT_EQ(m_Engine->GetRouteCount(), 1);
    EXPECT_EQ(m_Engine->HasRoute(), 1);

    // Adopted, the route is taken up from where the vehicle has got to and followed to arrival.
    m_Navi.AdoptSelectedRoute();
    const std::vector<MapPoint> points = EngineRoutePoints(*m_Engine);
    ExpectPlace(points.front(), usable.fix.mapPoint);
    ExpectPlace(points.back(), m_Goal);
    DriveToTheEnd(track, track.Fixes().back().truth, points);
    FollowRoute(track, 4);
    EXPECT_EQ(m_Navi.Count("next"), 3);
    EXPECT_EQ(m_Navi.Count("ended"), 1);
    EXPECT_EQ(m_Navi.Count("reroute"), 0);
    EXPECT_EQ(m_Owner.completions, 1);
}

} // namespace
