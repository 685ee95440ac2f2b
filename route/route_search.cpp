// The route search: a link-based search from the start root link to the goal root link (or to the old
// route during a re-route) over a built network, with the turn costs and turn regulations applied at the
// node between two links. A link's label is final at its first relaxation: links are labelled once, in the
// order in which the cheapest queued links are taken, and each is queued at most once.
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "route/search_steps.h"
#include "route/spare_links.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Whole seconds, as the labels keep them.
std::int32_t RoundedSeconds(double seconds) {
    return static_cast<std::int32_t>(
        std::clamp(seconds + 0.5, 0.0, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

std::int32_t SaturatedCost(std::int64_t cost) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(cost, std::numeric_limits<std::int32_t>::max()));
}

} // namespace

std::int32_t CRouteEngine::RunDijkstra(SearchNetwork* network) {
    network->rerouteHitLink = -1;
    if (QueuePush(network->start.rootLink, 0, 0, network) < 0) {
        return ROUTE_ERR_NO_MEMORY;
    }
    bool junction = false;
    return SearchOnFromQueue(network, &junction);
}

std::int32_t CRouteEngine::SearchOnFromQueue(SearchNetwork* network, bool* junction) {
    const auto goalRoot = static_cast<std::size_t>(network->goal.rootLink);
    for (;;) {
        TakenLink taken;
        const std::int32_t entry = QueuePeekMin(&taken.link, &taken.direction, network);
        if (entry == -1) {
            return *junction ? ROUTE_ERR_NOT_REACHED : ROUTE_ERR_STUCK_AT_START;
        }
        QueueRemove(entry, network);
        if (ReadTakenLink(*network, &taken) && !RelaxChains(taken, junction, network)) {
            return ROUTE_ERR_NO_MEMORY;
        }
        if ((goalRoot < network->costs.size() && network->costs[goalRoot] >= 0) ||
            network->rerouteHitLink != -1) {
            return 0;
        }
        if (m_CancelFlag.load() == 1) {
            return ROUTE_ERR_CANCELLED;
        }
    }
}

bool CRouteEngine::RelaxChains(const TakenLink& taken, bool* junction, SearchNetwork* network) {
    // A car leaves its streets by the first road it may drive onto: where there is one, the streets end.
    const bool streetsEnd = MayEnterStreetsAfter(*network, taken.link) && MayDriveOntoARoad(taken, network);
    if (streetsEnd) {
        network->streetsLeftFor.push_back(taken.link);
    }
    bool queued = true;
    ForEachSearchStep(taken, *network, junction,
                      [&](std::int32_t next, std::int32_t direction, const RoadLink& nextRecord,
                          std::optional<std::int32_t> listedAngle) {
                          if (streetsEnd && IsNarrowStreet(nextRecord.attribute)) {
                              return true;
                          }
                          queued = RelaxLink(taken, next, direction, nextRecord, listedAngle, network);
                          return queued && network->rerouteHitLink == -1;
                      });
    return queued;
}

bool CRouteEngine::MayDriveOntoARoad(const TakenLink& taken, SearchNetwork* network) {
    bool road = false;
    bool junction = false; // the relaxation tells junctions
    ForEachSearchStep(taken, *network, &junction,
                      [&](std::int32_t next, std::int32_t direction, const RoadLink& nextRecord,
                          std::optional<std::int32_t> listedAngle) {
                          // No street, no road of a pocket that held the car, and no border link: the
                          // node's other copy is looked at from there.
                          if (IsNarrowStreet(nextRecord.attribute) || IsOnWayOut(*network, next) ||
                              IsBorderLink(next, nextRecord, network)) {
                              return true;
                          }
                          // The turn counts only onto an expressway's main line.
                          const std::int32_t turn =
                              IsHighwayMainLine(nextRecord.attribute)
                                  ? StepTurnAngle(taken, next, direction, nextRecord, listedAngle, network)
                                  : 0;
                          road = CarEntry(next, direction, taken.link, turn, nextRecord, false, network) !=
                                 LINK_ENTRY_REFUSED;
                          return !road;
                      });
    return road;
}

std::int32_t CRouteEngine::StepTurnAngle(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                                         const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                                         SearchNetwork* network) {
    if (listedAngle) {
        return *listedAngle;
    }
    return network->HasLinkExtras() ? MapTurnAngle(taken, next, direction, nextRecord, network) : 0;
}

bool CRouteEngine::RelaxLink(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                             const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                             SearchNetwork* network) {
    const auto n = static_cast<std::size_t>(next);
    const auto l = static_cast<std::size_t>(taken.link);
    if (n >= network->costs.size() || l >= network->costs.size() || network->costs[n] >= 0) {
        return true; // labelled already: a label is final
    }
    const std::int32_t turnAngle = StepTurnAngle(taken, next, direction, nextRecord, listedAngle, network);
    const std::int32_t entry =
        CheckLinkEntry(next, direction, taken.link, taken.direction, turnAngle, network);
    if (entry == LINK_ENTRY_REFUSED) {
        return true;
    }
    const SearchStep step{taken.record.attribute,     nextRecord.attribute,    nextRecord.length, turnAngle,
                          taken.nodeRecord.attribute, network->elapsedTimes[l]};
    const StepCost stepCost = GetStepCost(step, network);
    std::int64_t linkCost = stepCost.linkCost;
    if (entry == LINK_ENTRY_SURCHARGE) {
        linkCost += LINK_ENTRY_SURCHARGE_COST;
    } else if (entry == LINK_ENTRY_BACKING) {
        linkCost = linkCost * LINK_ENTRY_BACKING_FACTOR + LINK_ENTRY_SURCHARGE_COST;
    }
    const std::int32_t cost = SaturatedCost(std::int64_t{network->costs[l]} + stepCost.penalty + linkCost);
    if (QueuePush(next, static_cast<std::int8_t>(direction), cost, network) < 0) {
        return false;
    }
    if (network->costs[n] == -2) {
        network->rerouteHitLink = next;
    }
    network->costs[n] = cost;
    network->predecessors[n] = taken.link;
    network->directions[n] = static_cast<std::uint8_t>(direction);
    network->elapsedTimes[n] = RoundedSeconds(stepCost.elapsed);
    if (n < network->onWayOut.size()) {
        network->onWayOut[n] = IsOnWayOutAfter(taken.link, next, nextRecord, entry, network) ? 1 : 0;
    }
    return true;
}

bool CRouteEngine::IsOnWayOutAfter(std::int32_t taken, std::int32_t next, const RoadLink& nextRecord,
                                   std::int32_t entry, SearchNetwork* network) {
    // A narrow street, a link backed along, and the border link that joins two pieces of a link of the way
    // out at a mesh edge.
    return IsNarrowStreet(nextRecord.attribute) || entry == LINK_ENTRY_BACKING ||
           (IsOnWayOut(*network, taken) && IsBorderLink(next, nextRecord, network));
}

std::int32_t CRouteEngine::MapTurnAngle(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                                        const RoadLink& nextRecord, SearchNetwork* network) {
    if (m_pCommon == nullptr) {
        return 0;
    }
    MapPoint at{};
    if (!NetworkNodePoint(taken.node, network, &at)) {
        return 0;
    }
    // The bearing of travel along a matched link at its foot point: along its stored direction or against.
    const auto along = [](const RouteEndpoint& end, bool stored) {
        return std::fmod(end.segmentBearing + (stored ? 0.0 : 180.0), 360.0);
    };
    // Into the node: from the start's foot point when the taken link is a start piece leaving the start's
    // split node; from the matched segment itself when that foot point lies on the node.
    double in = 0.0;
    const bool leavesStartSplit =
        (taken.link == SpareLink(*network, SPARE_START_PIECE_1) && taken.direction == 1) ||
        (taken.link == SpareLink(*network, SPARE_START_PIECE_2) && taken.direction == 0);
    if (leavesStartSplit) {
        const MapPoint& foot = network->start.footPoint;
        in = foot.x == at.x && foot.y == at.y ? along(network->start, taken.direction == 0)
                                              : m_pCommon->GetBearing(&foot, &at);
    } else {
        MapPoint behind{};
        if (!NetworkNodePoint(taken.direction == 0 ? taken.record.fromNode : taken.record.toNode, network,
                              &behind)) {
            return 0;
        }
        in = m_pCommon->GetBearing(&behind, &at);
    }
    // Out of it: towards the goal's foot point when the next link is a goal piece leading to the goal's
    // split node, along the matched segment when that foot point lies on the node.
    double out = 0.0;
    const bool reachesGoalSplit = (next == SpareLink(*network, SPARE_GOAL_PIECE_2) && direction == 1) ||
                                  (next == SpareLink(*network, SPARE_GOAL_PIECE_1) && direction == 0);
    if (reachesGoalSplit) {
        const MapPoint& foot = network->goal.footPoint;
        out = foot.x == at.x && foot.y == at.y ? along(network->goal, direction == 0)
                                               : m_pCommon->GetBearing(&at, &foot);
    } else {
        MapPoint ahead{};
        if (!NetworkNodePoint(direction == 0 ? nextRecord.toNode : nextRecord.fromNode, network, &ahead)) {
            return 0;
        }
        out = m_pCommon->GetBearing(&at, &ahead);
    }
    return static_cast<std::int32_t>(m_pCommon->GetAngleDiff(in, out));
}

bool CRouteEngine::NetworkNodePoint(std::int32_t node, SearchNetwork* network, MapPoint* point) {
    const bool cached = node >= 0 && static_cast<std::size_t>(node) < network->nodePoints.size();
    if (cached && network->nodePoints[static_cast<std::size_t>(node)].x != MAP_POINT_MISSING_X) {
        *point = network->nodePoints[static_cast<std::size_t>(node)];
        return true;
    }
    if (!ReadNetworkNodePoint(node, network, point)) {
        return false;
    }
    if (cached) {
        network->nodePoints[static_cast<std::size_t>(node)] = *point;
    }
    return true;
}

bool CRouteEngine::ReadNetworkNodePoint(std::int32_t node, SearchNetwork* network, MapPoint* point) {
    std::int32_t listIndex = -1;
    std::int32_t directoryIndex = -1;
    RoadNode record{};
    std::int32_t x = 0;
    std::int32_t y = 0;
    if (network->roadNetwork == nullptr || FindNodeMesh(node, network, &listIndex, &directoryIndex) == 0 ||
        !network->GetNode(node, &record) ||
        network->roadNetwork->ReadNodeInfo(directoryIndex, record.nodeInfoOffset, &x, &y, nullptr) == 0) {
        return false;
    }
    m_pCommon->MeshToPoint(network->meshes[static_cast<std::size_t>(listIndex)].meshCode, x, y, point);
    return true;
}
