/*
 * Finds the points of one route record at which a link begins, for callers that hold a plain point
 * index. ScanNodePoint does the search and sets the result code; FindNodePoint adds the node
 * index, and the mesh lookup walks back by itself.
 */
#include "route/route_record_node_points.h"

std::int32_t CRouteRecordNodePoints::FindNodePoint(std::int32_t index, std::int32_t* node,
                                                   std::int32_t direction) const {
    std::int32_t result = NODE_POINT_NONE;
    if (const RouteNode* n = ScanNodePoint(index, direction, &result)) {
        *node = n->nodeIndex;
    }
    return result;
}

const RouteNode* CRouteRecordNodePoints::ScanNodePoint(std::int32_t index, std::int32_t direction,
                                                       std::int32_t* result) const {
    if (m_route == nullptr) {
        *result = NODE_POINT_NO_ROUTE;
        return nullptr;
    }
    const std::int32_t count = m_route->PointCount();
    if (count < 1) {
        *result = NODE_POINT_EMPTY_ROUTE;
        return nullptr;
    }
    if (index < 0 || index > count - 1) {
        *result = NODE_POINT_OUTSIDE;
        return nullptr;
    }
    // A step of 0 would never leave the loop below, and a larger one would skip points.
    if (direction != 1 && direction != -1) {
        *result = NODE_POINT_BAD_DIRECTION;
        return nullptr;
    }
    // Begins with index itself, so a node point asked about is its own answer.
    for (std::int32_t i = index; i >= 0 && i < count; i += direction) {
        if (const RouteNode* n = m_route->NodeOf(i)) {
            *result = i;
            return n;
        }
    }
    *result = NODE_POINT_NONE;
    return nullptr;
}

// 0 means no route, a bad index or no link data.
std::uint32_t CRouteRecordNodePoints::GetNodeMeshAt(std::int32_t index) const {
    if (m_route == nullptr || index < 0 || index >= m_route->PointCount()) {
        return 0;
    }
    for (std::int32_t i = index; i >= 0; --i) {
        if (const RouteNode* n = m_route->NodeOf(i)) {
            return n->meshCode;
        }
    }
    return 0;
}
