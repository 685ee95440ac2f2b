// The road data file ("ROADDATA.DAT") and the road name file ("ROADNAME.DAT") as stored: the headers, the
// mesh directory and the nine tables of a mesh. Every number is little-endian and unaligned; the directory
// is decoded field by field into RoadMeshEntry, the tables stay bytes and are read through CRoadTable
// (road/road_records.h).
//
// Road data file: 80-byte header (bytes 0 to 6 the data version), u32 mesh count N, N directory entries of
// 172 bytes sorted by mesh code, then the tables of the meshes at the offsets their entries give.
// Road name file: 80-byte header, then RoadName records {u16 road code, u8 byte length, UTF-16 text} at the
// offsets that link shapes give.
#pragma once

#include <cstdint>

constexpr int ROAD_HEADER_SIZE = 80;
constexpr int ROAD_DIRECTORY_START = 84; // behind the header and the mesh count
constexpr int ROAD_MESH_ENTRY_SIZE = 172;
constexpr int ROAD_NAME_HEAD_SIZE = 3; // u16 road code, u8 text length in bytes

// Links and nodes belong to road levels 1 (the most important roads) to 5; six tables store their records
// level after level, and a mesh read at level L holds the records of levels 1 to L.
constexpr int ROAD_LEVEL_COUNT = 5;

// The table bits: the mask of CRoadNetwork::LoadTables and the selector of CRoadNetwork::GetTableSize, in
// table order.
constexpr int ROAD_TABLE_NODE = 0x08;       // RoadNode, 13 bytes, counts per level
constexpr int ROAD_TABLE_LINK = 0x10;       // RoadLink, 22 bytes, counts per level
constexpr int ROAD_TABLE_LINK_EXT = 0x20;   // RoadLinkExt, 16 bytes, one per link
constexpr int ROAD_TABLE_3 = 0x40;          // BorderNodeLink, 12 bytes, counts per level
constexpr int ROAD_TABLE_REGULATION = 0x80; // LinkRegulation records, byte sizes per level
constexpr int ROAD_TABLE_5 = 0x100;         // LinkTurnAngles records, byte sizes per level
constexpr int ROAD_TABLE_NODE_INFO = 0x200; // NodeInfo records, read whole
constexpr int ROAD_TABLE_SHAPE = 0x400;     // LinkShape records, read whole
constexpr int ROAD_TABLE_SECTION = 0x800;   // LinkSection lists, read whole
constexpr int ROAD_TABLE_ALL = 0xFF8;
constexpr int ROAD_TABLE_COUNT = 9;

// Record sizes of the tables of fixed records.
constexpr int ROAD_NODE_SIZE = 13;
constexpr int ROAD_LINK_SIZE = 22;
constexpr int ROAD_LINK_EXT_SIZE = 16;
constexpr int ROAD_BORDER_SIZE = 12;

// The position (0 to 8) of a table in table order, or -1 for a value that is not exactly one table bit.
constexpr int RoadTableIndex(int tableBit) {
    for (int i = 0; i < ROAD_TABLE_COUNT; ++i) {
        if (tableBit == (ROAD_TABLE_NODE << i)) {
            return i;
        }
    }
    return -1;
}
constexpr int RoadTableBit(int tableIndex) {
    return ROAD_TABLE_NODE << tableIndex;
}
// The first six tables are kept per level; the last three are read whole.
constexpr bool IsPerLevelTable(int tableIndex) {
    return tableIndex >= 0 && tableIndex < 6;
}
// The record size of a table of fixed records; 0 for the tables whose directory values are byte sizes.
constexpr int RoadRecordSize(int tableIndex) {
    constexpr int sizes[ROAD_TABLE_COUNT] = {
        ROAD_NODE_SIZE, ROAD_LINK_SIZE, ROAD_LINK_EXT_SIZE, ROAD_BORDER_SIZE, 0, 0, 0, 0, 0};
    return tableIndex >= 0 && tableIndex < ROAD_TABLE_COUNT ? sizes[tableIndex] : 0;
}

// A table stored level after level: its file offset and one value per level (a record count or a byte size).
struct RoadLevelTable {
    std::uint32_t offset;
    std::uint32_t perLevel[ROAD_LEVEL_COUNT];
};

// A table read whole: its file offset and byte size.
struct RoadWholeTable {
    std::uint32_t offset;
    std::uint32_t size;
};

// One mesh of the directory: a second-level mesh and where its tables lie in the file.
struct RoadMeshEntry {
    std::uint32_t meshCode;
    RoadLevelTable nodes;       // record counts
    RoadLevelTable links;       // record counts
    RoadLevelTable linkExtras;  // record counts, equal to the link counts
    RoadLevelTable borderJoins; // record counts
    RoadLevelTable regulations; // byte sizes
    RoadLevelTable turnAngles;  // byte sizes
    RoadWholeTable nodeInfo;
    RoadWholeTable shapes;
    RoadWholeTable sections;
};

// Decodes the 172 bytes of a directory entry.
RoadMeshEntry DecodeRoadMeshEntry(const std::uint8_t* bytes);

// The file offset of a table of the entry, in table order.
std::uint32_t RoadTableOffset(const RoadMeshEntry& entry, int tableIndex);
// The per-level values of a table kept per level; null for the tables read whole.
const std::uint32_t* RoadTableLevels(const RoadMeshEntry& entry, int tableIndex);
