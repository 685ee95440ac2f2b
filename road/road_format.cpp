/*
 * Turns the packed bytes of one directory entry into a RoadMeshEntry and then lets callers reach
 * its tables by index. Both steps go through the same two arrays of member pointers, so one table
 * order governs where the bytes land and which member an index yields. An index outside the nine
 * tables yields offset 0 or null levels.
 */
#include "road/road_format.h"

#include "platform/base/little_endian.h"

namespace {

// The directory entry's tables in table order, as members of the decoded entry.
constexpr RoadLevelTable RoadMeshEntry::*kLevelTables[] = {
    &RoadMeshEntry::nodes,       &RoadMeshEntry::links,       &RoadMeshEntry::linkExtras,
    &RoadMeshEntry::borderJoins, &RoadMeshEntry::regulations, &RoadMeshEntry::turnAngles,
};
constexpr RoadWholeTable RoadMeshEntry::*kWholeTables[] = {
    &RoadMeshEntry::nodeInfo,
    &RoadMeshEntry::shapes,
    &RoadMeshEntry::sections,
};

} // namespace

RoadMeshEntry DecodeRoadMeshEntry(const std::uint8_t* bytes) {
    RoadMeshEntry entry{};
    entry.meshCode = ReadUInt32Le(bytes);
    const std::uint8_t* p = bytes + 4;
    for (RoadLevelTable RoadMeshEntry::*table : kLevelTables) {
        (entry.*table).offset = ReadUInt32Le(p);
        for (int level = 0; level < ROAD_LEVEL_COUNT; ++level) {
            (entry.*table).perLevel[level] = ReadUInt32Le(p + 4 + 4 * level);
        }
        // Six tables of 24 bytes, an offset and five level values each, take the cursor from byte
        // 4 to byte 148.
        p += 24;
    }
    for (RoadWholeTable RoadMeshEntry::*table : kWholeTables) {
        (entry.*table).offset = ReadUInt32Le(p);
        (entry.*table).size = ReadUInt32Le(p + 4);
        // Three pairs of 8 bytes end at byte 172, the entry size.
        p += 8;
    }
    return entry;
}

std::uint32_t RoadTableOffset(const RoadMeshEntry& entry, int tableIndex) {
    if (IsPerLevelTable(tableIndex)) {
        return (entry.*kLevelTables[tableIndex]).offset;
    }
    if (tableIndex >= 6 && tableIndex < ROAD_TABLE_COUNT) {
        return (entry.*kWholeTables[tableIndex - 6]).offset;
    }
    return 0;
}

const std::uint32_t* RoadTableLevels(const RoadMeshEntry& entry, int tableIndex) {
    return IsPerLevelTable(tableIndex) ? (entry.*kLevelTables[tableIndex]).perLevel : nullptr;
}
