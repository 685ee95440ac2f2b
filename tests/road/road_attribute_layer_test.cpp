// The road attribute files' frame: opening the file, loading mesh blocks, the key search bounded by the
// block, and the walks along a route's node points with the path test.
#include "common/navi_common.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "road/road_attribute_layer.h"
#include "route/route_record_node_points.h"
#include "tests/fixtures/sketch_route.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/attribute_file_writer.h"
#include "tools/writers/little_endian_bytes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr const char16_t* kPath = u"\\Storage Card\\road_data\\road.tst";
constexpr std::uint32_t kMesh = 533946;

class CTestAttributeLayer : public CRoadAttributeLayer {
public:
    CTestAttributeLayer(CNaviCommon* common, const CString& path) : CRoadAttributeLayer(common, path) {}
    using CRoadAttributeLayer::GetBlock;
    using CRoadAttributeLayer::WalkRouteNodes;
    using CRoadAttributeLayer::WalkRoutePairs;
};

// A list of n records of one byte each, the bytes 1, 2, ... n.
AttrKeyRecords Key(std::int32_t key1, std::int32_t key2, std::uint8_t n) {
    AttrKeyRecords key{key1, key2, n, {}};
    for (std::uint8_t i = 1; i <= n; ++i) {
        key.records.push_back(i);
    }
    return key;
}

// The key index of a raw block: {key1, key2, list offset, 0, count} per key.
ByteVector PairKeyBytes(std::initializer_list<std::array<std::int64_t, 4>> keys) {
    ByteVector bytes;
    for (const auto& k : keys) {
        AppendLe(bytes, static_cast<std::int32_t>(k[0]));
        AppendLe(bytes, static_cast<std::int32_t>(k[1]));
        AppendLe(bytes, static_cast<std::uint32_t>(k[2]));
        AppendLe(bytes, std::uint32_t{0});
        AppendLe(bytes, static_cast<std::uint8_t>(k[3]));
    }
    return bytes;
}

class RoadAttributeLayerTest : public testing::Test {
protected:
    std::unique_ptr<CTestAttributeLayer> Open(const ByteVector& bytes) {
        m_device.WriteFile(kPath, std::string(bytes.begin(), bytes.end()));
        return std::make_unique<CTestAttributeLayer>(&m_common, CString(kPath));
    }
    // The records of a key found in a mesh's block, as text ("1 2 3"); "miss" when the key is not there.
    static std::string Lookup(CTestAttributeLayer& layer, std::uint32_t mesh, std::int32_t key1,
                              std::int32_t key2, bool pair = true) {
        const std::uint32_t token = layer.Lock();
        const CAttrBlock block = layer.GetBlock(mesh, token);
        AttrRecordList list;
        std::string text = "miss";
        if (pair ? block.FindPairKey(key1, key2, &list) : block.FindNodeKey(key1, &list)) {
            text = std::to_string(list.count) + ":";
            CAttrRecordCursor cursor(list.bytes);
            std::uint8_t byte = 0;
            for (int i = 0; i < list.count && cursor.ReadUInt8(&byte); ++i) {
                text += " " + std::to_string(byte);
            }
        }
        layer.Unlock(token);
        return text;
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

TEST_F(RoadAttributeLayerTest, AFileThatCannotBeOpenedWholeThrows) {
    const ByteVector good = AttributeFileBytes({{kMesh, {Key(1, 2, 1)}, {}}}, AttrKeyKind::Pair);
    ByteVector shortHeader(83, 0);
    ByteVector longIndex = good;
    PatchLe(longIndex, ATTR_HEADER_SIZE, std::uint32_t{3}); // three entries, one stored
    ByteVector hugeIndex = good;
    PatchLe(hugeIndex, ATTR_HEADER_SIZE, std::uint32_t{0xFFFFFFFF});
    for (const ByteVector* bytes : {&shortHeader, &longIndex, &hugeIndex}) {
        EXPECT_THROW(Open(*bytes), CUserException);
    }
    EXPECT_THROW(CTestAttributeLayer(&m_common, CString(u"\\Storage Card\\road_data\\none")), CUserException);
    EXPECT_NO_THROW(Open(good));
}

TEST_F(RoadAttributeLayerTest, BlocksLoadOnlyWhenTheyLieInTheFile) {
    ByteVector bytes = AttributeFileBytes(
        {{kMesh, {Key(1, 2, 1)}, {}}, {kMesh + 1, {}, ByteVector{}}, {kMesh + 2, {Key(1, 2, 1)}, {}}},
        AttrKeyKind::Pair);
    // The third block claims to run past the end of the file.
    PatchLe(bytes, ATTR_INDEX_START + 2 * ATTR_MESH_ENTRY_SIZE + 8, std::uint32_t{0x7FFFFFFF});
    auto layer = Open(bytes);
    const struct {
        std::uint32_t mesh;
        int result;
    } cases[] = {{kMesh, MESH_LOADED},
                 {kMesh + 1, MESH_NOT_IN_FILE},
                 {kMesh + 2, MESH_READ_ERROR},
                 {kMesh + 3, MESH_NOT_IN_FILE}};
    for (const auto& c : cases) {
        const std::uint32_t token = layer->Lock();
        MeshCacheEntry entry{};
        EXPECT_EQ(layer->LoadMeshData(c.mesh, &entry, token), c.result) << c.mesh;
        EXPECT_EQ(layer->LoadMeshData(c.mesh, &entry, token + 1), MESH_WRONG_TOKEN);
        layer->FreeEntry(&entry, token);
        layer->Unlock(token);
    }
    // A block that does not fit in memory leaves the entry without data.
    {
        const std::uint32_t token = layer->Lock();
        MeshCacheEntry entry{};
        FailOneAllocationAfter(0);
        EXPECT_EQ(layer->LoadMeshData(kMesh, &entry, token), MESH_OUT_OF_MEMORY);
        StopFailingAllocations();
        EXPECT_EQ(entry.pData, nullptr);
        layer->FreeEntry(&entry, token);
        layer->Unlock(token);
    }
    // An empty index finds no mesh at all.
    auto empty = Open(AttributeFileBytes({}, AttrKeyKind::Pair));
    EXPECT_EQ(Lookup(*empty, kMesh, 1, 2), "miss");
}

TEST_F(RoadAttributeLayerTest, KeysAreFoundBySignedOrderAndBoundedByTheBlock) {
    auto layer = Open(AttributeFileBytes(
        {{kMesh, {Key(0, 5, 1), Key(-1, 7, 2), Key(0, -3, 3), Key(2, 2, 0), Key(9, 1, 4)}, {}},
         // The first key's list offset (10) is below the key size: the index holds no key.
         {kMesh + 1, {}, PairKeyBytes({{1, 2, 10, 1}})},
         // Two keys whose first list claims to start far behind the block: only whole keys are searched.
         {kMesh + 2, {}, PairKeyBytes({{1, 2, 1000000, 1}, {3, 4, 34, 200}})},
         // The second key's list starts outside the block and the first claims more records than it holds.
         {kMesh + 3,
          {},
          [] {
              ByteVector b = PairKeyBytes({{1, 1, 34, 5}, {2, 2, 5000, 1}});
              b.push_back(42);
              return b;
          }()}},
        AttrKeyKind::Pair));
    const struct {
        std::uint32_t mesh;
        std::int32_t key1;
        std::int32_t key2;
        const char* found;
    } cases[] = {
        {kMesh, -1, 7, "2: 1 2"},    {kMesh, 0, -3, "3: 1 2 3"}, {kMesh, 0, 5, "1: 1"},
        {kMesh, 9, 1, "4: 1 2 3 4"}, {kMesh, 2, 2, "0:"},        {kMesh, 5, 0, "miss"},
        {kMesh, 1, 9, "miss"},       {kMesh, 10, 0, "miss"},     {kMesh, -2, 0, "miss"},
        {kMesh + 1, 1, 2, "miss"},   {kMesh + 2, 3, 4, "200:"},  {kMesh + 2, 1, 2, "1:"},
        {kMesh + 3, 1, 1, "5: 42"},  {kMesh + 3, 2, 2, "1:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lookup(*layer, c.mesh, c.key1, c.key2), c.found)
            << c.mesh << " " << c.key1 << "," << c.key2;
    }
}

TEST_F(RoadAttributeLayerTest, NodeKeysAreSingleSignedKeys) {
    auto layer = Open(
        AttributeFileBytes({{kMesh, {Key(-4, 0, 1), Key(3, 0, 2), Key(8, 0, 1)}, {}}}, AttrKeyKind::Node));
    EXPECT_EQ(Lookup(*layer, kMesh, -4, 0, false), "1: 1");
    EXPECT_EQ(Lookup(*layer, kMesh, 3, 0, false), "2: 1 2");
    EXPECT_EQ(Lookup(*layer, kMesh, 5, 0, false), "miss");
    EXPECT_EQ(Lookup(*layer, kMesh, 9, 0, false), "miss");
}

// A straight road through five nodes; the east half lies in the next mesh (the edge cuts C-D at X).
const CRoadSketch& TwoMeshRoad() {
    static const CRoadSketch sketch(R"(
        A---B---C-------D---E
    )",
                                    "ABCDE", RoadSketchGrid{kMesh, {9000, 500}, 100});
    return sketch;
}

class RouteWalkTest : public RoadAttributeLayerTest {
protected:
    std::int32_t NodeOf(const char* letter, std::uint32_t mesh = 0) const {
        return TwoMeshRoad().Node(letter, mesh).node;
    }
    // The route point that carries a letter's node.
    std::int32_t PointOf(const char* letter) const {
        const MapPoint p = TwoMeshRoad().Point(letter);
        for (std::int32_t i = 0; i < m_route.PointCount(); ++i) {
            if (const MapPoint q = m_route.points[static_cast<std::size_t>(i)].point;
                q.x == p.x && q.y == p.y) {
                return i;
            }
        }
        return -1;
    }
    // The walk's answer with the approach and junction points of the key found: "C-D" or "none".
    std::string WalkPairs(CTestAttributeLayer& layer, std::int32_t first, std::int32_t last) {
        std::string found = "none";
        const int result =
            layer.WalkRoutePairs(&m_points, RoutePosition{first, 0.0}, last, ATTR_WALK_BACKWARD,
                                 [&](const AttrRoutePair& pair, const AttrRecordList&) {
                                     found = Letter(pair.approachPoint) + "-" + Letter(pair.junctionPoint);
                                 });
        EXPECT_EQ(result, found == "none" ? 0 : 1);
        return found;
    }
    std::string Letter(std::int32_t point) const {
        for (const char* letter : {"A", "B", "C", "D", "E"}) {
            if (PointOf(letter) == point) {
                return letter;
            }
        }
        return "?";
    }

    RouteRecord m_route = SketchRoute(TwoMeshRoad(), "ABCDE");
    CRouteRecordNodePoints m_points{&m_route};
    std::uint32_t m_east = TwoMeshRoad().MeshCodes().back();
};

TEST_F(RouteWalkTest, PairWalkFindsTheLastKeyedPairBetweenTheLimits) {
    const std::int32_t a = NodeOf("A");
    const std::int32_t b = NodeOf("B");
    const std::int32_t c = NodeOf("C");
    auto layer = Open(AttributeFileBytes({{kMesh, {Key(a, b, 1), Key(b, c, 1), Key(b, a, 1)}, {}},
                                          {m_east, {Key(NodeOf("D", m_east), NodeOf("E", m_east), 0)}, {}}},
                                         AttrKeyKind::Pair));
    const std::int32_t end = m_route.PointCount() - 1;
    EXPECT_EQ(WalkPairs(*layer, 0, end), "D-E");
    EXPECT_EQ(WalkPairs(*layer, 0, PointOf("D")), "B-C");
    EXPECT_EQ(WalkPairs(*layer, 0, PointOf("C")), "B-C");
    EXPECT_EQ(WalkPairs(*layer, 0, PointOf("B")), "A-B");
    EXPECT_EQ(WalkPairs(*layer, PointOf("C"), PointOf("D")), "none"); // C-X-D has no key
    EXPECT_EQ(WalkPairs(*layer, PointOf("B"), PointOf("B")), "none"); // one node point: no pair
}

TEST_F(RouteWalkTest, AMeshWithoutBlockEndsThePairWalk) {
    auto layer =
        Open(AttributeFileBytes({{kMesh, {Key(NodeOf("A"), NodeOf("B"), 1)}, {}}}, AttrKeyKind::Pair));
    EXPECT_EQ(WalkPairs(*layer, 0, PointOf("C")), "A-B");
    EXPECT_EQ(WalkPairs(*layer, 0, m_route.PointCount() - 1), "none");
}

TEST_F(RouteWalkTest, NodeWalkStartsAtTheFirstOrLastNodePoint) {
    auto layer = Open(AttributeFileBytes(
        {{kMesh, {Key(NodeOf("B"), 0, 1), Key(NodeOf("C"), 0, 1)}, {}}, {m_east, {Key(-7, 0, 1)}, {}}},
        AttrKeyKind::Node));
    const auto walk = [&](RoutePosition first, std::int32_t last, std::int32_t direction, bool skip) {
        std::string found = "none";
        layer->WalkRouteNodes(
            &m_points, first, last, direction, skip,
            [&](const AttrRouteNode& at, const AttrRecordList&) { found = Letter(at.point); });
        return found;
    };
    EXPECT_EQ(walk({0, 0.0}, PointOf("D"), ATTR_WALK_BACKWARD, false), "C");
    EXPECT_EQ(walk({PointOf("D"), 0.0}, PointOf("D"), ATTR_WALK_BACKWARD, false), "none");
    EXPECT_EQ(walk({PointOf("B"), 0.0}, PointOf("E"), ATTR_WALK_FORWARD, true), "B");
    EXPECT_EQ(walk({PointOf("B"), 0.5}, PointOf("E"), ATTR_WALK_FORWARD, true), "C");
    // The starting node point is looked up wherever it lies, the next one only up to the last point.
    EXPECT_EQ(walk({PointOf("B"), 0.5}, PointOf("B"), ATTR_WALK_FORWARD, true), "C");
    EXPECT_EQ(walk({PointOf("D"), 0.0}, PointOf("D"), ATTR_WALK_FORWARD, true), "none");
}

TEST_F(RouteWalkTest, PathTestFollowsTheRoutesNextNodePoints) {
    const std::uint32_t east = m_east;
    const std::int32_t junction = PointOf("B");
    const NodeRef c{NodeOf("C"), static_cast<std::int32_t>(kMesh)};
    // The node point after C is the edge node, then D in the east mesh.
    std::int32_t edgeNode = -1;
    const std::int32_t edgePoint = m_points.FindNodePoint(PointOf("C") + 1, &edgeNode, 1);
    const NodeRef edge{edgeNode, static_cast<std::int32_t>(m_points.GetNodeMeshAt(edgePoint))};
    const NodeRef d{NodeOf("D", east), static_cast<std::int32_t>(east)};
    std::int32_t exit = -1;
    EXPECT_TRUE(CRoadAttributeLayer::IsRoutePath(m_points, junction, {}, c, &exit));
    EXPECT_EQ(exit, PointOf("C"));
    const NodeRef via[] = {c, edge};
    EXPECT_TRUE(CRoadAttributeLayer::IsRoutePath(m_points, junction, via, d, &exit));
    EXPECT_EQ(exit, PointOf("D"));
    const NodeRef wrongMesh{d.node, static_cast<std::int32_t>(kMesh)};
    EXPECT_FALSE(CRoadAttributeLayer::IsRoutePath(m_points, junction, via, wrongMesh, &exit));
    const NodeRef skipsEdge[] = {c};
    EXPECT_FALSE(CRoadAttributeLayer::IsRoutePath(m_points, junction, skipsEdge, d, &exit));
    EXPECT_FALSE(CRoadAttributeLayer::IsRoutePath(m_points, PointOf("E"), {}, d, &exit)); // nothing after E
}

} // namespace
