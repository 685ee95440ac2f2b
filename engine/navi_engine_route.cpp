// The route engine's searches, route queries and route following, as the engine passes them on. A search
// gives memory back first and opens the road network; a new route is drawn again from its start.
#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

// Passes route searches, queries and route following on to m_pRouteEngine and does the engine's
// own work around those calls. A search goes through ReleaseAll and RoadNetwork() before the route
// engine is asked, and the name and regulation queries fetch the road network as well. The other
// calls here work on what the route engine holds. m_RoutePos is the shared state: a search that
// returns 0 or a load that returns 1 resets it, and a successful ProjectOnRoute moves it. Mind the
// two conventions: searches report success as 0, saving and loading as 1.
std::int32_t CNaviEngine::SearchRoute(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                      std::int32_t goalRoadType, const MapPoint* via,
                                      const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                                      std::int32_t moveType, const std::vector<SearchCondition>& conditions,
                                      std::int64_t time, HWND window) {
    // Keep this ahead of RoadNetwork(): the pointer fetched next is used for the rest of the
    // search, so nothing may be released once it is held.
    ReleaseAll();
    CRoadNetwork* road = RoadNetwork();
    // Without road data no link lies at the start: the route engine is not asked.
    std::int32_t result = ROUTE_ERR_NO_ROAD_AT_START;
    if (road != nullptr) {
        // The window alone chooses the call. With one, StartSearch takes it as an extra last
        // argument; without one, SearchRoutes gets the same arguments otherwise. Both results are
        // read the same way below.
        result = window != nullptr ? m_pRouteEngine->StartSearch(road, start, startRoadType, goal,
                                                                 goalRoadType, via, viaRoadTypes, viaCount,
                                                                 heading, moveType, conditions, time, window)
                                   : m_pRouteEngine->SearchRoutes(road, start, startRoadType, goal,
                                                                  goalRoadType, via, viaRoadTypes, viaCount,
                                                                  heading, moveType, conditions, time);
    }
    // Any other result leaves m_RoutePos as it was, so a failed search does not move the place
    // from which the route is drawn.
    if (result == 0) {
        ResetRoutePosition();
    }
    return result;
}

// Takes the same path as SearchRoute, but passes no goal, move type or conditions: a reroute
// relies on what the route engine already has for them. The current position takes the place of
// the start.
std::int32_t CNaviEngine::Reroute(const MapPoint* current, std::int32_t startRoadType, const MapPoint* via,
                                  const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                                  std::int64_t time, HWND window) {
    ReleaseAll();
    CRoadNetwork* road = RoadNetwork();
    // This value is returned unchanged when no road network can be had.
    std::int32_t result = ROUTE_ERR_NO_ROAD_AT_START;
    if (road != nullptr) {
        // As in SearchRoute, a window selects the Start form and null the plain one. A new
        // argument has to be added to both branches.
        result = window != nullptr
                     ? m_pRouteEngine->StartReroute(road, current, startRoadType, via, viaRoadTypes, viaCount,
                                                    heading, time, window)
                     : m_pRouteEngine->Reroute(road, current, startRoadType, via, viaRoadTypes, viaCount,
                                               heading, time);
    }
    if (result == 0) {
        ResetRoutePosition();
    }
    return result;
}

std::int32_t CNaviEngine::CancelSearch() {
    return m_pRouteEngine->CancelSearch();
}

std::int32_t CNaviEngine::GetRouteCount() {
    return m_pRouteEngine->GetRouteCount();
}

std::int32_t CNaviEngine::MakeRouteShapes(double scale, std::vector<RouteShape>& shapes) {
    return m_pRouteEngine->MakeRouteShapes(scale, shapes);
}

std::int32_t CNaviEngine::SelectRoute(std::int32_t index) {
    return m_pRouteEngine->SelectRoute(index);
}

std::int32_t CNaviEngine::GetSelectedRoute() {
    return m_pRouteEngine->GetSelectedIndex();
}

std::int32_t CNaviEngine::KeepOnlyRoute(std::int32_t index) {
    return m_pRouteEngine->KeepOnlyRoute(index);
}

std::int32_t CNaviEngine::GetRoutePointCount() {
    return m_pRouteEngine->GetPointCount();
}

std::int32_t CNaviEngine::GetRoutePoint(std::int32_t index, MapPoint* out) {
    return m_pRouteEngine->GetPoint(index, out);
}

double CNaviEngine::GetRouteDistanceAt(std::int32_t index) {
    return m_pRouteEngine->GetPointDistance(index);
}

std::int32_t CNaviEngine::GetRoadClassAt(std::int32_t index) {
    return m_pRouteEngine->GetRoadClassAt(index);
}

std::int32_t CNaviEngine::GetFacilityKindAt(std::int32_t index) {
    return m_pRouteEngine->GetFacilityKindAt(index);
}

// The tag handed out here is the value that the route engine calls the point's flag.
std::int32_t CNaviEngine::GetRoutePointTag(std::int32_t index) {
    return m_pRouteEngine->GetPointFlag(index);
}

// Gives the link index only when the point itself is the one the route engine finds. The call
// returns a point index and fills in the link: asked for 7 and answered 7, the link is returned;
// asked for 7 and answered 9, the result is -1.
std::int32_t CNaviEngine::GetLinkIndexAt(std::int32_t index) {
    // The last argument of the call is the room in the output, here this one variable. It starts
    // at -1, so a match that writes no link still yields -1.
    std::int32_t link = -1;
    return m_pRouteEngine->FindNodePointLinkIndex(index, &link, 1) == index ? link : -1;
}

// Returns the point index it was given, not the node index: if GetNodeIndexAt(12) is 3, the result
// is 12. A negative node index gives -1.
std::int32_t CNaviEngine::GetGuidePointIndex(std::int32_t index) {
    return m_pRouteEngine->GetNodeIndexAt(index) >= 0 ? index : -1;
}

std::int32_t CNaviEngine::GetRouteListValue(std::int32_t index) {
    return m_pRouteEngine->GetListValue(index);
}

// Names are read through the road network. Without it the result is 0 and code, name and roadClass
// are not written, so callers must check the result before using them.
std::int32_t CNaviEngine::GetRoadNameAt(std::int32_t index, std::uint16_t* code, CString* name,
                                        std::int32_t* roadClass) {
    CRoadNetwork* road = RoadNetwork();
    return road != nullptr ? m_pRouteEngine->GetRoadNameAt(road, index, code, name, roadClass) : 0;
}

std::int32_t CNaviEngine::GetNextRoadName(std::int32_t index, std::uint16_t* code, CString* name,
                                          std::int32_t* roadClass) {
    CRoadNetwork* road = RoadNetwork();
    return road != nullptr ? m_pRouteEngine->GetNextRoadName(road, index, code, name, roadClass) : 0;
}

std::int32_t CNaviEngine::HasRoute() {
    return m_pRouteEngine->HasRoute();
}

CTimeSpan CNaviEngine::GetRemainingTime(CTimeSpan* out, RoutePosition position) {
    return m_pRouteEngine->GetRemainingTime(position, out);
}

double CNaviEngine::GetRemainingDistance(RoutePosition position) {
    return m_pRouteEngine->GetRemainingDistance(position);
}

double CNaviEngine::GetRouteDistance(RoutePosition a, RoutePosition b) {
    return m_pRouteEngine->GetDistanceBetween(a, b);
}

std::int32_t CNaviEngine::GetRouteTime(RoutePosition a, RoutePosition b) {
    return m_pRouteEngine->GetTimeBetween(a, b);
}

// Projects a point on the route and, on success, also moves the engine's own m_RoutePos. A
// negative distance means that no projection was found. Callers that must not shift the drawn
// route cannot use this as a plain query.
double CNaviEngine::ProjectOnRoute(const MapPoint* point, double heading, double weight, std::int32_t first,
                                   std::int32_t last, double maxDistance, double maxAngle, MapPoint* outPoint,
                                   double* outHeading, RoutePosition* outPosition, double* outDistance) {
    // A local copy is needed because outPosition may be null while m_RoutePos still wants the
    // result. It starts from the caller's value, so the route engine sees the incoming position
    // when there is one.
    RoutePosition projected = outPosition != nullptr ? *outPosition : RoutePosition{};
    const double distance =
        m_pRouteEngine->ProjectOnRoute(point, heading, weight, first, last, maxDistance, maxAngle, outPoint,
                                       outHeading, &projected, outDistance);
    // The position is written back before the distance is tested, so the caller receives whatever
    // the route engine left in it, even after a failure.
    if (outPosition != nullptr) {
        *outPosition = projected;
    }
    // The map draws the selected route from where the vehicle stands on it.
    if (distance >= 0.0) {
        // A distance of exactly 0.0, a point lying on the route, counts as a success too.
        m_RoutePos = projected;
    }
    return distance;
}

// Unlike ProjectOnRoute, this only returns a distance and leaves m_RoutePos alone.
double CNaviEngine::ProjectOnApproach(const MapPoint* point, double heading, double maxDistance,
                                      double maxAngle) {
    return m_pRouteEngine->ProjectOnApproach(point, heading, maxDistance, maxAngle);
}

// Works on the caller's position; m_RoutePos does not follow it.
std::int32_t CNaviEngine::MoveAlongRoute(RoutePosition* position, double distance) {
    return m_pRouteEngine->MovePosition(position, distance);
}

std::int32_t CNaviEngine::MoveAlongRouteUntil(RoutePosition* position, double distance, double angle) {
    return m_pRouteEngine->AdvanceToTurn(position, distance, angle);
}

std::int32_t CNaviEngine::GetPointOnRoute(RoutePosition position, MapPoint* out) {
    return m_pRouteEngine->GetPositionPoint(position.index, position.offset, out);
}

double CNaviEngine::GetRouteHeadingAt(std::int32_t index) {
    return m_pRouteEngine->GetBearingAt(index);
}

void CNaviEngine::FeedGpsFix(const GpsFix* fix, std::int32_t mode) {
    m_pRouteEngine->FeedGpsFix(fix, mode);
}

// Reduces every non-zero answer of the route engine to 1.
std::int32_t CNaviEngine::GetMatchedPosition(MatchedPosition* out, std::int32_t entry) {
    return m_pRouteEngine->GetMatchedPosition(out, entry) != 0 ? 1 : 0;
}

void CNaviEngine::SetMatchedHeading(double heading) {
    m_pRouteEngine->SetMatchedHeading(heading);
}

void CNaviEngine::SetUseGpsCourse(std::int32_t flag) {
    m_pRouteEngine->SetUseGpsCourse(flag);
}

std::int32_t CNaviEngine::FindRegulationAhead(std::int64_t* time, RoutePosition position, std::int32_t first,
                                              std::int32_t last) {
    CRoadNetwork* road = RoadNetwork();
    return road != nullptr ? m_pRouteEngine->FindRegulationAhead(time, position, first, last, road) : 0;
}

// The array size in the parameter is not checked by the compiler, since it decays to a pointer:
// the caller must supply COST_TABLE_ENTRIES values.
void CNaviEngine::SetCostTable(std::int32_t moveType, const std::int32_t entries[COST_TABLE_ENTRIES],
                               double weight) {
    m_pRouteEngine->SetCostTable(moveType, entries, weight);
}

std::int32_t CNaviEngine::SetRoadWeight(double weight) {
    return m_pRouteEngine->SetRoadWeight(weight);
}

std::int32_t CNaviEngine::SaveRoute(const CString& path) {
    const std::int32_t saved = m_pRouteEngine->SaveRoute(path);
    // LoadRoute and CanLoadRoute refuse a path for which HasFactoryStandIn is true, so the mark is
    // dropped once a real route has been written there. After a failed save it stays, and the path
    // goes on being refused.
    if (saved == 1 && m_pCommon != nullptr) {
        m_pCommon->DropFactoryStandIn(path);
    }
    return saved;
}

std::int32_t CNaviEngine::LoadRoute(const CString& path) {
    // The refusal comes before the route engine is called, so the route it holds and m_RoutePos
    // both stay as they are.
    if (m_pCommon != nullptr && m_pCommon->HasFactoryStandIn(path)) {
        return 0;
    }
    const std::int32_t loaded = m_pRouteEngine->LoadRoute(path);
    // Success is 1 here, not 0 as in the searches. The old position belongs to the previous route
    // and must not be kept for the loaded one.
    if (loaded == 1) {
        ResetRoutePosition();
    }
    return loaded;
}

// Makes the same check as LoadRoute first, so both answer 0 for such a path. Keep the two in step.
std::int32_t CNaviEngine::CanLoadRoute(const CString& path) const {
    if (m_pCommon != nullptr && m_pCommon->HasFactoryStandIn(path)) {
        return 0;
    }
    return m_pRouteEngine->CanLoadRoute(path);
}

void CNaviEngine::SetCarSpeeds(std::int32_t /*walk*/, std::int32_t /*upTo3*/, std::int32_t /*from3To5*/,
                               std::int32_t /*from5To13*/, std::int32_t /*over13*/,
                               std::int32_t /*highway*/) {}

void CNaviEngine::SetSearchParams(std::int32_t /*baseMap*/, std::int32_t /*indexLimit1*/,
                                  std::int32_t /*indexLimit2*/, std::int32_t /*indexLimit3*/,
                                  std::int32_t /*priority*/, std::int32_t /*reroute*/,
                                  std::int32_t /*rerouteAngle*/, std::int32_t /*roadType1*/,
                                  std::int32_t /*roadType2*/, std::int32_t /*disasterRoads*/,
                                  std::int32_t /*windows*/) {}
