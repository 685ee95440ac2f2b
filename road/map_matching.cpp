// Map matching: one step per fix. The candidates of the previous step are followed along the road network
// as far as the vehicle can have travelled, every link state reached is scored against the new position and
// heading, and the best states become the new candidates with the path that led to the best one.
#include "common/navi_common.h"
#include "common/truncate.h"
#include "road/link_geometry.h"
#include "road/road_network.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <optional>

namespace {

// Matches a position to the road network, by continuing from the candidates of the step before
// where that works and by a plain nearest-link search where it does not. MatchPosition takes the
// lock and hands its token to ContinueMatch, which passes it on to the table loading calls.
// ContinueMatch keeps its link states in one fixed array whose indexes double as parent
// references: roots come first, then states found through ResolveBorderNode and GetNodeExits, and
// MatchOnLink scores them in place. The path is read from those references before the array is
// sorted to pick the new candidates, so these two stages cannot change places.
constexpr double kNoHeading = -1.0;
// The tables the matching step reads of each mesh.
constexpr int kMatchTables = ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT | ROAD_TABLE_3 |
                             ROAD_TABLE_NODE_INFO | ROAD_TABLE_SHAPE;

// A candidate that names only a link state.
MatchCandidate LinkStateCandidate(const MatchNode& node) {
    // Point, distance, direction and offset keep their default values, because a state that
    // MatchOnLink did not accept has no place on its link to report.
    MatchCandidate c;
    c.meshCode = node.meshCode;
    c.linkIndex = node.linkIndex;
    c.entryNode = node.entryNode;
    c.exitNode = node.exitNode;
    return c;
}

bool SameTravel(const MatchCandidate& a, const MatchCandidate& b) {
    return a.entryNode == b.entryNode && a.exitNode == b.exitNode;
}

} // namespace

// A strict ordering as the sort requires: two states with equal scores both answer false. With
// continuation scores equal at 10 and link scores of 20 and 15, the state with 20 comes first,
// which leaves the better fit of 15 nearer the end.
bool CompareMatchNodes(const MatchNode& a, const MatchNode& b) {
    if (a.continuationScore != b.continuationScore) {
        return a.continuationScore > b.continuationScore;
    }
    return a.linkScore > b.linkScore;
}

void CRoadNetwork::ResetMatchState(MatchState& state) {
    state = MatchState{};
}

void CRoadNetwork::ResetMatchNode(MatchNode& node) {
    node = MatchNode{};
}

// Returns 1 with at least one candidate in the out state, or 0 with that state empty. The
// continuation is tried when the previous state has candidates; if it finds no fitting link,
// matching starts afresh from the nearest link and the earlier path is dropped.
int CRoadNetwork::MatchPosition(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                                std::int32_t radius, double maxAngle, std::int16_t classMask,
                                double continuationFactor, double continuationOffset,
                                const MatchState& previous, std::int32_t travelAllowance, MatchState& out) {
    // A caller may hand the same state in and out; the step reads its own copy of the previous one.
    const MatchState before = previous;
    const std::uint32_t token = Lock();
    // ContinueMatch appends to the out state through its counters, so they have to be zero before
    // it runs.
    ResetMatchState(out);
    bool matched = false;
    if (before.candidateCount > 0) {
        matched = ContinueMatch(x, y, heading, headingWeight, radius, maxAngle, classMask, continuationFactor,
                                continuationOffset, before, travelAllowance, out, token);
    }
    Unlock(token);
    if (matched) {
        return 1;
    }
    ResetMatchState(out);
    MatchCandidate nearest;
    if (!SearchNearestLink(MapPoint{x, y}, heading, headingWeight, radius, maxAngle, classMask, &nearest)) {
        return 0;
    }
    // A fresh start has no travelled path, so the single candidate is also the whole path and the
    // best one. The next step uses it as its one root.
    out.candidates[0] = nearest;
    out.candidateCount = 1;
    out.bestIndex = 0;
    out.path[0] = nearest;
    out.pathCount = 1;
    return 1;
}

// Loads the tables matching needs for one mesh and hands them out together. Every failure returns
// before the first assignment, so the caller's tables stay as they were. The turn-angle table is
// loaded on request and is otherwise left empty; atLeast chooses which of the two loading calls
// handles the level.
bool CRoadNetwork::GetMeshTables(std::uint32_t meshCode, int level, std::uint32_t token, bool withTurnAngles,
                                 RoadMeshTables* tables, bool atLeast) {
    MeshCacheEntry* entry = GetMeshData(meshCode, token);
    if (entry == nullptr) {
        return false;
    }
    const int mask = kMatchTables | (withTurnAngles ? ROAD_TABLE_5 : 0);
    if ((atLeast ? LoadTablesAtLeast(entry, mask, level, token) : LoadTables(entry, mask, level, token)) !=
        MESH_LOADED) {
        return false;
    }
    const RoadMeshData* data = RoadMeshDataOf(entry);
    if (data == nullptr) {
        return false;
    }
    tables->entry = entry;
    tables->nodes = data->Nodes();
    tables->links = data->Links();
    tables->linkExtras = data->LinkExtras();
    tables->borderJoins = data->BorderJoins();
    tables->turnAngles = withTurnAngles ? data->TurnAngles() : CRoadTable();
    tables->nodeInfos = data->NodeInfos();
    tables->shapes = data->Shapes();
    return true;
}

// Finds the mesh and node index at which travel through a node goes on, and loads that mesh's
// tables. An inner node answers with its own mesh and index. The outputs count when the result is
// true; on a corner, attempts that failed may already have written to them.
bool CRoadNetwork::ResolveBorderNode(std::uint32_t meshCode, int level, std::int32_t node,
                                     std::uint32_t token, bool withTurnAngles, RoadMeshTables* tables,
                                     std::uint32_t* continueMesh, std::int32_t* continueNode, bool atLeast) {
    RoadMeshTables own;
    RoadNode record{};
    if (m_pCommon == nullptr || !GetMeshTables(meshCode, level, token, withTurnAngles, &own, atLeast) ||
        !GetRoadNode(own.nodes, node, &record)) {
        return false;
    }
    int columnStep = 0;
    int rowStep = 0;
    if ((record.attribute & ROAD_NODE_MESH_EDGE) != 0) {
        NodeInfo info{};
        if (!GetNodeInfo(own.nodeInfos, record.nodeInfoOffset, &info)) {
            return false;
        }
        // Node coordinates within a mesh run from 0 to 10000, so the two extremes tell which edge
        // the node lies on. With x 10000 and y 4200 the steps are 1 and 0, one mesh to the east;
        // with x 10000 and y 0 they are 1 and -1, a corner.
        columnStep = info.x == 0 ? -1 : info.x == 10000 ? 1 : 0;
        rowStep = info.y == 0 ? -1 : info.y == 10000 ? 1 : 0;
    }
    if (columnStep == 0 || rowStep == 0) {
        return NodeAcrossTheEdge(meshCode, level, node, columnStep, rowStep, token, withTurnAngles, tables,
                                 continueMesh, continueNode, atLeast);
    }
    // A node on a mesh corner has a copy in each mesh that meets there with a link, the copies joined edge to
    // edge: travel goes on at the first copy with a link, of the edge neighbours first, then of the diagonal
    // mesh beyond either.
    const auto withLinks = [&] {
        // Reads the tables and node index that the preceding NodeAcrossTheEdge call has just
        // filled, so it must stand after that call in the condition.
        RoadNode copy{};
        return GetRoadNode(tables->nodes, *continueNode, &copy) && (copy.firstOut >= 0 || copy.firstIn >= 0);
    };
    const std::pair<int, int> steps[] = {{columnStep, 0}, {0, rowStep}};
    for (const auto& [dc, dr] : steps) {
        if (NodeAcrossTheEdge(meshCode, level, node, dc, dr, token, withTurnAngles, tables, continueMesh,
                              continueNode, atLeast) &&
            withLinks()) {
            return true;
        }
    }
    // The diagonal mesh is reached in two hops, since border joins are looked up across one edge
    // at a time. For steps 1 and -1 the first round goes east and then south, the second south and
    // then east. The copy in between needs no links of its own, which is why withLinks is asked
    // after the second hop alone.
    for (const auto& [dc, dr] : steps) {
        std::uint32_t edgeMesh = 0;
        std::int32_t edgeNode = -1;
        if (NodeAcrossTheEdge(meshCode, level, node, dc, dr, token, withTurnAngles, tables, &edgeMesh,
                              &edgeNode, atLeast) &&
            NodeAcrossTheEdge(edgeMesh, level, edgeNode, dc == 0 ? columnStep : 0, dr == 0 ? rowStep : 0,
                              token, withTurnAngles, tables, continueMesh, continueNode, atLeast) &&
            withLinks()) {
            return true;
        }
    }
    return false;
}

// Takes a node over one mesh edge, or loads the node's own mesh when both steps are 0. Callers
// give at most one step other than 0. Suppose mesh A has a join from its node 12 to node 40 of
// mesh B, its eastern neighbour: going east from A's node 12 gives 40, and going west from B's
// node 40 finds the same join in A's table and gives 12.
bool CRoadNetwork::NodeAcrossTheEdge(std::uint32_t meshCode, int level, std::int32_t node, int columnStep,
                                     int rowStep, std::uint32_t token, bool withTurnAngles,
                                     RoadMeshTables* tables, std::uint32_t* continueMesh,
                                     std::int32_t* continueNode, bool atLeast) {
    std::uint32_t mesh = meshCode;
    std::int32_t index = node;
    if (columnStep != 0 || rowStep != 0) {
        mesh = m_pCommon->MoveMeshCode(meshCode, columnStep, rowStep, 2);
    }
    // Towards the east or north this mesh's border joins name the counterpart; towards the west or south the
    // neighbour's joins name this node. A node without a counterpart does not go on.
    const auto findJoin = [](const CRoadTable& joins, auto matches) {
        BorderNodeLink join{};
        // The scan ends at the first index that has no record, so an empty join table gives no
        // match and the node has no way on.
        for (std::int32_t i = 0; GetBorderNodeLink(joins, i, &join); ++i) {
            if (matches(join)) {
                return std::optional<BorderNodeLink>(join);
            }
        }
        return std::optional<BorderNodeLink>();
    };
    if (columnStep == 1 || rowStep == 1) {
        RoadMeshTables own;
        if (!GetMeshTables(meshCode, level, token, withTurnAngles, &own, atLeast)) {
            return false;
        }
        const auto join = findJoin(own.borderJoins, [&](const BorderNodeLink& j) {
            return j.node == node && j.neighbourMesh == mesh;
        });
        if (!join) {
            return false;
        }
        index = join->neighbourNode;
    }
    if (!GetMeshTables(mesh, level, token, withTurnAngles, tables, atLeast)) {
        return false;
    }
    if (columnStep == -1 || rowStep == -1) {
        const auto join = findJoin(tables->borderJoins, [&](const BorderNodeLink& j) {
            return j.neighbourNode == node && j.neighbourMesh == meshCode;
        });
        if (!join) {
            return false;
        }
        index = join->node;
    }
    *continueMesh = mesh;
    *continueNode = index;
    return true;
}

// Collects the links by which travel may leave a node, with the node at the far end of each, and
// returns how many were written. The out chain is walked before the in chain, so when there are
// more exits than maxCount, those of the in chain are dropped first. The output arrays need room
// for maxCount entries.
int CRoadNetwork::GetNodeExits(const CRoadTable& nodes, const CRoadTable& links, std::int32_t node,
                               std::int32_t excludedLink, int maxCount, std::int32_t* exitLinks,
                               std::int32_t* farNodes, const std::int8_t* turnAngles, int turnCount,
                               int outChainCount, std::int32_t* exitAngles) {
    RoadNode record{};
    if (maxCount <= 0 || !GetRoadNode(nodes, node, &record)) {
        return 0;
    }
    int exits = 0;
    for (const bool outChain : {true, false}) {
        int position = outChain ? 0 : outChainCount; // in the turn-angle list
        WalkLinkChain(links, outChain ? record.firstOut : record.firstIn, outChain,
                      [&](std::int32_t index, const RoadLink& link) {
                          if (exits >= maxCount) {
                              return false;
                          }
                          if (index == excludedLink) {
                              return true;
                          }
                          const int passage = RoadOneWayOf(link.attribute);
                          // Leaving by a link of the out chain runs in its stored direction, so a
                          // forward one-way is open; leaving by a link of the in chain runs
                          // against it, so a backward one-way is open. Links without a one-way
                          // rule are exits in both chains, and any other passage value is no exit.
                          const bool isExit =
                              outChain ? passage == ROAD_ONE_WAY_NONE ||
                                             (passage == ROAD_ONE_WAY_FORWARD && link.fromNode == node)
                                       : passage == ROAD_ONE_WAY_NONE ||
                                             (passage == ROAD_ONE_WAY_BACKWARD && link.toNode == node);
                          if (isExit) {
                              exitLinks[exits] = index;
                              farNodes[exits] = outChain ? link.toNode : link.fromNode;
                              if (turnAngles != nullptr && exitAngles != nullptr) {
                                  // A list shorter than the chain gives no turn: such an exit is never
                                  // straight.
                                  exitAngles[exits] = position < turnCount ? turnAngles[position] * 2 : 360;
                              }
                              ++exits;
                          }
                          ++position;
                          return true;
                      });
    }
    return exits;
}

// A link travelled in its two directions makes two different states, since entry and exit node are
// part of the comparison. The mesh is compared as well because link and node indexes have meaning
// only within their own mesh.
std::int32_t CRoadNetwork::FindMatchNode(const MatchNode* nodes, int count, std::int32_t meshCode,
                                         std::int32_t linkIndex, std::int32_t entryNode,
                                         std::int32_t exitNode) {
    for (int i = 0; i < count; ++i) {
        const MatchNode& n = nodes[i];
        if (n.meshCode == meshCode && n.linkIndex == linkIndex && n.entryNode == entryNode &&
            n.exitNode == exitNode) {
            return i;
        }
    }
    return -1;
}

// Returns the score of the best place on one link, lower being better, or -1.0 when the link does
// not qualify or no segment fits. The score is the distance plus the heading difference times its
// weight: distance 8, difference 10 and weight 0.5 give 13. The candidate is written when a
// segment fits and stays untouched otherwise.
double CRoadNetwork::MatchOnLink(MapPoint position, double heading, double headingWeight, std::int32_t radius,
                                 double maxAngle, std::int16_t classMask, std::uint32_t meshCode,
                                 MapPoint origin, int /*level*/, std::int32_t linkIndex,
                                 std::int32_t entryNode, const RoadMeshTables& tables,
                                 MatchCandidate* out) const {
    RoadLink link{};
    RoadLinkExt extra{};
    LinkShape shape{};
    // The cast stops a mask with bit 15 set from being sign-extended, which would let classes
    // above 15 pass the shift test. A mask of 5 admits classes 0 and 2.
    const unsigned mask = static_cast<std::uint16_t>(classMask);
    if (!GetRoadLink(tables.links, linkIndex, &link) || (mask >> RoadClassOf(link.attribute) & 1U) == 0 ||
        !GetRoadLinkExt(tables.linkExtras, linkIndex, &extra) ||
        !GetLinkShape(tables.shapes, extra.shapeOffset, &shape) ||
        !LinkBoxMeetsSquare(shape.header, origin, position, radius)) {
        return -1.0;
    }
    const bool asStored = link.fromNode == entryNode;
    double best = -1.0;
    ForEachShapeSegment(*m_pCommon, shape, origin,
                        [&](int segment, const MapPoint& a, const MapPoint& b, double lengthBefore) {
                            MapPoint foot{};
                            double distance = 0.0;
                            m_pCommon->GetNearestPointOnSegment(&position, &a, &b, &foot, &distance);
                            double angle = 0.0;
                            bool fits = distance <= radius;
                            // Without a heading the angle stays 0, so distance alone decides.
                            // Otherwise the segment's bearing is taken the way the link is
                            // travelled, from its end to its start when it is entered at the
                            // stored to-node.
                            if (fits && heading != kNoHeading) {
                                const double travel =
                                    asStored ? m_pCommon->GetBearing(&a, &b) : m_pCommon->GetBearing(&b, &a);
                                angle = m_pCommon->GetAngleDiff(heading, travel);
                                fits = std::fabs(angle) <= maxAngle;
                            }
                            const double score = distance + std::fabs(angle) * headingWeight;
                            // The comparison is strict, so of two segments with equal scores the
                            // earlier one stays.
                            if (fits && (best < 0.0 || best > score)) {
                                best = score;
                                // Narrows the search for the remaining segments of this link.
                                // After a score of 12.4 the radius is 13, and a segment 13.5 away
                                // is turned down before its bearing is worked out. The radius is a
                                // by-value parameter, so the next link starts with the full one
                                // again.
                                radius = TruncateToInt32(score + 1.0);
                                MatchCandidate& c = *out;
                                c.meshCode = static_cast<std::int32_t>(meshCode);
                                c.linkIndex = linkIndex;
                                c.point = foot;
                                c.distance = distance;
                                // Adding 360 before the remainder keeps the result from going
                                // negative: heading 350 with angle 20 gives 10, and heading 10
                                // with angle -20 gives 350.
                                c.direction =
                                    heading == kNoHeading ? -1.0 : std::fmod(heading + angle + 360.0, 360.0);
                                c.segmentBearing = m_pCommon->GetBearing(&a, &b);
                                c.segmentIndex = segment;
                                c.offset = TruncateToInt32(lengthBefore + m_pCommon->GetDistance(&a, &foot));
                                c.roadClass = RoadClassOf(link.attribute);
                                c.entryNode = entryNode;
                                c.exitNode = asStored ? link.toNode : link.fromNode;
                                c.entryOffset = asStored ? c.offset : link.length - c.offset;
                            }
                            return true;
                        });
    return best;
}

// Runs one step from the previous candidates and returns false when no reached state fits the new
// position. The out state must arrive empty, and must not be the same object as the previous
// state, which is still read after the path has been written.
bool CRoadNetwork::ContinueMatch(std::int32_t x, std::int32_t y, double heading, double headingWeight,
                                 std::int32_t radius, double maxAngle, std::int16_t classMask,
                                 double continuationFactor, double continuationOffset,
                                 const MatchState& previous, std::int32_t travelAllowance, MatchState& out,
                                 std::uint32_t token) {
    if (m_pCommon == nullptr) {
        return false;
    }
    std::array<MatchNode, MATCH_NODE_COUNT> nodes{};
    std::array<MatchCandidate, MATCH_NODE_COUNT> results{};
    // Where the vehicle was when the state's root was matched: the expansion reaches no further from it than
    // the travel allowance. A state keeps the reference of the state that first reached it.
    std::array<MapPoint, MATCH_NODE_COUNT> reference{};
    const int level = RoadLevelOfClassMask(static_cast<std::uint16_t>(classMask));
    // The count is held to the array's size, and the best index is checked against the held count
    // before it is used to read a candidate.
    const int previousCount = std::clamp(previous.candidateCount, 0, MATCH_CANDIDATE_COUNT);
    const bool hasPreviousBest = previous.bestIndex >= 0 && previous.bestIndex < previousCount;

    // Roots: the previous candidates, travelling the way their direction runs along the matched segment.
    int count = 0;
    for (int k = 0; k < previousCount; ++k) {
        const MatchCandidate& c = previous.candidates[k];
        RoadMeshTables tables;
        RoadLink link{};
        if (!GetMeshTables(static_cast<std::uint32_t>(c.meshCode), level, token, false, &tables) ||
            !GetRoadLink(tables.links, c.linkIndex, &link)) {
            continue;
        }
        // The recorded direction is the way the vehicle travelled and the segment bearing follows
        // the stored point order. A difference below one degree therefore means travel from the
        // stored from-node to the to-node, and anything else the reverse.
        const double d = m_pCommon->GetAngleDiff(c.direction, c.segmentBearing);
        const bool asStored = -1.0 < d && d < 1.0;
        MatchNode& root = nodes[static_cast<std::size_t>(count)];
        root.meshCode = c.meshCode;
        root.linkIndex = c.linkIndex;
        root.entryNode = asStored ? link.fromNode : link.toNode;
        root.exitNode = asStored ? link.toNode : link.fromNode;
        // Compares with k and not with the root's own index, because a candidate whose mesh or
        // link could not be read is skipped and the later roots move up.
        root.fromPreviousBest = k == previous.bestIndex ? 1 : 0;
        reference[static_cast<std::size_t>(count)] = c.point;
        ++count;
    }

    // Expansion, breadth first: the states are expanded in order until a pass adds none or the array is full.
    for (int i = 0; i < count && count < MATCH_NODE_COUNT; ++i) {
        const MatchNode state = nodes[static_cast<std::size_t>(i)];
        RoadMeshTables tables;
        RoadNode exitNode{};
        NodeInfo info{};
        if (!GetMeshTables(static_cast<std::uint32_t>(state.meshCode), level, token, false, &tables) ||
            !GetRoadNode(tables.nodes, state.exitNode, &exitNode) ||
            !GetNodeInfo(tables.nodeInfos, exitNode.nodeInfoOffset, &info)) {
            continue;
        }
        MapPoint exitPoint{};
        m_pCommon->MeshToPoint(static_cast<std::uint32_t>(state.meshCode), info.x, info.y, &exitPoint);
        // Measures directly from the reference to the exit node, not along the links. With an
        // allowance of 100, a distance of 100.9 is truncated to 100 and the state is still
        // expanded, while 101 stops it. A stopped state stays in the array and is scored all the
        // same.
        if (TruncateToInt32(m_pCommon->GetDistance(&reference[static_cast<std::size_t>(i)], &exitPoint)) >
            travelAllowance) {
            continue;
        }
        RoadMeshTables next;
        std::uint32_t mesh = 0;
        std::int32_t node = -1;
        if (!ResolveBorderNode(static_cast<std::uint32_t>(state.meshCode), level, state.exitNode, token,
                               false, &next, &mesh, &node)) {
            continue;
        }
        // Keeps travel from turning straight back onto the link it came by. Once the node has been
        // carried into another mesh, the same index would name a different link there, so nothing
        // is excluded.
        const std::int32_t excluded =
            mesh == static_cast<std::uint32_t>(state.meshCode) ? state.linkIndex : -1;
        std::int32_t exits[MATCH_EXIT_COUNT];
        std::int32_t farNodes[MATCH_EXIT_COUNT];
        // The limit is the smaller of the exit buffer and the room left in the state array: at 297
        // states no more than 3 exits are taken. This is what keeps the additions below within the
        // array.
        const int exitCount = GetNodeExits(next.nodes, next.links, node, excluded,
                                           std::min(MATCH_EXIT_COUNT, MATCH_NODE_COUNT - count), exits,
                                           farNodes, nullptr, 0, 0, nullptr);
        for (int e = 0; e < exitCount; ++e) {
            // A state already in the array is not added twice, which lets the expansion come to an
            // end on road loops. It takes the latest state that reached it as parent and gains the
            // mark of the previous best if that state carries it; a state that leads to itself is
            // left alone.
            const std::int32_t found = FindMatchNode(nodes.data(), count, static_cast<std::int32_t>(mesh),
                                                     exits[e], node, farNodes[e]);
            if (found < 0) {
                MatchNode& added = nodes[static_cast<std::size_t>(count)];
                added.meshCode = static_cast<std::int32_t>(mesh);
                added.linkIndex = exits[e];
                added.entryNode = node;
                added.exitNode = farNodes[e];
                added.fromPreviousBest = state.fromPreviousBest;
                added.parent = i;
                reference[static_cast<std::size_t>(count)] = reference[static_cast<std::size_t>(i)];
                ++count;
            } else if (found != i) {
                MatchNode& again = nodes[static_cast<std::size_t>(found)];
                again.fromPreviousBest |= state.fromPreviousBest;
                again.parent = i;
            }
        }
    }

    // Scoring every state against the new position.
    const MapPoint position{x, y};
    int validCount = 0;
    std::int32_t originMesh = -1;
    MapPoint origin{};
    for (int i = 0; i < count; ++i) {
        MatchNode& state = nodes[static_cast<std::size_t>(i)];
        RoadMeshTables tables;
        if (!GetMeshTables(static_cast<std::uint32_t>(state.meshCode), level, token, false, &tables)) {
            continue;
        }
        // The mesh origin is worked out again only when the mesh changes from that of the state
        // handled before.
        if (state.meshCode != originMesh) {
            m_pCommon->MeshToPoint(static_cast<std::uint32_t>(state.meshCode), 0, 0, &origin);
            originMesh = state.meshCode;
        }
        MatchCandidate& result = results[static_cast<std::size_t>(i)];
        const double score = MatchOnLink(position, heading, headingWeight, radius, maxAngle, classMask,
                                         static_cast<std::uint32_t>(state.meshCode), origin, level,
                                         state.linkIndex, state.entryNode, tables, &result);
        if (score >= 0.0) {
            // The pointer leads into the results array, which the later sort does not move, so it
            // stays right when the states change places. It must not outlive this call.
            state.result = &result;
            state.linkScore = score;
            // Favours staying on the course of the previous best. With offset 10 and factor 0.5 a
            // link score of 30 becomes 10 and beats an unrelated state scoring 15. The floor of 0
            // matters: a score of 4 would become -3, sort behind the unscored states at -1.0, and
            // break the rule that the scored ones fill the front of the array.
            state.continuationScore = state.fromPreviousBest != 0
                                          ? std::max(0.0, (score - continuationOffset) * continuationFactor)
                                          : score;
            ++validCount;
        }
    }
    if (validCount == 0) {
        return false;
    }

    // The best state for the path: no other valid state beats it on both scores; the later one on equality.
    int best = -1;
    // Starting from the largest value lets the first scored state in, so with at least one valid
    // state a best index is found and the path gets its first entry.
    double bestLink = DBL_MAX;
    double bestContinuation = DBL_MAX;
    for (int i = 0; i < count; ++i) {
        const MatchNode& state = nodes[static_cast<std::size_t>(i)];
        if (state.result != nullptr && bestContinuation >= state.continuationScore &&
            bestLink >= state.linkScore) {
            best = i;
            bestLink = state.linkScore;
            bestContinuation = state.continuationScore;
        }
    }

    // The path back from the best state. States may have been reached again from later states, so their
    // parent chain can run in a circle: the walk ends at a state already on the path, as at a root.
    std::array<int, MATCH_PATH_SIZE> walked{};
    for (int at = best; at >= 0 && out.pathCount < MATCH_PATH_SIZE;
         at = nodes[static_cast<std::size_t>(at)].parent) {
        if (std::find(walked.begin(), walked.begin() + out.pathCount, at) != walked.begin() + out.pathCount) {
            break;
        }
        const MatchNode& state = nodes[static_cast<std::size_t>(at)];
        MatchCandidate entry = state.result != nullptr ? *state.result : LinkStateCandidate(state);
        if (out.pathCount > 0) {
            entry.entryOffset = -1;
        }
        walked[static_cast<std::size_t>(out.pathCount)] = at;
        out.path[out.pathCount++] = entry;
    }
    // The path ends where it meets the previous best candidate.
    if (hasPreviousBest) {
        const MatchCandidate& previousBest = previous.candidates[previous.bestIndex];
        // The vehicle is still on the link it was matched to before, so the path is just the new
        // place followed by the old one.
        if (SameTravel(out.path[0], previousBest)) {
            out.path[1] = previousBest;
            out.pathCount = 2;
        } else {
            for (int k = 1; k < out.pathCount; ++k) {
                // Cuts the path at its first meeting with the previous best and puts the full
                // earlier candidate there in place of the bare entry. If the meeting is at index 2
                // of a longer path, 3 entries remain. Without a meeting the walked path is kept
                // whole.
                if (SameTravel(out.path[k], previousBest)) {
                    out.path[k] = previousBest;
                    out.pathCount = k + 1;
                    break;
                }
            }
        }
    }

    // The new candidates: the valid states ranked, the eight with the lowest scores, the best last.
    std::stable_sort(nodes.begin(), nodes.begin() + count, CompareMatchNodes);
    // Scored states fill positions 0 to validCount - 1, the best at the end. With 11 of them,
    // positions 3 to 10 are kept and the three worst are dropped. Staying below validCount also
    // ensures that each result pointer read here is set.
    const int first = std::max(0, validCount - MATCH_CANDIDATE_COUNT);
    for (int i = first; i < validCount; ++i) {
        out.candidates[out.candidateCount++] = *nodes[static_cast<std::size_t>(i)].result;
    }
    out.bestIndex = out.candidateCount - 1;
    return out.candidateCount > 0;
}
