// The road networks the road tests read, and a hold of the layer lock on one cached mesh.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_sample_network.h"

#include <gtest/gtest.h>
#include <memory>

inline std::unique_ptr<CRoadNetwork> OpenRoadNetwork(CNaviCommon* common) {
    return std::make_unique<CRoadNetwork>(common, CString(kRoadDataPath), CString(kRoadNamePath));
}

// Holds the layer lock and a mesh's cache entry for the life of the object.
class CLockedMesh {
public:
    CLockedMesh(CRoadNetwork& network, std::uint32_t meshCode)
        : m_network(network), m_token(network.Lock()), m_entry(network.GetMeshData(meshCode, m_token)) {}
    ~CLockedMesh() { m_network.Unlock(m_token); }
    CLockedMesh(const CLockedMesh&) = delete;
    CLockedMesh& operator=(const CLockedMesh&) = delete;

    int Load(int tableMask, int level) { return m_network.LoadTables(m_entry, tableMask, level, m_token); }
    MeshCacheEntry* Entry() const { return m_entry; }
    // The entry's data, fetched again on every call: a table load of another mesh may move it.
    const RoadMeshData& Data() const { return *RoadMeshDataOf(m_entry); }
    std::uint32_t Token() const { return m_token; }

private:
    CRoadNetwork& m_network;
    std::uint32_t m_token;
    MeshCacheEntry* m_entry;
};

// Visits every link of every mesh of a road network, its tables read at the level of the narrow streets:
// visit(mesh code, link index, link, the mesh's data) while the mesh is held.
template <typename Visit>
void ForEachRoadLink(CRoadNetwork& network, Visit visit) {
    for (std::int32_t d = 0; d < network.GetMeshCount(); ++d) {
        const std::uint32_t code = network.GetMeshCode(d);
        CLockedMesh locked(network, code);
        EXPECT_EQ(locked.Load(ROAD_TABLE_ALL, 5), MESH_LOADED) << code;
        RoadLink link{};
        for (std::int32_t l = 0; GetRoadLink(locked.Data().Links(), l, &link); ++l) {
            visit(code, l, link, locked.Data());
        }
    }
}
