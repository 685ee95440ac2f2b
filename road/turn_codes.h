// CTurnCode: the optional turn-code layer. Its file has the frame of the road attribute files with pair keys
// (the node where the approach to a junction begins, the junction node); each key lists one record per way
// out of the junction:
//
//     NodeRef exit, i8 turn code, i8 n (negative: no further record of the key is read), n x NodeRef via
//     items
//
// The program has no default path for it: without a path the layer is not made and guidance goes on without
// turn codes.
#pragma once

#include "road/junction_ways.h"

#include <cstdint>

constexpr std::uint32_t TURN_CODE_RECORD_HEAD_SIZE = 10;
constexpr std::int32_t TURN_CODE_FREE = -1; // a slot without a way out

// The turn codes of the junction that the route passes.
struct TurnCodeInfo {
    std::int32_t turnCode[JUNCTION_MAX_WAYS] = {}; // one per stored way out, TURN_CODE_FREE for a free slot
    std::int32_t pathCount = -1;                   // one more than the slot written last, -1 when none
    std::int32_t routePath = -1;                   // slot of the route's way out
    std::int32_t junctionIndex = -1;               // route point of the junction
    std::int32_t exitIndex = -1;                   // route point of the exit node of the route's way out
};

class CTurnCode : public CRoadAttributeLayer {
public:
    // Opens the file; throws the framework's user exception when it cannot be opened.
    CTurnCode(CNaviCommon* common, const CString& path);

    // The turn codes of the last junction with records on the route between the first position's point and
    // the last point (walking back from the last for direction -1, forward from the first for 1). 1 when a
    // junction's key was found; 0 otherwise (out untouched when the layer has no file).
    int GetTurnCodes(RoutePosition first, std::int32_t last, std::int32_t direction,
                     const CRouteNodePoints* route, TurnCodeInfo* out);
};
