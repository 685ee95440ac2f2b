// The frame shared by the road attribute layers (lanes, turn codes, direction names, highway entrances,
// branches, grade separations and speed cameras). Each layer reads one file of a common layout, kept open
// for the layer's life:
//
//     80-byte header (not interpreted), u32 N, N x {u32 mesh code, u32 block offset, u32 block size} sorted
//     by mesh code, then the mesh blocks anywhere in the file.
//
// A mesh block is read whole into the layer's mesh cache. It starts with a sorted key index: pair keys of
// 17 bytes {i32 key 1, i32 key 2, u32 list offset, u32 unused, u8 record count} or node keys of 13 bytes
// {i32 key, u32 list offset, u32 unused, u8 record count}, both compared as signed numbers. The index has no
// count: the first list starts right behind it, so the number of keys is the first list offset divided by
// the key size. Every count, offset and record walk is bounded by the block: a damaged block answers fewer
// keys or records, never a read outside its bytes.
//
// The route queries of the layers walk the selected route's node points (through CRouteNodePoints) and look
// up one key per node pair or node point; the frame does the walk and the lookups, the layer reads the
// records of the key found.
#pragma once

#include "map/mesh_layer.h"
#include "platform/base/cstring.h"
#include "road/road_records.h"
#include "road/route_node_points.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

constexpr std::uint32_t ATTR_HEADER_SIZE = 80;
constexpr std::uint32_t ATTR_MESH_ENTRY_SIZE = 12;
constexpr std::uint32_t ATTR_INDEX_START = ATTR_HEADER_SIZE + 4;
constexpr std::uint32_t ATTR_PAIR_KEY_SIZE = 17;
constexpr std::uint32_t ATTR_NODE_KEY_SIZE = 13;
constexpr std::uint32_t ATTR_NODE_REF_SIZE = 8;

// One entry of a file's mesh index.
struct AttrMeshEntry {
    std::uint32_t meshCode;
    std::uint32_t offset; // of the mesh block from the start of the file
    std::uint32_t size;   // of the mesh block in bytes
};

// A node of a way through a junction: its index inside its mesh and the mesh's code.
struct NodeRef {
    std::int32_t node;
    std::int32_t meshCode;
};

// The record list of a key found in a block: the bytes from the list's start to the block's end, and the
// number of records the key gives.
struct AttrRecordList {
    CRoadTable bytes;
    std::int32_t count = 0;
};

// Reads the variable records of a list one field after the other. A field that does not lie in the list's
// bytes fails, and so does every field after it.
class CAttrRecordCursor {
public:
    explicit CAttrRecordCursor(const CRoadTable& bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_position; }
    bool ReadUInt8(std::uint8_t* out);
    bool ReadInt8(std::int8_t* out);
    bool ReadInt32(std::int32_t* out);
    bool ReadNodeRef(NodeRef* out);
    // A text of byteLength bytes of UTF-16LE (an odd last byte is not a character).
    bool ReadText(std::size_t byteLength, CString* out);
    // The next length bytes as they are stored.
    const std::uint8_t* Take(std::size_t length);

private:
    CRoadTable m_bytes;
    std::size_t m_position = 0;
    bool m_ok = true;
};

// A cached mesh block, addressed by byte offsets from its first byte.
class CAttrBlock {
public:
    CAttrBlock() = default;
    CAttrBlock(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes, size) {}

    bool IsEmpty() const { return m_bytes.IsEmpty(); }
    // The number of keys of the size: the first key's list offset divided by the key size, at most as many
    // whole keys as the block holds.
    std::int32_t KeyCount(std::uint32_t keySize) const;
    // The record list of a pair key or a node key; false when the block has no such key.
    bool FindPairKey(std::int32_t key1, std::int32_t key2, AttrRecordList* out) const;
    bool FindNodeKey(std::int32_t key, AttrRecordList* out) const;

private:
    // The first key not below the wanted one (binary search over KeyCount keys), if it equals it.
    template <typename Below, typename Equal>
    bool FindKey(std::uint32_t keySize, std::uint32_t listField, Below below, Equal equal,
                 AttrRecordList* out) const;

    CRoadTable m_bytes;
};

// A pair of consecutive node points of the route: the route's link from the approach point ends at the
// junction point. Points are route point indexes; nodes are node indexes inside their meshes.
struct AttrRoutePair {
    std::int32_t approachPoint;
    std::int32_t approachNode;
    std::uint32_t approachMesh;
    std::int32_t junctionPoint;
    std::int32_t junctionNode;
};

// A node point of the route for the single-key layers.
struct AttrRouteNode {
    std::int32_t point;
    std::int32_t node;
    std::uint32_t meshCode;
};

// The direction of the route walk that every caller asks for: from the last point back towards the first.
constexpr std::int32_t ATTR_WALK_BACKWARD = -1;
constexpr std::int32_t ATTR_WALK_FORWARD = 1;

class CRoadAttributeLayer : public CMeshLayer {
public:
    ~CRoadAttributeLayer() override;

    // Opens the file: the header, the mesh count and the mesh index, which must all be read whole. The
    // stream, or null with nothing left open or allocated.
    FILE* OpenFile(const CString& path);
    // Closes the stream (null is ignored) and frees the mesh index.
    void CloseFile(FILE* file);

    // Slot 1: reads the mesh's block whole into the entry (its data the block, its size the block's size).
    // MESH_LOADED; MESH_NOT_IN_FILE for no open file, a mesh not in the index or an empty block;
    // MESH_READ_ERROR when the block does not lie in the file or cannot be read; MESH_OUT_OF_MEMORY;
    // MESH_WRONG_TOKEN for a token other than the current one.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;

    bool IsOpen() const { return m_pFile != nullptr; }
    std::uint32_t GetMeshCount() const { return m_nMeshCount; }
    // The index position of a mesh, or -1.
    std::int32_t FindMesh(std::uint32_t meshCode) const;
    // The index entry at a position, or null outside the index.
    const AttrMeshEntry* GetMeshEntry(std::uint32_t position) const {
        return position < m_nMeshCount ? &m_pMeshIndex[position] : nullptr;
    }

    // Whether a record describing a way out of the junction at a route point is the route's own way: the
    // via nodes must be the route's next node points in order (node and mesh), and the final node the one
    // after them. The final node's point is written to exitPoint when it is.
    static bool IsRoutePath(const CRouteNodePoints& route, std::int32_t junctionPoint,
                            std::span<const NodeRef> via, const NodeRef& final, std::int32_t* exitPoint);

protected:
    // A layer without a file; Open gives it one.
    explicit CRoadAttributeLayer(CNaviCommon* common = nullptr);
    // A layer with its file open; throws the framework's user exception when it cannot be opened.
    CRoadAttributeLayer(CNaviCommon* common, const CString& path);
    // Keeps the common services and opens the file; throws the framework's user exception when it cannot
    // be opened (the layer then has no file).
    void Open(CNaviCommon* common, const CString& path);

    // The text of the system-error notice shown when a block does not fit in memory; null shows none.
    virtual const char16_t* MemoryNotice() const { return nullptr; }

    // The cached block of a mesh, loaded on first use; empty when the mesh has none. Valid until the next
    // cache call.
    CAttrBlock GetBlock(std::uint32_t meshCode, std::uint32_t token);

    // The walk of the pair-keyed layers, under the layer lock for its whole run. From the last point back
    // towards the first (or forward from the first), it looks up each pair of consecutive node points as
    // the key (approach node, junction node) in the block of the approach point's mesh, and stops at the
    // first key found: handle then reads its records (under the lock), the untouched blocks are released
    // and the result is 1. 0 when a pair leaves [first, last], the route runs out of node points, or a mesh
    // of the walk has no block.
    using PairHandler = std::function<void(const AttrRoutePair&, const AttrRecordList&)>;
    int WalkRoutePairs(const CRouteNodePoints* route, RoutePosition first, std::int32_t last,
                       std::int32_t direction, const PairHandler& handle);
    // The walk of the single-key layers: node points from the starting one (looked up wherever it lies)
    // towards the first point or the last, the key being the node. skipStartPoint: a forward walk starts
    // after the first position's point unless its offset is exactly 0.0. The untouched blocks are released
    // after a hit and after a walk that ran out; not when a mesh has no block.
    using NodeHandler = std::function<void(const AttrRouteNode&, const AttrRecordList&)>;
    int WalkRouteNodes(const CRouteNodePoints* route, RoutePosition first, std::int32_t last,
                       std::int32_t direction, bool skipStartPoint, const NodeHandler& handle);

    FILE* m_pFile = nullptr;
    AttrMeshEntry* m_pMeshIndex = nullptr; // heap block of m_nMeshCount entries
    std::uint32_t m_nMeshCount = 0;

private:
    std::uint64_t m_nFileSize = 0;
};
