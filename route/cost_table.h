// CostTable: the travel-time parameters of one move type, from which the time of a link is reckoned (turn
// and node times in seconds, then cost speeds in km/h by road class, facility kind and attribute fields,
// then a factor for weighted links). The engine keeps one per move type and copies the one of the running
// search.
#pragma once

#include <cstdint>

constexpr int COST_TABLE_ENTRIES = 14;

struct CostTable {
    // 0 turn of -80 degrees or less, 1 turn of 80 or more, 2 turn in between, 3 node attribute bit 0,
    // 4 node attribute bit 5 (seconds); 5 to 13 cost speeds (km/h): 5 highway of facility kind 1 or 2,
    // 6 highway of facility kind 3 with field A 1 or 2, 7 other highway, 8 road class 2 or 3, 9 by field B,
    // 10 by field A, 11 the remaining links, 12 class 6 of the last group, 13 the rest of the last group.
    std::int32_t entries[COST_TABLE_ENTRIES] = {};
    double weight = 1.0; // factor on the time of links with the weighted bit
};
static_assert(sizeof(CostTable) == 64);

// The table an engine starts with for move type 1 (car), 2 or 3 (on foot); an empty table for any other.
constexpr CostTable DefaultCostTable(int moveType) {
    switch (moveType) {
    case 1:
        return CostTable{{5, 10, 1, 10, 15, 60, 45, 30, 35, 30, 30, 15, 20, 25}, 1.0};
    case 2:
        return CostTable{{5, 10, 0, 5, 15, 30, 30, 30, 30, 30, 30, 15, 30, 30}, 1.0};
    case 3:
        return CostTable{{0, 5, 2, 5, 15, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 1.0};
    default:
        return CostTable{};
    }
}
