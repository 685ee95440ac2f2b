// What the navigation controller's tests stand on: a controller whose hooks write what they were given into a
// journal, and a drawn road network with a real route engine behind the engine facade's services, an owner
// window whose completion messages go to the controller, and the headless front end's virtual clock.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/navi_controller.h"
#include "route/route_errors.h"
#include "tests/fixtures/navi_owner_window.h"
#include "tests/fixtures/route_engine_services.h"
#include "tests/fixtures/temp_device.h"
#include "tests/platform/windows/window_test_support.h"
#include "tests/route/route_test_support.h"

#include <memory>
#include <string>
#include <vector>

// A controller that notes every hook, and whose state the tests may look at and set.
class CNaviSpy : public CNaviController {
public:
    using CGuidanceProgress::m_DisplayedPosition;
    using CGuidanceProgress::m_NextGuide;
    using CGuidanceProgress::m_nGuidePhase;
    using CNaviController::CNaviController;
    using CNaviController::m_Goal;
    using CNaviController::m_LastFix;
    using CNaviController::m_LastGoodMatched;
    using CNaviController::m_MatchedPosition;
    using CNaviController::m_nRerouteCount;
    using CNaviController::m_nRerouteFailureCount;
    using CNaviController::m_nState;
    using CNaviController::m_PresetHeading;
    using CNaviController::m_ProjectedPosition;
    using CNaviController::m_Start;
    using CNaviController::m_ViaPoints;
    using CNaviController::m_ViaRoadTypes;

    std::vector<std::string> journal;
    std::int32_t gpsFixedAnswer = 1;

protected:
    void OnWaitForGps() override { journal.push_back("wait for gps"); }
    std::int32_t OnGpsFixed(GpsFix) override {
        journal.push_back("gps fixed");
        return gpsFixedAnswer;
    }
    void OnSearchStarted(std::int32_t kind, std::int32_t subKind, std::int32_t async) override {
        journal.push_back("search started " + Args({kind, subKind, async}));
    }
    std::int32_t OnSearchFinished(std::int32_t kind, std::int32_t subKind, std::int32_t async,
                                  std::int32_t result) override {
        journal.push_back("search finished " + Args({kind, subKind, async, result}));
        return 7;
    }
    void OnRerouteStarting(GpsFix) override { journal.push_back("reroute starting"); }
    void OnResumeCheck(std::int32_t onRoute) override { journal.push_back("resume " + Args({onRoute})); }
    void OnPositionUpdated(std::int32_t kind, std::int32_t subKind, std::int32_t phase, MatchedPosition*,
                           GpsFix) override {
        journal.push_back("position " + Args({kind, subKind, phase}));
    }
    void OnNextGuidance(std::int32_t, std::int32_t, std::int32_t, GuideItem* item) override {
        journal.push_back("next " + Args({item->pointIndex}));
    }
    void OnGuidanceEnded(std::int32_t kind, std::int32_t subKind, MatchedPosition*) override {
        journal.push_back("ended " + Args({kind, subKind}));
    }

private:
    static std::string Args(std::initializer_list<std::int32_t> values) {
        std::string text;
        for (std::int32_t v : values) {
            text += (text.empty() ? "" : " ") + std::to_string(v);
        }
        return text;
    }
};

// Three roads: the main road A-B-C-D and a loop B-E-F-D south of it.
//
//     A-------B-------C-------D
//             |               |
//             E---------------F
inline const CRoadSketch& LoopSketch() {
    static const CRoadSketch sketch(R"(
        A-------B-------C-------D
                |               |
                |               |
                E---------------F
    )",
                                    R"(
        ABCD class=2 name=Main
        BEFD class=4 name=Loop
    )");
    return sketch;
}

// The loop network behind a route engine, its services and a controller owned by a window.
class NaviControllerTest : public WindowLayerTest {
protected:
    NaviControllerTest() {
        LoopSketch().Write(m_device);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
        m_services = std::make_unique<CRouteEngineServices>(m_engine, *m_road);
        m_owner.Create(m_nav);
        m_nav.Init(&m_common, m_services.get(), &m_owner);
    }
    ~NaviControllerTest() override { m_engine.CancelSearch(); }

    MapPoint P(const char* letter) const { return LoopSketch().Point(letter); }
    void AwaitCompletion() { m_owner.AwaitCompletion(); }
    // What the route engine publishes as the current motion estimate.
    void PlaceVehicle(MapPoint point, double heading, double speed) {
        m_engine.m_Matched = MatchedPosition{};
        m_engine.m_Matched.point = point;
        m_engine.m_Matched.heading = heading;
        m_engine.m_Matched.headingValid = 1;
        m_engine.m_Matched.speed = speed;
        m_engine.m_MatchCount = 1;
    }
    // A car guidance to D that has searched from A on the worker and adopted the route.
    void FollowRouteToD() {
        const MapPoint goal = P("D");
        m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 1, 1);
        m_nav.m_nState = NAVI_STATE_SEARCHING;
        const MapPoint start = P("A");
        ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &goal, 0, nullptr, nullptr, 0, 90.0, nullptr, 1), 1);
        AwaitCompletion();
        ASSERT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
        m_nav.AdoptSelectedRoute();
        m_nav.journal.clear();
    }
    MapPoint LastRoutePoint() {
        MapPoint last{};
        m_engine.GetPoint(m_engine.GetPointCount() - 1, &last);
        return last;
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    CTestRouteEngine m_engine{&m_common};
    std::unique_ptr<CRouteEngineServices> m_services;
    CNaviSpy m_nav;
    CNaviOwnerWnd m_owner; // after the controller it serves, so that it goes first
};
