// One step of the route search, from the settled link L over node N onto the next link M, and what it
// costs: M's label is L's label + penalty + link cost (plus the entry surcharge of the link entry checks),
// and M's elapsed time is the rounded elapsed seconds.
#pragma once

#include <cstdint>

struct SearchStep {
    std::uint32_t fromAttribute = 0; // L's attribute word
    std::uint32_t toAttribute = 0;   // M's attribute word
    std::uint16_t toLength = 0;      // M's length, metres
    std::int32_t turnAngle = 0;      // from L into M, degrees, positive to the right
    std::uint8_t nodeAttribute = 0;  // N's attribute byte
    std::int32_t fromTime = 0;       // L's elapsed time, seconds
};

struct StepCost {
    std::int32_t penalty = 0;  // turn, node and re-route penalties
    std::int32_t linkCost = 0; // M's own cost: metres in length mode, tenths of a second otherwise
    double elapsed = 0.0;      // seconds from the start to the end of M; stored as (int)(elapsed + 0.5)
};
