// The network build: the road tables of a search area's meshes merged into one search network, every
// reference renumbered to a network index, the revision file applied mesh by mesh, small roads far from the
// start and the goal closed, and neighbouring meshes joined.
//
// The tables are read straight into the merged arrays, so each read is checked to fit the room laid out for
// its mesh first. A mesh whose tables cannot be read keeps its room with empty nodes and closed links: the
// search goes round it instead of failing.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/start_roads.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

// The count of link-count tries, and their steps around the start and the goal.
constexpr int kLinkCountTries = 10;
constexpr std::int32_t kStartRadiusStep = 1000;
constexpr std::int32_t kGoalRadiusStep = 2000;
// The level at which the links the pruning needs are counted.
constexpr int kCountLevel = 3;
constexpr int kDensityLevelDetail = 4;
constexpr int kDensityLevelMiddle = 3;
// The tables a build lays out and reads of a mesh.
constexpr int kNetworkTables[] = {ROAD_TABLE_NODE, ROAD_TABLE_LINK,       ROAD_TABLE_LINK_EXT,
                                  ROAD_TABLE_3,    ROAD_TABLE_REGULATION, ROAD_TABLE_5};

// Records that hold nothing: a node without links and a closed link without nodes.
constexpr RoadNode kEmptyNode{-1, -1, 0, -1};
constexpr RoadLink kEmptyLink{-1, -1, 0x300, 0, -1, -1};
constexpr RoadLinkExt kEmptyExtra{-1, -1, -1, -1};

// A reference of a mesh's own table moved into the network: an index below the mesh's count gets the mesh's
// first network index added; anything else refers to nothing.
std::int32_t Renumber(std::int32_t index, std::int32_t count, std::int32_t first) {
    return index >= 0 && index < count ? first + index : -1;
}

void EmptyLinks(SearchNetwork* network, std::int32_t first, std::int32_t end) {
    for (std::int32_t link = first; link < end; ++link) {
        network->PutLink(link, kEmptyLink);
        network->PutLinkExt(link, kEmptyExtra);
    }
}

void EmptyNodes(SearchNetwork* network, std::int32_t first, std::int32_t end) {
    for (std::int32_t node = first; node < end; ++node) {
        network->PutNode(node, kEmptyNode);
    }
}

// Sizes the merged arrays for the totals and the spare room. False, with every array of the step freed, when
// memory is short.
bool AllocateNetworkArrays(const NetworkTotals& totals, bool full, SearchNetwork* network) {
    const auto links = static_cast<std::size_t>(totals.links) + SEARCH_NETWORK_SPARE_LINKS;
    const auto nodes = static_cast<std::size_t>(totals.nodes) + SEARCH_NETWORK_SPARE_NODES;
    try {
        network->links.assign(links * ROAD_LINK_SIZE, 0);
        network->linkCount = totals.links;
        if (full) {
            network->linkExtras.assign(links * ROAD_LINK_EXT_SIZE, 0);
        }
        network->nodes.assign(nodes * ROAD_NODE_SIZE, 0);
        network->nodeCount = totals.nodes;
        if (full) {
            network->turnAngles.assign(static_cast<std::size_t>(totals.turnAngleBytes), 0);
            network->regulations.assign(
                static_cast<std::size_t>(totals.regulationBytes) + SEARCH_NETWORK_REGULATION_SPARE, 0);
            // A record whose first link index is -1 ends every walk over the regulations.
            for (int i = 0; i < 4; ++i) {
                network->regulations[static_cast<std::size_t>(totals.regulationBytes) +
                                     SEARCH_NETWORK_REGULATION_END_MARK + static_cast<std::size_t>(i)] = 0xFF;
            }
        }
    } catch (CMemoryException& e) {
        e.Delete();
        network->links = {};
        network->linkExtras = {};
        network->linkCount = 0;
        network->nodes = {};
        network->nodeCount = 0;
        network->turnAngles = {};
        network->regulations = {};
        return false;
    }
    // The spare room holds nothing until the endpoints are inserted.
    EmptyLinks(network, totals.links, totals.links + SEARCH_NETWORK_SPARE_LINKS);
    EmptyNodes(network, totals.nodes, totals.nodes + SEARCH_NETWORK_SPARE_NODES);
    return true;
}

} // namespace

std::int32_t CRouteEngine::LinkCountRadius(const MapPoint& point, std::int32_t radius, std::int32_t step,
                                           CRoadNetwork* road) {
    for (int i = 0; i < kLinkCountTries; ++i) {
        if (road->CountLinksInArea(point.x, point.y, radius, kCountLevel) != 0) {
            break;
        }
        radius += step;
    }
    return radius;
}

std::vector<NetworkMesh> CRouteEngine::ChooseNetworkMeshes(const MeshCodeList& area,
                                                           const NetworkRadii& radii,
                                                           const SearchNetwork* network) {
    const CRoadNetwork& road = *network->roadNetwork;
    const MapPoint start = network->start.requestedPoint;
    const MapPoint goal = network->goal.requestedPoint;
    std::vector<NetworkMesh> meshes;
    // The area and the directory are both sorted: walk them together.
    const std::int32_t directorySize = road.GetMeshCount();
    std::size_t a = 0;
    std::int32_t d = 0;
    while (a < area.size() && d < directorySize) {
        const std::uint32_t wanted = area[a];
        const RoadMeshEntry& entry = *road.GetMeshEntry(d);
        if (wanted < entry.meshCode) {
            ++a;
            continue;
        }
        if (entry.meshCode < wanted) {
            ++d;
            continue;
        }
        NetworkMesh mesh;
        mesh.meshCode = entry.meshCode;
        mesh.directoryIndex = d;
        MapPoint corner{};
        m_pCommon->MeshToPoint(mesh.meshCode, 0, 0, &corner);
        mesh.level = NetworkMeshLevel(DistanceToMesh(start, corner), DistanceToMesh(goal, corner), radii);
        // A walker's ends are matched on the roads of the walking class mask, the footpaths of the last
        // level among them, which the levels by distance never reach: the meshes of the ends are read at
        // that level, so that the links the ends lie on are in the network.
        if (network->moveType != ROUTE_MOVE_CAR &&
            (mesh.meshCode == network->start.meshCode || mesh.meshCode == network->goal.meshCode)) {
            mesh.level = std::max(mesh.level, RoadLevelOfClassMask(ROUTE_CLASS_MASK_WALK));
        }
        // A car on narrow streets is led along them to its first road: the meshes round it hold them.
        if (network->moveType == ROUTE_MOVE_CAR && network->streetsAround &&
            DistanceToMesh(*network->streetsAround, corner) <= kStreetReach) {
            mesh.level = ROAD_LEVEL_COUNT;
        }
        // A mesh whose tables the file does not hold cannot be read: it is laid out without records, since
        // its directory's counts, which a damaged file may make any size, would only size the arrays.
        const bool inFile = std::all_of(std::begin(kNetworkTables), std::end(kNetworkTables),
                                        [&](int table) { return road.IsTableInFile(d, table, mesh.level); });
        if (inFile) {
            mesh.nodeCount = CRoadNetwork::SumLevelCounts(entry.nodes.perLevel, mesh.level);
            mesh.linkCount = CRoadNetwork::SumLevelCounts(entry.links.perLevel, mesh.level);
            mesh.borderCount = CRoadNetwork::SumLevelCounts(entry.borderJoins.perLevel, mesh.level);
            mesh.regulationBytes = CRoadNetwork::SumLevelSizes(entry.regulations.perLevel, mesh.level);
            mesh.turnAngleBytes = CRoadNetwork::SumLevelSizes(entry.turnAngles.perLevel, mesh.level);
        }
        GetRevisionCounts(mesh.meshCode, &mesh.addedNodes, &mesh.addedLinks);
        meshes.push_back(mesh);
        ++a; // an area code given twice is taken once
        ++d;
    }
    return meshes;
}

bool CRouteEngine::ReadNetworkMesh(const NetworkMesh& mesh, bool full, SearchNetwork* network) {
    CRoadNetwork& road = *network->roadNetwork;
    const std::int32_t directory = road.FindMesh(mesh.meshCode);
    // Each table must fill exactly the room laid out for it, or the read would write into other meshes.
    const auto fits = [&](int tableBit, std::int64_t bytes) {
        return road.GetTableSize(directory, tableBit, mesh.level) == bytes;
    };
    bool read = directory >= 0 && fits(ROAD_TABLE_NODE, std::int64_t{mesh.nodeCount} * ROAD_NODE_SIZE) &&
                fits(ROAD_TABLE_LINK, std::int64_t{mesh.linkCount} * ROAD_LINK_SIZE) &&
                (!full || (fits(ROAD_TABLE_LINK_EXT, std::int64_t{mesh.linkCount} * ROAD_LINK_EXT_SIZE) &&
                           fits(ROAD_TABLE_REGULATION, mesh.regulationBytes) &&
                           fits(ROAD_TABLE_5, mesh.turnAngleBytes)));
    if (read) {
        read = road.ReadTables(directory, mesh.level, network->nodes.data() + mesh.nodeOffset,
                               network->links.data() + mesh.linkOffset,
                               full ? network->linkExtras.data() + mesh.extraOffset : nullptr, nullptr,
                               full ? network->regulations.data() + mesh.regulationOffset : nullptr,
                               full ? network->turnAngles.data() + mesh.turnAngleOffset : nullptr, nullptr,
                               nullptr, nullptr) == 0;
    }
    if (read) {
        for (std::int32_t n = 0; n < mesh.nodeCount; ++n) {
            RoadNode node{};
            network->GetNode(mesh.firstNode + n, &node);
            node.firstOut = Renumber(node.firstOut, mesh.linkCount, mesh.firstLink);
            node.firstIn = Renumber(node.firstIn, mesh.linkCount, mesh.firstLink);
            network->PutNode(mesh.firstNode + n, node);
        }
        for (std::int32_t l = 0; l < mesh.linkCount; ++l) {
            const std::int32_t index = mesh.firstLink + l;
            RoadLink link{};
            network->GetBuiltLink(index, &link);
            link.fromNode = Renumber(link.fromNode, mesh.nodeCount, mesh.firstNode);
            link.toNode = Renumber(link.toNode, mesh.nodeCount, mesh.firstNode);
            link.nextOut = Renumber(link.nextOut, mesh.linkCount, mesh.firstLink);
            link.nextIn = Renumber(link.nextIn, mesh.linkCount, mesh.firstLink);
            network->PutLink(index, link);
            RoadLinkExt extra{};
            if (network->GetBuiltLinkExt(index, &extra)) {
                // Offsets into the mesh's own regulation and turn-angle data move with it into the merged
                // buffers; one beyond the mesh's data would read another mesh's records.
                extra.regulationOffset =
                    Renumber(extra.regulationOffset, mesh.regulationBytes, mesh.regulationOffset);
                extra.turnAnglesOffset =
                    Renumber(extra.turnAnglesOffset, mesh.turnAngleBytes, mesh.turnAngleOffset);
                network->PutLinkExt(index, extra);
            }
        }
    } else {
        EmptyNodes(network, mesh.firstNode, mesh.FirstAddedNode());
        EmptyLinks(network, mesh.firstLink, mesh.FirstBorderLink());
    }
    // Room the revision file reserved stays empty where its records do not fill it.
    EmptyNodes(network, mesh.FirstAddedNode(), mesh.NodeEnd());
    EmptyLinks(network, mesh.FirstAddedLink(), mesh.LinkEnd());
    return read;
}

std::int32_t CRouteEngine::BuildNetwork(MeshCodeList& area, std::int32_t buildMode, SearchNetwork* network) {
    if (!area.empty()) {
        std::qsort(area.data(), area.size(), sizeof area[0], CompareMeshCodes);
    }
    const bool full = buildMode == NETWORK_BUILD_FULL;
    CRoadNetwork* road = network->roadNetwork;
    const bool haveRoads = road != nullptr && m_pCommon != nullptr;
    const MapPoint start = network->start.requestedPoint;
    const MapPoint goal = network->goal.requestedPoint;

    // Level-4 and pruning radii around the start and the goal.
    NetworkRadii radii;
    radii.farDistance = m_FarDistance;
    std::int32_t startHalfSide = 0;
    std::int32_t goalHalfSide = 0;
    if (haveRoads) {
        if (m_DetailRadius == 0) {
            radii.startDetail =
                DetailRadiusOfDensity(road->GetRoadDensity(network->start.meshCode, kDensityLevelDetail));
            radii.goalDetail =
                DetailRadiusOfDensity(road->GetRoadDensity(network->goal.meshCode, kDensityLevelDetail));
        } else {
            radii.startDetail = m_DetailRadius;
            radii.goalDetail = m_DetailRadius;
        }
        startHalfSide = LinkCountRadius(start, radii.startDetail == -1 ? m_FallbackRadius : radii.startDetail,
                                        kStartRadiusStep, road);
        goalHalfSide = LinkCountRadius(goal, radii.goalDetail == -1 ? m_FallbackRadius : radii.goalDetail,
                                       kGoalRadiusStep, road);
        if (m_MiddleRadius == 0) {
            radii.startMiddle =
                MiddleRadiusOfDensity(road->GetRoadDensity(network->start.meshCode, kDensityLevelMiddle));
            radii.goalMiddle =
                MiddleRadiusOfDensity(road->GetRoadDensity(network->goal.meshCode, kDensityLevelMiddle));
        } else {
            radii.startMiddle = m_MiddleRadius;
            radii.goalMiddle = m_MiddleRadius;
        }
    }
    if (m_CancelFlag == 1) {
        return ROUTE_ERR_CANCELLED;
    }

    std::vector<NetworkMesh> meshes;
    try {
        if (haveRoads) {
            meshes = ChooseNetworkMeshes(area, radii, network);
        }
    } catch (CMemoryException& e) {
        e.Delete();
        return ROUTE_ERR_NO_MEMORY;
    }
    NetworkTotals totals;
    if (!LayOutNetworkMeshes(meshes, &totals)) {
        return ROUTE_ERR_NO_MEMORY;
    }
    network->meshes = std::move(meshes);
    network->nodeInfoTables.clear(); // copied by list index, of the meshes before
    if (m_CancelFlag == 1) {
        return ROUTE_ERR_CANCELLED;
    }
    ResetNetworkMemo();

    if (!AllocateNetworkArrays(totals, full, network)) {
        return ROUTE_ERR_NO_MEMORY;
    }
    if (m_CancelFlag == 1) {
        return ROUTE_ERR_CANCELLED;
    }
    for (NetworkMesh& mesh : network->meshes) {
        ReadNetworkMesh(mesh, full, network);
        const std::int32_t revised = ApplyRevision(network, &mesh);
        if (revised != 0) {
            return revised;
        }
        if (m_CancelFlag == 1) {
            return ROUTE_ERR_CANCELLED;
        }
    }

    if (network->HasLinkExtras()) {
        const std::int32_t pruned = PruneSmallRoads(startHalfSide, goalHalfSide, network);
        if (pruned != 0) {
            return pruned;
        }
    }
    const std::int32_t joined = JoinBorderLinks(network);
    if (joined != 0) {
        return joined;
    }
    network->start.rootLink = -1;
    network->goal.rootLink = -1;
    return 0;
}
