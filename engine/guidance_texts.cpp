/*
 * Turns arrow and turn codes into short direction texts, and reads lane arrow masks with every
 * index held inside the lane array.
 */
#include "engine/guidance_texts.h"

#include <algorithm>

const char16_t* LaneArrowDirectionCode(std::int32_t arrow) {
    switch (arrow) {
    case 2:
        return u"RD";
    case 3:
        return u"R";
    case 4:
        return u"RB";
    case 6:
        return u"LB";
    case 7:
        return u"L";
    case 8:
        return u"LD";
    default:
        return nullptr;
    }
}

const char16_t* TurnCodeText(std::int32_t turnCode) {
    switch (turnCode) {
    case 1:
        return u"F";
    case 2:
        return u"S1";
    case 3:
    case 4:
        return u"RD";
    case 5:
        return u"R";
    case 6:
    case 7:
        return u"RB";
    case 9:
    case 10:
        return u"LB";
    case 11:
        return u"L";
    case 12:
    case 13:
        return u"LD";
    default:
        return u"";
    }
}

std::uint16_t ArrowsOfAllLanes(const LaneInfo& lanes) {
    // With leftOutLow 1, leftOutHigh 1 and laneCount2 4, lanes 1 and 2 are read; masks 0x0006 and
    // 0x0003 then leave 0x0002.
    const std::int32_t from = std::max(lanes.leftOutLow, 0);
    const std::int32_t to = std::min(lanes.laneCount2 - lanes.leftOutHigh, JUNCTION_MAX_LANES);
    // All bits set is the neutral start for the AND; starting from 0 would give 0 whatever the
    // lanes hold.
    std::uint16_t arrows = 0xFFFF;
    for (std::int32_t lane = from; lane < to; ++lane) {
        arrows &= lanes.laneMask[lane];
    }
    return arrows;
}

std::optional<std::uint16_t> LaneMaskAt(const LaneInfo& lanes, std::int32_t index) {
    if (index < 0 || index >= JUNCTION_MAX_LANES) {
        return std::nullopt;
    }
    return lanes.laneMask[index];
}
