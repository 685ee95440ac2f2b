// A search network of a road network that has one mesh, read straight from its tables: with a single mesh
// every network index is the index in the mesh and every merged byte offset the mesh's own, so nothing is
// renumbered. The spare room behind the links and nodes is left empty and every label unreached, for tests
// of the search steps that set the labels and spare links they need.
#pragma once

#include "road/road_network.h"
#include "route/search_network.h"

#include <algorithm>
#include <cstdint>

inline bool LoadOneMeshNetwork(CRoadNetwork& road, int level, SearchNetwork* network) {
    if (road.GetMeshCount() != 1) {
        return false;
    }
    const RoadMeshEntry& entry = *road.GetMeshEntry(0);
    NetworkMesh mesh;
    mesh.meshCode = entry.meshCode;
    mesh.directoryIndex = 0;
    mesh.level = level;
    mesh.nodeCount = CRoadNetwork::SumLevelCounts(entry.nodes.perLevel, level);
    mesh.linkCount = CRoadNetwork::SumLevelCounts(entry.links.perLevel, level);
    mesh.regulationBytes = CRoadNetwork::SumLevelSizes(entry.regulations.perLevel, level);
    mesh.turnAngleBytes = CRoadNetwork::SumLevelSizes(entry.turnAngles.perLevel, level);
    network->meshes = {mesh};
    NetworkTotals totals;
    if (!LayOutNetworkMeshes(network->meshes, &totals)) {
        return false;
    }
    const auto links = static_cast<std::size_t>(totals.links + SEARCH_NETWORK_SPARE_LINKS);
    network->nodes.assign(
        static_cast<std::size_t>(totals.nodes + SEARCH_NETWORK_SPARE_NODES) * ROAD_NODE_SIZE, 0xFF);
    network->links.assign(links * ROAD_LINK_SIZE, 0xFF);
    network->linkExtras.assign(links * ROAD_LINK_EXT_SIZE, 0xFF);
    network->regulations.assign(
        static_cast<std::size_t>(totals.regulationBytes + SEARCH_NETWORK_REGULATION_SPARE), 0);
    std::fill_n(network->regulations.begin() + totals.regulationBytes + SEARCH_NETWORK_REGULATION_END_MARK, 4,
                0xFF);
    network->turnAngles.assign(static_cast<std::size_t>(totals.turnAngleBytes), 0);
    if (road.ReadTables(0, level, network->nodes.data(), network->links.data(), network->linkExtras.data(),
                        nullptr, network->regulations.data(), network->turnAngles.data(), nullptr, nullptr,
                        nullptr) != 0) {
        return false;
    }
    network->nodeCount = totals.nodes;
    network->linkCount = totals.links;
    network->roadNetwork = &road;
    network->costs.assign(links, -1);
    network->predecessors.assign(links, -1);
    network->directions.assign(links, 0);
    network->elapsedTimes.assign(links, -1);
    return true;
}
