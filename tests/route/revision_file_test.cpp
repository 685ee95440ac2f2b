// The road revision file: its index read when the engine gets its path, the counts it reserves per mesh,
// and its records applied by the network build; damaged files and damaged revisions change nothing.
#include "tests/route/route_test_support.h"
#include "tools/writers/revision_file_writer.h"

#include <gtest/gtest.h>

namespace {

// Checks how a road revision reaches a built network. A revision is described as a list of counts
// and records, written to the search's device, opened by the engine and then consumed while the
// network over a small sketched block is built. Records name nodes and links by their number
// within the mesh (Own) or by a zero-based number among the reserved places (Added), while the
// checks afterwards use numbers of the whole network. The later tests leave the records alone and
// look at the version, the counts and the index of the file.
constexpr std::uint32_t kMesh = 533946;

// A block of four streets around A-B-C-E-D; B has a signal.
CRoadSketch Block() {
    return CRoadSketch(R"(
        A-----B-----C
        |           |
        |           |
        D-----------E
    )",
                       R"(
        ABC  class=6
        AD   class=6
        CE   class=6 weighted
        DE   class=6
        B    penalty
    )");
}

// Writes the file, gives the engine its path and builds the network over the block with the start and goal
// on it, so that every street is read.
std::int32_t BuildWith(CSketchedSearch& search, const RevisionFileDesc& desc) {
    // The file has to be on the device before the engine gets the path, because opening is what
    // reads the index; both have to precede Build, which takes the counts and records from the
    // open file.
    WriteRevisionFile(search.device, desc);
    search.engine.OpenRevisionFile(CString(kRevisionPath));
    search.network.start.requestedPoint = search.sketch.Point("A");
    search.network.goal.requestedPoint = search.sketch.Point("E");
    return search.Build();
}

class RevisionFileTest : public testing::Test {
protected:
    // The number comes from the sketch, not from the built network, so records can be put together
    // before Build. After the build, s.Node and s.Link give the network's numbers instead.
    std::int32_t OwnNode(std::string_view letter) const { return s.sketch.Node(letter).node; }
    std::int32_t OwnLink(std::string_view ends) const { return s.sketch.Link(ends).link; }

    // The leading :: is needed: the member hides the function of the same name, and without it the
    // call with two arguments would not compile.
    std::int32_t BuildWith(const RevisionFileDesc& desc) { return ::BuildWith(s, desc); }

    // Valid only after a build, since at(0) throws while the network has no mesh.
    const NetworkMesh& Mesh() const { return s.network.meshes.at(0); }

    CSketchedSearch s{Block()};
};

TEST_F(RevisionFileTest, ARevisionAddsNodesAndLinksAndChangesAttributes) {
    // Room for two nodes and two links is reserved, and the records below fill all of it.
    RevisionMeshDesc mesh{kMesh, 2, 2, {}, {}, {}};
    // Records apply in order. B is copied while it still has its signal, and the AND with 0xFE,
    // which drops the lowest bit, comes later. The last record changes added link 0, made earlier
    // in the same list; it also shows that reading keeps in step after the unknown byte and after
    // operation 3.
    mesh.records = {
        CopyNodeRecord(0, OwnNode("B")),
        CopyNodeRecord(1, OwnNode("E")),
        AddLinkRecord(0, OwnLink("DE"), Own(OwnNode("D")), Own(OwnNode("B"))),
        AddLinkRecord(1, OwnLink("AB"), Added(0), Added(1)),
        LinkAttributeRecord(Own(OwnLink("BC")), 0x0300, REVISION_OR),
        LinkAttributeRecord(Own(OwnLink("CE")), 0x0300, REVISION_SET),
        NodeAttributeRecord(Own(OwnNode("B")), 0xFE, REVISION_AND),
        LeBytes{0x7F}, // no opcode: one byte that changes nothing
        LinkAttributeRecord(Own(OwnLink("AD")), 0x0300, 3),
        LinkAttributeRecord(Added(0), 0x0100, REVISION_OR),
    };
    ASSERT_EQ(BuildWith(RevisionFileDesc{{}, {mesh}, {}, {}}), 0);
    const NetworkMesh& m = Mesh();
    EXPECT_EQ(m.addedNodes, 2);
    EXPECT_EQ(m.addedLinks, 2);
    // Added places are numbered consecutively, so Added(1) in a record is FirstAddedNode() + 1
    // here, and the same holds for links.
    const std::int32_t added0 = m.FirstAddedNode();
    const std::int32_t added1 = added0 + 1;
    const std::int32_t shortcut = m.FirstAddedLink();
    const std::int32_t between = shortcut + 1;
    const std::int32_t nodeB = s.Node("B");
    const std::int32_t nodeD = s.Node("D");

    // The copied node: B's attribute and position, its own links only.
    EXPECT_EQ(s.NodeAt(added0).nodeInfoOffset, s.NodeAt(nodeB).nodeInfoOffset);
    EXPECT_EQ(s.NodeAt(added0).attribute, s.NodeAt(nodeB).attribute | ROAD_NODE_PENALTY)
        << "copied before B lost its signal";
    // Added link 1 runs from added node 0 to added node 1, so it is the only entry in the first
    // one's out chain and in the second one's in chain. The streets AB and BC at B did not come
    // along with the copy.
    EXPECT_EQ(s.Chain(added0, true), std::vector<std::int32_t>{between});
    EXPECT_EQ(s.Chain(added1, false), std::vector<std::int32_t>{between});

    // The shortcut D -> B made like DE, at the end of D's out chain and B's in chain.
    const RoadLink de = s.LinkAt(s.Link("DE"));
    const RoadLink link = s.LinkAt(shortcut);
    EXPECT_EQ(link.fromNode, nodeD);
    EXPECT_EQ(link.toNode, nodeB);
    // The 0x100 comes from the last record; the rest is DE's attribute, taken over when the link
    // was made.
    EXPECT_EQ(link.attribute, de.attribute | 0x100);
    EXPECT_EQ(link.length, de.length);
    EXPECT_EQ(s.Chain(nodeD, true).back(), shortcut);
    EXPECT_EQ(s.Chain(nodeB, false).back(), shortcut);
    RoadLinkExt extra{};
    RoadLinkExt model{};
    ASSERT_TRUE(s.network.GetLinkExt(shortcut, &extra));
    ASSERT_TRUE(s.network.GetLinkExt(s.Link("DE"), &model));
    EXPECT_EQ(extra.shapeOffset, model.shapeOffset);
    EXPECT_EQ(extra.sectionOffset, model.sectionOffset);
    // Shape and section are shared with DE, but these two offsets are expected to be -1 whatever
    // DE holds.
    EXPECT_EQ(extra.regulationOffset, -1);
    EXPECT_EQ(extra.turnAnglesOffset, -1);

    // Closing with OR keeps the other bits; setting clears the upper half with them.
    const RoadLink bc = s.LinkAt(s.Link("BC"));
    EXPECT_EQ(RoadOneWayOf(bc.attribute), ROAD_ONE_WAY_CLOSED);
    EXPECT_EQ(RoadClassOf(bc.attribute), 6);
    // An exact comparison: class 6 and the weighting that the sketch gave CE are both gone,
    // whereas BC above kept its class.
    EXPECT_EQ(s.LinkAt(s.Link("CE")).attribute, 0x300u);
    EXPECT_EQ(s.NodeAt(nodeB).attribute & ROAD_NODE_PENALTY, 0);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("AD")).attribute), 0) << "operation 3 changes nothing";

    // The added links are found in their mesh, as own links of nobody.
    std::int32_t list = -1;
    std::int32_t border = -1;
    // The list and border numbers start at -1, so the 0 checked next must have been written by the
    // call.
    EXPECT_EQ(s.engine.FindLinkMesh(between, &s.network, &list, nullptr, &border), 1);
    EXPECT_EQ(border, 0);
    // The lookup takes a number within the mesh, hence the subtraction of firstLink. The result
    // lies past the mesh's own links and gives -1.
    EXPECT_EQ(s.engine.GetNetworkLink(kMesh, between - m.firstLink, &s.network), -1);
}

TEST_F(RevisionFileTest, ReservedRoomThatNoRecordFillsStaysEmpty) {
    // Two nodes and three links are reserved without a single record, so the build alone decides
    // what the places hold.
    ASSERT_EQ(BuildWith(RevisionFileDesc{{}, {RevisionMeshDesc{kMesh, 2, 3, {}, {}, {}}}, {}, {}}), 0);
    const NetworkMesh& m = Mesh();
    EXPECT_EQ(m.addedNodes, 2);
    EXPECT_EQ(m.addedLinks, 3);
    for (std::int32_t node = m.FirstAddedNode(); node < m.NodeEnd(); ++node) {
        EXPECT_EQ(s.NodeAt(node).firstOut, -1);
        EXPECT_EQ(s.NodeAt(node).firstIn, -1);
    }
    for (std::int32_t link = m.FirstAddedLink(); link < m.LinkEnd(); ++link) {
        EXPECT_EQ(s.LinkAt(link).fromNode, -1);
        // An unfilled link has no from node and is also closed in both directions of travel,
        // unlike BC and AD in the sketch, which start with one-way value 0.
        EXPECT_EQ(RoadOneWayOf(s.LinkAt(link).attribute), ROAD_ONE_WAY_CLOSED);
    }
}

TEST_F(RevisionFileTest, ADamagedRevisionIsSkippedWhole) {
    struct Case {
        const char* name;
        RevisionMeshDesc mesh;
    };
    // This record is valid by itself. Where it precedes the damage, a revision applied up to the
    // bad record would leave BC closed.
    const LeBytes closeBC = LinkAttributeRecord(Own(OwnLink("BC")), 0x0300, REVISION_OR);
    const LeBytes copyB = CopyNodeRecord(0, OwnNode("B"));
    // The limits are exact: with one node reserved only Added(0) exists, so copying to 1 is
    // already too far. A count of -1 reserves 0 nodes, which leaves the otherwise good copy to
    // place 0 without room.
    const std::vector<Case> cases = {
        {"an added node beyond the reserved ones",
         {kMesh, 1, 0, {closeBC, CopyNodeRecord(1, OwnNode("B"))}, {}, {}}},
        {"an own link beyond the mesh",
         {kMesh, 0, 0, {closeBC, LinkAttributeRecord(Own(99), 0x300, 0)}, {}, {}}},
        {"an own node beyond the mesh", {kMesh, 0, 0, {closeBC, NodeAttributeRecord(Own(-1), 0, 0)}, {}, {}}},
        {"an added link without room",
         {kMesh, 1, 0, {closeBC, copyB, AddLinkRecord(0, 0, Added(0), Own(0))}, {}, {}}},
        {"an added link made twice",
         {kMesh,
          1,
          1,
          {closeBC, copyB, AddLinkRecord(0, 0, Added(0), Own(0)), AddLinkRecord(0, 0, Own(1), Added(0))},
          {},
          {}}},
        {"a negative count reserves nothing", {kMesh, -1, 0, {closeBC, copyB}, {}, {}}},
        {"records running past the end of the file", {kMesh, 1, 0, {copyB, closeBC}, 3u, {}}},
        {"a record cut by the end of the file",
         {kMesh, 1, 0, {copyB, LeBytes{REVISION_OP_ADD_LINK, 0, 0}}, {}, {}}},
        {"records beyond the end of the file", {kMesh, 1, 0, {closeBC}, {}, 100000u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new search for each case keeps one case's result out of the next. The record numbers
        // taken from the fixture's sketch still fit, because both come from the same Block().
        CSketchedSearch fresh{Block()};
        ASSERT_EQ(::BuildWith(fresh, RevisionFileDesc{{}, {c.mesh}, {}, {}}), 0);
        // Damaged records cost only the revision of their mesh: the build succeeds and the file
        // stays open, unlike with a damaged index.
        ASSERT_NE(fresh.engine.m_pRevisionFile, nullptr);
        EXPECT_EQ(RoadOneWayOf(fresh.LinkAt(fresh.Link("BC")).attribute), 0);
        const NetworkMesh& m = fresh.network.meshes.at(0);
        // Cases that reserve no node have nothing to visit here and rest on the check of BC. The
        // case of the cut record has no closing record, so it rests on this loop.
        for (std::int32_t node = m.FirstAddedNode(); node < m.NodeEnd(); ++node) {
            EXPECT_EQ(fresh.NodeAt(node).nodeInfoOffset, -1) << "no copy made";
        }
    }
    // The same records, intact, apply.
    ASSERT_EQ(BuildWith(RevisionFileDesc{{}, {{kMesh, 1, 0, {closeBC, copyB}, {}, {}}}, {}, {}}), 0);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("BC")).attribute), ROAD_ONE_WAY_CLOSED);
    EXPECT_EQ(s.NodeAt(Mesh().FirstAddedNode()).nodeInfoOffset, s.NodeAt(s.Node("B")).nodeInfoOffset);
}

TEST_F(RevisionFileTest, RevisionsOfOtherRoadDataFailEveryBuild) {
    RevisionFileDesc desc;
    // The version is reported by the build, not on opening, and before it matters whether a listed
    // mesh is in use.
    desc.version.byte = 2;
    desc.meshes = {RevisionMeshDesc{999999, 1, 1, {}, {}, {}}}; // the block's mesh is not even listed
    EXPECT_EQ(BuildWith(desc), ROUTE_ERR_REVISION_VERSION);
    // With the default version the same list gives 0, so the entry for the foreign mesh was not
    // the cause of the error.
    desc.version = RoadDataVersion{};
    CSketchedSearch fresh{Block()};
    EXPECT_EQ(::BuildWith(fresh, desc), 0);
}

TEST_F(RevisionFileTest, CountsByMesh) {
    RevisionFileDesc desc;
    // The meshes are listed out of order, with one negative count, so that both the lookup and the
    // ascending order of RevisedMeshes are put to the test.
    desc.meshes = {RevisionMeshDesc{533947, 3, -2, {}, {}, {}}, RevisionMeshDesc{kMesh, 4, 5, {}, {}, {}},
                   RevisionMeshDesc{533900, 1, 1, {}, {}, {}}};
    WriteRevisionFile(s.device, desc);
    s.engine.OpenRevisionFile(CString(kRevisionPath));
    EXPECT_EQ(s.engine.m_RevisionPath, CString(kRevisionPath));
    EXPECT_EQ(s.engine.m_nRevisionCount, 3);
    const auto counts = [&](std::uint32_t code) {
        // The value -7 is no possible answer, so a pair of zeros shows that the call writes both
        // numbers even for a mesh that is not listed.
        std::int32_t nodes = -7;
        std::int32_t links = -7;
        s.engine.GetRevisionCounts(code, &nodes, &links);
        return std::pair{nodes, links};
    };
    EXPECT_EQ(counts(kMesh), std::pair(4, 5));
    // The -2 links given for this mesh are read as 0, while its 3 nodes stand.
    EXPECT_EQ(counts(533947), std::pair(3, 0));
    EXPECT_EQ(counts(533900), std::pair(1, 1));
    EXPECT_EQ(counts(533948), std::pair(0, 0));
    EXPECT_EQ(counts(0), std::pair(0, 0));
    EXPECT_EQ(s.engine.RevisedMeshes(), (std::vector<std::uint32_t>{533900, kMesh, 533947}));

    // Another path closes the file first; one that does not open leaves the engine without revisions.
    s.engine.OpenRevisionFile(CString(u"\\Storage Card\\ROAD\\NONE.DAT"));
    EXPECT_EQ(s.engine.m_pRevisionFile, nullptr);
    EXPECT_EQ(counts(kMesh), std::pair(0, 0));
    EXPECT_TRUE(s.engine.RevisedMeshes().empty());
    SearchNetwork network;
    NetworkMesh mesh;
    // Without an open file there is nothing to apply, which counts as success even for an empty
    // network and mesh.
    EXPECT_EQ(s.engine.ApplyRevision(&network, &mesh), 0);
}

TEST_F(RevisionFileTest, AnIndexThatDoesNotLieInTheFileIsNoFile) {
    RevisionFileDesc good;
    good.meshes = {RevisionMeshDesc{kMesh, 1, 1, {CopyNodeRecord(0, 0)}, {}, {}}};
    const struct {
        const char* name;
        std::optional<std::uint32_t> declaredCount;
        std::optional<std::size_t> cutAfter;
    } cases[] = {
        {"a header cut short", {}, 60},
        {"no entry count", {}, 82},
        {"an index cut short", {}, REVISION_INDEX_START + 8},
        {"a count far beyond the file", 0x10000000u, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from the good description, each case brings in a single fault, either a wrong
        // count or a cut. The count 0x10000000 claims 268435456 entries where the index holds one.
        RevisionFileDesc desc = good;
        desc.declaredCount = c.declaredCount;
        desc.cutAfter = c.cutAfter;
        WriteRevisionFile(s.device, desc);
        s.engine.OpenRevisionFile(CString(kRevisionPath));
        EXPECT_EQ(s.engine.m_pRevisionFile, nullptr);
        // The count has to fall back to 0 together with the file, or a lookup would search an
        // index that is not there.
        EXPECT_EQ(s.engine.m_nRevisionCount, 0);
    }
    WriteRevisionFile(s.device, good);
    // The intact file opens on the same engine after four refusals, so a refused file leaves
    // nothing behind that blocks the next one.
    s.engine.ReadRevisionIndex(CString(kRevisionPath));
    EXPECT_NE(s.engine.m_pRevisionFile, nullptr);
}

} // namespace
