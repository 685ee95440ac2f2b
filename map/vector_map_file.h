// The single-file vector map: every mesh block of one map in one file, found through a directory sorted by
// mesh code; and the base of the layers drawn from such a file, which opens it and loads its blocks into the
// mesh cache (the frame and its draw records are those of map/framed_mesh_layer.h).
//
// File layout (little-endian): an 80-byte header that nothing reads, u32 K (mesh-info records per block),
// u32 N (directory entries), N 24-byte directory entries {u32 mesh code, u32 block offset, u32 block size,
// 12 spare bytes} in ascending order of mesh code, then the blocks. A block starts with K mesh-info records,
// one per item kind (map/vector_map_records.h), followed by the feature records of all kinds.
//
// A loaded mesh is one cache entry: pMeshInfo holds the K mesh-info records and pData the rest of the block,
// so the first record of a kind lies at pData + (its offset) - (size of the mesh-info records).
#pragma once

#include "map/framed_mesh_layer.h"
#include "platform/base/cstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr std::size_t VECTOR_MAP_HEADER_SIZE = 80;
constexpr std::size_t VECTOR_MAP_DIRECTORY_START = VECTOR_MAP_HEADER_SIZE + 8;
constexpr std::size_t MESH_DIRECTORY_ENTRY_SIZE = 24;

// One directory entry as it lies in the file (the spare bytes are kept but never read).
struct MeshDirectoryEntry {
    std::uint32_t meshCode;
    std::uint32_t offset; // from the start of the file
    std::uint32_t size;   // of the whole block, mesh-info records included
    std::uint8_t spare[12];
};
static_assert(sizeof(MeshDirectoryEntry) == MESH_DIRECTORY_ENTRY_SIZE);

// How one map file lays out its blocks. The base map widens the mesh-info record to 9 bytes; the top map
// keeps its whole map in the first block.
struct VectorMapForm {
    std::size_t meshInfoSize;  // MESH_INFO_SIZE or BASE_MESH_INFO_SIZE (map/vector_map_records.h)
    const char16_t* layerName; // names the layer in the load failure texts
    bool singleBlock;          // every mesh code loads directory entry 0
};

// A mesh layer over one single-file vector map. The file stays open and the directory in memory for the
// layer's whole life; every mesh load costs one positioning and two reads.
class CSingleFileMapLayer : public CFramedMeshLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read (nothing is
    // left open then).
    CSingleFileMapLayer(CNaviCommon* common, const CString& path, const VectorMapForm& form);
    ~CSingleFileMapLayer() override;

    // Opens the file and reads K, N and the directory into the members. The open file, or null (with the
    // file closed and the directory freed) when it cannot be opened, is shorter than its directory, declares
    // more kinds than an int holds, or memory is short. The K mesh-info records are checked against each
    // block as it is loaded.
    FILE* OpenMapFile(const CString& path);
    // Closes the file when there is one and frees the directory.
    void CloseMapFile(FILE* file);
    // Directory index of the mesh (its first entry when the code stands twice), or -1. Searched in memory.
    std::int32_t FindMesh(std::uint32_t meshCode) const;

    // Loads a block into the entry: MESH_LOADED, MESH_NOT_IN_FILE (also for a block with no data after its
    // mesh-info records), MESH_READ_ERROR (the file cannot supply the block; nothing stays allocated),
    // MESH_OUT_OF_MEMORY or MESH_WRONG_TOKEN. The entry's size field stays 0.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;

    std::int32_t GetDirectoryCount() const { return m_nDirectoryCount; }
    std::int32_t GetKindCount() const { return m_nKindCount; }
    const VectorMapForm& GetForm() const { return m_Form; }
    // Bytes of pData of a loaded entry (block size less the mesh-info records).
    std::size_t GetDataSize(const MeshCacheEntry* entry) const;

protected:
    // A mesh of the view that the directory lacks makes PrepareFrame answer 1.
    bool IsMeshMissing(std::uint32_t meshCode) const override { return FindMesh(meshCode) < 0; }

    FILE* m_pMapFile = nullptr;
    MeshDirectoryEntry* m_pDirectory = nullptr; // heap block, owned
    std::int32_t m_nDirectoryCount = 0;         // N
    std::int32_t m_nKindCount = 0;              // K

private:
    std::size_t MeshInfoBytes() const { return static_cast<std::size_t>(m_nKindCount) * m_Form.meshInfoSize; }
    // Builds the text of a failed allocation; it is for the reader of the code only and never shown.
    void NoteAllocationFailure(const char16_t* buffer, std::size_t bytes);

    VectorMapForm m_Form;
    std::uint64_t m_nFileSize = 0; // blocks and counts are checked against it
};
