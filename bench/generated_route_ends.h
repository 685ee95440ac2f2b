// The start and goal of the benchmarks that route across a generated road network: on the national roads of
// the west and the east end of the middle row of meshes, which the highway joins, so that the route between
// them runs the network's whole width.
#pragma once

#include "common/navi_common.h"
#include "tools/writers/road_network_generator.h"

inline void GeneratedRouteEnds(const CNaviCommon& common, const RoadNetworkDesc& desc, MapPoint* start,
                               MapPoint* goal) {
    const RoadMeshCell corner = RoadMeshCellOf(desc.southWestMesh);
    const std::int32_t middleRow = corner.row + desc.meshRows / 2;
    common.MeshToPoint(RoadMeshCodeAt({corner.column, middleRow}), 5000, 2600, start);
    common.MeshToPoint(RoadMeshCodeAt({corner.column + desc.meshColumns - 1, middleRow}), 5000, 7400, goal);
}
