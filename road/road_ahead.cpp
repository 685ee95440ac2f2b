// Where a street leads: from a place on a street link travelled one way, along the links of the street
// classes in the directions they may be driven, to the nearest node from which a road of other classes
// leaves. The route search starts a vehicle on a street that its searches do not take from there.
#include "common/navi_common.h"
#include "road/link_geometry.h"
#include "road/road_network.h"

#include <algorithm>
#include <vector>

namespace {

// Nodes looked at, at most: a street network within the limit stays far below it.
constexpr std::size_t kMaxStates = 256;
constexpr int kMaxExits = 8;

struct StreetState {
    std::uint32_t meshCode;
    std::int32_t node;
    std::int32_t arrivedLink; // in meshCode; -1 when arrived from another mesh
    std::int32_t distance;
    std::int32_t links; // street links walked beyond the first
    bool settled = false;
};

bool InMask(std::int16_t mask, const RoadLink& link) {
    return (static_cast<unsigned>(static_cast<std::uint16_t>(mask)) >> RoadClassOf(link.attribute) & 1U) != 0;
}

// Whether travel along a link towards one of its nodes is allowed.
bool DrivableTowards(const RoadLink& link, std::int32_t node) {
    const int passage = RoadOneWayOf(link.attribute);
    return passage == ROAD_ONE_WAY_NONE || (passage == ROAD_ONE_WAY_FORWARD && link.toNode == node) ||
           (passage == ROAD_ONE_WAY_BACKWARD && link.fromNode == node);
}

// Whether travel may leave a node over a link of one of its chains.
bool LeavesNode(const RoadLink& link, std::int32_t node, bool outChain) {
    const int passage = RoadOneWayOf(link.attribute);
    return outChain
               ? passage == ROAD_ONE_WAY_NONE || (passage == ROAD_ONE_WAY_FORWARD && link.fromNode == node)
               : passage == ROAD_ONE_WAY_NONE || (passage == ROAD_ONE_WAY_BACKWARD && link.toNode == node);
}

} // namespace

bool CRoadNetwork::FindRoadAhead(const MatchCandidate& from, std::int16_t streetMask, std::int16_t roadMask,
                                 std::int32_t limit, RoadAhead* out) {
    if (m_pCommon == nullptr || from.exitNode < 0 || from.linkIndex < 0) {
        return false;
    }
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(streetMask | roadMask));
    const std::uint32_t token = Lock();
    std::vector<StreetState> states;
    bool found = false;

    // A road of the road classes leaving the node, the link arrived on aside: then the node is the answer.
    const auto roadLeaves = [&](const RoadMeshTables& tables, std::int32_t node, std::int32_t arrived) {
        RoadNode record{};
        if (!GetRoadNode(tables.nodes, node, &record)) {
            return false;
        }
        bool leaves = false;
        for (const bool outChain : {true, false}) {
            WalkLinkChain(tables.links, outChain ? record.firstOut : record.firstIn, outChain,
                          [&](std::int32_t index, const RoadLink& link) {
                              leaves = index != arrived && InMask(roadMask, link) &&
                                       LeavesNode(link, node, outChain);
                              return !leaves;
                          });
            if (leaves) {
                break;
            }
        }
        return leaves;
    };
    const auto push = [&](std::uint32_t meshCode, std::int32_t node, std::int32_t arrived,
                          std::int32_t distance, std::int32_t links) {
        if (distance > limit) {
            return;
        }
        const auto same = std::find_if(states.begin(), states.end(), [&](const StreetState& s) {
            return s.meshCode == meshCode && s.node == node;
        });
        if (same == states.end()) {
            if (states.size() < kMaxStates) {
                states.push_back({meshCode, node, arrived, distance, links});
            }
        } else if (!same->settled && distance < same->distance) {
            *same = {meshCode, node, arrived, distance, links};
        }
    };
    // One node of one mesh: the answer, or its street exits queued.
    const auto visit = [&](std::uint32_t meshCode, std::int32_t node, std::int32_t arrived,
                           std::int32_t distance, std::int32_t links) {
        RoadMeshTables tables;
        if (!GetMeshTables(meshCode, level, token, false, &tables)) {
            return;
        }
        if (roadLeaves(tables, node, arrived)) {
            RoadNode record{};
            NodeInfo info{};
            if (GetRoadNode(tables.nodes, node, &record) &&
                GetNodeInfo(tables.nodeInfos, record.nodeInfoOffset, &info)) {
                out->meshCode = meshCode;
                out->node = node;
                out->distance = distance;
                out->links = links;
                m_pCommon->MeshToPoint(meshCode, info.x, info.y, &out->point);
                found = true;
            }
            return;
        }
        std::int32_t exits[kMaxExits];
        std::int32_t farNodes[kMaxExits];
        const int count = GetNodeExits(tables.nodes, tables.links, node, arrived, kMaxExits, exits, farNodes,
                                       nullptr, 0, 0, nullptr);
        for (int k = 0; k < count; ++k) {
            RoadLink link{};
            if (GetRoadLink(tables.links, exits[k], &link) && InMask(streetMask, link)) {
                push(meshCode, farNodes[k], exits[k], distance + link.length, links + 1);
            }
        }
    };

    RoadLink first{};
    RoadMeshTables tables;
    const auto startMesh = static_cast<std::uint32_t>(from.meshCode);
    RoadLinkExt extra{};
    LinkShape shape{};
    // The first link is driven the way it may be, as every other: not back against its one-way.
    if (GetMeshTables(startMesh, level, token, false, &tables) &&
        GetRoadLink(tables.links, from.linkIndex, &first) && DrivableTowards(first, from.exitNode) &&
        GetRoadLinkExt(tables.linkExtras, from.linkIndex, &extra) &&
        GetLinkShape(tables.shapes, extra.shapeOffset, &shape)) {
        // The rest of the link to its exit node, in the unit of its stored length: the offset is the shape
        // length in map units from its from node.
        MapPoint origin{};
        m_pCommon->MeshToPoint(startMesh, 0, 0, &origin);
        const std::int32_t offset =
            ShapeOffsetInLinkLength(from.offset, LinkShapeLength(*m_pCommon, shape, origin), first.length);
        push(startMesh, from.exitNode, from.linkIndex,
             from.exitNode == first.toNode ? first.length - offset : offset, 0);
    }
    while (!found) {
        const auto next =
            std::min_element(states.begin(), states.end(), [](const StreetState& a, const StreetState& b) {
                return a.settled != b.settled ? !a.settled : a.distance < b.distance;
            });
        if (next == states.end() || next->settled) {
            break;
        }
        next->settled = true;
        const StreetState state = *next;
        visit(state.meshCode, state.node, state.arrivedLink, state.distance, state.links);
        // A node on the mesh edge goes on in the neighbouring mesh as well.
        std::uint32_t otherMesh = 0;
        std::int32_t otherNode = -1;
        if (found ||
            !ResolveBorderNode(state.meshCode, level, state.node, token, false, &tables, &otherMesh,
                               &otherNode) ||
            otherMesh == state.meshCode) {
            continue;
        }
        const auto counterpart = std::find_if(states.begin(), states.end(), [&](const StreetState& s) {
            return s.meshCode == otherMesh && s.node == otherNode;
        });
        if (counterpart == states.end() || !counterpart->settled) {
            if (counterpart == states.end()) {
                states.push_back({otherMesh, otherNode, -1, state.distance, state.links, true});
            } else {
                counterpart->settled = true;
            }
            visit(otherMesh, otherNode, -1, state.distance, state.links);
        }
    }
    Unlock(token);
    if (found) {
        for (const StreetState& state : states) {
            if (state.settled &&
                std::find(out->meshes.begin(), out->meshes.end(), state.meshCode) == out->meshes.end()) {
                out->meshes.push_back(state.meshCode);
            }
        }
    }
    return found;
}
