// What the rules of where a vehicle starts share (start_placement.cpp, ways_out.cpp): the road classes they
// tell apart, and the vehicle's place on its start link found again in the road data.
#pragma once

#include "road/road_network.h"
#include "route/route_records.h"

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
                            std::int16_t classMask, DistrictOrigin* place,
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
// than `nearer` map units (the road it was matched to). It drives along its heading where the street allows
// that, else either way the street may be driven. False when it lies on none.
inline bool FindStreetLiedOn(CRoadNetwork& road, const MapPoint& at, double heading, double maxAngle,
                             std::int16_t classMask, double nearer, DistrictOrigin* place) {
    if (!FindStreetPlace(road, at, -1.0, 360.0, classMask, place, kAtFootRadius) ||
        place->on.distance >= nearer) {
        return false;
    }
    DistrictOrigin along;
    if (heading != -1.0 && FindStreetPlace(road, at, heading, maxAngle, classMask, &along, kAtFootRadius)) {
        *place = along;
    }
    return true;
}
