// Where a street leads: from a place on a street link travelled one way, along the links of the street
// classes in the directions they may be driven, to the nearest node from which a road of other classes
// leaves. The route search starts a vehicle on a street that its searches do not take from there.
// A walk that starts on a road of the road classes first follows that road on, link by link, while it is the
// only way to leave a node: map data cuts a road at every junction, plain node and mesh edge, and a road that
// leads on only into streets leaves its last node by a street, where the walk goes on as from a street.
#include "common/navi_common.h"
#include "road/link_geometry.h"
#include "road/road_network.h"

#include <algorithm>
#include <vector>

namespace {

// Nodes looked at, at most: a street network within the limit stays far below it.
constexpr std::size_t kMaxStates = 256;
constexpr int kMaxExits = 16;

struct StreetState {
    std::uint32_t meshCode;
    std::int32_t node;
    std::int32_t arrivedLink; // in meshCode; -1 when arrived from another mesh
    std::int32_t distance;
    std::int32_t links;    // street links walked beyond the first
    std::int32_t previous; // the state it was reached from; -1 for the end of the link the walk started on
    bool onStartRoad;      // reached along the road the walk started on, which no other way left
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

// Appends a point to a way unless it repeats the last one (links meet at their nodes).
void AppendPoint(const MapPoint& point, std::vector<MapPoint>* way) {
    if (way->empty() || way->back().x != point.x || way->back().y != point.y) {
        way->push_back(point);
    }
}

} // namespace

void CRoadNetwork::AppendLinkWay(const RoadMeshTables& tables, std::uint32_t meshCode, std::int32_t linkIndex,
                                 std::int32_t towardsNode, const MatchCandidate* from,
                                 std::vector<MapPoint>* way) {
    RoadLink link{};
    RoadLinkExt extra{};
    LinkShape shape{};
    if (!GetRoadLink(tables.links, linkIndex, &link) ||
        !GetRoadLinkExt(tables.linkExtras, linkIndex, &extra) ||
        !GetLinkShape(tables.shapes, extra.shapeOffset, &shape) || shape.header.pointCount == 0) {
        return;
    }
    MapPoint origin{};
    m_pCommon->MeshToPoint(meshCode, 0, 0, &origin);
    const int last = shape.header.pointCount - 1;
    const bool stored = towardsNode == link.toNode;
    // From the place the walk started: its foot point, then the shape points beyond its segment.
    int first = stored ? 0 : last;
    if (from != nullptr) {
        AppendPoint(from->point, way);
        first =
            stored ? std::clamp(from->segmentIndex + 1, 0, last) : std::clamp(from->segmentIndex, 0, last);
    }
    const int step = stored ? 1 : -1;
    for (int i = first; i >= 0 && i <= last; i += step) {
        AppendPoint(LinkShapeMapPoint(shape, i, origin), way);
    }
}

bool CRoadNetwork::FindRoadAhead(const MatchCandidate& from, std::int16_t streetMask, std::int16_t roadMask,
                                 std::int32_t limit, RoadAhead* out) {
    if (m_pCommon == nullptr || from.exitNode < 0 || from.linkIndex < 0) {
        return false;
    }
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(streetMask | roadMask));
    const std::uint32_t token = Lock();
    std::vector<StreetState> states;
    std::int32_t answer = -1;
    // Whether every street within reach was walked to its end: nothing lay beyond the limit or the states,
    // and every table could be read.
    bool whole = true;

    const auto push = [&](const StreetState& state) {
        if (state.distance > limit) {
            whole = false;
            return;
        }
        const auto same = std::find_if(states.begin(), states.end(), [&](const StreetState& s) {
            return s.meshCode == state.meshCode && s.node == state.node;
        });
        if (same == states.end()) {
            if (states.size() < kMaxStates) {
                states.push_back(state);
            } else {
                whole = false;
            }
        } else if (!same->settled && state.distance < same->distance) {
            *same = state;
        }
    };
    // One node of one mesh: the answer, the road the walk started on followed on, or its street exits queued.
    const auto visit = [&](std::int32_t index) {
        const StreetState state = states[static_cast<std::size_t>(index)];
        RoadMeshTables tables;
        if (!GetMeshTables(state.meshCode, level, token, false, &tables)) {
            whole = false;
            return;
        }
        std::int32_t exits[kMaxExits];
        std::int32_t farNodes[kMaxExits];
        RoadLink links[kMaxExits];
        const int count = GetNodeExits(tables.nodes, tables.links, state.node, state.arrivedLink, kMaxExits,
                                       exits, farNodes, nullptr, 0, 0, nullptr);
        for (int k = 0; k < count; ++k) {
            if (!GetRoadLink(tables.links, exits[k], &links[k])) {
                whole = false;
                return;
            }
        }
        // The road the walk started on goes on where it is the only way to leave the node.
        if (state.onStartRoad && count == 1 && InMask(roadMask, links[0])) {
            push({state.meshCode, farNodes[0], exits[0], state.distance + links[0].length, state.links, index,
                  true});
            return;
        }
        // Else a road of the road classes that leaves it makes the node the answer.
        if (std::any_of(links, links + count, [&](const RoadLink& link) { return InMask(roadMask, link); })) {
            answer = index;
            return;
        }
        for (int k = 0; k < count; ++k) {
            if (InMask(streetMask, links[k])) {
                push({state.meshCode, farNodes[k], exits[k], state.distance + links[k].length,
                      state.links + 1, index, false});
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
        push({startMesh, from.exitNode, from.linkIndex,
              from.exitNode == first.toNode ? first.length - offset : offset, 0, -1,
              InMask(roadMask, first)});
    }
    while (answer < 0) {
        const auto next =
            std::min_element(states.begin(), states.end(), [](const StreetState& a, const StreetState& b) {
                return a.settled != b.settled ? !a.settled : a.distance < b.distance;
            });
        if (next == states.end() || next->settled) {
            break;
        }
        next->settled = true;
        const auto index = static_cast<std::int32_t>(next - states.begin());
        visit(index);
        // A node on the mesh edge goes on in the neighbouring mesh as well.
        const StreetState state = states[static_cast<std::size_t>(index)];
        std::uint32_t otherMesh = 0;
        std::int32_t otherNode = -1;
        if (answer >= 0 ||
            !ResolveBorderNode(state.meshCode, level, state.node, token, false, &tables, &otherMesh,
                               &otherNode) ||
            otherMesh == state.meshCode) {
            continue;
        }
        const auto counterpart = std::find_if(states.begin(), states.end(), [&](const StreetState& s) {
            return s.meshCode == otherMesh && s.node == otherNode;
        });
        if (counterpart == states.end() || !counterpart->settled) {
            const StreetState across{otherMesh, otherNode,         -1,  state.distance, state.links,
                                     index,     state.onStartRoad, true};
            std::int32_t acrossIndex = -1;
            if (counterpart == states.end()) {
                states.push_back(across);
                acrossIndex = static_cast<std::int32_t>(states.size() - 1);
            } else {
                *counterpart = across;
                acrossIndex = static_cast<std::int32_t>(counterpart - states.begin());
            }
            visit(acrossIndex);
        }
    }
    if (answer >= 0) {
        const StreetState& found = states[static_cast<std::size_t>(answer)];
        RoadMeshTables foundTables;
        RoadNode record{};
        NodeInfo info{};
        if (GetMeshTables(found.meshCode, level, token, false, &foundTables) &&
            GetRoadNode(foundTables.nodes, found.node, &record) &&
            GetNodeInfo(foundTables.nodeInfos, record.nodeInfoOffset, &info)) {
            out->meshCode = found.meshCode;
            out->node = found.node;
            out->distance = found.distance;
            out->links = found.links;
            m_pCommon->MeshToPoint(found.meshCode, info.x, info.y, &out->point);
            for (const StreetState& state : states) {
                if (state.settled &&
                    std::find(out->meshes.begin(), out->meshes.end(), state.meshCode) == out->meshes.end()) {
                    out->meshes.push_back(state.meshCode);
                }
            }
            // The way back from the node to the start, link by link, then turned round.
            std::vector<std::int32_t> walked;
            for (std::int32_t s = answer; s >= 0; s = states[static_cast<std::size_t>(s)].previous) {
                walked.push_back(s);
            }
            out->way.clear();
            for (auto s = walked.rbegin(); s != walked.rend(); ++s) {
                const StreetState& state = states[static_cast<std::size_t>(*s)];
                RoadMeshTables linkTables;
                if (state.arrivedLink >= 0 &&
                    GetMeshTables(state.meshCode, level, token, false, &linkTables)) {
                    AppendLinkWay(linkTables, state.meshCode, state.arrivedLink, state.node,
                                  state.previous < 0 ? &from : nullptr, &out->way);
                }
            }
        } else {
            answer = -1;
        }
    }
    if (answer < 0 && whole) {
        // Streets that all end before they meet a road: the way of each link walked, so that a caller knows
        // where a walk could find nothing either.
        out->deadEnds.clear();
        for (const StreetState& state : states) {
            RoadMeshTables linkTables;
            if (state.settled && state.arrivedLink >= 0 &&
                GetMeshTables(state.meshCode, level, token, false, &linkTables)) {
                std::vector<MapPoint> way;
                AppendLinkWay(linkTables, state.meshCode, state.arrivedLink, state.node,
                              state.previous < 0 ? &from : nullptr, &way);
                out->deadEnds.push_back(std::move(way));
            }
        }
    }
    Unlock(token);
    return answer >= 0;
}
