// The nine tables of a mesh: read level by level into the cache, freed, released under memory pressure, and
// read straight into a caller's buffers.
#include "platform/base/alloc_hook.h"
#include "tests/map/load_probe.h"
#include "tests/road/road_test_support.h"

#include <cmath>
#include <functional>

namespace {

// Gathers the link indices of one chain in walking order, so that a test can compare the whole
// chain with a list. The callback returns true at each link to keep the walk going; the chain
// alone decides where it ends.
std::vector<std::int32_t> ChainOf(const CRoadTable& links, std::int32_t first, bool outChain) {
    std::vector<std::int32_t> chain;
    WalkLinkChain(links, first, outChain, [&](std::int32_t index, const RoadLink&) {
        chain.push_back(index);
        return true;
    });
    return chain;
}

// Counts over the whole vector, whatever its order, but the callers below use the result as a
// prefix length: they take records 0 to count - 1 as the ones of that level. The model therefore
// has to list its nodes and links by ascending level.
template <typename Record>
std::int32_t CountUpTo(const std::vector<Record>& records, int level) {
    return static_cast<std::int32_t>(
        std::count_if(records.begin(), records.end(), [&](const Record& r) { return r.level <= level; }));
}

// Everything a mesh read at a level holds, compared with the mesh the files were written from.
void ExpectMeshAsWritten(const RoadMeshData& data, const RoadMeshModel& model, int level) {
    SCOPED_TRACE("mesh " + std::to_string(model.meshCode) + " at level " + std::to_string(level));
    const std::int32_t nodeCount = CountUpTo(model.nodes, level);
    const std::int32_t linkCount = CountUpTo(model.links, level);
    // The ASSERT checks leave this helper only, not the test that called it, so a mesh that
    // differs here is reported and the caller goes on to its next level. The counts come first
    // because every index used below depends on them.
    ASSERT_EQ(data.level, level);
    ASSERT_EQ(data.Nodes().Count(ROAD_NODE_SIZE), nodeCount);
    ASSERT_EQ(data.Links().Count(ROAD_LINK_SIZE), linkCount);
    ASSERT_EQ(data.LinkExtras().Count(ROAD_LINK_EXT_SIZE), linkCount);

    for (std::int32_t n = 0; n < nodeCount; ++n) {
        const RoadModelNode& expected = model.nodes[static_cast<std::size_t>(n)];
        RoadNode node{};
        NodeInfo info{};
        ASSERT_TRUE(GetRoadNode(data.Nodes(), n, &node));
        ASSERT_TRUE(GetNodeInfo(data.NodeInfos(), node.nodeInfoOffset, &info));
        // The edge flag is not part of the model's attribute and is added to the expectation here.
        // A local coordinate of 0 or 10000 puts a node on the edge: x = 10000 leaves remainder 0
        // and expects the flag, while x = 9999 with y = 3500 does not.
        const bool onEdge = expected.position.x % 10000 == 0 || expected.position.y % 10000 == 0;
        EXPECT_EQ(node.attribute, expected.attribute | (onEdge ? ROAD_NODE_MESH_EDGE : 0)) << n;
        EXPECT_EQ((RoadLocalPoint{info.x, info.y}), expected.position) << n;
        EXPECT_EQ(info.Name().View(), expected.name) << n;

        // The expected chains come from a plain scan of the loaded links, so they are in ascending
        // link index. If links 0 and 2 leave node 2, its out chain must read 0, 2 in that order.
        // Links of deeper levels are left out, which requires a chain to end cleanly where the
        // loaded links end.
        std::vector<std::int32_t> out;
        std::vector<std::int32_t> in;
        for (std::int32_t l = 0; l < linkCount; ++l) {
            if (model.links[static_cast<std::size_t>(l)].from == n) {
                out.push_back(l);
            }
            if (model.links[static_cast<std::size_t>(l)].to == n) {
                in.push_back(l);
            }
        }
        EXPECT_EQ(ChainOf(data.Links(), node.firstOut, true), out) << "out chain of node " << n;
        EXPECT_EQ(ChainOf(data.Links(), node.firstIn, false), in) << "in chain of node " << n;
    }

    for (std::int32_t l = 0; l < linkCount; ++l) {
        const RoadModelLink& expected = model.links[static_cast<std::size_t>(l)];
        const std::vector<RoadLocalPoint> shape = RoadLinkShape(model, expected);
        RoadLink link{};
        RoadLinkExt extra{};
        LinkShape stored{};
        LinkSectionList sections{};
        ASSERT_TRUE(GetRoadLink(data.Links(), l, &link));
        ASSERT_TRUE(GetRoadLinkExt(data.LinkExtras(), l, &extra));
        EXPECT_EQ(link.fromNode, expected.from);
        EXPECT_EQ(link.toNode, expected.to);
        EXPECT_EQ(link.attribute, expected.attribute);
        // A length given in the model is expected as it stands, even if it disagrees with the
        // geometry. Without one, the length is that of the shape rounded to the nearest whole
        // unit: 141.4 becomes 141.
        EXPECT_EQ(link.length, expected.length ? *expected.length : std::lround(RoadShapeLength(shape)));

        ASSERT_TRUE(GetLinkShape(data.Shapes(), extra.shapeOffset, &stored)) << l;
        EXPECT_EQ(stored.header.nameOffset, expected.nameOffset);
        // Has to be fatal: the loop below asks the stored shape for as many points as the expected
        // one has, and a shorter stored shape would be read beyond its last point.
        ASSERT_EQ(stored.header.pointCount, shape.size());
        for (std::size_t p = 0; p < shape.size(); ++p) {
            const LinkShapePoint point = stored.Point(static_cast<int>(p));
            EXPECT_EQ((RoadLocalPoint{point.x, point.y}), shape[p]) << "link " << l << " point " << p;
        }
        EXPECT_EQ(stored.Name0().View(), expected.junctionAhead);
        EXPECT_EQ(stored.Name1().View(), expected.junctionBack);

        ASSERT_TRUE(GetLinkSections(data.Sections(), extra.sectionOffset, &sections));
        ASSERT_EQ(sections.count, expected.sections.size());
        for (int s = 0; s < sections.count; ++s) {
            EXPECT_EQ(sections.At(s).kind, expected.sections[static_cast<std::size_t>(s)].kind);
            EXPECT_EQ(sections.At(s).firstPoint, expected.sections[static_cast<std::size_t>(s)].firstPoint);
            EXPECT_EQ(sections.At(s).lastPoint, expected.sections[static_cast<std::size_t>(s)].lastPoint);
        }

        // The regulations of the link, walked while reference 0 names it.
        std::size_t expectedRegulations = 0;
        // Only reference 0 decides which link a regulation belongs to. A regulation that names
        // this link in a later reference is counted for another link.
        for (const RoadModelRegulation& regulation : model.regulations) {
            expectedRegulations += regulation.refs[0].link == l ? 1 : 0;
        }
        std::size_t found = 0;
        LinkRegulation regulation{};
        // Records vary in size, so each step adds the size of the record just read: from offset
        // 40, a record of 20 bytes leads to 60. The walk stops at the end of the table or at the
        // first record of another link, so the regulations of one link must lie side by side. A
        // negative offset gives a count of 0 without any read.
        for (std::int64_t at = extra.regulationOffset;
             at >= 0 && GetLinkRegulation(data.Regulations(), at, &regulation) && regulation.Ref(0).link == l;
             at += regulation.Size()) {
            ++found;
        }
        EXPECT_EQ(found, expectedRegulations) << "regulations of link " << l;
    }

    // A border join has no level of its own in the model. It counts from the level of the node it
    // belongs to, so a join at a level 3 node is expected at levels 3 to 5 only.
    std::int32_t borders = 0;
    for (const BorderNodeLink& border : model.borders) {
        borders += model.nodes[static_cast<std::size_t>(border.node)].level <= level ? 1 : 0;
    }
    EXPECT_EQ(data.BorderJoins().Count(ROAD_BORDER_SIZE), borders);
}

} // namespace

// The members are built before the constructor body runs, so the sketch is complete when its files
// are written, and the files are in place before a test opens its network.
class RoadMeshTablesTest : public testing::Test {
protected:
    RoadMeshTablesTest() { m_sketch.Write(m_device); }

    CTempDevice m_device;
    CNaviCommon m_common;
    CRoadSketch m_sketch = FourMeshNetwork();
};

TEST_F(RoadMeshTablesTest, FourMeshesReadBackTableByTableAtEveryLevel) {
    const auto network = OpenRoadNetwork(&m_common);
    for (std::uint32_t code : m_sketch.MeshCodes()) {
        for (int level = 1; level <= 5; ++level) {
            // The lock is taken anew for each level, but the tables stay in the cache between
            // rounds. From level 2 on, each load therefore has to replace the tables of the level
            // before, not just fill an empty mesh. The mesh is declared after the network so that
            // it is unlocked before the network goes away.
            CLockedMesh mesh(*network, code);
            ASSERT_NE(mesh.Entry(), nullptr);
            ASSERT_EQ(mesh.Load(ROAD_TABLE_ALL, level), MESH_LOADED);
            ExpectMeshAsWritten(mesh.Data(), m_sketch.Mesh(code), level);
        }
    }
}

TEST_F(RoadMeshTablesTest, TurnAnglesTurnRightPositive) {
    // Arriving at N from L (eastwards): V lies south, a right turn; S straight on; P north, a left turn.
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kSouthWest);
    // Both tables are needed: the link's extra record holds the offset of its record in the
    // turn-angle table.
    ASSERT_EQ(mesh.Load(ROAD_TABLE_LINK_EXT | ROAD_TABLE_5, 5), MESH_LOADED);
    RoadLinkExt extra{};
    LinkTurnAngles angles{};
    ASSERT_TRUE(GetRoadLinkExt(mesh.Data().LinkExtras(), m_sketch.Link("LN").link, &extra));
    ASSERT_TRUE(GetLinkTurnAngles(mesh.Data().TurnAngles(), extra.turnAnglesOffset, &angles));
    EXPECT_EQ(angles.counts[TURN_FROM_NODE_OUT] + angles.counts[TURN_FROM_NODE_IN], 0); // nothing else at L
    ASSERT_EQ(angles.counts[TURN_TO_NODE_OUT], 2); // N-V (level 2), then the piece of N-S (level 3)
    ASSERT_EQ(angles.counts[TURN_TO_NODE_IN], 1);  // the piece of P-N
    // The angles of all lists lie in one row, and ListStart gives the place where a list begins.
    // The out list has two entries, so start + 2 is already the first entry of the in list that
    // follows it. Angles are stored in steps of two degrees: 45 stands for a right turn of 90, -45
    // for a left turn of 90.
    const int start = angles.ListStart(TURN_TO_NODE_OUT);
    EXPECT_EQ(angles.Angle(start) * 2, 90);
    EXPECT_EQ(angles.Angle(start + 1) * 2, 0);
    EXPECT_EQ(angles.Angle(start + 2) * 2, -90);
}

TEST_F(RoadMeshTablesTest, LevelZeroOnAFreshMeshReadsOnlyTheWholeTables) {
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kSouthWest);
    EXPECT_EQ(mesh.Data().level, 0);
    ASSERT_EQ(mesh.Load(ROAD_TABLE_ALL, 0), MESH_LOADED);
    // Tables 0 to 5 are sized by summing their per-level figures, and the sum over no levels is 0.
    // Node info, shapes and sections have no division by level and are read whole, even at level
    // 0.
    for (int t = 0; t < 6; ++t) {
        EXPECT_TRUE(mesh.Data().Table(t).IsEmpty()) << t;
    }
    EXPECT_FALSE(mesh.Data().NodeInfos().IsEmpty());
    EXPECT_FALSE(mesh.Data().Shapes().IsEmpty());
    EXPECT_FALSE(mesh.Data().Sections().IsEmpty());
}

TEST_F(RoadMeshTablesTest, AnotherLevelFreesEveryTableAndChainsEndAtTheLoadedLinks) {
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kSouthWest);
    ASSERT_EQ(mesh.Load(ROAD_TABLE_ALL, 5), MESH_LOADED);
    // All tables of a mesh share one level, so a load at another level has to drop those it was
    // not asked for too. Link extras left over from level 5 would otherwise stand beside links of
    // level 2.
    ASSERT_EQ(mesh.Load(ROAD_TABLE_NODE | ROAD_TABLE_LINK, 2), MESH_LOADED);
    EXPECT_EQ(mesh.Data().level, 2);
    for (int t = 2; t < ROAD_TABLE_COUNT; ++t) {
        EXPECT_TRUE(mesh.Data().Table(t).IsEmpty()) << t;
    }
    // N's out chain at level 5 holds N-V and the piece of N-S; at level 2 it ends after N-V.
    RoadNode n{};
    ASSERT_TRUE(GetRoadNode(mesh.Data().Nodes(), m_sketch.Node("N").node, &n));
    EXPECT_EQ(ChainOf(mesh.Data().Links(), n.firstOut, true),
              std::vector<std::int32_t>{m_sketch.Link("NV").link});
}

TEST_F(RoadMeshTablesTest, TablesPresentAreNotReadAgainAndEmptyOnesStayNull) {
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kNorthEast); // no regulations, no turn-angle record below level 5
    ASSERT_EQ(mesh.Load(ROAD_TABLE_NODE, 3), MESH_LOADED);
    const std::uint8_t* nodes = mesh.Data().Nodes().Bytes();
    // Level 0 means the level the mesh already has, here 3. That the links come back filled proves
    // it, since a real level 0 would give none. The unchanged node address shows that a table
    // already present is left alone.
    ASSERT_EQ(mesh.Load(ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_REGULATION, 0), MESH_LOADED);
    EXPECT_EQ(mesh.Data().Nodes().Bytes(), nodes);
    EXPECT_FALSE(mesh.Data().Links().IsEmpty());
    EXPECT_EQ(mesh.Data().Regulations().Bytes(), nullptr);
}

// A load of at least a level keeps the tables cached at a deeper one (a road search after a street start
// reads nothing again) and reads those it lacks at that deeper level; a shallower cache is read anew.
TEST_F(RoadMeshTablesTest, ALoadOfAtLeastALevelKeepsTheTablesOfADeeperOne) {
    constexpr int kNodesAndLinks = ROAD_TABLE_NODE | ROAD_TABLE_LINK;
    // In the first two rows the cache is deep enough and the links stay where they are. In the
    // third, level 2 is too shallow for 5, so the links are read again.
    const struct {
        int cached;
        int asked;
        int level; // the mesh's level after the load
    } cases[] = {{5, 2, 5}, {3, 3, 3}, {2, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cached at " << c.cached << ", asked " << c.asked);
        // Each row gets its own network, as tables left in the cache by the row before would
        // change the starting level.
        const auto network = OpenRoadNetwork(&m_common);
        CLockedMesh mesh(*network, kSouthWest);
        ASSERT_EQ(mesh.Load(kNodesAndLinks, c.cached), MESH_LOADED);
        const std::uint8_t* links = mesh.Data().Links().Bytes();
        ASSERT_EQ(network->LoadTablesAtLeast(mesh.Entry(), kNodesAndLinks | ROAD_TABLE_LINK_EXT, c.asked,
                                             mesh.Token()),
                  MESH_LOADED);
        EXPECT_EQ(mesh.Data().level, c.level);
        EXPECT_EQ(mesh.Data().Links().Bytes() == links, c.level == c.cached);
        // The link extras were not cached, so their count shows the level they were read at. In
        // the first row that must be 5, not the 2 asked for, or the deeper links would have no
        // extra record at their index.
        EXPECT_EQ(mesh.Data().LinkExtras().Count(ROAD_LINK_EXT_SIZE),
                  CountUpTo(m_sketch.Mesh(kSouthWest).links, c.level));
    }
}

TEST_F(RoadMeshTablesTest, DamagedEntriesAnswerAReadErrorAndKeepWhatWasRead) {
    // Ten bytes more than the whole data file. As an offset it starts a table beyond the end; as a
    // size it makes the table run over the end wherever it starts.
    const std::uint64_t past = m_sketch.Files().data.size() + 10;
    // Two rows need sums wider than 32 bits. 0x10000000 links of 22 bytes make 0x160000000, which
    // would shrink to 0x60000000 if cut to 32 bits, and the two regulation sizes add up to
    // 0x1FFFFFFE0.
    const struct {
        const char* legend;
        std::function<void(RoadMeshEntry&)> damage;
        int loadedTables; // tables in table order read before the damaged one
    } cases[] = {
        {"link table past the end of the file",
         [&](RoadMeshEntry& e) { e.links.offset = static_cast<std::uint32_t>(past); }, 1},
        {"link count far beyond the file", [](RoadMeshEntry& e) { e.links.perLevel[0] = 0x10000000; }, 1},
        {"shape table running over the end",
         [&](RoadMeshEntry& e) { e.shapes.size = static_cast<std::uint32_t>(past); }, 7},
        {"regulation sizes summing beyond 32 bits",
         [](RoadMeshEntry& e) { e.regulations.perLevel[0] = e.regulations.perLevel[1] = 0xFFFFFFF0u; }, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        // A fresh copy for each row, so that one row's damage does not carry over into the next.
        RoadDataFiles files = m_sketch.Files();
        files.PatchEntry(kSouthWest, c.damage);
        files.Write(m_device);
        const auto network = OpenRoadNetwork(&m_common);
        CLockedMesh mesh(*network, kSouthWest);
        EXPECT_EQ(mesh.Load(ROAD_TABLE_ALL, 5), MESH_READ_ERROR);
        for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
            // Tables are read in table order and the first failure ends the load, so those before
            // the damaged one stay filled and the rest stay empty. A value of 1 leaves just the
            // nodes; 7 leaves everything before the shapes.
            EXPECT_EQ(mesh.Data().Table(t).IsEmpty(), t >= c.loadedTables) << "table " << t;
        }
        // The same damage has to stop a direct read as well; directory index 0 is the south-west
        // mesh. The contents are not looked at, so all nine tables can share one buffer, which has
        // to be large enough for each table read before the failure.
        std::vector<std::uint8_t> buffer(1 << 16);
        EXPECT_EQ(network->ReadTables(0, 5, buffer.data(), buffer.data(), buffer.data(), buffer.data(),
                                      buffer.data(), buffer.data(), buffer.data(), buffer.data(),
                                      buffer.data()),
                  MESH_READ_ERROR);
    }
}

TEST_F(RoadMeshTablesTest, AFileCutShortGivesAReadError) {
    RoadDataFiles files = m_sketch.Files();
    // Leaves 5 bytes of the link table, less than one 22-byte record. The directory is still
    // whole, so the network opens and the damage shows only when the links are read, after the
    // nodes.
    files.data.resize(files.EntryOf(kNorthEast).links.offset + 5);
    files.Write(m_device);
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kNorthEast);
    EXPECT_EQ(mesh.Load(ROAD_TABLE_NODE | ROAD_TABLE_LINK, 5), MESH_READ_ERROR);
    EXPECT_FALSE(mesh.Data().Nodes().IsEmpty());
    EXPECT_TRUE(mesh.Data().Links().IsEmpty());
}

TEST_F(RoadMeshTablesTest, TableSizesByLevel) {
    // Level 3 adds the first three values, 3 + 4 + 5 = 12. Levels outside the table are limited to
    // it: -1 adds nothing and 9 adds all five, 25.
    const std::uint32_t values[] = {3, 4, 5, 6, 7};
    EXPECT_EQ(CRoadNetwork::SumLevelCounts(values, 1), 3);
    EXPECT_EQ(CRoadNetwork::SumLevelCounts(values, 3), 12);
    EXPECT_EQ(CRoadNetwork::SumLevelCounts(values, 5), 25);
    EXPECT_EQ(CRoadNetwork::SumLevelCounts(values, 0), 0);
    EXPECT_EQ(CRoadNetwork::SumLevelSizes(values, -1), 0);
    EXPECT_EQ(CRoadNetwork::SumLevelSizes(values, 9), 25);

    const auto network = OpenRoadNetwork(&m_common);
    const RoadMeshEntry& entry = m_sketch.Files().EntryOf(kSouthWest);
    const std::int32_t index = network->FindMesh(kSouthWest);
    const std::int32_t links3 = CRoadNetwork::SumLevelCounts(entry.links.perLevel, 3);
    // Sizes are worked out from the directory entry alone; no mesh is loaded here. Tables of fixed
    // records give count times record size, while regulations vary in length and have their bytes
    // per level in the directory.
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_NODE, 3),
              13 * CRoadNetwork::SumLevelCounts(entry.nodes.perLevel, 3));
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_LINK, 3), 22 * links3);
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_LINK_EXT, 3), 16 * links3);
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_3, 3),
              12 * CRoadNetwork::SumLevelCounts(entry.borderJoins.perLevel, 3));
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_REGULATION, 3),
              CRoadNetwork::SumLevelSizes(entry.regulations.perLevel, 3));
    // The shape table has one size for all levels, so even level 1 answers the full size.
    EXPECT_EQ(network->GetTableSize(index, ROAD_TABLE_SHAPE, 1),
              static_cast<std::int32_t>(entry.shapes.size));
    // The size is asked for one table at a time: 0x18 has two bits set and 0x1000 belongs to no
    // table, so both answer 0. So does index 7, as the directory holds four meshes.
    EXPECT_EQ(network->GetTableSize(index, 0x18, 3), 0);
    EXPECT_EQ(network->GetTableSize(index, 0x1000, 3), 0);
    EXPECT_EQ(network->GetTableSize(7, ROAD_TABLE_LINK, 3), 0);
}

TEST_F(RoadMeshTablesTest, ReadTablesFillsTheCallersBuffersAsTheCacheHoldsThem) {
    const auto network = OpenRoadNetwork(&m_common);
    const std::int32_t index = network->FindMesh(kSouthEast);
    std::vector<std::vector<std::uint8_t>> buffers(ROAD_TABLE_COUNT);
    void* destinations[ROAD_TABLE_COUNT] = {};
    for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
        if (t != 6) { // node info not wanted
            // The extra byte gives even an empty table a destination that is not null, since null
            // is how a caller leaves a table out.
            buffers[static_cast<std::size_t>(t)].resize(
                static_cast<std::size_t>(network->GetTableSize(index, RoadTableBit(t), 3)) + 1);
            destinations[t] = buffers[static_cast<std::size_t>(t)].data();
        }
    }
    ASSERT_EQ(network->ReadTables(index, 3, destinations[0], destinations[1], destinations[2],
                                  destinations[3], destinations[4], destinations[5], nullptr, destinations[7],
                                  destinations[8]),
              0);
    CLockedMesh mesh(*network, kSouthEast);
    ASSERT_EQ(mesh.Load(ROAD_TABLE_ALL, 3), MESH_LOADED);
    for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
        if (t == 6) {
            continue;
        }
        const CRoadTable cached = mesh.Data().Table(t);
        ASSERT_EQ(cached.Size() + 1, buffers[static_cast<std::size_t>(t)].size()) << t;
        EXPECT_TRUE(std::equal(cached.Bytes(), cached.Bytes() + cached.Size(),
                               buffers[static_cast<std::size_t>(t)].begin()))
            << t;
    }
    EXPECT_EQ(network->ReadTables(-1, 3, destinations[0], nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr),
              MESH_READ_ERROR);
}

TEST_F(RoadMeshTablesTest, MeshesMissingFromTheDirectoryAreNotLoaded) {
    const auto network = OpenRoadNetwork(&m_common);
    // Locked by hand, because the mesh asked for has no entry that a CLockedMesh could hold. The
    // checks up to Unlock are all non-fatal, so the lock is given back even when one fails.
    const std::uint32_t token = network->Lock();
    EXPECT_EQ(network->GetMeshData(533958, token), nullptr);
    // An entry made by hand takes the load past the cache lookup, which already answers null for
    // this code. It must come back without data, as nothing here would free it.
    MeshCacheEntry entry{0, MESH_ENTRY_RESERVED, nullptr, 0, nullptr, 1};
    EXPECT_EQ(network->LoadMeshData(533958, &entry, token), MESH_NOT_IN_FILE);
    EXPECT_EQ(entry.pData, nullptr);
    network->Unlock(token);
}

TEST_F(RoadMeshTablesTest, AStaleTokenChangesNothing) {
    const auto network = OpenRoadNetwork(&m_common);
    std::uint32_t stale = 0;
    MeshCacheEntry* entry = nullptr;
    {
        // The inner scope ends the lock and makes its token stale, while the entry stays in the
        // network's cache with its nodes loaded.
        CLockedMesh mesh(*network, kSouthWest);
        ASSERT_EQ(mesh.Load(ROAD_TABLE_NODE, 5), MESH_LOADED);
        stale = mesh.Token();
        entry = mesh.Entry();
    }
    // The freeing calls answer 1 when they refuse and 0 when they have done their work. The
    // loading calls have a code of their own for a wrong token.
    EXPECT_EQ(network->FreeEntry(entry, stale), 1);
    EXPECT_EQ(network->FreeTables(entry, ROAD_TABLE_ALL, stale), 1);
    EXPECT_EQ(network->ReleaseOtherTables(-1, stale), 1);
    EXPECT_EQ(network->LoadTables(entry, ROAD_TABLE_LINK, 5, stale), MESH_WRONG_TOKEN);
    EXPECT_EQ(network->LoadMeshData(kSouthWest, entry, stale), MESH_WRONG_TOKEN);
    // A new lock shows that the refused calls had no effect: the nodes were not freed and the
    // links were not loaded.
    CLockedMesh again(*network, kSouthWest);
    EXPECT_EQ(again.Entry(), entry);
    EXPECT_FALSE(again.Data().Nodes().IsEmpty());
    EXPECT_TRUE(again.Data().Links().IsEmpty());
}

TEST_F(RoadMeshTablesTest, FreeTablesDropsOnlyTheTablesOfTheMask) {
    const auto network = OpenRoadNetwork(&m_common);
    CLockedMesh mesh(*network, kSouthWest);
    ASSERT_EQ(mesh.Load(ROAD_TABLE_ALL, 5), MESH_LOADED);
    ASSERT_EQ(network->FreeTables(mesh.Entry(), ROAD_TABLE_LINK | ROAD_TABLE_SHAPE, mesh.Token()), 0);
    for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
        EXPECT_EQ(mesh.Data().Table(t).IsEmpty(), t == 1 || t == 7) << t;
    }
    // The level outlives the freed tables, so they can be read back to match those still present.
    EXPECT_EQ(mesh.Data().level, 5);
}

TEST_F(RoadMeshTablesTest, ATableThatDoesNotFitIsTriedOnceMoreAfterOtherMeshesGaveTheirsBack) {
    constexpr int kMask = ROAD_TABLE_NODE | ROAD_TABLE_LINK | ROAD_TABLE_LINK_EXT;
    for (const bool secondFailure : {false, true}) {
        SCOPED_TRACE(secondFailure ? "the retry fails too" : "the retry succeeds");
        const auto network = OpenRoadNetwork(&m_common);
        const std::uint32_t token = network->Lock();
        // Both meshes enter the cache first: a new entry may move the others.
        network->GetMeshData(kSouthWest, token);
        MeshCacheEntry* other = network->GetMeshData(kNorthWest, token);
        ASSERT_EQ(network->LoadTables(other, ROAD_TABLE_ALL, 5, token), MESH_LOADED);
        // This mesh is in the cache by now, so the call adds no entry and the pointer to the other
        // mesh stays good.
        MeshCacheEntry* mesh = network->GetMeshData(kSouthWest, token);
        int result = 0;
        {
            // Nodes and links fit; the third table does not.
            if (secondFailure) {
                // After two successful allocations either all later ones fail or just the third
                // does. In the second case the retry, made once the other mesh has given up its
                // tables, gets its memory.
                FailAllocationsAfter(2);
            } else {
                FailOneAllocationAfter(2);
            }
            result = network->LoadTables(mesh, kMask, 5, token);
            // Comes before the checks, which allocate memory themselves when they report a
            // failure. That is also why the result is kept in a variable first.
            StopFailingAllocations();
        }
        EXPECT_EQ(result, secondFailure ? MESH_OUT_OF_MEMORY : MESH_LOADED);
        EXPECT_FALSE(RoadMeshDataOf(mesh)->Nodes().IsEmpty());
        EXPECT_FALSE(RoadMeshDataOf(mesh)->Links().IsEmpty());
        EXPECT_EQ(RoadMeshDataOf(mesh)->LinkExtras().IsEmpty(), secondFailure);
        const RoadMeshData* released = RoadMeshDataOf(other);
        ASSERT_NE(released, nullptr);
        for (int t = 0; t < ROAD_TABLE_COUNT; ++t) {
            EXPECT_TRUE(released->Table(t).IsEmpty()) << "table " << t << " of the other mesh";
        }
        EXPECT_EQ(released->level, 5);
        // The other mesh reads its tables again on demand.
        EXPECT_EQ(network->LoadTables(other, ROAD_TABLE_LINK, 0, token), MESH_LOADED);
        EXPECT_FALSE(RoadMeshDataOf(other)->Links().IsEmpty());
        network->Unlock(token);
    }
}

TEST_F(RoadMeshTablesTest, AMeshEntersTheCacheAfterRunningOutOfMemory) {
    // The helper is given a function that builds a network instead of a network, so that it can
    // start from an empty cache whenever it needs one.
    ExpectLoadsAfterRunningOutOfMemory(
        [&] { return CRoadNetwork(&m_common, CString(kRoadDataPath), CString(kRoadNamePath)); }, kSouthEast);
}
