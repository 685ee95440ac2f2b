// The lane layer's query: the lane records of the junction found by the route walk, merged per way out.
#include "road/lane_info.h"

#include <algorithm>

namespace {

void ResetLaneInfo(LaneInfo* out) {
    std::fill(std::begin(out->laneMask), std::end(out->laneMask), std::uint16_t{0});
    for (CString& key : out->pathKey) {
        key = CString();
    }
    for (auto& flags : out->laneFlag) {
        std::fill(std::begin(flags), std::end(flags), std::uint8_t{0});
    }
    out->laneCount = 0;
    out->laneCount2 = 0;
    out->leftOutHigh = 0;
    out->leftOutLow = 0;
    out->pathCount = 0;
    out->routePath = -1;
    out->routeArrow = -1;
    out->approachIndex = -1;
    out->exitIndex = -1;
}

// A lane count or a number of lanes left out, as the arrays of 16 lanes hold it.
std::int32_t LaneCountOf(std::int8_t stored) {
    return std::clamp<std::int32_t>(stored, 0, JUNCTION_MAX_LANES);
}

struct LaneRecord {
    NodeRef exit{};
    std::int8_t arrow = 0;
    std::int32_t laneCount = 0;
    std::int32_t leftOutHigh = 0;
    std::int32_t leftOutLow = 0;
    const std::uint8_t* lanes = nullptr; // 16 characters
    std::int8_t viaCount = 0;
    std::vector<NodeRef> via;
};

// The next record; false when it does not lie whole in the list.
bool ReadLaneRecord(CAttrRecordCursor& cursor, LaneRecord* record) {
    std::int8_t laneCount = 0;
    std::int8_t high = 0;
    std::int8_t low = 0;
    if (!cursor.ReadNodeRef(&record->exit) || !cursor.ReadInt8(&record->arrow) ||
        !cursor.ReadInt8(&laneCount) || !cursor.ReadInt8(&high) || !cursor.ReadInt8(&low)) {
        return false;
    }
    record->laneCount = LaneCountOf(laneCount);
    record->leftOutHigh = LaneCountOf(high);
    record->leftOutLow = LaneCountOf(low);
    record->lanes = cursor.Take(JUNCTION_MAX_LANES);
    return record->lanes != nullptr && cursor.ReadInt8(&record->viaCount) &&
           ReadNodeRefs(cursor, record->viaCount, &record->via);
}

} // namespace

int CLane::GetLaneInfo(RoutePosition first, std::int32_t last, std::int32_t direction,
                       const CRouteNodePoints* route, LaneInfo* out) {
    ResetLaneInfo(out);
    return WalkRoutePairs(
        route, first, last, direction, [&](const AttrRoutePair& pair, const AttrRecordList& list) {
            CAttrRecordCursor cursor(list.bytes);
            LaneRecord record;
            for (std::int32_t r = 0; r < list.count; ++r) {
                if (!ReadLaneRecord(cursor, &record) || record.viaCount < 0) {
                    break; // a record cut by the block, or a negative count, ends the list
                }
                const JunctionWayOut way =
                    PlaceWayOut(*route, pair, record.via, record.exit, out->pathKey, &out->pathCount);
                if (way.slot >= 0 && way.isRoute) {
                    out->routePath = way.slot;
                    out->routeArrow = record.arrow;
                }
                for (std::int32_t lane = 0; lane < record.laneCount; ++lane) {
                    if (record.lanes[lane] != '1') {
                        continue;
                    }
                    if (way.slot >= 0) {
                        out->laneFlag[way.slot][lane] = 1;
                    }
                    // Arrow codes beyond 15 have no bit: bit 15 marks the route's lanes.
                    if (record.arrow > 0 && record.arrow <= LANE_MAX_ARROW_CODE) {
                        out->laneMask[lane] |= static_cast<std::uint16_t>(1u << (record.arrow - 1));
                    }
                    if (way.isRoute) {
                        out->laneMask[lane] |= LANE_MASK_ROUTE;
                    }
                }
                out->laneCount = record.laneCount;
                out->laneCount2 = record.laneCount;
                out->leftOutHigh = record.leftOutHigh;
                out->leftOutLow = record.leftOutLow;
                out->approachIndex = pair.approachPoint;
                if (way.isRoute) {
                    out->exitIndex = way.exitPoint;
                }
            }
        });
}
