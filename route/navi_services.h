// What the navigation controller asks of the engine facade: the route engine's search, fix analysis and route
// queries, the road network's position queries and the GPS reception level. The controller lives below the
// facade and reaches the route engine and the road network only through these calls; the facade answers them
// with its forwarders (same names), opening the road network and creating attribute layers as they are first
// needed.
#pragma once

#include "common/gps_fix.h"
#include "platform/base/wintypes.h"
#include "road/map_matching.h"
#include "road/match_candidate.h"
#include "route/guidance_progress.h"
#include "route/route_records.h"

#include <cstdint>
#include <vector>

class CNaviServices : public CGuidanceRouteServices {
public:
    // ---- Fix analysis (route following)
    // Takes a fix into the route engine's histories and analyses it by the matcher mode (1 car, 2 move type
    // 2, 3 on foot; others only keep it).
    virtual void FeedGpsFix(const GpsFix* fix, std::int32_t mode) = 0;
    // Copies the current estimate (entry 0) or an older history entry: 1; the empty record and 0 when the
    // entry does not exist.
    virtual std::int32_t GetMatchedPosition(MatchedPosition* out, std::int32_t entry) = 0;
    // Sets the heading of the current estimate and marks it valid.
    virtual void SetMatchedHeading(double heading) = 0;
    // Selects the GPS course as the heading source of the car analysis.
    virtual void SetUseGpsCourse(std::int32_t flag) = 0;

    // ---- Searches
    // Frees cached map memory, opens the road network and searches one route per condition: threaded with a
    // window (0 when started, ROUTE_ERR_BUSY while a search runs; the window gets the completion message),
    // else on the calling thread (0 or an error code).
    virtual std::int32_t SearchRoute(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                     std::int32_t goalRoadType, const MapPoint* via,
                                     const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                                     std::int32_t moveType, const std::vector<SearchCondition>& conditions,
                                     std::int64_t time, HWND window) = 0;
    // The same for a re-route from the current position back onto the selected route.
    virtual std::int32_t Reroute(const MapPoint* current, std::int32_t startRoadType, const MapPoint* via,
                                 const std::int32_t* viaRoadTypes, std::int32_t viaCount, double heading,
                                 std::int64_t time, HWND window) = 0;
    // The index of the selected route slot.
    virtual std::int32_t GetSelectedRoute() = 0;
    // Frees every route slot but the given one: 0, or 1 for an index outside the slots.
    virtual std::int32_t KeepOnlyRoute(std::int32_t index) = 0;

    // ---- Route queries (the selected route; GetRoutePointCount, GetRoadClassAt, GetFacilityKindAt,
    // MoveAlongRoute, GetPointOnRoute and GetRouteHeadingAt come with the guidance-progress services)
    // 1 when a route is selected and has points.
    virtual std::int32_t HasRoute() = 0;
    // 1 and the point; 0 for an invalid index, with out not written.
    virtual std::int32_t GetRoutePoint(std::int32_t index, MapPoint* out) = 0;
    // The point's flag byte, sign-extended; -1 for an invalid index.
    virtual std::int32_t GetRoutePointTag(std::int32_t index) = 0;
    // Projects a point onto the route segments first to last: the distance from the best segment (0.0 or
    // more) with the foot point, the segment's heading and the route position written; -1.0 when none lies
    // within the limits; -2.0 when the foot point lies behind the vehicle next to a route node. A heading of
    // -1.0 means none.
    virtual double ProjectOnRoute(const MapPoint* point, double heading, double weight, std::int32_t first,
                                  std::int32_t last, double maxDistance, double maxAngle, MapPoint* outPoint,
                                  double* outHeading, RoutePosition* outPosition, double* outDistance) = 0;
    // The distance of a point from the way the selected route's search led the vehicle from where it stood
    // to where the route begins away from it, or from the stretches of the roads round it from which a search
    // would lead it out the same way, on a segment within the distance and angle limits (heading -1.0, or a
    // stretch that leads there either way: any); -1.0 when none lies within them or the route begins where
    // the vehicle stood.
    virtual double ProjectOnApproach(const MapPoint* point, double heading, double maxDistance,
                                     double maxAngle) = 0;
    // Moves a position forward, stopping on the first route node passed whose absolute turn value exceeds
    // the angle: 1, or 0 for an invalid position.
    virtual std::int32_t MoveAlongRouteUntil(RoutePosition* position, double distance, double angle) = 0;
    // The distance to the last route point; -1.0 without route.
    virtual double GetRemainingDistance(RoutePosition position) = 0;
    // The route distance from a to b; -1.0 invalid.
    virtual double GetRouteDistance(RoutePosition a, RoutePosition b) = 0;
    // The index of the first route point between the two indexes where a time-dependent regulation is in
    // force at the estimated passing time (counted from *time); 0 when none.
    virtual std::int32_t FindRegulationAhead(std::int64_t* time, RoutePosition position, std::int32_t first,
                                             std::int32_t last) = 0;

    // ---- Road network (all road classes)
    // 1 when a link lies within the radius and angle, with its nearest point, distance and direction
    // written; 0 otherwise or when the road network cannot be opened.
    virtual std::int32_t FindNearestLink(const MapPoint* point, double heading, double weight, double radius,
                                         double maxAngle, MapPoint* outPoint, double* outDistance,
                                         double* outDirection) = 0;
    // The road class of the link that best fits the point and heading (none: -1.0) within the radius and
    // angle, the narrow streets that searches do not take included; -1 when none does or the road network
    // cannot be opened.
    virtual std::int32_t GetRoadClassNear(const MapPoint* point, double heading, double weight, double radius,
                                          double maxAngle) = 0;
    // One map-matching step: 1 when matched; 0 when the road network cannot be opened.
    virtual std::int32_t MatchPosition(std::int32_t x, std::int32_t y, double heading, double weight,
                                       double radius, double maxAngle, double continuationFactor,
                                       double continuationOffset, const MatchState* previous,
                                       double travelAllowance, MatchState* out) = 0;
    virtual void ResetMatchState(MatchState* state) = 0;
    // Moves a matched road position forward along the road network: the new point and heading, or 0 on
    // failure or when the road network cannot be opened.
    virtual std::int32_t AdvanceOnRoad(const MatchCandidate* candidate, double distance, MapPoint* outPoint,
                                       double* outHeading) = 0;

    // ---- GPS
    // The reception level 0 to 3 of the last fix.
    virtual std::int32_t GetGpsSignalLevel() = 0;
};
