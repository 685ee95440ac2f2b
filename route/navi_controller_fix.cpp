// Per-fix processing of the navigation controller: every GPS fix is kept, turned into the current motion
// estimate by the route engine (or advanced along the route without GPS through a flagged stretch such as a
// tunnel), optionally matched to the road network, and handed to the handler of the controller's state:
// waiting for a usable position (which starts the search or checks a resumed route), following, waiting for
// a re-route, and stopped.
#include "common/navi_common.h"
#include "platform/base/clock.h"
#include "route/navi_controller.h"

namespace {

// The reception level that makes a fix usable.
constexpr std::int32_t kNoSignal = 0;
// Dead reckoning assumes a little less than the last speed, so that the shown position does not run ahead.
constexpr double kDeadReckoningSpeedShare = 0.9;
// A turn limit that no route node exceeds: dead reckoning follows the route round every corner.
constexpr double kNoTurnLimit = 360.0;
// The motion estimate while dead reckoning.
constexpr double kDeadReckoningErrorRadius = 100.0;
constexpr std::int32_t kDeadReckoningSpeedClass = 2;

bool HasPosition(const GpsFix& fix) {
    return fix.latitude != GPS_NO_POSITION;
}

} // namespace

std::int32_t CNaviController::OnGpsFix(const GpsFix* fix) {
    m_LastFix = *fix;
    if (m_pEngine == nullptr) {
        return 0; // not initialised
    }
    if (m_nKind != GUIDANCE_KIND_GUIDANCE && m_nKind != GUIDANCE_KIND_RESUMED) {
        // Off or test run: the route engine keeps its history, nothing else happens.
        m_pEngine->FeedGpsFix(&m_LastFix, ROUTE_MOVE_CAR);
        m_pEngine->GetMatchedPosition(&m_MatchedPosition, 0);
        return 0;
    }
    UpdateDeadReckoning();
    if (m_nDeadReckoning == 0) {
        m_pEngine->FeedGpsFix(&m_LastFix, m_nMoveType);
        m_pEngine->GetMatchedPosition(&m_MatchedPosition, 0);
        if (m_nUseGpsCourse == 1) {
            m_MatchedPosition.heading = m_LastFix.course;
            m_MatchedPosition.headingValid = 1;
        }
    }
    if (m_nState != NAVI_STATE_SEARCHING && m_nState != NAVI_STATE_REROUTING &&
        m_nMoveType == ROUTE_MOVE_CAR && m_nMatchEnabled == 1 && m_nRoadMatching == 1) {
        MatchToRoadNetwork();
    }
    switch (m_nState) {
    case NAVI_STATE_WAITING_FOR_GPS:
        return OnFixWaitingForGps(&m_LastFix);
    case NAVI_STATE_FOLLOWING:
        return OnFixFollowing(&m_LastFix);
    case NAVI_STATE_REROUTING:
        return OnFixRerouting(&m_LastFix);
    case NAVI_STATE_STOPPED:
        return OnFixStopped(&m_LastFix);
    default: // searching, or a route found and not yet adopted
        return 1;
    }
}

void CNaviController::MatchToRoadNetwork() {
    MatchedPosition& m = m_MatchedPosition;
    const double allowance = m.speed > 0.0 ? m.fixInterval * m.speed * 1000.0 / 3600.0 * 1.5 : 0.0;
    if (m.fixInterval >= m_nMatchResetGap) {
        // Too long since the last fix to continue from where the vehicle was.
        m_pEngine->ResetMatchState(&m_MatchState);
    }
    MatchState next;
    if (m_pEngine->MatchPosition(m.point.x, m.point.y, m.heading, m_MatchWeight, m_MatchRadius,
                                 m_MatchAngleLimit, m_ContinuationFactor, m_ContinuationOffset, &m_MatchState,
                                 allowance, &next) == 1 &&
        next.candidateCount > 0 && next.bestIndex >= 0) {
        m_MatchState = next;
        const MatchCandidate& best = m_MatchState.candidates[m_MatchState.bestIndex];
        m.point = best.point;
        m.heading = best.direction;
    } else {
        m_pEngine->ResetMatchState(&m_MatchState);
    }
}

std::int64_t CNaviController::DeadReckoningClock() {
    return static_cast<std::int64_t>(GetTickCount());
}

bool CNaviController::IsFlaggedPoint(std::int32_t index) {
    return m_pEngine->GetRoutePointTag(index) == ROUTE_POINT_DEAD_RECKONING;
}

void CNaviController::UpdateDeadReckoning() {
    const GpsFix& fix = m_LastFix;
    if (m_nDeadReckoning == 0 && m_nSubKind == GUIDANCE_SUB_CAR) {
        const bool lost = (m_DisplayedPosition.index != -1 && !HasPosition(fix)) || fix.satellitesUsed == 0;
        if (lost && IsFlaggedPoint(m_DisplayedPosition.index)) {
            m_DeadReckoningStartPosition = m_DisplayedPosition;
            m_nDeadReckoning = 1;
        }
    }
    if (m_nDeadReckoning == 1) {
        if (HasPosition(fix) && fix.satellitesUsed > 0 && m_pEngine->GetGpsSignalLevel() > kNoSignal) {
            m_nDeadReckoning = 0; // the GPS is back: this fix is processed as any other
        } else if (m_nState != NAVI_STATE_SEARCHING && m_nState != NAVI_STATE_REROUTING) {
            // While a search runs its worker rebuilds the route: the dead-reckoned position waits as it is.
            AdvanceDeadReckoning();
        }
    }
    if (m_nDeadReckoning == 0) {
        m_MatchedPosition.deadReckoning = 0;
        m_DeadReckoningStartTime = DeadReckoningClock();
        m_DeadReckoningStartPosition = m_ProjectedPosition;
        if (fix.speed > 0.0) {
            m_DeadReckoningSpeed = fix.speed;
        }
    }
}

void CNaviController::AdvanceDeadReckoning() {
    RoutePosition& p = m_ProjectedPosition;
    const auto inStretch = [this](std::int32_t i) { return IsFlaggedPoint(i) || IsFlaggedPoint(i + 1); };
    if (inStretch(p.index)) {
        const auto elapsedMs = static_cast<std::uint32_t>(DeadReckoningClock() - m_DeadReckoningStartTime);
        const double distance = m_DeadReckoningSpeed / 3.6 * (elapsedMs / 1000.0) * kDeadReckoningSpeedShare;
        RoutePosition target = m_DeadReckoningStartPosition;
        m_pEngine->MoveAlongRouteUntil(&target, distance, kNoTurnLimit);
        // Along the flagged stretch only: the position stops on the first point after it, also when the
        // distance reaches beyond.
        while (p.index <= target.index) {
            if (!inStretch(p.index)) {
                p.offset = 0.0;
                break;
            }
            if (p.index == target.index) {
                p.offset = target.offset;
                break;
            }
            ++p.index;
        }
    }
    MatchedPosition& m = m_MatchedPosition;
    m_pEngine->GetPointOnRoute(p, &m.point);
    m.stable = 1;
    m.heading = m_pEngine->GetRouteHeadingAt(p.index);
    m.headingValid = 1;
    m.errorRadius = kDeadReckoningErrorRadius;
    m.speed = m_DeadReckoningSpeed;
    m.speedClass = kDeadReckoningSpeedClass;
    m.accelerationClass = 0;
    m.deadReckoning = 1;
}

std::int32_t CNaviController::OnFixWaitingForGps(const GpsFix* fix) {
    if (m_pEngine->GetGpsSignalLevel() <= kNoSignal || m_MatchedPosition.point.x == MAP_POINT_MISSING_X) {
        return 1;
    }
    if (m_nKind == GUIDANCE_KIND_RESUMED) {
        if (m_nResumeFixCount == 0 && OnGpsFixed(*fix) == 0) {
            Stop();
            return 1;
        }
        ++m_nResumeFixCount;
        m_nKind = GUIDANCE_KIND_OFF;
        m_nState = NAVI_STATE_STOPPED;
        // Is the vehicle on the loaded route? The owner decides what to do with the answer.
        MapPoint point{};
        double heading = -1.0;
        RoutePosition position;
        const double d = ProjectAnywhereOnRoute(&point, &heading, &position);
        if (d >= 0.0) {
            m_DisplayedPosition = position;
            OnResumeCheck(1);
        } else {
            OnResumeCheck(0);
        }
        return 1;
    }
    if (OnGpsFixed(*fix) == 0) {
        Stop();
        return 1;
    }
    if (m_nSubKind == GUIDANCE_SUB_TRACKING || m_Goal.x == MAP_POINT_MISSING_X) {
        m_nState = NAVI_STATE_FOLLOWING;
        return 1;
    }
    m_nState = NAVI_STATE_SEARCHING;
    m_nGuidePhase = GUIDE_PHASE_AFTER_SEARCH;
    m_Start = fix->mapPoint;
    StartRouteSearch(&m_Start, m_nStartRoadType, &m_Goal, m_nGoalRoadType, ViaPoints(), ViaRoadTypes(),
                     ViaCount(), m_nHeadingForFirstSearch == 1 ? m_MatchedPosition.heading : -1.0,
                     &m_Conditions, m_nAsync);
    return 1;
}

std::int32_t CNaviController::OnFixFollowing(const GpsFix* fix) {
    if (m_nSubKind == GUIDANCE_SUB_WALK) {
        return FollowOnFoot(fix);
    }
    if (m_nSubKind != GUIDANCE_SUB_CAR) {
        return UpdateFreePosition(fix); // tracking: the position without the route
    }
    switch (m_nGuidePhase) {
    case GUIDE_PHASE_AFTER_SEARCH:
        return FollowAfterSearch(fix);
    case GUIDE_PHASE_WITHOUT_SEARCH:
        return FollowWithoutSearch(fix);
    case GUIDE_PHASE_FOLLOWING:
        return FollowRoute(fix);
    case GUIDE_PHASE_ARRIVED:
        return UpdateFreePosition(fix);
    default:
        return 1;
    }
}

std::int32_t CNaviController::OnFixRerouting(const GpsFix* fix) {
    // While the re-route runs the screen hears of every third fix only.
    if (++m_nRerouteWaitCount >= m_nRerouteWaitPeriod) {
        m_nRerouteWaitCount = 0;
        UpdateFreePosition(fix);
    }
    return 1;
}

std::int32_t CNaviController::OnFixStopped(const GpsFix* fix) {
    OnPositionUpdated(m_nKind, m_nSubKind, m_nGuidePhase, &m_MatchedPosition, *fix);
    return 1;
}
