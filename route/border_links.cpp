// Border links: zero-length links that join a node on a mesh edge to the same place in the neighbouring
// mesh. Every mesh has one reserved per BorderNodeLink record of its loaded levels; each pair of neighbours
// is joined once, from the mesh whose east or north neighbour the other is, so records that point west or
// south, or to a mesh outside the network, leave their border link unjoined (no nodes, in no chain).
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

#include <optional>

namespace {

// An unjoined border link: road class 15, field A 2, facility kind 15, open, no nodes, length 0.
constexpr std::uint32_t kUnjoinedAttribute = 0x3C2F;
// A joined border link takes the attribute word of a link at its from node with facility kind 15 and
// without one-way, surcharge and upper bits.
constexpr std::uint32_t kKeptBits = 0x7CFF;
constexpr std::uint32_t kBorderFacility = 0x3C00;
constexpr int kBorderFacilityKind = 15;

} // namespace

std::int32_t CRouteEngine::JoinBorderLinks(SearchNetwork* network) {
    for (const NetworkMesh& mesh : network->meshes) {
        for (std::int32_t k = 0; k < mesh.borderCount; ++k) {
            network->PutLink(mesh.FirstBorderLink() + k, RoadLink{-1, -1, kUnjoinedAttribute, 0, -1, -1});
            network->PutLinkExt(mesh.FirstBorderLink() + k, RoadLinkExt{-1, -1, -1, -1});
        }
        JoinMeshBorders(mesh, network);
        if (m_CancelFlag == 1) {
            return ROUTE_ERR_CANCELLED;
        }
    }
    return 0;
}

void CRouteEngine::JoinMeshBorders(const NetworkMesh& mesh, SearchNetwork* network) {
    CRoadNetwork* road = network->roadNetwork;
    if (mesh.borderCount <= 0 || road == nullptr || m_pCommon == nullptr) {
        return;
    }
    // Neighbours outside the network are never joined.
    std::uint32_t east = m_pCommon->MoveMeshCode(mesh.meshCode, 1, 0, 2);
    std::uint32_t north = m_pCommon->MoveMeshCode(mesh.meshCode, 0, 1, 2);
    if (FindNetworkMesh(east, network) < 0) {
        east = 0;
    }
    if (FindNetworkMesh(north, network) < 0) {
        north = 0;
    }
    const std::int32_t directory = road->FindMesh(mesh.meshCode);
    // The table is read into room for exactly the reserved border links.
    if (road->GetTableSize(directory, ROAD_TABLE_3, mesh.level) !=
        std::int64_t{mesh.borderCount} * ROAD_BORDER_SIZE) {
        return;
    }
    std::vector<std::uint8_t> records;
    try {
        records.resize(static_cast<std::size_t>(mesh.borderCount) * ROAD_BORDER_SIZE);
    } catch (CMemoryException& e) {
        e.Delete();
        return;
    }
    if (road->ReadTables(directory, mesh.level, nullptr, nullptr, nullptr, records.data(), nullptr, nullptr,
                         nullptr, nullptr, nullptr) != 0) {
        return;
    }
    const CRoadTable table(records.data(), records.size());
    for (std::int32_t k = 0; k < mesh.borderCount; ++k) {
        BorderNodeLink border{};
        GetBorderNodeLink(table, k, &border);
        if (border.neighbourMesh == 0 || (border.neighbourMesh != east && border.neighbourMesh != north)) {
            continue;
        }
        const std::int32_t link = mesh.FirstBorderLink() + k;
        RoadLink join{-1, -1, kUnjoinedAttribute, 0, -1, -1};
        join.fromNode = border.node >= 0 && border.node < mesh.nodeCount ? mesh.firstNode + border.node : -1;
        join.toNode = GetNetworkNode(border.neighbourMesh, border.neighbourNode, network);
        if (join.fromNode != -1 && join.toNode != -1) {
            // A link of the road data at the node, or at its copy where the node has none (a corner's copy
            // in a mesh where no link meets it): never another border link.
            for (const std::int32_t node : {join.fromNode, join.toNode}) {
                RoadNode record{};
                std::optional<std::uint32_t> model;
                network->GetNode(node, &record);
                // The node's first link, most often of the road data: the chains' walk only where it is not.
                RoadLink firstLink{};
                if (network->GetBuiltLink(record.firstOut >= 0 ? record.firstOut : record.firstIn,
                                          &firstLink) &&
                    RoadFacilityOf(firstLink.attribute) != kBorderFacilityKind) {
                    model = firstLink.attribute;
                }
                for (const bool outChain : {true, false}) {
                    if (model) {
                        break;
                    }
                    WalkLinkChain(network->LinkTable(), outChain ? record.firstOut : record.firstIn, outChain,
                                  [&](std::int32_t, const RoadLink& link) {
                                      if (RoadFacilityOf(link.attribute) == kBorderFacilityKind) {
                                          return true;
                                      }
                                      model = link.attribute;
                                      return false;
                                  });
                    if (model) {
                        break;
                    }
                }
                if (model) {
                    join.attribute = (*model & kKeptBits) | kBorderFacility;
                    break;
                }
            }
        }
        network->PutLink(link, join);
        if (join.fromNode != -1 && join.toNode != -1) {
            AppendToChain(join.fromNode, link, true, network);
            AppendToChain(join.toNode, link, false, network);
        }
    }
}
