// A route engine whose members the route tests may look at and set, and search networks laid out from a
// road network's mesh directory.
#pragma once

#include "road/road_network.h"
#include "route/route_engine.h"

#include <functional>
#include <vector>

class CTestRouteEngine : public CRouteEngine {
public:
    using CRouteEngine::CRouteEngine;
    using CRouteEngine::ResetRoutes;

    using CRouteEngine::m_ActiveCostTable;
    using CRouteEngine::m_AreaMode;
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
    using CRouteEngine::m_IntList;
    using CRouteEngine::m_JoinDistance;
    using CRouteEngine::m_MatchCount;
    using CRouteEngine::m_Matched;
    using CRouteEngine::m_MatchHistory;
    using CRouteEngine::m_MatchMaxAngle;
    using CRouteEngine::m_MatchRadius;
    using CRouteEngine::m_MiddleRadius;
    using CRouteEngine::m_NetworkMemo;
    using CRouteEngine::m_pCommon;
    using CRouteEngine::m_pRevisionFile;
    using CRouteEngine::m_RegulationTimeMode;
    using CRouteEngine::m_RevisionPath;
    using CRouteEngine::m_RoadWeight;
    using CRouteEngine::m_Routes;
    using CRouteEngine::m_Running;
    using CRouteEngine::m_SelectedIndex;
    using CRouteEngine::m_SelectedRoute;
    using CRouteEngine::m_UseGpsCourse;
    using CRouteEngine::m_WorkerThread;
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
