// Route following on recorded fix sequences: driving straight, turning, stopping, and the rules that make
// a fix untrustworthy.
#include "common/navi_common.h"
#include "tests/route/route_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

// One recorded fix: a second apart from the one before unless told otherwise.
struct Sample {
    MapPoint point;
    double speed;
    double course;
    // Below 2.0, so tracks that leave it out fall in the band where the precision test expects the
    // smallest error radius, 50.
    double pdop = 1.5;
};

// Drive makes samples, Feed turns them into timed fixes for the engine, and Published reads back
// the newest estimate. The engine and m_time live on between calls within one test, so a second
// Feed continues the same track.
class RouteFollowingTest : public testing::Test {
protected:
    // Latitude and longitude stay fixed inside the accepted window (20 to 50 and 100 to 160), so a
    // track moves in mapPoint alone and is not refused for its position.
    GpsFix Fix(const Sample& s, std::int64_t time) const {
        GpsFix fix;
        fix.latitude = 35.0;
        fix.longitude = 139.0;
        fix.time = time;
        fix.speed = s.speed;
        fix.course = s.course;
        fix.pdop = s.pdop;
        fix.mapPoint = s.point;
        return fix;
    }
    void Feed(const std::vector<Sample>& track, std::int32_t mode = ROUTE_MOVE_CAR) {
        for (const Sample& s : track) {
            // The time goes up before use: the first fix carries 1001, and afterwards m_time
            // equals the time of the last fix fed. A repeated time would make the engine ignore
            // the fix.
            const GpsFix fix = Fix(s, ++m_time);
            m_engine.FeedGpsFix(&fix, mode);
        }
    }
    MatchedPosition Published() const {
        MatchedPosition out;
        m_engine.GetMatchedPosition(&out, 0);
        return out;
    }
    // Steps of `step` units along bearings that start at `from` and change by `turn` each fix, from the
    // last point of the track.
    std::vector<Sample> Drive(MapPoint start, int fixes, double from, double turn, double step,
                              double speed) {
        std::vector<Sample> track;
        double x = start.x;
        double y = start.y;
        double bearing = from;
        for (int i = 0; i < fixes; ++i) {
            // Bearings count clockwise from north, so the sine goes to x and the cosine to y: 90
            // moves east along x.
            x += step * std::sin(bearing * std::numbers::pi / 180.0);
            y += step * std::cos(bearing * std::numbers::pi / 180.0);
            const MapPoint point{static_cast<std::int32_t>(std::lround(x)),
                                 static_cast<std::int32_t>(std::lround(y))};
            // The course comes from the rounded points rather than from `bearing`. A step of 10 at
            // 78 from (80, 0) lands on (90, 2), whose direction is about 78.7.
            track.push_back(
                {point, speed, m_common.GetBearing(track.empty() ? &start : &track.back().point, &point)});
            bearing += turn;
        }
        return track;
    }

    CNaviCommon m_common;
    CTestRouteEngine m_engine{&m_common};
    std::int64_t m_time = 1000;
};

TEST_F(RouteFollowingTest, DrivingStraightGivesATrustedSmoothedHeading) {
    Feed(Drive({0, 0}, 10, 90.0, 0.0, 10.0, 36.0));
    const MatchedPosition m = Published();
    EXPECT_DOUBLE_EQ(m.heading, 90.0);
    EXPECT_EQ(m.headingValid, 1);
    EXPECT_EQ(m.stable, 1);
    EXPECT_EQ(m.speedClass, 2);
    EXPECT_EQ(m.accelerationClass, 0);
    EXPECT_EQ(m.turnClass, 0);
    EXPECT_EQ(m.point.x, 100);
    EXPECT_EQ(m.errorRadius, 50.0);
    EXPECT_EQ(m.time, m_time);
    EXPECT_EQ(m.fixInterval, 1);
    EXPECT_EQ(m_engine.m_FixCount, 10);
    // The history keeps the estimates with their validity cleared.
    MatchedPosition previous;
    EXPECT_EQ(m_engine.GetMatchedPosition(&previous, 1), 1);
    EXPECT_DOUBLE_EQ(previous.heading, 90.0);
    EXPECT_EQ(previous.headingValid, 0);
    // Ten fixes fill indexes 0 to 9. Index 10 answers 0 and still overwrites the output, whose
    // heading goes from 90 to -1.
    EXPECT_EQ(m_engine.GetMatchedPosition(&previous, 10), 0);
    EXPECT_DOUBLE_EQ(previous.heading, -1.0);
}

TEST_F(RouteFollowingTest, WhileFewerThanFourFixesTheHeadingIsNotValid) {
    // Three fixes, one short: heading and turn class read as in an empty MatchedPosition, -1 and
    // 4.
    Feed(Drive({0, 0}, 3, 90.0, 0.0, 10.0, 36.0));
    EXPECT_DOUBLE_EQ(Published().heading, -1.0);
    EXPECT_EQ(Published().headingValid, 0);
    EXPECT_EQ(Published().turnClass, 4);
}

TEST_F(RouteFollowingTest, TurningLeftIsSeenAndTheHeadingFollowsTheNewestBearing) {
    std::vector<Sample> track = Drive({0, 0}, 8, 90.0, 0.0, 10.0, 36.0);
    const std::vector<Sample> turn = Drive(track.back().point, 4, 78.0, -12.0, 10.0, 36.0);
    track.insert(track.end(), turn.begin(), turn.end());
    Feed(track);
    const MatchedPosition m = Published();
    EXPECT_EQ(m.turnClass, 2);
    EXPECT_EQ(m.headingValid, 1);
    // Pulled 30 % from the newest bearing towards the one before.
    const double b0 = track[11].course;
    const double b1 = track[10].course;
    // In plane geometry the last points (99, 6), (107, 12) and (114, 19) give b1 = 53.13 and b0 =
    // 45, so the heading is about 47.4.
    EXPECT_NEAR(m.heading, b0 + 0.3 * (b1 - b0), 1e-9);
    EXPECT_LT(m.heading, 90.0);
}

TEST_F(RouteFollowingTest, StoppingSlowsDownAndKeepsTheHeading) {
    std::vector<Sample> track = Drive({0, 0}, 8, 90.0, 0.0, 10.0, 36.0);
    const MapPoint last = track.back().point;
    track.push_back({{last.x + 6, last.y}, 30.0, 90.0});
    track.push_back({{last.x + 9, last.y}, 20.0, 90.0});
    EXPECT_NO_FATAL_FAILURE(Feed(track));
    EXPECT_EQ(Published().accelerationClass, 2);
    EXPECT_EQ(Published().speedClass, 2);
    Feed({{{last.x + 10, last.y}, 4.0, 90.0}, {{last.x + 10, last.y}, 0.0, 90.0}});
    const MatchedPosition m = Published();
    EXPECT_EQ(m.speedClass, 0);
    // The last two fixes share one point, so no movement gives a direction; 90 is kept while the
    // turn class becomes 4.
    EXPECT_DOUBLE_EQ(m.heading, 90.0);
    EXPECT_EQ(m.turnClass, 4);
    EXPECT_EQ(m.point.x, last.x + 10);
}

TEST_F(RouteFollowingTest, FixesOutsideTheWindowOrRepeatingTheTimeAreIgnored) {
    struct Case {
        double latitude;
        double longitude;
        bool taken;
    };
    const Case cases[] = {{20.0, 139.0, true}, {50.0, 139.0, true},    {35.0, 100.0, true},
                          {35.0, 160.0, true}, {19.999, 139.0, false}, {50.001, 139.0, false},
                          {35.0, 99.9, false}, {35.0, 160.1, false}};
    for (const Case& c : cases) {
        GpsFix fix = Fix({{10, 10}, 36.0, 90.0}, ++m_time);
        fix.latitude = c.latitude;
        fix.longitude = c.longitude;
        const std::int32_t before = m_engine.m_FixCount;
        m_engine.FeedGpsFix(&fix, ROUTE_MOVE_CAR);
        EXPECT_EQ(m_engine.m_FixCount, before + (c.taken ? 1 : 0)) << c.latitude << " " << c.longitude;
    }
    GpsFix again = Fix({{99, 99}, 20.0, 0.0}, m_time - 1);
    // The four taken cases hold times 1001 to 1004 and the refused ones moved m_time on to 1008,
    // so the newest kept time has to come from the history.
    again.time = m_engine.m_FixHistory[0].time;
    m_engine.FeedGpsFix(&again, ROUTE_MOVE_CAR);
    EXPECT_EQ(m_engine.m_FixCount, 4);
    EXPECT_EQ(m_engine.m_FixHistory[0].mapPoint.x, 10);
}

TEST_F(RouteFollowingTest, ASpeedJumpLeavesThePublishedValuesStanding) {
    Feed(Drive({0, 0}, 6, 90.0, 0.0, 10.0, 36.0));
    Feed({{{500, 0}, 70.0, 90.0}});
    const MatchedPosition m = Published();
    // The newest history entry holds the classes of the jump from 36 to 70, while the published
    // record keeps point 60 and speed 36 of the sixth fix.
    EXPECT_EQ(m_engine.m_MatchHistory[0].accelerationClass, 3);
    EXPECT_EQ(m_engine.m_MatchHistory[0].speedClass, 4);
    EXPECT_EQ(m.point.x, 60);
    EXPECT_EQ(m.speed, 36.0);
    EXPECT_EQ(m.speedClass, 2);
    EXPECT_EQ(m.accelerationClass, 0);
}

TEST_F(RouteFollowingTest, AHeadingOffTheCourseDistrustsThisFixAndTheNextFour) {
    Feed(Drive({0, 0}, 10, 90.0, 0.0, 10.0, 36.0));
    ASSERT_EQ(Published().stable, 1);
    std::vector<Sample> more = Drive({100, 0}, 6, 90.0, 0.0, 10.0, 36.0);
    // The points still run due east; the reported course alone is 40 degrees off.
    more[0].course = 130.0;
    std::vector<int> stable;
    for (const Sample& s : more) {
        Feed({s});
        stable.push_back(Published().stable);
    }
    EXPECT_EQ(stable, (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

TEST_F(RouteFollowingTest, TheErrorRadiusFollowsThePrecision) {
    struct Case {
        double before;
        double now;
        double radius;
    };
    // At 2.0 the radius depends on the fix before: 150 after 1.9, but 100 after 2.5 or 2.0. Hence
    // two fixes per case.
    const Case cases[] = {{1.9, 1.9, 50.0}, {1.9, 2.0, 150.0}, {2.5, 2.0, 100.0}, {2.0, 2.0, 100.0}};
    for (const Case& c : cases) {
        Feed({{{0, 0}, 36.0, 90.0, c.before}, {{10, 0}, 36.0, 90.0, c.now}});
        EXPECT_EQ(Published().errorRadius, c.radius) << c.before << " -> " << c.now;
    }
}

TEST_F(RouteFollowingTest, WalkingHasItsOwnSpeedBands) {
    struct Case {
        double speed;
        std::int32_t speedClass;
    };
    // Upper bounds belong to their band: 2.0 is still class 1, 7.0 class 2 and 50.0 class 3.
    const Case cases[] = {{0.0, 0}, {0.1, 1}, {2.0, 1}, {7.0, 2}, {50.0, 3}, {50.1, 4}};
    for (const Case& c : cases) {
        m_engine.SetDefaults(&m_common);
        Feed({{{0, 0}, c.speed, 0.0}}, ROUTE_MOVE_WALK);
        EXPECT_EQ(m_engine.m_MatchHistory[0].speedClass, c.speedClass) << c.speed;
    }
    // Other modes only keep the fix.
    const std::int32_t count = m_engine.m_FixCount;
    Feed({{{0, 0}, 3.0, 0.0}}, 9);
    EXPECT_EQ(m_engine.m_FixCount, count + 1);
}

TEST_F(RouteFollowingTest, AHeadingFromOutsideIsTakenAsValid) {
    // Two fixes are too few for a heading of the engine's own, so the valid 45 below can come from
    // the setter alone.
    Feed(Drive({0, 0}, 2, 90.0, 0.0, 10.0, 36.0));
    m_engine.SetMatchedHeading(45.0);
    EXPECT_DOUBLE_EQ(Published().heading, 45.0);
    EXPECT_EQ(Published().headingValid, 1);
    EXPECT_EQ(m_engine.m_MatchHistory[0].headingValid, 1);
    m_engine.SetUseGpsCourse(1);
    EXPECT_EQ(m_engine.m_UseGpsCourse, 1);
}

} // namespace
