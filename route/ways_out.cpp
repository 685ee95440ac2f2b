// Where a vehicle starts whose searches cannot start from the roads round it: a car on a narrow street that
// they do not take, or on roads from which a search reached only the links round it (a one-way street into
// narrow streets, a one-way ring left only by a narrow street, a one-way street that ends). One walk over
// everything the car may drive there (CRoadNetwork::WalkDistrict) finds the ways out, nearest first; the
// route begins at the first from which a search reaches the goal, and the car is led there along the walk's
// way. What the walk saw stays with the route: on it, a search from anywhere in the direction driven would
// lead out by the same way out, and so give the route the car already has.
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/start_roads.h"

#include <optional>
#include <utility>

namespace {

// How far the walk goes along links that no search reached, in metres.
constexpr std::int32_t kStreetLimit = 2000;
// A search that reached more links than this was not held by the roads round the vehicle.
constexpr std::size_t kMaxReachedLinks = 512;
// Ways out tried at most, each with a search of its own.
constexpr int kMaxWaysOutTried = 8;

} // namespace

bool CRouteEngine::FindDistrictOrigin(const SearchNetwork& network, DistrictOrigin* origin) {
    if (network.streetPlace) {
        *origin = *network.streetPlace;
        return true;
    }
    RoadLink startLink{};
    if (network.roadNetwork == nullptr || !network.GetLink(network.startLink, &startLink) ||
        RoadClassOf(startLink.attribute) == 0) {
        return false; // the expressway has rules of its own
    }
    const auto startClass = static_cast<std::int16_t>(1 << RoadClassOf(startLink.attribute));
    origin->eitherWay = network.start.headingMatch == -1;
    return FindStartCandidate(*network.roadNetwork, network.start, startClass, m_MatchMaxAngle, &origin->on);
}

bool CRouteEngine::AddReachedLinks(const SearchNetwork& network, std::vector<RoadLinkKey>* links) {
    std::vector<RoadLinkKey> reached;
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
            if (reached.size() > kMaxReachedLinks) {
                return false;
            }
        }
    }
    if (!network.costs.empty() && network.startLink >= 0) {
        add(network.startLink); // closed: the search drove its pieces
    }
    links->insert(links->end(), reached.begin(), reached.end());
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
    if (!onStreet && !AddReachedLinks(*network, &rules.reached)) {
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
    for (int tried = 0; tried < kMaxWaysOutTried; ++tried) {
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
        // No route from there: the walk passes it by, and drives freely along what that search reached when
        // that was no more than the roads round it (a road that leads on only into streets).
        rules.failed.push_back(out.key);
        AddReachedLinks(*network, &rules.reached);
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
        return search();
    }
    return result;
}
