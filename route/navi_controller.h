// CNaviController: turns GPS fixes into guidance for the main map. It holds the guidance request (start,
// goal, via points, route conditions), the guidance kind, sub-kind and state, the vehicle's place on the
// selected route, the next guide point ahead and the tuning of route following and re-routing, and it tells
// the screen everything it has to show through eleven virtual hooks. The main map derives from it and is its
// only user.
//
// It reaches the route engine and the road network only through the engine facade's services
// (CNaviServices), and runs on the user-interface thread only: searches run on the route engine's worker
// thread, whose completion message the owner's window procedure hands to HandleMessage.
//
// The class is one object spread over files by concern:
// - navi_controller.cpp: construction, the start, resume, adopt and stop operations, the position reset,
//   the accessors and the setters;
// - navi_controller_search.cpp: search and re-route requests and the completion of a search;
// - navi_controller_fix.cpp: the processing of each fix, by state, and dead reckoning;
// - navi_controller_tracking.cpp: following the route by guide phase, the look-ahead and leaving the route.
// The next guide point, the road-type check, the speed-camera checks and the test run come from
// CGuidanceProgress.
#pragma once

#include "common/gps_fix.h"
#include "platform/base/wintypes.h"
#include "platform/windows/window.h"
#include "road/map_matching.h"
#include "route/guidance_progress.h"
#include "route/navi_services.h"
#include "route/route_records.h"

#include <cstdint>
#include <vector>

class CNaviCommon;

// Sub-kinds of guidance (meaningful with GUIDANCE_KIND_GUIDANCE).
constexpr std::int32_t GUIDANCE_SUB_CAR = 0;
constexpr std::int32_t GUIDANCE_SUB_WALK = 1;
constexpr std::int32_t GUIDANCE_SUB_TRACKING = 2; // the position is shown; no route is searched

// States of the controller.
constexpr std::int32_t NAVI_STATE_WAITING_FOR_GPS = 0;
constexpr std::int32_t NAVI_STATE_SEARCHING = 1;
constexpr std::int32_t NAVI_STATE_ROUTE_FOUND = 2; // found, not yet adopted
constexpr std::int32_t NAVI_STATE_FOLLOWING = 3;
constexpr std::int32_t NAVI_STATE_REROUTING = 4;
constexpr std::int32_t NAVI_STATE_STOPPED = 5;

// Guide phases of car following (GUIDE_PHASE_FOLLOWING, 2, comes with the guidance progress).
constexpr std::int32_t GUIDE_PHASE_AFTER_SEARCH = 0;   // first fixes after a search from the position
constexpr std::int32_t GUIDE_PHASE_WITHOUT_SEARCH = 1; // a route that was not searched for this guidance
constexpr std::int32_t GUIDE_PHASE_ARRIVED = 4;
// The phase value of OnPositionUpdated when a fix could not be placed and the last good place is shown.
constexpr std::int32_t GUIDE_PHASE_LAST_GOOD_SHOWN = 5;

// The flag byte of a route point inside a road section of kind 2 and no other (tunnels): where the GPS is
// lost there, the position is advanced along the route without it.
constexpr std::int32_t ROUTE_POINT_DEAD_RECKONING = 2;

// The route condition a new controller searches with: time costs, preferring neither road kind.
constexpr SearchCondition NAVI_DEFAULT_CONDITION{
    .costMode = 2, .roadPreference = 2, .roadSpeedSet = 1, .turnSet = 1, .option = 0, .goalSide = 0};

class CNaviController : public CGuidanceProgress {
public:
    // ---- Life (navi_controller.cpp)
    // Builds the members; Init makes the controller usable.
    CNaviController();
    // Builds the members and runs Init at once.
    CNaviController(CNaviCommon* common, CNaviServices* engine, CWnd* owner);
    // Frees the via points; stops being the controller that receives search completions.
    ~CNaviController() override;

    // Keeps the common services, the engine facade and the owner (whose window receives the completion
    // of threaded searches), makes this the controller that receives search completions and sets every
    // member to its initial value: off, stopped, tracking sub-kind, one default route condition, nothing
    // known about the position.
    void Init(CNaviCommon* common, CNaviServices* engine, CWnd* owner);
    // The controller that receives search completions: the last one initialised and not yet destroyed.
    static CNaviController* GetCurrent();

    // ---- Starting and stopping guidance (navi_controller.cpp); every start answers 1
    // Car guidance to a goal: waits for a usable position, then searches from it. A goal with x 999999
    // continues the route already selected (state following, guide phase 1).
    std::int32_t StartCarGuidance(const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                                  const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                  const std::vector<SearchCondition>* conditions, std::int32_t async,
                                  std::int32_t roadMatching);
    // The same on foot. A goal with x 999999 follows the selected route in guide phase 2.
    std::int32_t StartWalkGuidance(const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                                   const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                   const std::vector<SearchCondition>* conditions, std::int32_t async,
                                   std::int32_t roadMatching);
    // Car guidance from a given start and heading, searched at once; rerouteDistance (map units) replaces
    // REROUTE_DIST_FROM_START for the first fixes after the search.
    std::int32_t StartCarGuidanceFrom(MapPoint start, std::int32_t startRoadType, double heading,
                                      const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                                      const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                      const std::vector<SearchCondition>* conditions, std::int32_t async,
                                      std::int32_t roadMatching, std::int32_t rerouteDistance);
    // The test run: searches from the start at once; SimulateStep then drives along the route.
    std::int32_t StartTestRun(MapPoint start, std::int32_t startRoadType, MapPoint goal,
                              std::int32_t goalRoadType, const MapPoint* via,
                              const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                              const std::vector<SearchCondition>* conditions, std::int32_t async);
    // Shows the position without a route: waits for a usable position, then follows it freely.
    std::int32_t StartPositionTracking(std::int32_t roadMatching);
    // After a route was loaded from the saved route file: waits for a usable position and then tells the
    // owner (OnResumeCheck) whether it lies on the loaded route.
    std::int32_t ResumeGuidance();
    // Takes the selected route of a search: following; the other route slots and their conditions go.
    void AdoptSelectedRoute();
    // Off and stopped. A search that is running goes on; its completion is dropped when it comes.
    void Stop();
    // Forgets the position and waits for a usable one (OnWaitForGps).
    void WaitForGps();
    // Returns the position data to the state in which nothing is known.
    void ResetPosition();
    // Frees the via points.
    void FreeViaPoints();

    // ---- Search and re-route requests (navi_controller_search.cpp)
    // Asks for a search of one route per route condition of the controller (the conditions argument is
    // not used): on the worker thread with async 1, else at once. 1 when the search was started or, on
    // the calling thread, succeeded; 0 when it failed, its completion then already handled.
    std::int32_t StartRouteSearch(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                  std::int32_t goalRoadType, const MapPoint* via,
                                  const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                                  const std::vector<SearchCondition>* conditions, std::int32_t async);
    // Asks for a re-route from the position back onto the selected route; results as StartRouteSearch.
    std::int32_t StartReroute(const MapPoint* current, std::int32_t startRoadType, const MapPoint* via,
                              const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                              std::int32_t async);
    // The vehicle has left the route: a re-route onto the rest of the route, or a full new search when the
    // re-route limit is reached or no route is left. The result of the request made.
    std::int32_t RequestReroute();
    // A search or re-route ended with the result: moves the current controller's state and counters and
    // raises OnSearchFinished where due. The hook's result when it was raised, else 0.
    static std::int32_t OnSearchComplete(std::int32_t result);
    // The owner's window procedure hands every message here: the route search completion is handled (1,
    // *handled 1); any other message is not (0, *handled 0).
    std::int32_t HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, std::int32_t* handled);

    // ---- Per-fix processing (navi_controller_fix.cpp)
    // Takes one GPS fix: 0 when neither guiding nor resuming (the fix only goes to the route engine),
    // else 1 after the handler of the state ran.
    std::int32_t OnGpsFix(const GpsFix* fix);
    // Advances the position along the route without GPS on flagged route stretches.
    void UpdateDeadReckoning();
    // The handlers of the states; each takes the copied fix and answers 1.
    std::int32_t OnFixWaitingForGps(const GpsFix* fix);
    std::int32_t OnFixFollowing(const GpsFix* fix);
    std::int32_t OnFixRerouting(const GpsFix* fix);
    std::int32_t OnFixStopped(const GpsFix* fix);

    // ---- Route tracking (navi_controller_tracking.cpp); those taking a fix answer 1
    std::int32_t FollowAfterSearch(const GpsFix* fix);
    std::int32_t FollowWithoutSearch(const GpsFix* fix);
    std::int32_t FollowRoute(const GpsFix* fix);
    // On foot: the walker is shown where the fix puts them, and the route position is the route's point
    // nearest to them (when the route lies within the error term), so that the route still ahead follows
    // the walk.
    std::int32_t FollowOnFoot(const GpsFix* fix);
    std::int32_t UpdateFreePosition(const GpsFix* fix);
    // Moves the position ahead on the route by the look-ahead of the speed, stopping at a sharp turn; the
    // point there and the route's heading.
    void ReviceOnRoute(double speed, double factor, double maximum, double minimum, RoutePosition* position,
                       double* heading, MapPoint* point);
    // Moves the point ahead along the heading by the look-ahead and onto a road: 1 when a road was found
    // near the new point.
    std::int32_t ReviceOffRoute(double speed, double factor, double maximum, double minimum, double* heading,
                                MapPoint* point);

    // ---- Accessors (navi_controller.cpp); no side effects
    std::int32_t GetMoveType() const { return m_nMoveType; }
    std::int32_t GetSubKind() const { return m_nSubKind; }
    std::int32_t GetState() const { return m_nState; }
    // The displayed position's point index; -1 none.
    std::int32_t GetRoutePointIndex() const { return m_DisplayedPosition.index; }
    // The route distance from the displayed position (the route start when none) to the end; -1.0 without
    // route. Before a car reaches a route that begins away from it, the straight way to its start is added.
    double GetRemainingDistance() const;
    std::int32_t HasRoute() const;
    GpsFix GetLastFix() const { return m_LastFix; }
    std::int64_t GetFixTime() const { return m_LastFix.time; }
    MapPoint GetMatchedPoint() const { return m_MatchedPosition.point; }
    double GetMatchedHeading() const { return m_MatchedPosition.heading; }
    const std::vector<SearchCondition>& GetConditions() const { return m_Conditions; }

    // ---- Setters (navi_controller.cpp), with the settings key the main map reads for each
    void SetMoveType(std::int32_t moveType);         // MOVE_TYPE: 1 car, 3 on foot
    void SetAutoReroute(std::int32_t on);            // AUTO_REROUTE_MODE
    void SetRevice(double factor);                   // REVICE: look-ahead metres per km/h
    void SetReviceMax(double metres);                // REVICE_MAX
    void SetReviceMin(double metres);                // REVICE_MIN
    void SetRerouteDistFromStart(double distance);   // REROUTE_DIST_FROM_START, map units
    void SetRouteMatchDistInit(double metres);       // ROUTE_MATCH_DIST_INIT
    void SetRerouteLimit(std::int32_t limit);        // REROUTE_LIMIT; the re-route count restarts
    void SetRerouteFailureLimit(std::int32_t limit); // REROUTE_FAILURE_LIMIT; the failure count restarts
    void SetRerouteFailureAnother(std::int32_t on);  // REROUTE_FAILURE_ANOTHER
    // ROAD_MATCH_IMPORTANCE_ANGLE, ROAD_MATCH_DIST_LIMIT, ROAD_MATCH_ANGLE_LIMIT.
    void SetRoadMatchParams(double weight, double radius, double angleLimit);
    // Whether the route engine takes headings from the GPS course, and the projection radius that then
    // replaces the error-radius rule; the engine is told too.
    void SetUseGpsCourse(std::int32_t on, double radius);
    void SetOffRouteLimit(std::int32_t limit); // the off-route count restarts
    void SetHighwaySpeed(std::int32_t kmh);    // at or above it a car re-route starts on a highway
    void SetUseHeadingForSearch(std::int32_t on);
    void SetMatchPositionParams(std::int32_t enabled, std::int32_t resetGap, double weight, double radius,
                                double angleLimit, double continuationFactor, double continuationOffset);
    void SetCameraCheck(std::int32_t on);
    // A heading for the next position reset, also given to the route engine's current estimate; the last
    // good position takes it when it has none.
    void SetHeading(double heading);

protected:
    // ---- Hooks for the screen (the guidance progress holds five more: OnNextGuidance,
    // OnRoadTypeMismatch, OnSpeedCamera, OnPositionUpdated and OnGuidanceEnded). The defaults do nothing;
    // OnGpsFixed answers 1.
    // Guidance started waiting for a usable position.
    virtual void OnWaitForGps() {}
    // The first usable position while waiting: 0 stops guidance.
    virtual std::int32_t OnGpsFixed(GpsFix fix) { return 1; }
    // Before every search and re-route request.
    virtual void OnSearchStarted(std::int32_t kind, std::int32_t subKind, std::int32_t async) {}
    // A search ended (with its result code), or a re-route succeeded.
    virtual std::int32_t OnSearchFinished(std::int32_t kind, std::int32_t subKind, std::int32_t async,
                                          std::int32_t result) {
        return 0;
    }
    // The vehicle left the route and a re-route is about to be requested.
    virtual void OnRerouteStarting(GpsFix fix) {}
    // Resuming a saved route: whether the first usable position lies on it (1) or not (0).
    virtual void OnResumeCheck(std::int32_t onRoute) {}

    // The route engine's time (seconds since 1970, UTC) of a fix time (seconds since 1970 of the fix's
    // Japan Standard Time); 0 stays 0, meaning no time.
    static std::int64_t RouteTimeOfFix(std::int64_t fixTime);
    // The window that receives the completion of threaded searches; null without owner.
    HWND OwnerWindow() const;
    // The via points as the requests take them: null and 0 when there are none.
    const MapPoint* ViaPoints() const { return m_ViaPoints.empty() ? nullptr : m_ViaPoints.data(); }
    const std::int32_t* ViaRoadTypes() const {
        return m_ViaRoadTypes.empty() ? nullptr : m_ViaRoadTypes.data();
    }
    std::int32_t ViaCount() const { return static_cast<std::int32_t>(m_ViaPoints.size()); }
    // Stores the goal, via points, route conditions, async and road-matching flags of a start operation.
    void StoreRequest(const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                      const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                      const std::vector<SearchCondition>* conditions, std::int32_t async,
                      std::int32_t roadMatching);
    // The common start of car and walking guidance: stores the request of the sub-kind; with a goal waits
    // for a usable position (true), else follows the selected route with its last point as the goal (false).
    bool BeginGuidance(std::int32_t subKind, const MapPoint* goal, std::int32_t goalRoadType,
                       const MapPoint* via, const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                       const std::vector<SearchCondition>* conditions, std::int32_t async,
                       std::int32_t roadMatching);
    // The work of OnSearchComplete on this controller.
    std::int32_t CompleteSearch(std::int32_t result);
    // The request a threaded search runs for is over (stopped, or replaced by a new start or request):
    // the completions still to come are dropped when they arrive.
    void DropOutstandingCompletions() { m_nStaleCompletions = m_nOutstandingCompletions; }
    // Notes a threaded request whose completion message is to come.
    void NoteOutstandingCompletion();

    // ---- Helpers of per-fix processing and route tracking (navi_controller_fix.cpp,
    // navi_controller_tracking.cpp)
    // One map-matching step of the matched position: it takes the best road candidate's point and
    // direction, or the match state starts afresh.
    void MatchToRoadNetwork();
    // Whether a route point lies on a stretch where the position is advanced without GPS.
    bool IsFlaggedPoint(std::int32_t index);
    // Moves the projected position along the flagged stretch by the distance the last speed covers since
    // dead reckoning started, and rebuilds the matched position there.
    void AdvanceDeadReckoning();
    // The dead-reckoning clock: the tick count in milliseconds.
    static std::int64_t DeadReckoningClock();
    // The look-ahead of a speed: speed x factor, held between minimum and maximum.
    static double LookAheadDistance(double speed, double factor, double maximum, double minimum);
    // How far from the fix the route is looked for: the error radius (or the minimum projection radius),
    // plus a margin that is smaller for a stable fix.
    double ProjectionErrorTerm() const;
    // Projects the matched point onto the whole route without heading, within the error term: the
    // distance (negative when not placed) with the foot point, its segment's heading and the route position.
    double ProjectAnywhereOnRoute(MapPoint* point, double* heading, RoutePosition* position);
    // The matched heading, leant 30 degrees into a turn right ahead.
    double ProjectionHeading();
    // Shows a fix placed on the route in guide phase 0 or 1, which makes it phase 2.
    void PlaceOnRoute(const GpsFix* fix, const MapPoint& projectedPoint, double projectedHeading,
                      const RoutePosition& projected);
    // Phases 0 and 1 off the route: a re-route once the vehicle is the limit away from where the search
    // started; without route points, every third fix.
    void RerouteWhenFarFromStart(const GpsFix* fix, double limit);
    // Where the search of the route started: the start of the last request, else the route's first point.
    MapPoint SearchStartForReroute();
    // Phase 0 off the route: a re-route once the vehicle is the limit farther from the route's first point
    // than the nearest it came to it since the search (the route may begin ahead of a vehicle on a street
    // that searches do not take, which then drives on towards it); without route points, every third fix.
    void RerouteWhenAwayFromRouteStart(const GpsFix* fix, double limit);
    // The vehicle's distance from the route's first point, the nearest it came to it since the search kept
    // beside it; -1.0 without route points or position.
    double NoteDistanceToRouteStart();
    // Whether a car at the point (with the heading, unless -1.0) drives on a narrow street that its searches
    // do not take: the road that best fits it, within the road-match radius and angle, is of such a class.
    bool IsOnStreet(const MapPoint& point, double heading);
    // Map units from the matched position to the route's first point while the vehicle has not reached a
    // route searched from where it was (phase 0 of car guidance), when that point lies beyond the minimum
    // projection radius; 0 otherwise.
    double DistanceToRouteStart() const;
    // The speed-camera check on the path travelled, when cameras are wanted.
    void CheckCamerasOnPath();

    // ---- Members, in the order of the controller's record (the guidance progress holds the kind,
    // sub-kind, guide phase, move type, road matching, map matching and camera switches, the displayed and
    // matched positions, the next guide point and the road-type check)
    RoutePosition m_ProjectedPosition;                  // the last fix projected onto the selected route
    GpsFix m_LastFix;                                   // the fix being processed
    MatchedPosition m_LastGoodMatched;                  // restored when a fix cannot be placed
    std::int64_t m_DeadReckoningStartTime = 0;          // of the last fix before dead reckoning
    RoutePosition m_DeadReckoningStartPosition{0, 0.0}; // route position at that time
    double m_DeadReckoningSpeed = 0.0;                  // km/h, the last positive GPS speed before it
    double m_TravelBudget = 0.0; // metres the vehicle may have covered since the last placed fix
    std::int32_t m_nUseGpsCourse = 0;
    double m_GpsCourseRadius = 10.0; // metres, the projection radius with the GPS course
    CWnd* m_pOwner = nullptr;
    CNaviServices* m_pEngine = nullptr;
    double m_PresetHeading = -1.0; // given to the matched position at the next position reset
    MapPoint m_Start{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}; // of the last search request
    std::int32_t m_nStartRoadType = 0;
    MapPoint m_Goal{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X}; // x 999999: no goal given
    std::int32_t m_nGoalRoadType = 0;
    std::vector<MapPoint> m_ViaPoints;
    std::vector<std::int32_t> m_ViaRoadTypes;  // as many as via points
    std::vector<SearchCondition> m_Conditions; // one route searched per entry
    std::int32_t m_nAsync = 1;                 // 1: searches run on the worker thread
    double m_RoadMatchWeight = 1.2;            // ROAD_MATCH_IMPORTANCE_ANGLE
    double m_RoadMatchRadius = 30.0;           // ROAD_MATCH_DIST_LIMIT
    double m_RoadMatchAngleLimit = 60.0;       // ROAD_MATCH_ANGLE_LIMIT
    std::int32_t m_nResumeFixCount = 0;        // fixes seen while resuming
    std::int32_t m_nRerouteWaitCount = 0;      // fixes seen while re-routing
    std::int32_t m_nRerouteWaitPeriod = 3;
    std::int32_t m_nState = NAVI_STATE_STOPPED;
    std::int32_t m_nOffRouteCount = 0; // consecutive fixes off the route
    std::int32_t m_nOffRouteLimit = 3;
    double m_MinProjectionRadius = 30.0;
    std::int32_t m_nDeadReckoning = 0;  // 1 while the position is advanced along the route without GPS
    MatchState m_MatchState;            // continuation state of map matching
    std::int32_t m_nMatchResetGap = 10; // seconds
    double m_MatchWeight = 1.0;
    double m_MatchRadius = 30.0;
    double m_MatchAngleLimit = 30.0;
    double m_ContinuationFactor = 0.5;
    double m_ContinuationOffset = 5.0;
    double m_Revice = 20.0;                  // REVICE
    double m_ReviceMax = 30.0;               // REVICE_MAX, metres
    double m_ReviceMin = 10.0;               // REVICE_MIN, metres
    std::int32_t m_nHighwaySpeed = 70;       // km/h
    std::int32_t m_nRerouteFailureLimit = 5; // REROUTE_FAILURE_LIMIT
    std::int32_t m_nRerouteFailureCount = 0; // -1 while the fall-back full search runs
    std::int32_t m_nRerouteLimit = -1;       // REROUTE_LIMIT; -1 no limit
    std::int32_t m_nRerouteCount = 0;
    std::int32_t m_nRerouteFailureAnother = 0; // REROUTE_FAILURE_ANOTHER
    double m_RerouteDistFromStart = 300.0;     // REROUTE_DIST_FROM_START, map units
    double m_RerouteDistThisGuidance = -1.0;   // -1.0: REROUTE_DIST_FROM_START
    // The nearest the vehicle has come to the route's first point since the search, map units; -1.0 not
    // measured yet.
    double m_NearestToRouteStart = -1.0;
    double m_RouteMatchDistInit = 20.0;        // ROUTE_MATCH_DIST_INIT; negative: from the error radius
    std::int32_t m_nAutoReroute = 1;           // AUTO_REROUTE_MODE
    std::int32_t m_nHeadingForFirstSearch = 1; // the search at the first fix passes the matched heading

    // Completion messages of threaded requests still to come, oldest first (the route engine runs one
    // search at a time, so they arrive in the order of the requests), and how many of the oldest belong to
    // requests that are over.
    std::int32_t m_nOutstandingCompletions = 0;
    std::int32_t m_nStaleCompletions = 0;

private:
    static CNaviController* s_pCurrent;
};
