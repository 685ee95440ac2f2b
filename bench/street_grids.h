// Square grids of side x side nodes 40 units apart in one mesh, of narrow streets (class 8) or of class-4
// roads, for the starts of a car in their middle: far east of the grid a class-4 road with the goal beside
// its middle, which a class-4 road from the grid's east edge reaches or not; in a dense grid, a class-4
// road that ends 20 units north-east of every node; and bans along paths of the grid's nodes. A world opens
// such a grid and counts what the searches of a request did.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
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

// Nodes of the mesh in the order they are driven.
using NodePath = std::vector<std::int32_t>;

// For each path, no entry into its last link after the links before it: one regulation, in force at all
// times, on the link between the path's last two nodes, naming the links driven before it, the latest
// first. Two nodes in a row are joined by one link of the mesh.
inline void AddBans(RoadMeshModel& mesh, const std::vector<NodePath>& paths) {
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> linkBetween;
    for (std::size_t k = 0; k < mesh.links.size(); ++k) {
        const RoadModelLink& link = mesh.links[k];
        linkBetween[std::minmax(link.from, link.to)] = static_cast<std::int32_t>(k);
    }
    const auto link = [&](std::int32_t a, std::int32_t b) { return linkBetween.at(std::minmax(a, b)); };
    for (const NodePath& path : paths) {
        const std::size_t last = path.size() - 1;
        RoadModelRegulation ban;
        const std::int32_t regulated = link(path[last - 1], path[last]);
        // Which way the regulated link is driven: kind 2 along its drawing, 1 against it.
        ban.kind = mesh.links[static_cast<std::size_t>(regulated)].from == path[last - 1] ? 2 : 1;
        ban.refs.push_back({regulated, mesh.meshCode});
        for (std::size_t k = last - 1; k > 0; --k) {
            ban.refs.push_back({link(path[k - 1], path[k]), mesh.meshCode});
        }
        mesh.regulations.push_back(std::move(ban));
    }
}

struct StreetGrid {
    static constexpr std::int32_t kSpacing = 40;
    static constexpr RoadLocalPoint kCorner{500, 500};

    StreetGrid(GridKind kind, int side, const std::vector<NodePath>& bans = {}) : side(side) {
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
        AddBans(mesh, bans);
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

// The route engine, counting the searches it makes and, summed over them, the labels each set (copies
// included) and the copies of links it made, as the network holds them after each search; and the banned
// paths' first links of the network the last search read.
class CLabelCountingRouteEngine : public CCountingRouteEngine {
public:
    using CCountingRouteEngine::CCountingRouteEngine;
    std::int32_t SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                           std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                           double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network) override {
        const std::int32_t result = CCountingRouteEngine::SearchOne(
            start, startRoadType, goal, goalRoadType, heading, matchRadius, matchMaxAngle, oldRoute, network);
        labels += static_cast<std::int64_t>(network->labelled.size());
        copies += static_cast<std::int64_t>(network->copies.size());
        banFirstLinks = static_cast<std::int64_t>(network->banPaths.states.size()) - 1;
        return result;
    }
    std::int64_t labels = 0;
    std::int64_t copies = 0;
    std::int64_t banFirstLinks = 0;
};

// What the searches of one request did.
struct RequestCounts {
    double searches = 0;
    double labels = 0;        // labels set, copies included
    double copies = 0;        // links labelled apart after a banned path's first links
    double banFirstLinks = 0; // the banned paths' first links the network holds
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
        return CountsOf(from, heading, goal).searches;
    }
    RequestCounts CountsOf(MapPoint from, double heading, MapPoint goal) {
        engine.searches = engine.labels = engine.copies = engine.banFirstLinks = 0;
        Search(from, heading, goal);
        return {static_cast<double>(engine.searches), static_cast<double>(engine.labels),
                static_cast<double>(engine.copies), static_cast<double>(engine.banFirstLinks)};
    }

    const CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CLabelCountingRouteEngine engine{&common};
    std::vector<SearchCondition> conditions{{2, 0, 1, 1, 0, 0}, {2, 2, 1, 1, 0, 0}, {1, 2, 0, 0, 0, 0}};
};

} // namespace benchgrid
