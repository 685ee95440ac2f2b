// Single records read straight from the files: node positions and intersection names, link shapes,
// sections, junction names and road names.
#include "tests/road/road_test_support.h"

namespace {

constexpr std::size_t kNodeInfoNameLength = 4; // byte 4 of a NodeInfo record

// The constructor puts the same four-mesh network on the device before every test. A test that
// needs other data writes it over those files and opens a network afterwards; the two that damage
// records patch a copy from Files(), so the sketch keeps its own data.
class RoadRecordReadersTest : public testing::Test {
protected:
    RoadRecordReadersTest() { m_sketch.Write(m_device); }

    // The RoadNode and RoadLinkExt records of a node and a link of a mesh, from the cache.
    RoadNode NodeRecord(CRoadNetwork& network, RoadNodeRef ref) {
        // The record is copied into a local, so the returned value does not point into the cached
        // table. The helper returns a value, which rules out ASSERT_ macros; a failed load or
        // lookup is recorded by EXPECT_ and the test goes on.
        CLockedMesh mesh(network, ref.meshCode);
        EXPECT_EQ(mesh.Load(ROAD_TABLE_NODE, 5), MESH_LOADED);
        RoadNode node{};
        EXPECT_TRUE(GetRoadNode(mesh.Data().Nodes(), ref.node, &node));
        return node;
    }
    RoadLinkExt LinkExtra(CRoadNetwork& network, RoadLinkRef ref) {
        CLockedMesh mesh(network, ref.meshCode);
        EXPECT_EQ(mesh.Load(ROAD_TABLE_LINK_EXT, 5), MESH_LOADED);
        RoadLinkExt extra{};
        EXPECT_TRUE(GetRoadLinkExt(mesh.Data().LinkExtras(), ref.link, &extra));
        return extra;
    }

    // All three members are built before the constructor body runs, so the sketch can be written
    // to the device there. Networks are locals of the test bodies and are gone before m_common,
    // whose address they were given.
    CTempDevice m_device;
    CNaviCommon m_common;
    CRoadSketch m_sketch = FourMeshNetwork();
};

} // namespace

TEST_F(RoadRecordReadersTest, NodeInfoGivesThePositionAndTheIntersectionName) {
    const auto network = OpenRoadNetwork(&m_common);
    const std::int32_t southWest = network->FindMesh(kSouthWest);
    const RoadNode n = NodeRecord(*network, m_sketch.Node("N"));
    std::int32_t x = -1;
    std::int32_t y = -1;
    CString name(u"old");
    ASSERT_EQ(network->ReadNodeInfo(southWest, n.nodeInfoOffset, &x, &y, &name), 1);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 7000);
    EXPECT_EQ(name, CString(u"中央交差点"));
    // x and the name are optional outputs: null pointers are accepted and the call still reports
    // success.
    EXPECT_EQ(network->ReadNodeInfo(southWest, n.nodeInfoOffset, nullptr, &y, nullptr), 1);

    // A node without a name.
    const RoadNode v = NodeRecord(*network, m_sketch.Node("V"));
    // name still holds the text of N from the first read, so an empty result here shows that a
    // record without a name clears the output.
    ASSERT_EQ(network->ReadNodeInfo(southWest, v.nodeInfoOffset, &x, &y, &name), 1);
    EXPECT_EQ(x, 5000);
    EXPECT_EQ(y, 1000);
    EXPECT_TRUE(name.IsEmpty());

    // No record: a negative offset, or one outside the mesh's table.
    const std::int32_t tableSize = network->GetTableSize(southWest, ROAD_TABLE_NODE_INFO, 5);
    // tableSize is the first byte past the table. tableSize - 2 starts inside it but leaves two
    // bytes, too few to reach even the length at byte 4.
    for (const std::int32_t offset : {-1, tableSize, tableSize - 2}) {
        // Refilled on each pass, because the failed read before it has emptied the name.
        name = u"old";
        EXPECT_EQ(network->ReadNodeInfo(southWest, offset, &x, &y, &name), 0) << offset;
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_TRUE(name.IsEmpty());
    }
}

TEST_F(RoadRecordReadersTest, AnOddNameLengthDropsTheLastByte) {
    const auto probe = OpenRoadNetwork(&m_common);
    // The offset is taken from the intact files and stays valid for the patched ones, since the
    // patch overwrites one byte in place and moves no record.
    const std::int32_t offset = NodeRecord(*probe, m_sketch.Node("N")).nodeInfoOffset;
    RoadDataFiles files = m_sketch.Files();
    // The length counts bytes, two to a UTF-16 character: 5 bytes hold two whole characters and
    // one stray byte, so two of the five characters remain.
    PatchUInt8(files.data, files.EntryOf(kSouthWest).nodeInfo.offset + offset + kNodeInfoNameLength, 5);
    files.Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    CString name;
    ASSERT_EQ(network->ReadNodeInfo(network->FindMesh(kSouthWest), offset, nullptr, nullptr, &name), 1);
    EXPECT_EQ(name, CString(u"中央"));
}

TEST_F(RoadRecordReadersTest, ShapesSectionsAndJunctionNamesOfALink) {
    const auto network = OpenRoadNetwork(&m_common);
    const RoadLinkRef hp = m_sketch.Link("HP");
    const std::int32_t mesh = network->FindMesh(hp.meshCode);
    const RoadLinkExt extra = LinkExtra(*network, hp);

    LinkShapeHeader header{};
    LinkShapePoint points[4] = {};
    ASSERT_EQ(network->ReadLinkShape(mesh, extra.shapeOffset, &header, points, 4), 1);
    EXPECT_EQ(header.nameOffset, m_sketch.NameOffset(u"名神高速", 1));
    EXPECT_EQ(header.pointCount, 2);
    // Both directions look from an end into the link: 45 * 2 = 90 degrees at the start and 135 * 2
    // = 270 degrees at the end, back towards the start.
    EXPECT_EQ(header.fromDirection, 45); // east, in units of 2 degrees
    EXPECT_EQ(header.toDirection, 135);  // west
    EXPECT_EQ(header.minX, 1000);
    EXPECT_EQ(header.maxX, 5000);
    EXPECT_EQ(header.minY, 5000);
    EXPECT_EQ(header.maxY, 5000);
    EXPECT_EQ(points[0].x, 1000);
    EXPECT_EQ(points[1].x, 5000);
    EXPECT_EQ(points[1].y, 5000);
    // Without a point buffer the header alone is read and a room of 0 is no failure, unlike a
    // buffer that is too small for the points.
    EXPECT_EQ(network->ReadLinkShape(mesh, extra.shapeOffset, &header, nullptr, 0), 1);
    EXPECT_EQ(network->ReadLinkShape(mesh, -1, &header, points, 4), 0);

    std::uint8_t count = 0;
    // The call is not told the room, so the array must hold the largest count a byte can give,
    // 255.
    LinkSection sections[255] = {};
    ASSERT_EQ(network->ReadLinkSections(mesh, extra.sectionOffset, &count, sections), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(sections[0].kind, 1);
    EXPECT_EQ(sections[0].firstPoint, 0);
    // Both point indexes are inclusive: 0 to 1 covers the two points of the shape.
    EXPECT_EQ(sections[0].lastPoint, 1);
    EXPECT_EQ(network->ReadLinkSections(mesh, extra.sectionOffset, &count, nullptr), 1);
    EXPECT_EQ(network->ReadLinkSections(mesh, -1, &count, sections), 0);

    CString name(u"old");
    ASSERT_EQ(network->ReadLinkName(mesh, extra.shapeOffset, 0, &name), 1);
    EXPECT_EQ(name, CString(u"京都東"));
    ASSERT_EQ(network->ReadLinkName(mesh, extra.shapeOffset, 1, &name), 1);
    EXPECT_EQ(name, CString(u"大津"));
    // A refused index leaves the output alone, whereas ReadNodeInfo and ReadName empty the name
    // when they fail.
    EXPECT_EQ(network->ReadLinkName(mesh, extra.shapeOffset, 2, &name), 0);
    EXPECT_EQ(name, CString(u"大津")) << "left as it was";
    EXPECT_EQ(network->ReadLinkName(mesh, -1, 0, &name), 0);

    // A link without junction names.
    const RoadLinkRef jh = m_sketch.Link("JH");
    // A missing name is a success with an empty text, so the return value tells it apart from a
    // failed read.
    ASSERT_EQ(
        network->ReadLinkName(network->FindMesh(jh.meshCode), LinkExtra(*network, jh).shapeOffset, 1, &name),
        1);
    EXPECT_TRUE(name.IsEmpty());
}

TEST_F(RoadRecordReadersTest, LongShapesAreCutAtTheRoomGiven) {
    RoadMeshModel mesh{533946, {{{0, 0}, 0, 5, {}}, {{9000, 0}, 0, 5, {}}}, {}, {}, {}};
    RoadModelLink link;
    link.from = 0;
    link.to = 1;
    // 1498 points between the two end nodes make 1500 in all. The last x is 1 + 1497 * 6 = 8983,
    // still short of the end node at 9000.
    for (int i = 0; i < 1498; ++i) {
        link.via.push_back(RoadLocalPoint{1 + i * 6, 100 + i % 2});
    }
    link.junctionBack = u"終点";
    mesh.links.push_back(link);
    // This replaces the fixture's files. With one mesh and one link, mesh index 0 and shape offset
    // 0 address the only record.
    WriteRoadData({mesh}, {}).Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);

    LinkShapeHeader header{};
    std::vector<LinkShapePoint> points(1500);
    // The result is 0 although the first 1024 points are delivered. The header carries the full
    // count, from which a caller can size a second read.
    EXPECT_EQ(network->ReadLinkShape(0, 0, &header, points.data(), 1024), 0);
    EXPECT_EQ(header.pointCount, 1500);
    // Point 0 is the start node, so points[1023] is via[1022], with x = 1 + 1022 * 6 = 6133.
    EXPECT_EQ(points[1023].x, 1 + 1022 * 6);
    EXPECT_EQ(points[1024].x, 0) << "nothing beyond the room given";
    EXPECT_EQ(network->ReadLinkShape(0, 0, &header, points.data(), 1500), 1);
    EXPECT_EQ(points[1499].x, 9000);
    CString name;
    ASSERT_EQ(network->ReadLinkName(0, 0, 1, &name), 1);
    EXPECT_EQ(name, CString(u"終点"));
}

TEST_F(RoadRecordReadersTest, RecordsReachingBeyondTheirTableAreNotRead) {
    const auto probe = OpenRoadNetwork(&m_common);
    const RoadLinkRef hp = m_sketch.Link("HP");
    const RoadLinkExt extra = LinkExtra(*probe, hp);
    RoadDataFiles files = m_sketch.Files();
    const std::uint32_t shape =
        files.EntryOf(hp.meshCode).shapes.offset + static_cast<std::uint32_t>(extra.shapeOffset);
    const std::uint32_t section =
        files.EntryOf(hp.meshCode).sections.offset + static_cast<std::uint32_t>(extra.sectionOffset);
    // The three patched values are the largest their fields can hold, so each record claims far
    // more bytes than its table has left.
    PatchUInt16(files.data, shape + 14, 0xFFFF); // point count
    PatchUInt8(files.data, shape + 17, 0xFF);    // length of name 1
    PatchUInt8(files.data, section, 0xFF);       // section count
    files.Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    const std::int32_t mesh = network->FindMesh(hp.meshCode);

    LinkShapeHeader header{};
    // Room for 65536 points exceeds the claimed 65535, so the refusal below cannot come from a
    // short buffer.
    std::vector<LinkShapePoint> points(0x10000);
    EXPECT_EQ(network->ReadLinkShape(mesh, extra.shapeOffset, &header, points.data(), 0x10000), 0);
    CString name;
    EXPECT_EQ(network->ReadLinkName(mesh, extra.shapeOffset, 1, &name), 0);
    std::uint8_t count = 0;
    LinkSection sections[255];
    EXPECT_EQ(network->ReadLinkSections(mesh, extra.sectionOffset, &count, sections), 0);

    // The cached tables refuse the same records.
    CLockedMesh cached(*network, hp.meshCode);
    // Loading does not check single records: the tables load normally and the bad ones are refused
    // only when looked up.
    ASSERT_EQ(cached.Load(ROAD_TABLE_SHAPE | ROAD_TABLE_SECTION, 5), MESH_LOADED);
    LinkShape stored{};
    LinkSectionList list{};
    EXPECT_FALSE(GetLinkShape(cached.Data().Shapes(), extra.shapeOffset, &stored));
    EXPECT_FALSE(GetLinkSections(cached.Data().Sections(), extra.sectionOffset, &list));
}

TEST_F(RoadRecordReadersTest, RoadNamesFromTheNameFile) {
    const auto network = OpenRoadNetwork(&m_common);
    std::uint16_t code = 99;
    CString name;
    ASSERT_EQ(network->ReadName(m_sketch.NameOffset(u"名神高速", 1), &code, &name), 1);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(name, CString(u"名神高速"));
    ASSERT_EQ(network->ReadName(m_sketch.NameOffset(u"Route 4", 4), &code, nullptr), 1);
    EXPECT_EQ(code, 4);
    ASSERT_EQ(network->ReadName(m_sketch.NameOffset(u"Route 1", 101), nullptr, &name), 1);
    EXPECT_EQ(name, CString(u"Route 1"));

    const auto fileSize = static_cast<std::int32_t>(m_sketch.Files().names.size());
    // fileSize - 2 lies inside the file but leaves two bytes, too few for a record. Code and name
    // are preset on each pass because a failed read resets both.
    for (const std::int32_t offset : {-1, fileSize - 2, fileSize}) {
        code = 99;
        name = u"old";
        EXPECT_EQ(network->ReadName(offset, &code, &name), 0) << offset;
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(name.IsEmpty());
    }
}
