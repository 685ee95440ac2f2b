// The nine tables of a mesh: their sizes by level, their life in the mesh cache, and the direct reads of the
// route search.
#include "map/heap_block.h"
#include "platform/files/stdio_file.h"
#include "road/road_network.h"

#include <algorithm>
#include <functional>

namespace {

// Adds in 64 bits, so five full 32-bit values cannot overflow. With values {10, 20, 30, 40, 50},
// level 2 gives 30 and level 9 gives 150.
std::uint64_t SumLevels(const std::uint32_t* perLevel, int level) {
    std::uint64_t sum = 0;
    for (int i = 0; i < level && i < ROAD_LEVEL_COUNT; ++i) {
        sum += perLevel[i];
    }
    return sum;
}

} // namespace

std::int32_t CRoadNetwork::SumLevelCounts(const std::uint32_t* perLevel, int level) {
    return static_cast<std::int32_t>(SumLevels(perLevel, level));
}

std::int32_t CRoadNetwork::SumLevelSizes(const std::uint32_t* perLevel, int level) {
    return static_cast<std::int32_t>(SumLevels(perLevel, level));
}

// The index must be 0 to 8: the default case passes the result of RoadTableLevels on unchecked,
// and that is null for anything but the six per-level tables.
std::uint64_t CRoadNetwork::TableBytes(const RoadMeshEntry& entry, int tableIndex, int level) const {
    switch (tableIndex) {
    case 6:
        return entry.nodeInfo.size;
    case 7:
        return entry.shapes.size;
    case 8:
        return entry.sections.size;
    default: {
        const std::uint64_t sum = SumLevels(RoadTableLevels(entry, tableIndex), level);
        const int recordSize = RoadRecordSize(tableIndex);
        // Counts become bytes here: 30 links of 22 bytes make 660. A record size of 0 marks
        // regulations and turn angles, whose level values are bytes already.
        return recordSize > 0 ? sum * static_cast<std::uint64_t>(recordSize) : sum;
    }
    }
}

std::int32_t CRoadNetwork::GetTableSize(std::int32_t directoryIndex, int tableBit, int level) const {
    const RoadMeshEntry* entry = GetMeshEntry(directoryIndex);
    const int tableIndex = RoadTableIndex(tableBit);
    if (entry == nullptr || tableIndex < 0) {
        return 0;
    }
    const std::uint64_t size = TableBytes(*entry, tableIndex, level);
    return size > static_cast<std::uint64_t>(INT32_MAX) ? -1 : static_cast<std::int32_t>(size);
}

bool CRoadNetwork::IsTableInFile(std::int32_t directoryIndex, int tableBit, int level) const {
    const RoadMeshEntry* entry = GetMeshEntry(directoryIndex);
    const int tableIndex = RoadTableIndex(tableBit);
    if (entry == nullptr || tableIndex < 0) {
        return false;
    }
    const std::uint64_t size = TableBytes(*entry, tableIndex, level);
    // An empty table passes whatever its offset says, since nothing will be read there.
    return size == 0 || InDataFile(RoadTableOffset(*entry, tableIndex), size);
}

bool CRoadNetwork::InDataFile(std::uint64_t offset, std::uint64_t size) const {
    // Compares with the room left instead of adding offset and size, which could wrap. In a file
    // of 1000 bytes, offset 900 leaves 100, so a size of 200 fails. The first test keeps the
    // subtraction from going below zero.
    return offset <= m_nDataFileSize && size <= m_nDataFileSize - offset;
}

bool CRoadNetwork::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    return ReadStreamAt(m_pDataFile, m_nDataFileSize, offset, buffer, size);
}

// ---- The mesh cache

int CRoadNetwork::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    // Looked up before the entry is touched, so a mesh that is not in the file leaves the entry as
    // it was.
    const std::int32_t directoryIndex = FindMesh(meshCode);
    if (directoryIndex < 0) {
        return MESH_NOT_IN_FILE;
    }
    // The table blocks must go first: their only pointers are kept in the RoadMeshData that
    // InitEntry frees.
    if (RoadMeshData* old = RoadMeshDataOf(entry)) {
        FreeTableBlocks(old, ROAD_TABLE_ALL);
    }
    InitEntry(entry, meshCode, directoryIndex, token); // frees the old RoadMeshData block
    auto* data = static_cast<RoadMeshData*>(AllocateBlock(sizeof(RoadMeshData)));
    if (data == nullptr) {
        return MESH_OUT_OF_MEMORY;
    }
    *data = RoadMeshData{};
    entry->pData = data;
    return MESH_LOADED;
}

void CRoadNetwork::FreeTableBlocks(RoadMeshData* data, int tableMask) {
    for (int i = 0; i < ROAD_TABLE_COUNT; ++i) {
        if ((tableMask & RoadTableBit(i)) != 0 && data->tables[i].bytes != nullptr) {
            FreeBlock(data->tables[i].bytes);
            // The null pointer marks the table as absent, so a later LoadTables reads it again and
            // a second free passes over it.
            data->tables[i] = RoadTableBlock{nullptr, 0};
        }
    }
}

int CRoadNetwork::FreeTables(MeshCacheEntry* entry, int tableMask, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    RoadMeshData* data = RoadMeshDataOf(entry);
    if (data == nullptr) {
        return 0;
    }
    FreeTableBlocks(data, tableMask);
    // Long-lived small blocks drift towards low addresses, so that the memory that tables give back stays
    // in large pieces.
    auto* fresh = static_cast<RoadMeshData*>(AllocateBlock(sizeof(RoadMeshData)));
    // std::less orders pointers to unrelated blocks, for which the plain operator promises no
    // result.
    if (fresh != nullptr && std::less<const void*>()(fresh, data)) {
        *fresh = *data;
        FreeBlock(data);
        // Only the RoadMeshData moves; the table blocks stay where they are. A RoadMeshData
        // pointer fetched before this call is stale and must be taken from the entry again.
        entry->pData = fresh;
    } else {
        FreeBlock(fresh);
    }
    return 0;
}

int CRoadNetwork::ReleaseOtherTables(std::int32_t directoryIndex, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        MeshCacheEntry& entry = m_pEntries[i];
        // The spared mesh is not passed to FreeTables, so its RoadMeshData does not move either.
        // LoadTables relies on this, as it goes on using its own pointer after calling here.
        if (entry.directoryIndex != directoryIndex && entry.pData != nullptr) {
            FreeTables(&entry, ROAD_TABLE_ALL, token);
        }
    }
    return 0;
}

int CRoadNetwork::FreeEntry(MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    entry->meshCode = 0;
    // Tables before their RoadMeshData, because the block holds the pointers to them.
    if (RoadMeshData* data = RoadMeshDataOf(entry)) {
        FreeTableBlocks(data, ROAD_TABLE_ALL);
    }
    FreeBlock(entry->pData);
    entry->pData = nullptr;
    FreeBlock(entry->pMeshInfo);
    entry->pMeshInfo = nullptr;
    entry->size = 0;
    entry->inUse = 0;
    return 0;
}

int CRoadNetwork::LoadTables(MeshCacheEntry* entry, int tableMask, int level, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    RoadMeshData* data = RoadMeshDataOf(entry);
    const RoadMeshEntry* meshEntry = entry != nullptr ? GetMeshEntry(entry->directoryIndex) : nullptr;
    if (data == nullptr || meshEntry == nullptr || m_pDataFile == nullptr) {
        return MESH_READ_ERROR;
    }
    if (level == 0) {
        // On a mesh that has loaded nothing yet this is still 0: per-level tables then add up to 0
        // bytes and stay absent, while the tables read whole are loaded.
        level = data->level;
    }
    if (level != data->level) {
        // The tables of one mesh are never of two levels.
        FreeTableBlocks(data, ROAD_TABLE_ALL);
        data->level = level;
    }

    // Held over the whole loop, so that a ReadTables on another thread cannot move the file
    // position between a seek and its read.
    CSingleLock fileLock(&m_FileLock, TRUE);
    for (int i = 0; i < ROAD_TABLE_COUNT; ++i) {
        if ((tableMask & RoadTableBit(i)) == 0 || data->tables[i].bytes != nullptr) {
            continue;
        }
        const std::uint64_t size = TableBytes(*meshEntry, i, level);
        // An empty table counts as success and keeps its null pointer.
        if (size == 0) {
            continue;
        }
        const std::uint32_t offset = RoadTableOffset(*meshEntry, i);
        // A table that does not lie in the file is damaged: a read error, before anything is allocated.
        if (!InDataFile(offset, size) || size > UINT32_MAX) {
            return MESH_READ_ERROR;
        }
        void* bytes = AllocateBlock(size);
        if (bytes == nullptr) {
            ReleaseOtherTables(entry->directoryIndex, token);
            bytes = AllocateBlock(size);
            if (bytes == nullptr) {
                return MESH_OUT_OF_MEMORY;
            }
        }
        if (!ReadAt(offset, bytes, size)) {
            FreeBlock(bytes);
            return MESH_READ_ERROR;
        }
        // Stored only after a complete read, so a pointer that is not null stands for a whole
        // table. Until then the block belongs to this function, which frees it when the read
        // fails.
        data->tables[i] = RoadTableBlock{static_cast<std::uint8_t*>(bytes), static_cast<std::uint32_t>(size)};
    }
    return MESH_LOADED;
}

// A mesh cached at level 4 and asked for at 2 is loaded at 4; asked for at 5, it drops its tables
// and reads them at 5. Without data the level does not matter, as LoadTables then fails.
int CRoadNetwork::LoadTablesAtLeast(MeshCacheEntry* entry, int tableMask, int level, std::uint32_t token) {
    const RoadMeshData* data = RoadMeshDataOf(entry);
    return LoadTables(entry, tableMask, data != nullptr ? std::max(level, data->level) : level, token);
}

int CRoadNetwork::ReadTables(std::int32_t directoryIndex, int level, void* nodes, void* links,
                             void* linkExtras, void* borderJoins, void* regulations, void* turnAngles,
                             void* nodeInfo, void* shapes, void* sections) {
    // The order must match the table order, because one index picks both the buffer and the
    // directory values.
    void* const buffers[ROAD_TABLE_COUNT] = {nodes,      links,    linkExtras, borderJoins, regulations,
                                             turnAngles, nodeInfo, shapes,     sections};
    const RoadMeshEntry* meshEntry = GetMeshEntry(directoryIndex);
    if (meshEntry == nullptr || m_pDataFile == nullptr) {
        return MESH_READ_ERROR;
    }
    CSingleLock fileLock(&m_FileLock, TRUE);
    for (int i = 0; i < ROAD_TABLE_COUNT; ++i) {
        if (buffers[i] == nullptr) {
            continue;
        }
        // The level is taken literally: 0 is no shorthand here and reads nothing from the
        // per-level tables. The size comes from the same sum that GetTableSize reports, so a
        // buffer sized for another level would not fit.
        const std::uint64_t size = TableBytes(*meshEntry, i, level);
        if (size == 0) {
            continue;
        }
        const std::uint32_t offset = RoadTableOffset(*meshEntry, i);
        // A failure ends the loop at once: buffers of earlier tables are already filled, later
        // ones are untouched.
        if (!InDataFile(offset, size) || !ReadAt(offset, buffers[i], size)) {
            return MESH_READ_ERROR;
        }
    }
    return 0;
}
