#include "map/mesh_layer.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "platform/base/exceptions.h"
#include "platform/base/threads.h"

namespace {

// Tokens come from one counter for all layers, so a token is never answered twice in a run (it would take
// 2^32 locks to wrap) and a token of one layer is never valid on another. 0 means "no holder".
std::atomic<std::uint32_t> g_LastAccessToken{0};

std::uint32_t NewAccessToken() {
    std::uint32_t token = 0;
    while (token == 0) {
        token = g_LastAccessToken.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    return token;
}

constexpr MeshCacheEntry kReservedEntry(std::uint32_t meshCode) {
    return MeshCacheEntry{meshCode, MESH_ENTRY_RESERVED, nullptr, 0, nullptr, 1};
}

// Frees an entry's blocks and leaves it holding no mesh.
void ReleaseEntryBlocks(MeshCacheEntry* entry) {
    entry->meshCode = 0;
    FreeBlock(entry->pData);
    entry->pData = nullptr;
    FreeBlock(entry->pMeshInfo);
    entry->pMeshInfo = nullptr;
    entry->size = 0;
}

} // namespace

CMeshLayer::CMeshLayer() {
    m_OuterTokens.reserve(4);
}

CMeshLayer::~CMeshLayer() {
    const std::uint32_t token = Lock();
    ClearCache(token);
    Unlock(token);
    FreeBlock(m_pPointBuffer);
    m_pPointBuffer = nullptr;
    m_nPointCapacity = 0;
    FreeBlock(m_pDrawRecords);
    m_pDrawRecords = nullptr;
}

// ---- Lock and access token

std::uint32_t CMeshLayer::Lock() {
    m_Lock.Lock();
    const DWORD self = GetCurrentThreadId();
    if (m_dwHolderThread.load(std::memory_order_relaxed) == self) {
        // A nested hold on the same thread: the outer token is refused until this hold is given back.
        try {
            m_OuterTokens.push_back(m_dwAccessToken.load(std::memory_order_relaxed));
        } catch (CMemoryException&) {
            m_Lock.Unlock();
            throw;
        }
    }
    const std::uint32_t token = NewAccessToken();
    m_dwHolderThread.store(self, std::memory_order_relaxed);
    m_dwAccessToken.store(token, std::memory_order_release);
    return token;
}

int CMeshLayer::Unlock(std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    if (m_OuterTokens.empty()) {
        m_dwAccessToken.store(0, std::memory_order_release);
        m_dwHolderThread.store(0, std::memory_order_relaxed);
    } else {
        m_dwAccessToken.store(m_OuterTokens.back(), std::memory_order_release);
        m_OuterTokens.pop_back();
    }
    m_Lock.Unlock();
    return 0;
}

bool CMeshLayer::HoldsToken(std::uint32_t token) const {
    // Another thread may read while the holder changes the token; the thread check keeps a token that
    // leaked to another thread from touching the cache or leaving a lock that thread does not hold.
    return token != 0 && m_dwAccessToken.load(std::memory_order_acquire) == token &&
           m_dwHolderThread.load(std::memory_order_relaxed) == GetCurrentThreadId();
}

std::uint32_t CMeshLayer::CurrentToken() const {
    const std::uint32_t token = m_dwAccessToken.load(std::memory_order_acquire);
    return HoldsToken(token) ? token : 0;
}

// ---- Entries

int CMeshLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    InitEntry(entry, meshCode, 0, token);
    return MESH_LOADED;
}

int CMeshLayer::FreeEntry(MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    ReleaseEntryBlocks(entry);
    entry->inUse = 0;
    return 0;
}

int CMeshLayer::InitEntry(MeshCacheEntry* entry, std::uint32_t meshCode, std::int32_t directoryIndex,
                          std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    ReleaseEntryBlocks(entry);
    entry->meshCode = meshCode;
    entry->directoryIndex = directoryIndex;
    entry->inUse = 1;
    return 0;
}

int CMeshLayer::ClearCache(std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        FreeEntry(&m_pEntries[i], token);
    }
    FreeTable();
    return 0;
}

void CMeshLayer::FreeTable() {
    FreeBlock(m_pEntries);
    m_pEntries = nullptr;
    m_nEntryCount = 0;
    m_nLastHit = -1;
}

std::int32_t CMeshLayer::GrowTable(const MeshCacheEntry& initial) {
    const auto count = static_cast<std::size_t>(m_nEntryCount);
    auto* grown = static_cast<MeshCacheEntry*>(
        ResizeBlock(m_pEntries, count * sizeof(MeshCacheEntry), (count + 1) * sizeof(MeshCacheEntry)));
    if (grown == nullptr) {
        return -1;
    }
    m_pEntries = grown;
    m_pEntries[count] = initial;
    return m_nEntryCount++;
}

void CMeshLayer::ReleaseImageMemory() {
    if (m_pCommon != nullptr) {
        m_pCommon->m_ImageCache.FreeMemory();
    }
}

void CMeshLayer::ReleaseForMemory(std::uint32_t token) {
    ReleaseImageMemory();
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        FreeEntry(&m_pEntries[i], token);
    }
}

std::int32_t CMeshLayer::TakeNewEntry(std::uint32_t token) {
    const MeshCacheEntry fresh = kReservedEntry(0);
    std::int32_t index = GrowTable(fresh);
    if (index >= 0) {
        return index;
    }
    // No room for one more entry: give memory back as for a load that ran out of it. Every entry is free
    // afterwards, so the last one can be taken without growing.
    ReleaseForMemory(token);
    if (m_nEntryCount > 0) {
        index = m_nEntryCount - 1;
        m_pEntries[index] = fresh;
        return index;
    }
    return GrowTable(fresh);
}

// ---- Cache operations

MeshCacheEntry* CMeshLayer::GetMeshData(std::uint32_t meshCode, std::uint32_t token) {
    if (!HoldsToken(token) || meshCode == 0) {
        return nullptr;
    }
    // The same mesh as last time: no scan.
    if (m_nLastHit >= 0 && m_nLastHit < m_nEntryCount && m_pEntries[m_nLastHit].meshCode == meshCode) {
        MeshCacheEntry& hit = m_pEntries[m_nLastHit];
        hit.inUse = 1;
        return hit.pData != nullptr ? &hit : nullptr;
    }

    std::int32_t target = -1;
    std::int32_t candidate = -1;
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        MeshCacheEntry& entry = m_pEntries[i];
        if (entry.meshCode == meshCode) {
            if (entry.directoryIndex != MESH_ENTRY_RESERVED) {
                // Loaded, or a load that failed earlier: answered as it is, without loading again.
                m_nLastHit = i;
                entry.inUse = 1;
                return entry.pData != nullptr ? &entry : nullptr;
            }
            target = i; // reserved by RequestMesh
            break;
        }
        if (entry.inUse == 0) {
            candidate = i;
        }
    }

    if (target < 0 && candidate < 0) {
        target = TakeNewEntry(token);
        if (target < 0) {
            return nullptr;
        }
    } else {
        if (target < 0) {
            target = candidate;
        }
        FreeEntry(&m_pEntries[target], token);
    }

    m_nLastHit = target;
    int result = LoadMeshData(meshCode, &m_pEntries[target], token);
    if (result == MESH_OUT_OF_MEMORY) {
        // One retry after the image cache and every mesh of this layer have given their memory back.
        ReleaseForMemory(token);
        result = LoadMeshData(meshCode, &m_pEntries[target], token);
        if (result == MESH_LOADED) {
            return &m_pEntries[target];
        }
        FreeEntry(&m_pEntries[target], token);
        return nullptr;
    }
    if (result == MESH_LOADED) {
        return &m_pEntries[target];
    }
    // A failed entry: found again in this frame without a second load, freed by the sweep.
    FreeEntry(&m_pEntries[target], token);
    m_pEntries[target].meshCode = meshCode;
    return nullptr;
}

int CMeshLayer::RequestMesh(std::uint32_t meshCode, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    if (meshCode == 0) {
        return 0; // 0 names no mesh
    }
    std::int32_t freeIndex = -1;
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        MeshCacheEntry& entry = m_pEntries[i];
        if (entry.meshCode == meshCode) {
            entry.inUse = 1;
            return 0;
        }
        if (entry.meshCode == 0) {
            freeIndex = i;
        }
    }
    if (freeIndex >= 0) {
        // A free entry holds no buffers.
        m_pEntries[freeIndex] = kReservedEntry(meshCode);
    } else if (GrowTable(kReservedEntry(meshCode)) < 0) {
        return MESH_OUT_OF_MEMORY;
    }
    m_nLastHit = -1;
    return 0;
}

int CMeshLayer::ReleaseUnused(std::uint32_t token) {
    if (!HoldsToken(token)) {
        return 1;
    }
    std::int32_t remaining = m_nEntryCount;
    for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
        MeshCacheEntry& entry = m_pEntries[i];
        if (entry.inUse == 0) {
            FreeEntry(&entry, token);
            entry.meshCode = 0;
            --remaining;
        } else {
            entry.inUse = 0;
        }
    }
    if (remaining == 0) {
        FreeTable();
    }
    return 0;
}

POINT* CMeshLayer::GetPointBuffer(int count) {
    if (count > m_nPointCapacity) {
        // The contents are scratch: the old buffer goes first, so the two never need memory at once.
        FreeBlock(m_pPointBuffer);
        m_pPointBuffer =
            static_cast<POINT*>(AllocateBlock(static_cast<std::size_t>(count) * 2 * sizeof(POINT)));
        m_nPointCapacity = m_pPointBuffer != nullptr ? count : 0;
    }
    return m_pPointBuffer;
}
