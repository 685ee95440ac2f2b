// Guidance progress: the next guide point, the road-type check, the speed-camera checks along the route and
// along the travelled path, and the test run driven by a one-second timer on the virtual clock.
#include "platform/windows/headless_front_end.h"
#include "platform/windows/timers.h"
#include "tests/fixtures/sketch_route.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/guidance_test_support.h"
#include "tools/writers/speed_camera_writer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A road of four links from A to E, 600 units each; the route runs along it.
const CRoadSketch& Road() {
    static const CRoadSketch sketch(R"(
        A-----B-----C-----D-----E
    )",
                                    R"(
        AB class=3
        BC class=0 facility=1
        CD class=0
        DE class=3
    )");
    return sketch;
}

class GuidanceProgressTest : public testing::Test {
protected:
    GuidanceProgressTest() {
        m_route = SketchRoute(Road(), "ABCDE");
        m_services = std::make_unique<CRecordRouteServices>(m_common, m_route);
        m_spy = std::make_unique<CGuidanceSpy>(&m_common, m_services.get());
    }

    CNaviCommon m_common;
    RouteRecord m_route;
    std::unique_ptr<CRecordRouteServices> m_services;
    std::unique_ptr<CGuidanceSpy> m_spy;
};

TEST_F(GuidanceProgressTest, TheNextGuidePointIsAskedForWhenReachedAndAnnouncedWhenItMovesOn) {
    m_route.NodeOf(1)->guideKind = 3; // B
    m_route.NodeOf(3)->guideKind = 3; // D; E is the goal
    const struct {
        RoutePosition position;
        int calls;           // engine questions so far
        const char* journal; // the last hook, "" none so far
        std::int32_t next;   // the next guide point afterwards
    } steps[] = {
        {{0, 0.0}, 1, "next 1", 1},   // the first call after a search always announces
        {{0, 50.0}, 1, "next 1", 1},  // between guide points the engine is not asked
        {{1, 0.0}, 2, "next 1", 1},   // on the guide point: the same answer, nothing announced
        {{1, 50.0}, 3, "next 3", 3},  // past it: the next one
        {{3, 10.0}, 4, "next 4", 4},  // the goal
        {{4, 0.5}, 5, "next -1", -1}, // none follows
        {{4, 0.0}, 5, "next -1", -1}, // and nothing more is asked
    };
    for (const auto& s : steps) {
        m_spy->UpdateNextGuidance(s.position);
        EXPECT_EQ(m_services->NextGuidanceCalls(), s.calls) << s.position.index << "+" << s.position.offset;
        EXPECT_EQ(m_spy->journal.empty() ? "" : m_spy->journal.back(), s.journal);
        EXPECT_EQ(m_spy->GetNextGuide().pointIndex, s.next);
    }
    EXPECT_EQ(m_spy->journal.size(), 4U);
}

TEST_F(GuidanceProgressTest, RoadTypeCheckCountsFixesThatDoNotFitTheRoad) {
    std::int64_t time = 1000;
    // Fixes at a speed on the route point, one second apart unless a gap is given.
    const auto drive = [&](std::int32_t index, double speed, int fixes, std::int64_t gap = 1) {
        for (int i = 0; i < fixes; ++i) {
            MatchedPosition matched;
            matched.speed = speed;
            time += gap;
            matched.time = time;
            const RoutePosition at{index, 0.0};
            m_spy->CheckRoadType(&at, &matched);
        }
    };
    // Highway speed on an ordinary road: the 30th fix raises the event; the first needs no waiting.
    drive(0, 55.0, 29);
    EXPECT_TRUE(m_spy->journal.empty());
    drive(0, 55.0, 1);
    EXPECT_EQ(m_spy->journal, std::vector<std::string>{"road type 1"});
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 0);
    // On the highway (class 0, facility 1) 45 km/h fits neither rule: the count starts again.
    drive(1, 30.0, 5);
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 5);
    drive(1, 45.0, 1);
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 0);
    // Two fixes with the same time count once.
    MatchedPosition same;
    same.speed = 30.0;
    same.time = time;
    const RoutePosition onHighway{1, 0.0};
    m_spy->CheckRoadType(&onHighway, &same);
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 0);
    // Ordinary speed on the highway: 30 fixes, but the event waits until 600 s have passed since the last.
    drive(1, 30.0, 30);
    EXPECT_EQ(m_spy->journal.size(), 1U);
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 30);
    drive(1, 30.0, 1, 600);
    EXPECT_EQ(m_spy->journal.back(), "road type 2");
    // A class-0 road that is no highway facility counts as an ordinary road.
    drive(2, 30.0, 1);
    EXPECT_EQ(m_spy->GetRoadTypeState().roadClass, ROAD_CLASS_NOT_HIGHWAY);
    EXPECT_EQ(m_spy->GetRoadTypeState().matchingFixes, 0);
    m_spy->ResetRoadTypeCheck();
    EXPECT_EQ(m_spy->GetRoadTypeState().roadClass, -1);
    EXPECT_EQ(m_spy->GetRoadTypeState().lastFixTime, 0);
}

// The road with its files written, and speed cameras on it: on B-C 200 units from B (and one recorded for
// travel the other way), and on C-D 300 units from C.
class SpeedCameraCheckTest : public GuidanceProgressTest {
protected:
    SpeedCameraCheckTest() {
        Road().Write(m_device);
        m_roads = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
        const std::uint32_t mesh = Road().MeshCodes().front();
        const auto node = [](const char* letter) { return Road().Node(letter).node; };
        const MapPoint b = Road().Point("B");
        const MapPoint c = Road().Point("C");
        const std::string bytes = [&] {
            const ByteVector v = SpeedCameraFileBytes({
                {mesh, node("B"), node("C"), {{MapPoint{b.x + 200, b.y + 5}, 1, 60, 0, 0}}},
                {mesh, node("C"), node("B"), {{MapPoint{b.x + 400, b.y}, 2, 60, 0, 0}}},
                {mesh, node("C"), node("D"), {{MapPoint{c.x + 300, c.y}, 3, 80, 0, -1}}},
            });
            return std::string(v.begin(), v.end());
        }();
        m_device.WriteFile(kSpeedCameraFilePath, bytes);
        m_cameras = std::make_unique<COrbis>(&m_common, CString(kSpeedCameraFilePath));
        m_services->SetCameraData(m_cameras.get(), m_roads.get());
    }

    CTempDevice m_device;
    std::unique_ptr<CRoadNetwork> m_roads;
    std::unique_ptr<COrbis> m_cameras;
};

// The check is asked with the new position first and the one before it second, and walks back between them.
TEST_F(SpeedCameraCheckTest, ACameraAheadOnTheRouteIsFoundWhenThePositionPassesIt) {
    const struct {
        RoutePosition a;
        RoutePosition b;
        int result;
        std::int32_t camera; // value 1 of the camera found
    } cases[] = {
        {{1, 300.0}, {1, 100.0}, 1, 1}, // across the camera on B-C
        {{1, 100.0}, {1, 300.0}, 0, 0}, // backwards: nothing is passed
        {{1, 300.0}, {1, 250.0}, 0, 0}, // the camera lies behind
        {{3, 0.0}, {0, 0.0}, 1, 3},     // two cameras passed: the last one
        {{2, 100.0}, {1, 100.0}, 1, 1}, // over C: B-C's camera; the one for westward travel is not met
        {{2, 350.0}, {1, 100.0}, 1, 3}, // on C-D past its camera: that one
        {{2, 100.0}, {1, 250.0}, 0, 0}, // over C, after B-C's camera and before C-D's
        {{1, 100.0}, {1, 100.0}, 0, 0}, // no movement
        {{-1, 0.0}, {1, 100.0}, 0, 0},  // no position
    };
    for (const auto& c : cases) {
        OrbisEntry found;
        EXPECT_EQ(m_spy->CheckCamerasOnRoute(&c.a, &c.b, &found), c.result) << c.a.index << "+" << c.a.offset;
        if (c.result == 1) {
            EXPECT_EQ(found.value1, c.camera);
        }
    }
}

TEST_F(SpeedCameraCheckTest, ACameraOnTheTravelledPathOfMapMatching) {
    const MapPoint b = Road().Point("B");
    MatchState empty;
    MatchState first;
    MatchState second;
    ASSERT_EQ(
        m_roads->MatchPosition(b.x + 150, b.y + 3, 90.0, 1.0, 30, 30.0, 127, 0.5, 5.0, empty, 100, first), 1);
    ASSERT_EQ(
        m_roads->MatchPosition(b.x + 250, b.y + 3, 90.0, 1.0, 30, 30.0, 127, 0.5, 5.0, first, 100, second),
        1);
    OrbisEntry found;
    ASSERT_EQ(m_spy->CheckCamerasAhead(second.path, second.pathCount, &found), 1);
    EXPECT_EQ(found.value1, 1);
    EXPECT_EQ(found.point.x, b.x + 200);
    // Not yet at the camera, no movement, and a path of one entry find nothing.
    MatchState before;
    ASSERT_EQ(
        m_roads->MatchPosition(b.x + 190, b.y + 3, 90.0, 1.0, 30, 30.0, 127, 0.5, 5.0, first, 100, before),
        1);
    EXPECT_EQ(m_spy->CheckCamerasAhead(before.path, before.pathCount, &found), 0);
    const MatchCandidate still[] = {second.path[0], second.path[0]};
    EXPECT_EQ(m_spy->CheckCamerasAhead(still, 2, &found), 0);
    EXPECT_EQ(m_spy->CheckCamerasAhead(first.path, first.pathCount, &found), 0);
}

CGuidanceSpy* g_testRun = nullptr;
void TestRunTimer(HWND, UINT, UINT_PTR, DWORD) {
    g_testRun->SimulateStep(250.0);
}

TEST_F(SpeedCameraCheckTest, ATestRunDrivesAlongTheRouteToItsGoal) {
    // Without a test run a step does nothing.
    EXPECT_EQ(m_spy->SimulateStep(250.0), 0);
    EXPECT_TRUE(m_spy->journal.empty());

    m_spy->m_nKind = GUIDANCE_KIND_TEST_RUN;
    m_spy->m_DisplayedPosition = RoutePosition{0, 0.0};
    m_spy->m_nMatchEnabled = 1;
    m_spy->m_nCameraCheck = 1;
    CHeadlessFrontEnd frontEnd;
    g_testRun = m_spy.get();
    ASSERT_NE(SetTimer(nullptr, 7, 1000, TestRunTimer), 0U);
    // The route is 2400 units: ten steps of 250 reach its end and stay there.
    frontEnd.Wait(11000);
    frontEnd.RunUntilIdle();
    KillTimer(nullptr, 7);
    g_testRun = nullptr;

    const auto& j = m_spy->journal;
    EXPECT_EQ(std::count(j.begin(), j.end(), "ended"), 2); // steps 10 and 11, at the last point
    EXPECT_EQ(std::count(j.begin(), j.end(), "camera"), 2);
    ASSERT_EQ(m_spy->cameras.size(), 2U);
    EXPECT_EQ(m_spy->cameras[0].value1, 1);
    EXPECT_EQ(m_spy->cameras[1].value4, -1);
    // The step that passes B-C's camera (750 to 1000) reports it before the position.
    const auto camera = std::find(j.begin(), j.end(), "camera");
    ASSERT_NE(camera, j.end());
    EXPECT_EQ(*(camera + 1), "position 1 phase 2");
    EXPECT_EQ(m_spy->GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
    EXPECT_EQ(m_spy->GetRoutePosition().index, m_route.PointCount() - 1);
    const MapPoint e = Road().Point("E");
    EXPECT_EQ(m_spy->GetMatchedPosition().point.x, e.x);
    EXPECT_NEAR(m_spy->GetMatchedPosition().heading, 90.0, 0.5);
    ASSERT_EQ(m_spy->fixes.size(), 11U);
    EXPECT_EQ(m_spy->fixes.back().time, 0);
    EXPECT_GT(m_spy->fixes.back().latitude, 30.0);
    EXPECT_LT(m_spy->fixes.back().latitude, 46.0);
    EXPECT_GT(m_spy->fixes.back().longitude, m_spy->fixes.front().longitude);
}

} // namespace
