// CDirection: the direction-name layer. Its file ("road_data\road.dir") has the frame of the road attribute
// files with pair keys (the node where the approach to a junction begins, the junction node); each key lists
// records of the texts on the direction signs, one text per record, several records per way out:
//
//     NodeRef exit, u16 junction value, u16 way-out value, i16 text kind, u8 l1, u8 l2, u8 n,
//     n x NodeRef via items, sign text (l1 bytes of UTF-16LE), second text (l2 bytes)
//
// The guidance display groups a way out's texts by kind: 1 and 5; 2 and 12; 3, 4, 13 and 14.
#pragma once

#include "road/junction_ways.h"

#include <cstdint>

constexpr std::uint32_t DIRECTION_RECORD_HEAD_SIZE = 17;
constexpr int DIRECTION_MAX_TEXTS = 10; // texts kept per way out

// The direction signs at the junction that the route passes: built by the caller, filled by
// CDirection::GetDirectionInfo. Texts and kinds are defined for the ways below pathCount and, within a way,
// for the texts below its textCount.
struct DirectionInfo {
    std::int32_t pathCount = 0;                               // 0..10
    CString pathKey[JUNCTION_MAX_WAYS];                       // one per distinct way out
    std::int32_t textCount[JUNCTION_MAX_WAYS] = {};           // 0..10 per way out
    CString signText[JUNCTION_MAX_WAYS][DIRECTION_MAX_TEXTS]; // by way out and text
    CString secondText[JUNCTION_MAX_WAYS][DIRECTION_MAX_TEXTS];
    std::int32_t textKind[JUNCTION_MAX_WAYS][DIRECTION_MAX_TEXTS] = {};
    std::int32_t routeFlag[JUNCTION_MAX_WAYS] = {};   // 1 for the route's way out
    std::int32_t wayOutValue[JUNCTION_MAX_WAYS] = {}; // of the last record of that way out
    std::int32_t routePath = -1;                      // slot of the route's way out
    std::int32_t junctionValue = 0;                   // of the last record handled
    std::int32_t junctionIndex = -1;                  // route point of the junction
    std::int32_t exitIndex = -1;                      // route point of the exit node of the route's way out
};

class CDirection : public CRoadAttributeLayer {
public:
    // Opens the file; throws the framework's user exception when it cannot be opened.
    CDirection(CNaviCommon* common, const CString& path);

    // The sign texts of the last junction with records on the route between the first position's point and
    // the last point (walking back from the last for direction -1, forward from the first for 1). 1 when a
    // junction's key was found; 0 otherwise (out untouched when the position has no point).
    int GetDirectionInfo(RoutePosition first, std::int32_t last, std::int32_t direction,
                         const CRouteNodePoints* route, DirectionInfo* out);
};
