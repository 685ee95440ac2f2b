// The navigation controller over the engine facade on the sample world, from GPS text to guidance: each
// recorded fix reaches the engine's receiver as NMEA sentences, and the fix it publishes goes to the
// controller, as the program's GPS callback hands it on. Car guidance into the city searched at the first
// fix and followed past crossings with lanes to arrival, a deviation re-routed through the engine, and a
// threaded search whose completion comes through the owner window's message loop.
#include "engine/gps_receiver.h"
#include "platform/utf8.h"
#include "route/route_errors.h"
#include "tests/engine/sample_world_scene.h"
#include "tests/fixtures/navi_controller_spy.h"
#include "tests/platform/window_test_support.h"
#include "tools/writers/attribute_file_writer.h"
#include "tools/writers/nmea_writer.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

// A coordinate as NMEA writes it: whole degrees (of the given width) and decimal minutes.
std::string DegreesMinutes(double degrees, int width) {
    const double whole = std::floor(degrees);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%09.6f", width, static_cast<int>(whole), (degrees - whole) * 60.0);
    return text;
}

// What a receiver sends for a recorded fix: the dilutions, then the position, time, speed and course.
std::string SentencesOf(const GpsFix& fix) {
    // The fix's time is Japan's (UTC + 9 h); the sentences carry UTC.
    const std::time_t utc = static_cast<std::time_t>(fix.time - 9 * 3600);
    std::tm t{};
    gmtime_r(&utc, &t);
    char clock[16];
    char date[16];
    std::snprintf(clock, sizeof clock, "%02d%02d%02d", t.tm_hour, t.tm_min, t.tm_sec);
    std::snprintf(date, sizeof date, "%02d%02d%02d", t.tm_mday, t.tm_mon + 1, t.tm_year % 100);
    NmeaSecond second;
    second.time = clock;
    second.date = date;
    second.latitude = DegreesMinutes(fix.latitude, 2);
    second.longitude = DegreesMinutes(fix.longitude, 3);
    second.satellitesUsed = std::to_string(fix.satellitesUsed);
    second.speedKnots = std::to_string(fix.speed / 1.852);
    second.course = std::to_string(fix.course);
    return GsaSentence("3", "1.5", "1.0", "1.0") + FixSentences(second);
}

class NaviControllerOnEngineTest : public SampleWorldScene {
protected:
    NaviControllerOnEngineTest() {
        m_Engine->SetRoadAttrPath(kTurnCodeFilePath);
        m_Engine->CreateGps(GPS_CREATE);
        m_Engine->OpenGps(u"memory", u"", &HandOn, this, 4800);
        m_Owner.CreateTop(CRect(0, 0, 100, 100));
        // The owner's window procedure hands every message to the controller, as the main map does.
        m_Owner.react = [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            std::int32_t handled = 0;
            m_Navi.HandleMessage(message, wParam, lParam, &handled);
            if (handled == 1) {
                ++m_Completions;
                return 0;
            }
            return std::nullopt;
        };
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
    // Runs the message loop until one more search completion has reached the controller.
    void AwaitCompletion() {
        const int wanted = m_Completions + 1;
        MSG msg;
        while (m_Completions < wanted && GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
        }
    }

    // Car guidance to the goal, searched from the first usable position with the async flag.
    void GuideTo(MapPoint goal, std::int32_t async) {
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        m_Navi.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, &conditions, async, 1);
        ASSERT_EQ(m_Navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    }
    // A track that goes on from a fix played: its own first fix repeats that one and is not played.
    CFixTrack After(const TrackFix& last) const {
        FixTrackOptions options = m_Track;
        options.startTime = last.fix.time;
        options.startTick = last.tick;
        return CFixTrack(m_Common, options);
    }
    // Plays the track from its second fix on. While the controller follows the route the displayed
    // position never goes back along it, and each guide point is announced ahead of the vehicle once it
    // has reached the one announced before.
    void FollowRoute(const CFixTrack& track, std::size_t to = SIZE_MAX) {
        double shown = -1.0;
        std::size_t announced = m_Navi.guides.size();
        std::int32_t reached = -1;
        Play(track, 1, to, [&](const TrackFix& f) {
            const RoutePosition displayed = m_Navi.GetRoutePosition();
            if (m_Navi.GetGuidePhase() == GUIDE_PHASE_FOLLOWING) {
                EXPECT_GE(Along(displayed), shown - 1.0) << f.tick;
                shown = Along(displayed);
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
    // The points of the selected route.
    std::vector<MapPoint> RoutePoints() {
        std::vector<MapPoint> points(static_cast<std::size_t>(m_Engine->GetRoutePointCount()));
        for (std::size_t i = 0; i < points.size(); ++i) {
            m_Engine->GetRoutePoint(static_cast<std::int32_t>(i), &points[i]);
        }
        return points;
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
    const FixTrackOptions m_Track{.startTime = 1'715'662'800}; // 2024-05-14 14:00 in Japan
    CHeadlessFrontEnd m_FrontEnd;
    CProbeWnd m_Owner;
    CNaviFixSpy m_Navi;
    int m_Published = 0;
    int m_Completions = 0;
};

// The first usable position starts the search on this thread, the route found is adopted and driven to
// arrival: the crossing passed straight on is announced because its lanes show a turn, the turn into the
// goal's street with its turn code.
TEST_F(NaviControllerOnEngineTest, CarGuidanceIntoTheCityIsSearchedFollowedAndEndsOnArrival) {
    GuideTo(m_Goal, 0);
    CFixTrack first(m_Common, m_Track);
    first.Drive({m_Start, {m_Start.x + 100, m_Start.y}}, 60.0);
    // The route following needs two fixes for a position: the second one starts the search from there.
    Play(first, 0, 1);
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    Play(first, 1, 2);
    EXPECT_EQ(m_Published, 2);
    ASSERT_EQ(m_Navi.GetState(), NAVI_STATE_ROUTE_FOUND) << ::testing::PrintToString(m_Navi.journal);
    EXPECT_EQ(m_Navi.journal,
              (std::vector<std::string>{"wait", "gps fixed", "search started 0", "search finished 0"}));
    m_Navi.AdoptSelectedRoute();
    EXPECT_EQ(m_Navi.GetState(), NAVI_STATE_FOLLOWING);
    const std::vector<MapPoint> points = RoutePoints();
    ASSERT_GE(points.size(), 3U);
    ExpectPlace(points.front(), first.Fixes()[1].fix.mapPoint);
    ExpectPlace(points.back(), m_Goal);
    const double length = m_Engine->GetRemainingDistance({0, 0.0});
    EXPECT_NEAR(length, (m_Goal.x - points.front().x) + (m_Goal.y - m_Start.y), 1.0);

    CFixTrack track = After(first.Fixes()[1]);
    track.Drive(points, 60.0).Stand(3);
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

} // namespace
