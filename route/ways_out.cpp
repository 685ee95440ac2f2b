// Where a vehicle starts whose searches cannot start from the roads round it: a car on a narrow street that
// they do not take, or on roads from which a search reached only the links round it (a one-way street into
// narrow streets, a one-way ring left only by a narrow street, a one-way street that ends). One walk over
// everything the car may drive there (CRoadNetwork::WalkDistrict) finds the ways out, nearest first; the
// route begins at the first from which a search reaches the goal, and the car is led there along the walk's
// way. Every way out within the walk's reach is tried: each that gives no route is passed by, and what its
// search reached is no way out either, so that ways out onto roads already searched cost no search. What the
// walk saw stays with the route: on it, a search from anywhere in the direction driven would lead out by the
// same way out, and so give the route the car already has.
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

} // namespace

bool CRouteEngine::FindDistrictOrigin(const SearchNetwork& network, DistrictOrigin* origin) {
    if (network.streetPlace) {
        *origin = *network.streetPlace;
        return true;
    }
    if (network.roadNetwork == nullptr) {
        return false;
    }
    CRoadNetwork& road = *network.roadNetwork;
    const RouteEndpoint& start = network.start;
    // Without heading, the start was matched to the nearest road its searches take, wherever the vehicle
    // stands: on a street they do not take, the walk begins where the vehicle stands.
    if (start.heading == -1.0 && start.distance > kOnStreetRadius) {
        const auto taken = static_cast<std::int16_t>(GetClassMask(network.moveType, ROUTE_ROAD_ANY));
        if (FindStreetPlace(road, start.requestedPoint, -1.0, 360.0,
                            WithoutClasses(kEveryStreetClass, taken | kHighwayClass), origin)) {
            return true;
        }
    }
    RoadLink startLink{};
    if (!network.GetLink(network.startLink, &startLink) || RoadClassOf(startLink.attribute) == 0) {
        return false; // the expressway has rules of its own
    }
    const auto startClass = static_cast<std::int16_t>(1 << RoadClassOf(startLink.attribute));
    origin->eitherWay = start.headingMatch == -1;
    return FindStartCandidate(road, start, startClass, m_MatchMaxAngle, &origin->on);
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
    if (!network.costs.empty() && network.startLink >= 0 && !IsStartOnNode(network)) {
        add(network.startLink); // closed: the search drove its pieces
    }
    return true;
}

std::int32_t CRouteEngine::RetryFromWaysOut(std::int32_t result, SearchNetwork* network, MapPoint* start,
                                            std::int32_t* startRoadType, double* heading,
                                            const std::function<std::int32_t()>& search) {
    DistrictOrigin origin;
    if (network->roadNetwork == nullptr || !FindDistrictOrigin(*network, &origin)) {
        return result;
    }
    const bool onStreet = network->streetPlace.has_value();
    const auto taken = static_cast<std::int16_t>(GetClassMask(network->moveType, ROUTE_ROAD_ANY));
    DistrictRules rules;
    rules.walkClasses = WithoutClasses(kEveryStreetClass, kHighwayClass);
    rules.exitClasses = WithoutClasses(taken, kHighwayClass);
    rules.limit = kStreetLimit;
    // Each walk ends at the nearest way out not tried yet: what lies nearer is all that a search from the
    // district could take before it, and the walk is made again when a search from there finds nothing.
    rules.firstWayOutOnly = true;
    // A search from a street never ran; one that reached more than the links round the vehicle found roads
    // enough, and did not reach the goal for another reason.
    if (!onStreet && !ListReachedLinks(*network, kMaxReachedLinks, &rules.reached)) {
        return result;
    }
    const MapPoint vehicle = *start;
    const std::vector<MapPoint> wayBefore = network->wayToStart;
    // The nearest way out, taken again when none gives a route, for the retries that follow.
    struct Tried {
        RoadDistrict district;
        DistrictWayOut wayOut;
        std::vector<MapPoint> way;
        std::int32_t result;
    };
    std::optional<Tried> nearest;
    CRoadNetwork& road = *network->roadNetwork;
    // Each failed way out is passed by from then on, so the walks end when the ways out within reach do.
    for (;;) {
        RoadDistrict district;
        if (!road.WalkDistrict(origin, rules, &district)) {
            break;
        }
        const DistrictWayOut wayOut = district.waysOut.front();
        const DistrictNode& out = district.nodes[static_cast<std::size_t>(wayOut.node)];
        std::vector<MapPoint> way = district.WayTo(wayOut);
        network->wayToStart = wayBefore;
        MoveStart(out.point, -1.0, way, network, start, heading);
        const std::int32_t r = search();
        if (r == 0) {
            network->district = district.WaysLeadingOutBy(wayOut.node);
            return 0;
        }
        if (r == ROUTE_ERR_CANCELLED || r == ROUTE_ERR_NO_MEMORY) {
            return r;
        }
        // No route from there: the walk passes it by, and what that search reached leads nowhere either. The
        // walk drives freely along it when it was no more than the roads round the vehicle (a road that leads
        // on only into streets), and as it drives the streets otherwise, so as not to roam the roads beyond.
        rules.failed.push_back(out.key);
        std::vector<RoadLinkKey> reached;
        ListReachedLinks(*network, SIZE_MAX, &reached);
        std::vector<RoadLinkKey>& kept = reached.size() <= kMaxReachedLinks ? rules.reached : rules.searched;
        kept.insert(kept.end(), reached.begin(), reached.end());
        if (!nearest) {
            nearest = Tried{std::move(district), wayOut, std::move(way), r};
        }
    }
    if (nearest) {
        const DistrictNode& out = nearest->district.nodes[static_cast<std::size_t>(nearest->wayOut.node)];
        network->wayToStart = wayBefore;
        MoveStart(out.point, -1.0, nearest->way, network, start, heading);
        network->district = nearest->district.WaysLeadingOutBy(nearest->wayOut.node);
        return nearest->result;
    }
    if (onStreet) {
        // Streets that lead out nowhere within reach: the nearest road but the expressway, without heading.
        if (*startRoadType == ROUTE_ROAD_ANY) {
            *startRoadType = ROUTE_ROAD_ORDINARY;
        }
        MoveStart(vehicle, -1.0, {}, network, start, heading);
        const std::int32_t r = search();
        // Put on the streets again: no road lies within the search's radius either.
        return network->streetPlace ? ROUTE_ERR_NO_ROAD_AT_START : r;
    }
    return result;
}
