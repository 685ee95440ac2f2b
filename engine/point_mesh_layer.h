// The base of the point data layers (points of interest, travel guide): one data file kept open for the
// layer's life, its blocks found through a mesh index of second-level mesh codes, each block loaded whole
// into the mesh cache (the entry's data is the block, its size the block's size).
//
// A mesh index entry is 16 bytes: {u32 mesh code, u32 block offset from the file's start, i32 block size,
// 4 bytes not read}, the entries ascending by mesh code. Where the index lies differs between the files;
// the derived layer reads it with ReadMeshIndex.
#pragma once

#include "map/framed_mesh_layer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr std::size_t POINT_MESH_INDEX_ENTRY_SIZE = 16;

// One mesh index entry as read.
struct PoiMeshIndexEntry {
    std::uint32_t meshCode;
    std::uint32_t offset;
    std::int32_t size;
};

class CPointMeshLayer : public CFramedMeshLayer {
public:
    ~CPointMeshLayer() override;

    // Loads the mesh's block into the entry: MESH_LOADED; MESH_NOT_IN_FILE when there is no file or index,
    // the mesh is not in the index, or its block is empty; MESH_READ_ERROR when the block does not lie in
    // the file or cannot be read (nothing stays allocated); MESH_OUT_OF_MEMORY; MESH_WRONG_TOKEN for a
    // token other than the current one (the entry is not touched).
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;

    // Position of the mesh in the index, or -1 (a binary search for the first entry not below the code).
    std::int32_t FindMesh(std::uint32_t meshCode) const;
    std::uint32_t GetMeshCount() const { return static_cast<std::uint32_t>(m_MeshIndex.size()); }
    const PoiMeshIndexEntry* GetMeshIndex() const { return m_MeshIndex.data(); }
    std::uint64_t GetFileSize() const { return m_nFileSize; }
    FILE* GetFile() const { return m_pFile; }

protected:
    // Opens the file for binary reading and notes its size; null when it cannot be opened.
    FILE* OpenDataFile(const CString& path);
    // Reads the u32 count of index entries at countAt and the entries that follow it into the index. False
    // (the index emptied) when they cannot be read, do not lie in the file or cannot be held.
    bool ReadMeshIndex(FILE* file, std::uint64_t countAt);
    // Closes the file when there is one and frees the index.
    void CloseDataFile(FILE* file);
    // Reads size bytes at the offset of the open file; false when they do not all lie in it.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const;

    FILE* m_pFile = nullptr;
    std::vector<PoiMeshIndexEntry> m_MeshIndex;
    std::uint64_t m_nFileSize = 0;
};
