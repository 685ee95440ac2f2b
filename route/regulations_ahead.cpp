// A regulation of the road data (a closure or a turn restriction) on the selected route ahead that is in
// force when the vehicle gets there: the navigation controller then treats the route as no longer usable.
#include "road/road_network.h"
#include "route/route_engine.h"

#include <algorithm>

namespace {

// Whether the record's further references name the links the route took before the node, most recent
// first; references reaching back before the route's start count as matching.
bool NamesEarlierLinks(const LinkRegulation& record, const RouteRecord& route, std::int32_t nodeIndex) {
    for (int e = 1; e < record.refCount; ++e) {
        if (nodeIndex - e < 0) {
            return true;
        }
        const RouteNode& earlier = route.nodes[static_cast<std::size_t>(nodeIndex - e)];
        const RegulationRef ref = record.Ref(e);
        if (ref.meshCode != earlier.meshCode || ref.link != earlier.linkIndex) {
            return false;
        }
    }
    return true;
}

} // namespace

std::int32_t CRouteEngine::FindRegulationAhead(const std::int64_t* now, RoutePosition position,
                                               std::int32_t first, std::int32_t last, CRoadNetwork* road) {
    const RouteRecord* route = RouteToQuery();
    if (route == nullptr || road == nullptr || now == nullptr || first < 0 || first >= route->PointCount()) {
        return 0;
    }
    const auto& points = route->points;
    const std::int64_t toFirst = *now + GetTimeBetween(position, RoutePosition{first, 0.0});
    const std::int32_t end = std::min(last, route->PointCount() - 1);

    const std::uint32_t token = road->Lock();
    std::uint32_t fetchedMesh = 0;
    MeshCacheEntry* entry = nullptr;
    std::int32_t found = 0;
    for (std::int32_t k = first; k <= end && found == 0; ++k) {
        const std::int32_t nodeIndex = points[static_cast<std::size_t>(k)].node;
        if (nodeIndex < 0 || nodeIndex >= route->NodeCount()) {
            continue;
        }
        const RouteNode& n = route->nodes[static_cast<std::size_t>(nodeIndex)];
        if (n.regulationOffset == -1) {
            continue;
        }
        if (entry == nullptr || fetchedMesh != n.meshCode) {
            entry = road->GetMeshData(n.meshCode, token);
            fetchedMesh = n.meshCode;
            const RoadMeshData* data = RoadMeshDataOf(entry);
            if (data != nullptr && data->Regulations().IsEmpty()) {
                road->LoadTables(entry, ROAD_TABLE_REGULATION, 4, token);
            }
        }
        const RoadMeshData* data = RoadMeshDataOf(entry);
        if (data == nullptr) {
            continue;
        }
        const CRoadTable table = data->Regulations();
        const std::int64_t passing =
            toFirst + points[static_cast<std::size_t>(k)].time - points[static_cast<std::size_t>(first)].time;
        LinkRegulation record{};
        for (std::int64_t offset = n.regulationOffset; GetLinkRegulation(table, offset, &record);
             offset += record.Size()) {
            const RegulationRef head = record.Ref(0);
            if (head.link != n.linkIndex || head.meshCode != n.meshCode) {
                break; // the records of the next link begin
            }
            if (!record.ConcernsDirection(n.direction) || !NamesEarlierLinks(record, *route, nodeIndex)) {
                continue;
            }
            const bool inForce = record.IsPermanent() || m_RegulationTimeMode == REGULATION_TIME_ALL ||
                                 (m_RegulationTimeMode != REGULATION_TIME_PERMANENT_ONLY &&
                                  IsRegulationInForce(passing, record.dateFrom, record.dateTo,
                                                      record.timeFrom, record.timeTo, record.dayCode) == 1);
            if (inForce) {
                found = k;
                break;
            }
        }
    }
    road->Unlock(token);
    return found;
}
