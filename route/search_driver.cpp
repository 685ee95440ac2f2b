// One route search from a start to a goal under one wanted route kind: the start attached to the road, the
// search area and the network (on the first kind of a request only), the costs, the goal attached to the
// road, the labels, the old route marked during a re-route, the approach to a one-way goal street, and the
// search itself.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "route/mesh_grid.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"
#include "route/start_roads.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kBoxMargin = 5000;
constexpr std::int32_t kCorridorLimit = 100000; // straight distances up to this get a corridor by radius
// First-level meshes per side of the mesh grid: mesh codes give their rows and columns two digits each.
constexpr std::int64_t kMeshGridSide = 100;
} // namespace

bool IsInMeshGrid(const MapPoint& point) {
    const std::int64_t x = std::int64_t{point.x} + MAP_GRID_OFFSET_X;
    const std::int64_t y = std::int64_t{point.y} + MAP_GRID_OFFSET_Y;
    constexpr std::int64_t side = kMeshGridSide * MAP_UNITS_PER_MESH1;
    return x >= 0 && x < side && y >= 0 && y < side;
}

std::optional<MeshGridBox> ClipToMeshGrid(std::int64_t west, std::int64_t south, std::int64_t east,
                                          std::int64_t north) {
    constexpr std::int64_t side = kMeshGridSide * MAP_UNITS_PER_MESH1;
    const std::int64_t low[2] = {-std::int64_t{MAP_GRID_OFFSET_X}, -std::int64_t{MAP_GRID_OFFSET_Y}};
    const std::int64_t high[2] = {low[0] + side - 1, low[1] + side - 1};
    if (east < low[0] || west > high[0] || north < low[1] || south > high[1] || east < west || north < south)
        return std::nullopt;
    return MeshGridBox{static_cast<std::int32_t>(std::max(west, low[0])),
                       static_cast<std::int32_t>(std::max(south, low[1])),
                       static_cast<std::int32_t>(std::min(east, high[0])),
                       static_cast<std::int32_t>(std::min(north, high[1]))};
}

std::int32_t CRouteEngine::GetClassMask(std::int32_t moveType, std::int32_t roadType) {
    if (moveType == ROUTE_MOVE_TYPE_2 || moveType == ROUTE_MOVE_WALK) {
        return ROUTE_CLASS_MASK_WALK;
    }
    switch (roadType) {
    case ROUTE_ROAD_ANY:
        return ROUTE_CLASS_MASK_ANY;
    case ROUTE_ROAD_HIGHWAY:
        return ROUTE_CLASS_MASK_HIGHWAY;
    case ROUTE_ROAD_ORDINARY:
        return ROUTE_CLASS_MASK_ORDINARY;
    default:
        return 0;
    }
}

std::int32_t CRouteEngine::SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                                     std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                                     double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network) {
    if (m_pCommon == nullptr || network->roadNetwork == nullptr) {
        return ROUTE_ERR_NO_ROAD_AT_START;
    }
    // A route end that no mesh code can address lies on no road: refused as one far from every road, before
    // any area is worked out around it.
    if (!IsInMeshGrid(ReadMapPoint(start))) {
        return ROUTE_ERR_NO_ROAD_AT_START;
    }
    if (!IsInMeshGrid(ReadMapPoint(goal))) {
        return ROUTE_ERR_NO_ROAD_AT_GOAL;
    }
    const auto cancelled = [&] { return m_CancelFlag.load() == 1; };
    MeshCodeList area;
    m_RegulationTimeMode =
        network->startTime != 0 ? REGULATION_TIME_AT_ARRIVAL : REGULATION_TIME_PERMANENT_ONLY;

    // A long re-route aims at the old route's last node point within the join distance, and is joined to
    // the old route there. The old route itself stays as it is: the network keeps which node was chosen.
    MapPoint localGoal = *goal;
    network->rerouteGoalNode = -1;
    network->rerouteGoalPoint = -1;
    if (network->rerouteJoin == 1 && oldRoute != nullptr &&
        TruncateToInt32(m_pCommon->GetDistance(start, goal)) > m_JoinDistance) {
        for (std::int32_t p = oldRoute->PointCount() - 1; p >= 0; --p) {
            const RoutePoint& point = oldRoute->points[static_cast<std::size_t>(p)];
            if (oldRoute->NodeOf(p) != nullptr &&
                TruncateToInt32(m_pCommon->GetDistance(start, &point.point)) <= m_JoinDistance) {
                localGoal = point.point;
                network->rerouteGoalNode = point.node;
                network->rerouteGoalPoint = p;
                break;
            }
        }
    }

    // The start is matched before the search area is worked out round it: a vehicle that cannot start where
    // it stands is started elsewhere by the retries, which work the area out round that start.
    const auto startMask = static_cast<std::int16_t>(GetClassMask(network->moveType, startRoadType));
    network->goalMask = static_cast<std::int16_t>(GetClassMask(network->moveType, goalRoadType));
    std::int32_t result =
        MatchVehicleStartOnce(start, startMask, heading, matchRadius, matchMaxAngle, network);
    if (result != 0) {
        return result;
    }

    // A network built round another start has that start's endpoints inserted: it is built anew.
    const SearchNetwork::BuiltStart from{*start, heading, startRoadType, m_AreaMode,
                                         network->streetsAround.has_value()};
    if (!network->nodes.empty() && (!network->builtFor || !network->builtFor->Serves(from))) {
        FreeQueueBuckets(network->queue);
        ReleaseSearchNetwork(network);
    }
    const bool firstCondition = network->nodes.empty();
    if (firstCondition) {
        if (m_AreaMode == ROUTE_AREA_TWO_STAGE) {
            result = SearchTwoStage(start, startRoadType, &localGoal, goalRoadType, heading, matchRadius,
                                    matchMaxAngle, network, area);
            network->areaModeUsed = ROUTE_AREA_TWO_STAGE;
        } else {
            const std::int32_t corridor = ReadCorridorFile(network->roadNetwork, start, &localGoal, area);
            if (corridor == CORRIDOR_OTHER_VERSION) {
                return ROUTE_ERR_CORRIDOR_VERSION;
            }
            if (corridor == CORRIDOR_FOUND) {
                MeshCodeList box;
                CollectBoxMeshes(start, &localGoal, kBoxMargin, network->roadNetwork, box);
                for (const std::uint32_t code : box) {
                    AddMeshCode(code, area);
                }
            } else {
                const std::int32_t distance = TruncateToInt32(m_pCommon->GetDistance(start, &localGoal));
                if (distance <= kCorridorLimit) {
                    CollectCorridorMeshes(start, &localGoal, distance / 2, area);
                    network->areaModeUsed = ROUTE_AREA_CORRIDOR;
                } else {
                    result = SearchTwoStage(start, startRoadType, &localGoal, goalRoadType, heading,
                                            matchRadius, matchMaxAngle, network, area);
                    network->areaModeUsed = ROUTE_AREA_TWO_STAGE;
                }
            }
        }
        if (result != 0) {
            return result;
        }
        for (const std::uint32_t code : network->meshesAhead) {
            AddMeshCode(code, area);
        }
        // The streets round a car, as far as it is led along them.
        if (network->streetsAround) {
            MeshCodeList round;
            CollectBoxMeshes(&*network->streetsAround, &*network->streetsAround, kStreetReach,
                             network->roadNetwork, round);
            for (const std::uint32_t code : round) {
                AddMeshCode(code, area);
            }
        }
        if (cancelled()) {
            return ROUTE_ERR_CANCELLED;
        }
    }

    const SearchCondition condition =
        network->CurrentCondition() != nullptr ? *network->CurrentCondition() : SearchCondition{};
    SetupCosts(network->moveType, condition);
    result = MatchGoalOnce(&localGoal, network->goalMask, matchRadius, network);
    if (result != 0) {
        return result;
    }
    AddMeshCode(network->start.meshCode, area);
    AddMeshCode(network->goal.meshCode, area);
    // The car's own link whole, where the road data cuts it at mesh edges: a regulation out of it names the
    // pieces behind the car's.
    if (firstCondition && network->moveType == ROUTE_MOVE_CAR && network->roadNetwork != nullptr) {
        const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(startMask));
        for (const std::uint32_t code : network->roadNetwork->MeshesOfCutLink(
                 network->start.meshCode, network->start.linkIndex, level)) {
            AddMeshCode(code, area);
        }
    }
    if (cancelled()) {
        return ROUTE_ERR_CANCELLED;
    }
    if (firstCondition) {
        result = BuildNetwork(area, NETWORK_BUILD_FULL, network);
        if (result == 0 && HoldsStreets(*network)) {
            result = AddTwins(network);
        }
        if (result != 0) {
            return result;
        }
        if (cancelled()) {
            return ROUTE_ERR_CANCELLED;
        }
    }
    if (network->start.rootLink < 0) {
        result = InsertEndpoints(network);
        if (result != 0) {
            return result;
        }
        network->builtFor = from;
        if (cancelled()) {
            return ROUTE_ERR_CANCELLED;
        }
    }
    result = PrepareLabels(oldRoute, network);
    if (result != 0) {
        return result;
    }
    if (cancelled()) {
        return ROUTE_ERR_CANCELLED;
    }

    // A goal on a one-way street that the search could reach only by a forbidden turn: the condition may
    // make the two-way street before it one-way towards it, so that the route comes round the right way.
    std::int32_t oneWayLink = -1;
    std::int32_t sense = 0;
    const bool oneWayGoal = CheckOneWayGoal(network, &oneWayLink, &sense) == 1;
    if (oneWayGoal && condition.goalSide == 1) {
        // Its twin, where it has one, the other way round.
        const std::int32_t twin = OtherWayOf(*network, oneWayLink);
        for (const auto& [link, forward] : {std::pair{oneWayLink, sense == 1}, std::pair{twin, sense != 1}}) {
            RoadLink record{};
            if (network->GetLink(link, &record)) {
                record.attribute =
                    WithRoadOneWay(record.attribute, forward ? ROAD_ONE_WAY_FORWARD : ROAD_ONE_WAY_BACKWARD);
                network->PutLink(link, record);
            }
        }
    }

    result = RunDijkstra(network);
    // A car with no legal way out of its streets may back out of them.
    result = BackOutOfTheStart(result, oldRoute, network);
    if (result == 0) {
        FindWhereTheRouteBegins(network);
    }
    if (result == ROUTE_ERR_NOT_REACHED && oneWayGoal) {
        return ROUTE_ERR_GOAL_ONE_WAY;
    }
    return result;
}

std::int32_t CRouteEngine::MatchVehicleStartOnce(const MapPoint* start, std::int16_t startMask,
                                                 double heading, std::int32_t radius, double maxAngle,
                                                 SearchNetwork* network) {
    // A street the car stays on without its heading is matched anew: it is cheap.
    if (network->streetWithoutHeading) {
        return MatchVehicleStart(start, startMask, heading, radius, maxAngle, network);
    }
    SearchNetwork::MatchedStart asked;
    asked.point = *start;
    asked.heading = heading;
    asked.classMask = startMask;
    asked.radius = radius;
    asked.maxAngle = maxAngle;
    std::optional<SearchNetwork::MatchedStart>& known = network->matchedStart;
    if (known && known->SameAsk(asked)) {
        const std::int32_t root = network->start.rootLink;
        network->start = known->start;
        network->start.rootLink = root;
        // A network with its endpoints inserted judged the car by its link as revised: a network built
        // anew judges it again.
        if (root < 0) {
            network->startOneWay = known->startOneWay;
        }
        network->startOnStreet = known->startOnStreet;
        if (known->streetsAround) {
            network->streetsAround = known->streetsAround;
        }
        return known->result;
    }
    const std::int32_t result = MatchVehicleStart(start, startMask, heading, radius, maxAngle, network);
    known = asked;
    known->start = network->start;
    known->startOneWay = network->startOneWay;
    known->startOnStreet = network->startOnStreet;
    known->streetsAround = network->streetsAround;
    known->result = result;
    return result;
}

std::int32_t CRouteEngine::MatchGoalOnce(const MapPoint* goal, std::int16_t classMask, std::int32_t radius,
                                         SearchNetwork* network) {
    std::optional<SearchNetwork::MatchedGoal>& known = network->matchedGoal;
    if (known && known->point.x == goal->x && known->point.y == goal->y && known->classMask == classMask &&
        known->radius == radius) {
        const std::int32_t root = network->goal.rootLink;
        network->goal = known->goal;
        network->goal.rootLink = root;
        network->goalOneWay = known->goalOneWay;
        return known->result;
    }
    const std::int32_t result = MatchGoal(goal, classMask, radius, network);
    known = SearchNetwork::MatchedGoal{*goal, classMask, radius, network->goal, network->goalOneWay, result};
    return result;
}

std::int32_t CRouteEngine::PrepareLabels(const RouteRecord* oldRoute, SearchNetwork* network) {
    const std::int32_t result = InitSearchLabels(network);
    if (result == 0 && network->rerouteJoin == 1 && network->rerouteGoalNode >= 0) {
        MarkOldRoute(oldRoute, network->rerouteGoalNode, network);
    }
    return result;
}

std::int32_t CRouteEngine::CheckOneWayGoal(SearchNetwork* network, std::int32_t* outLink,
                                           std::int32_t* outSense) {
    if (network->rerouteGoalNode != -1 || (network->start.meshCode == network->goal.meshCode &&
                                           network->start.linkIndex == network->goal.linkIndex)) {
        return 0;
    }
    const std::int32_t firstPiece = SpareLink(*network, SPARE_GOAL_PIECE_1);
    const std::int32_t secondPiece = SpareLink(*network, SPARE_GOAL_PIECE_2);
    RoadLink record{};
    if (!network->GetLink(secondPiece, &record)) {
        return 0;
    }
    int v = RoadOneWayOf(record.attribute);
    if (v != ROAD_ONE_WAY_FORWARD && v != ROAD_ONE_WAY_BACKWARD) {
        return 0;
    }
    std::int32_t c = v == ROAD_ONE_WAY_FORWARD ? firstPiece : secondPiece;
    if (!network->GetLink(c, &record)) {
        return 0;
    }

    // Back along the one-way street while it has a single way in and no two-way street joins it. A ring of
    // one-way links would lead round forever: each link is walked once at most, and a cancel ends the walk.
    const CRoadTable links = network->LinkTable();
    std::vector<bool> walked(network->links.size() / ROAD_LINK_SIZE, false);
    std::int32_t inflow = 0;
    std::int32_t outflow = 0;
    std::int32_t twoWay = 0;
    std::int32_t in = -1;
    std::int32_t two = -1;
    std::int32_t x = -1;
    for (;;) {
        if (c < 0 || static_cast<std::size_t>(c) >= walked.size() || walked[static_cast<std::size_t>(c)] ||
            m_CancelFlag.load() == 1) {
            return 0;
        }
        walked[static_cast<std::size_t>(c)] = true;
        x = v == ROAD_ONE_WAY_FORWARD ? record.fromNode : record.toNode;
        RoadNode node{};
        if (!network->GetNode(x, &node)) {
            return 0;
        }
        inflow = outflow = twoWay = 0;
        for (const bool outChain : {true, false}) {
            WalkLinkChain(links, outChain ? node.firstOut : node.firstIn, outChain,
                          [&](std::int32_t other, const RoadLink& link) {
                              // A twin is the other way of a link counted already.
                              if (other == c || IsTwin(*network, other)) {
                                  return true;
                              }
                              const int bits = RoadOneWayOf(link.attribute);
                              if (bits == ROAD_ONE_WAY_NONE) {
                                  ++twoWay;
                                  two = other;
                              } else if ((bits == ROAD_ONE_WAY_FORWARD && link.toNode == x) ||
                                         (bits == ROAD_ONE_WAY_BACKWARD && link.fromNode == x)) {
                                  ++inflow;
                                  in = other;
                              } else if ((bits == ROAD_ONE_WAY_FORWARD && link.fromNode == x) ||
                                         (bits == ROAD_ONE_WAY_BACKWARD && link.toNode == x)) {
                                  ++outflow;
                              }
                              return true;
                          });
        }
        if (inflow != 1 || twoWay != 0) {
            break;
        }
        c = in;
        if (!network->GetLink(c, &record)) {
            return 0;
        }
        v = RoadOneWayOf(record.attribute);
    }
    if (inflow != 1 || outflow != 0 || twoWay != 1) {
        return 0;
    }

    // Is the turn from the two-way street's only other way in (the inflow) onto the street forbidden?
    RoadLinkExt extra{};
    const std::int32_t regulated = RealLinkOf(*network, c);
    if (!network->HasLinkExtras() || !network->GetLinkExt(regulated, &extra) || extra.regulationOffset < 0) {
        return 0;
    }
    std::int32_t listIndex = -1;
    if (FindLinkMesh(regulated, network, &listIndex, nullptr, nullptr) == 0) {
        return 0;
    }
    const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
    const std::int64_t end = std::int64_t{mesh.regulationOffset} + mesh.regulationBytes;
    const CRoadTable table = network->RegulationTable();
    const std::int32_t inflowLink = RealLinkOf(*network, in);
    LinkRegulation regulation{};
    for (std::int64_t offset = extra.regulationOffset;
         offset < end && GetLinkRegulation(table, offset, &regulation); offset += regulation.Size()) {
        const RegulationRef head = regulation.Ref(0);
        if (GetNetworkLink(head.meshCode, head.link, network) != regulated) {
            break;
        }
        if (regulation.refCount < 2) {
            continue;
        }
        const bool kindMatches = regulation.kind == 3 || regulation.kind == 4 ||
                                 (regulation.kind == 1 && v == ROAD_ONE_WAY_FORWARD);
        const RegulationRef second = regulation.Ref(1);
        if (kindMatches && GetNetworkLink(second.meshCode, second.link, network) == inflowLink) {
            RoadLink twoWayLink{};
            network->GetLink(two, &twoWayLink);
            *outLink = two;
            *outSense = twoWayLink.toNode == x ? 1 : 2;
            return 1;
        }
    }
    return 0;
}
