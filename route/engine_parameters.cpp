// Search parameters that callers outside the engine set: the network build's area radii, the travel-time
// table of a move type and the factor on weighted links.
#include "route/route_engine.h"

#include <algorithm>

void CRouteEngine::SetAreaParams(std::int32_t detailRadius, std::int32_t middleRadius,
                                 std::int32_t farDistance) {
    m_DetailRadius = detailRadius;
    m_MiddleRadius = middleRadius;
    m_FarDistance = farDistance;
}

void CRouteEngine::SetCostTable(std::int32_t moveType, const std::int32_t entries[COST_TABLE_ENTRIES],
                                double weight) {
    if (moveType < ROUTE_MOVE_CAR || moveType > ROUTE_MOVE_WALK) {
        return;
    }
    CostTable& table = m_CostTables[static_cast<std::size_t>(moveType - 1)];
    std::copy(entries, entries + COST_TABLE_ENTRIES, table.entries);
    table.weight = weight;
}

std::int32_t CRouteEngine::SetRoadWeight(double w) {
    if (!(w > 0.0 && w <= 1.5)) {
        return 0;
    }
    m_RoadWeight = w;
    return 1;
}
