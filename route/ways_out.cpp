// Where a vehicle starts whose searches cannot start from the roads round it: a car on a narrow street that
// they do not take, or on roads from which a search reached only the links round it (a one-way street into
// narrow streets, a one-way ring left only by a narrow street, a one-way street that ends). One walk over
// everything the car may drive there under the route condition searched (CRoadNetwork::WalkDistrict) finds
// the ways out, every one the car may reach by the one-ways before any it reaches only by backing out of
// one-way streets that end, nearest first; the route begins at the first from which a search reaches the
// goal, and the car is led there along the walk's way. Every way out within the walk's reach is tried: each
// that gives no route is passed by. Once one has given no route (or where the car's own search ran from a
// road), the walks look where each road that leads out goes before they take its node for a way out: roads
// that lead only into a pocket of roads (that end, or lead only into each other and the streets), as a
// search may drive them by their one-ways alone, are no way out for any search, so that any number of them
// costs no search. Nothing else one search found is taken as true for another: a search from elsewhere, or
// under another condition, may reach a link by another way, and a regulation may then let it on. Where the
// car's own streets lead to no way out that gives a route, it starts from the nearest road, and that road's
// ways out are tried alike. What the walk saw stays with the route: on it, a search from anywhere in the
// direction driven would lead out by the same way out, and so give the route the car already has.
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"
#include "route/start_roads.h"

#include <cstdint>
#include <optional>
#include <utility>

namespace {

// How far the walk goes along links that no search reached, in metres.
constexpr std::int32_t kStreetLimit = 2000;
// A search that reached more links than this was not held by the roads round the vehicle.
constexpr std::size_t kMaxReachedLinks = 512;
// How many ways along links the walk follows a road that leads out before it takes it to lead on: room for
// some thousand roads either way, more than a search from among the roads round a vehicle reaches.
constexpr std::size_t kPocketLimit = 4 * kMaxReachedLinks;

// What a walk out of the roads round the vehicle depends on within a request: where it begins, and the rules
// that may differ from one try to the next (the rest are the request's).
std::vector<std::uint64_t> WalkKey(const DistrictOrigin& origin, const DistrictRules& rules) {
    const MatchCandidate& on = origin.on;
    std::vector<std::uint64_t> key{
        MeshRecordKey(static_cast<std::uint32_t>(on.meshCode), on.linkIndex),
        std::uint64_t{static_cast<std::uint32_t>(on.point.x)} << 32 | static_cast<std::uint32_t>(on.point.y),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(on.exitNode)) << 2 |
            (origin.eitherWay ? 2U : 0U) | (origin.standing ? 1U : 0U),
        static_cast<std::uint64_t>(static_cast<std::uint32_t>(rules.leftOutFacility)) << 32 |
            static_cast<std::uint64_t>(rules.pocketLimit)};
    for (const RoadNodeKey& failed : rules.failed) {
        key.push_back(MeshRecordKey(failed));
    }
    return key;
}

} // namespace

bool CRouteEngine::FindDistrictOrigin(const SearchNetwork& network, DistrictOrigin* origin, bool* onStreet) {
    *onStreet = true;
    if (network.streetPlace) {
        *origin = *network.streetPlace;
        return true;
    }
    if (network.roadNetwork == nullptr) {
        return false;
    }
    // Without heading, the start was matched to the nearest road its searches take, wherever the vehicle
    // stands: on a street they do not take, the walk begins where the vehicle stands.
    const RouteEndpoint& start = network.start;
    if (start.heading == -1.0 && start.distance > kOnStreetRadius) {
        const auto taken = static_cast<std::int16_t>(GetClassMask(network.moveType, ROUTE_ROAD_ANY));
        if (FindStreetPlace(*network.roadNetwork, start.requestedPoint, -1.0, 360.0,
                            WithoutClasses(kEveryStreetClass, taken | kHighwayClass), origin)) {
            return true;
        }
    }
    *onStreet = false;
    return FindStartLinkOrigin(network, origin);
}

bool CRouteEngine::FindStartLinkOrigin(const SearchNetwork& network, DistrictOrigin* origin) {
    RoadLink startLink{};
    if (network.roadNetwork == nullptr || !network.GetLink(network.startLink, &startLink) ||
        RoadClassOf(startLink.attribute) == 0) {
        return false; // the expressway has rules of its own
    }
    const RouteEndpoint& start = network.start;
    const auto startClass = static_cast<std::int16_t>(1 << RoadClassOf(startLink.attribute));
    // A vehicle standing on its road has no way, whichever way a one-way road there goes.
    origin->standing = start.heading == -1.0 && start.distance <= kStandingRadius;
    origin->eitherWay = start.headingMatch == -1 || origin->standing;
    return FindStartCandidate(*network.roadNetwork, start, startClass, m_MatchMaxAngle, &origin->on);
}

bool CRouteEngine::ListReachedLinks(const SearchNetwork& network, std::size_t most,
                                    std::vector<RoadLinkKey>* links) {
    std::vector<RoadLinkKey>& reached = *links;
    reached.clear();
    const auto add = [&](std::int32_t link) {
        std::uint32_t meshCode = 0;
        std::int32_t listIndex = -1;
        std::int32_t index = -1;
        // The roots and pieces of the start and goal, border links and links the revision file added are
        // none of the road data's.
        if (GetLinkOrigin(link, &network, &meshCode, &listIndex, &index) == 0 &&
            index < network.meshes[static_cast<std::size_t>(listIndex)].linkCount) {
            reached.push_back({meshCode, index});
        }
    };
    for (std::size_t link = 0; link < network.costs.size(); ++link) {
        if (network.costs[link] >= 0) { // -1 not reached, -2 the old route's target
            add(static_cast<std::int32_t>(link));
            if (reached.size() > most) {
                reached.clear();
                return false;
            }
        }
    }
    // The search drove the pieces of the start's link from the vehicle on: its far end leads nowhere either,
    // unless the goal lies on that link, which from its far end leads past the goal.
    const bool goalOnStartLink =
        network.start.meshCode == network.goal.meshCode && network.start.linkIndex == network.goal.linkIndex;
    if (!network.costs.empty() && network.startLink >= 0 && !IsStartOnNode(network) && !goalOnStartLink) {
        add(network.startLink);
    }
    return true;
}

void CRouteEngine::ListGoalLinks(const SearchNetwork& network, std::vector<RoadLinkKey>* links) {
    links->clear();
    SearchNetwork matched;
    matched.roadNetwork = network.roadNetwork;
    matched.moveType = network.moveType;
    MapPoint goal = network.goal.requestedPoint;
    if (MatchGoal(&goal, network.goalMask, m_MatchRadius, &matched) == 0) {
        links->push_back({matched.goal.meshCode, matched.goal.linkIndex});
    }
    // A re-route may end anywhere on the route it joins.
    if (network.rerouteJoin == 1 && m_SelectedRoute != nullptr) {
        for (const RouteNode& node : m_SelectedRoute->nodes) {
            links->push_back({node.meshCode, node.linkIndex});
        }
    }
}

DistrictRules CRouteEngine::WayOutRules(const SearchNetwork& network) {
    const auto taken = static_cast<std::int16_t>(GetClassMask(network.moveType, ROUTE_ROAD_ANY));
    DistrictRules rules;
    rules.walkClasses = WithoutClasses(kEveryStreetClass, kHighwayClass);
    rules.exitClasses = WithoutClasses(taken, kHighwayClass);
    rules.limit = kStreetLimit;
    // The links the condition's searches may not enter are not driven on the way to them either.
    if (LeavesOutOptionalFacility(network)) {
        rules.leftOutFacility = ROAD_FACILITY_OPTIONAL;
    }
    // Each walk ends at the nearest way out not tried yet: what lies nearer is all that a search from the
    // district could take before it, and the walk is made again when a search from there finds nothing.
    rules.firstWayOutOnly = true;
    return rules;
}

void CRouteEngine::LookIntoPockets(const SearchNetwork& network, DistrictRules* rules) {
    // Without the goal's link, a pocket could not be told from roads that lead to the goal.
    ListGoalLinks(network, &rules->targets);
    if (!rules->targets.empty()) {
        rules->searchClasses = static_cast<std::int16_t>(GetClassMask(network.moveType, ROUTE_ROAD_ANY));
        rules->pocketLimit = kPocketLimit;
        rules->revisedMeshes = RevisedMeshes();
    }
}

std::int32_t CRouteEngine::RetryFromWaysOut(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                            std::int32_t* startRoadType, double* heading,
                                            const std::function<std::int32_t()>& search) {
    DistrictOrigin origin;
    bool onStreet = false;
    if (network->roadNetwork == nullptr || !FindDistrictOrigin(*network, &origin, &onStreet)) {
        return result;
    }
    return RetryFromDistrict(result, origin, onStreet, network, start, startRoadType, heading, search);
}

std::int32_t CRouteEngine::RetryFromDistrict(std::int32_t result, const DistrictOrigin& origin, bool onStreet,
                                             SearchNetwork* network, MapPoint* start,
                                             std::int32_t* startRoadType, double* heading,
                                             const std::function<std::int32_t()>& search) {
    const RoadLinkKey originLink{static_cast<std::uint32_t>(origin.on.meshCode), origin.on.linkIndex};
    if (network->leadingNowhere.contains(MeshRecordKey(originLink))) {
        return result;
    }
    DistrictRules rules = WayOutRules(*network);
    // A search from a street never ran; one that reached more than the links round the vehicle found roads
    // enough, and did not reach the goal for another reason. One that reached no more ran into the roads
    // round the car, which its walk looks into from the first.
    if (!network->streetPlace) {
        std::vector<RoadLinkKey> reached;
        if (!ListReachedLinks(*network, kMaxReachedLinks, &reached)) {
            return result;
        }
        LookIntoPockets(*network, &rules);
    }
    const MapPoint vehicle = *start;
    const std::vector<MapPoint> wayBefore = network->wayToStart;
    // The nearest way out, taken again when none gives a route, for the retries that follow.
    struct Tried {
        RoadDistrict district;
        DistrictWayOut wayOut;
        std::vector<MapPoint> way;
        std::int32_t result;
        std::int32_t areaMode; // of its last search: a search over the wider area need not be made again
    };
    std::optional<Tried> nearest;
    CRoadNetwork& road = *network->roadNetwork;
    RoadDistrict district;
    // Each failed way out is passed by from then on, so the walks end when the ways out within reach do: the
    // last walk's links lead nowhere, for this condition's later tries. A walk already made by the same rules
    // from the same place (another condition's, whose searches failed from the same ways out and which leaves
    // out the same links) found no way out: it is not made again.
    std::vector<std::uint64_t> nowhere;
    for (;;) {
        const std::vector<std::uint64_t> walk = WalkKey(origin, rules);
        if (const auto known = network->walksLeadingNowhere.find(walk);
            known != network->walksLeadingNowhere.end()) {
            nowhere = known->second;
            break;
        }
        if (!road.WalkDistrict(origin, rules, &district)) {
            for (const DistrictNode& node : district.nodes) {
                for (const DistrictLink& link : node.links) {
                    nowhere.push_back(MeshRecordKey(link.key));
                }
            }
            network->walksLeadingNowhere.emplace(walk, nowhere);
            break;
        }
        const DistrictWayOut wayOut = district.waysOut.front();
        const DistrictNode& out = district.nodes[static_cast<std::size_t>(wayOut.node)];
        std::vector<MapPoint> way = district.WayTo(wayOut);
        if (way.size() < 2) {
            way.clear(); // the vehicle stands on the way out: the route begins where it stands
        }
        network->wayToStart = wayBefore;
        MoveStart(out.point, -1.0, way, network, start, heading);
        network->drivenBefore = district.LinksTo(wayOut);
        const std::int32_t r = SearchWideningTheArea(network, search);
        if (r == 0) {
            network->district = district.WaysLeadingOutBy(wayOut.node);
            return 0;
        }
        if (r == ROUTE_ERR_CANCELLED || r == ROUTE_ERR_NO_MEMORY) {
            return r;
        }
        // No route from there: the walk passes it by. The nearest way out usually leads on; once one has
        // not, the walks look where each road that leads out goes, so that any number of roads that end cost
        // no search.
        rules.failed.push_back(out.key);
        if (!nearest) {
            if (rules.pocketLimit == 0) {
                LookIntoPockets(*network, &rules);
            }
            nearest = Tried{std::move(district), wayOut, std::move(way), r, network->areaModeUsed};
        }
    }
    network->leadingNowhere.insert(nowhere.begin(), nowhere.end());
    network->leadingNowhere.insert(MeshRecordKey(originLink));
    // Streets that lead to no way out that gives a route: from the nearest road, where they do not lead.
    if (onStreet) {
        const std::int32_t r =
            RetryFromNearestRoad(result, vehicle, wayBefore, network, start, startRoadType, heading, search);
        if (r == 0 || !nearest) {
            return r;
        }
    }
    if (nearest) {
        const DistrictNode& out = nearest->district.nodes[static_cast<std::size_t>(nearest->wayOut.node)];
        network->wayToStart = wayBefore;
        MoveStart(out.point, -1.0, nearest->way, network, start, heading);
        network->drivenBefore = nearest->district.LinksTo(nearest->wayOut);
        network->district = nearest->district.WaysLeadingOutBy(nearest->wayOut.node);
        network->areaModeUsed = nearest->areaMode;
        return nearest->result;
    }
    return result;
}

std::int32_t CRouteEngine::RetryFromNearestRoad(std::int32_t result, const MapPoint& vehicle,
                                                const std::vector<MapPoint>& wayBefore,
                                                SearchNetwork* network, MapPoint* start,
                                                std::int32_t* startRoadType, double* heading,
                                                const std::function<std::int32_t()>& search) {
    // Not where the walk looked at that road: the car's own streets lead onto it, and a walk from it would
    // find nothing more.
    const auto ordinary = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ORDINARY));
    RoadLinkKey nearestRoad;
    std::int32_t meshCode = 0;
    MapPoint onRoad{};
    if (network->roadNetwork->FindNearestLink(vehicle.x, vehicle.y, -1.0, 0.0, m_MatchRadius, 360.0, ordinary,
                                              &meshCode, &nearestRoad.link, &onRoad, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr) != 1) {
        return ROUTE_ERR_NO_ROAD_AT_START;
    }
    nearestRoad.meshCode = static_cast<std::uint32_t>(meshCode);
    if (network->leadingNowhere.contains(MeshRecordKey(nearestRoad))) {
        return result;
    }
    // The nearest road but the expressway, from the point on it nearest to the vehicle, without heading, and
    // where no search from there reaches the goal, that road's ways out.
    if (*startRoadType == ROUTE_ROAD_ANY) {
        *startRoadType = ROUTE_ROAD_ORDINARY;
    }
    network->wayToStart = wayBefore;
    MoveStart(onRoad, -1.0, {}, network, start, heading);
    const std::int32_t r = search();
    if (network->streetPlace) {
        return ROUTE_ERR_NO_ROAD_AT_START; // put on the streets again: no road within the search's radius
    }
    DistrictOrigin roadPlace;
    if ((r != ROUTE_ERR_STUCK_AT_START && r != ROUTE_ERR_NOT_REACHED) ||
        !FindStartLinkOrigin(*network, &roadPlace)) {
        return r;
    }
    return RetryFromDistrict(r, roadPlace, false, network, start, startRoadType, heading, search);
}
