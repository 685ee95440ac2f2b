// Calls a layer's LoadMeshData directly on an entry of its own, under the layer's lock, so that a test can
// look at each load result and at what the entry holds; the entry's buffers go with the probe.
#pragma once

#include "map/mesh_layer.h"
#include "platform/base/alloc_hook.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

class CLoadProbe {
public:
    explicit CLoadProbe(CMeshLayer& layer) : m_layer(layer), m_token(layer.Lock()) {}
    ~CLoadProbe() {
        m_layer.FreeEntry(&m_entry, m_token);
        m_layer.Unlock(m_token);
    }
    CLoadProbe(const CLoadProbe&) = delete;
    CLoadProbe& operator=(const CLoadProbe&) = delete;

    // Loads into the probe's entry, emptied first.
    int Load(std::uint32_t meshCode) {
        m_layer.FreeEntry(&m_entry, m_token);
        m_entry = MeshCacheEntry{0, MESH_ENTRY_RESERVED, nullptr, 0, nullptr, 1};
        return m_layer.LoadMeshData(meshCode, &m_entry, m_token);
    }
    const MeshCacheEntry& Entry() const { return m_entry; }
    bool HoldsBuffers() const { return m_entry.pData != nullptr || m_entry.pMeshInfo != nullptr; }
    // The entry's mesh info followed by its data, as the block stood in the file.
    std::string Block() const {
        std::string block(static_cast<const char*>(m_entry.pMeshInfo), 700);
        block.append(static_cast<const char*>(m_entry.pData), m_entry.size);
        return block;
    }
    std::uint32_t Token() const { return m_token; }

private:
    CMeshLayer& m_layer;
    std::uint32_t m_token;
    MeshCacheEntry m_entry{0, MESH_ENTRY_RESERVED, nullptr, 0, nullptr, 1};
};

// Loads a mesh through a fresh layer from makeLayer while every allocation after the first `allowed` fails,
// for allowed = 0, 1, ... until a load succeeds: each load before then runs out of memory (and says so), and
// is not mistaken for a missing file: the retry with memory back loads the mesh. At least one load must
// have run out.
template <typename MakeLayer>
void ExpectLoadsAfterRunningOutOfMemory(MakeLayer makeLayer, std::uint32_t meshCode) {
    bool sawOutOfMemory = false;
    for (long allowed = 0;; ++allowed) {
        auto layer = makeLayer();
        CLoadProbe probe(layer);
        int result = 0;
        {
            CAllocationFailureGuard failing(allowed);
            result = probe.Load(meshCode);
        }
        if (result == MESH_LOADED) {
            break;
        }
        ASSERT_EQ(result, MESH_OUT_OF_MEMORY) << "after " << allowed << " allocations";
        sawOutOfMemory = true;
        EXPECT_EQ(probe.Load(meshCode), MESH_LOADED);
    }
    EXPECT_TRUE(sawOutOfMemory);
}
