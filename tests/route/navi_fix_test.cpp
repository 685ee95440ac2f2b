// Per-fix processing by state: fixes while off or in a test run, waiting for a usable position, the resume
// check of a saved route, the re-route wait, the stopped state, the GPS course as heading, and dead
// reckoning held while a re-route runs.
#include "tests/route/navi_fix_test_support.h"

#include <gtest/gtest.h>

namespace {

// A straight road A-B-C west to east, 1000 units a link; B-C runs through a tunnel (section kind 2).
const CRoadSketch& Road() {
    static const CRoadSketch sketch(R"(
        A---------B----b----c----C
    )",
                                    R"(
        AB   class=2
        BbcC class=2 section=2:1:2
    )");
    return sketch;
}

class NaviFixTest : public testing::Test {
protected:
    NaviFixTest() : m_navi(*m_world.controller) {}

    // A fix on the road, x units east of A, at second t of the recording.
    GpsFix FixAt(std::int32_t x, std::int64_t t, double speed = 36.0) const {
        CFixTrack track(m_world.common, {.startTime = 1'000'000 + t});
        const MapPoint at{m_world.At("A").x + x, m_world.At("A").y};
        track.Drive({at, {at.x + 100, at.y}}, speed);
        return track.Fixes().front().fix;
    }
    // Fixes eastward, one a second, from x to x + 10 (n - 1).
    void Drive(std::int32_t x, int n, std::int64_t t) {
        for (int i = 0; i < n; ++i) {
            const GpsFix fix = FixAt(x + 10 * i, t + i);
            m_world.clock.AdvanceTo(static_cast<DWORD>((t + i) * 1000));
            m_navi.OnGpsFix(&fix);
        }
    }

    CNaviWorld m_world{Road()};
    CNaviFixSpy& m_navi;
};

TEST_F(NaviFixTest, WhileOffOrInATestRunFixesOnlyFeedTheRouteEngine) {
    for (const std::int32_t kind : {GUIDANCE_KIND_OFF, GUIDANCE_KIND_TEST_RUN}) {
        m_navi.m_nKind = kind;
        m_navi.m_nState = NAVI_STATE_FOLLOWING;
        const std::int32_t kept = m_world.engine.m_FixCount;
        const GpsFix fix = FixAt(100, kind == GUIDANCE_KIND_OFF ? 0 : 1);
        EXPECT_EQ(m_navi.OnGpsFix(&fix), 0);
        EXPECT_EQ(m_world.engine.m_FixCount, kept + 1);
        EXPECT_EQ(m_navi.GetLastFix().time, fix.time);
        EXPECT_TRUE(m_navi.journal.empty());
    }
    // The matched position is the route engine's (its second fix publishes a point).
    EXPECT_EQ(m_navi.GetMatchedPoint().x, m_world.At("A").x + 100);
}

TEST_F(NaviFixTest, WaitingForGpsStartsOnTheFirstUsablePosition) {
    const struct {
        const char* name;
        std::int32_t signal;
        std::int32_t gpsFixedAnswer;
        std::int32_t subKind;
        bool goal;
        std::int32_t state;
        std::int32_t kind;
        int searches;
    } cases[] = {
        {"no signal", 0, 1, GUIDANCE_SUB_CAR, true, NAVI_STATE_WAITING_FOR_GPS, GUIDANCE_KIND_GUIDANCE, 0},
        {"search to the goal", 3, 1, GUIDANCE_SUB_CAR, true, NAVI_STATE_ROUTE_FOUND, GUIDANCE_KIND_GUIDANCE,
         1},
        {"the owner says no", 3, 0, GUIDANCE_SUB_CAR, true, NAVI_STATE_STOPPED, GUIDANCE_KIND_OFF, 0},
        {"tracking only", 3, 1, GUIDANCE_SUB_TRACKING, false, NAVI_STATE_FOLLOWING, GUIDANCE_KIND_GUIDANCE,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CNaviWorld world(Road());
        CNaviFixSpy& navi = *world.controller;
        world.services->SetGpsSignalLevel(c.signal);
        navi.gpsFixedAnswer = c.gpsFixedAnswer;
        if (c.subKind == GUIDANCE_SUB_TRACKING) {
            navi.StartPositionTracking(1);
        } else {
            world.GuideTo(world.At("C"));
        }
        CFixTrack track(world.common);
        track.Drive(world.Path("AB"), 36.0);
        world.Play(track, 0, 1);
        // The route engine publishes no position for a first fix: still waiting.
        EXPECT_EQ(navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);
        world.Play(track, 1, 3);
        EXPECT_EQ(navi.GetState(), c.state);
        EXPECT_EQ(navi.GetKind(), c.kind);
        EXPECT_EQ(world.services->SearchCalls(), c.searches);
        EXPECT_EQ(navi.Count("gps fixed"), c.signal > 0 ? 1 : 0);
    }
}

TEST_F(NaviFixTest, ResumingChecksOnceWhetherThePositionLiesOnTheLoadedRoute) {
    ASSERT_EQ(m_world.SearchRoute(m_world.At("A"), m_world.At("C")), 0);
    const struct {
        std::int32_t north; // of the route
        double errorRadius;
        std::int32_t stable;
        const char* answer;
    } cases[] = {
        {150, 50.0, 1, "resume 1"}, // within max(75, 30) + 100
        {180, 50.0, 1, "resume 0"},
        {180, 50.0, 0, "resume 1"},  // an unstable fix is given 200
        {260, 150.0, 1, "resume 1"}, // 225 + 100
    };
    for (const auto& c : cases) {
        m_navi.ResumeGuidance();
        m_navi.journal.clear();
        m_navi.m_DisplayedPosition = {-1, 0.0};
        MatchedPosition& m = m_navi.m_MatchedPosition;
        m.point = {m_world.At("A").x + 500, m_world.At("A").y + c.north};
        m.errorRadius = c.errorRadius;
        m.stable = c.stable;
        m.heading = 0.0;
        const GpsFix fix;
        m_navi.OnFixWaitingForGps(&fix);
        EXPECT_EQ(m_navi.journal, (std::vector<std::string>{"gps fixed", c.answer})) << c.north;
        EXPECT_EQ(m_navi.GetKind(), GUIDANCE_KIND_OFF);
        EXPECT_EQ(m_navi.GetState(), NAVI_STATE_STOPPED);
        EXPECT_EQ(m_navi.GetRoutePosition().index, c.answer[7] == '1' ? 0 : -1);
    }
    // Once checked the controller is off: later fixes only feed the route engine.
    const GpsFix fix = FixAt(500, 5);
    EXPECT_EQ(m_navi.OnGpsFix(&fix), 0);
}

TEST_F(NaviFixTest, WhileAReRouteRunsEveryThirdFixIsShown) {
    m_navi.m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_navi.m_nSubKind = GUIDANCE_SUB_CAR;
    m_navi.m_nState = NAVI_STATE_REROUTING;
    Drive(0, 7, 0);
    EXPECT_EQ(m_navi.Count("position"), 2);
    // The count runs on into the next re-route and is cleared only with the position.
    EXPECT_EQ(m_navi.m_nRerouteWaitCount, 1);
    Drive(70, 2, 7);
    EXPECT_EQ(m_navi.Count("position"), 3);
    m_navi.ResetPosition();
    EXPECT_EQ(m_navi.m_nRerouteWaitCount, 0);
}

TEST_F(NaviFixTest, StoppedWithGuidanceEveryFixIsReported) {
    m_navi.m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_navi.m_nState = NAVI_STATE_STOPPED;
    Drive(0, 3, 0);
    EXPECT_EQ(m_navi.Count("position"), 3);
}

TEST_F(NaviFixTest, WithTheGpsCourseTheFixCourseIsTheHeading) {
    m_navi.m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_navi.m_nState = NAVI_STATE_ROUTE_FOUND; // no handler: only the fix processing
    m_navi.SetUseGpsCourse(1, 10.0);
    GpsFix fix = FixAt(0, 0);
    fix.course = 123.0;
    m_navi.OnGpsFix(&fix);
    EXPECT_EQ(m_navi.GetMatchedHeading(), 123.0);
    EXPECT_EQ(m_navi.GetMatchedPosition().headingValid, 1);
    EXPECT_TRUE(m_navi.journal.empty());
}

TEST_F(NaviFixTest, DeadReckoningWaitsWhileAReRouteRebuildsTheRoute) {
    ASSERT_EQ(m_world.SearchRoute(m_world.At("A"), m_world.At("C")), 0);
    m_world.ContinueSelectedRoute();
    // Up to the tunnel at b, then lost.
    Drive(900, 60, 0);
    const GpsFix lost;
    m_world.clock.AdvanceTo(61'000);
    m_navi.OnGpsFix(&lost);
    ASSERT_EQ(m_navi.m_nDeadReckoning, 1);
    const RoutePosition held = m_navi.m_ProjectedPosition;
    m_navi.m_nState = NAVI_STATE_REROUTING;
    m_world.clock.AdvanceTo(70'000);
    m_navi.OnGpsFix(&lost);
    EXPECT_EQ(m_navi.m_ProjectedPosition.index, held.index);
    EXPECT_EQ(m_navi.m_ProjectedPosition.offset, held.offset);
    EXPECT_EQ(m_navi.GetMatchedPosition().deadReckoning, 1);
    // Following again, it catches up with the time gone by: 36 km/h less a tenth for the 12 s since the
    // last fix with a position.
    m_navi.m_nState = NAVI_STATE_FOLLOWING;
    m_world.clock.AdvanceTo(71'000);
    m_navi.OnGpsFix(&lost);
    EXPECT_NEAR(m_world.Along(m_navi.m_ProjectedPosition),
                m_world.Along(m_navi.m_DeadReckoningStartPosition) + 108.0, 1.0);
}

} // namespace
