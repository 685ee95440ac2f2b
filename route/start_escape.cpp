// The way out of the streets round a car, found by the route search itself. A car may drive the narrow
// streets (the road classes its searches do not take) only on its way from where it is to its first road:
// the network holds them round the car, the search enters one only from the start on a street or from
// another link of that way (the link entry checks), and not where a road may be entered (the car leaves its
// streets by the first road it may take). The search goes on from where it stopped where that road did not
// lead to the goal:
// - held in a pocket of roads (roads that lead only into each other and the streets, as a one-way street
//   into narrow streets, a one-way ring left only by a narrow street): the roads it reached (and the node
//   where the car stands) become part of the way out, so that it may turn from them into the streets, and
//   the streets go on past them;
// - on roads that reach farther but miss the goal: the streets go on past them, from where the search left
//   the streets for them;
// - trapped where it met no junction (a one-way street that ends, its only way on another one-way street
//   that ends): it may back out against the one-ways, from where the car stands or from a node that it may
//   leave by no other link, at a price that lets the least backing win.
// Each step takes up the labels as they are, every link labelled once, and queues again the links after which
// it may go on: what the car may drive legally is found before anything it may drive only by backing out.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/search_steps.h"
#include "route/spare_links.h"
#include "route/start_roads.h"

#include <vector>

namespace {

// A search that labelled at most this many links got no farther than the roads round the car: they hold it.
constexpr std::size_t kHeldLinks = 512;

bool IsFailedSearch(std::int32_t result) {
    return result == ROUTE_ERR_NOT_REACHED || result == ROUTE_ERR_STUCK_AT_START;
}

} // namespace

bool CRouteEngine::IsHeldAtStart(const SearchNetwork& network) {
    std::size_t labelled = 0;
    for (const std::int32_t cost : network.costs) {
        if (cost >= 0 && ++labelled > kHeldLinks) {
            return false;
        }
    }
    return labelled > 0; // none: no search ran
}

std::int32_t CRouteEngine::SearchOutOfTheStart(std::int32_t result, SearchNetwork* network) {
    if (network->onWayOut.empty()) {
        return result;
    }
    bool junction = true;
    while (IsFailedSearch(result)) {
        const bool held = IsHeldAtStart(*network);
        if (!held && network->streetsLeftFor.empty()) {
            return result;
        }
        // Every labelled link is taken into the way out: its roads lead nowhere, and that one of them may be
        // entered is no longer a reason to leave the streets. The search goes on along the
        // streets from where it left them for those roads, and, held in a pocket, from the pocket's roads
        // too.
        std::vector<std::int32_t> taken = TakeInThePocket(network);
        std::vector<std::int32_t> again = held ? taken : std::vector<std::int32_t>{};
        again.insert(again.end(), network->streetsLeftFor.begin(), network->streetsLeftFor.end());
        network->streetsLeftFor.clear();
        if (taken.empty()) {
            // Nothing new: backing out, only from where the car is, where it has no other choice, and never
            // where its heading alone closed the way behind it (the search without the heading drives there).
            const bool headingCloses = network->start.heading != -1.0 &&
                                       RoadOneWayAllows(network->startOneWay, 0) &&
                                       RoadOneWayAllows(network->startOneWay, 1);
            if (!held || network->backingOut || !network->startIsTheCar || headingCloses ||
                MetJunction(network)) {
                return held ? ROUTE_ERR_STUCK_AT_START : result;
            }
            network->backingOut = true;
            for (std::size_t link = 0; link < network->costs.size(); ++link) {
                if (network->costs[link] >= 0) {
                    again.push_back(static_cast<std::int32_t>(link));
                }
            }
        }
        if (!QueueAgain(again, network)) {
            return ROUTE_ERR_NO_MEMORY;
        }
        result = SearchOnFromQueue(network, &junction);
    }
    return result;
}

std::vector<std::int32_t> CRouteEngine::TakeInThePocket(SearchNetwork* network) {
    std::vector<std::int32_t> taken;
    for (std::size_t link = 0; link < network->costs.size(); ++link) {
        if (network->costs[link] >= 0 && network->onWayOut[link] == 0) {
            network->onWayOut[link] = 1;
            taken.push_back(static_cast<std::int32_t>(link));
        }
    }
    return taken;
}

bool CRouteEngine::QueueAgain(const std::vector<std::int32_t>& links, SearchNetwork* network) {
    for (const std::int32_t link : links) {
        const auto at = static_cast<std::size_t>(link);
        if (QueuePush(link, static_cast<std::int8_t>(network->directions[at]), network->costs[at], network) <
            0) {
            return false;
        }
    }
    return true;
}

bool CRouteEngine::MetJunction(SearchNetwork* network) {
    for (std::size_t link = 0; link < network->costs.size(); ++link) {
        TakenLink taken;
        taken.link = static_cast<std::int32_t>(link);
        taken.direction = network->directions[link];
        if (network->costs[link] >= 0 && ReadTakenLink(*network, &taken) &&
            CountLegalLeaves(taken.node, taken.link, 2, network) >= 2) {
            return true;
        }
    }
    return false;
}

void CRouteEngine::FindWhereTheRouteBegins(SearchNetwork* network) {
    network->routeBeginsAfter = -1;
    if (network->onWayOut.empty()) {
        return;
    }
    const std::int32_t goalRoot = network->goal.rootLink;
    std::int32_t link = network->rerouteHitLink >= 0 ? network->rerouteHitLink
                        : goalRoot >= 0 && static_cast<std::size_t>(goalRoot) < network->predecessors.size()
                            ? network->predecessors[static_cast<std::size_t>(goalRoot)]
                            : -1;
    // The chain's link nearest the goal that lies on the way out; the chain never has more links than the
    // labels.
    for (std::size_t steps = 0; link >= 0 && link != network->start.rootLink &&
                                static_cast<std::size_t>(link) < network->predecessors.size() &&
                                steps < network->predecessors.size();
         ++steps) {
        if (IsOnWayOut(*network, link)) {
            network->routeBeginsAfter = link;
            return;
        }
        link = network->predecessors[static_cast<std::size_t>(link)];
    }
}

std::int32_t CRouteEngine::AddStreetTwins(SearchNetwork* network) {
    const std::int32_t built = network->linkCount;
    std::vector<std::int32_t> streets;
    for (std::int32_t link = 0; link < built; ++link) {
        RoadLink record{};
        if (network->GetLink(link, &record) && IsNarrowStreet(record.attribute) &&
            RoadOneWayOf(record.attribute) == ROAD_ONE_WAY_NONE && record.fromNode >= 0 &&
            record.toNode >= 0) {
            streets.push_back(link);
        }
    }
    network->firstTwin = built;
    network->otherWay.assign(static_cast<std::size_t>(built) + streets.size(), -1);
    KeepStreetNodePoints(network);
    for (const std::int32_t street : streets) {
        RoadLink record{};
        RoadLinkExt extra{-1, -1, -1, -1};
        network->GetLink(street, &record);
        network->GetLinkExt(street, &extra);
        const std::uint32_t oneWay = WithRoadOneWay(record.attribute, ROAD_ONE_WAY_FORWARD);
        const std::int32_t twin = AppendLink(record.toNode, record.fromNode, oneWay, record.length,
                                             extra.regulationOffset, -1, extra.shapeOffset, network);
        if (twin < 0) {
            return twin;
        }
        // Read again: the twin went at the end of chains that may have ended on the street.
        network->GetLink(street, &record);
        record.attribute = oneWay;
        network->PutLink(street, record);
        network->otherWay[static_cast<std::size_t>(street)] = twin;
        network->otherWay[static_cast<std::size_t>(twin)] = street;
    }
    return 0;
}

void CRouteEngine::KeepStreetNodePoints(SearchNetwork* network) {
    network->nodePoints.assign(static_cast<std::size_t>(network->nodeCount) + SEARCH_NETWORK_SPARE_NODES,
                               MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X});
    CRoadNetwork* road = network->roadNetwork;
    if (road == nullptr || m_pCommon == nullptr || !network->streetsAround) {
        return;
    }
    // The meshes of the streets, each NodeInfo table read once from the road layer's cache; nodes elsewhere
    // are read one by one when asked for.
    const std::uint32_t token = road->Lock();
    for (const NetworkMesh& mesh : network->meshes) {
        MapPoint corner{};
        m_pCommon->MeshToPoint(mesh.meshCode, 0, 0, &corner);
        RoadMeshTables tables;
        if (DistanceToMesh(*network->streetsAround, corner) > kStreetReach ||
            !road->GetMeshTables(mesh.meshCode, mesh.level, token, false, &tables)) {
            continue;
        }
        for (std::int32_t n = 0; n < mesh.nodeCount; ++n) {
            RoadNode record{};
            NodeInfo info{};
            if (network->GetNode(mesh.firstNode + n, &record) &&
                GetNodeInfo(tables.nodeInfos, record.nodeInfoOffset, &info)) {
                m_pCommon->MeshToPoint(mesh.meshCode, info.x, info.y,
                                       &network->nodePoints[static_cast<std::size_t>(mesh.firstNode + n)]);
            }
        }
    }
    road->Unlock(token);
}
