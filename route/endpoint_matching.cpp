// Start and goal matching: the start and goal points attached to their nearest suitable links (a goal beside
// an expressway to the road beside it, which a car can leave the route by), those links split at the foot
// points inside the search network, a root link hung on each split node, and the search labels prepared,
// with the old route marked as the target of a re-route.
//
// Network layout after insertion, with N links and M nodes built:
// - start root link N (from node M to the start split node M + 1), goal root link N + 5 (from the goal split
//   node M + 2 to node M + 3);
// - on two links: start pieces N + 1 (from node -> M + 1) and N + 2 (M + 1 -> to node), goal pieces N + 3
//   and N + 4 likewise with M + 2;
// - on one link: three pieces N + 1 to N + 3 between the link's ends and the two split nodes.
// The matched links themselves are closed, so the search uses only the pieces. A start without heading that
// stands on a node of its link (on two links) is not split: its root link ends on that node.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "platform/base/exceptions.h"
#include "road/link_geometry.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"
#include "route/start_roads.h"

#include <algorithm>
#include <cmath>

namespace {

// Attribute byte of split and dangling nodes, and attribute word of root links (road class 6, field A 2,
// facility kind 1, open both ways).
constexpr std::uint8_t kSplitNodeAttribute = 0x1C;
constexpr std::uint32_t kRootLinkAttribute = 0x426;
constexpr std::uint32_t kClosedBits = 0x300;
constexpr std::uint32_t kForwardOnlyBit = 0x100;
constexpr std::uint32_t kBackwardOnlyBit = 0x200;
constexpr std::int32_t kNone = -1;
// A goal this near (map units) a highway link lies on it.
constexpr double kOnExpressway = 10.0;

// What the nearest-link search answers for one endpoint.
struct FoundLink {
    std::int32_t meshCode = 0;
    std::int32_t linkIndex = -1;
    MapPoint foot{};
    double direction = -1.0;
    double distance = 0.0;
    double segmentBearing = -1.0;
    std::int32_t segmentIndex = -1;
    std::int32_t offset = 0;
    std::int32_t roadClass = -1;
};

bool FindLink(CRoadNetwork& road, const MapPoint& point, double heading, double weight, std::int32_t radius,
              double maxAngle, std::int16_t classMask, FoundLink* found) {
    return road.FindNearestLink(point.x, point.y, heading, weight, radius, maxAngle, classMask,
                                &found->meshCode, &found->linkIndex, &found->foot, &found->direction,
                                &found->distance, &found->segmentBearing, &found->segmentIndex,
                                &found->offset, &found->roadClass) == 1;
}

// Runs fn(data, link) on the matched link's record and its mesh's tables, read at the level of the class
// mask under the layer lock; false when they cannot be read.
template <typename Fn>
bool WithMatchedLink(CRoadNetwork& road, const FoundLink& found, std::int16_t classMask, Fn fn) {
    const auto meshCode = static_cast<std::uint32_t>(found.meshCode);
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(classMask));
    const std::uint32_t token = road.Lock();
    MeshCacheEntry* entry = road.GetMeshData(meshCode, token);
    bool read = false;
    if (entry != nullptr &&
        road.LoadTablesAtLeast(entry, ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT | ROAD_TABLE_SHAPE, level,
                               token) == MESH_LOADED) {
        const RoadMeshData& data = *RoadMeshDataOf(entry);
        RoadLink link{};
        if (GetRoadLink(data.Links(), found.linkIndex, &link)) {
            read = fn(data, link);
        }
    }
    road.Unlock(token);
    return read;
}

// What an endpoint takes of its matched link: the foot point's offset along it in metres, the unit of its
// stored length, and its one-way bits.
struct MatchedLinkFacts {
    std::int32_t offset = 0;
    int oneWay = ROAD_ONE_WAY_NONE;
};

// The facts of the matched link; the offset as measured and no one-way when the link cannot be read.
MatchedLinkFacts ReadMatchedLink(CRoadNetwork& road, const CNaviCommon& common, const FoundLink& found,
                                 std::int16_t classMask) {
    MatchedLinkFacts facts{found.offset};
    WithMatchedLink(road, found, classMask, [&](const RoadMeshData& data, const RoadLink& link) {
        facts.oneWay = RoadOneWayOf(link.attribute);
        RoadLinkExt extra{};
        LinkShape shape{};
        if (!GetRoadLinkExt(data.LinkExtras(), found.linkIndex, &extra) ||
            !GetLinkShape(data.Shapes(), extra.shapeOffset, &shape)) {
            return false;
        }
        MapPoint origin{};
        common.MeshToPoint(static_cast<std::uint32_t>(found.meshCode), 0, 0, &origin);
        facts.offset =
            ShapeOffsetInLinkLength(found.offset, LinkShapeLength(common, shape, origin), link.length);
        return true;
    });
    return facts;
}

// Whether a goal matched to a highway link is one of the expressway's own places (a service or parking area,
// or a point on its links, as an interchange found by name lies on its ramp) rather than a place beside it.
bool IsExpresswayPlace(CRoadNetwork& road, const FoundLink& found, std::int16_t classMask) {
    bool restArea = false;
    WithMatchedLink(road, found, classMask, [&](const RoadMeshData&, const RoadLink& link) {
        restArea = IsHighwayRestArea(link.attribute);
        return true;
    });
    return restArea || found.distance <= kOnExpressway;
}

// A length kept in the 16 bits of a link record, held to their range.
std::uint16_t LinkLength(std::int64_t length) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(length, 0, 0xFFFF));
}

// An endpoint as the link found for it gives it: heading match -1 without direction, 0 along the link's
// stored direction, 1 against it. The link's one-way bits.
int FillEndpoint(CRoadNetwork& road, const CNaviCommon& common, RouteEndpoint& endpoint,
                 const MapPoint& requested, const FoundLink& found, std::int16_t classMask) {
    endpoint.requestedPoint = requested;
    endpoint.meshCode = static_cast<std::uint32_t>(found.meshCode);
    endpoint.linkIndex = found.linkIndex;
    endpoint.footPoint = found.foot;
    endpoint.distance = found.distance;
    endpoint.segmentBearing = found.segmentBearing;
    endpoint.segmentIndex = found.segmentIndex;
    const MatchedLinkFacts facts = ReadMatchedLink(road, common, found, classMask);
    endpoint.offset = facts.offset;
    endpoint.roadClass = found.roadClass;
    if (found.direction == -1.0) {
        endpoint.headingMatch = -1;
    } else {
        endpoint.headingMatch =
            std::fabs(common.GetAngleDiff(found.direction, found.segmentBearing)) < 1.0 ? 0 : 1;
    }
    return facts.oneWay;
}

} // namespace

std::int32_t CRouteEngine::MatchEndpoints(const MapPoint* start, std::int16_t startClassMask,
                                          const MapPoint* goal, std::int16_t goalClassMask, double heading,
                                          std::int32_t radius, double maxHeadingDifference,
                                          SearchNetwork* network) {
    const std::int32_t result =
        MatchStart(start, startClassMask, heading, radius, maxHeadingDifference, network);
    return result != 0 ? result : MatchGoal(goal, goalClassMask, radius, network);
}

std::int32_t CRouteEngine::MatchStart(const MapPoint* start, std::int16_t classMask, double heading,
                                      std::int32_t radius, double maxHeadingDifference,
                                      SearchNetwork* network) {
    CRoadNetwork* road = network->roadNetwork;
    FoundLink found;
    if (road == nullptr || m_pCommon == nullptr ||
        !FindLink(*road, *start, heading, 1.0, radius, maxHeadingDifference, classMask, &found)) {
        return ROUTE_ERR_NO_ROAD_AT_START;
    }
    network->startOneWay = FillEndpoint(*road, *m_pCommon, network->start, *start, found, classMask);
    network->start.heading = heading;
    if (heading == -1.0 && network->moveType == ROUTE_MOVE_CAR) {
        FaceTheOneWay(network);
    }
    return 0;
}

void CRouteEngine::FaceTheOneWay(SearchNetwork* network) {
    // No car faces against a one-way link: without a heading the start goes the link's own way.
    if (network->startOneWay == ROAD_ONE_WAY_FORWARD) {
        network->start.headingMatch = 0;
    } else if (network->startOneWay == ROAD_ONE_WAY_BACKWARD) {
        network->start.headingMatch = 1;
    }
}

std::int32_t CRouteEngine::StartOnStreet(const MapPoint* start, double heading, const StreetPlace& place,
                                         SearchNetwork* network) {
    const MatchCandidate& on = place.on;
    const FoundLink found{
        on.meshCode, on.linkIndex,      on.point,        place.eitherWay ? -1.0 : on.direction,
        on.distance, on.segmentBearing, on.segmentIndex, on.offset,
        on.roadClass};
    // Every class, for the streets' level (the narrow streets lie at the last).
    network->startOneWay =
        FillEndpoint(*network->roadNetwork, *m_pCommon, network->start, *start, found, kEveryStreetClass);
    // Driving either way, it has no heading the street keeps: standing, it may stand on a node.
    network->start.heading = place.eitherWay ? -1.0 : heading;
    if (place.eitherWay && network->moveType == ROUTE_MOVE_CAR) {
        FaceTheOneWay(network);
    }
    network->startOnStreet = true;
    if (network->moveType == ROUTE_MOVE_CAR) {
        network->streetsAround = *start;
    }
    return 0;
}

std::int32_t CRouteEngine::MatchGoal(const MapPoint* goal, std::int16_t classMask, std::int32_t radius,
                                     SearchNetwork* network) {
    CRoadNetwork* road = network->roadNetwork;
    FoundLink found;
    if (road == nullptr || m_pCommon == nullptr ||
        !FindLink(*road, *goal, -1.0, 0.0, radius, 360.0, classMask, &found)) {
        return ROUTE_ERR_NO_ROAD_AT_GOAL;
    }
    // A car cannot stop on an expressway: a goal beside one (not a place of its own) is reached on the
    // nearest road that the route may leave it by, when there is one.
    const auto roads = static_cast<std::int16_t>(classMask & ~kHighwayClass);
    if (found.roadClass == 0 && roads != 0 && !IsExpresswayPlace(*road, found, classMask)) {
        FoundLink beside;
        if (FindLink(*road, *goal, -1.0, 0.0, radius, 360.0, roads, &beside)) {
            found = beside;
            classMask = roads;
        }
    }
    network->goalOneWay = FillEndpoint(*road, *m_pCommon, network->goal, *goal, found, classMask);
    return 0;
}

void CRouteEngine::JudgeTheStartByItsLink(SearchNetwork* network) {
    RoadLink link{};
    if (network->moveType != ROUTE_MOVE_CAR || !network->GetLink(network->startLink, &link)) {
        return;
    }
    network->startOneWay = RoadOneWayOf(link.attribute);
    RouteEndpoint& start = network->start;
    if (network->startOneWay == ROAD_ONE_WAY_CLOSED) {
        start.headingMatch =
            -1; // driven only away from the car, either way (OpenTheClosedLinkAwayFromTheCar)
        return;
    }
    // Without a heading, or with one against the link's one-way, the car goes the link's own way.
    const bool against = (network->startOneWay == ROAD_ONE_WAY_FORWARD && start.headingMatch == 1) ||
                         (network->startOneWay == ROAD_ONE_WAY_BACKWARD && start.headingMatch == 0);
    if (start.heading == -1.0 || against) {
        FaceTheOneWay(network);
    }
}

void CRouteEngine::OpenTheClosedLinkAwayFromTheCar(SearchNetwork* network) {
    for (const auto& [slot, away] : {std::pair{SPARE_START_PIECE_1, ROAD_ONE_WAY_BACKWARD},
                                     std::pair{SPARE_START_PIECE_2, ROAD_ONE_WAY_FORWARD}}) {
        RoadLink piece{};
        if (network->GetLink(SpareLink(*network, slot), &piece)) {
            piece.attribute = WithRoadOneWay(piece.attribute, away);
            network->PutLink(SpareLink(*network, slot), piece);
        }
    }
}

void CRouteEngine::OpenTheStreetBehindTheCar(SearchNetwork* network) {
    const RouteEndpoint& start = network->start;
    if (!network->startOnStreet || !HoldsStreets(*network) ||
        (start.headingMatch != 0 && start.headingMatch != 1)) {
        return;
    }
    const bool first = start.headingMatch == 0;
    const std::int32_t behind = SpareLink(*network, first ? SPARE_START_PIECE_1 : SPARE_START_PIECE_2);
    RoadLink piece{};
    if (!network->GetLink(behind, &piece)) {
        return;
    }
    // A one-way street's piece behind the car goes its own way, towards the car: a way round may pass where
    // the car stands. A two-way street's goes away from the car only: the search turns the car round onto it
    // where it stands, or a way round passes there.
    int oneWay = network->startOneWay;
    if (oneWay == ROAD_ONE_WAY_NONE) {
        oneWay = first ? ROAD_ONE_WAY_BACKWARD : ROAD_ONE_WAY_FORWARD;
        network->pieceBehind = behind;
    }
    piece.attribute = WithRoadOneWay(piece.attribute, oneWay);
    network->PutLink(behind, piece);
}

std::int32_t CRouteEngine::InsertEndpoints(SearchNetwork* network) {
    const std::int32_t n = network->linkCount;
    const std::int32_t m = network->nodeCount;
    network->pieceBehind = -1;
    RouteEndpoint& start = network->start;
    RouteEndpoint& goal = network->goal;
    network->startLink = GetNetworkLink(start.meshCode, start.linkIndex, network);
    network->goalLink = GetNetworkLink(goal.meshCode, goal.linkIndex, network);
    start.rootLink = n;
    goal.rootLink = n + 5;
    JudgeTheStartByItsLink(network);

    // A matched link as the pieces need it: its record, the regulation offset they keep, and an offset
    // along it held to its length.
    struct Matched {
        RoadLink link{};
        std::int32_t regulationOffset = kNone;
        std::int32_t At(std::int32_t offset) const {
            return std::clamp<std::int32_t>(offset, 0, link.length);
        }
    };
    const auto lookUp = [&](std::int32_t index, Matched* matched) {
        if (!network->GetLink(index, &matched->link)) {
            return false;
        }
        RoadLinkExt extra{};
        if (network->GetLinkExt(index, &extra)) {
            matched->regulationOffset = extra.regulationOffset;
        }
        return true;
    };
    const auto piece = [&](std::int32_t link, std::int32_t from, std::int32_t to, std::uint32_t attribute,
                           std::int64_t length, const Matched& matched) {
        AddLink(link, from, to, attribute, LinkLength(length), matched.regulationOffset, kNone, kNone, kNone,
                network);
    };
    // Read again: appending the pieces may have changed the link's chain references. A street's twin closes
    // with it.
    const auto close = [&](std::int32_t index) {
        for (const std::int32_t closed : {index, OtherWayOf(*network, index)}) {
            RoadLink link{};
            if (closed >= 0 && network->GetLink(closed, &link)) {
                link.attribute = WithRoadOneWay(link.attribute, ROAD_ONE_WAY_CLOSED);
                network->PutLink(closed, link);
            }
        }
    };
    const auto root = [&](std::int32_t link, std::int32_t from, std::int32_t to, double distance) {
        AddLink(link, from, to, kRootLinkAttribute, LinkLength(TruncateToInt32(distance)), kNone, kNone,
                kNone, kNone, network);
    };

    // Splits a matched link at a split node into the pieces from node -> split node and split node -> to
    // node, either closed where the endpoint's heading forbids travel, and closes the link itself.
    const auto split = [&](std::int32_t index, std::int32_t offset, std::int32_t splitNode,
                           std::int32_t firstPiece, bool closeFirst, bool closeSecond) {
        Matched matched;
        if (!lookUp(index, &matched)) {
            return false;
        }
        const std::int32_t p = matched.At(offset);
        const std::uint32_t a = matched.link.attribute;
        piece(firstPiece, matched.link.fromNode, splitNode, closeFirst ? a | kClosedBits : a, p, matched);
        piece(firstPiece + 1, splitNode, matched.link.toNode, closeSecond ? a | kClosedBits : a,
              matched.link.length - p, matched);
        close(index);
        return true;
    };

    // The node of its link that a start without heading stands on (a car standing in a crossing, a way out
    // of the roads round a car), or -1.
    const auto nodeStoodOn = [&] {
        Matched s;
        if (start.heading != -1.0 || start.distance > kStandingRadius || !lookUp(network->startLink, &s)) {
            return kNone;
        }
        for (const std::int32_t node : {s.link.fromNode, s.link.toNode}) {
            MapPoint at{};
            if (NetworkNodePoint(node, network, &at) && at.x == start.footPoint.x &&
                at.y == start.footPoint.y) {
                return node;
            }
        }
        return kNone;
    };

    // Standing on a node, the vehicle may leave it by every road that may be driven away from it, not only
    // by the link it was matched to, whose pieces would hold it to that link's one-way: the root link ends at
    // the node itself, and the link stays whole and open, to be split for a goal on it as any other link.
    const std::int32_t stoodOn = nodeStoodOn();
    if (stoodOn != kNone || network->rerouteGoalNode != -1 || start.meshCode != goal.meshCode ||
        start.linkIndex != goal.linkIndex) {
        InitNode(m, kSplitNodeAttribute, network);
        InitNode(m + 1, kSplitNodeAttribute, network);
        if (stoodOn != kNone) {
            root(n, m, stoodOn, start.distance);
        } else {
            root(n, m, m + 1, start.distance);
            // Heading match 0 lets the route leave only towards the to node, 1 only towards the from node.
            if (!split(network->startLink, start.offset, m + 1, n + 1, start.headingMatch == 0,
                       start.headingMatch == 1)) {
                return ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK;
            }
            if (network->startOneWay == ROAD_ONE_WAY_CLOSED) {
                OpenTheClosedLinkAwayFromTheCar(network);
            } else {
                OpenTheStreetBehindTheCar(network);
            }
        }
        // A re-route to an intermediate goal ends on the marked old route: no goal side.
        if (network->rerouteGoalNode == -1) {
            InitNode(m + 2, kSplitNodeAttribute, network);
            InitNode(m + 3, kSplitNodeAttribute, network);
            // Heading match 0 admits the goal only from the from node's side, 1 only from the to node's
            // (matching gives the goal no heading, so both stay open).
            if (!split(network->goalLink, goal.offset, m + 2, n + 3, goal.headingMatch == 1,
                       goal.headingMatch == 0)) {
                return ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK;
            }
            root(n + 5, m + 2, m + 3, goal.distance);
        }
        return 0;
    }

    for (std::int32_t node = m; node < m + 4; ++node) {
        InitNode(node, kSplitNodeAttribute, network);
    }
    root(n, m, m + 1, start.distance);
    root(n + 5, m + 2, m + 3, goal.distance);
    Matched s;
    if (!lookUp(network->startLink, &s)) {
        return ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK;
    }
    std::uint32_t a = s.link.attribute;
    if (start.headingMatch == 0) {
        a |= kForwardOnlyBit;
    } else if (start.headingMatch == 1) {
        a |= kBackwardOnlyBit;
    }
    const std::int32_t p = s.At(start.offset);
    const std::int32_t q = s.At(goal.offset);
    const std::int32_t from = s.link.fromNode;
    const std::int32_t to = s.link.toNode;
    // A goal at the start lies ahead of it the way the link may be driven.
    if (p < q || (p == q && RoadOneWayOf(a) == ROAD_ONE_WAY_FORWARD)) {
        piece(n + 1, from, m + 1, a, p, s);
        piece(n + 2, m + 1, m + 2, a, q - p, s);
        piece(n + 3, m + 2, to, a, s.link.length - q, s);
    } else {
        piece(n + 1, m + 1, to, a, s.link.length - p, s);
        piece(n + 2, m + 2, m + 1, a, p - q, s);
        piece(n + 3, from, m + 2, a, q, s);
    }
    close(network->startLink);
    return 0;
}

std::int32_t CRouteEngine::InitSearchLabels(SearchNetwork* network) {
    const std::size_t count =
        static_cast<std::size_t>(std::max(network->linkCount, 0)) + SEARCH_NETWORK_SPARE_LINKS;
    // The way out of the streets round a car is told apart only where the network holds them.
    const bool streets = network->moveType == ROUTE_MOVE_CAR && network->streetsAround.has_value();
    try {
        network->costs.assign(count, -1);
        network->predecessors.assign(count, -1);
        network->directions.assign(count, 0);
        network->elapsedTimes.assign(count, -1);
        network->onWayOut.assign(streets ? count : 0, 0);
    } catch (CMemoryException& e) {
        e.Delete();
        network->costs = {};
        network->predecessors = {};
        network->directions = {};
        network->elapsedTimes = {};
        network->onWayOut = {};
        return ROUTE_ERR_NO_MEMORY;
    }
    network->backingOut = false;
    network->routeBeginsAfter = -1;
    network->copies.clear();
    network->copyIndex.clear();
    network->labelled.clear();
    network->oldRoute = nullptr;
    network->later.clear();
    network->now.clear();
    if (!network->banPaths.read) {
        ReadBanPaths(network);
    }
    const std::int32_t root = network->start.rootLink;
    if (root >= 0 && static_cast<std::size_t>(root) < count) {
        network->costs[static_cast<std::size_t>(root)] = 0;
        network->elapsedTimes[static_cast<std::size_t>(root)] = 0;
    }
    FreeQueueBuckets(network->queue);
    return 0;
}

std::int32_t CRouteEngine::MarkOldRoute(const RouteRecord* oldRoute, std::int32_t firstNode,
                                        SearchNetwork* network) {
    if (oldRoute == nullptr || firstNode < 0) {
        return 0;
    }
    network->oldRoute = oldRoute;
    std::int32_t previous = -1;
    for (std::int32_t k = firstNode; k <= oldRoute->NodeCount() - 2; ++k) {
        const RouteNode& node = oldRoute->nodes[static_cast<std::size_t>(k)];
        // A border link, of no mesh's own, joins a node's copies where the old route crosses a mesh edge: the
        // route goes on beyond it.
        if (node.linkIndex < 0) {
            continue;
        }
        const std::int32_t real = GetNetworkLink(node.meshCode, node.linkIndex, network);
        // A link driven against its stored direction where it has a twin: the twin, driven from -> to.
        const std::int32_t twin = node.direction == 1 ? OtherWayOf(*network, real) : -1;
        const std::int32_t link = twin >= 0 ? twin : real;
        if (link < 0 || static_cast<std::size_t>(link) >= network->costs.size()) {
            break;
        }
        const auto at = static_cast<std::size_t>(link);
        network->costs[at] = -2;
        network->elapsedTimes[at] = -1;
        network->predecessors[at] = k > firstNode ? previous : -1;
        // The way the old route drives it: a search that comes to it the other way has not met the route.
        network->directions[at] = static_cast<std::uint8_t>(twin >= 0 ? 0 : node.direction);
        previous = link;
    }
    return 0;
}
