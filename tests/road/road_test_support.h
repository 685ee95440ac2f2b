// The road networks the road tests read, and a hold of the layer lock on one cached mesh.
#pragma once

#include "common/navi_common.h"
#include "road/road_network.h"
#include "tests/fixtures/road_sketch.h"
#include "tests/fixtures/temp_device.h"

#include <gtest/gtest.h>
#include <memory>

// The four meshes 533946 (south-west), 533947, 533956 and 533957 (north-east), one character 2000 map units,
// the lower-left character at (1000, 1000) of the south-west mesh: every mesh edge lies between two
// characters, so each link drawn across one is cut there.
inline RoadSketchGrid FourMeshGrid() {
    return RoadSketchGrid{533946, {1000, 1000}, 2000};
}

inline constexpr std::uint32_t kSouthWest = 533946;
inline constexpr std::uint32_t kSouthEast = 533947;
inline constexpr std::uint32_t kNorthWest = 533956;
inline constexpr std::uint32_t kNorthEast = 533957;

// Roads of every level in the four meshes: a highway H-P-I, a national road P-N-V, a main road L-N-S-M,
// side streets, a one-way and a closed road, names, sections and three regulations (one of them reaching
// back into another mesh).
inline CRoadSketch FourMeshNetwork() {
    return CRoadSketch(R"(
        J--------K
        |
        H-P------I
        | |
          |
          |
        L-N----S-M
          |    |
          |    T-x
        U-V      W
    )",
                       R"(
        HPI  class=0 name=名神高速 code=1 junction=京都東 junction_back=大津 section=1:0:1
        PNV  class=2 name="Route 1" code=101
        LNS  class=4 name="Route 4"
        SM   class=4 name="Route 4" oneway
        JH   class=6
        ST   class=6 oneway=back
        JK   class=8
        TxW  class=8 name=坂道 length=4321
        UV   class=7 closed
        N    name=中央交差点 penalty kind=2
        P    name=Interchange kind=3
        ban  L N V
        ban  M S N time=0700-0900 days=5
        ban  P N L
    )",
                       FourMeshGrid());
}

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
