// MatchCandidate: a place on a road link found for a map position, the result of the nearest-link search
// (CRoadNetwork::FindNearestLinkEx) that map matching and following a road keep and pass on.
#pragma once

#include "common/map_point.h"

#include <cstdint>

struct MatchCandidate {
    std::int32_t meshCode = -1;  // second-level mesh of the link
    std::int32_t linkIndex = -1; // index in that mesh's RoadLink table
    // The point of the link's shape nearest to the position.
    MapPoint point{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    double direction = -1.0;        // bearing of travel along the link there; -1.0 when no heading was given
    double distance = 0.0;          // straight distance from the position, map units
    double segmentBearing = -1.0;   // bearing of the matched shape segment in its stored direction
    std::int32_t segmentIndex = -1; // the segment between shape points i and i + 1
    std::int32_t offset = 0;        // shape length from the link's from node to the point, truncated
    std::int32_t roadClass = -1;
    std::int32_t entryNode = -1;   // node (same mesh) at the end the travel comes from; -1 without heading
    std::int32_t exitNode = -1;    // node at the end the travel goes to
    std::int32_t entryOffset = -1; // distance from the entry node to the point
};
