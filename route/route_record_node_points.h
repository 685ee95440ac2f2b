// The node points of a route record, as the road attribute layers ask for them (road/route_node_points.h).
#pragma once

#include "road/route_node_points.h"
#include "route/route_records.h"

class CRouteRecordNodePoints : public CRouteNodePoints {
public:
    // The route may be null (no route selected); it must outlive this object.
    explicit CRouteRecordNodePoints(const RouteRecord* route) : m_route(route) {}

    // The results for no route (-5), no points (-4), an index outside the points (-2), a direction other
    // than +1 and -1 (-3) and no node point in that direction (-1), checked in that order.
    std::int32_t FindNodePoint(std::int32_t index, std::int32_t* node, std::int32_t direction) const override;
    std::uint32_t GetNodeMeshAt(std::int32_t index) const override;
    // The scan of FindNodePoint: the link data of the node point found (null when none) and the result.
    const RouteNode* ScanNodePoint(std::int32_t index, std::int32_t direction, std::int32_t* result) const;

private:
    const RouteRecord* m_route;
};
