#include "route/route_record_node_points.h"

std::int32_t CRouteRecordNodePoints::FindNodePoint(std::int32_t index, std::int32_t* node,
                                                   std::int32_t direction) const {
    if (m_route == nullptr) {
        return NODE_POINT_NO_ROUTE;
    }
    const std::int32_t count = m_route->PointCount();
    if (count < 1) {
        return NODE_POINT_EMPTY_ROUTE;
    }
    if (index < 0 || index > count - 1) {
        return NODE_POINT_OUTSIDE;
    }
    if (direction != 1 && direction != -1) {
        return NODE_POINT_BAD_DIRECTION;
    }
    for (std::int32_t i = index; i >= 0 && i < count; i += direction) {
        if (const RouteNode* n = m_route->NodeOf(i)) {
            *node = n->nodeIndex;
            return i;
        }
    }
    return NODE_POINT_NONE;
}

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
