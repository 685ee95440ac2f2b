// A re-routed part joined to the rest of the old route: the part runs from the vehicle to a link of the old
// route; from the point where that link begins on, the old route's points and nodes follow, with distances
// and times carried on from the part's. The search meets the old route only where the part and the old
// route's way on together keep the bans of the road data, in the search area or beyond it.
#include "platform/base/exceptions.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/spare_links.h"

#include <algorithm>
#include <climits>
#include <cstring>

std::int32_t CRouteEngine::JoinRoutes(RouteRecord* newPart, const RouteRecord* oldRoute,
                                      std::int32_t firstNode) {
    if (newPart == nullptr || oldRoute == nullptr) {
        return ROUTE_ERR_JOIN_FAILED;
    }
    // k: the part's last point that begins a real link; j: the old route's first point of the same link
    // travelled the same way, from its node firstNode on (a route that drives a link twice joins where the
    // re-route aimed).
    std::int32_t k = newPart->PointCount() - 1;
    while (k >= 0 && (newPart->NodeOf(k) == nullptr || newPart->NodeOf(k)->linkIndex < 0)) {
        --k;
    }
    if (k < 0) {
        return ROUTE_ERR_JOIN_FAILED;
    }
    const RouteNode& joinNode = *newPart->NodeOf(k);
    std::int32_t j = 0;
    while (j < oldRoute->PointCount()) {
        const RouteNode* node = oldRoute->NodeOf(j);
        if (node != nullptr && oldRoute->points[static_cast<std::size_t>(j)].node >= firstNode &&
            node->meshCode == joinNode.meshCode && node->linkIndex == joinNode.linkIndex &&
            node->direction == joinNode.direction) {
            break;
        }
        ++j;
    }
    if (j == oldRoute->PointCount()) {
        return ROUTE_ERR_JOIN_FAILED;
    }
    const RoutePoint& newJoin = newPart->points[static_cast<std::size_t>(k)];
    const RoutePoint& oldJoin = oldRoute->points[static_cast<std::size_t>(j)];
    // In 64 bits and held inside the 32-bit range: a resumed route read from a damaged file may carry any
    // distances and times.
    const std::int64_t deltaDistance = std::int64_t{newJoin.distance} - oldJoin.distance;
    const std::int64_t deltaTime = std::int64_t{newJoin.time} - oldJoin.time;
    const auto shifted = [](std::int32_t value, std::int64_t delta) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(value + delta, INT32_MIN, INT32_MAX));
    };
    const auto keptNodes = static_cast<std::size_t>(newJoin.node);

    // Built aside and swapped in, so that a failure leaves both routes as they were.
    std::vector<RouteNode> nodes;
    std::vector<RoutePoint> points;
    try {
        nodes.reserve(keptNodes + static_cast<std::size_t>(oldRoute->NodeCount() - oldJoin.node));
        points.reserve(static_cast<std::size_t>(k + oldRoute->PointCount() - j));
        nodes.assign(newPart->nodes.begin(), newPart->nodes.begin() + static_cast<std::ptrdiff_t>(keptNodes));
        points.assign(newPart->points.begin(), newPart->points.begin() + k);
        for (std::int32_t p = j; p < oldRoute->PointCount(); ++p) {
            RoutePoint point = oldRoute->points[static_cast<std::size_t>(p)];
            point.distance = shifted(point.distance, deltaDistance);
            point.time = shifted(point.time, deltaTime);
            if (const RouteNode* node = oldRoute->NodeOf(p)) {
                nodes.push_back(*node);
                point.node = static_cast<std::int32_t>(nodes.size() - 1);
            } else {
                point.node = -1;
            }
            points.push_back(point);
        }
    } catch (CMemoryException& e) {
        e.Delete();
        return ROUTE_ERR_NO_MEMORY;
    }
    std::memcpy(points[static_cast<std::size_t>(k)].tag, "WAY", 3);
    newPart->nodes = std::move(nodes);
    newPart->points = std::move(points);
    return 0;
}

bool CRouteEngine::JoinKeepsTheBans(const LabelStep& step, SearchNetwork* network) {
    const RouteRecord* old = network->oldRoute;
    CRoadNetwork* road = network->roadNetwork;
    std::int32_t direction = step.direction;
    const std::int32_t real = StreetOfTwin(*network, step.link, &direction);
    std::uint32_t meshCode = 0;
    std::int32_t linkIndex = -1;
    if (old == nullptr || road == nullptr || network->rerouteGoalNode < 0 ||
        GetLinkOrigin(real, network, &meshCode, nullptr, &linkIndex) != 0) {
        return true;
    }
    // The old route's node met, from the one aimed at, where the marks begin (its last node ends the route).
    const std::int32_t last = old->NodeCount() - 2;
    std::int32_t met = network->rerouteGoalNode;
    for (; met <= last; ++met) {
        const RouteNode& node = old->nodes[static_cast<std::size_t>(met)];
        if (node.meshCode == meshCode && node.linkIndex == linkIndex && node.direction == direction) {
            break;
        }
    }
    // A regulation names its link and at most this many links before it.
    constexpr std::size_t kMostLinksBefore = 126;
    // The old route's links from the one met on, border links passed over, as far as a record of one may name
    // the one met: where none has a record, the way on keeps every ban.
    std::size_t links = 0;
    bool regulated = false;
    for (std::int32_t k = met; k <= last && links <= kMostLinksBefore; ++k) {
        const RouteNode& node = old->nodes[static_cast<std::size_t>(k)];
        if (node.linkIndex >= 0) {
            regulated |= links != 0 && node.regulationOffset != -1;
            ++links;
        }
    }
    if (!regulated) {
        return true;
    }
    std::vector<RouteNode> rest;
    for (std::int32_t k = met; rest.size() < links; ++k) {
        if (old->nodes[static_cast<std::size_t>(k)].linkIndex >= 0) {
            rest.push_back(old->nodes[static_cast<std::size_t>(k)]);
        }
    }
    // The seconds at which the old route comes to each, from the points where their links begin.
    std::vector<std::int32_t> seconds;
    for (std::int32_t p = network->rerouteGoalPoint; p >= 0 && p < old->PointCount(); ++p) {
        const RoutePoint& point = old->points[static_cast<std::size_t>(p)];
        if (point.node >= met && point.node <= last &&
            old->nodes[static_cast<std::size_t>(point.node)].linkIndex >= 0) {
            seconds.push_back(point.time);
            if (seconds.size() == rest.size()) {
                break;
            }
        }
    }
    if (seconds.size() != rest.size()) {
        return true; // a route whose points do not begin its links: nothing to time the records by
    }
    // The records of the links of the way on that name a link before the one met (those the old route alone
    // obeyed): from the network where the old route lies in it, else from the road data.
    struct Named {
        LinkRegulation record;
        std::size_t node; // in rest
    };
    std::vector<Named> named;
    int deepest = 0; // links before the one met the records name at most
    const std::uint32_t token = road->Lock();
    const CRoadTable networkTable = network->RegulationTable();
    std::uint32_t fetched = 0;
    const RoadMeshData* data = nullptr;
    for (std::size_t j = 1; j < rest.size(); ++j) {
        const RouteNode& node = rest[j];
        if (node.regulationOffset == -1) {
            continue;
        }
        const std::int32_t link = GetNetworkLink(node.meshCode, node.linkIndex, network);
        RoadLinkExt extra{};
        const bool inNetwork = link >= 0 && network->GetLinkExt(link, &extra);
        if (!inNetwork && (data == nullptr || fetched != node.meshCode)) {
            data = RegulationsOfMesh(road, node.meshCode, token);
            fetched = node.meshCode;
        }
        if (!inNetwork && data == nullptr) {
            continue;
        }
        const CRoadTable table = inNetwork ? networkTable : data->Regulations();
        LinkRegulation record{};
        for (std::int64_t offset = inNetwork ? extra.regulationOffset : node.regulationOffset;
             offset >= 0 && GetLinkRegulation(table, offset, &record); offset += record.Size()) {
            const RegulationRef head = record.Ref(0);
            if (head.link != node.linkIndex || head.meshCode != node.meshCode) {
                break; // the records of the next link begin
            }
            const int before = record.refCount - 1 - static_cast<int>(j);
            if (before > 0) {
                named.push_back({record, j});
                deepest = std::max(deepest, before);
            }
        }
    }
    bool keeps = true;
    if (!named.empty()) {
        // The links driven to the one met, in travel order, as the road data names them (as many as the
        // records name): the car's own link once however many pieces, border links left out.
        std::vector<RouteNode> joined;
        for (std::int32_t label = step.from; label >= 0 && label != network->start.rootLink &&
                                             joined.size() < static_cast<std::size_t>(deepest);
             label = LabelAt(network->predecessors, label)) {
            if (IsBorderLink(label, network)) {
                continue;
            }
            RouteNode node;
            std::int32_t way = network->directions[static_cast<std::size_t>(label)];
            const std::int32_t link =
                IsStartPiece(*network, label) ? network->startLink : StreetOfTwin(*network, label, &way);
            if (GetLinkOrigin(link, network, &node.meshCode, nullptr, &node.linkIndex) != 0) {
                break;
            }
            node.direction = way;
            if (joined.empty() || joined.back().meshCode != node.meshCode ||
                joined.back().linkIndex != node.linkIndex) {
                joined.push_back(node);
            }
        }
        std::reverse(joined.begin(), joined.end());
        const std::size_t first = joined.size();
        joined.insert(joined.end(), rest.begin(), rest.end());
        for (const Named& n : named) {
            const std::int64_t passing = network->startTime + step.seconds + (seconds[n.node] - seconds[0]);
            if (RegulationHolds(n.record, joined, static_cast<std::int32_t>(first + n.node), passing)) {
                keeps = false;
                break;
            }
        }
    }
    road->Unlock(token);
    return keeps;
}
