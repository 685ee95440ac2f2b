// What the rules of where a vehicle starts share (start_placement.cpp, ways_out.cpp): the road classes they
// tell apart, and the vehicle's place on its start link found again in the road data.
#pragma once

#include "road/road_network.h"
#include "route/route_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

// Every road class a street may have, whatever level it is stored at.
constexpr std::int16_t kEveryStreetClass = 0x7FFF;
constexpr std::int16_t kHighwayClass = 0x01;
// How far from a start's foot point its link is looked for again: the foot point is kept in whole map
// units, which the nearest-link search measures a unit or two off its link.
constexpr std::int32_t kAtFootRadius = 5;
// How near a vehicle must lie to a road, in map units, to be on it.
constexpr std::int32_t kOnStreetRadius = 50;
// How near a vehicle without heading must lie to a node, in map units, to stand on it (in a crossing): it
// may then leave the node by every road. One only near a node is on the link it is nearest to.
constexpr double kStandingRadius = 5.0;
// How far round a car on narrow streets its search network holds them, in map units: as far as a car is led
// along streets to its first road.
constexpr std::int32_t kStreetReach = 2000;

// The angle between two bearings in degrees, 0 to 180.
inline double AngleBetween(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// A vehicle's place on a street: a candidate of the nearest-link search, travelled along the heading or
// either way the street may be driven, standing there when it has no way and lies within kStandingRadius.
struct StreetPlace {
    MatchCandidate on;
    bool eitherWay = false;
    bool standing = false;
};

inline std::int16_t WithoutClasses(std::int32_t mask, std::int32_t classes) {
    return static_cast<std::int16_t>(mask & ~classes);
}

// The link a start was matched to, found again among the classes as a place on it travelled the way the
// start goes, or without a way when the start has none (heading match -1). False when it is not found.
inline bool FindStartCandidate(CRoadNetwork& road, const RouteEndpoint& start, std::int16_t classMask,
                               double maxAngle, MatchCandidate* on) {
    const bool either = start.headingMatch == -1;
    const double travel =
        either ? -1.0 : std::fmod(start.segmentBearing + (start.headingMatch == 1 ? 180.0 : 0.0), 360.0);
    return road.FindNearestLinkEx(start.footPoint.x, start.footPoint.y, travel, 1.0, kAtFootRadius,
                                  either ? 360.0 : maxAngle, classMask, &on->meshCode, &on->linkIndex,
                                  &on->point, &on->direction, &on->distance, &on->segmentBearing,
                                  &on->segmentIndex, &on->offset, &on->roadClass, &on->entryNode,
                                  &on->exitNode, &on->entryOffset) == 1;
}

// The place of a vehicle at a point on the nearest street of the classes within a radius (kOnStreetRadius
// unless given), travelled along the heading (within the angle), or either way without one (-1.0), standing
// there when it lies within kStandingRadius of it without heading. False when there is none.
inline bool FindStreetPlace(CRoadNetwork& road, const MapPoint& at, double heading, double maxAngle,
                            std::int16_t classMask, StreetPlace* place,
                            std::int32_t radius = kOnStreetRadius) {
    MatchCandidate& on = place->on;
    place->eitherWay = heading == -1.0;
    const bool found = road.FindNearestLinkEx(
                           at.x, at.y, heading, 1.0, radius, maxAngle, classMask, &on.meshCode, &on.linkIndex,
                           &on.point, &on.direction, &on.distance, &on.segmentBearing, &on.segmentIndex,
                           &on.offset, &on.roadClass, &on.entryNode, &on.exitNode, &on.entryOffset) == 1;
    place->standing = found && place->eitherWay && on.distance <= kStandingRadius;
    return found;
}

// The place of a vehicle that lies on a street of the classes: within kAtFootRadius of it, and nearer to it
// than `nearer` (the road it was matched to, as the nearest-link search scores it: the distance, and with a
// heading the angle to it as well). A vehicle with a heading lies on a street only where the street runs
// along the heading (within the angle, either way): a car heading east does not drive a street that runs
// north, however near it. It drives along its heading where the street's one-way allows that, else (and
// without heading) either way the street may be driven. False when it lies on none.
inline bool FindStreetLiedOn(CRoadNetwork& road, const MapPoint& at, double heading, double maxAngle,
                             std::int16_t classMask, double nearer, StreetPlace* place) {
    if (!FindStreetPlace(road, at, -1.0, 360.0, classMask, place, kAtFootRadius)) {
        return false;
    }
    if (heading == -1.0) {
        return place->on.distance < nearer;
    }
    const double bearing = place->on.segmentBearing;
    const double across = std::min(AngleBetween(heading, bearing), AngleBetween(heading, bearing + 180.0));
    if (across > maxAngle || place->on.distance + across >= nearer) {
        return false;
    }
    StreetPlace along;
    if (FindStreetPlace(road, at, heading, maxAngle, classMask, &along, kAtFootRadius)) {
        *place = along;
    }
    return true;
}
