// A mesh layer whose "file" is a small table: each mesh of the directory loads a block that holds its own
// mesh code, so a caller can tell whether it got the right data. Meshes missing from the directory load
// with MESH_NOT_IN_FILE before InitEntry; meshes marked unreadable fail with MESH_READ_ERROR after it.
// The data block comes from the layers' allocator, so a failure armed with the allocation hook makes the
// load answer MESH_OUT_OF_MEMORY. The memory release before a retry is counted, and can be made to end the
// armed failure, as when the images gave enough memory back.
#pragma once

#include "map/heap_block.h"
#include "map/mesh_layer.h"
#include "platform/base/alloc_hook.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

class CScriptedLayer : public CMeshLayer {
public:
    explicit CScriptedLayer(std::initializer_list<std::uint32_t> directory) {
        std::int32_t index = 0;
        for (std::uint32_t code : directory) {
            m_Directory[code] = index++;
        }
        m_Loads.reserve(4096); // recording a load must not allocate while failures are armed
    }

    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override {
        if (!HoldsToken(token)) {
            return MESH_WRONG_TOKEN;
        }
        // Two threads inside one layer's load at once would mean the lock failed.
        if (m_LoadersInside.fetch_add(1) != 0) {
            m_OverlappingLoads.fetch_add(1);
        }
        const int result = Load(meshCode, entry, token);
        m_LoadersInside.fetch_sub(1);
        return result;
    }

    void MarkUnreadable(std::uint32_t meshCode) { m_Unreadable.insert(meshCode); }
    void SetCommon(CNaviCommon* common) { m_pCommon = common; }
    // Whether the image memory release ends the armed allocation failure.
    void SetMemoryBackAfterRelease(bool back) { m_MemoryBackAfterRelease = back; }
    int ImageMemoryReleases() const { return m_ImageMemoryReleases.load(); }

    // Mesh codes in the order they were loaded.
    const std::vector<std::uint32_t>& Loads() const { return m_Loads; }
    int OverlappingLoads() const { return m_OverlappingLoads.load(); }

    std::int32_t EntryCount() const { return m_nEntryCount; }
    const MeshCacheEntry& Entry(std::int32_t index) const { return m_pEntries[index]; }
    std::int32_t LastHit() const { return m_nLastHit; }
    std::int32_t PointCapacity() const { return m_nPointCapacity; }
    // Whether another thread could take the lock now, tried without waiting.
    bool LockIsFree() {
        const BOOL taken = m_Lock.Lock(0);
        if (taken) {
            m_Lock.Unlock();
        }
        return taken != FALSE;
    }
    // Mesh codes of the entries that hold data.
    std::set<std::uint32_t> LoadedMeshes() const {
        std::set<std::uint32_t> codes;
        for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
            if (m_pEntries[i].pData != nullptr) {
                codes.insert(m_pEntries[i].meshCode);
            }
        }
        return codes;
    }

protected:
    void ReleaseImageMemory() override {
        CMeshLayer::ReleaseImageMemory();
        m_ImageMemoryReleases.fetch_add(1);
        if (m_MemoryBackAfterRelease) {
            StopFailingAllocations();
        }
    }

private:
    int Load(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
        m_Loads.push_back(meshCode);
        const auto found = m_Directory.find(meshCode);
        if (found == m_Directory.end()) {
            return MESH_NOT_IN_FILE;
        }
        InitEntry(entry, meshCode, found->second, token);
        if (m_Unreadable.count(meshCode) != 0) {
            return MESH_READ_ERROR;
        }
        auto* data = static_cast<std::uint32_t*>(AllocateBlock(sizeof(std::uint32_t)));
        if (data == nullptr) {
            return MESH_OUT_OF_MEMORY;
        }
        *data = meshCode;
        entry->pData = data;
        entry->size = sizeof(std::uint32_t);
        return MESH_LOADED;
    }

    std::map<std::uint32_t, std::int32_t> m_Directory;
    std::set<std::uint32_t> m_Unreadable;
    std::vector<std::uint32_t> m_Loads;
    std::atomic<int> m_LoadersInside{0};
    std::atomic<int> m_OverlappingLoads{0};
    std::atomic<int> m_ImageMemoryReleases{0};
    bool m_MemoryBackAfterRelease = false;
};

// The mesh code stored in a loaded entry's data.
inline std::uint32_t DataOf(const MeshCacheEntry* entry) {
    return *static_cast<const std::uint32_t*>(entry->pData);
}
