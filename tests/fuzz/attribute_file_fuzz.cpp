// The road attribute files' frame: the mesh index read when a layer opens, every block loaded into the
// cache, every key of it looked up and its records walked, and the route walks over a route through the
// blocks' meshes.
#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "road/road_attribute_layer.h"
#include "route/route_record_node_points.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/attribute_file_writer.h"

#include <memory>

namespace {

constexpr const char16_t* kPath = kLaneFilePath;
// The mesh count comes from the input, so this bound keeps a huge count from stretching one run.
constexpr std::uint32_t kMaxMeshes = 8;

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// The using lines republish these members as public, so that FuzzOne can call them straight on the
// layer.
class CFuzzLayer : public CRoadAttributeLayer {
public:
    explicit CFuzzLayer(const CString& path) : CRoadAttributeLayer(&Common(), path) {}
    using CRoadAttributeLayer::GetBlock;
    using CRoadAttributeLayer::WalkRouteNodes;
    using CRoadAttributeLayer::WalkRoutePairs;
};

// Every record list of a block read as NodeRef items and short texts, as the layers read theirs.
void WalkKeys(const CAttrBlock& block, std::uint32_t keySize) {
    const std::int32_t keys = block.KeyCount(keySize);
    // Starts one before the first key and ends one past the last: two keys give -1, 0, 1 and 2.
    // Pair lookups ask for (k, k + 1), which finds the seed's (0, 1) and (1, 2) but never its (-1,
    // 3).
    for (std::int32_t k = -1; k <= keys; ++k) {
        AttrRecordList list;
        if (keySize == ATTR_PAIR_KEY_SIZE ? block.FindPairKey(k, k + 1, &list)
                                          : block.FindNodeKey(k, &list)) {
            CAttrRecordCursor cursor(list.bytes);
            // The count is file data as well, so the loop also ends once the cursor is no longer
            // Ok.
            for (int r = 0; r < list.count && cursor.Ok(); ++r) {
                std::uint8_t length = 0;
                NodeRef ref{};
                CString text;
                cursor.ReadUInt8(&length);
                cursor.ReadNodeRef(&ref);
                cursor.ReadText(length, &text);
            }
        }
    }
}

// A route of four node points in the file's first mesh, nodes 0 to 3.
RouteRecord RouteIn(std::uint32_t meshCode) {
    RouteRecord route;
    for (std::int32_t i = 0; i < 4; ++i) {
        RouteNode node;
        node.meshCode = meshCode;
        node.nodeIndex = i;
        route.nodes.push_back(node);
        RoutePoint point;
        point.node = i;
        route.points.push_back(point);
    }
    return route;
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    ByteVector records;
    // One record in the order WalkKeys reads it: the text length, the node reference, then the
    // text, whose four bytes match the length 4.
    records.push_back(4);
    AppendNodeRef(records, 1, 533946);
    records.push_back(u'A');
    records.push_back(0);
    records.push_back(u'B');
    records.push_back(0);
    const AttrMeshBlock pairs{533946, {{0, 1, 1, records}, {1, 2, 2, records}, {-1, 3, 0, {}}}, {}};
    const AttrMeshBlock nodes{533946, {{0, 0, 1, records}, {2, 0, 1, records}}, {}};
    ByteVector damaged = AttributeFileBytes({pairs}, AttrKeyKind::Pair);
    damaged[ATTR_INDEX_START + ATTR_MESH_ENTRY_SIZE + 8] = 0xFF; // the first list far behind the block
    return {AsSeed(AttributeFileBytes({pairs, {533947, {}, ByteVector{1, 2, 3}}}, AttrKeyKind::Pair)),
            AsSeed(AttributeFileBytes({nodes}, AttrKeyKind::Node)), AsSeed(damaged)};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    std::unique_ptr<CFuzzLayer> layer;
    try {
        layer = std::make_unique<CFuzzLayer>(CString(kPath));
    } catch (CException& e) {
        e.Delete();
        return;
    }
    const std::uint32_t meshes = std::min(layer->GetMeshCount(), kMaxMeshes);
    // Stays in force when the file has no mesh or its first block is empty, so the route always
    // has a mesh, the one the seeds use.
    std::uint32_t firstMesh = 533946;
    for (std::uint32_t m = 0; m < meshes; ++m) {
        const std::uint32_t code = layer->GetMeshEntry(m)->meshCode;
        // GetBlock needs the token of this Lock, and the block is used only until the Unlock with
        // the same token; keep the key walks between the two.
        const std::uint32_t token = layer->Lock();
        const CAttrBlock block = layer->GetBlock(code, token);
        if (!block.IsEmpty()) {
            firstMesh = m == 0 ? code : firstMesh;
            // Each block is walked under both key sizes, whichever kind the file was written as,
            // so one of the walks splits the keys at the wrong width.
            WalkKeys(block, ATTR_PAIR_KEY_SIZE);
            WalkKeys(block, ATTR_NODE_KEY_SIZE);
        }
        layer->Unlock(token);
    }
    // The node points are built on the route's address, so the route is declared first and
    // outlives them.
    const RouteRecord route = RouteIn(firstMesh);
    const CRouteRecordNodePoints points(&route);
    // The callback's target stays node 3 of mesh 533946 even if the route lies in another mesh, so
    // the path test also meets a node off the route. Its result and exit are ignored.
    layer->WalkRoutePairs(&points, RoutePosition{0, 0.0}, 3, ATTR_WALK_BACKWARD,
                          [&](const AttrRoutePair& pair, const AttrRecordList&) {
                              std::int32_t exit = -1;
                              CRoadAttributeLayer::IsRoutePath(points, pair.junctionPoint, {},
                                                               NodeRef{3, static_cast<std::int32_t>(533946)},
                                                               &exit);
                          });
    layer->WalkRouteNodes(&points, RoutePosition{0, 0.5}, 3, ATTR_WALK_FORWARD, true,
                          [](const AttrRouteNode&, const AttrRecordList&) {});
}
