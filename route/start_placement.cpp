// Where a search starts a vehicle that cannot be started where it stands with its heading:
// - one on a street that its searches do not take (a narrow street outside the car network), driving along
//   it or, where its heading fits no street, facing the way the street allows, starts there: its search
//   finds the way out of the streets to its first road (start_escape.cpp); one whose streets join no road
//   starts on the nearest road;
// - one on a road that its search finds held in the roads round it (a one-way street into narrow streets, a
//   one-way ring left only by one) is searched for again with the streets round it;
// - one on the expressway (its main line, a ramp, a rest area) whose search runs out of road takes the
//   expressway ahead up to its next exit into the search area; when the main line ends before any exit, it
//   starts at that end, turned round there: it cannot turn round on the main line itself, nor drive back
//   down a one-way ramp;
// - one whose heading no road by it allows (against a one-way street) starts without the heading, and so does
//   one that lies on a one-way road against which its heading runs, whatever road its heading fits nearby.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/search_steps.h"
#include "route/start_roads.h"

#include <algorithm>
#include <utility>

namespace {

// A vehicle this near a road (map units) lies on it: the foot point is kept in whole map units.
constexpr double kOnTheRoad = 1.5;
// How far along an expressway its next exit is looked for, in metres.
constexpr std::int32_t kNextExitLimit = 60000;

} // namespace

std::int32_t CRouteEngine::MatchVehicleStart(const MapPoint* start, std::int16_t startMask, double heading,
                                             std::int32_t radius, double maxAngle, SearchNetwork* network) {
    if (network->streetWithoutHeading) {
        network->start = *network->streetWithoutHeading;
        network->start.headingMatch = -1;
        network->start.heading = -1.0;
        FaceTheOneWay(network);
        network->startOnStreet = true;
        network->streetsAround = *start;
        return 0;
    }
    network->startOnStreet = false;
    const std::int32_t result = MatchStart(start, startMask, heading, radius, maxAngle, network);
    CRoadNetwork& road = *network->roadNetwork;
    const std::int16_t taken = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ANY));
    // The street the vehicle drives along, of a class its searches do not take.
    const std::int16_t streets = WithoutClasses(kEveryStreetClass, taken | kHighwayClass);
    // A vehicle that lies on a street, nearer to it than to any road (as the nearest-link search weighs them
    // along its heading), is on the street, whatever road lies within reach. A car on its road costs no look
    // at the streets.
    StreetPlace street;
    if (result != 0 || network->start.distance >= kOnTheRoad) {
        double nearestRoad = kAtFootRadius + 1.0;
        if (result == 0) {
            const RouteEndpoint& on = network->start;
            const double travel = on.segmentBearing + (on.headingMatch == 1 ? 180.0 : 0.0);
            nearestRoad = on.distance + (heading == -1.0 ? 0.0 : AngleBetween(heading, travel));
        }
        double anyWay = 0.0;
        if (heading != -1.0 && road.FindNearestLink(start->x, start->y, -1.0, 0.0, kAtFootRadius, 360.0,
                                                    startMask, nullptr, nullptr, nullptr, nullptr, &anyWay,
                                                    nullptr, nullptr, nullptr, nullptr) == 1) {
            nearestRoad = std::min(nearestRoad, anyWay);
        }
        if (FindStreetLiedOn(road, *start, heading, maxAngle, streets, nearestRoad, &street)) {
            return StartOnStreet(start, heading, street, network);
        }
    }
    if (heading != -1.0 && (result != 0 || network->start.distance >= kOnTheRoad) &&
        LiesOnAOneWayAgainstItsHeading(start, startMask, heading, maxAngle,
                                       result == 0 ? network->start.distance : radius, network)) {
        return 0;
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
    return StartOnStreet(start, heading, street, network);
}

bool CRouteEngine::LiesOnAOneWayAgainstItsHeading(const MapPoint* start, std::int16_t startMask,
                                                  double heading, double maxAngle, double matched,
                                                  SearchNetwork* network) {
    const RouteEndpoint along = network->start;
    const std::int32_t alongOneWay = network->startOneWay;
    // The road the vehicle lies on, nearer than the one its heading found: matched without heading, it faces
    // its one-way.
    if (MatchStart(start, startMask, -1.0, kAtFootRadius, maxAngle, network) == 0 &&
        network->start.distance < matched &&
        (network->startOneWay == ROAD_ONE_WAY_FORWARD || network->startOneWay == ROAD_ONE_WAY_BACKWARD)) {
        const RouteEndpoint& on = network->start;
        const double way = on.segmentBearing + (network->startOneWay == ROAD_ONE_WAY_BACKWARD ? 180.0 : 0.0);
        if (AngleBetween(heading, way + 180.0) <= maxAngle) {
            return true;
        }
    }
    network->start = along;
    network->startOneWay = alongOneWay;
    return false;
}

bool CRouteEngine::AddExpresswayAhead(double maxAngle, SearchNetwork* network) {
    RoadLink startLink{};
    if (network->roadNetwork == nullptr || !network->meshesAhead.empty() ||
        network->start.headingMatch == -1 || !network->GetLink(network->startLink, &startLink) ||
        RoadClassOf(startLink.attribute) != 0) {
        return false;
    }
    CRoadNetwork& road = *network->roadNetwork;
    MatchCandidate on;
    std::vector<std::uint32_t> meshes;
    if (!FindStartCandidate(road, network->start, kHighwayClass, maxAngle, &on) ||
        !road.FollowToExit(on, kNextExitLimit, kHighwayClass,
                           WithoutClasses(GetClassMask(network->moveType, ROUTE_ROAD_ANY), kHighwayClass),
                           &meshes)) {
        return false;
    }
    FreeQueueBuckets(network->queue);
    ReleaseSearchNetwork(network);
    network->meshesAhead = std::move(meshes);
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
        BuildRouteTo(network, last, false, network->start.rootLink, &wayThere) != 0) {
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

bool CRouteEngine::ReachedTheAreaEdge(SearchNetwork* network) {
    for (const std::int32_t link : network->labelled) {
        TakenLink taken;
        taken.link = link;
        taken.direction = network->directions[static_cast<std::size_t>(link)];
        if (ReadTakenLink(*network, &taken) && (taken.nodeRecord.attribute & ROAD_NODE_MESH_EDGE) != 0 &&
            IsAtAreaEdge(taken.node, network)) {
            return true;
        }
    }
    return false;
}

std::int32_t CRouteEngine::RetryOverTheStreets(std::int32_t result, const MapPoint& start,
                                               SearchNetwork* network,
                                               const std::function<std::int32_t()>& search) {
    RoadLink startLink{};
    if ((result != ROUTE_ERR_STUCK_AT_START && result != ROUTE_ERR_NOT_REACHED) ||
        network->moveType != ROUTE_MOVE_CAR || network->streetsAround ||
        !network->GetLink(network->startLink, &startLink) || RoadClassOf(startLink.attribute) == 0) {
        return result; // the expressway has rules of its own
    }
    // The roads found no way to the goal: they hold the car, whatever their size.
    network->streetsAround = start;
    return search();
}

std::int32_t CRouteEngine::RetryFromNearestRoad(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                                std::int32_t* startRoadType, double* heading,
                                                const std::function<std::int32_t()>& search) {
    const auto ordinary = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ORDINARY));
    // Only for a street that joins no road: one that does leads the car out, or it backs out, or it has no
    // route.
    if (StreetsJoinARoad(network)) {
        return result;
    }
    MapPoint onRoad{};
    if (network->roadNetwork->FindNearestLink(start->x, start->y, -1.0, 0.0, m_MatchRadius, 360.0, ordinary,
                                              nullptr, nullptr, &onRoad, nullptr, nullptr, nullptr, nullptr,
                                              nullptr, nullptr) != 1) {
        return ROUTE_ERR_NO_ROAD_AT_START;
    }
    // The nearest road but the expressway, from the point on it nearest to the car, without heading.
    if (*startRoadType == ROUTE_ROAD_ANY) {
        *startRoadType = ROUTE_ROAD_ORDINARY;
    }
    MoveStart(onRoad, -1.0, {}, network, start, heading);
    const std::int32_t r = search();
    return network->startOnStreet ? ROUTE_ERR_NO_ROAD_AT_START : r;
}
