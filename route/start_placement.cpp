// Where a search starts a vehicle that cannot be started where it stands with its heading:
// - one on a street that its searches do not take (a narrow street outside the car network), driving along
//   it or, where its heading fits no street, facing the way the street allows, cannot start there: the
//   retries lead it out of the streets (ways_out.cpp);
// - one on the expressway (its main line, a ramp, a rest area) whose search runs out of road takes the
//   expressway ahead up to its next exit into the search area; when the main line ends before any exit, it
//   starts at that end, turned round there: it cannot turn round on the main line itself, nor drive back
//   down a one-way ramp;
// - one whose heading no road by it allows (against a one-way street) starts without the heading.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/start_roads.h"

#include <algorithm>
#include <utility>

namespace {

// How far along an expressway its next exit is looked for, in metres.
constexpr std::int32_t kNextExitLimit = 60000;

} // namespace

std::int32_t CRouteEngine::MatchVehicleStart(const MapPoint* start, std::int16_t startMask, double heading,
                                             std::int32_t radius, double maxAngle, SearchNetwork* network) {
    network->streetPlace.reset();
    const std::int32_t result = MatchStart(start, startMask, heading, radius, maxAngle, network);
    CRoadNetwork& road = *network->roadNetwork;
    const std::int16_t taken = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ANY));
    // The street the vehicle drives along, of a class its searches do not take.
    const std::int16_t streets = WithoutClasses(kEveryStreetClass, taken | kHighwayClass);
    // A vehicle that lies on a street, nearer to it than to any road, is on the street, whatever road lies
    // within reach or fits its heading: one standing on a road stays there. A car on its road costs no look
    // at the streets.
    DistrictOrigin street;
    if (result != 0 || network->start.distance > kStandingRadius) {
        double nearestRoad = result == 0 ? network->start.distance : kAtFootRadius + 1.0;
        double anyWay = 0.0;
        if (heading != -1.0 && road.FindNearestLink(start->x, start->y, -1.0, 0.0, kAtFootRadius, 360.0,
                                                    startMask, nullptr, nullptr, nullptr, nullptr, &anyWay,
                                                    nullptr, nullptr, nullptr, nullptr) == 1) {
            nearestRoad = std::min(nearestRoad, anyWay);
        }
        if (FindStreetLiedOn(road, *start, heading, maxAngle, streets, nearestRoad, &street)) {
            network->streetPlace = street;
            return ROUTE_ERR_STUCK_AT_START;
        }
    }
    // Matched within reach along the heading: the vehicle is on that road; without heading it starts on the
    // nearest road within the radius, and only where there is none is it looked for on a street.
    if (result == 0 && (heading == -1.0 || network->start.distance <= kOnStreetRadius)) {
        return result;
    }
    if (heading != -1.0 &&
        road.FindNearestLink(start->x, start->y, heading, 1.0, kOnStreetRadius, maxAngle, taken, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) == 1) {
        return result; // on a road its searches take, whatever the start's road type asks for
    }
    if (heading == -1.0 || !FindStreetPlace(road, *start, heading, maxAngle, streets, &street)) {
        // A road lies by the car but none allows its heading: it turned where it stood on a one-way street,
        // or drives against one. It starts there without the heading, as the road's own way allows.
        if (heading != -1.0 && road.FindNearestLink(start->x, start->y, -1.0, 0.0, kOnStreetRadius, 360.0,
                                                    startMask, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr, nullptr) == 1) {
            return MatchStart(start, startMask, -1.0, radius, maxAngle, network);
        }
        // Likewise on a street, or standing on one: it goes on as the street's own way allows.
        if (!FindStreetPlace(road, *start, -1.0, 360.0, streets, &street)) {
            return result; // off every road: matched along its heading as far as the radius reaches
        }
    }
    // On a street that its searches do not take: the vehicle starts where the streets lead out to a road.
    network->streetPlace = street;
    return ROUTE_ERR_STUCK_AT_START;
}

bool CRouteEngine::AddExpresswayAhead(double maxAngle, SearchNetwork* network) {
    RoadLink startLink{};
    if (network->roadNetwork == nullptr || !network->meshesAhead.empty() ||
        network->start.headingMatch == -1 || !network->GetLink(network->startLink, &startLink) ||
        RoadClassOf(startLink.attribute) != 0) {
        return false;
    }
    CRoadNetwork& road = *network->roadNetwork;
    DistrictOrigin on;
    if (!FindStartCandidate(road, network->start, kHighwayClass, maxAngle, &on.on)) {
        return false;
    }
    DistrictRules alongTheExpressway;
    alongTheExpressway.walkClasses = kHighwayClass;
    alongTheExpressway.exitClasses =
        WithoutClasses(GetClassMask(network->moveType, ROUTE_ROAD_ANY), kHighwayClass);
    alongTheExpressway.limit = kNextExitLimit;
    alongTheExpressway.firstWayOutOnly = true;
    RoadDistrict toTheExit;
    if (!road.WalkDistrict(on, alongTheExpressway, &toTheExit)) {
        return false;
    }
    FreeQueueBuckets(network->queue);
    ReleaseSearchNetwork(network);
    network->meshesAhead = toTheExit.meshes;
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
