// Pruning of small roads: in the meshes read at level 4, the small roads (links of level 4 that are no
// main road) are closed unless they come near the start or the goal, so that the search does not wander
// through every side street of the area. "Near" is a square around each endpoint; while one holds more than
// 5000 small roads it shrinks by 500 map units, down to 1000, and the pass runs again.
//
// The links the start and the goal were matched to are never closed: with a square smaller than the match
// radius a matched link can lie outside it, and closing it would cut the endpoint off the network.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

#include <algorithm>

namespace {

constexpr std::int32_t kCrowdedSquare = 5000; // small roads in a square above which it shrinks
constexpr std::int32_t kShrinkStep = 500;
constexpr std::int32_t kSmallestHalfSide = 1000;
constexpr std::int32_t kMeshSide = 10000;
constexpr int kPrunedLevel = 4;

// A square around an endpoint in the local coordinates of the mesh at hand.
struct Square {
    std::int64_t left;
    std::int64_t right;
    std::int64_t bottom;
    std::int64_t top;

    // Whether a shape's box lies partly inside (open comparisons: touching an edge is not inside).
    bool Meets(const LinkShapeHeader& box) const {
        return box.minX < right && left < box.maxX && bottom < box.maxY && box.minY < top;
    }
};

// A small road may be closed: facility kind below 2, field B below 3 and field A neither 1 nor 2.
bool IsSmallRoad(std::uint32_t attribute) {
    const int a = RoadFieldAOf(attribute);
    return RoadFacilityOf(attribute) < 2 && RoadFieldBOf(attribute) < 3 && a != 1 && a != 2;
}

// An endpoint as the pruning sees it: its point's mesh and place in it, and its square's half side.
struct PruningEndpoint {
    std::uint32_t meshCode = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t halfSide = 0;
    std::int32_t count = 0; // small roads met in the square in this pass
    std::int32_t matchedLink = -1;

    Square SquareIn(const CNaviCommon& common, std::uint32_t mesh) const {
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        common.GetMeshOffset(mesh, meshCode, 2, &columns, &rows);
        const std::int64_t cx = x + std::int64_t{columns} * kMeshSide;
        const std::int64_t cy = y + std::int64_t{rows} * kMeshSide;
        return Square{cx - halfSide, cx + halfSide, cy - halfSide, cy + halfSide};
    }

    // Shrinks a crowded square; true when it shrank.
    bool Shrink() {
        if (count <= kCrowdedSquare || halfSide <= kSmallestHalfSide) {
            return false;
        }
        halfSide = std::max(halfSide - kShrinkStep, kSmallestHalfSide);
        return true;
    }
};

} // namespace

std::int32_t CRouteEngine::PruneSmallRoads(std::int32_t startHalfSide, std::int32_t goalHalfSide,
                                           SearchNetwork* network) {
    CRoadNetwork* road = network->roadNetwork;
    if (road == nullptr || m_pCommon == nullptr) {
        return 0;
    }
    const auto endpoint = [&](const RouteEndpoint& matched, std::int32_t halfSide) {
        PruningEndpoint e;
        m_pCommon->GetMeshCodeOfPoint(&matched.requestedPoint, 2, &e.meshCode, &e.x, &e.y);
        e.halfSide = halfSide;
        e.matchedLink = GetNetworkLink(matched.meshCode, matched.linkIndex, network);
        return e;
    };
    PruningEndpoint start = endpoint(network->start, startHalfSide);
    PruningEndpoint goal = endpoint(network->goal, goalHalfSide);

    for (bool shrank = true; shrank;) {
        start.count = 0;
        goal.count = 0;
        for (const NetworkMesh& mesh : network->meshes) {
            if (mesh.level != kPrunedLevel) {
                continue;
            }
            const Square startSquare = start.SquareIn(*m_pCommon, mesh.meshCode);
            const Square goalSquare = goal.SquareIn(*m_pCommon, mesh.meshCode);
            const std::int32_t shapeBytes =
                road->GetTableSize(mesh.directoryIndex, ROAD_TABLE_SHAPE, kPrunedLevel);
            std::vector<std::uint8_t> shapes;
            try {
                shapes.resize(static_cast<std::size_t>(std::max(shapeBytes, 0)));
            } catch (CMemoryException& e) {
                e.Delete();
                continue; // the mesh keeps its small roads
            }
            if (shapeBytes >= 0 &&
                road->ReadTables(mesh.directoryIndex, kPrunedLevel, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr, shapes.data(), nullptr) == 0) {
                const CRoadTable shapeTable(shapes.data(), shapes.size());
                const RoadMeshEntry* entry = road->GetMeshEntry(mesh.directoryIndex);
                const std::int32_t belowLevel4 =
                    entry != nullptr ? CRoadNetwork::SumLevelCounts(entry->links.perLevel, kPrunedLevel - 1)
                                     : 0;
                for (std::int32_t l = std::clamp(belowLevel4, 0, mesh.linkCount); l < mesh.linkCount; ++l) {
                    const std::int32_t index = mesh.firstLink + l;
                    RoadLink link{};
                    RoadLinkExt extra{};
                    if (!network->GetBuiltLink(index, &link) || !IsSmallRoad(link.attribute) ||
                        !network->GetBuiltLinkExt(index, &extra)) {
                        continue;
                    }
                    const std::uint8_t* head = shapeTable.At(extra.shapeOffset, ROAD_SHAPE_HEAD_SIZE);
                    if (head == nullptr) {
                        continue;
                    }
                    const LinkShapeHeader box = DecodeLinkShapeHeader(head);
                    const bool nearStart = startSquare.Meets(box);
                    const bool nearGoal = goalSquare.Meets(box);
                    start.count += nearStart ? 1 : 0;
                    goal.count += nearGoal ? 1 : 0;
                    if (!nearStart && !nearGoal && index != start.matchedLink && index != goal.matchedLink) {
                        link.attribute = WithRoadOneWay(link.attribute, ROAD_ONE_WAY_CLOSED);
                        network->PutLink(index, link);
                    }
                }
            }
            if (m_CancelFlag == 1) {
                return ROUTE_ERR_CANCELLED;
            }
        }
        const bool startShrank = start.Shrink();
        const bool goalShrank = goal.Shrink();
        shrank = startShrank || goalShrank;
    }
    return 0;
}
