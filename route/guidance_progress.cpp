// Guidance progress: the next guide point, the road-type check, the speed-camera checks and the test run.
#include "route/guidance_progress.h"

#include "common/navi_common.h"

// Either pointer may be null: the methods below test the one they need before using it.
CGuidanceProgress::CGuidanceProgress(CNaviCommon* common, CGuidanceRouteServices* services)
    : m_pCommon(common), m_pServices(services) {}

// Asks the services for a new guide point only once the position has reached the current one: with
// the current point at index 12, index 11 returns at once and index 12 looks up the next.
void CGuidanceProgress::UpdateNextGuidance(RoutePosition position) {
    if (m_pServices == nullptr || m_NextGuide.pointIndex == NEXT_GUIDE_NONE ||
        position.index < m_NextGuide.pointIndex) {
        return;
    }
    GuideItem next;
    m_pServices->GetNextGuidance(position, &next);
    // An item at the same or an earlier index is stored without an event. The handler runs before
    // the member is replaced, so during the call m_NextGuide still holds the point just reached.
    if (next.pointIndex > m_NextGuide.pointIndex || next.pointIndex == NEXT_GUIDE_NONE) {
        OnNextGuidance(m_nKind, m_nSubKind, m_nGuidePhase, &next);
    }
    m_NextGuide = next;
}

void CGuidanceProgress::ResetRoadTypeCheck() {
    m_RoadType = RoadTypeCheckState{};
}

// The speeds are inclusive thresholds for the matched speed, the limits are numbers of fixes in a
// row, and the interval is compared with the sum of fix time differences.
void CGuidanceProgress::SetRoadTypeParams(std::int32_t highwaySpeed, std::int32_t highwayLimit,
                                          std::int32_t ordinarySpeed, std::int32_t ordinaryLimit,
                                          std::int32_t eventInterval) {
    m_RoadTypeParams =
        RoadTypeParams{highwaySpeed, highwayLimit, ordinarySpeed, ordinaryLimit, eventInterval};
}

// Counts fixes whose speed does not suit the class of the road on the route. A fix with the time
// of the last one is ignored, so repeated calls for one fix count once.
void CGuidanceProgress::CheckRoadType(const RoutePosition* displayed, const MatchedPosition* matched) {
    if (displayed == nullptr || matched == nullptr || matched->time == m_RoadType.lastFixTime) {
        return;
    }
    RoadTypeCheckState& s = m_RoadType;
    const RoadTypeParams& p = m_RoadTypeParams;
    if (s.lastFixTime == 0) {
        // The first fix counted: the first event needs no waiting.
        s.secondsSinceEvent = p.eventInterval;
    } else {
        // Subtracting as unsigned keeps the difference right where the signed time wraps: from
        // 2147483647 to -2147483648 it gives 1.
        s.secondsSinceEvent += static_cast<std::int32_t>(static_cast<std::uint32_t>(matched->time) -
                                                         static_cast<std::uint32_t>(s.lastFixTime));
    }
    s.lastFixTime = matched->time;
    // The class is looked up only when the index passes the highest one seen; otherwise the class
    // already held stays in use.
    if (m_pServices != nullptr && s.lastIndex < displayed->index) {
        s.roadClass = m_pServices->GetRoadClassAt(displayed->index);
        const std::int32_t facility = m_pServices->GetFacilityKindAt(displayed->index);
        if (s.roadClass == 0 && facility != 1 && facility != 2) {
            s.roadClass = ROAD_CLASS_NOT_HIGHWAY;
        }
        s.lastIndex = displayed->index;
    }
    const double speed = matched->speed;
    if (speed >= p.highwaySpeed && s.roadClass != 0) {
        // The count goes on rising while the interval is still running. With a limit of 5 and an
        // interval of 60, a fifth fix at 40 raises nothing, and the first matching fix at 60 or
        // later does.
        if (++s.matchingFixes >= p.highwayLimit && s.secondsSinceEvent >= p.eventInterval) {
            OnRoadTypeMismatch(ROAD_TYPE_LIKE_HIGHWAY);
            s.matchingFixes = 0;
            s.secondsSinceEvent = 0;
        }
    } else if (speed <= p.ordinarySpeed && s.roadClass == 0) {
        if (++s.matchingFixes >= p.ordinaryLimit && s.secondsSinceEvent >= p.eventInterval) {
            OnRoadTypeMismatch(ROAD_TYPE_LIKE_ORDINARY);
            s.matchingFixes = 0;
            s.secondsSinceEvent = 0;
        }
    } else {
        // A fix that suits the road breaks the run, but the time since the last event keeps adding
        // up.
        s.matchingFixes = 0;
    }
}

// Needs two candidates at different places; with fewer, or two at the same entry node and offset,
// there is no movement to search along and the result is 0.
std::int32_t CGuidanceProgress::CheckCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                                  OrbisEntry* out) {
    if (m_pServices == nullptr || candidates == nullptr || count < 2 ||
        (candidates[0].entryNode == candidates[1].entryNode &&
         candidates[0].entryOffset == candidates[1].entryOffset)) {
        return 0;
    }
    return m_pServices->FindCamerasAhead(candidates, count, out);
}

// An index of -1 means no position on the route. Equal positions leave no stretch to search.
std::int32_t CGuidanceProgress::CheckCamerasOnRoute(const RoutePosition* a, const RoutePosition* b,
                                                    OrbisEntry* out) {
    if (m_pServices == nullptr || a == nullptr || b == nullptr || a->index == -1 || b->index == -1 ||
        (a->index == b->index && a->offset == b->offset)) {
        return 0;
    }
    return m_pServices->FindCamerasOnRoute(a, b, out);
}

bool CGuidanceProgress::CamerasWanted() const {
    return m_nMoveType == ROUTE_MOVE_CAR && m_nRoadMatching == 1 && m_nMatchEnabled == 1 &&
           m_nCameraCheck == 1;
}

std::int32_t CGuidanceProgress::SimulateStep(double distance) {
    if (m_nKind != GUIDANCE_KIND_TEST_RUN || m_pServices == nullptr) {
        return 0;
    }
    m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
    // Copied before the move, which changes the displayed position in place; the camera check
    // needs both ends of the step.
    const RoutePosition previous = m_DisplayedPosition;
    m_pServices->MoveAlongRoute(&m_DisplayedPosition, distance);
    m_pServices->GetPointOnRoute(m_DisplayedPosition, &m_MatchedPosition.point);
    m_MatchedPosition.heading = m_pServices->GetRouteHeadingAt(m_DisplayedPosition.index);

    // The simulated fix carries its time (0) and the position, converted to latitude and longitude on the
    // Tokyo datum and from there to JGD2000 as a receiver reports it.
    GpsFix fix;
    fix.time = 0;
    if (m_pCommon != nullptr) {
        double latitude = 0.0;
        double longitude = 0.0;
        m_pCommon->PointToLatLon(&m_MatchedPosition.point, &latitude, &longitude);
        m_pCommon->TokyoToJgd(latitude, longitude, &fix.latitude, &fix.longitude);
    }

    UpdateNextGuidance(m_DisplayedPosition);
    OrbisEntry camera;
    if (CamerasWanted() && CheckCamerasOnRoute(&m_DisplayedPosition, &previous, &camera) == 1) {
        OnSpeedCamera(camera);
    }
    OnPositionUpdated(m_nKind, m_nSubKind, GUIDE_PHASE_FOLLOWING, &m_MatchedPosition, fix);
    // The last point has index count - 1, so a route of 40 points ends at 39. The position event
    // comes first, so the final position is reported before the end.
    if (m_DisplayedPosition.index == m_pServices->GetRoutePointCount() - 1) {
        OnGuidanceEnded(m_nKind, m_nSubKind, &m_MatchedPosition);
    }
    return 1;
}
