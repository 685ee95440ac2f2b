// The records of map matching: the state kept between fixes (MatchState) and the link states that one
// matching step follows through the road network (MatchNode).
#pragma once

#include "road/match_candidate.h"

#include <cstdint>

constexpr int MATCH_CANDIDATE_COUNT = 8; // candidates kept between fixes
constexpr int MATCH_PATH_SIZE = 8;       // link states of the travelled path
constexpr int MATCH_NODE_COUNT = 300;    // link states one step may follow
constexpr int MATCH_EXIT_COUNT = 8;      // exits taken at one node

// What one matching step leaves for the next, copied whole by its keeper.
struct MatchState {
    MatchCandidate candidates[MATCH_CANDIDATE_COUNT]; // from the worst kept to the best
    std::int32_t candidateCount = 0;
    std::int32_t bestIndex = -1; // candidateCount - 1, -1 none
    // The travelled path, newest first: the best candidate's link state, then the link states through which
    // it was reached, back to the previous best candidate where the path meets it. Entries between the first
    // and that closing one have entry offset -1; a link state that was never scored carries only its mesh,
    // link, entry node and exit node.
    MatchCandidate path[MATCH_PATH_SIZE];
    std::int32_t pathCount = 0;
};

// One link state of a matching step: travel on a link from its entry node to its exit node.
struct MatchNode {
    std::int32_t meshCode = -1;
    std::int32_t linkIndex = -1;
    std::int32_t entryNode = -1;
    std::int32_t exitNode = -1;
    double linkScore = -1.0;           // how well the link fits the new position; -1.0 none
    double continuationScore = -1.0;   // the link score, eased for states that continue the previous best
    std::int32_t fromPreviousBest = 0; // 1 when the state descends from the previous best candidate
    MatchCandidate* result = nullptr;  // the scored place on the link, null none
    std::int32_t parent = -1;          // the state it was reached from, -1 for a root
};

// Whether state a comes before state b in the step's ranking: the greater continuation score first, then
// the greater link score. States without a score (-1.0) come after every scored one, and the best scored
// state is the last of them.
bool CompareMatchNodes(const MatchNode& a, const MatchNode& b);
