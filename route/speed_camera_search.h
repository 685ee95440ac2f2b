// Speed cameras on the stretch just travelled: along the travelled path of map matching (the road ahead of
// the last place, link by link, the vehicle's link first), or along a route walking back from the later of
// two positions to the earlier. The cameras of a link come from the speed-camera layer by the link's two
// nodes; each is placed on its link by its distance from the link's first node
// (CRoadNetwork::GetDistanceOnLink, every road class). The engine facade answers the navigation
// controller's camera checks with these searches.
#pragma once

#include "road/map_matching.h"
#include "road/speed_cameras.h"
#include "route/route_records.h"

#include <cstdint>

class CRoadNetwork;

// One speed camera of a link placed along it: its index in the link's OrbisList and its distance from the
// link's first node (-1 when it cannot be placed).
struct CameraHit {
    std::int32_t index;
    std::int32_t distance;
};

// The order of a link's cameras: the greater distance first, so that walking back from the vehicle the
// camera passed last comes first.
bool CompareCameraHits(const CameraHit& a, const CameraHit& b);

// Along a travelled path: candidates describe the road link by link, the first the vehicle's link and the
// last the link of the previous place; the first camera found walking from the vehicle back to that place.
// 1 with the camera in out; 0 when none lies there, or the first or last candidate has no entry node.
int FindCameraOnPath(COrbis& cameras, CRoadNetwork& roads, const MatchCandidate* candidates,
                     std::int32_t count, OrbisEntry* out);

// Along a route (null: none), walking back from position a's point to position b's: the camera passed last
// between b and a. 1 with the camera in out; 0 when none lies there, a position has no guide point at or
// before it, or a lies before b.
int FindCameraOnRoute(COrbis& cameras, CRoadNetwork& roads, const RouteRecord* route, RoutePosition a,
                      RoutePosition b, OrbisEntry* out);
