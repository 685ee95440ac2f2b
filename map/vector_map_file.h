// The single-file vector map: every mesh block of one map in one file, found through a directory sorted by
// mesh code; and the base of the layers drawn from such a file, which opens it, loads its blocks into the
// mesh cache and keeps the meshes of a frame's view in draw records (map/vector_map_frame.cpp).
//
// File layout (little-endian): an 80-byte header that nothing reads, u32 K (mesh-info records per block),
// u32 N (directory entries), N 24-byte directory entries {u32 mesh code, u32 block offset, u32 block size,
// 12 spare bytes} in ascending order of mesh code, then the blocks. A block starts with K mesh-info records,
// one per item kind (map/vector_map_records.h), followed by the feature records of all kinds.
//
// A loaded mesh is one cache entry: pMeshInfo holds the K mesh-info records and pData the rest of the block,
// so the first record of a kind lies at pData + (its offset) - (size of the mesh-info records).
#pragma once

#include "map/mesh_layer.h"
#include "platform/cstring.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

class CLayerInfo;
class CMapViewport;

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

// One mesh of the view in a frame of a single-file layer, kept in the base's draw-record array in view
// order (rows south to north, inside a row columns west to east).
struct MeshDrawRecord {
    // The part of the mesh's square inside the view's map rectangle, in map units from its south-west corner.
    std::int32_t clipLeft;
    std::int32_t clipTop;
    std::int32_t clipRight;
    std::int32_t clipBottom;
    // The mesh's south-west corner relative to the map centre, in map units.
    std::int32_t originX;
    std::int32_t originY;
    std::uint32_t meshCode;
    // The mesh's cache entry, by its index in the cache table, once loaded in this frame; -1 before. An
    // index rather than a pointer: the table may move or be emptied by a later load that runs out of memory.
    std::int32_t entryIndex;
};

// How one map file lays out its blocks. The base map widens the mesh-info record to 9 bytes; the top map
// keeps its whole map in the first block.
struct VectorMapForm {
    std::size_t meshInfoSize;  // MESH_INFO_SIZE or BASE_MESH_INFO_SIZE (map/vector_map_records.h)
    const char16_t* layerName; // names the layer in the load failure texts
    bool singleBlock;          // every mesh code loads directory entry 0
};

// A mesh layer over one single-file vector map. The file stays open and the directory in memory for the
// layer's whole life; every mesh load costs one positioning and two reads.
class CSingleFileMapLayer : public CMeshLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read (nothing is
    // left open then).
    CSingleFileMapLayer(CNaviCommon* common, const CString& path, const VectorMapForm& form);
    ~CSingleFileMapLayer() override;

    // Opens the file and reads K, N and the directory into the members. The open file, or null (with the
    // file closed and the directory freed) when it cannot be opened, is shorter than its counts say, or
    // memory is short.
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
    // ---- Frame protocol shared by the layers: PrepareDraw, DrawMap per pass, EndDraw.
    // Takes the lock for the frame, finds the layer's place in the style record and, when it is listed,
    // requests every mesh of the view at the mesh level (squares of meshSide map units) and lays out the
    // draw records. 0 prepared; 1 prepared, but a mesh of the view is not in the file; 2 the layer is not in
    // the record (nothing requested). When the draw records cannot be allocated the frame has none.
    int PrepareFrame(CMapViewport* view, CLayerInfo* sheet, int layerId, int meshLevel,
                     std::int32_t meshSide);
    // Frees the meshes the frame did not request and gives the lock back. Result 0.
    int EndFrame();
    // The frame of a layer whose one block stays cached between frames: no mesh is requested and no draw
    // record laid out. BeginFrame takes the lock and finds the layer's place in the style record; false
    // when the record does not list the layer. LeaveFrame gives the lock back and releases nothing.
    bool BeginFrame(CLayerInfo* sheet, int layerId);
    void LeaveFrame();
    // The record's loaded entry, looked up in the cache at most once per frame while it stays valid; null
    // when the mesh cannot be loaded.
    MeshCacheEntry* RecordEntry(MeshDrawRecord& record);
    MeshDrawRecord* DrawRecords() const { return static_cast<MeshDrawRecord*>(m_pDrawRecords); }

    FILE* m_pMapFile = nullptr;
    MeshDirectoryEntry* m_pDirectory = nullptr; // heap block, owned
    std::int32_t m_nDirectoryCount = 0;         // N
    std::int32_t m_nKindCount = 0;              // K

    // The frame, set by PrepareFrame.
    std::int32_t m_nLayerPosition = -1; // in the current style record; -1 when not listed
    std::uint32_t m_dwCenterMesh = 0;   // mesh holding the map centre
    std::int32_t m_nCenterOffsetX = 0;  // the map centre inside it, from its south-west corner
    std::int32_t m_nCenterOffsetY = 0;
    std::int32_t m_nFirstColumn = 0; // offsets from the centre mesh of the south-western mesh of the view
    std::int32_t m_nFirstRow = 0;
    std::int32_t m_nLastColumn = 0; // and of the north-eastern
    std::int32_t m_nLastRow = 0;
    std::uint32_t m_dwFrameToken = 0;
    std::int32_t m_nDrawRecordCount = 0;

private:
    std::size_t MeshInfoBytes() const { return static_cast<std::size_t>(m_nKindCount) * m_Form.meshInfoSize; }
    // Builds the text of a failed allocation; it is for the reader of the code only and never shown.
    void NoteAllocationFailure(const char16_t* buffer, std::size_t bytes);

    VectorMapForm m_Form;
    std::uint64_t m_nFileSize = 0; // blocks and counts are checked against it
    std::size_t m_nDrawRecordCapacity = 0;
};
