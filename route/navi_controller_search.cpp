// The navigation controller's search and re-route requests, and the completion of a search, which moves
// the controller's state and re-route counters.
#include "platform/base/datetime.h"
#include "route/navi_controller.h"
#include "route/route_engine.h" // the road types of a request
#include "route/route_errors.h"

std::int32_t CNaviController::StartRouteSearch(const MapPoint* start, std::int32_t startRoadType,
                                               const MapPoint* goal, std::int32_t goalRoadType,
                                               const MapPoint* via, const std::int32_t* viaRoadTypes,
                                               std::int32_t viaCount, double heading,
                                               const std::vector<SearchCondition>* /*conditions*/,
                                               std::int32_t async) {
    DropOutstandingCompletions();
    m_DisplayedPosition = RoutePosition{-1, 0.0};
    m_NearestToRouteStart = -1.0;
    m_NextGuide.pointIndex = NEXT_GUIDE_NOT_COMPUTED;
    OnSearchStarted(m_nKind, m_nSubKind, async);
    // Time-dependent regulations are judged from the time of the trip's start.
    const std::int64_t time = m_nKind == GUIDANCE_KIND_GUIDANCE ? RouteTimeOfFix(m_LastFix.time) : 0;
    if (m_pEngine == nullptr) {
        return 0;
    }
    if (async == 1) {
        const std::int32_t result =
            m_pEngine->SearchRoute(start, startRoadType, goal, goalRoadType, via, viaRoadTypes, viaCount,
                                   heading, m_nMoveType, m_Conditions, time, OwnerWindow());
        if (result != 0) {
            OnSearchComplete(result);
            return 0;
        }
        NoteOutstandingCompletion();
        return 1; // the completion message follows
    }
    const std::int32_t result =
        m_pEngine->SearchRoute(start, ROUTE_ROAD_ANY, goal, ROUTE_ROAD_ANY, via, nullptr, viaCount, heading,
                               m_nMoveType, m_Conditions, time, nullptr);
    OnSearchComplete(result);
    return result == 0 ? 1 : 0;
}

std::int32_t CNaviController::StartReroute(const MapPoint* current, std::int32_t startRoadType,
                                           const MapPoint* via, const std::int32_t* viaRoadTypes,
                                           std::int32_t viaCount, double heading, std::int32_t async) {
    DropOutstandingCompletions();
    m_Start = *current;
    m_ProjectedPosition = RoutePosition{-1, 0.0};
    m_DisplayedPosition = RoutePosition{-1, 0.0};
    m_NearestToRouteStart = -1.0;
    m_NextGuide.pointIndex = NEXT_GUIDE_NOT_COMPUTED;
    if (m_pEngine != nullptr) {
        m_pEngine->ResetMatchState(&m_MatchState);
    }
    OnSearchStarted(m_nKind, m_nSubKind, async);
    const std::int64_t time = m_nKind == GUIDANCE_KIND_GUIDANCE ? CTime::GetCurrentTime().GetTime() : 0;
    if (m_pEngine == nullptr) {
        return 0;
    }
    // A re-route that fails is only counted, never reported with its code.
    const HWND window = async == 1 ? OwnerWindow() : nullptr;
    const std::int32_t result =
        m_pEngine->Reroute(current, startRoadType, via, viaRoadTypes, viaCount, heading, time, window);
    if (result != 0) {
        OnSearchComplete(-1);
        return 0;
    }
    if (async != 1) {
        OnSearchComplete(0);
    } else {
        NoteOutstandingCompletion();
    }
    return 1;
}

std::int32_t CNaviController::RequestReroute() {
    m_nState = NAVI_STATE_REROUTING;
    ++m_nRerouteCount;
    MatchedPosition here;
    if (m_pEngine != nullptr) {
        m_pEngine->GetMatchedPosition(&here, 0);
    }
    const bool highwayStart = here.speed >= m_nHighwaySpeed && m_nMoveType == ROUTE_MOVE_CAR;
    const bool partialAllowed = m_nRerouteLimit == -1 || m_nRerouteCount < m_nRerouteLimit;
    if (partialAllowed && m_pEngine != nullptr && m_pEngine->GetRoutePointCount() >= 1) {
        return StartReroute(&here.point, highwayStart ? ROUTE_ROAD_HIGHWAY : ROUTE_ROAD_ANY, ViaPoints(),
                            ViaRoadTypes(), ViaCount(), here.heading, 1);
    }
    // A full new search: the limit of partial re-routes is reached, or no route is left to join.
    const std::int32_t result = StartRouteSearch(
        &here.point, highwayStart ? ROUTE_ROAD_HIGHWAY : ROUTE_ROAD_ORDINARY, &m_Goal, m_nGoalRoadType,
        ViaPoints(), ViaRoadTypes(), ViaCount(), here.heading, &m_Conditions, 1);
    m_nRerouteCount = 0;
    return result;
}

std::int32_t CNaviController::OnSearchComplete(std::int32_t result) {
    return s_pCurrent != nullptr ? s_pCurrent->CompleteSearch(result) : 0;
}

void CNaviController::NoteOutstandingCompletion() {
    // Without a window the engine searched on this thread, and no message comes.
    if (OwnerWindow() != nullptr) {
        ++m_nOutstandingCompletions;
    }
}

std::int32_t CNaviController::CompleteSearch(std::int32_t result) {
    if (result == 0) {
        const std::int32_t answer = OnSearchFinished(m_nKind, m_nSubKind, m_nAsync, 0);
        if (m_nKind == GUIDANCE_KIND_GUIDANCE || m_nKind == GUIDANCE_KIND_TEST_RUN) {
            m_nState = m_nState == NAVI_STATE_REROUTING ? NAVI_STATE_FOLLOWING : NAVI_STATE_ROUTE_FOUND;
            m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
            m_nRerouteFailureCount = 0;
            ResetRoadTypeCheck();
        }
        return answer;
    }
    if (m_nState != NAVI_STATE_REROUTING) {
        // A failed search changes nothing: the owner learns the code and decides.
        return OnSearchFinished(m_nKind, m_nSubKind, m_nAsync, result);
    }
    // A failed re-route: counted; after enough in a row, optionally a full search on this thread.
    if (m_nRerouteFailureCount >= 0) {
        ++m_nRerouteFailureCount;
        if (m_nRerouteFailureCount >= m_nRerouteFailureLimit && m_nRerouteFailureAnother == 1) {
            m_nRerouteFailureCount = -1; // marks the fall-back search, whose own failure lands below
            StartRouteSearch(&m_MatchedPosition.point, m_nStartRoadType, &m_Goal, m_nGoalRoadType,
                             ViaPoints(), ViaRoadTypes(), ViaCount(), m_MatchedPosition.heading,
                             &m_Conditions, 0);
        }
    } else {
        m_nRerouteFailureCount = 0;
    }
    m_nState = NAVI_STATE_FOLLOWING;
    return 0;
}

std::int32_t CNaviController::HandleMessage(UINT message, WPARAM wParam, LPARAM /*lParam*/,
                                            std::int32_t* handled) {
    if (handled != nullptr) {
        *handled = 0;
    }
    if (message != ROUTE_COMPLETE_MSG) {
        return 0;
    }
    if (m_nOutstandingCompletions > 0) {
        --m_nOutstandingCompletions;
    }
    if (m_nStaleCompletions > 0) {
        // The search ran for a request that is over: its result must not move the guidance of today.
        --m_nStaleCompletions;
    } else {
        OnSearchComplete(static_cast<std::int32_t>(wParam));
    }
    if (handled != nullptr) {
        *handled = 1;
    }
    return 1;
}
