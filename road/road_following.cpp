// Following a road: moving a matched place forward along the roads, and measuring along one link how far
// from one of its nodes the point nearest to a given point lies.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "road/link_geometry.h"
#include "road/road_network.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <queue>
#include <set>
#include <tuple>

namespace {

// A turn of at most this many degrees counts as going straight on at a fork.
constexpr int kStraightTurnLimit = 41;
// The walk ends after this many links: a distance the caller asks for never needs as many, and a damaged
// network whose links have no length cannot hold it in a circle.
constexpr int kMaxFollowedLinks = 4096;
constexpr double kRadiansPerDegree = 0.01745329251994329;

// The turn angles at one end of a link, copied out of the table: the tables may move when the walk goes on
// into a neighbouring mesh.
struct NodeTurns {
    // False when the link has no angle record; a lone exit can then still be taken, but a fork
    // cannot be decided.
    bool present = false;
    // How many of the leading angles belong to the links of the node's out chain; the rest, up to
    // count, belong to those of its in chain.
    int outChainCount = 0;
    int count = 0;
    std::array<std::int8_t, 2 * 255> angles{};
};

// Copies the angles for the end at endNode. The record keeps the out list of an end directly
// before its in list, so one run from the start of the out list takes both: 2 out angles and 1 in
// angle give outChainCount 2 and count 3, with the in angle at index 2. An endNode that is not the
// from node is taken for the to node.
NodeTurns TurnsAtEnd(const RoadMeshTables& tables, const RoadLink& link, std::int32_t linkIndex,
                     std::int32_t endNode) {
    NodeTurns turns;
    RoadLinkExt extra{};
    LinkTurnAngles record{};
    if (!GetRoadLinkExt(tables.linkExtras, linkIndex, &extra) || extra.turnAnglesOffset < 0 ||
        !GetLinkTurnAngles(tables.turnAngles, extra.turnAnglesOffset, &record)) {
        return turns;
    }
    const bool atFrom = endNode == link.fromNode;
    const RoadTurnList out = atFrom ? TURN_FROM_NODE_OUT : TURN_TO_NODE_OUT;
    const int start = record.ListStart(out);
    turns.present = true;
    turns.outChainCount = record.counts[out];
    turns.count = record.counts[out] + record.counts[out + 1];
    for (int i = 0; i < turns.count; ++i) {
        turns.angles[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(record.Angle(start + i));
    }
    return turns;
}

} // namespace

// Picks the exit with the smallest turn to either side, the first one where two are equal, and
// returns its index or -1. The limit itself is excluded: angles of -30, 12 and 50 give index 1,
// while -41 and 60 give -1. No exits give -1 too.
std::int32_t CRoadNetwork::ChooseStraightExit(const std::int32_t angles[], std::int32_t count) {
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        if (best < 0 || std::abs(angles[i]) < std::abs(angles[best])) {
            best = i;
        }
    }
    return best >= 0 && std::abs(angles[best]) < kStraightTurnLimit ? best : -1;
}

// Finds the point that lies the given distance from entryNode along the shape of a link, and the
// bearing of the road there in the direction of travel. Returns 0 and leaves both outputs
// untouched when the link or its shape cannot be read, has fewer than two points or is of a class
// outside the mask.
int CRoadNetwork::PlaceOnLink(std::int32_t distance, std::int16_t classMask, std::uint32_t /*meshCode*/,
                              MapPoint origin, int /*level*/, std::int32_t linkIndex, std::int32_t entryNode,
                              const RoadMeshTables& tables, MapPoint* outPoint, double* outBearing) const {
    RoadLink link{};
    RoadLinkExt extra{};
    LinkShape shape{};
    // Widened by way of the unsigned type: a mask with its top bit set would otherwise extend its
    // sign and let through classes above 15.
    const unsigned mask = static_cast<std::uint16_t>(classMask);
    if (m_pCommon == nullptr || !GetRoadLink(tables.links, linkIndex, &link) ||
        (mask >> RoadClassOf(link.attribute) & 1U) == 0 ||
        !GetRoadLinkExt(tables.linkExtras, linkIndex, &extra) ||
        !GetLinkShape(tables.shapes, extra.shapeOffset, &shape) || shape.header.pointCount < 2) {
        return 0;
    }
    const int points = shape.header.pointCount;
    // Shape points are stored from the from node to the to node, so a link entered at its to node
    // is read backwards and distances still count from the entry.
    const bool forward = link.fromNode == entryNode;
    const auto pointAt = [&](int k) {
        return LinkShapeMapPoint(shape, forward ? k : points - 1 - k, origin);
    };
    MapPoint p{};
    MapPoint q{};
    std::int64_t before = 0;
    std::int64_t sum = 0;
    // Finds the segment that holds the distance, with the length before it kept in before. With
    // segments of 40 and 60 and a distance of 70, the second one is chosen with before at 40,
    // leaving 30 to go on it. Segment lengths are cut to whole units, so their sum may fall short
    // of the distance; p and q then stay on the last segment.
    for (int k = 0; k + 1 < points; ++k) {
        p = pointAt(k);
        q = pointAt(k + 1);
        before = sum;
        sum += TruncateToInt32(m_pCommon->GetDistance(&p, &q));
        if (distance <= sum) {
            break;
        }
    }
    const double bearing = m_pCommon->GetBearing(&p, &q);
    const double along = static_cast<double>(distance - before);
    // Bearings run clockwise from the positive y axis: a bearing of 90 with 30 to go gives a sine
    // of -1 for the negated angle, and so moves x by +30 and y by 0.
    const double radians = -bearing * kRadiansPerDegree;
    const MapPoint projected{SaturateToInt32(p.x - static_cast<std::int64_t>(std::sin(radians) * along)),
                             SaturateToInt32(p.y + static_cast<std::int64_t>(std::cos(radians) * along))};
    MapPoint foot{};
    double unused = 0.0;
    // Brings the point back onto the segment, since whole-unit steps may put it beside the line
    // and a distance beyond the shape puts it past the end.
    m_pCommon->GetNearestPointOnSegment(&projected, &p, &q, &foot, &unused);
    *outPoint = foot;
    *outBearing = bearing;
    return 1;
}

// Moves a matched place forward by distance, link after link, taking the only exit of a node or
// the straightest one at a fork. Returns 0 with the outputs untouched when the direction is
// unknown (-1.0), a table cannot be read or no exit is straight enough. The class mask chooses the
// level of the tables, but is tested against a link's class only where the walk ends, in
// PlaceOnLink.
int CRoadNetwork::AdvanceOnRoad(const MatchCandidate& start, std::int32_t distance, std::int16_t classMask,
                                MapPoint* outPoint, double* outBearing) {
    if (start.direction == -1.0 || m_pCommon == nullptr) {
        return 0;
    }
    const std::uint32_t token = Lock();
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(classMask));
    // Every failure after Lock must leave through here, or the lock would stay held.
    const auto fail = [&] {
        Unlock(token);
        return 0;
    };
    std::uint32_t mesh = static_cast<std::uint32_t>(start.meshCode);
    RoadMeshTables tables;
    RoadLink link{};
    if (!GetMeshTables(mesh, level, token, true, &tables) ||
        !GetRoadLink(tables.links, start.linkIndex, &link)) {
        return fail();
    }
    // Within one degree of the segment's bearing the car drives from the from node to the to node;
    // any other difference counts as driving against the stored order.
    const double d = m_pCommon->GetAngleDiff(start.direction, start.segmentBearing);
    const bool asStored = -1.0 < d && d < 1.0;
    std::int32_t current = start.linkIndex;
    std::int32_t entry = asStored ? link.fromNode : link.toNode;
    std::int32_t exit = asStored ? link.toNode : link.fromNode;
    // The target is measured from the node where the first link was entered, not from the matched
    // place. On a link of length 100 matched at offset 30, a distance of 90 gives 120 in stored
    // order, and 160 against it, as 70 of the link are already driven.
    const std::int64_t target =
        std::int64_t{distance} + (asStored ? start.offset : std::int64_t{link.length} - start.offset);
    // reached is the length up to the exit of the current link and travelled the length up to its
    // entry, so target - travelled is the distance to go on the link where the walk ends.
    std::int64_t reached = link.length;
    std::int64_t travelled = 0;

    for (int followed = 0; reached < target; ++followed) {
        if (followed >= kMaxFollowedLinks) {
            return fail();
        }
        travelled = reached;
        // Must be read before ResolveBorderNode: link, current and exit belong to the tables of
        // the present mesh, which that call may replace with the neighbour's.
        const NodeTurns turns = TurnsAtEnd(tables, link, current, exit);
        std::uint32_t nextMesh = 0;
        std::int32_t node = -1;
        if (!ResolveBorderNode(mesh, level, exit, token, true, &tables, &nextMesh, &node)) {
            return fail();
        }
        // Link indexes count only within one mesh. After a mesh edge the index of the link just
        // driven would name some other link there, so nothing is excluded.
        const std::int32_t excluded = nextMesh == mesh ? current : -1;
        std::int32_t exits[MATCH_EXIT_COUNT];
        std::int32_t farNodes[MATCH_EXIT_COUNT];
        std::int32_t angles[MATCH_EXIT_COUNT];
        const int exitCount = GetNodeExits(tables.nodes, tables.links, node, excluded, MATCH_EXIT_COUNT,
                                           exits, farNodes, turns.present ? turns.angles.data() : nullptr,
                                           turns.count, turns.outChainCount, angles);
        // A single exit is taken whatever its angle. At a fork without angles, or with no exit
        // near enough to straight on, the walk fails rather than guess.
        std::int32_t chosen = -1;
        if (exitCount == 1) {
            chosen = 0;
        } else if (exitCount > 1 && turns.present) {
            chosen = ChooseStraightExit(angles, exitCount);
        }
        if (chosen < 0 || !GetRoadLink(tables.links, exits[chosen], &link)) {
            return fail();
        }
        // Mesh, link, entry and exit must change together, as the indexes mean nothing in another
        // mesh. entry is the node as numbered in the new mesh.
        reached += link.length;
        mesh = nextMesh;
        current = exits[chosen];
        entry = node;
        exit = farNodes[chosen];
    }

    MapPoint origin{};
    m_pCommon->MeshToPoint(mesh, 0, 0, &origin);
    MapPoint point{};
    double bearing = 0.0;
    if (!GetMeshTables(mesh, level, token, true, &tables) ||
        PlaceOnLink(static_cast<std::int32_t>(target - travelled), classMask, mesh, origin, level, current,
                    entry, tables, &point, &bearing) == 0) {
        return fail();
    }
    Unlock(token);
    *outPoint = point;
    *outBearing = bearing;
    return 1;
}

// Searches outward from the exit node of the start link along roads of alongClasses, nearest
// first, until a road of exitClasses leaves a node reached. Unlike AdvanceOnRoad it follows every
// exit that fits, not just the straightest. meshes receives the meshes passed, each once and in
// the order first reached, also when nothing is found.
bool CRoadNetwork::FollowToExit(const MatchCandidate& start, std::int32_t limit, std::int16_t alongClasses,
                                std::int16_t exitClasses, std::vector<std::uint32_t>* meshes) {
    meshes->clear();
    if (start.exitNode < 0) {
        return false;
    }
    const auto inMask = [](std::int16_t mask, const RoadLink& link) {
        return (static_cast<unsigned>(static_cast<std::uint16_t>(mask)) >> RoadClassOf(link.attribute) &
                1U) != 0;
    };
    // The level has to cover both masks, since the exit roads are looked up in the same tables as
    // the roads driven.
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(alongClasses | exitClasses));
    const std::uint32_t token = Lock();
    // A drive along a link to one of its nodes, nearest first: the length driven, the mesh, the link and the
    // node it reaches there.
    using Drive = std::tuple<std::int64_t, std::uint32_t, std::int32_t, std::int32_t>;
    // std::greater puts the smallest tuple on top, and the length driven comes first in it.
    std::priority_queue<Drive, std::vector<Drive>, std::greater<>> queue;
    // Drives already continued, by mesh, link and node reached: the two directions of a link count
    // apart, and a circle of roads is driven only once.
    std::set<std::tuple<std::uint32_t, std::int32_t, std::int32_t>> made;
    RoadMeshTables tables;
    RoadLink link{};
    bool found = false;
    if (GetMeshTables(static_cast<std::uint32_t>(start.meshCode), level, token, false, &tables) &&
        GetRoadLink(tables.links, start.linkIndex, &link)) {
        // The whole length of the start link counts towards the limit, wherever on it the match
        // lies.
        queue.emplace(link.length, static_cast<std::uint32_t>(start.meshCode), start.linkIndex,
                      start.exitNode);
    }
    while (!queue.empty() && !found) {
        const auto [driven, meshCode, came, reached] = queue.top();
        queue.pop();
        // The queue gives the shortest drive first, so a later one to the same end of the same
        // link can add nothing. A drive of exactly limit still goes on.
        if (driven > limit || !made.emplace(meshCode, came, reached).second) {
            continue;
        }
        // Where the road goes on: across a mesh edge, in the neighbouring mesh, whose links there do not
        // include the one driven.
        std::uint32_t nextMesh = 0;
        std::int32_t node = -1;
        if (!ResolveBorderNode(meshCode, level, reached, token, false, &tables, &nextMesh, &node)) {
            continue;
        }
        for (const std::uint32_t passed : {meshCode, nextMesh}) {
            if (std::find(meshes->begin(), meshes->end(), passed) == meshes->end()) {
                meshes->push_back(passed);
            }
        }
        std::array<std::int32_t, MATCH_EXIT_COUNT> exits{};
        std::array<std::int32_t, MATCH_EXIT_COUNT> farNodes{};
        const int count =
            GetNodeExits(tables.nodes, tables.links, node, nextMesh == meshCode ? came : -1, MATCH_EXIT_COUNT,
                         exits.data(), farNodes.data(), nullptr, 0, 0, nullptr);
        for (int k = 0; k < count && !found; ++k) {
            RoadLink next{};
            if (!GetRoadLink(tables.links, exits[static_cast<std::size_t>(k)], &next)) {
                continue;
            }
            // A class in both masks counts as a road to drive along: only a link in exitClasses
            // alone ends the search. Its own length is not held against the limit.
            if (inMask(exitClasses, next) && !inMask(alongClasses, next)) {
                found = true;
            } else if (inMask(alongClasses, next)) {
                queue.emplace(driven + next.length, nextMesh, exits[static_cast<std::size_t>(k)],
                              farNodes[static_cast<std::size_t>(k)]);
            }
        }
    }
    Unlock(token);
    return found;
}

// Finds a link that joins the two nodes in either stored direction and returns its index, or -1.
// The out chain of nodeA holds links stored from A to B, its in chain those stored from B to A;
// the first kind is preferred. Of several such links in one chain the first is taken.
std::int32_t CRoadNetwork::FindLinkBetween(const CRoadTable& nodes, const CRoadTable& links,
                                           std::int32_t nodeA, std::int32_t nodeB) {
    RoadNode node{};
    if (!GetRoadNode(nodes, nodeA, &node)) {
        return -1;
    }
    std::int32_t found = -1;
    WalkLinkChain(links, node.firstOut, true, [&](std::int32_t index, const RoadLink& link) {
        if (link.fromNode == nodeA && link.toNode == nodeB) {
            found = index;
        }
        // Returning false ends the walk along the chain.
        return found < 0;
    });
    if (found < 0) {
        WalkLinkChain(links, node.firstIn, false, [&](std::int32_t index, const RoadLink& link) {
            if (link.toNode == nodeA && link.fromNode == nodeB) {
                found = index;
            }
            return found < 0;
        });
    }
    return found;
}

// Measures how far from nodeA, along the link, the point of its shape nearest to the given point
// lies; -1 when the link cannot be measured or its class is outside the mask.
std::int32_t CRoadNetwork::GetOffsetOnLink(MapPoint origin, const CRoadTable& links,
                                           const CRoadTable& linkExtras, const CRoadTable& shapes,
                                           std::int32_t linkIndex, std::int32_t nodeA, const MapPoint* point,
                                           std::int16_t classMask) const {
    RoadLink link{};
    RoadLinkExt extra{};
    LinkShape shape{};
    const unsigned mask = static_cast<std::uint16_t>(classMask);
    if (m_pCommon == nullptr || !GetRoadLink(links, linkIndex, &link) ||
        (mask >> RoadClassOf(link.attribute) & 1U) == 0 || !GetRoadLinkExt(linkExtras, linkIndex, &extra) ||
        !GetLinkShape(shapes, extra.shapeOffset, &shape) || shape.header.pointCount < 2) {
        return -1;
    }
    double bestDistance = -1.0;
    double along = 0.0;
    ForEachShapeSegment(*m_pCommon, shape, origin,
                        [&](int, const MapPoint& a, const MapPoint& b, double lengthBefore) {
                            MapPoint foot{};
                            double distance = 0.0;
                            m_pCommon->GetNearestPointOnSegment(point, &a, &b, &foot, &distance);
                            // A negative best distance means no segment was measured yet. Only a
                            // strictly nearer segment replaces the best, so the earlier one wins a
                            // tie.
                            if (bestDistance < 0.0 || distance < bestDistance) {
                                bestDistance = distance;
                                along = lengthBefore + m_pCommon->GetDistance(&a, &foot);
                            }
                            return distance != 0.0; // a point on the shape ends the search there
                        });
    const std::int32_t offset = TruncateToInt32(along);
    // The offset runs from the from node. With a stored length of 100 and 30.7 measured, the
    // result is 30 from the from node and 70 from the other end.
    return link.fromNode == nodeA ? offset : link.length - offset;
}

// Loads the tables of one mesh and measures with GetOffsetOnLink on the link between two of its
// nodes. Both node indexes belong to meshCode. The result is -1 when the mesh does not load or no
// link joins the nodes.
std::int32_t CRoadNetwork::GetDistanceOnLink(std::uint32_t meshCode, std::int32_t nodeA, std::int32_t nodeB,
                                             const MapPoint* point, std::int16_t classMask) {
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(classMask));
    const std::uint32_t token = Lock();
    std::int32_t result = -1;
    MeshCacheEntry* entry = GetMeshData(meshCode, token);
    constexpr int kTables = ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT | ROAD_TABLE_SHAPE;
    if (entry != nullptr && m_pCommon != nullptr && LoadTables(entry, kTables, level, token) == MESH_LOADED) {
        const RoadMeshData& data = *RoadMeshDataOf(entry);
        const std::int32_t link = FindLinkBetween(data.Nodes(), data.Links(), nodeA, nodeB);
        if (link >= 0) {
            MapPoint origin{};
            m_pCommon->MeshToPoint(meshCode, 0, 0, &origin);
            result = GetOffsetOnLink(origin, data.Links(), data.LinkExtras(), data.Shapes(), link, nodeA,
                                     point, classMask);
        }
    }
    // The result is a plain number by now, so the tables it was read from may be released.
    ReleaseUnused(token);
    Unlock(token);
    return result;
}

// Lists the other meshes that hold pieces of a link cut at mesh edges, by going on beyond both of
// its ends. A link that starts inside its mesh and runs through a second into a third gives those
// two; a link that touches no edge gives an empty list. meshCode itself is left out.
std::vector<std::uint32_t> CRoadNetwork::MeshesOfCutLink(std::uint32_t meshCode, std::int32_t link,
                                                         int level) {
    // A link crosses few mesh edges; the bound only guards against border joins that lead in a circle.
    constexpr int kMostPieces = 8;
    std::vector<std::uint32_t> meshes;
    const std::uint32_t token = Lock();
    RoadMeshTables tables;
    RoadLink record{};
    if (GetMeshTables(meshCode, level, token, false, &tables, true) &&
        GetRoadLink(tables.links, link, &record)) {
        bool walkedAway = false;
        for (const std::int32_t end : {record.fromNode, record.toNode}) {
            std::uint32_t mesh = meshCode;
            std::int32_t node = end;
            // The walk from the other end left the tables of another mesh.
            if (walkedAway && !GetMeshTables(meshCode, level, token, false, &tables, true)) {
                break;
            }
            for (int pieces = 0; pieces < kMostPieces; ++pieces) {
                // Only a node on the mesh edge has a copy beyond it.
                RoadNode endRecord{};
                if (!GetRoadNode(tables.nodes, node, &endRecord) ||
                    (endRecord.attribute & ROAD_NODE_MESH_EDGE) == 0) {
                    break;
                }
                std::uint32_t nextMesh = 0;
                std::int32_t counterpart = -1;
                // Set before the call, which is handed the tables to replace, so that the second
                // end starts from the link's own mesh again.
                walkedAway = true;
                if (!ResolveBorderNode(mesh, level, node, token, false, &tables, &nextMesh, &counterpart,
                                       true) ||
                    nextMesh == mesh) {
                    break;
                }
                if (nextMesh != meshCode &&
                    std::find(meshes.begin(), meshes.end(), nextMesh) == meshes.end()) {
                    meshes.push_back(nextMesh);
                }
                // The piece beyond: the one link at the counterpart.
                std::int32_t beyond = -1;
                // Counts the links at the counterpart over both chains. Exactly one means the road
                // simply goes on there; with none or several it is not clear which link is the
                // next piece, and this end is finished.
                int count = 0;
                RoadNode at{};
                if (GetRoadNode(tables.nodes, counterpart, &at)) {
                    for (const bool outChain : {true, false}) {
                        WalkLinkChain(tables.links, outChain ? at.firstOut : at.firstIn, outChain,
                                      [&](std::int32_t index, const RoadLink&) {
                                          beyond = index;
                                          return ++count < 2;
                                      });
                    }
                }
                RoadLink next{};
                if (count != 1 || !GetRoadLink(tables.links, beyond, &next)) {
                    break;
                }
                mesh = nextMesh;
                // Goes on from the far end of the piece; if that node is not on a mesh edge, the
                // next round stops there.
                node = OtherEnd(next, counterpart);
            }
        }
    }
    Unlock(token);
    return meshes;
}
