// The steps of the route search out of one taken link: every link of the out chain and then of the in chain
// of the node it reached, with the turn angle the taken link's turn-angle record lists for it. Shared by the
// search and by anything that must walk the network exactly as it does.
#pragma once

#include "route/route_engine.h"

#include <algorithm>
#include <optional>
#include <vector>

// The indexes of the taken link's turn-angle record that list one chain of the node it reached.
struct TurnListRange {
    int begin = 0;
    int end = 0;
};

inline TurnListRange TurnListRangeOf(const LinkTurnAngles* record, std::int32_t direction, bool outChain) {
    if (record == nullptr) {
        return {};
    }
    // Travelled from -> to it reached its to node, whose lists are the last two.
    const RoadTurnList list = direction == 0 ? (outChain ? TURN_TO_NODE_OUT : TURN_TO_NODE_IN)
                                             : (outChain ? TURN_FROM_NODE_OUT : TURN_FROM_NODE_IN);
    const int begin = record->ListStart(list);
    return {begin, begin + record->counts[list]};
}

// Calls step(next, direction, nextRecord, listedAngle) for each link of the reached node's out chain
// (direction 0) and then in chain (direction 1), the taken link (and its twin) and the start root link left
// out; listedAngle is the record's turn angle in degrees, empty beyond its list. A twin has the record of its
// link, driven the other way. Sets *junction when a list of the record holds more than one link. The walk
// ends when step answers false. The in chain of a node where no link may be driven out against its stored
// direction but by backing is left out unless the search backs.
template <typename Step>
void ForEachSearchStep(const TakenLink& taken, const SearchNetwork& network, bool* junction, Step step) {
    const std::int32_t own = network.LinkOfLabel(taken.link);
    const std::int32_t back = OtherWayOf(network, own);
    const std::int32_t cameBy = taken.cameAcrossBy;
    const std::int32_t cameByBack = OtherWayOf(network, cameBy);
    std::int32_t recordDirection = taken.direction;
    const std::int32_t recordLink = StreetOfTwin(network, own, &recordDirection);
    RoadLinkExt extra{};
    LinkTurnAngles record{};
    const bool hasRecord = network.HasLinkExtras() && network.GetLinkExt(recordLink, &extra) &&
                           extra.turnAnglesOffset != -1 &&
                           GetLinkTurnAngles(network.TurnAngleTable(), extra.turnAnglesOffset, &record);
    const CRoadTable links = network.LinkTable();
    bool going = true;
    for (const bool outChain : {true, false}) {
        if (!going) {
            return;
        }
        const TurnListRange range = TurnListRangeOf(hasRecord ? &record : nullptr, recordDirection, outChain);
        if (range.end - range.begin > 1) {
            *junction = true;
        }
        // Out of a node whose in chain holds only twins and links with twins, a search that does not back
        // drives none of them.
        if (!outChain && !network.backingOut && taken.node >= 0 &&
            static_cast<std::size_t>(taken.node) < network.inChainOfTwins.size() &&
            network.inChainOfTwins[static_cast<std::size_t>(taken.node)] != 0) {
            return;
        }
        const std::int32_t direction = outChain ? 0 : 1;
        int index = range.begin;
        const std::int32_t first = outChain ? taken.nodeRecord.firstOut : taken.nodeRecord.firstIn;
        WalkLinkChain(links, first, outChain, [&](std::int32_t next, const RoadLink& nextRecord) {
            // Nor the start root link, which leads back to nothing but where the car stands; nor, from a
            // border link, the link the node was reached by at another of its copies.
            if (next == own || next == back || next == network.start.rootLink ||
                (cameBy >= 0 && (next == cameBy || next == cameByBack))) {
                return true; // the record does not list them either
            }
            const std::optional<std::int32_t> listedAngle =
                index < range.end ? std::optional<std::int32_t>{2 * record.Angle(index)} : std::nullopt;
            ++index;
            going = step(next, direction, nextRecord, listedAngle);
            return going;
        });
    }
}

// The taken link's record and the node it reached; false when either lies outside the network.
inline bool ReadTakenLink(const SearchNetwork& network, TakenLink* taken) {
    if (!network.GetLink(taken->link, &taken->record)) {
        return false;
    }
    taken->node = taken->direction == 0 ? taken->record.toNode : taken->record.fromNode;
    return network.GetNode(taken->node, &taken->nodeRecord);
}

// Calls step(next, direction, nextRecord) for each link that the search may step onto at a node's copies
// across mesh edges, from the node it reached before the border link given (taken, reaching the copy beyond):
// as ForEachSearchStep steps from the border link, over further border links (the four copies of a node on a
// mesh corner), each copy once. The walk ends when step answers false.
template <typename Step>
void CRouteEngine::ForEachStepAcrossTheEdge(const TakenLink& border, SearchNetwork* network, Step step) {
    std::vector<std::int32_t> seen{border.direction == 0 ? border.record.fromNode : border.record.toNode,
                                   border.node};
    std::vector<TakenLink> open{border};
    bool going = true;
    while (!open.empty() && going) {
        const TakenLink at = open.back();
        open.pop_back();
        bool junction = false;
        ForEachSearchStep(at, *network, &junction,
                          [&](std::int32_t next, std::int32_t direction, const RoadLink& nextRecord,
                              std::optional<std::int32_t>) {
                              if (!IsBorderLink(next, nextRecord, network)) {
                                  going = step(next, direction, nextRecord);
                                  return going;
                              }
                              TakenLink on;
                              on.link = next;
                              on.direction = direction;
                              on.cameAcrossBy = border.cameAcrossBy;
                              if (ReadTakenLink(*network, &on) &&
                                  std::find(seen.begin(), seen.end(), on.node) == seen.end()) {
                                  seen.push_back(on.node);
                                  open.push_back(on);
                              }
                              return true;
                          });
    }
}
