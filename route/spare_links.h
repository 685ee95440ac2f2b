// The links that endpoint insertion puts into the spare room behind a network's built links (N = the
// network's link count): N the start root link, N + 1 and N + 2 the start pieces (the start's real link
// split at the foot point), N + 3 and N + 4 the goal pieces, N + 5 the goal root link. With start and goal
// on one link, N + 1 to N + 3 are its three pieces and N + 4 stays unused. A start without heading that
// stands on a node of its link has no pieces: its root link ends on that node, N + 1 and N + 2 stay unused.
#pragma once

#include "route/search_network.h"

#include <cstdint>

enum SpareLinkSlot : std::int32_t {
    SPARE_START_ROOT = 0,
    SPARE_START_PIECE_1 = 1,
    SPARE_START_PIECE_2 = 2,
    SPARE_GOAL_PIECE_1 = 3,
    SPARE_GOAL_PIECE_2 = 4,
    SPARE_GOAL_ROOT = 5,
};

// The network index of a spare slot.
inline std::int32_t SpareLink(const SearchNetwork& network, SpareLinkSlot slot) {
    return network.linkCount + slot;
}
// Whether the start root link ends on a node of the road data, where a start without heading stands, rather
// than on the start's split node: the start's real link was then neither split nor closed.
inline bool IsStartOnNode(const SearchNetwork& network) {
    RoadLink root{};
    return network.GetLink(SpareLink(network, SPARE_START_ROOT), &root) && root.toNode >= 0 &&
           root.toNode < network.nodeCount;
}
// One of the two links just after the start root link (or a label of one).
inline bool IsStartPiece(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return link == SpareLink(network, SPARE_START_PIECE_1) || link == SpareLink(network, SPARE_START_PIECE_2);
}
// One of the two links just before the goal root link.
inline bool IsGoalPiece(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return link == SpareLink(network, SPARE_GOAL_PIECE_1) || link == SpareLink(network, SPARE_GOAL_PIECE_2);
}
// The start root link or a start piece: made from the start's real link.
inline bool IsStartSideSpare(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return link >= SpareLink(network, SPARE_START_ROOT) && link <= SpareLink(network, SPARE_START_PIECE_2);
}
// A goal piece or the goal root link: made from the goal's real link.
inline bool IsGoalSideSpare(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    return link >= SpareLink(network, SPARE_GOAL_PIECE_1) && link <= SpareLink(network, SPARE_GOAL_ROOT);
}
// Visits the links of the road data at a network node, out chain first: the spare links of the start and the
// goal and the twins left out. The visit returns false to stop.
template <typename Visit>
void ForEachDataLinkAt(const SearchNetwork& network, std::int32_t node, Visit visit) {
    RoadNode record{};
    if (!network.GetNode(node, &record)) {
        return;
    }
    bool going = true;
    for (const bool outChain : {true, false}) {
        if (!going) {
            return;
        }
        WalkLinkChain(network.LinkTable(), outChain ? record.firstOut : record.firstIn, outChain,
                      [&](std::int32_t link, const RoadLink& linkRecord) {
                          if (link < network.linkCount && !IsTwin(network, link)) {
                              going = visit(link, linkRecord);
                          }
                          return going;
                      });
    }
}

// The real link a label of the network stands for: the start's or the goal's matched link for the spare
// links, the link for a twin or a copy, the link itself otherwise.
inline std::int32_t RealLinkOf(const SearchNetwork& network, std::int32_t link) {
    link = network.LinkOfLabel(link);
    if (IsStartSideSpare(network, link)) {
        return network.startLink;
    }
    if (IsGoalSideSpare(network, link)) {
        return network.goalLink;
    }
    return StreetOfTwin(network, link, nullptr);
}
