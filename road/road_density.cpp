// Road density and link counts around a point, from the mesh directory alone, and the main-road node of a
// mesh nearest to a point.
#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/mesh_area.h"
#include "road/road_network.h"

#include <algorithm>
#include <cmath>

namespace {

// The mesh's neighbours with their weights in the density: itself, the four edge neighbours, the four
// corner ones.
struct WeightedNeighbour {
    int columns;
    int rows;
    double weight;
};
// The weights add up to 4.2 when all nine meshes are present: 1.0 + 4 x 0.5 + 4 x 0.3.
constexpr WeightedNeighbour kDensityNeighbours[] = {
    {0, 0, 1.0}, {1, 0, 0.5},  {-1, 0, 0.5}, {0, 1, 0.5},   {0, -1, 0.5},
    {1, 1, 0.3}, {1, -1, 0.3}, {-1, 1, 0.3}, {-1, -1, 0.3},
};

} // namespace

// Weighted mean of the link counts over the mesh and its neighbours. Only meshes with a directory
// entry add to the weight, so a mesh at the edge of the data is not thinned out by absent
// neighbours. The result is 0 without the common services or when none of the nine has an entry.
std::int32_t CRoadNetwork::GetRoadDensity(std::uint32_t meshCode, int level) {
    if (m_pCommon == nullptr) {
        return 0;
    }
    std::int64_t sum = 0;
    double weight = 0.0;
    for (const WeightedNeighbour& neighbour : kDensityNeighbours) {
        const std::uint32_t code = m_pCommon->MoveMeshCode(meshCode, neighbour.columns, neighbour.rows, 2);
        const RoadMeshEntry* entry = GetMeshEntry(FindMesh(code));
        if (entry != nullptr) {
            // Each product is cut to a whole number before it is added: counts of 101 here and 51
            // in one edge neighbour give 101 + 25 = 126, and 126 / 1.5 = 84.
            sum += static_cast<std::int64_t>(SumLevelCounts(entry->links.perLevel, level) * neighbour.weight);
            weight += neighbour.weight;
        }
    }
    return weight > 0.0 ? static_cast<std::int32_t>(static_cast<double>(sum) / weight) : 0;
}

// Sums whole meshes: a mesh the walk visits gives its full count, and no link is tested against
// the radius.
std::int32_t CRoadNetwork::CountLinksInArea(std::int32_t x, std::int32_t y, std::int32_t radius, int level) {
    if (m_pCommon == nullptr) {
        return 0;
    }
    std::int64_t total = 0;
    ForEachMeshAround(*m_pCommon, MapPoint{x, y}, radius, [&](std::uint32_t code) {
        if (const RoadMeshEntry* entry = GetMeshEntry(FindMesh(code))) {
            total += SumLevelCounts(entry->links.perLevel, level);
        }
    });
    return static_cast<std::int32_t>(total);
}

// Marks the end nodes of the links whose attribute passes the test, then takes the marked node
// nearest to the point. Returns -1 when the tables do not load, memory runs out or no marked node
// can be read; position is written only when a node is found.
template <typename LinkTest>
std::int32_t CRoadNetwork::NearestNodeOfLinks(MeshCacheEntry* entry, int level, MeshLocalPoint point,
                                              LinkTest test, std::uint32_t token, MeshLocalPoint* position) {
    if (LoadTables(entry, ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_NODE_INFO, level, token) !=
        MESH_LOADED) {
        return -1;
    }
    const RoadMeshData* data = RoadMeshDataOf(entry);
    const CRoadTable nodes = data->Nodes();
    const CRoadTable links = data->Links();
    const std::int32_t nodeCount = nodes.Count(ROAD_NODE_SIZE);
    // The extra byte keeps the request above zero for a mesh without nodes.
    auto* marked = static_cast<std::uint8_t*>(AllocateBlock(static_cast<std::size_t>(nodeCount) + 1));
    if (marked == nullptr) {
        return -1;
    }
    std::fill(marked, marked + nodeCount, std::uint8_t{0});
    const std::int32_t linkCount = links.Count(ROAD_LINK_SIZE);
    for (std::int32_t i = 0; i < linkCount; ++i) {
        RoadLink link{};
        GetRoadLink(links, i, &link);
        if (test(link.attribute)) {
            for (std::int32_t node : {link.fromNode, link.toNode}) {
                // Link ends outside this mesh's node table must be dropped, since they would index
                // past the marks.
                if (node >= 0 && node < nodeCount) {
                    marked[node] = 1;
                }
            }
        }
    }
    std::int32_t best = -1;
    std::int32_t bestDistance = 0;
    for (std::int32_t n = 0; n < nodeCount; ++n) {
        RoadNode node{};
        NodeInfo info{};
        if (marked[n] == 0 || !GetRoadNode(nodes, n, &node) ||
            !GetNodeInfo(data->NodeInfos(), node.nodeInfoOffset, &info)) {
            continue;
        }
        const double dx = static_cast<double>(info.x) - point.x;
        const double dy = static_cast<double>(info.y) - point.y;
        // Distances are compared in whole units, so offsets (3, 4) and (3, 5) both count as 5, and
        // the lower node index wins the tie.
        const auto distance = static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy));
        if (best < 0 || distance < bestDistance) {
            best = n;
            bestDistance = distance;
            *position = MeshLocalPoint{info.x, info.y};
        }
    }
    FreeBlock(marked);
    return best;
}

// Leaves out untouched when the mesh has no data or no node qualifies, so the caller must preset
// it to recognise that case.
void CRoadNetwork::FindNearestRoadNode(std::uint32_t meshCode, MeshLocalPoint point, MapPoint* out,
                                       int mode) {
    const std::uint32_t token = CurrentToken();
    MeshCacheEntry* entry = GetMeshData(meshCode, token);
    if (entry == nullptr || m_pCommon == nullptr) {
        return;
    }
    const auto twoWayOrdinary = [](std::uint32_t attribute) {
        return RoadClassOf(attribute) != 0 && RoadOneWayOf(attribute) == ROAD_ONE_WAY_NONE;
    };
    const auto openOrdinary = [](std::uint32_t attribute) {
        return RoadClassOf(attribute) != 0 && RoadOneWayOf(attribute) != ROAD_ONE_WAY_CLOSED;
    };
    const auto highway = [](std::uint32_t attribute) { return RoadClassOf(attribute) == 0; };

    MeshLocalPoint found{};
    std::int32_t node = -1;
    if (mode == 1) {
        node = NearestNodeOfLinks(entry, 3, point, twoWayOrdinary, token, &found);
        // Level 4 is searched only when level 3 has no match, even if its node would lie nearer.
        if (node < 0) {
            node = NearestNodeOfLinks(entry, 4, point, twoWayOrdinary, token, &found);
        }
    } else {
        node = NearestNodeOfLinks(entry, 3, point, openOrdinary, token, &found);
        if (node < 0) {
            node = NearestNodeOfLinks(entry, 4, point, openOrdinary, token, &found);
        }
        // Class 0 links are the last resort, taken whatever their one-way state; mode 1 never
        // falls back to them.
        if (node < 0) {
            node = NearestNodeOfLinks(entry, 1, point, highway, token, &found);
        }
    }
    if (node >= 0) {
        m_pCommon->MeshToPoint(meshCode, found.x, found.y, out);
    }
}
