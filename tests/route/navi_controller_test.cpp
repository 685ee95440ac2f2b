// The navigation controller: its starting state, the start, resume, adopt and stop operations, and the
// searches and re-routes it requests, run for real on a drawn road network, threaded with their completion
// message in the owner's message loop or on the calling thread.
#include "platform/base/datetime.h"
#include "route/japan_time.h"
#include "tests/route/navi_controller_test_support.h"

#include <gtest/gtest.h>

namespace {

using Journal = std::vector<std::string>;

TEST_F(NaviControllerTest, StartsOffWithOneDefaultConditionAndNothingKnown) {
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_OFF);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_TRACKING);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_STOPPED);
    EXPECT_EQ(m_nav.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
    EXPECT_EQ(m_nav.GetMoveType(), ROUTE_MOVE_CAR);
    ASSERT_EQ(m_nav.GetConditions().size(), 1U);
    EXPECT_EQ(m_nav.GetConditions()[0].costMode, 2);
    EXPECT_EQ(m_nav.GetConditions()[0].roadPreference, 2);
    EXPECT_EQ(m_nav.GetConditions()[0].roadSpeedSet, 1);
    EXPECT_EQ(m_nav.GetConditions()[0].turnSet, 1);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), -1);
    EXPECT_EQ(m_nav.GetNextGuide().pointIndex, NEXT_GUIDE_NOT_COMPUTED);
    EXPECT_EQ(m_nav.GetMatchedPoint().x, MAP_POINT_MISSING_X);
    EXPECT_EQ(m_nav.GetLastFix().latitude, GPS_NO_POSITION);
    EXPECT_EQ(m_nav.GetMatchedPosition().offRoad, 2);
    EXPECT_EQ(m_nav.HasRoute(), 0);
    EXPECT_EQ(m_nav.GetRemainingDistance(), -1.0);
    EXPECT_EQ(CNaviController::GetCurrent(), &m_nav);
    EXPECT_TRUE(m_nav.journal.empty());
}

TEST_F(NaviControllerTest, CarGuidanceWaitsForAPositionAndKeepsItsRequest) {
    const MapPoint goal = P("D");
    const MapPoint via[] = {P("E"), P("F")};
    const std::int32_t viaTypes[] = {1, 2};
    const std::vector<SearchCondition> conditions{{.costMode = 1}, {.costMode = 2}};
    m_nav.SetHeading(45.0);
    EXPECT_EQ(m_nav.StartCarGuidance(&goal, 2, via, viaTypes, 2, &conditions, 0, 0), 1);

    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_GUIDANCE);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_CAR);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    EXPECT_EQ(m_nav.journal, Journal{"wait for gps"});
    EXPECT_EQ(m_nav.m_Goal.x, goal.x);
    ASSERT_EQ(m_nav.m_ViaPoints.size(), 2U);
    EXPECT_EQ(m_nav.m_ViaPoints[1].x, via[1].x);
    EXPECT_EQ(m_nav.m_ViaRoadTypes, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(m_nav.GetConditions().size(), 2U);
    // The position reset gave the preset heading to the matched position and used it up.
    EXPECT_EQ(m_nav.GetMatchedHeading(), 45.0);
    EXPECT_EQ(m_nav.m_PresetHeading, -1.0);

    // A later start without via points leaves none of the old ones behind.
    m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    EXPECT_TRUE(m_nav.m_ViaPoints.empty());
    EXPECT_TRUE(m_nav.m_ViaRoadTypes.empty());
    EXPECT_EQ(m_nav.GetConditions().size(), 2U); // no conditions given: the old ones stay
}

TEST_F(NaviControllerTest, CarGuidanceWithoutGoalContinuesTheSelectedRoute) {
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    // No route selected: the goal stays unset, and following starts all the same.
    m_nav.StartCarGuidance(&none, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_nav.GetGuidePhase(), GUIDE_PHASE_WITHOUT_SEARCH);
    EXPECT_EQ(m_nav.m_Goal.x, MAP_POINT_MISSING_X);
    EXPECT_TRUE(m_nav.journal.empty());

    const MapPoint start = P("A");
    const MapPoint goal = P("D");
    ASSERT_EQ(m_engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                    ROUTE_MOVE_CAR, {NAVI_DEFAULT_CONDITION}, 0),
              0);
    m_nav.m_DisplayedPosition = RoutePosition{3, 1.0};
    m_nav.m_NextGuide.pointIndex = 2;
    m_nav.StartCarGuidance(&none, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(m_nav.m_Goal.x, LastRoutePoint().x);
    EXPECT_EQ(m_nav.m_Goal.y, LastRoutePoint().y);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), -1);
    EXPECT_EQ(m_nav.m_ProjectedPosition.index, -1);
    EXPECT_EQ(m_nav.GetNextGuide().pointIndex, NEXT_GUIDE_NOT_COMPUTED);
    EXPECT_GT(m_nav.GetRemainingDistance(), 0.0); // from the route start while no position is known
}

TEST_F(NaviControllerTest, WalkingGuidanceWaitsOrFollowsTheSelectedRoute) {
    const MapPoint goal = P("D");
    m_nav.StartWalkGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_GUIDANCE);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_WALK);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    EXPECT_EQ(m_nav.journal, Journal{"wait for gps"});

    // Without a goal it walks the selected route at once; the position it had stays.
    const MapPoint start = P("A");
    ASSERT_EQ(m_engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                    ROUTE_MOVE_WALK, {NAVI_DEFAULT_CONDITION}, 0),
              0);
    m_nav.m_DisplayedPosition = RoutePosition{2, 5.0};
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    m_nav.StartWalkGuidance(&none, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_nav.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), 2);
    EXPECT_EQ(m_nav.m_Goal.x, LastRoutePoint().x);
}

TEST_F(NaviControllerTest, TrackingAndResumingWaitForAPosition) {
    m_nav.StartPositionTracking(0);
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_GUIDANCE);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_TRACKING);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    m_nav.ResumeGuidance();
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_RESUMED);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_CAR);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_WAITING_FOR_GPS);
    EXPECT_EQ(m_nav.journal, (Journal{"wait for gps", "wait for gps"}));
    m_nav.Stop();
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_OFF);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_STOPPED);
}

// The first usable fix of a car guidance starts the search on the worker; its completion, taken from the
// owner's message loop, reports the route, which the owner then adopts.
TEST_F(NaviControllerTest, ACarSearchCompletesIntoTheHooksAndIsAdopted) {
    const MapPoint goal = P("D");
    const std::vector<SearchCondition> conditions{
        {.costMode = 2}, {.costMode = 1}, {.costMode = 2, .roadPreference = 1}};
    m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, &conditions, 1, 1);
    m_nav.m_nState = NAVI_STATE_SEARCHING;
    const MapPoint start = P("A");
    ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &goal, 0, nullptr, nullptr, 0, 90.0, nullptr, 1), 1);
    EXPECT_TRUE(m_services->LastRequest().threaded);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), -1);
    AwaitCompletion();

    EXPECT_EQ(m_nav.journal, (Journal{"wait for gps", "search started 1 0 1", "search finished 1 0 1 0"}));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(m_nav.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
    EXPECT_EQ(m_engine.GetRouteCount(), 3);
    EXPECT_EQ(m_nav.HasRoute(), 1);

    // The user takes the second route: the other slots and their conditions go.
    ASSERT_EQ(m_engine.SelectRoute(1), 0);
    m_nav.AdoptSelectedRoute();
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_engine.GetRouteCount(), 1);
    ASSERT_EQ(m_nav.GetConditions().size(), 1U);
    EXPECT_EQ(m_nav.GetConditions()[0].costMode, 1);
    EXPECT_EQ(m_nav.GetRemainingDistance(), m_engine.GetRemainingDistance({0, 0.0}));
}

// The search of a guidance is made for the time of the last fix, which the receiver gives in Japan's time:
// the route engine gets it as UTC, so that a regulation of 8 to 9 in the morning is judged at the hour the
// vehicle drives.
TEST_F(NaviControllerTest, TheSearchIsMadeForTheTimeOfTheLastFix) {
    const std::int64_t eightJst =
        UtcSecondsOfJapanTime(std::chrono::year_month_day{std::chrono::year{2024} / 5 / 14}, 8, 0).value();
    const MapPoint goal = P("D");
    m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 0, 1);
    m_nav.m_LastFix.time = eightJst + JAPAN_UTC_OFFSET_SECONDS;
    const MapPoint start = P("A");
    m_nav.StartRouteSearch(&start, 1, &goal, 2, nullptr, nullptr, 0, -1.0, nullptr, 0);
    EXPECT_EQ(m_services->LastRequest().time, eightJst);
    // On the calling thread the road types are not passed.
    EXPECT_EQ(m_services->LastRequest().startRoadType, 0);
    EXPECT_FALSE(m_services->LastRequest().threaded);

    // A test run has no trip time.
    m_nav.StartTestRun(start, 0, goal, 0, nullptr, nullptr, 0, nullptr, 0);
    EXPECT_EQ(m_services->LastRequest().time, 0);
}

TEST_F(NaviControllerTest, SearchesOnTheCallingThreadCompleteBeforeTheyReturn) {
    const MapPoint start = P("A");
    const MapPoint goal = P("D");
    EXPECT_EQ(m_nav.StartTestRun(start, 0, goal, 0, nullptr, nullptr, 0, nullptr, 0), 1);
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_TEST_RUN);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), 0);
    EXPECT_EQ(m_nav.journal, (Journal{"search started 2 0 0", "search finished 2 0 0 0"}));

    m_nav.journal.clear();
    m_nav.StartCarGuidanceFrom(P("E"), 0, 90.0, &goal, 0, nullptr, nullptr, 0, nullptr, 0, 1, 500);
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_GUIDANCE);
    EXPECT_EQ(m_nav.GetSubKind(), GUIDANCE_SUB_CAR);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(m_nav.m_Start.x, P("E").x);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), 0);
    EXPECT_EQ(m_nav.journal, (Journal{"search started 1 0 0", "search finished 1 0 0 0"}));

    // A goal far from every road: the code goes to the owner, and the state stays.
    m_nav.journal.clear();
    m_nav.m_nState = NAVI_STATE_SEARCHING;
    const MapPoint nowhere{goal.x + 5000, goal.y + 5000};
    EXPECT_EQ(m_nav.StartRouteSearch(&start, 0, &nowhere, 0, nullptr, nullptr, 0, -1.0, nullptr, 0), 0);
    ASSERT_EQ(m_nav.journal.size(), 2U);
    EXPECT_EQ(m_nav.journal[1], "search finished 1 0 0 " + std::to_string(ROUTE_ERR_NO_ROAD_AT_GOAL));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_SEARCHING);
}

// The vehicle leaves the route onto the loop road: the re-route runs on the worker, and its completion
// returns the controller to following a route that now begins where the vehicle is.
TEST_F(NaviControllerTest, AReRouteIsRequestedAndTakenOver) {
    FollowRouteToD();
    const MapPoint onLoop{(P("E").x + P("F").x) / 2, P("E").y};
    PlaceVehicle(onLoop, 90.0, 40.0);
    EXPECT_EQ(m_nav.RequestReroute(), 1);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_REROUTING);
    EXPECT_TRUE(m_services->LastRequest().reroute);
    EXPECT_EQ(m_services->LastRequest().startRoadType, 0);
    EXPECT_EQ(m_nav.m_Start.x, onLoop.x);
    AwaitCompletion();

    EXPECT_EQ(m_nav.journal, (Journal{"search started 1 0 1", "search finished 1 0 1 0"}));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_nav.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);
    EXPECT_EQ(m_nav.GetNextGuide().pointIndex, NEXT_GUIDE_NOT_COMPUTED);
    MapPoint first{};
    ASSERT_EQ(m_engine.GetPoint(0, &first), 1);
    EXPECT_NEAR(first.x, onLoop.x, 50);
    EXPECT_NEAR(first.y, onLoop.y, 50);
    EXPECT_EQ(LastRoutePoint().x, P("D").x);
}

// Re-route requests alternate between a partial re-route and a full search by the re-route limit, and ask
// for a highway start at highway speed.
TEST_F(NaviControllerTest, TheReRouteLimitAndTheSpeedChooseTheRequest) {
    struct Case {
        std::int32_t limit;
        double speed;
        std::vector<std::pair<bool, std::int32_t>> requests; // reroute?, start road type
    };
    const Case cases[] = {
        {2, 40.0, {{true, 0}, {false, 2}, {true, 0}}},
        {1, 40.0, {{false, 2}, {false, 2}}},
        {-1, 40.0, {{true, 0}, {true, 0}}},
        // No highway lies near: the highway starts fail, and the failed re-route leaves no route.
        {-1, 80.0, {{true, 1}}},
        {0, 80.0, {{false, 1}}},
    };
    FollowRouteToD();
    const MapPoint onLoop{(P("E").x + P("F").x) / 2, P("E").y};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        m_nav.SetRerouteLimit(c.limit);
        for (const auto& [reroute, roadType] : c.requests) {
            PlaceVehicle(onLoop, 90.0, c.speed);
            m_nav.RequestReroute();
            EXPECT_EQ(m_services->LastRequest().reroute, reroute);
            EXPECT_EQ(m_services->LastRequest().startRoadType, roadType);
            EXPECT_TRUE(m_services->LastRequest().threaded);
            AwaitCompletion();
            EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
        }
    }
    // On foot no request starts on a highway.
    m_nav.SetMoveType(ROUTE_MOVE_WALK);
    PlaceVehicle(onLoop, 90.0, 80.0);
    m_nav.RequestReroute();
    EXPECT_EQ(m_services->LastRequest().startRoadType, 2);
    AwaitCompletion();
}

// Failed re-routes are counted without a hook; with the fall-back switched on the fifth failure in a row
// searches the whole way on the calling thread.
TEST_F(NaviControllerTest, FailedReRoutesAreCountedAndFallBackToAFullSearch) {
    FollowRouteToD();
    m_nav.SetRerouteFailureAnother(1);
    m_nav.m_MatchedPosition.point = P("B");
    m_nav.m_MatchedPosition.heading = 90.0;
    for (int failure = 1; failure <= 4; ++failure) {
        m_nav.m_nState = NAVI_STATE_REROUTING;
        m_nav.HandleMessage(ROUTE_COMPLETE_MSG, static_cast<WPARAM>(-1), ROUTE_COMPLETE_TAG, nullptr);
        EXPECT_EQ(m_nav.m_nRerouteFailureCount, failure);
        EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    }
    EXPECT_TRUE(m_nav.journal.empty());
    const int searches = m_services->SearchCalls();
    m_nav.m_nState = NAVI_STATE_REROUTING;
    m_nav.HandleMessage(ROUTE_COMPLETE_MSG, static_cast<WPARAM>(ROUTE_ERR_NOT_REACHED), ROUTE_COMPLETE_TAG,
                        nullptr);
    EXPECT_EQ(m_services->SearchCalls(), searches + 1);
    EXPECT_FALSE(m_services->LastRequest().threaded);
    EXPECT_EQ(m_nav.journal, (Journal{"search started 1 0 0", "search finished 1 0 1 0"}));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(m_nav.m_nRerouteFailureCount, 0);

    // A fall-back that fails too leaves the count at 0, following.
    m_nav.SetRerouteFailureLimit(1);
    m_nav.m_MatchedPosition.point = MapPoint{P("D").x + 5000, P("D").y + 5000};
    m_nav.m_nState = NAVI_STATE_REROUTING;
    m_nav.HandleMessage(ROUTE_COMPLETE_MSG, static_cast<WPARAM>(-1), ROUTE_COMPLETE_TAG, nullptr);
    EXPECT_EQ(m_nav.m_nRerouteFailureCount, 0);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_FOLLOWING);

    // Without the fall-back, failures are only counted.
    m_nav.SetRerouteFailureAnother(0);
    m_nav.SetRerouteFailureLimit(1);
    const int before = m_services->SearchCalls();
    for (int failure = 1; failure <= 3; ++failure) {
        m_nav.m_nState = NAVI_STATE_REROUTING;
        m_nav.HandleMessage(ROUTE_COMPLETE_MSG, static_cast<WPARAM>(-1), ROUTE_COMPLETE_TAG, nullptr);
    }
    EXPECT_EQ(m_services->SearchCalls(), before);
    EXPECT_EQ(m_nav.m_nRerouteFailureCount, 3);
}

// While a search runs its worker owns the route: fixes that come meanwhile, also those of a receiver that has
// lost the satellites, leave the route alone until the completion has come.
TEST_F(NaviControllerTest, LostFixesWhileASearchRunsLeaveTheRouteToTheWorker) {
    const MapPoint goal = P("D");
    m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    m_nav.m_nState = NAVI_STATE_SEARCHING;
    const MapPoint start = P("A");
    ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &goal, 0, nullptr, nullptr, 0, 90.0, nullptr, 1), 1);
    GpsFix lost; // no position, no satellites
    for (int i = 0; i < 50; ++i) {
        lost.time = 1'000'000 + i;
        m_nav.OnGpsFix(&lost);
    }
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_SEARCHING);
    AwaitCompletion();
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(m_nav.GetRoutePointIndex(), -1);
}

// Stopping does not cancel the search that runs, but its completion is dropped: the owner hears nothing of
// it and the stopped controller stays as it is.
TEST_F(NaviControllerTest, ASearchThatEndsAfterStopLeavesTheControllerStopped) {
    const MapPoint goal = P("D");
    m_nav.StartCarGuidance(&goal, 0, nullptr, nullptr, 0, nullptr, 1, 1);
    m_nav.m_nState = NAVI_STATE_SEARCHING;
    const MapPoint start = P("A");
    ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, nullptr, 1), 1);
    m_nav.Stop();
    m_nav.journal.clear();
    AwaitCompletion();
    EXPECT_TRUE(m_nav.journal.empty());
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_OFF);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_STOPPED);
}

// A search to D, held back by the road network's lock, is stopped before it ends and a guidance to C begins.
// The old completion must not complete the new guidance: not while it waits for its position, nor when its
// own search was asked for before the old message was taken.
TEST_F(NaviControllerTest, TheCompletionOfAStoppedSearchDoesNotCompleteTheNextGuidance) {
    const MapPoint start = P("A");
    const MapPoint d = P("D");
    const MapPoint c = P("C");
    auto stopSlowSearchToD = [&] {
        const std::uint32_t token = m_road->Lock(); // the worker waits for it to match the ends
        m_nav.StartCarGuidance(&d, 0, nullptr, nullptr, 0, nullptr, 1, 1);
        m_nav.m_nState = NAVI_STATE_SEARCHING;
        ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &d, 0, nullptr, nullptr, 0, 90.0, nullptr, 1), 1);
        EXPECT_TRUE(m_engine.IsSearching());
        m_nav.Stop();
        m_nav.StartCarGuidance(&c, 0, nullptr, nullptr, 0, nullptr, 1, 1);
        m_nav.journal.clear();
        m_road->Unlock(token);
    };

    // The new guidance waits for its position while the old search ends.
    stopSlowSearchToD();
    AwaitCompletion();
    EXPECT_TRUE(m_nav.journal.empty());
    EXPECT_EQ(m_nav.GetKind(), GUIDANCE_KIND_GUIDANCE);
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_WAITING_FOR_GPS);

    // The old search has ended but its message waits in the queue when the new search is asked for: the
    // first completion is dropped, the second one completes the guidance to C.
    stopSlowSearchToD();
    while (m_engine.IsSearching()) {
        Sleep(1);
    }
    m_nav.m_nState = NAVI_STATE_SEARCHING;
    ASSERT_EQ(m_nav.StartRouteSearch(&start, 0, &c, 0, nullptr, nullptr, 0, 90.0, nullptr, 1), 1);
    AwaitCompletion();
    EXPECT_EQ(m_nav.journal, Journal{"search started 1 0 1"});
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_SEARCHING);
    AwaitCompletion();
    EXPECT_EQ(m_nav.journal, (Journal{"search started 1 0 1", "search finished 1 0 1 0"}));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_ROUTE_FOUND);
    EXPECT_EQ(LastRoutePoint().x, c.x);
    EXPECT_EQ(LastRoutePoint().y, c.y);
}

// A completion that arrives after its controller is gone finds no controller.
TEST_F(NaviControllerTest, ACompletionAfterTheControllerIsGoneIsDropped) {
    auto other = std::make_unique<CNaviSpy>(&m_common, m_services.get(), &m_owner);
    EXPECT_EQ(CNaviController::GetCurrent(), other.get());
    other.reset();
    EXPECT_EQ(CNaviController::GetCurrent(), nullptr);
    EXPECT_EQ(CNaviController::OnSearchComplete(0), 0);
    EXPECT_TRUE(m_nav.journal.empty());
}

TEST_F(NaviControllerTest, OnlyTheCompletionMessageIsHandled) {
    std::int32_t handled = 5;
    EXPECT_EQ(m_nav.HandleMessage(WM_USER + 2, 0, ROUTE_COMPLETE_TAG, &handled), 0);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(m_nav.journal.empty());
    // Off: the hook is raised (its answer passed on), the state stays.
    EXPECT_EQ(CNaviController::OnSearchComplete(0), 7);
    EXPECT_EQ(m_nav.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled), 1);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(m_nav.journal, (Journal{"search finished 0 2 1 0", "search finished 0 2 1 0"}));
    EXPECT_EQ(m_nav.GetState(), NAVI_STATE_STOPPED);
}

TEST_F(NaviControllerTest, SettersResetTheirCountersAndTellTheEngine) {
    m_nav.m_nRerouteCount = 2;
    m_nav.m_nRerouteFailureCount = 3;
    m_nav.SetRerouteFailureAnother(1);
    EXPECT_EQ(m_nav.m_nRerouteCount, 2);
    EXPECT_EQ(m_nav.m_nRerouteFailureCount, 3);
    m_nav.SetRerouteLimit(4);
    EXPECT_EQ(m_nav.m_nRerouteCount, 0);
    m_nav.SetRerouteFailureLimit(4);
    EXPECT_EQ(m_nav.m_nRerouteFailureCount, 0);

    m_nav.SetUseGpsCourse(1, 12.0);
    EXPECT_EQ(m_engine.m_UseGpsCourse, 1);

    // A heading from outside: the route engine's estimate and the last good position (which had none) take
    // it; the next position reset starts from it.
    PlaceVehicle(P("A"), 10.0, 0.0);
    m_nav.SetHeading(200.0);
    EXPECT_EQ(m_engine.m_Matched.heading, 200.0);
    EXPECT_EQ(m_nav.m_LastGoodMatched.heading, 200.0);
    EXPECT_EQ(m_nav.m_LastGoodMatched.headingValid, 1);
    m_nav.SetHeading(300.0);
    EXPECT_EQ(m_nav.m_LastGoodMatched.heading, 200.0);
    m_nav.WaitForGps();
    EXPECT_EQ(m_nav.GetMatchedHeading(), 300.0);
}

} // namespace
