// The way out of the streets round a car, found by the route search itself. A car may drive the narrow
// streets (the road classes its searches do not take) only on its way from where it is to its first road:
// the network holds them round the car, each link that may be driven either way a twin for its other way, so
// that the search keeps an arrival per link and direction. The car leaves its streets by the first road it
// may take; it goes on along them past a road, or turns from a road into them, only where every way that
// passes fewer roads led nowhere (the search's levels, route_search.cpp): roads hold the car wherever the
// search finds no way to the goal through them, however many. At the end of a two-way street where it may
// take nothing else, it turns round. Where that search finds no legal way, a second one lets the car back out
// of one-way streets that end, at a price that lets the least backing win: from where the car stands where it
// has no choice anywhere it may drive legally or reaches no road, and from a node it may leave by no other
// link, which it reached down a one-way. It runs only where the car may reach no road legally or is trapped,
// never where the goal is only out of reach; what the car may drive legally is always found before anything
// it may drive only by backing out.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/search_steps.h"
#include "route/spare_links.h"
#include "route/start_roads.h"

#include <vector>

namespace {

bool IsFailedSearch(std::int32_t result) {
    return result == ROUTE_ERR_NOT_REACHED || result == ROUTE_ERR_STUCK_AT_START;
}

// Whether a built link is driven either way: it gets a twin for its other way.
bool GetsATwin(const RoadLink& record) {
    return RoadOneWayOf(record.attribute) == ROAD_ONE_WAY_NONE && record.fromNode >= 0 && record.toNode >= 0;
}

} // namespace

std::int32_t CRouteEngine::BackOutOfTheStart(std::int32_t result, RouteRecord* oldRoute,
                                             SearchNetwork* network) {
    if (!IsFailedSearch(result) || !HoldsStreets(*network) || !network->startIsTheCar) {
        return result;
    }
    // A heading alone that closes the way behind the car: the search without it drives there legally.
    if (network->start.heading != -1.0 && network->pieceBehind < 0 &&
        RoadOneWayAllows(network->startOneWay, 0) && RoadOneWayAllows(network->startOneWay, 1)) {
        return result;
    }
    const bool trapped = !MetJunction(network);
    const bool noRoad = !ReachedARoad(*network);
    if (!trapped && !noRoad) {
        return result; // a legal way leads out: the goal is out of reach
    }
    const std::int32_t prepared = PrepareLabels(oldRoute, network);
    if (prepared != 0) {
        return prepared;
    }
    network->backingOut = true;
    const std::int32_t backed = RunDijkstra(network);
    return IsFailedSearch(backed) ? result : backed;
}

bool CRouteEngine::MetJunction(SearchNetwork* network) {
    for (const std::int32_t link : network->labelled) {
        TakenLink taken;
        taken.link = link;
        taken.direction = network->directions[static_cast<std::size_t>(link)];
        if (ReadTakenLink(*network, &taken) && CountLegalLeaves(taken.node, taken.link, 2, network) >= 2) {
            return true;
        }
    }
    // The node the car stands on, or the ways from where it stands along its link.
    TakenLink root;
    root.link = network->start.rootLink;
    return ReadTakenLink(*network, &root) && CountLegalLeaves(root.node, root.link, 2, network) >= 2;
}

bool CRouteEngine::ReachedARoad(const SearchNetwork& network) {
    // A car on a road is on one.
    RoadLink record{};
    if (!network.startOnStreet && network.GetLink(network.startLink, &record) &&
        !IsNarrowStreet(record.attribute)) {
        return true;
    }
    for (const std::int32_t link : network.labelled) {
        if (!IsStartSideSpare(network, link) && network.GetLink(link, &record) &&
            !IsNarrowStreet(record.attribute) && record.length != 0) {
            return true;
        }
    }
    return false;
}

void CRouteEngine::FindWhereTheRouteBegins(SearchNetwork* network) {
    network->routeBeginsAfter = -1;
    if (!HoldsStreets(*network)) {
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

std::int32_t CRouteEngine::AddTwins(SearchNetwork* network) {
    const std::int32_t built = network->linkCount;
    std::vector<std::int32_t> eitherWay;
    for (std::int32_t link = 0; link < built; ++link) {
        RoadLink record{};
        if (network->GetBuiltLink(link, &record) && GetsATwin(record)) {
            eitherWay.push_back(link);
        }
    }
    const auto twins = static_cast<std::int32_t>(eitherWay.size());
    const std::size_t records = static_cast<std::size_t>(built + twins) + SEARCH_NETWORK_SPARE_LINKS;
    try {
        network->links.resize(records * ROAD_LINK_SIZE);
        if (network->HasLinkExtras()) {
            network->linkExtras.resize(records * ROAD_LINK_EXT_SIZE);
        }
        network->otherWay.assign(static_cast<std::size_t>(built + twins), -1);
    } catch (CMemoryException& e) {
        e.Delete();
        network->linkCount = 0;
        return ROUTE_ERR_NO_MEMORY;
    }
    network->firstTwin = built;
    network->linkCount = built + twins;
    KeepStreetNodePoints(network);
    // The twins go at the ends of their nodes' chains, behind the links the turn-angle records list: each
    // chain's last link is found once.
    // The same walk tells the nodes whose in chains hold only links that get twins.
    std::vector<std::int32_t> lastOut(static_cast<std::size_t>(network->nodeCount), -1);
    std::vector<std::int32_t> lastIn(static_cast<std::size_t>(network->nodeCount), -1);
    network->inChainOfTwins.assign(static_cast<std::size_t>(network->nodeCount), 1);
    const CRoadTable links = network->LinkTable();
    for (std::int32_t node = 0; node < network->nodeCount; ++node) {
        RoadNode record{};
        network->GetNode(node, &record);
        for (const bool outChain : {true, false}) {
            std::int32_t& last = (outChain ? lastOut : lastIn)[static_cast<std::size_t>(node)];
            WalkLinkChain(links, outChain ? record.firstOut : record.firstIn, outChain,
                          [&](std::int32_t link, const RoadLink& linkRecord) {
                              last = link;
                              if (!outChain && !GetsATwin(linkRecord)) {
                                  network->inChainOfTwins[static_cast<std::size_t>(node)] = 0;
                              }
                              return true;
                          });
        }
    }
    const auto append = [&](std::int32_t node, std::int32_t link, bool outChain) {
        std::int32_t& last = (outChain ? lastOut : lastIn)[static_cast<std::size_t>(node)];
        if (last < 0) {
            RoadNode record{};
            network->GetNode(node, &record);
            (outChain ? record.firstOut : record.firstIn) = link;
            network->PutNode(node, record);
        } else {
            RoadLink record{};
            network->GetBuiltLink(last, &record);
            (outChain ? record.nextOut : record.nextIn) = link;
            network->PutLink(last, record);
        }
        last = link;
    };
    for (std::int32_t k = 0; k < twins; ++k) {
        const std::int32_t link = eitherWay[static_cast<std::size_t>(k)];
        const std::int32_t twin = built + k;
        RoadLink record{};
        RoadLinkExt extra{-1, -1, -1, -1};
        network->GetBuiltLink(link, &record);
        network->GetBuiltLinkExt(link, &extra);
        network->PutLink(twin,
                         RoadLink{record.toNode, record.fromNode, record.attribute, record.length, -1, -1});
        if (network->HasLinkExtras()) {
            network->PutLinkExt(twin, RoadLinkExt{extra.regulationOffset, -1, extra.shapeOffset, -1});
        }
        append(record.toNode, twin, true);
        append(record.fromNode, twin, false);
        network->otherWay[static_cast<std::size_t>(link)] = twin;
        network->otherWay[static_cast<std::size_t>(twin)] = link;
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

bool CRouteEngine::StreetsJoinARoad(SearchNetwork* network) {
    RoadLink start{};
    if (!network->GetLink(network->startLink, &start)) {
        return false;
    }
    // Along the narrow streets either way from the car's own, across mesh edges, to a node a road meets.
    std::vector<bool> seen(static_cast<std::size_t>(network->nodeCount) + SEARCH_NETWORK_SPARE_NODES, false);
    std::vector<std::int32_t> open;
    const auto reach = [&](std::int32_t node) {
        if (node >= 0 && static_cast<std::size_t>(node) < seen.size() &&
            !seen[static_cast<std::size_t>(node)]) {
            seen[static_cast<std::size_t>(node)] = true;
            open.push_back(node);
        }
    };
    reach(start.fromNode);
    reach(start.toNode);
    bool road = false;
    while (!open.empty() && !road) {
        const std::int32_t node = open.back();
        open.pop_back();
        ForEachDataLinkAt(*network, node, [&](std::int32_t link, const RoadLink& record) {
            if (IsNarrowStreet(record.attribute) || IsBorderLink(link, record, network)) {
                reach(OtherEnd(record, node));
            } else {
                road = true;
            }
            return !road;
        });
    }
    return road;
}
