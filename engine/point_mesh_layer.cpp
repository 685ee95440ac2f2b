/*
 * Serves blocks of one open data file to the mesh cache and gives derived layers the tools for
 * searching them. ReadMeshIndex fills m_MeshIndex from the file; LoadMeshData looks a mesh up
 * there through FindMesh, then checks, allocates and reads its block whole. A search works under a
 * CSearchLock, takes its meshes from MeshesAround and turns stored hits back into pointers with
 * HitBytes. The file must be open before the index is read, and CloseDataFile drops both together.
 */
#include "engine/point_mesh_layer.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/map_viewport.h"
#include "map/mesh_area.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"

#include <algorithm>

CPointMeshLayer::~CPointMeshLayer() {
    CloseDataFile(&m_File);
}

// The pointer returned is to the layer's own member, so the caller must not delete it.
CBoundedFile* CPointMeshLayer::OpenDataFile(const CString& path) {
    return m_File.Open(path) ? &m_File : nullptr;
}

bool CPointMeshLayer::ReadMeshIndex(std::uint64_t countAt) {
    // Emptied first, so that a failed read leaves no entries of an earlier index behind.
    m_MeshIndex.clear();
    std::uint8_t countBytes[4];
    if (!ReadAt(countAt, countBytes, sizeof countBytes)) {
        return false;
    }
    const std::uint32_t count = ReadUInt32Le(countBytes);
    // The index must lie in the file before anything is allocated for it.
    const std::uint64_t indexAt = countAt + sizeof countBytes;
    // With countAt 0 and a count of 1000, the entries start at byte 4 and need 16000 bytes, so the
    // file must reach byte 16004.
    if (!m_File.Holds(static_cast<std::int64_t>(indexAt), count, POINT_MESH_INDEX_ENTRY_SIZE)) {
        return false;
    }
    try {
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(count) * POINT_MESH_INDEX_ENTRY_SIZE);
        if (!ReadAt(indexAt, raw.data(), raw.size())) {
            return false;
        }
        m_MeshIndex.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* at = raw.data() + static_cast<std::size_t>(i) * POINT_MESH_INDEX_ENTRY_SIZE;
            // The entries are stored in file order and not sorted here, so FindMesh depends on the
            // file keeping them ascending. The size is read as signed, which is why LoadMeshData
            // tests for values below zero.
            m_MeshIndex[i] = PoiMeshIndexEntry{ReadUInt32Le(at), ReadUInt32Le(at + 4), ReadInt32Le(at + 8)};
        }
    } catch (CMemoryException& e) {
        e.Delete();
        m_MeshIndex.clear();
        return false;
    }
    return true;
}

void CPointMeshLayer::CloseDataFile(CBoundedFile* file) {
    if (file != nullptr) {
        file->Close();
    }
    m_MeshIndex.clear();
    // Clearing alone keeps the vector's capacity; this asks for the memory back.
    m_MeshIndex.shrink_to_fit();
}

std::span<const std::uint8_t>
CPointMeshLayer::ReadRecord(std::uint64_t offset, std::size_t headSize,
                            const std::function<std::size_t(const std::uint8_t*)>& recordSize) {
    std::uint8_t head[64];
    // The head goes into a fixed buffer on the stack, so a larger headSize is refused before any
    // read.
    if (headSize > sizeof head || !ReadAt(offset, head, headSize)) {
        return {};
    }
    const std::size_t size = recordSize(head);
    // The record must lie in the file before anything is allocated for it.
    if (size < headSize || !m_File.Holds(static_cast<std::int64_t>(offset), 1, size)) {
        return {};
    }
    try {
        m_RecordBuffer.resize(size);
    } catch (CMemoryException& e) {
        e.Delete();
        return {};
    }
    // Reads from the record's start again, so the buffer holds the head too: with a 12-byte head
    // and a size of 40, bytes 0 to 39 of the record.
    if (!ReadAt(offset, m_RecordBuffer.data(), size)) {
        return {};
    }
    return {m_RecordBuffer.data(), size};
}

// With codes 10, 20 and 30, looking for 20 gives 1; looking for 25 stops at 30, which differs, and
// gives -1.
std::int32_t CPointMeshLayer::FindMesh(std::uint32_t meshCode) const {
    const auto found = std::lower_bound(
        m_MeshIndex.begin(), m_MeshIndex.end(), meshCode,
        [](const PoiMeshIndexEntry& entry, std::uint32_t code) { return entry.meshCode < code; });
    return found != m_MeshIndex.end() && found->meshCode == meshCode
               ? static_cast<std::int32_t>(found - m_MeshIndex.begin())
               : -1;
}

int CPointMeshLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    if (!m_File.IsOpen() || m_MeshIndex.empty()) {
        return MESH_NOT_IN_FILE;
    }
    const std::int32_t index = FindMesh(meshCode);
    if (index < 0) {
        return MESH_NOT_IN_FILE;
    }
    // From here on the entry is initialised for this mesh, even if no block gets loaded.
    InitEntry(entry, meshCode, index, token);
    const PoiMeshIndexEntry& block = m_MeshIndex[static_cast<std::size_t>(index)];
    // Must come before the conversion to unsigned, where -1 would become 4294967295.
    if (block.size <= 0) {
        return MESH_NOT_IN_FILE;
    }
    const auto size = static_cast<std::uint32_t>(block.size);
    // A block that the file cannot hold is a read error found before anything is allocated for it, so
    // that a damaged size never turns into a huge allocation.
    if (!m_File.Holds(block.offset, 1, size)) {
        return MESH_READ_ERROR;
    }
    entry->pData = AllocateBlock(size);
    if (entry->pData == nullptr) {
        return MESH_OUT_OF_MEMORY;
    }
    entry->size = size;
    if (!ReadAt(block.offset, entry->pData, size)) {
        // A failed read gives the block back, so the entry never keeps partly filled data.
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        entry->size = 0;
        return MESH_READ_ERROR;
    }
    return MESH_LOADED;
}

CPointMeshLayer::CSearchLock::CSearchLock(CMeshLayer& layer, bool releaseUnused)
    : m_Layer(layer), m_bReleaseUnused(releaseUnused), m_dwToken(layer.Lock()) {}

CPointMeshLayer::CSearchLock::~CSearchLock() {
    // Releasing needs the token that the lock handed out, so it comes before Unlock.
    if (m_bReleaseUnused) {
        m_Layer.ReleaseUnused(m_dwToken);
    }
    m_Layer.Unlock(m_dwToken);
}

std::vector<std::uint32_t> CPointMeshLayer::MeshesAround(MapPoint centre, std::int32_t radius) const {
    std::vector<std::uint32_t> meshes;
    if (m_pCommon != nullptr) {
        ForEachMeshAround(*m_pCommon, centre, radius, [&](std::uint32_t code) { meshes.push_back(code); });
    }
    return meshes;
}

const std::uint8_t* CPointMeshLayer::HitBytes(const MeshHit& hit, std::uint32_t token,
                                              std::size_t* available) {
    const MeshCacheEntry* entry = GetMeshData(hit.meshCode, token);
    // The strict bound leaves at least one byte available: a block of 100 bytes and an offset of
    // 60 give 40. On a null return, available is left unset.
    if (entry == nullptr || entry->pData == nullptr || hit.offset >= entry->size) {
        return nullptr;
    }
    *available = entry->size - hit.offset;
    return static_cast<const std::uint8_t*>(entry->pData) + hit.offset;
}

void CPointMeshLayer::SortByDistance(std::vector<MeshHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const MeshHit& a, const MeshHit& b) { return a.distance < b.distance; });
}
