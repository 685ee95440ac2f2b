// Speed cameras on the stretch just travelled: along the travelled path of map matching, or along the
// selected route between two positions. The cameras of each link come from the speed-camera layer by the
// link's entry and exit nodes; each camera is placed on its link by its distance from the entry node
// (CRoadNetwork::GetDistanceOnLink). The first camera in travel order that lies on the stretch is reported.
#pragma once

#include "road/map_matching.h"
#include "road/speed_cameras.h"
#include "route/route_records.h"

#include <cstdint>

class CRoadNetwork;

// Along a travelled path (newest link state first, as MatchState keeps it): from the place of its last
// entry (the previous matched place) to the place of its first (the current one). 1 with the camera in out;
// 0 when the path has fewer than two entries or no camera lies on the stretch.
int FindCameraOnPath(COrbis& cameras, CRoadNetwork& roads, const MatchCandidate* path, std::int32_t count,
                     OrbisEntry* out);

// Along a route between two positions, in either order: 1 with the camera in out; 0 when none lies after the
// earlier position and up to the later one, or a position lies outside the route.
int FindCameraOnRoute(COrbis& cameras, CRoadNetwork& roads, const RouteRecord& route, RoutePosition a,
                      RoutePosition b, OrbisEntry* out);
