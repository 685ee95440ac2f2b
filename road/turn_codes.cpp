// The turn-code layer's query: one turn code per way out of the junction that the route walk finds.
#include "road/turn_codes.h"

#include <algorithm>

CTurnCode::CTurnCode(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}

int CTurnCode::GetTurnCodes(RoutePosition first, std::int32_t last, std::int32_t direction,
                            const CRouteNodePoints* route, TurnCodeInfo* out) {
    if (!IsOpen()) {
        return 0;
    }
    std::fill(std::begin(out->turnCode), std::end(out->turnCode), TURN_CODE_FREE);
    out->pathCount = -1;
    out->routePath = -1;
    out->junctionIndex = -1;
    out->exitIndex = -1;
    return WalkRoutePairs(
        route, first, last, direction, [&](const AttrRoutePair& pair, const AttrRecordList& list) {
            CAttrRecordCursor cursor(list.bytes);
            NodeRef exit{};
            std::int8_t code = 0;
            std::int8_t viaCount = 0;
            std::vector<NodeRef> via;
            for (std::int32_t r = 0; r < list.count; ++r) {
                if (!cursor.ReadNodeRef(&exit) || !cursor.ReadInt8(&code) || !cursor.ReadInt8(&viaCount) ||
                    viaCount < 0 || !ReadNodeRefs(cursor, viaCount, &via)) {
                    break; // a record cut by the block, or a negative count, ends the list
                }
                std::int32_t exitPoint = -1;
                const bool isRoute = IsRoutePath(*route, pair.junctionPoint, via, exit, &exitPoint);
                // A stored code of -1 leaves its slot free for the next record.
                const auto free =
                    std::find(std::begin(out->turnCode), std::end(out->turnCode), TURN_CODE_FREE);
                if (free != std::end(out->turnCode)) {
                    const auto slot = static_cast<std::int32_t>(free - std::begin(out->turnCode));
                    *free = code;
                    out->pathCount = slot + 1;
                    if (isRoute) {
                        out->routePath = slot;
                        out->exitIndex = exitPoint;
                    }
                }
                out->junctionIndex = pair.junctionPoint;
            }
        });
}
