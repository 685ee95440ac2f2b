// Square grids of side x side nodes 40 units apart in one mesh, of narrow streets (class 8) or of class-4
// roads, for the starts of a car in their middle: far east of the grid a class-4 road with the goal beside
// its middle, which a class-4 road from the grid's east edge reaches or not; and, in a dense grid, a class-4
// road that ends 20 units north-east of every node.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"

#include <memory>
#include <vector>

namespace benchgrid {

enum class GridKind {
    DenseStreetsUnreachableGoal, // streets, a road that ends at every node, no road out
    StreetsOneRoadOut,           // streets, one road out to the goal
    DenseStreetsRoadOut,         // streets, a road that ends at every node, and the road out
    Roads,                       // the same drawing as the last of class-4 roads
};

// The index of a grid node, as AddGridNodes adds them.
inline std::int32_t GridNode(int side, int column, int row) {
    return row * side + column;
}

// The nodes of a square grid of side x side nodes spacing apart, row by row from the corner, as the mesh's
// first nodes.
inline void AddGridNodes(RoadMeshModel& mesh, int side, RoadLocalPoint corner, std::int32_t spacing) {
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            mesh.nodes.push_back({{corner.x + column * spacing, corner.y + row * spacing}, 0, 3, {}});
        }
    }
}

// At each node of the grid a class-4 road that ends 20 units north-east of it.
inline void AddRoadsThatEnd(RoadMeshModel& mesh, int side) {
    for (int k = 0; k < side * side; ++k) {
        const RoadLocalPoint at = mesh.nodes[static_cast<std::size_t>(k)].position;
        mesh.nodes.push_back({{at.x + 14, at.y + 14}, 0, 3, {}});
        mesh.links.push_back(RoadModelLinkOfClass(k, side * side + k, 4));
    }
}

// The links of the grid, of one class, row by row: each node's link east, then its link north.
inline void AddGridLinks(RoadMeshModel& mesh, int side, int roadClass) {
    const auto node = [&](int column, int row) { return GridNode(side, column, row); };
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            if (column + 1 < side) {
                mesh.links.push_back(
                    RoadModelLinkOfClass(node(column, row), node(column + 1, row), roadClass));
            }
            if (row + 1 < side) {
                mesh.links.push_back(
                    RoadModelLinkOfClass(node(column, row), node(column, row + 1), roadClass));
            }
        }
    }
}

struct StreetGrid {
    static constexpr std::int32_t kSpacing = 40;
    static constexpr RoadLocalPoint kCorner{500, 500};

    StreetGrid(GridKind kind, int side) : side(side) {
        RoadMeshModel mesh;
        mesh.meshCode = 533946;
        AddGridNodes(mesh, side, kCorner, kSpacing);
        // Roads first: a mesh lists its links by level.
        if (kind != GridKind::StreetsOneRoadOut) {
            AddRoadsThatEnd(mesh, side);
        }
        const auto far = static_cast<std::int32_t>(mesh.nodes.size());
        const std::int32_t farX = kCorner.x + side * kSpacing + 4000;
        mesh.nodes.push_back({{farX, kCorner.y}, 0, 3, {}});
        mesh.nodes.push_back({{farX, kCorner.y + side * kSpacing}, 0, 3, {}});
        mesh.links.push_back(RoadModelLinkOfClass(far, far + 1, 4));
        if (kind != GridKind::DenseStreetsUnreachableGoal) {
            mesh.links.push_back(RoadModelLinkOfClass(GridNode(side, side - 1, side / 2), far + 1, 4));
        }
        AddGridLinks(mesh, side, kind == GridKind::Roads ? 4 : 8);
        files = WriteRoadData({mesh}, {});
        const MapPoint corner = RoadMeshCorner(533946);
        goal = MapPoint{corner.x + farX + 10, corner.y + kCorner.y + side * kSpacing / 2};
        car = At(side / 2, side / 2, kSpacing / 2, 0);
    }
    // A point of the grid, by a node and an offset from it.
    MapPoint At(int column, int row, std::int32_t dx, std::int32_t dy) const {
        const MapPoint corner = RoadMeshCorner(533946);
        return {corner.x + kCorner.x + column * kSpacing + dx, corner.y + kCorner.y + row * kSpacing + dy};
    }

    int side = 0;
    RoadDataFiles files;
    MapPoint goal{};
    MapPoint car{};
};

// A written road network opened as the road layer, and requests of three route conditions over it.
struct CGridWorld {
    explicit CGridWorld(const RoadDataFiles& files) {
        files.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    }
    std::int32_t Search(MapPoint from, double heading, MapPoint goal) {
        return engine.SearchRoutes(road.get(), &from, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr,
                                   0, heading, ROUTE_MOVE_CAR, conditions, 0);
    }
    // The searches one request makes.
    double SearchesOf(MapPoint from, double heading, MapPoint goal) {
        engine.searches = 0;
        Search(from, heading, goal);
        return static_cast<double>(engine.searches);
    }

    const CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CCountingRouteEngine engine{&common};
    std::vector<SearchCondition> conditions{{2, 0, 1, 1, 0, 0}, {2, 2, 1, 1, 0, 0}, {1, 2, 0, 0, 0, 0}};
};

} // namespace benchgrid
