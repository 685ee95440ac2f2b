// A regulation of the road data (a closure or a turn restriction) on the selected route ahead that is in
// force when the vehicle gets there: the navigation controller then treats the route as no longer usable.
#include "road/road_network.h"
#include "route/route_engine.h"

#include <algorithm>

// Looks along a stretch of the route for the first link whose regulation will apply when the
// vehicle reaches it. FindRegulationAhead walks the route points, takes each mesh's regulation
// table through RegulationsOfMesh and hands the link's records to RegulationHolds with the
// estimated passing time. Mesh data is fetched under the road network's lock, whose token goes
// with each fetch. The result is a route point index, with 0 for nothing found.
bool CRouteEngine::RegulationHolds(const LinkRegulation& record, const std::vector<RouteNode>& nodes,
                                   std::int32_t nodeIndex, std::int64_t passing) const {
    const RouteNode& n = nodes[static_cast<std::size_t>(nodeIndex)];
    if (!record.ConcernsDirection(n.direction)) {
        return false;
    }
    // The record's further references name the links driven before the node, most recent first; references
    // reaching back before the first node count as matching.
    for (int e = 1; e < record.refCount && nodeIndex - e >= 0; ++e) {
        // The caller has already matched reference 0 against the node's own link. With refCount 3
        // at node 5, Ref(1) is compared with node 4 and Ref(2) with node 3.
        const RouteNode& earlier = nodes[static_cast<std::size_t>(nodeIndex - e)];
        const RegulationRef ref = record.Ref(e);
        if (ref.meshCode != earlier.meshCode || ref.link != earlier.linkIndex) {
            return false;
        }
    }
    // A permanent record holds in every mode; a dated one is tested against the passing time, not
    // the present, unless the mode settles it first.
    return record.IsPermanent() || m_RegulationTimeMode == REGULATION_TIME_ALL ||
           (m_RegulationTimeMode != REGULATION_TIME_PERMANENT_ONLY &&
            IsRegulationInForce(passing, record.dateFrom, record.dateTo, record.timeFrom, record.timeTo,
                                record.dayCode) == 1);
}

const RoadMeshData* CRouteEngine::RegulationsOfMesh(CRoadNetwork* road, std::uint32_t meshCode,
                                                    std::uint32_t token) {
    MeshCacheEntry* entry = road->GetMeshData(meshCode, token);
    const RoadMeshData* data = RoadMeshDataOf(entry);
    // The regulation table is loaded on demand, so the entry is asked for its data again
    // afterwards.
    if (data != nullptr && data->Regulations().IsEmpty()) {
        road->LoadTables(entry, ROAD_TABLE_REGULATION, 4, token);
    }
    return RoadMeshDataOf(entry);
}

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
    const RoadMeshData* data = nullptr;
    std::int32_t found = 0;
    for (std::int32_t k = first; k <= end && found == 0; ++k) {
        const std::int32_t nodeIndex = points[static_cast<std::size_t>(k)].node;
        // Points inside a link carry node -1; only a link's first point leads to a record.
        if (nodeIndex < 0 || nodeIndex >= route->NodeCount()) {
            continue;
        }
        const RouteNode& n = route->nodes[static_cast<std::size_t>(nodeIndex)];
        if (n.regulationOffset == -1) {
            continue;
        }
        if (data == nullptr || fetchedMesh != n.meshCode) {
            data = RegulationsOfMesh(road, n.meshCode, token);
            fetchedMesh = n.meshCode;
        }
        if (data == nullptr) {
            continue;
        }
        const CRoadTable table = data->Regulations();
        // With now 1000, 50 to the first point, and point times 300 and 420, the passing time is
        // 1170.
        const std::int64_t passing =
            toFirst + points[static_cast<std::size_t>(k)].time - points[static_cast<std::size_t>(first)].time;
        LinkRegulation record{};
        // No record count is stored with the link: the run ends at another link's head reference
        // or a failed read.
        for (std::int64_t offset = n.regulationOffset; GetLinkRegulation(table, offset, &record);
             offset += record.Size()) {
            const RegulationRef head = record.Ref(0);
            if (head.link != n.linkIndex || head.meshCode != n.meshCode) {
                break; // the records of the next link begin
            }
            if (RegulationHolds(record, route->nodes, nodeIndex, passing)) {
                found = k;
                // Leaves only the record loop; the outer condition then stops the walk, so Unlock
                // is still reached.
                break;
            }
        }
    }
    road->Unlock(token);
    return found;
}
