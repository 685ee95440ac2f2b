// The selected route of the route engine as the road attribute layers walk it: its node points and the
// meshes of their nodes.
#pragma once

#include "road/route_node_points.h"
#include "route/route_engine.h"

class CRouteEngineNodePoints : public CRouteNodePoints {
public:
    explicit CRouteEngineNodePoints(const CRouteEngine& engine) : m_engine(engine) {}

    std::int32_t FindNodePoint(std::int32_t index, std::int32_t* node,
                               std::int32_t direction) const override {
        return m_engine.FindNodePoint(index, node, direction);
    }
    std::uint32_t GetNodeMeshAt(std::int32_t index) const override { return m_engine.GetNodeMeshAt(index); }

private:
    const CRouteEngine& m_engine;
};
