// A route engine whose members the route tests may look at and set, and search networks laid out from a
// road network's mesh directory.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_sketch.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTestRouteEngine : public CRouteEngine {
public:
    using CRouteEngine::CostSpeed;
    using CRouteEngine::CRouteEngine;
    using CRouteEngine::LinkCountRadius;
    using CRouteEngine::ResetRoutes;

    using CRouteEngine::m_ActiveCostTable;
    using CRouteEngine::m_AreaMode;
    using CRouteEngine::m_Bit15Surcharge;
    using CRouteEngine::m_CancelFlag;
    using CRouteEngine::m_CorridorPath;
    using CRouteEngine::m_CostTables;
    using CRouteEngine::m_CostVariant;
    using CRouteEngine::m_DetailRadius;
    using CRouteEngine::m_DistrustCount;
    using CRouteEngine::m_FallbackRadius;
    using CRouteEngine::m_FarDistance;
    using CRouteEngine::m_FixCount;
    using CRouteEngine::m_FixHistory;
    using CRouteEngine::m_HighwaySpeed;
    using CRouteEngine::m_IntList;
    using CRouteEngine::m_JoinDistance;
    using CRouteEngine::m_LeftTurnCost;
    using CRouteEngine::m_MatchCount;
    using CRouteEngine::m_Matched;
    using CRouteEngine::m_MatchHistory;
    using CRouteEngine::m_MatchMaxAngle;
    using CRouteEngine::m_MatchRadius;
    using CRouteEngine::m_MiddleRadius;
    using CRouteEngine::m_NetworkMemo;
    using CRouteEngine::m_NodeBit0Cost;
    using CRouteEngine::m_NodeBit5Cost;
    using CRouteEngine::m_nRevisionCount;
    using CRouteEngine::m_pCommon;
    using CRouteEngine::m_pRevisionFile;
    using CRouteEngine::m_RegulationTimeMode;
    using CRouteEngine::m_RevisionPath;
    using CRouteEngine::m_RightTurnCost;
    using CRouteEngine::m_RoadSpeed;
    using CRouteEngine::m_RoadWeight;
    using CRouteEngine::m_Routes;
    using CRouteEngine::m_Running;
    using CRouteEngine::m_SelectedIndex;
    using CRouteEngine::m_SelectedRoute;
    using CRouteEngine::m_StraightCost;
    using CRouteEngine::m_UseGpsCourse;
    using CRouteEngine::m_WorkerThread;
};

// The route engine, counting the searches it makes (each try of a request is one).
class CCountingRouteEngine : public CTestRouteEngine {
public:
    using CTestRouteEngine::CTestRouteEngine;
    std::int32_t SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                           std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                           double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network) override {
        ++searches;
        return CRouteEngine::SearchOne(start, startRoadType, goal, goalRoadType, heading, matchRadius,
                                       matchMaxAngle, oldRoute, network);
    }
    std::int64_t searches = 0;
};

// The network meshes of every mesh of a road network's directory at a level, as a build lays them out,
// with the nodes and links that added(meshCode, &nodes, &links) says a revision adds.
inline std::vector<NetworkMesh>
NetworkMeshesOf(const CRoadNetwork& road, int level,
                const std::function<void(std::uint32_t, std::int32_t*, std::int32_t*)>& added = {}) {
    std::vector<NetworkMesh> meshes;
    for (std::int32_t d = 0; d < road.GetMeshCount(); ++d) {
        const RoadMeshEntry& entry = *road.GetMeshEntry(d);
        NetworkMesh mesh;
        mesh.meshCode = entry.meshCode;
        mesh.directoryIndex = d;
        mesh.level = level;
        mesh.nodeCount = CRoadNetwork::SumLevelCounts(entry.nodes.perLevel, level);
        mesh.linkCount = CRoadNetwork::SumLevelCounts(entry.links.perLevel, level);
        mesh.borderCount = CRoadNetwork::SumLevelCounts(entry.borderJoins.perLevel, level);
        mesh.regulationBytes = CRoadNetwork::SumLevelSizes(entry.regulations.perLevel, level);
        mesh.turnAngleBytes = CRoadNetwork::SumLevelSizes(entry.turnAngles.perLevel, level);
        if (added) {
            added(mesh.meshCode, &mesh.addedNodes, &mesh.addedLinks);
        }
        meshes.push_back(mesh);
    }
    return meshes;
}

// The drawn names of the route's links ("AB BE"): the start piece carries its real link's name.
inline std::string LinkNames(const CRoadSketch& sketch, const RouteRecord& route) {
    std::string names;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        names +=
            (names.empty() ? "" : " ") + sketch.LinkName(route.nodes[k].meshCode, route.nodes[k].linkIndex);
    }
    return names;
}

// A drawn road network on a temporary device, opened, with an engine and a search network over it: the
// steps of a search one at a time, and the network indexes of the drawing's nodes and links.
class CSketchedSearch {
public:
    explicit CSketchedSearch(const CRoadSketch& drawn) : sketch(drawn) {
        sketch.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
        network.roadNetwork = road.get();
    }

    // Endpoint matching with the class mask of any road and the engine's radius.
    std::int32_t Match(MapPoint start, MapPoint goal, double heading = -1.0) {
        return engine.MatchEndpoints(&start, 0x7F, &goal, 0x7F, heading, engine.m_MatchRadius,
                                     engine.m_MatchMaxAngle, &network);
    }
    // The build over every mesh of the drawing (or the area given).
    std::int32_t Build(std::int32_t mode = NETWORK_BUILD_FULL) {
        MeshCodeList area = sketch.MeshCodes();
        return engine.BuildNetwork(area, mode, &network);
    }
    std::int32_t Build(MeshCodeList area, std::int32_t mode) {
        return engine.BuildNetwork(area, mode, &network);
    }

    // The network index of a drawn link ("AB"; its piece at the first node named) or node.
    std::int32_t Link(std::string_view ends) {
        const RoadLinkRef ref = sketch.Link(ends);
        return engine.GetNetworkLink(ref.meshCode, ref.link, &network);
    }
    std::int32_t Node(std::string_view letter, std::uint32_t meshCode = 0) {
        const RoadNodeRef ref = sketch.Node(letter, meshCode);
        return engine.GetNetworkNode(ref.meshCode, ref.node, &network);
    }
    RoadLink LinkAt(std::int32_t index) const {
        RoadLink link{};
        network.GetLink(index, &link);
        return link;
    }
    RoadNode NodeAt(std::int32_t index) const {
        RoadNode node{};
        network.GetNode(index, &node);
        return node;
    }
    // The links of a node's out chain or in chain, in chain order.
    std::vector<std::int32_t> Chain(std::int32_t node, bool outChain) const {
        std::vector<std::int32_t> links;
        const RoadNode record = NodeAt(node);
        WalkLinkChain(network.LinkTable(), outChain ? record.firstOut : record.firstIn, outChain,
                      [&](std::int32_t index, const RoadLink&) {
                          links.push_back(index);
                          return true;
                      });
        return links;
    }

    CRoadSketch sketch;
    CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CTestRouteEngine engine{&common};
    SearchNetwork network;
};
