// A re-routed part joined to the rest of the old route: the part runs from the vehicle to a link of the old
// route; from the point where that link begins on, the old route's points and nodes follow, with distances
// and times carried on from the part's.
#include "platform/base/exceptions.h"
#include "route/route_engine.h"
#include "route/route_errors.h"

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
