// Where a search starts a vehicle that cannot be started where it stands with its heading:
// - one on a street that its searches do not take (a narrow street outside the car network) starts where the
//   street meets a road they take: ahead of it when the street leads to one, else behind it, else at the
//   nearest such road; never on an expressway, which a street does not join;
// - one on the expressway (its main line, a ramp, a rest area) whose search runs out of road takes the
//   expressway ahead up to its next exit into the search area; when the main line ends before any exit, it
//   starts at that end, turned round there: it cannot turn round on the main line itself, nor drive back
//   down a one-way ramp;
// - one on a one-way street that leads on only over narrow streets that its searches do not take starts
//   where those streets meet a road they take, as one on the narrow street itself would;
// - one whose heading no road by it allows (against a one-way street) starts without the heading.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"

#include <cmath>
#include <utility>

namespace {

// How near a start with a heading must lie to a road, in map units, to count as driving along it.
constexpr std::int32_t kOnStreetRadius = 50;
// Every road class a street may have, whatever level it is stored at.
constexpr std::int16_t kEveryStreetClass = 0x7FFF;
constexpr std::int16_t kHighwayClass = 0x01;
// How far along its street a vehicle is led to a road its searches take, ahead or behind, in metres.
constexpr std::int32_t kStreetLimit = 2000;
// A street node lies on the road links that leave it.
constexpr std::int32_t kAtNodeRadius = 1;
// How far from a start's foot point its link is looked for again: the foot point is kept in whole map
// units, which the nearest-link search measures a unit or two off its link.
constexpr std::int32_t kAtFootRadius = 5;
// How far along an expressway its next exit is looked for, in metres.
constexpr std::int32_t kNextExitLimit = 60000;

std::int16_t WithoutClasses(std::int32_t mask, std::int32_t classes) {
    return static_cast<std::int16_t>(mask & ~classes);
}

// The link a start was matched to, found again as a place on it travelled the way the start goes: false when
// the start has no way (heading match -1) or the link is not found among the classes.
bool FindStartCandidate(CRoadNetwork& road, const RouteEndpoint& start, std::int16_t classMask,
                        double maxAngle, MatchCandidate* on) {
    if (start.headingMatch == -1) {
        return false;
    }
    const double travel = std::fmod(start.segmentBearing + (start.headingMatch == 1 ? 180.0 : 0.0), 360.0);
    return road.FindNearestLinkEx(start.footPoint.x, start.footPoint.y, travel, 1.0, kAtFootRadius, maxAngle,
                                  classMask, &on->meshCode, &on->linkIndex, &on->point, &on->direction,
                                  &on->distance, &on->segmentBearing, &on->segmentIndex, &on->offset,
                                  &on->roadClass, &on->entryNode, &on->exitNode, &on->entryOffset) == 1;
}

} // namespace

std::int32_t CRouteEngine::MatchVehicleStart(const MapPoint* start, std::int16_t startMask, double heading,
                                             std::int32_t radius, double maxAngle, SearchNetwork* network) {
    network->matchedWay.clear();
    network->deadEnds.clear();
    const std::int32_t result = MatchStart(start, startMask, heading, radius, maxAngle, network);
    // Matched within reach along the heading: the vehicle is on that road. Nothing else is looked up, so
    // the usual start costs no more than the match itself.
    if (heading == -1.0 || (result == 0 && network->start.distance <= kOnStreetRadius)) {
        return result;
    }
    CRoadNetwork& road = *network->roadNetwork;
    const std::int16_t taken = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ANY));
    if (road.FindNearestLink(start->x, start->y, heading, 1.0, kOnStreetRadius, maxAngle, taken, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 1) {
        return result; // on a road its searches take, whatever the start's road type asks for
    }
    // The street the vehicle drives along, of a class its searches do not take.
    const std::int16_t streets = WithoutClasses(kEveryStreetClass, taken | kHighwayClass);
    MatchCandidate street;
    if (road.FindNearestLinkEx(start->x, start->y, heading, 1.0, kOnStreetRadius, maxAngle, streets,
                               &street.meshCode, &street.linkIndex, &street.point, &street.direction,
                               &street.distance, &street.segmentBearing, &street.segmentIndex, &street.offset,
                               &street.roadClass, &street.entryNode, &street.exitNode,
                               &street.entryOffset) == 0) {
        // A road lies by the car but none allows its heading: it turned where it stood on a one-way street,
        // or drives against one. It starts there without the heading, as the road's own way allows.
        if (road.FindNearestLink(start->x, start->y, -1.0, 0.0, kOnStreetRadius, 360.0, startMask, nullptr,
                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr) == 1) {
            return MatchStart(start, startMask, -1.0, radius, maxAngle, network);
        }
        return result; // off every road: matched along its heading as far as the radius reaches
    }
    // A street does not join an expressway: the roads it may lead to are the others of the start's mask.
    const std::int16_t roads =
        WithoutClasses(startMask, kHighwayClass) != 0 ? WithoutClasses(startMask, kHighwayClass) : startMask;
    MatchCandidate behind = street;
    std::swap(behind.entryNode, behind.exitNode);
    RoadAhead ahead;
    RoadAhead back;
    const bool leadsAhead = road.FindRoadAhead(street, streets, roads, kStreetLimit, &ahead);
    RoadAhead& at = leadsAhead ? ahead : back;
    if ((leadsAhead || road.FindRoadAhead(behind, streets, roads, kStreetLimit, &back)) &&
        MatchStart(&at.point, roads, -1.0, kAtNodeRadius, 360.0, network) == 0) {
        network->matchedWay = std::move(at.way);
        // Led back from streets that end ahead: a search from anywhere on them leads back the same way.
        network->deadEnds = std::move(ahead.deadEnds);
        return 0;
    }
    if (MatchStart(start, roads, -1.0, radius, 360.0, network) == 0) {
        return 0;
    }
    return result;
}

bool CRouteEngine::AddExpresswayAhead(double maxAngle, SearchNetwork* network) {
    RoadLink startLink{};
    if (network->roadNetwork == nullptr || !network->meshesAhead.empty() ||
        !network->GetLink(network->startLink, &startLink) || RoadClassOf(startLink.attribute) != 0) {
        return false;
    }
    CRoadNetwork& road = *network->roadNetwork;
    MatchCandidate on;
    if (!FindStartCandidate(road, network->start, kHighwayClass, maxAngle, &on)) {
        return false;
    }
    const std::int16_t roads = WithoutClasses(GetClassMask(network->moveType, ROUTE_ROAD_ANY), kHighwayClass);
    RoadAhead exit;
    if (!road.FindRoadAhead(on, kHighwayClass, roads, kNextExitLimit, &exit)) {
        return false;
    }
    FreeQueueBuckets(network->queue);
    ReleaseSearchNetwork(network);
    network->meshesAhead = exit.meshes;
    return true;
}

bool CRouteEngine::FindRoadPastStreets(double maxAngle, SearchNetwork* network, MapPoint* point,
                                       std::vector<MapPoint>* way) {
    RoadLink startLink{};
    if (network->roadNetwork == nullptr || !network->GetLink(network->startLink, &startLink) ||
        RoadClassOf(startLink.attribute) == 0 ||
        (network->startOneWay != ROAD_ONE_WAY_FORWARD && network->startOneWay != ROAD_ONE_WAY_BACKWARD)) {
        return false;
    }
    CRoadNetwork& road = *network->roadNetwork;
    MatchCandidate on;
    const auto startClass = static_cast<std::int16_t>(1 << RoadClassOf(startLink.attribute));
    const std::int16_t taken = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ANY));
    RoadAhead at;
    // Along the start's road while no other way leaves it, then only over streets: a road that leaves where
    // the start's road ends was open to the search already.
    if (!FindStartCandidate(road, network->start, startClass, maxAngle, &on) ||
        !road.FindRoadAhead(on, WithoutClasses(kEveryStreetClass, taken | kHighwayClass),
                            WithoutClasses(taken, kHighwayClass), kStreetLimit, &at) ||
        at.links == 0) {
        return false;
    }
    *point = at.point;
    *way = std::move(at.way);
    return true;
}

bool CRouteEngine::FindMainLineEnd(SearchNetwork* network, MapPoint* end, double* heading,
                                   std::vector<MapPoint>* way) {
    RoadLink startLink{};
    if (network->start.headingMatch == -1 || !network->GetLink(network->startLink, &startLink) ||
        !IsHighwayMainLine(startLink.attribute)) {
        return false;
    }
    // The search met no junction, so the links it labelled run in one line from the start: the dearest
    // is the last before the road ends.
    std::int32_t last = -1;
    std::int32_t dearest = -1;
    for (std::size_t link = 0; link < network->costs.size(); ++link) {
        const auto index = static_cast<std::int32_t>(link);
        if (index != network->start.rootLink && network->costs[link] > dearest) {
            dearest = network->costs[link];
            last = index;
        }
    }
    RoadLink record{};
    if (last < 0 || !network->GetLink(last, &record) || !IsHighwayMainLine(record.attribute)) {
        return false;
    }
    const int direction = network->directions[static_cast<std::size_t>(last)];
    const std::int32_t node = direction == 0 ? record.toNode : record.fromNode;
    double back = -1.0;
    RouteRecord wayThere;
    if (IsAtAreaEdge(node, network) || !NetworkNodePoint(node, network, end) ||
        !LinkShapeBearing(last, 1 - direction, network, &back) ||
        BuildRouteTo(network, last, false, &wayThere) != 0) {
        return false;
    }
    *heading = back;
    way->clear();
    for (const RoutePoint& point : wayThere.points) {
        way->push_back(point.point);
    }
    return true;
}

bool CRouteEngine::IsAtAreaEdge(std::int32_t node, SearchNetwork* network) {
    std::int32_t listIndex = -1;
    std::int32_t directoryIndex = -1;
    RoadNode record{};
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (m_pCommon == nullptr || network->roadNetwork == nullptr ||
        FindNodeMesh(node, network, &listIndex, &directoryIndex) == 0 || !network->GetNode(node, &record) ||
        (record.attribute & ROAD_NODE_MESH_EDGE) == 0 ||
        network->roadNetwork->ReadNodeInfo(directoryIndex, record.nodeInfoOffset, &x, &y, nullptr) == 0) {
        return false;
    }
    const int column = x == 0 ? -1 : x == MAP_UNITS_PER_MESH2 ? 1 : 0;
    const int row = y == 0 ? -1 : y == MAP_UNITS_PER_MESH2 ? 1 : 0;
    const std::uint32_t here = network->meshes[static_cast<std::size_t>(listIndex)].meshCode;
    // The road goes on in a neighbouring mesh that the road data has and the network leaves out.
    for (const auto& [dx, dy] : {std::pair{column, 0}, std::pair{0, row}}) {
        const std::uint32_t neighbour = m_pCommon->MoveMeshCode(here, dx, dy, 2);
        if ((dx != 0 || dy != 0) && network->roadNetwork->FindMesh(neighbour) >= 0 &&
            FindNetworkMesh(neighbour, network) < 0) {
            return true;
        }
    }
    return false;
}
