// The route search: a link-based search from the start root link to the goal root link (or to the old
// route during a re-route) over a built network, with the turn costs and turn regulations applied at the
// node between two links. A link's label is final at its first relaxation: links are labelled once, in the
// order in which the cheapest queued links are taken, and each is queued at most once. A link driven after
// the first links of a path that a ban over three links or more names is labelled apart (a copy of it).
// Round a car on narrow streets the search goes on in levels: a step past a road the car might have taken
// on its streets labels its link on the next level, once the search found nothing on this one.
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

// The turn of a car that turns round at the end of a street.
constexpr std::int32_t kTurnRoundAngle = 180;

// The cost label of a link that a queued step of the level will label, unless a step within the level does
// first: unreached all the same.
constexpr std::int32_t kQueuedStep = -3;

// A step of a level (SearchNetwork::now) queued in place of a link: its index, as a link no network has.
std::int32_t StepEntry(std::size_t step) {
    return -2 - static_cast<std::int32_t>(step);
}
bool IsStepEntry(std::int32_t link) {
    return link <= -2;
}
std::size_t StepOfEntry(std::int32_t link) {
    return static_cast<std::size_t>(-2 - link);
}

} // namespace

std::int32_t CRouteEngine::RunDijkstra(SearchNetwork* network) {
    network->rerouteHitLink = -1;
    if (QueuePush(network->start.rootLink, 0, 0, network) < 0) {
        return ROUTE_ERR_NO_MEMORY;
    }
    bool junction = false;
    for (;;) {
        const std::optional<std::int32_t> result = SearchLevel(network, &junction);
        if (result) {
            return *result;
        }
        // The queue ran empty: the next level, if a step leads there. Its steps are queued, cheapest first,
        // each to label its link when it is taken.
        if (network->later.empty()) {
            return junction ? ROUTE_ERR_NOT_REACHED : ROUTE_ERR_STUCK_AT_START;
        }
        network->now.swap(network->later);
        network->later.clear();
        std::stable_sort(network->now.begin(), network->now.end(),
                         [](const LabelStep& a, const LabelStep& b) { return a.cost < b.cost; });
        for (std::size_t k = 0; k < network->now.size(); ++k) {
            const LabelStep& step = network->now[k];
            std::int32_t& cost = network->costs[static_cast<std::size_t>(step.link)];
            if (cost != -1) {
                continue; // labelled on an earlier level, or to be by a cheaper step of this one
            }
            cost = kQueuedStep;
            if (QueuePush(StepEntry(k), static_cast<std::int8_t>(step.direction), step.cost, network) < 0) {
                return ROUTE_ERR_NO_MEMORY;
            }
        }
    }
}

std::optional<std::int32_t> CRouteEngine::SearchLevel(SearchNetwork* network, bool* junction) {
    const auto goalRoot = static_cast<std::size_t>(network->goal.rootLink);
    for (;;) {
        TakenLink taken;
        const std::int32_t entry = QueuePeekMin(&taken.link, &taken.direction, network);
        if (entry == -1) {
            return std::nullopt;
        }
        QueueRemove(entry, network);
        // A step of this level labels its link when it is taken, unless a cheaper one did.
        if (IsStepEntry(taken.link)) {
            const LabelStep& step = network->now[StepOfEntry(taken.link)];
            if (LabelAt(network->costs, step.link) == kQueuedStep && !SetLabel(step, network)) {
                return ROUTE_ERR_NO_MEMORY;
            }
            continue;
        }
        if (!ReadTakenLink(*network, &taken)) {
            continue;
        }
        if (IsBorderLink(taken.link, taken.record, network)) {
            taken.cameAcrossBy = LinkBeforeTheEdge(taken.link, network);
        }
        if (!RelaxChains(taken, junction, network)) {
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
    if (HoldsStreets(*network)) {
        return RelaxChainsRoundStreets(taken, junction, network);
    }
    bool queued = true;
    ForEachSearchStep(taken, *network, junction,
                      [&](std::int32_t next, std::int32_t direction, const RoadLink& nextRecord,
                          std::optional<std::int32_t> listedAngle) {
                          queued = RelaxLink(taken, next, direction, nextRecord, listedAngle, network);
                          return queued && network->rerouteHitLink == -1;
                      });
    return queued;
}

bool CRouteEngine::RelaxChainsRoundStreets(const TakenLink& taken, bool* junction, SearchNetwork* network) {
    // The car drives on along its streets where it may leave them by no road; past a road, and from a road
    // into the streets, on the search's next level.
    const bool onStreets = DrivesStreetsAfter(*network, taken.link);
    bool road = false;  // a road the car may leave its streets by here
    bool other = false; // a link the car may take here
    bool queued = true;
    std::vector<NextStreet>& streets = network->streetsHere;
    streets.clear();
    ForEachSearchStep(
        taken, *network, junction,
        [&](std::int32_t next, std::int32_t direction, const RoadLink& nextRecord,
            std::optional<std::int32_t> listedAngle) {
            const bool listed = listedAngle.has_value();
            const std::int32_t listedTurn = listedAngle.value_or(0);
            other |= CarsStreetGoesOn(taken.link, next, direction, network);
            // A way its one-way closes (but to backing) tells nothing more of the node.
            if (!network->backingOut && !MayDriveWay(*network, next, nextRecord, direction)) {
                return true;
            }
            // A border link only joins the node's copies at a mesh edge: what may be taken at them is taken
            // here, and the border link is labelled at once.
            const bool border = IsBorderLink(next, nextRecord, network);
            const bool street = !border && IsNarrowStreet(nextRecord.attribute);
            const std::int32_t label = StateAfter(taken.link, next, direction, nextRecord, network);
            if (label < 0) {
                queued = false; // no room for a copy
                return false;
            }
            // A labelled link is looked at only for what its entry tells of the node.
            const bool labelled = LabelAt(network->costs, label) >= 0;
            if (labelled && other && (street || road || !onStreets)) {
                return true;
            }
            const std::int32_t entry = EntryOf(taken, next, direction, nextRecord, listedAngle, network);
            if (entry == LINK_ENTRY_REFUSED) {
                return true;
            }
            if (border) {
                TakenLink across;
                across.link = next;
                across.direction = direction;
                across.cameAcrossBy =
                    taken.cameAcrossBy >= 0 ? taken.cameAcrossBy : network->LinkOfLabel(taken.link);
                if (ReadTakenLink(*network, &across)) {
                    ForEachStepAcrossTheEdge(
                        across, network,
                        [&](std::int32_t on, std::int32_t onDirection, const RoadLink& onRecord) {
                            other |= CarsStreetGoesOn(taken.link, on, onDirection, network);
                            if (!network->backingOut && !MayDriveWay(*network, on, onRecord, onDirection)) {
                                return true;
                            }
                            const std::int32_t onEntry =
                                CheckEntry(on, onDirection, onRecord, taken.link, 0, network);
                            if (onEntry != LINK_ENTRY_REFUSED) {
                                other = true;
                                road |= !IsNarrowStreet(onRecord.attribute) && onEntry != LINK_ENTRY_BACKING;
                            }
                            return !(other && road);
                        });
                }
            } else {
                other = true;
                road |= !street && entry != LINK_ENTRY_BACKING;
            }
            if (labelled) {
                return true;
            }
            const std::int32_t turn =
                listed ? listedTurn
                       : StepTurnAngle(taken, next, direction, nextRecord, std::nullopt, network);
            if (street) {
                streets.push_back({label, direction, turn, entry, nextRecord});
                return true;
            }
            const LabelStep step = MakeStep(taken, label, direction, nextRecord, turn, entry, network);
            queued = entry == LINK_ENTRY_BACKING ? LabelDearStep(step, network) : Label(step, network);
            return queued && network->rerouteHitLink == -1;
        });
    if (!queued || network->rerouteHitLink != -1) {
        return queued;
    }
    const bool nextLevel = !onStreets || road;
    for (const NextStreet& street : streets) {
        // Onto the piece of its street behind the car, the car turns round where it stands, at the price of
        // turning round at a street's end.
        if (taken.link == network->start.rootLink &&
            network->LinkOfLabel(street.label) == network->pieceBehind) {
            if (!TurnRound(taken, street.label, street.direction, street.record, network)) {
                return false;
            }
            continue;
        }
        const LabelStep step = MakeStep(taken, street.label, street.direction, street.record, street.turn,
                                        street.entry, network);
        if (nextLevel) {
            network->later.push_back(step);
        } else if (!(street.entry == LINK_ENTRY_BACKING ? LabelDearStep(step, network)
                                                        : Label(step, network))) {
            return false;
        }
    }
    // Where nothing else may be taken at the end of a two-way street, the car turns round on it: onto its
    // twin, or at the end of the car's own street back along the piece it drove away from where it stands.
    // A mesh edge that cuts a street is no end of it.
    if (other || !onStreets || !IsNarrowStreet(taken.record.attribute) ||
        IsBorderLink(taken.link, taken.record, network)) {
        return true;
    }
    std::int32_t back = OtherWayOf(*network, taken.link);
    std::int32_t backDirection = 0;
    const std::int32_t piece = network->LinkOfLabel(taken.link);
    if (IsStartPiece(*network, piece) && network->startOnStreet &&
        network->startOneWay == ROAD_ONE_WAY_NONE &&
        taken.direction == (piece == SpareLink(*network, SPARE_START_PIECE_1) ? 1 : 0)) {
        back = piece;
        backDirection = 1 - taken.direction;
    }
    if (back < 0) {
        return true;
    }
    RoadLink backRecord{};
    network->GetLink(back, &backRecord);
    const std::int32_t label = StateAfter(taken.link, back, backDirection, backRecord, network);
    if (label < 0) {
        return false;
    }
    if (LabelAt(network->costs, label) >= 0 || CarEntry(back, backDirection, taken.link, kTurnRoundAngle,
                                                        backRecord, false, network) == LINK_ENTRY_REFUSED) {
        return true;
    }
    return TurnRound(taken, label, backDirection, backRecord, network);
}

bool CRouteEngine::TurnRound(const TakenLink& taken, std::int32_t label, std::int32_t direction,
                             const RoadLink& record, SearchNetwork* network) {
    // The turn is dear: labelled at once, it would hide a cheaper arrival the search comes to later (round a
    // block, say).
    return LabelDearStep(
        MakeStep(taken, label, direction, record, kTurnRoundAngle, LINK_ENTRY_SURCHARGE, network), network);
}

bool CRouteEngine::LabelDearStep(const LabelStep& step, SearchNetwork* network) {
    const std::int32_t cost = network->costs[static_cast<std::size_t>(step.link)];
    if (cost == -2) {
        return SetLabel(step, network); // a link of the old route
    }
    return cost >= 0 || LabelWhenTaken(step, network);
}

bool CRouteEngine::LabelWhenTaken(const LabelStep& step, SearchNetwork* network) {
    network->costs[static_cast<std::size_t>(step.link)] = kQueuedStep;
    network->now.push_back(step);
    return QueuePush(StepEntry(network->now.size() - 1), static_cast<std::int8_t>(step.direction), step.cost,
                     network) >= 0;
}

std::int32_t CRouteEngine::EntryOf(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                                   const RoadLink& nextRecord, std::optional<std::int32_t> listedAngle,
                                   SearchNetwork* network) {
    // The turn counts in the entry checks only from an expressway's main line onto one.
    const std::int32_t turn =
        IsHighwayMainLine(nextRecord.attribute) && IsHighwayMainLine(taken.record.attribute)
            ? StepTurnAngle(taken, next, direction, nextRecord, listedAngle, network)
            : 0;
    return CheckEntry(next, direction, nextRecord, taken.link, turn, network);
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
    const std::int32_t label = StateAfter(taken.link, next, direction, nextRecord, network);
    if (label < 0) {
        return false; // no room for a copy
    }
    if (LabelAt(network->costs, label) >= 0 ||
        static_cast<std::size_t>(taken.link) >= network->costs.size()) {
        return true; // labelled already: a label is final
    }
    const std::int32_t entry = EntryOf(taken, next, direction, nextRecord, listedAngle, network);
    if (entry == LINK_ENTRY_REFUSED) {
        return true;
    }
    const std::int32_t turnAngle = StepTurnAngle(taken, next, direction, nextRecord, listedAngle, network);
    return Label(MakeStep(taken, label, direction, nextRecord, turnAngle, entry, network), network);
}

LabelStep CRouteEngine::MakeStep(const TakenLink& taken, std::int32_t label, std::int32_t direction,
                                 const RoadLink& nextRecord, std::int32_t turnAngle, std::int32_t entry,
                                 SearchNetwork* network) {
    const auto l = static_cast<std::size_t>(taken.link);
    const SearchStep step{taken.record.attribute,     nextRecord.attribute,    nextRecord.length, turnAngle,
                          taken.nodeRecord.attribute, network->elapsedTimes[l]};
    const StepCost stepCost = GetStepCost(step, network);
    std::int64_t linkCost = stepCost.linkCost;
    if (entry == LINK_ENTRY_SURCHARGE) {
        linkCost += LINK_ENTRY_SURCHARGE_COST;
    } else if (entry == LINK_ENTRY_BACKING) {
        linkCost = linkCost * LINK_ENTRY_BACKING_FACTOR + LINK_ENTRY_SURCHARGE_COST;
    }
    LabelStep made;
    made.link = label;
    made.direction = direction;
    made.from = taken.link;
    made.cost = SaturatedCost(std::int64_t{network->costs[l]} + stepCost.penalty + linkCost);
    made.seconds = RoundedSeconds(stepCost.elapsed);
    // A narrow street, a link backed along, and a border link at a node of the way out, which only joins the
    // node's copies at a mesh edge.
    made.wayOut =
        HoldsStreets(*network) && (IsBorderLink(label, nextRecord, network)
                                       ? DrivesStreetsAfter(*network, taken.link)
                                       : IsNarrowStreet(nextRecord.attribute) || entry == LINK_ENTRY_BACKING);
    return made;
}

bool CRouteEngine::Label(const LabelStep& step, SearchNetwork* network) {
    // A link that a queued step will label is labelled by the cheapest of the steps onto it: this one too
    // waits until the search takes it.
    if (network->costs[static_cast<std::size_t>(step.link)] == kQueuedStep) {
        return LabelWhenTaken(step, network);
    }
    return SetLabel(step, network);
}

bool CRouteEngine::SetLabel(const LabelStep& step, SearchNetwork* network) {
    const auto n = static_cast<std::size_t>(step.link);
    if (QueuePush(step.link, static_cast<std::int8_t>(step.direction), step.cost, network) < 0) {
        return false;
    }
    // A link of the old route driven the way it drives it: the re-route has met it, where the old route on
    // from it keeps the bans.
    if (network->costs[n] == -2 && network->directions[n] == step.direction &&
        JoinKeepsTheBans(step, network)) {
        network->rerouteHitLink = step.link;
    }
    network->costs[n] = step.cost;
    network->predecessors[n] = step.from;
    network->directions[n] = static_cast<std::uint8_t>(step.direction);
    network->elapsedTimes[n] = step.seconds;
    if (n < network->onWayOut.size()) {
        network->onWayOut[n] = step.wayOut ? 1 : 0;
    }
    network->labelled.push_back(step.link);
    return true;
}

std::int32_t CRouteEngine::MapTurnAngle(const TakenLink& taken, std::int32_t next, std::int32_t direction,
                                        const RoadLink& nextRecord, SearchNetwork* network) {
    if (m_pCommon == nullptr) {
        return 0;
    }
    // A border link only joins a node's copies at a mesh edge: the turn there is the one from the link before
    // it into the link beyond, counted as the search leaves the border link.
    if (IsBorderLink(next, nextRecord, network)) {
        return 0;
    }
    TakenLink arrival = taken;
    for (std::size_t hops = 0;
         hops < network->predecessors.size() && IsBorderLink(arrival.link, arrival.record, network); ++hops) {
        arrival.link = LabelAt(network->predecessors, arrival.link);
        if (arrival.link < 0 || static_cast<std::size_t>(arrival.link) >= network->directions.size()) {
            return 0;
        }
        arrival.direction = network->directions[static_cast<std::size_t>(arrival.link)];
        if (!ReadTakenLink(*network, &arrival)) {
            return 0;
        }
    }
    MapPoint at{};
    if (!NetworkNodePoint(arrival.node, network, &at)) {
        return 0;
    }
    // The bearing of travel along a matched link at its foot point: along its stored direction or against.
    const auto along = [](const RouteEndpoint& end, bool stored) {
        return std::fmod(end.segmentBearing + (stored ? 0.0 : 180.0), 360.0);
    };
    // Into the node: from the start's foot point when the link arrived by is a start piece leaving the
    // start's split node (or a label of one); from the matched segment itself when that foot point lies on
    // the node.
    double in = 0.0;
    const std::int32_t arrived = network->LinkOfLabel(arrival.link);
    const bool leavesStartSplit =
        (arrived == SpareLink(*network, SPARE_START_PIECE_1) && arrival.direction == 1) ||
        (arrived == SpareLink(*network, SPARE_START_PIECE_2) && arrival.direction == 0);
    if (leavesStartSplit) {
        const MapPoint& foot = network->start.footPoint;
        in = foot.x == at.x && foot.y == at.y ? along(network->start, arrival.direction == 0)
                                              : m_pCommon->GetBearing(&foot, &at);
    } else {
        MapPoint behind{};
        if (!NetworkNodePoint(arrival.direction == 0 ? arrival.record.fromNode : arrival.record.toNode,
                              network, &behind)) {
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
    CRoadNetwork* road = network->roadNetwork;
    if (road == nullptr || FindNodeMesh(node, network, &listIndex, &directoryIndex) == 0 ||
        !network->GetNode(node, &record)) {
        return false;
    }
    // A search round the streets, which turns from link to link without the road data's turn angles, reads
    // many nodes of the meshes round the car: it copies a mesh's NodeInfo table from the road layer's cache
    // once. Elsewhere a node is read from the file.
    const NetworkMesh& mesh = network->meshes[static_cast<std::size_t>(listIndex)];
    NodeInfo info{};
    bool found = false;
    if (HoldsStreets(*network)) {
        network->nodeInfoTables.resize(network->meshes.size());
        std::vector<std::uint8_t>& copied = network->nodeInfoTables[static_cast<std::size_t>(listIndex)];
        if (copied.empty()) {
            const std::uint32_t token = road->Lock();
            RoadMeshTables tables;
            if (road->GetMeshTables(mesh.meshCode, mesh.level, token, false, &tables, true)) {
                copied.assign(tables.nodeInfos.Bytes(), tables.nodeInfos.Bytes() + tables.nodeInfos.Size());
            }
            road->Unlock(token);
        }
        found = GetNodeInfo(CRoadTable(copied.data(), copied.size()), record.nodeInfoOffset, &info);
    }
    if (found) {
        x = info.x;
        y = info.y;
    } else if (road->ReadNodeInfo(directoryIndex, record.nodeInfoOffset, &x, &y, nullptr) == 0) {
        return false;
    }
    m_pCommon->MeshToPoint(mesh.meshCode, x, y, point);
    return true;
}
