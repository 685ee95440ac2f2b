// What the next guide point takes from the lane and turn-code layers: the direction code of a lane arrow,
// the text of a turn code, and the lanes' arrow masks read with their indexes held to the 16 lanes.
#pragma once

#include "road/lane_info.h"

#include <cstdint>
#include <optional>

// The direction code that replaces "S1" for the route's lane arrow (2 "RD", 3 "R", 4 "RB", 6 "LB", 7 "L",
// 8 "LD"); null for any other arrow, which leaves the code as it is.
const char16_t* LaneArrowDirectionCode(std::int32_t arrow);
// The guide item's third text for a turn code: 1 "F", 2 "S1", 3-4 "RD", 5 "R", 6-7 "RB", 9-10 "LB", 11 "L",
// 12-13 "LD"; empty for any other code.
const char16_t* TurnCodeText(std::int32_t turnCode);
// The arrows that every lane of the straight-on test has in common: the AND of the masks of the lanes
// leftOutLow up to laneCount2 - leftOutHigh - 1, all bits set when there is none. Lanes outside the 16 of
// the record are not read.
std::uint16_t ArrowsOfAllLanes(const LaneInfo& lanes);
// The lane mask at the index of an arrow code; none for an index outside the 16 lanes.
std::optional<std::uint16_t> LaneMaskAt(const LaneInfo& lanes, std::int32_t index);
