// What the harnesses of the junction layers (lanes, turn codes, direction names, junction pictures) share: a
// layer opened on the input, and a route of four node points, nodes 0 to 3, in the input's first mesh, so
// that the seeds' keys and records are met by the route walk.
#pragma once

#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_attribute_layer.h"
#include "route/route_record_node_points.h"
#include "tests/fuzz/fuzz_harness.h"

#include <memory>

inline constexpr std::uint32_t kFuzzRouteMesh = 533946;

inline CNaviCommon& FuzzCommon() {
    static CNaviCommon common;
    return common;
}

// The input written at the path and opened by the layer's constructor; null when the layer refuses it.
template <class Layer>
std::unique_ptr<Layer> OpenFuzzLayer(const char16_t* path, std::string_view bytes) {
    FuzzDevice().WriteFile(path, bytes);
    try {
        return std::make_unique<Layer>(&FuzzCommon(), CString(path));
    } catch (CException& e) {
        e.Delete();
        return nullptr;
    }
}

// The route through nodes 0 to 3 of the layer's first mesh (kFuzzRouteMesh when it has none).
inline RouteRecord FuzzRouteThrough(const CRoadAttributeLayer& layer) {
    const AttrMeshEntry* first = layer.GetMeshEntry(0);
    RouteRecord route;
    for (std::int32_t i = 0; i < 4; ++i) {
        RouteNode node;
        node.meshCode = first != nullptr ? first->meshCode : kFuzzRouteMesh;
        node.nodeIndex = i;
        route.nodes.push_back(node);
        RoutePoint point;
        point.node = i;
        route.points.push_back(point);
    }
    return route;
}

// The node of the route at index i, as records name it.
inline NodeRef FuzzRouteNode(std::int32_t i) {
    return NodeRef{i, static_cast<std::int32_t>(kFuzzRouteMesh)};
}

// Each route query of a layer asked backward from the last point and forward from the first, as the
// program asks it.
template <class Query>
void AskAlongFuzzRoute(const CRoadAttributeLayer& layer, Query query) {
    const RouteRecord route = FuzzRouteThrough(layer);
    const CRouteRecordNodePoints points(&route);
    query(RoutePosition{0, 0.0}, 3, ATTR_WALK_BACKWARD, &points);
    query(RoutePosition{0, 0.5}, 3, ATTR_WALK_FORWARD, &points);
}
