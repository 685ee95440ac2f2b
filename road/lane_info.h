// CLane: the lane layer. Its file ("road_data\road.lan") has the frame of the road attribute files with pair
// keys (the node where the approach to a junction begins, the junction node); each key lists one record per
// way out of the junction:
//
//     NodeRef exit, i8 arrow code, i8 lane count of the approach, i8 lanes left out at the high-index end,
//     i8 lanes left out at the low-index end, 16 lane characters ('1': the lane serves this way out),
//     i8 n (negative: no further record of the key is read), n x NodeRef via items
//
// Arrow codes: 1 straight on, 2 right ahead, 3 right, 4 right back, 6 left back, 7 left, 8 left ahead.
#pragma once

#include "road/junction_ways.h"

#include <cstdint>

constexpr std::uint32_t LANE_RECORD_HEAD_SIZE = 29;
// Bit 15 of a lane mask marks the lanes that serve the route's way out; bits 0 to 14 the arrow codes 1 to 15.
constexpr std::uint16_t LANE_MASK_ROUTE = 0x8000;
constexpr int LANE_MAX_ARROW_CODE = 15;

// The lanes at the junction that the route passes: built by the caller, filled by CLane::GetLaneInfo.
struct LaneInfo {
    std::uint16_t laneMask[JUNCTION_MAX_LANES] =
        {};                             // arrow bits of the ways each lane serves, bit 15 the route's
    std::int32_t laneCount = 0;         // of the last record handled, 0..16
    CString pathKey[JUNCTION_MAX_WAYS]; // one per distinct way out
    std::uint8_t laneFlag[JUNCTION_MAX_WAYS][JUNCTION_MAX_LANES] = {}; // [way][lane]: the lane serves the way
    std::int32_t pathCount = 0;                                        // 0..10
    std::int32_t routePath = -1;  // slot of the route's way out among the path keys
    std::int32_t routeArrow = -1; // arrow code of the route's way out
    std::int32_t laneCount2 = 0;  // the lane count again
    std::int32_t leftOutHigh = 0; // lanes at the high-index end that the straight-on test leaves out, 0..16
    std::int32_t leftOutLow = 0;  // lanes at the low-index end that it leaves out, 0..16
    std::int32_t approachIndex = -1; // route point where the approach begins
    std::int32_t exitIndex = -1;     // route point of the exit node of the route's way out
};

class CLane : public CRoadAttributeLayer {
public:
    // A layer without a file until Open gives it one; without one every mesh is "not in the file".
    CLane() = default;
    // Keeps the common services and opens the file; throws the framework's user exception when it cannot
    // be opened.
    void Open(CNaviCommon* common, const CString& path) { CRoadAttributeLayer::Open(common, path); }

    // The lanes of the last junction with lane records on the route between the first position's point and
    // the last point, walking back from the last (direction -1) or forward from the first (1). 1 when a
    // junction's key was found, whether or not one of its ways out is the route's; 0 otherwise, with out
    // holding its empty values.
    int GetLaneInfo(RoutePosition first, std::int32_t last, std::int32_t direction,
                    const CRouteNodePoints* route, LaneInfo* out);
};
