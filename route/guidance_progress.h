// The guidance progress of the navigation controller: keeping the next guide point ahead of the vehicle and
// telling the screen when it moves on, the road-type check (the vehicle's speed does not fit the road class
// of the route: driving like on a highway on an ordinary road, or the reverse), the two speed-camera checks,
// and the test run, in which a one-second timer of the main map moves a simulated vehicle along the selected
// route.
//
// CGuidanceProgress holds the controller's state that these services read and write and raises the
// controller's hooks through its virtual functions; the navigation controller derives from it. It reaches
// the route and the road network only through the engine facade's services (CGuidanceRouteServices).
#pragma once

#include "common/gps_fix.h"
#include "road/match_candidate.h"
#include "road/speed_cameras.h"
#include "route/route_records.h"

#include <cstdint>

class CNaviCommon;

// What the guidance progress asks of the engine facade about the selected route and the road network.
class CGuidanceRouteServices {
public:
    virtual ~CGuidanceRouteServices() = default;
    // The next guide point ahead of the position (point index -1 when none follows): 0 a guide point, 1 the
    // last one, -1 without route or for an invalid position, -2 when the road network cannot be opened.
    virtual std::int32_t GetNextGuidance(RoutePosition position, GuideItem* out) = 0;
    // The road class of the route node at or before a point; -1 for an invalid index.
    virtual std::int32_t GetRoadClassAt(std::int32_t index) = 0;
    // The facility kind of the route node at or before a point; -999 none.
    virtual std::int32_t GetFacilityKindAt(std::int32_t index) = 0;
    // Moves a position along the route, stopping at either end: 1, or 0 for an invalid position.
    virtual std::int32_t MoveAlongRoute(RoutePosition* position, double distance) = 0;
    // The point at a position: 1, or 0 with out not written.
    virtual std::int32_t GetPointOnRoute(RoutePosition position, MapPoint* out) = 0;
    // The route's direction at a point; -1.0 for an invalid index.
    virtual double GetRouteHeadingAt(std::int32_t index) = 0;
    // The points of the selected route, 0 when none.
    virtual std::int32_t GetRoutePointCount() = 0;
    // A speed camera on the travelled path of a match state (newest first): 1 with the camera; 0 none; -1
    // when the speed-camera layer cannot be had.
    virtual std::int32_t FindCamerasAhead(const MatchCandidate* candidates, std::int32_t count,
                                          OrbisEntry* out) = 0;
    // A speed camera along the selected route between two positions: 1 with the camera; 0 none; -1 when
    // the speed-camera layer cannot be had.
    virtual std::int32_t FindCamerasOnRoute(const RoutePosition* a, const RoutePosition* b,
                                            OrbisEntry* out) = 0;
};

// Guidance kinds and the values of the state that these services use.
constexpr std::int32_t GUIDANCE_KIND_OFF = 0;
constexpr std::int32_t GUIDANCE_KIND_GUIDANCE = 1;
constexpr std::int32_t GUIDANCE_KIND_TEST_RUN = 2;
constexpr std::int32_t GUIDANCE_KIND_RESUMED = 3;
constexpr std::int32_t GUIDE_PHASE_FOLLOWING = 2;
// Point indexes of the next guide point that name none.
constexpr std::int32_t NEXT_GUIDE_NOT_COMPUTED = -9;
constexpr std::int32_t NEXT_GUIDE_NONE = -1;
// Arguments of OnRoadTypeMismatch.
constexpr std::int32_t ROAD_TYPE_LIKE_HIGHWAY = 1;  // highway speed while the route runs on an ordinary road
constexpr std::int32_t ROAD_TYPE_LIKE_ORDINARY = 2; // ordinary speed while the route runs on a highway
// The stored road class of a class-0 road that is not a highway facility (facility kinds 1 and 2).
constexpr std::int32_t ROAD_CLASS_NOT_HIGHWAY = 99;

// The road-type check's state, in the controller's member order.
struct RoadTypeCheckState {
    std::int32_t roadClass = -1;    // at the position; ROAD_CLASS_NOT_HIGHWAY for a class-0 non-facility
    std::int32_t lastIndex = -1;    // the last route point index looked up
    std::int64_t lastFixTime = 0;   // of the last fix counted; 0 none yet
    std::int32_t matchingFixes = 0; // consecutive fixes whose speed does not fit the road
    std::int32_t secondsSinceEvent = 0;
};

// The road-type parameters (settings ROAD_TYPE_HIGHWAY_SPEED, _HIGHWAY_LIMIT, _NORMAL_SPEED, _NORMAL_LIMIT
// and _EVENT_INTERVAL).
struct RoadTypeParams {
    std::int32_t highwaySpeed = 50;   // km/h
    std::int32_t highwayLimit = 30;   // fixes
    std::int32_t ordinarySpeed = 40;  // km/h
    std::int32_t ordinaryLimit = 30;  // fixes
    std::int32_t eventInterval = 600; // seconds
};

class CGuidanceProgress {
public:
    CGuidanceProgress() = default;
    CGuidanceProgress(CNaviCommon* common, CGuidanceRouteServices* services);
    virtual ~CGuidanceProgress() = default;
    CGuidanceProgress(const CGuidanceProgress&) = delete;
    CGuidanceProgress& operator=(const CGuidanceProgress&) = delete;

    // Asks the engine for the next guide point ahead of the position when the position has reached or passed
    // the one last announced (or none was computed yet), and raises OnNextGuidance when the answer moved on
    // or ran out. Nothing happens once no guide point follows.
    void UpdateNextGuidance(RoutePosition position);
    // Counts fixes (each time stamp once) whose speed does not fit the road class at the displayed position
    // and raises OnRoadTypeMismatch after enough of them in a row, at most once an event interval. Run for
    // cars after each fix placed on the route.
    void CheckRoadType(const RoutePosition* displayed, const MatchedPosition* matched);
    void ResetRoadTypeCheck();
    void SetRoadTypeParams(std::int32_t highwaySpeed, std::int32_t highwayLimit, std::int32_t ordinarySpeed,
                           std::int32_t ordinaryLimit, std::int32_t eventInterval);
    // A speed camera on the stretch travelled since the last fix, along the travelled path of map matching
    // (newest first): 1 with the camera in out; 0 when the path has fewer than two entries or shows no
    // movement (the first two have the same entry node and entry offset).
    std::int32_t CheckCamerasAhead(const MatchCandidate* candidates, std::int32_t count, OrbisEntry* out);
    // A speed camera along the route between two positions: 0 when either has no index or both are the
    // same place.
    std::int32_t CheckCamerasOnRoute(const RoutePosition* a, const RoutePosition* b, OrbisEntry* out);
    // Whether the speed-camera hook may be raised: cars, with road matching, map matching and the camera
    // check switched on.
    bool CamerasWanted() const;
    // One step of the test run: the displayed position moves the distance along the route, and the screen
    // learns the new position through OnPositionUpdated with a simulated fix, and the end of the route
    // through OnGuidanceEnded (on every step at the last point). 1 in a test run; 0, with nothing changed,
    // otherwise.
    std::int32_t SimulateStep(double distance);

    std::int32_t GetKind() const { return m_nKind; }
    std::int32_t GetGuidePhase() const { return m_nGuidePhase; }
    RoutePosition GetRoutePosition() const { return m_DisplayedPosition; }
    const GuideItem& GetNextGuide() const { return m_NextGuide; }
    const MatchedPosition& GetMatchedPosition() const { return m_MatchedPosition; }
    const RoadTypeCheckState& GetRoadTypeState() const { return m_RoadType; }

protected:
    // ---- Hooks raised for the screen; the defaults do nothing.
    virtual void OnNextGuidance(std::int32_t kind, std::int32_t subKind, std::int32_t phase,
                                GuideItem* item) {}
    virtual void OnRoadTypeMismatch(std::int32_t which) {}
    virtual void OnSpeedCamera(OrbisEntry camera) {}
    virtual void OnPositionUpdated(std::int32_t kind, std::int32_t subKind, std::int32_t phase,
                                   MatchedPosition* matched, GpsFix fix) {}
    virtual void OnGuidanceEnded(std::int32_t kind, std::int32_t subKind, MatchedPosition* matched) {}

    CNaviCommon* m_pCommon = nullptr;
    CGuidanceRouteServices* m_pServices = nullptr;

    std::int32_t m_nKind = GUIDANCE_KIND_OFF;
    std::int32_t m_nSubKind = 2;
    std::int32_t m_nGuidePhase = 0;
    std::int32_t m_nMoveType = ROUTE_MOVE_CAR;
    std::int32_t m_nRoadMatching = 1;
    std::int32_t m_nMatchEnabled = 0; // every fix also matched to the road network
    std::int32_t m_nCameraCheck = 0;
    RoutePosition m_DisplayedPosition;
    MatchedPosition m_MatchedPosition;
    GuideItem m_NextGuide = [] {
        GuideItem item;
        item.pointIndex = NEXT_GUIDE_NOT_COMPUTED;
        return item;
    }();
    RoadTypeCheckState m_RoadType;
    RoadTypeParams m_RoadTypeParams;
};
