// The road attribute files' frame: opening the file and its mesh index, loading a mesh block into the cache,
// the key search inside a block, and the walks along the selected route that the layers' queries share.
#include "road/road_attribute_layer.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/mesh_directory.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"

#include <algorithm>

// ---- Reading records

const std::uint8_t* CAttrRecordCursor::Take(std::size_t length) {
    // A failed take is sticky: m_ok stays false, the position stays put and later reads fail as
    // well. A caller can therefore read several fields in a row and test only the last result. The
    // Read methods leave their output untouched when this returns null.
    const std::uint8_t* p = m_ok ? m_bytes.At(static_cast<std::int64_t>(m_position), length) : nullptr;
    if (p == nullptr) {
        m_ok = false;
        return nullptr;
    }
    m_position += length;
    return p;
}

bool CAttrRecordCursor::ReadUInt8(std::uint8_t* out) {
    const std::uint8_t* p = Take(1);
    if (p != nullptr) {
        *out = *p;
    }
    return p != nullptr;
}

bool CAttrRecordCursor::ReadInt8(std::int8_t* out) {
    const std::uint8_t* p = Take(1);
    if (p != nullptr) {
        *out = static_cast<std::int8_t>(*p);
    }
    return p != nullptr;
}

bool CAttrRecordCursor::ReadInt32(std::int32_t* out) {
    const std::uint8_t* p = Take(4);
    if (p != nullptr) {
        *out = ReadInt32Le(p);
    }
    return p != nullptr;
}

// The node is stored first and the mesh code four bytes after it. Both are needed to identify a
// node, as IsRoutePath compares them together.
bool CAttrRecordCursor::ReadNodeRef(NodeRef* out) {
    const std::uint8_t* p = Take(ATTR_NODE_REF_SIZE);
    if (p != nullptr) {
        out->node = ReadInt32Le(p);
        out->meshCode = ReadInt32Le(p + 4);
    }
    return p != nullptr;
}

bool CAttrRecordCursor::ReadText(std::size_t byteLength, CString* out) {
    const std::uint8_t* p = Take(byteLength);
    if (p != nullptr) {
        *out = RoadText(p, static_cast<int>(byteLength));
    }
    return p != nullptr;
}

// ---- Keys of a block

std::int32_t CAttrBlock::KeyCount(std::uint32_t keySize) const {
    // The block stores no key count. The keys stand at its start and the first record list follows
    // them, so the list offset in the first key, divided by the key size, is the number of keys:
    // an offset of ten key sizes means ten keys. A block too short for one key has none.
    const std::uint8_t* first = m_bytes.At(0, keySize);
    if (first == nullptr) {
        return 0;
    }
    // A pair key holds two 4-byte numbers before its list offset, a node key only one.
    const std::uint32_t listField = keySize == ATTR_PAIR_KEY_SIZE ? 8 : 4;
    const std::uint32_t declared = ReadUInt32Le(first + listField) / keySize;
    // The first list may claim to start beyond the block: only the keys the block holds are searched.
    return static_cast<std::int32_t>(std::min<std::uint64_t>(declared, m_bytes.Size() / keySize));
}

// Finds the first key that is not below the wanted one, so the keys must ascend in the order that
// below tests. With keys 10, 20, 20, 40 and 20 wanted, low and high go from 0 and 3 to 0 and 1,
// then meet at 1, the first of the duplicates. With 50 wanted they meet at 3, the last key,
// although it is below too; that is why equal must still confirm the hit.
template <typename Below, typename Equal>
bool CAttrBlock::FindKey(std::uint32_t keySize, std::uint32_t listField, Below below, Equal equal,
                         AttrRecordList* out) const {
    const std::int32_t count = KeyCount(keySize);
    if (count <= 0) {
        return false;
    }
    const std::uint8_t* keys = m_bytes.Bytes();
    std::int32_t low = 0;
    std::int32_t high = count - 1;
    while (low < high) {
        const std::int32_t middle = low + (high - low) / 2;
        if (below(keys + static_cast<std::size_t>(middle) * keySize)) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const std::uint8_t* key = keys + static_cast<std::size_t>(low) * keySize;
    if (!equal(key)) {
        return false;
    }
    // A list offset outside the block gives an empty table, but the key still counts as found and
    // the count is passed on as stored. The count is the key's last byte, so a list has at most
    // 255 records.
    const std::uint32_t listOffset = ReadUInt32Le(key + listField);
    const std::uint8_t* list = m_bytes.At(listOffset, 0);
    out->bytes = list != nullptr ? CRoadTable(list, m_bytes.Size() - listOffset) : CRoadTable();
    out->count = key[keySize - 1];
    return true;
}

bool CAttrBlock::FindPairKey(std::int32_t key1, std::int32_t key2, AttrRecordList* out) const {
    return FindKey(
        ATTR_PAIR_KEY_SIZE, 8,
        [=](const std::uint8_t* k) {
            // Pairs are ordered by the first number and, where that is equal, by the second, both
            // signed: (5, 9) comes before (6, 1).
            const std::int32_t a = ReadInt32Le(k);
            return a < key1 || (a == key1 && ReadInt32Le(k + 4) < key2);
        },
        [=](const std::uint8_t* k) { return ReadInt32Le(k) == key1 && ReadInt32Le(k + 4) == key2; }, out);
}

bool CAttrBlock::FindNodeKey(std::int32_t key, AttrRecordList* out) const {
    return FindKey(
        ATTR_NODE_KEY_SIZE, 4, [=](const std::uint8_t* k) { return ReadInt32Le(k) < key; },
        [=](const std::uint8_t* k) { return ReadInt32Le(k) == key; }, out);
}

// ---- The layer and its file

CRoadAttributeLayer::CRoadAttributeLayer(CNaviCommon* common) {
    m_pCommon = common;
}

CRoadAttributeLayer::CRoadAttributeLayer(CNaviCommon* common, const CString& path) {
    Open(common, path);
}

// Throws when the file cannot be opened or its index cannot be read. The destructor does not run
// if that happens in the constructor, so OpenFile has to release the file and the index itself
// before it returns null.
void CRoadAttributeLayer::Open(CNaviCommon* common, const CString& path) {
    m_pCommon = common;
    m_pFile = OpenFile(path);
    if (m_pFile == nullptr) {
        AfxThrowUserException();
    }
}

CRoadAttributeLayer::~CRoadAttributeLayer() {
    CloseFile(m_pFile);
    m_pFile = nullptr;
}

// Reads the mesh index into m_pMeshIndex and returns the open file, which the caller has to store.
// m_nMeshCount is set only once the whole index has been decoded, so a failed open leaves no count
// without entries behind it.
FILE* CRoadAttributeLayer::OpenFile(const CString& path) {
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    const std::int64_t fileSize = StreamSize(file);
    std::uint8_t head[ATTR_INDEX_START];
    if (fileSize < ATTR_INDEX_START || !ReadExactly(file, head, sizeof head)) {
        CloseFile(file);
        return nullptr;
    }
    const std::uint32_t count = ReadUInt32Le(head + ATTR_HEADER_SIZE);
    // The index must lie in the file before anything is allocated for it.
    const std::uint64_t indexBytes = std::uint64_t{count} * ATTR_MESH_ENTRY_SIZE;
    // The subtraction cannot wrap, because a file shorter than ATTR_INDEX_START was turned away
    // above. The count must also fit a signed 32-bit number, since FindMesh returns positions as
    // such and a negative one means not found.
    if (indexBytes > static_cast<std::uint64_t>(fileSize) - ATTR_INDEX_START || count > INT32_MAX) {
        CloseFile(file);
        return nullptr;
    }
    FreeBlock(m_pMeshIndex);
    m_pMeshIndex = nullptr;
    m_nMeshCount = 0;
    if (count > 0) {
        auto* raw = static_cast<std::uint8_t*>(AllocateBlock(static_cast<std::size_t>(indexBytes)));
        m_pMeshIndex = static_cast<AttrMeshEntry*>(AllocateBlock(count * sizeof(AttrMeshEntry)));
        if (raw == nullptr || m_pMeshIndex == nullptr ||
            !ReadExactly(file, raw, static_cast<std::size_t>(indexBytes))) {
            // Only the raw bytes are freed here: CloseFile frees m_pMeshIndex along with closing
            // the file.
            FreeBlock(raw);
            CloseFile(file);
            return nullptr;
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* p = raw + std::size_t{i} * ATTR_MESH_ENTRY_SIZE;
            // Decoded field by field, so that neither the byte order of the machine nor padding in
            // AttrMeshEntry matters.
            m_pMeshIndex[i] = AttrMeshEntry{ReadUInt32Le(p), ReadUInt32Le(p + 4), ReadUInt32Le(p + 8)};
        }
        FreeBlock(raw);
    }
    m_nMeshCount = count;
    // Kept so that LoadMeshData can check each block against the end of the file.
    m_nFileSize = static_cast<std::uint64_t>(fileSize);
    return file;
}

// Accepts null and drops the index in either case. It does not clear m_pFile, which is left to the
// caller.
void CRoadAttributeLayer::CloseFile(FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
    FreeBlock(m_pMeshIndex);
    m_pMeshIndex = nullptr;
    m_nMeshCount = 0;
}

std::int32_t CRoadAttributeLayer::FindMesh(std::uint32_t meshCode) const {
    return FindMeshInDirectory(m_pMeshIndex, m_nMeshCount, meshCode);
}

int CRoadAttributeLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    // The index is also null for a valid file that lists no meshes.
    if (m_pFile == nullptr || m_pMeshIndex == nullptr) {
        return MESH_NOT_IN_FILE;
    }
    const std::int32_t position = FindMesh(meshCode);
    if (position < 0) {
        return MESH_NOT_IN_FILE;
    }
    const AttrMeshEntry& mesh = m_pMeshIndex[position];
    InitEntry(entry, meshCode, position, token);
    entry->size = mesh.size;
    if (mesh.size == 0) {
        return MESH_NOT_IN_FILE;
    }
    // A block that does not lie in the file is a read error before any memory is taken for it.
    if (std::uint64_t{mesh.offset} + mesh.size > m_nFileSize) {
        // The sum is formed in 64 bits. In 32 bits an offset of 0xFFFFFF00 and a size of 0x200
        // would wrap to 0x100 and pass as lying in the file.
        entry->size = 0;
        return MESH_READ_ERROR;
    }
    void* block = ResizeBlock(entry->pData, 0, mesh.size);
    if (block == nullptr) {
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        entry->size = 0;
        if (MemoryNotice() != nullptr && m_pCommon != nullptr) {
            m_pCommon->ShowSystemError(CString(MemoryNotice()));
        }
        return MESH_OUT_OF_MEMORY;
    }
    entry->pData = block;
    if (!ReadStreamAt(m_pFile, m_nFileSize, mesh.offset, block, mesh.size)) {
        // The pointer and the size are cleared together, so that GetBlock returns an empty block
        // instead of bytes that were not fully read.
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        entry->size = 0;
        return MESH_READ_ERROR;
    }
    return MESH_LOADED;
}

// An empty block stands for every reason a mesh has no data, be it absent from the file or failed
// to load; the route walks treat these alike and stop.
CAttrBlock CRoadAttributeLayer::GetBlock(std::uint32_t meshCode, std::uint32_t token) {
    const MeshCacheEntry* entry = GetMeshData(meshCode, token);
    if (entry == nullptr || entry->pData == nullptr) {
        return {};
    }
    return CAttrBlock(static_cast<const std::uint8_t*>(entry->pData), entry->size);
}

// ---- The walks along the route

namespace {

// The layer lock for one query, given back on every way out.
class CQueryLock {
public:
    explicit CQueryLock(CMeshLayer& layer) : m_layer(layer), m_token(layer.Lock()) {}
    ~CQueryLock() { m_layer.Unlock(m_token); }
    // A copy would give the same token back twice.
    CQueryLock(const CQueryLock&) = delete;
    CQueryLock& operator=(const CQueryLock&) = delete;
    std::uint32_t Token() const { return m_token; }
    void ReleaseUnused() { m_layer.ReleaseUnused(m_token); }

private:
    CMeshLayer& m_layer;
    std::uint32_t m_token;
};

// The node point next to a point in the walk's direction: negative when there is none.
std::int32_t NextNodePoint(const CRouteNodePoints& route, std::int32_t point, std::int32_t step,
                           std::int32_t* node) {
    // The step serves both to leave the current point and as the search direction: from point 7
    // with step -1 the search starts at 6 and goes down.
    return route.FindNodePoint(point + step, node, step);
}

} // namespace

// Slides a window of two successive node points along the route and calls handle for the first
// pair that has a key, then returns 1; otherwise it returns 0. With node points 3, 8 and 12, a
// forward walk tries (3, 8) and then (8, 12), a backward walk the reverse. The approach is the
// earlier point of the route in both directions, because the key is directed.
int CRoadAttributeLayer::WalkRoutePairs(const CRouteNodePoints* route, RoutePosition first, std::int32_t last,
                                        std::int32_t direction, const PairHandler& handle) {
    if (route == nullptr) {
        return 0;
    }
    CQueryLock lock(*this);
    const bool forward = direction == ATTR_WALK_FORWARD;
    AttrRoutePair pair{};
    if (forward) {
        pair.approachPoint = route->FindNodePoint(first.index, &pair.approachNode, 1);
        if (pair.approachPoint < 0) {
            return 0;
        }
        pair.junctionPoint = NextNodePoint(*route, pair.approachPoint, 1, &pair.junctionNode);
    } else {
        pair.junctionPoint = route->FindNodePoint(last, &pair.junctionNode, -1);
        if (pair.junctionPoint < 0) {
            return 0;
        }
        pair.approachPoint = NextNodePoint(*route, pair.junctionPoint, -1, &pair.approachNode);
    }
    // Each node point has one node, so the walk ends after as many steps as the route has points.
    while (pair.approachPoint >= 0 && pair.junctionPoint >= 0 && pair.approachPoint >= first.index &&
           pair.junctionPoint <= last) {
        // A pair is looked up in the mesh of its approach node only.
        pair.approachMesh = route->GetNodeMeshAt(pair.approachPoint);
        const CAttrBlock block = GetBlock(pair.approachMesh, lock.Token());
        if (block.IsEmpty()) {
            return 0; // a mesh of the route without data ends the walk
        }
        AttrRecordList list;
        if (block.FindPairKey(pair.approachNode, pair.junctionNode, &list)) {
            // The handler runs under the layer lock and before unused blocks are released, because
            // the list was made from the cached block's bytes.
            handle(pair, list);
            lock.ReleaseUnused();
            return 1;
        }
        if (forward) {
            // The old junction becomes the new approach, so the windows overlap by one node and no
            // pair is left out.
            pair.approachPoint = pair.junctionPoint;
            pair.approachNode = pair.junctionNode;
            pair.junctionPoint = NextNodePoint(*route, pair.junctionPoint, 1, &pair.junctionNode);
        } else {
            pair.junctionPoint = pair.approachPoint;
            pair.junctionNode = pair.approachNode;
            pair.approachPoint = NextNodePoint(*route, pair.approachPoint, -1, &pair.approachNode);
        }
    }
    return 0;
}

// The counterpart of WalkRoutePairs for records keyed by a single node: handle is called at most
// once, for the first node met that has a key.
int CRoadAttributeLayer::WalkRouteNodes(const CRouteNodePoints* route, RoutePosition first, std::int32_t last,
                                        std::int32_t direction, bool skipStartPoint,
                                        const NodeHandler& handle) {
    if (route == nullptr) {
        return 0;
    }
    CQueryLock lock(*this);
    const bool forward = direction == ATTR_WALK_FORWARD;
    const std::int32_t step = forward ? 1 : -1;
    AttrRouteNode at{};
    if (forward) {
        // With a non-zero offset the position already lies past its point, so the caller may have
        // that point left out: index 4 with offset 2.5 starts at 5, with offset 0.0 at 4. A
        // backward walk starts from last and ignores this.
        const std::int32_t start = skipStartPoint && first.offset != 0.0 ? first.index + 1 : first.index;
        at.point = route->FindNodePoint(start, &at.node, 1);
    } else {
        at.point = route->FindNodePoint(last, &at.node, -1);
    }
    if (at.point < 0) {
        return 0;
    }
    while (true) {
        at.meshCode = route->GetNodeMeshAt(at.point);
        const CAttrBlock block = GetBlock(at.meshCode, lock.Token());
        if (block.IsEmpty()) {
            return 0;
        }
        AttrRecordList list;
        if (block.FindNodeKey(at.node, &list)) {
            handle(at, list);
            lock.ReleaseUnused();
            return 1;
        }
        at.point = NextNodePoint(*route, at.point, step, &at.node);
        // Both limits are inclusive: a node point exactly at last, or at first.index, is still
        // looked up.
        if (at.point < 0 || (forward ? at.point > last : at.point < first.index)) {
            break;
        }
    }
    lock.ReleaseUnused();
    return 0;
}

// Tests whether the route, from the junction on, passes the via nodes in order and then the final
// node, with no other node point between. If the next node points are 8, 11 and 15, two via nodes
// must match 8 and 11 and the final one 15. With an empty via the final node must come directly
// after the junction. exitPoint is written only on success.
bool CRoadAttributeLayer::IsRoutePath(const CRouteNodePoints& route, std::int32_t junctionPoint,
                                      std::span<const NodeRef> via, const NodeRef& final,
                                      std::int32_t* exitPoint) {
    // The point is tested first, so that no mesh is asked for at a negative index. Node numbers
    // count within a mesh, so the mesh must match as well.
    const auto isNodeAt = [&](std::int32_t point, std::int32_t node, const NodeRef& ref) {
        return point >= 0 && node == ref.node &&
               route.GetNodeMeshAt(point) == static_cast<std::uint32_t>(ref.meshCode);
    };
    std::int32_t at = junctionPoint;
    for (const NodeRef& item : via) {
        std::int32_t node = -1;
        at = route.FindNodePoint(at + 1, &node, 1);
        if (!isNodeAt(at, node, item)) {
            return false;
        }
    }
    std::int32_t node = -1;
    const std::int32_t exit = route.FindNodePoint(at + 1, &node, 1);
    if (!isNodeAt(exit, node, final)) {
        return false;
    }
    if (exitPoint != nullptr) {
        *exitPoint = exit;
    }
    return true;
}
