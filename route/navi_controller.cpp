// The navigation controller: construction, the start, resume, adopt and stop operations, the position
// reset, the accessors and the setters.
#include "route/navi_controller.h"

#include "route/japan_time.h"
#include "route/route_engine.h" // the road types of a request

// Holds the guidance request and the controller's state, and moves both when guidance starts,
// resumes, adopts a route or stops. A start stores its request and then waits for a GPS fix,
// searches at once from a given point, or goes on along the route already selected. Init writes a
// default over every value the setters change, so a setter called before it has no lasting effect.
// The engine facade may be null, and the code here tests for that before each call to it. The
// static pointer leads a search completion to the controller initialised last.
CNaviController* CNaviController::s_pCurrent = nullptr;

CNaviController::CNaviController() = default;

CNaviController::CNaviController(CNaviCommon* common, CNaviServices* engine, CWnd* owner) {
    Init(common, engine, owner);
}

// Only the current controller clears the pointer. If a second controller was initialised after
// this one, the pointer already names the second, and destroying this one must leave it connected.
CNaviController::~CNaviController() {
    FreeViaPoints();
    // A completion that arrives later finds no controller rather than this freed one.
    if (s_pCurrent == this) {
        s_pCurrent = nullptr;
    }
}

CNaviController* CNaviController::GetCurrent() {
    return s_pCurrent;
}

// Stores the pointers first, because the calls at the end use the engine. The facade is kept
// twice, in m_pServices and in m_pEngine, and the two have to stay the same object. Calling Init
// again discards the stored request and all tuning.
void CNaviController::Init(CNaviCommon* common, CNaviServices* engine, CWnd* owner) {
    m_pCommon = common;
    m_pServices = engine;
    m_pEngine = engine;
    m_pOwner = owner;
    s_pCurrent = this;

    m_ProjectedPosition = RoutePosition{};
    m_DisplayedPosition = RoutePosition{};
    m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    m_TravelBudget = 0.0;
    m_PresetHeading = -1.0;
    m_Start = MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    m_nStartRoadType = 0;
    m_Goal = MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    m_nGoalRoadType = 0;
    FreeViaPoints();
    m_nMoveType = ROUTE_MOVE_CAR;
    // A single entry makes a search ask for a single route, since one route is searched per
    // condition.
    m_Conditions.assign(1, NAVI_DEFAULT_CONDITION);
    m_nAsync = 1;
    m_nRoadMatching = 1;
    m_RoadMatchWeight = 1.2;
    m_RoadMatchRadius = 30.0;
    m_RoadMatchAngleLimit = 60.0;
    m_nResumeFixCount = 0;
    m_nRerouteWaitPeriod = 3;
    m_nKind = GUIDANCE_KIND_OFF;
    m_nState = NAVI_STATE_STOPPED;
    m_nSubKind = GUIDANCE_SUB_TRACKING;
    m_nOffRouteCount = 0;
    m_nOffRouteLimit = 3;
    m_MinProjectionRadius = 30.0;
    m_nDeadReckoning = 0;
    m_NextGuide = GuideItem{};
    // Set after the record is cleared, as clearing it would overwrite the marker.
    m_NextGuide.pointIndex = NEXT_GUIDE_NOT_COMPUTED;
    m_RoadTypeParams = RoadTypeParams{};
    m_nMatchEnabled = 0;
    m_nMatchResetGap = 10;
    m_MatchWeight = 1.0;
    m_MatchRadius = 30.0;
    m_MatchAngleLimit = 30.0;
    m_ContinuationFactor = 0.5;
    m_ContinuationOffset = 5.0;
    m_nCameraCheck = 0;
    m_Revice = 20.0;
    m_ReviceMax = 30.0;
    m_ReviceMin = 10.0;
    m_nHighwaySpeed = 70;
    m_nRerouteFailureLimit = 5;
    m_nRerouteFailureCount = 0;
    m_nRerouteLimit = -1;
    m_nRerouteCount = 0;
    m_nRerouteFailureAnother = 0;
    m_RerouteDistFromStart = 300.0;
    m_RerouteDistThisGuidance = -1.0;
    m_NearestToRouteStart = -1.0;
    m_RouteMatchDistInit = 20.0;
    m_nAutoReroute = 1;
    m_nHeadingForFirstSearch = 1;
    // These two calls need the members above: the first passes its switch on to m_pEngine, and
    // ResetPosition copies m_PresetHeading, here -1.0, into the matched position.
    SetUseGpsCourse(0, 10.0);
    ResetPosition();
}

// ---- Starting and stopping

void CNaviController::StoreRequest(const MapPoint* goal, std::int32_t goalRoadType, const MapPoint* via,
                                   const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                   const std::vector<SearchCondition>* conditions, std::int32_t async,
                                   std::int32_t roadMatching) {
    // A null goal keeps the one from the previous request. Callers that want no goal pass a point
    // whose x is MAP_POINT_MISSING_X.
    if (goal != nullptr) {
        m_Goal = *goal;
    }
    m_nGoalRoadType = goalRoadType;
    // The old via points go even when the new request has none. Because they are freed before the
    // copy, via and viaRoadTypes must not point into this controller's own vectors.
    FreeViaPoints();
    if (via != nullptr && viaCount > 0) {
        m_ViaPoints.assign(via, via + viaCount);
        if (viaRoadTypes != nullptr) {
            m_ViaRoadTypes.assign(viaRoadTypes, viaRoadTypes + viaCount);
        } else {
            // Road types are matched to via points by index, so both vectors must have the same
            // length. Three via points without types give three zeros.
            m_ViaRoadTypes.assign(static_cast<std::size_t>(viaCount), 0);
        }
    }
    // Null keeps the conditions of the previous request.
    if (conditions != nullptr) {
        m_Conditions = *conditions;
    }
    m_nAsync = async;
    m_nRoadMatching = roadMatching;
}

// The result tells the caller which branch ran: after false, the caller still has to set the guide
// phase. Completions of earlier requests are marked stale first, so that one arriving late cannot
// move the state set here.
bool CNaviController::BeginGuidance(std::int32_t subKind, const MapPoint* goal, std::int32_t goalRoadType,
                                    const MapPoint* via, const std::int32_t* viaRoadTypes,
                                    std::int32_t viaCount, const std::vector<SearchCondition>* conditions,
                                    std::int32_t async, std::int32_t roadMatching) {
    DropOutstandingCompletions();
    m_nStartRoadType = ROUTE_ROAD_ANY;
    StoreRequest(goal, goalRoadType, via, viaRoadTypes, viaCount, conditions, async, roadMatching);
    m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_nSubKind = subKind;
    // Tests the stored goal rather than the argument, so a null argument with a goal left from an
    // earlier request still leads to waiting and a search.
    if (m_Goal.x != MAP_POINT_MISSING_X) {
        WaitForGps();
        return true;
    }
    // No goal: go on along the route already selected, to its last point (without route the goal stays
    // unset).
    m_nState = NAVI_STATE_FOLLOWING;
    if (m_pEngine != nullptr) {
        m_pEngine->GetRoutePoint(m_pEngine->GetRoutePointCount() - 1, &m_Goal);
    }
    return false;
}

std::int32_t CNaviController::StartCarGuidance(const MapPoint* goal, std::int32_t goalRoadType,
                                               const MapPoint* via, const std::int32_t* viaRoadTypes,
                                               std::int32_t viaCount,
                                               const std::vector<SearchCondition>* conditions,
                                               std::int32_t async, std::int32_t roadMatching) {
    // Clears a distance left by an earlier StartCarGuidanceFrom, so that the general setting
    // applies again.
    m_RerouteDistThisGuidance = -1.0;
    if (!BeginGuidance(GUIDANCE_SUB_CAR, goal, goalRoadType, via, viaRoadTypes, viaCount, conditions, async,
                       roadMatching)) {
        m_nGuidePhase = GUIDE_PHASE_WITHOUT_SEARCH;
        // Index -1 means not yet placed on the route. GetRemainingDistance then measures from the
        // route's start instead of from a stale place.
        m_ProjectedPosition = RoutePosition{-1, 0.0};
        m_DisplayedPosition = RoutePosition{-1, 0.0};
        m_NextGuide.pointIndex = NEXT_GUIDE_NOT_COMPUTED;
    }
    return 1;
}

std::int32_t CNaviController::StartWalkGuidance(const MapPoint* goal, std::int32_t goalRoadType,
                                                const MapPoint* via, const std::int32_t* viaRoadTypes,
                                                std::int32_t viaCount,
                                                const std::vector<SearchCondition>* conditions,
                                                std::int32_t async, std::int32_t roadMatching) {
    // Without a goal the walker follows the route at once; the position and guide point stay.
    if (!BeginGuidance(GUIDANCE_SUB_WALK, goal, goalRoadType, via, viaRoadTypes, viaCount, conditions, async,
                       roadMatching)) {
        m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
    }
    return 1;
}

std::int32_t CNaviController::StartCarGuidanceFrom(MapPoint start, std::int32_t startRoadType, double heading,
                                                   const MapPoint* goal, std::int32_t goalRoadType,
                                                   const MapPoint* via, const std::int32_t* viaRoadTypes,
                                                   std::int32_t viaCount,
                                                   const std::vector<SearchCondition>* conditions,
                                                   std::int32_t async, std::int32_t roadMatching,
                                                   std::int32_t rerouteDistance) {
    m_Start = start;
    m_nStartRoadType = startRoadType;
    StoreRequest(goal, goalRoadType, via, viaRoadTypes, viaCount, conditions, async, roadMatching);
    m_RerouteDistThisGuidance = rerouteDistance;
    m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_nSubKind = GUIDANCE_SUB_CAR;
    m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    // Has to come before the search request, so that nothing known from an earlier drive is left
    // when the request is made.
    ResetPosition();
    // Passes the stored members, not the arguments: a null goal or null conditions then fall back
    // to what StoreRequest kept.
    StartRouteSearch(&m_Start, m_nStartRoadType, &m_Goal, m_nGoalRoadType, ViaPoints(), ViaRoadTypes(),
                     ViaCount(), heading, &m_Conditions, m_nAsync);
    // Set after the request, so the route's first point is the displayed place whatever a search
    // on the calling thread did before it returned.
    m_DisplayedPosition = RoutePosition{0, 0.0};
    return 1;
}

std::int32_t CNaviController::StartTestRun(MapPoint start, std::int32_t startRoadType, MapPoint goal,
                                           std::int32_t goalRoadType, const MapPoint* via,
                                           const std::int32_t* viaRoadTypes, std::int32_t viaCount,
                                           const std::vector<SearchCondition>* conditions,
                                           std::int32_t async) {
    m_Start = start;
    m_nStartRoadType = startRoadType;
    // The test run has no road-matching argument; handing the member back to StoreRequest leaves
    // the flag unchanged.
    StoreRequest(&goal, goalRoadType, via, viaRoadTypes, viaCount, conditions, async, m_nRoadMatching);
    m_RerouteDistThisGuidance = -1.0;
    m_nKind = GUIDANCE_KIND_TEST_RUN;
    m_nSubKind = GUIDANCE_SUB_CAR;
    m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    // The heading -1.0 stands for none.
    StartRouteSearch(&m_Start, m_nStartRoadType, &m_Goal, m_nGoalRoadType, ViaPoints(), ViaRoadTypes(),
                     ViaCount(), -1.0, &m_Conditions, m_nAsync);
    m_DisplayedPosition = RoutePosition{0, 0.0};
    return 1;
}

// Leaves the goal, via points and conditions of the last request in place; the tracking sub-kind
// is what keeps them from being searched.
std::int32_t CNaviController::StartPositionTracking(std::int32_t roadMatching) {
    DropOutstandingCompletions();
    m_nRoadMatching = roadMatching;
    m_nKind = GUIDANCE_KIND_GUIDANCE;
    m_nSubKind = GUIDANCE_SUB_TRACKING;
    WaitForGps();
    return 1;
}

// Takes no request: the stored goal, via points and conditions stay as they are. The fix count
// restarts so that fixes of an earlier resume are not counted.
std::int32_t CNaviController::ResumeGuidance() {
    DropOutstandingCompletions();
    m_nKind = GUIDANCE_KIND_RESUMED;
    m_nSubKind = GUIDANCE_SUB_CAR;
    m_nResumeFixCount = 0;
    WaitForGps();
    return 1;
}

void CNaviController::AdoptSelectedRoute() {
    m_nState = NAVI_STATE_FOLLOWING;
    if (m_pEngine == nullptr) {
        return;
    }
    // Read before the other slots are dropped, because the same index also picks the condition to
    // keep below.
    const std::int32_t selected = m_pEngine->GetSelectedRoute();
    m_pEngine->KeepOnlyRoute(selected);
    // The conditions follow the route slots: only the selected one's stays.
    for (std::int32_t i = static_cast<std::int32_t>(m_Conditions.size()) - 1; i >= 0; --i) {
        // Running from the end keeps the indexes still to be visited valid after an erase. With
        // three conditions and route 1 selected, entry 2 goes, 1 stays, 0 goes, and the kept one
        // ends at index 0.
        if (i != selected) {
            m_Conditions.erase(m_Conditions.begin() + i);
        }
    }
}

// Only the kind and state change; the position, the request and the engine's route remain.
void CNaviController::Stop() {
    DropOutstandingCompletions();
    m_nKind = GUIDANCE_KIND_OFF;
    m_nState = NAVI_STATE_STOPPED;
}

// The hook runs last, so an override already sees the cleared position and the waiting state.
// Callers set the kind and sub-kind before calling this for the same reason.
void CNaviController::WaitForGps() {
    ResetPosition();
    m_nState = NAVI_STATE_WAITING_FOR_GPS;
    OnWaitForGps();
}

// Clears the fix, the matched position, the match state and the dead-reckoning data. The projected
// and displayed route positions are not touched; a start that needs them changed sets them itself.
void CNaviController::ResetPosition() {
    GpsFix none;
    none.latitude = GPS_NO_POSITION;
    none.longitude = GPS_NO_POSITION;
    none.mapPoint = MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    none.time = 0;
    none.altitude = 0.0;
    none.speed = 0.0;
    none.pdop = 0.0;
    none.hdop = 0.0;
    none.vdop = 0.0;
    none.satellitesUsed = 0;
    none.satellitesInView = 0;
    m_LastFix = none;

    MatchedPosition& m = m_MatchedPosition;
    m.point = MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    // Uses up the heading given to SetHeading. After SetHeading(90.0) the first reset yields 90.0
    // and the next one -1.0, because the preset is cleared further down. The heading is not marked
    // valid here.
    m.heading = m_PresetHeading;
    m.headingValid = 0;
    m.speed = 0.0;
    m.speedClass = 4;
    m.accelerationClass = 3;
    m.turnClass = 4;
    m.errorRadius = 0.0;
    m.time = 0;
    m.stable = 0;
    m.deadReckoning = 0;
    m.offRoad = 2;
    m.fixInterval = 0;
    // Copied once every field is filled, so that restoring the last good position cannot bring
    // back a place from before the reset.
    m_LastGoodMatched = m;

    if (m_pEngine != nullptr) {
        m_pEngine->ResetMatchState(&m_MatchState);
    } else {
        m_MatchState = MatchState{};
    }
    m_PresetHeading = -1.0;
    m_DeadReckoningStartTime = 0;
    m_DeadReckoningStartPosition = RoutePosition{0, 0.0};
    m_DeadReckoningSpeed = 0.0;
    m_nRerouteWaitCount = 0;
    ResetRoadTypeCheck();
}

// Clearing alone would keep the capacity; shrink_to_fit asks for the memory back. Afterwards
// ViaPoints and ViaRoadTypes give null and ViaCount gives 0.
void CNaviController::FreeViaPoints() {
    m_ViaPoints.clear();
    m_ViaPoints.shrink_to_fit();
    m_ViaRoadTypes.clear();
    m_ViaRoadTypes.shrink_to_fit();
}

// ---- Accessors

double CNaviController::GetRemainingDistance() const {
    if (m_pEngine == nullptr) {
        return -1.0;
    }
    if (m_DisplayedPosition.index != -1) {
        return m_pEngine->GetRemainingDistance(m_DisplayedPosition);
    }
    const double route = m_pEngine->GetRemainingDistance(RoutePosition{0, 0.0});
    // A negative value means no route and is passed on unchanged: adding 150.0 to -1.0 would give
    // a believable 149.0. A route of 1200.0 with 150.0 still to go to its start gives 1350.0.
    return route < 0.0 ? route : route + DistanceToRouteStart();
}

std::int32_t CNaviController::HasRoute() const {
    return m_pEngine != nullptr ? m_pEngine->HasRoute() : 0;
}

// Japan time is nine hours ahead of UTC, so shifting 0 would give -32400 and lose its meaning of
// no time.
std::int64_t CNaviController::RouteTimeOfFix(std::int64_t fixTime) {
    return fixTime == 0 ? 0 : UtcSecondsOfJapanTime(fixTime);
}

HWND CNaviController::OwnerWindow() const {
    return m_pOwner != nullptr ? m_pOwner->GetSafeHwnd() : nullptr;
}

// ---- Setters

void CNaviController::SetMoveType(std::int32_t moveType) {
    m_nMoveType = moveType;
}

void CNaviController::SetAutoReroute(std::int32_t on) {
    m_nAutoReroute = on;
}

void CNaviController::SetRevice(double factor) {
    m_Revice = factor;
}

void CNaviController::SetReviceMax(double metres) {
    m_ReviceMax = metres;
}

void CNaviController::SetReviceMin(double metres) {
    m_ReviceMin = metres;
}

void CNaviController::SetRerouteDistFromStart(double distance) {
    m_RerouteDistFromStart = distance;
}

void CNaviController::SetRouteMatchDistInit(double metres) {
    m_RouteMatchDistInit = metres;
}

// The count restarts so that re-routes made under the old limit do not use up the new one.
void CNaviController::SetRerouteLimit(std::int32_t limit) {
    m_nRerouteLimit = limit;
    m_nRerouteCount = 0;
}

void CNaviController::SetRerouteFailureLimit(std::int32_t limit) {
    m_nRerouteFailureLimit = limit;
    m_nRerouteFailureCount = 0;
}

void CNaviController::SetRerouteFailureAnother(std::int32_t on) {
    m_nRerouteFailureAnother = on;
}

// These values are separate from those of SetMatchPositionParams, despite the similar names;
// setting one group leaves the other alone.
void CNaviController::SetRoadMatchParams(double weight, double radius, double angleLimit) {
    m_RoadMatchWeight = weight;
    m_RoadMatchRadius = radius;
    m_RoadMatchAngleLimit = angleLimit;
}

// Without an engine the values are only stored, and a later engine is not told of them by this
// call.
void CNaviController::SetUseGpsCourse(std::int32_t on, double radius) {
    m_nUseGpsCourse = on;
    m_GpsCourseRadius = radius;
    if (m_pEngine != nullptr) {
        m_pEngine->SetUseGpsCourse(on);
    }
}

void CNaviController::SetOffRouteLimit(std::int32_t limit) {
    m_nOffRouteLimit = limit;
    m_nOffRouteCount = 0;
}

void CNaviController::SetHighwaySpeed(std::int32_t kmh) {
    m_nHighwaySpeed = kmh;
}

void CNaviController::SetUseHeadingForSearch(std::int32_t on) {
    m_nHeadingForFirstSearch = on;
}

void CNaviController::SetMatchPositionParams(std::int32_t enabled, std::int32_t resetGap, double weight,
                                             double radius, double angleLimit, double continuationFactor,
                                             double continuationOffset) {
    m_nMatchEnabled = enabled;
    m_nMatchResetGap = resetGap;
    m_MatchWeight = weight;
    m_MatchRadius = radius;
    m_MatchAngleLimit = angleLimit;
    m_ContinuationFactor = continuationFactor;
    m_ContinuationOffset = continuationOffset;
}

void CNaviController::SetCameraCheck(std::int32_t on) {
    m_nCameraCheck = on;
}

// The heading reaches up to three places: the preset for the next reset, the engine's estimate
// now, and the last good position. The current matched position keeps its own heading until the
// next reset.
void CNaviController::SetHeading(double heading) {
    m_PresetHeading = heading;
    if (m_pEngine != nullptr) {
        m_pEngine->SetMatchedHeading(heading);
    }
    // -1.0 marks a missing heading. One that is already known is kept, since it belongs to a
    // position that was really placed.
    if (m_LastGoodMatched.heading == -1.0) {
        m_LastGoodMatched.heading = heading;
        m_LastGoodMatched.headingValid = 1;
    }
}
