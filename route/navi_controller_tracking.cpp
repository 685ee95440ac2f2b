// Route tracking while following: each fix of a car guidance is placed onto the selected route and shown a
// little ahead of the measured position (the look-ahead), arrival and leaving the route are detected, and a
// vehicle that has left the route is re-routed. What happens depends on the guide phase: the first fixes
// after a search from the current position, a route continued without a search, following, and arrived.
// Without the route (tracking only, after arrival) the free position update shows the position alone,
// snapped to a nearby road where one is found; on foot it shows the walker as the fix puts them, and the
// route position follows the route's point nearest the walker.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "route/navi_controller.h"
#include "route/route_engine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A route node whose turn exceeds this stops the look-ahead on it: the vehicle is not shown round a corner.
constexpr double kLookAheadTurnLimit = 65.0;
// Remaining route distance below which the vehicle has arrived.
constexpr double kArrivalDistance = 20.0;
// How far the route is searched for time regulations ahead: between these distances from the position.
constexpr double kRegulationNear = 1000.0;
constexpr double kRegulationFar = 10000.0;
// The turn bias of the projection heading near a turning guide point.
constexpr double kTurnBiasDistance = 10.0;
constexpr double kTurnBias = 30.0;
// The first fixes after a search look for the route among its first points only.
constexpr std::int32_t kFirstFixPoints = 200;
// A projection result that is not a placement because a time regulation lies ahead.
constexpr double kRegulationAhead = -3.0;

} // namespace

double CNaviController::LookAheadDistance(double speed, double factor, double maximum, double minimum) {
    const double d = speed * factor;
    if (d > maximum) {
        return maximum;
    }
    return d < minimum ? minimum : d;
}

void CNaviController::ReviceOnRoute(double speed, double factor, double maximum, double minimum,
                                    RoutePosition* position, double* heading, MapPoint* point) {
    m_pEngine->MoveAlongRouteUntil(position, LookAheadDistance(speed, factor, maximum, minimum),
                                   kLookAheadTurnLimit);
    m_pEngine->GetPointOnRoute(*position, point);
    // The heading of the segment the position lies on; on the last point, of the last segment.
    const std::int32_t count = m_pEngine->GetRoutePointCount();
    const std::int32_t i = position->index < count - 1 ? position->index : count - 2;
    MapPoint from{};
    MapPoint to{};
    if (m_pEngine->GetRoutePoint(i, &from) == 1 && m_pEngine->GetRoutePoint(i + 1, &to) == 1) {
        *heading = m_pCommon->GetBearing(&from, &to);
    }
}

std::int32_t CNaviController::ReviceOffRoute(double speed, double factor, double maximum, double minimum,
                                             double* heading, MapPoint* point) {
    if (*heading == -1.0) {
        return 0;
    }
    const double d = LookAheadDistance(speed, factor, maximum, minimum);
    const double radians = -*heading * std::numbers::pi / 180.0;
    // Held inside the 32-bit range: the position may lie at its end.
    const MapPoint ahead{TruncateToInt32(point->x - std::trunc(d * std::sin(radians))),
                         TruncateToInt32(point->y + std::trunc(d * std::cos(radians)))};
    if (m_nMoveType != ROUTE_MOVE_CAR && m_nMoveType != ROUTE_MOVE_TYPE_2) {
        *point = ahead; // on foot: no roads to keep to
        return 0;
    }
    MapPoint onRoad{};
    double distance = 0.0;
    double direction = -1.0;
    if (m_nRoadMatching != 1) {
        *point = ahead;
        return m_pEngine->FindNearestLink(&ahead, *heading, m_RoadMatchWeight, m_RoadMatchRadius,
                                          m_RoadMatchAngleLimit, &onRoad, &distance, &direction) == 1
                   ? 1
                   : 0;
    }
    if (m_nMatchEnabled == 1 && m_MatchState.candidateCount > 0 && m_MatchState.bestIndex >= 0) {
        // Map matching knows the road: follow it ahead.
        if (m_pEngine->AdvanceOnRoad(&m_MatchState.candidates[m_MatchState.bestIndex], d, &onRoad,
                                     &direction) == 0) {
            return 0;
        }
    } else if (m_pEngine->FindNearestLink(&ahead, *heading, m_RoadMatchWeight, m_RoadMatchRadius,
                                          m_RoadMatchAngleLimit, &onRoad, &distance, &direction) == 0) {
        return 0; // no road near: the position stays where it was
    }
    *point = onRoad;
    *heading = direction;
    return 1;
}

void CNaviController::CheckCamerasOnPath() {
    OrbisEntry camera;
    if (CamerasWanted() && CheckCamerasAhead(m_MatchState.path, m_MatchState.pathCount, &camera) == 1) {
        OnSpeedCamera(camera);
    }
}

std::int32_t CNaviController::UpdateFreePosition(const GpsFix* fix) {
    if (m_MatchedPosition.headingValid == 1) {
        const std::int32_t onRoad =
            ReviceOffRoute(m_MatchedPosition.speed, m_Revice, m_ReviceMax, m_ReviceMin,
                           &m_MatchedPosition.heading, &m_MatchedPosition.point);
        m_MatchedPosition.offRoad = onRoad == 1 ? 0 : 1;
        m_LastGoodMatched = m_MatchedPosition;
    } else {
        m_MatchedPosition = m_LastGoodMatched;
    }
    CheckCamerasOnPath();
    OnPositionUpdated(m_nKind, m_nSubKind, m_nGuidePhase, &m_MatchedPosition, *fix);
    return 1;
}

std::int32_t CNaviController::FollowOnFoot(const GpsFix* fix) {
    // A walker keeps to no road and is not re-routed: the fix is shown as it is. The route position only
    // measures what lies ahead, from the route's point nearest the walker; far from the route it stays.
    MapPoint point{};
    double heading = -1.0;
    RoutePosition position;
    if (m_pEngine->GetRoutePointCount() > 0 && ProjectAnywhereOnRoute(&point, &heading, &position) >= 0.0) {
        m_ProjectedPosition = position;
        m_DisplayedPosition = position;
    }
    return UpdateFreePosition(fix);
}

double CNaviController::ProjectionErrorTerm() const {
    const double stableExtra = m_MatchedPosition.stable == 1 ? 100.0 : 200.0;
    return std::max(m_MatchedPosition.errorRadius * 1.5, m_MinProjectionRadius) + stableExtra;
}

MapPoint CNaviController::SearchStartForReroute() {
    // A route that was not searched in this guidance (loaded from the saved route file) has no search start
    // of its own: its first point is where its search started.
    MapPoint start = m_Start;
    if (start.x == MAP_POINT_MISSING_X) {
        m_pEngine->GetRoutePoint(0, &start);
    }
    return start;
}

void CNaviController::RerouteWhenFarFromStart(const GpsFix* fix, double limit) {
    if (m_pEngine->GetRoutePointCount() <= 0) {
        // Nothing to place the fixes on: every third one asks for a route.
        if (++m_nOffRouteCount > 2) {
            m_nOffRouteCount = 0;
            RequestReroute();
        }
        return;
    }
    // Without a position yet (a route continued before the first fix) there is nothing to measure.
    const MapPoint start = SearchStartForReroute();
    if (start.x != MAP_POINT_MISSING_X && m_MatchedPosition.point.x != MAP_POINT_MISSING_X &&
        m_pCommon->GetDistance(&m_MatchedPosition.point, &start) >= limit) {
        m_nOffRouteCount = 0;
        OnRerouteStarting(*fix);
        RequestReroute();
    }
}

double CNaviController::NoteDistanceToRouteStart() {
    MapPoint first{};
    if (m_pEngine->GetRoutePointCount() <= 0 || m_pEngine->GetRoutePoint(0, &first) != 1 ||
        m_MatchedPosition.point.x == MAP_POINT_MISSING_X) {
        return -1.0;
    }
    const double away = m_pCommon->GetDistance(&m_MatchedPosition.point, &first);
    if (m_NearestToRouteStart < 0.0) {
        const MapPoint start = SearchStartForReroute();
        m_NearestToRouteStart =
            start.x != MAP_POINT_MISSING_X ? m_pCommon->GetDistance(&start, &first) : away;
    }
    m_NearestToRouteStart = std::min(m_NearestToRouteStart, away);
    return away;
}

void CNaviController::RerouteWhenAwayFromRouteStart(const GpsFix* fix, double limit) {
    if (m_pEngine->GetRoutePointCount() <= 0) {
        RerouteWhenFarFromStart(fix, limit); // nothing to measure from: every third fix asks for a route
        return;
    }
    const double away = NoteDistanceToRouteStart();
    if (away >= 0.0 && away >= m_NearestToRouteStart + limit) {
        m_nOffRouteCount = 0;
        OnRerouteStarting(*fix);
        RequestReroute();
    }
}

bool CNaviController::IsOnStreet(const MapPoint& point, double heading) {
    if ((m_nMoveType != ROUTE_MOVE_CAR && m_nMoveType != ROUTE_MOVE_TYPE_2) ||
        point.x == MAP_POINT_MISSING_X) {
        return false;
    }
    const std::int32_t roadClass = m_pEngine->GetRoadClassNear(&point, heading, m_RoadMatchWeight,
                                                               m_RoadMatchRadius, m_RoadMatchAngleLimit);
    const std::int32_t searched = CRouteEngine::GetClassMask(m_nMoveType, ROUTE_ROAD_ANY);
    return roadClass >= 0 && (searched >> roadClass & 1) == 0;
}

double CNaviController::DistanceToRouteStart() const {
    MapPoint first{};
    if (m_pEngine == nullptr || m_pCommon == nullptr || m_nKind != GUIDANCE_KIND_GUIDANCE ||
        m_nSubKind != GUIDANCE_SUB_CAR || m_nGuidePhase != GUIDE_PHASE_AFTER_SEARCH ||
        m_MatchedPosition.point.x == MAP_POINT_MISSING_X || m_pEngine->GetRoutePoint(0, &first) != 1) {
        return 0.0;
    }
    const double distance = m_pCommon->GetDistance(&m_MatchedPosition.point, &first);
    return distance > m_MinProjectionRadius ? distance : 0.0;
}

void CNaviController::PlaceOnRoute(const GpsFix* fix, const MapPoint& projectedPoint, double projectedHeading,
                                   const RoutePosition& projected) {
    m_nGuidePhase = GUIDE_PHASE_FOLLOWING;
    m_nOffRouteCount = 0;
    RoutePosition position = projected;
    MapPoint point = projectedPoint;
    double heading = projectedHeading;
    if (m_MatchedPosition.heading != -1.0) {
        ReviceOnRoute(m_MatchedPosition.speed, m_Revice, m_ReviceMax, m_ReviceMin, &position, &heading,
                      &point);
    }
    m_MatchedPosition.point = point;
    m_MatchedPosition.heading = heading;
    m_MatchedPosition.offRoad = 0;
    m_DisplayedPosition = position;
    m_ProjectedPosition = projected;
    OnPositionUpdated(m_nKind, m_nSubKind, GUIDE_PHASE_FOLLOWING, &m_MatchedPosition, *fix);
    UpdateNextGuidance(m_DisplayedPosition);
    m_LastGoodMatched = m_MatchedPosition;
}

std::int32_t CNaviController::FollowAfterSearch(const GpsFix* fix) {
    const MatchedPosition& m = m_MatchedPosition;
    const double tolerance = m_RouteMatchDistInit >= 0.0 ? m_RouteMatchDistInit : m.errorRadius / 10.0 + 10.0;
    double angleLimit = 80.0;
    if (m.speedClass == 1 && m.headingValid == 1) {
        angleLimit = 40.0;
    } else if (m.speedClass >= 2 && m.headingValid == 1) {
        angleLimit = 30.0;
    }
    MapPoint point = m.point;
    double heading = m.heading;
    RoutePosition position;
    const double d = m_pEngine->ProjectOnRoute(&m.point, m.heading, 1.0, 0, kFirstFixPoints, tolerance,
                                               angleLimit, &point, &heading, &position, nullptr);
    if (d >= 0.0) {
        PlaceOnRoute(fix, point, heading, position);
        return 1;
    }
    // Where the vehicle is, before the look-ahead moves the shown position on.
    const MapPoint at = m.point;
    const double travel = m.headingValid == 1 ? m.heading : -1.0;
    UpdateFreePosition(fix);
    if (m_nAutoReroute != 1) {
        return 1;
    }
    // Not on the route yet. On the way that the search led it to a route it began away from it (out of the
    // roads round it, along a main line to its end), the vehicle is on its way there; the nearest it comes
    // to the route's start on it counts when it leaves that way. On the roads round it from which a search
    // would lead it out the same way (round a one-way ring, into an alley and out again, down a street that
    // ends and back), a search could only give the same route.
    if (m_pEngine->ProjectOnApproach(&at, travel, tolerance, angleLimit) >= 0.0) {
        NoteDistanceToRouteStart();
        return 1;
    }
    // Off that way, on a narrow street that searches do not take, the route may begin ahead where the
    // street meets a road: the vehicle is re-routed once it drives clearly away from the route's start.
    // Anywhere else near a road it is off its route as on any road, and re-routed once it is clearly away
    // from where the search started.
    const double limit =
        m_RerouteDistThisGuidance != -1.0 ? m_RerouteDistThisGuidance : m_RerouteDistFromStart;
    if (IsOnStreet(at, travel)) {
        RerouteWhenAwayFromRouteStart(fix, limit);
    } else if (m_MatchedPosition.offRoad == 0) {
        RerouteWhenFarFromStart(fix, limit);
    }
    return 1;
}

double CNaviController::ProjectAnywhereOnRoute(MapPoint* point, double* heading, RoutePosition* position) {
    // No heading: the route was not searched from here, so any direction on it will do.
    *point = m_MatchedPosition.point;
    *heading = -1.0;
    return m_pEngine->ProjectOnRoute(&m_MatchedPosition.point, -1.0, 1.0, 0, m_pEngine->GetRoutePointCount(),
                                     ProjectionErrorTerm(), 360.0, point, heading, position, nullptr);
}

std::int32_t CNaviController::FollowWithoutSearch(const GpsFix* fix) {
    MapPoint point{};
    double heading = -1.0;
    RoutePosition position;
    const double d = ProjectAnywhereOnRoute(&point, &heading, &position);
    if (d >= 0.0) {
        PlaceOnRoute(fix, point, heading, position);
        return 1;
    }
    UpdateFreePosition(fix);
    if (m_nAutoReroute == 1) {
        RerouteWhenFarFromStart(fix, m_RerouteDistFromStart);
    }
    return 1;
}

double CNaviController::ProjectionHeading() {
    const MatchedPosition& m = m_MatchedPosition;
    double heading = m.heading;
    if (heading == -1.0 || m_NextGuide.pointIndex == NEXT_GUIDE_NONE || m_DisplayedPosition.index == -1 ||
        (m.turnClass != 1 && m.turnClass != 2)) {
        return heading;
    }
    const CString& code = m_NextGuide.directionCode;
    const bool turning = code.GetLength() > 0 && (code[0] == u'L' || code[0] == u'R');
    if (!turning || m_pEngine->GetRoadClassAt(m_DisplayedPosition.index) == 0 ||
        m_pEngine->GetRouteDistance(m_DisplayedPosition, RoutePosition{m_NextGuide.pointIndex, 0.0}) >
            kTurnBiasDistance) {
        return heading;
    }
    // Right at a turn the smoothed heading lags behind the turn: lean it into the turn.
    if (m.turnClass == 1) {
        heading += kTurnBias;
        if (heading >= 360.0) {
            heading -= 360.0;
        }
    } else {
        heading -= kTurnBias;
        if (heading < 0.0) {
            heading += 360.0;
        }
    }
    return heading;
}

std::int32_t CNaviController::FollowRoute(const GpsFix* fix) {
    MatchedPosition& m = m_MatchedPosition;
    const double maxDistance = m_nUseGpsCourse == 1 ? m_GpsCourseRadius : ProjectionErrorTerm();
    const bool valid = m.headingValid == 1;
    double angleLimit = 80.0;
    double weight = valid ? 1.0 : 0.8;
    if (m.stable == 0) {
        angleLimit = 90.0;
    } else if (m.speedClass == 1) {
        angleLimit = valid ? 45.0 : 90.0;
    } else if (m.speedClass >= 2) {
        angleLimit = valid ? 35.0 : 80.0;
    }
    if (m.speedClass == 0) {
        weight = valid ? 0.6 : 0.4;
    } else if (m.speedClass == 1) {
        weight = valid ? 0.8 : 0.6;
    }
    const double projectionHeading = ProjectionHeading();

    // The stretch of route the vehicle may have covered since it was last placed.
    MatchedPosition previous;
    m_pEngine->GetMatchedPosition(&previous, 1);
    const double speed = std::max(m.speed, previous.speed);
    m_TravelBudget += m.fixInterval * speed * 1000.0 / 3600.0 * 1.5;
    RoutePosition windowEnd = m_ProjectedPosition;
    m_pEngine->MoveAlongRoute(&windowEnd, m_TravelBudget);

    MapPoint point = m.point;
    double heading = projectionHeading;
    RoutePosition position;
    double d = m_pEngine->ProjectOnRoute(&m.point, projectionHeading, weight, m_ProjectedPosition.index,
                                         windowEnd.index + 1, maxDistance, angleLimit, &point, &heading,
                                         &position, nullptr);
    if (d != -1.0) {
        m_TravelBudget = 0.0;
    }

    if (d < 0.0) {
        if (heading != -1.0 && m.stable == 1 && m.speedClass != 0 &&
            m_pEngine->GetRoutePointTag(m_DisplayedPosition.index) != ROUTE_POINT_DEAD_RECKONING) {
            if (d == -2.0) {
                // Just past a route node the foot point lies behind: show the vehicle on the route there.
                m.point = point;
                m.heading = heading;
                CheckCamerasOnPath();
                OnPositionUpdated(m_nKind, m_nSubKind, m_nGuidePhase, &m, *fix);
                m_LastGoodMatched = m;
            } else {
                UpdateFreePosition(fix);
            }
        } else {
            m = m_LastGoodMatched;
            CheckCamerasOnPath();
            OnPositionUpdated(m_nKind, m_nSubKind, GUIDE_PHASE_LAST_GOOD_SHOWN, &m, *fix);
        }
    } else {
        m_nOffRouteCount = 0;
        RoutePosition ahead = position;
        ReviceOnRoute(m.speed, m_Revice, m_ReviceMax, m_ReviceMin, &ahead, &heading, &point);
        m.point = point;
        m.heading = heading;
        m_DisplayedPosition = ahead;
        m_ProjectedPosition = position;
        if (m_pEngine->GetRemainingDistance(m_DisplayedPosition) < kArrivalDistance) {
            m_nGuidePhase = GUIDE_PHASE_ARRIVED;
            OnGuidanceEnded(m_nKind, m_nSubKind, &m);
        } else {
            UpdateNextGuidance(m_DisplayedPosition);
        }
        if (m_nMoveType == ROUTE_MOVE_CAR) {
            CheckRoadType(&m_DisplayedPosition, &m);
        }
        if (fix->time > 0) {
            RoutePosition near = m_DisplayedPosition;
            RoutePosition far = m_DisplayedPosition;
            m_pEngine->MoveAlongRoute(&near, kRegulationNear);
            m_pEngine->MoveAlongRoute(&far, kRegulationFar);
            std::int64_t time = RouteTimeOfFix(fix->time);
            if (m_pEngine->FindRegulationAhead(&time, m_DisplayedPosition, near.index, far.index) > 0) {
                d = kRegulationAhead; // a road ahead closes before the vehicle gets there: search anew
            }
        }
        CheckCamerasOnPath();
        OnPositionUpdated(m_nKind, m_nSubKind, m_nGuidePhase, &m, *fix);
        m_LastGoodMatched = m;
    }

    if (d >= 0.0) {
        m_nOffRouteCount = 0;
    } else if (m_nAutoReroute == 1) {
        if (++m_nOffRouteCount >= m_nOffRouteLimit || d == kRegulationAhead) {
            OnRerouteStarting(*fix);
            m_nOffRouteCount = 0;
            RequestReroute();
        }
    }
    return 1;
}
