// The base of the point data layers (points of interest, travel guide): one data file kept open for the
// layer's life, its blocks found through a mesh index of second-level mesh codes, each block loaded whole
// into the mesh cache (the entry's data is the block, its size the block's size).
//
// A mesh index entry is 16 bytes: {u32 mesh code, u32 block offset from the file's start, i32 block size,
// 4 bytes not read}, the entries ascending by mesh code. Where the index lies differs between the files;
// the derived layer reads it with ReadMeshIndex.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "map/framed_mesh_layer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

constexpr std::size_t POINT_MESH_INDEX_ENTRY_SIZE = 16;

// The largest radius of a search around a position in map units (100 km). A larger radius is searched as
// this one: every mesh of the square around the centre is loaded, so the radius bounds the work and memory.
constexpr std::int32_t POINT_MAX_SEARCH_RADIUS = 100000;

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
    std::uint64_t GetFileSize() const { return m_File.GetLength(); }

protected:
    // Holds the cache lock for a search over the cached meshes and gives it back when the search ends (by
    // an exception too), first releasing the meshes the search did not request when asked to.
    class CSearchLock {
    public:
        CSearchLock(CMeshLayer& layer, bool releaseUnused);
        ~CSearchLock();
        CSearchLock(const CSearchLock&) = delete;
        CSearchLock& operator=(const CSearchLock&) = delete;
        std::uint32_t Token() const { return m_dwToken; }

    private:
        CMeshLayer& m_Layer;
        bool m_bReleaseUnused;
        std::uint32_t m_dwToken;
    };

    // A record found in a cached block, kept by where it lies rather than by a pointer: a later mesh load
    // that runs out of memory may free the blocks loaded before it.
    struct MeshHit {
        std::uint32_t meshCode;
        std::size_t offset; // of the record in its block
        std::int32_t distance;
    };

    // The second-level meshes that cover the square of the radius around the centre, row by row from the
    // south-west; none without the common services.
    std::vector<std::uint32_t> MeshesAround(MapPoint centre, std::int32_t radius) const;
    // Calls visit(mesh code, block, block size) for each loaded block of the meshes around the centre (as
    // MeshesAround gives them), requesting every mesh first when asked to, so that the frame's end keeps it.
    template <class VisitBlock>
    void ForEachBlockAround(MapPoint centre, std::int32_t radius, std::uint32_t token, bool request,
                            VisitBlock visit) {
        const std::vector<std::uint32_t> meshes = MeshesAround(centre, radius);
        if (request) {
            for (const std::uint32_t mesh : meshes) {
                RequestMesh(mesh, token);
            }
        }
        for (const std::uint32_t mesh : meshes) {
            if (const MeshCacheEntry* entry = GetMeshData(mesh, token); entry != nullptr && entry->pData) {
                visit(mesh, static_cast<const std::uint8_t*>(entry->pData),
                      static_cast<std::size_t>(entry->size));
            }
        }
    }
    // The hit's block from the hit's record to the block's end (its length in available), looked up in the
    // cache again; null when the mesh can no longer be had or the record lies outside its block.
    const std::uint8_t* HitBytes(const MeshHit& hit, std::uint32_t token, std::size_t* available);
    // Sorts hits nearest first; hits at the same distance keep their order.
    static void SortByDistance(std::vector<MeshHit>& hits);

    // Opens the file for binary reading; null when it cannot be opened, else the layer's file.
    CBoundedFile* OpenDataFile(const CString& path);
    // Reads the u32 count of index entries at countAt and the entries that follow it into the index. False
    // (the index emptied) when they cannot be read, do not lie in the file or cannot be held.
    bool ReadMeshIndex(std::uint64_t countAt);
    // Closes the file when there is one and frees the index.
    void CloseDataFile(CBoundedFile* file);
    // Reads the record at the offset whole into the layer's record buffer: its head of headSize bytes (at
    // most 64) first, then the whole record of recordSize(head) bytes. The record's bytes, valid until the
    // next read; empty when it does not lie in the file or cannot be held.
    std::span<const std::uint8_t>
    ReadRecord(std::uint64_t offset, std::size_t headSize,
               const std::function<std::size_t(const std::uint8_t*)>& recordSize);
    // Reads size bytes at the offset of the open file; false when they do not all lie in it.
    bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
        return m_File.ReadAt(static_cast<std::int64_t>(offset), buffer, size);
    }

    CBoundedFile m_File; // open while the layer lives
    std::vector<PoiMeshIndexEntry> m_MeshIndex;
    std::vector<std::uint8_t> m_RecordBuffer; // the record last read by ReadRecord
};
