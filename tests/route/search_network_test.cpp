// The search network: its index spaces laid out from a road network's meshes, the index maps both ways
// with the engine's lookup memo, its records by network index, and its reset and release between requests.
#include "common/navi_common.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_network_generator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>

namespace {

// Holds one generated road network and the search network laid out over it, so the tests can
// compare index lookups with the mesh ranges they come from. SetUp writes the data to the
// temporary device, opens it, lists its meshes and then assigns their ranges; that order is
// required because each step reads what the one before produced. The engine keeps a memo of its
// last lookups, and the network is passed to each call, so a test can put one engine to work on
// several networks.
class SearchNetworkTest : public testing::Test {
protected:
    // A generated grid of meshes with border joins, laid out at level 4, and a revision adding nodes and
    // links to some meshes.
    void SetUp() override {
        // Three columns by two rows give the six meshes that the range test counts and that other
        // tests index directly, such as meshes[4]. A smaller grid would break those indexes.
        RoadNetworkDesc desc;
        desc.meshColumns = 3;
        desc.meshRows = 2;
        desc.minDensity = 1;
        desc.maxDensity = 2;
        GenerateRoadNetwork(desc, m_device);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
        // The callback stands in for a revision and derives the additions from the mesh code: code
        // 7 would get 7 % 3 = 1 node and 2 links, code 6 no nodes and no links. At least one mesh
        // code must be odd, because the edge test takes the first mesh with added links without
        // checking that there is one.
        m_network.meshes =
            NetworkMeshesOf(*m_road, 4, [](std::uint32_t code, std::int32_t* nodes, std::int32_t* links) {
                *nodes = static_cast<std::int32_t>(code % 3);
                *links = static_cast<std::int32_t>(code % 2) * 2;
            });
        // The layout fills in the first indexes and byte offsets inside the mesh list itself and
        // puts the sums in m_totals. Before this call the meshes have counts but no usable ranges.
        ASSERT_TRUE(LayOutNetworkMeshes(m_network.meshes, &m_totals));
        m_network.roadNetwork = m_road.get();
    }

    CTempDevice m_device;
    // Declared ahead of the engine, which takes its address on construction. Members are built in
    // declaration order and destroyed in reverse, so this object outlives both the engine and the
    // road network that point to it.
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    SearchNetwork m_network;
    NetworkTotals m_totals;
    CTestRouteEngine m_engine{&m_common};
};

// Nodes and links are checked as gapless ranges: each mesh starts where the previous one ends.
// Since a range end includes the revision's additions, a mesh that gained nodes or links pushes
// all later meshes up.
TEST_F(SearchNetworkTest, MeshesOccupyConsecutiveRanges) {
    const std::vector<NetworkMesh>& meshes = m_network.meshes;
    ASSERT_EQ(meshes.size(), 6u);
    // Regulation and turn-angle data vary in size from mesh to mesh, so their offsets can't be
    // computed from an index as the record offsets can. The test keeps running byte sums and
    // compares them before adding the current mesh.
    std::int32_t regulationBytes = 0;
    std::int32_t turnAngleBytes = 0;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const NetworkMesh& mesh = meshes[i];
        EXPECT_EQ(mesh.firstNode, i == 0 ? 0 : meshes[i - 1].NodeEnd());
        EXPECT_EQ(mesh.firstLink, i == 0 ? 0 : meshes[i - 1].LinkEnd());
        EXPECT_EQ(mesh.nodeOffset, mesh.firstNode * ROAD_NODE_SIZE);
        EXPECT_EQ(mesh.linkOffset, mesh.firstLink * ROAD_LINK_SIZE);
        // The extra records run parallel to the links, so their offset also comes from firstLink
        // and one link index serves both tables.
        EXPECT_EQ(mesh.extraOffset, mesh.firstLink * ROAD_LINK_EXT_SIZE);
        EXPECT_EQ(mesh.regulationOffset, regulationBytes);
        EXPECT_EQ(mesh.turnAngleOffset, turnAngleBytes);
        regulationBytes += mesh.regulationBytes;
        turnAngleBytes += mesh.turnAngleBytes;
        if (i > 0) {
            // Codes must rise strictly, which also rules out the same mesh appearing twice.
            EXPECT_LT(meshes[i - 1].meshCode, mesh.meshCode);
        }
    }
    // Without border links the checks that tell them from own and added links would pass with
    // nothing to test.
    EXPECT_GT(meshes[0].borderCount, 0) << "the grid's meshes are joined";
    EXPECT_EQ(m_totals.nodes, meshes.back().NodeEnd());
    EXPECT_EQ(m_totals.links, meshes.back().LinkEnd());
    EXPECT_EQ(m_totals.regulationBytes, regulationBytes);
    EXPECT_EQ(m_totals.turnAngleBytes, turnAngleBytes);
}

TEST_F(SearchNetworkTest, EveryNetworkIndexMapsBackToItsMesh) {
    // Every node and link, once in order (the memo mostly hits) and once shuffled (it mostly misses).
    std::vector<std::int32_t> order(static_cast<std::size_t>(std::max(m_totals.nodes, m_totals.links)));
    std::iota(order.begin(), order.end(), 0);
    // The fixed seed keeps the shuffled order the same for a given standard library, so a failing
    // index can be reproduced.
    for (const bool shuffled : {false, true}) {
        SCOPED_TRACE(shuffled ? "shuffled" : "in order");
        if (shuffled) {
            std::shuffle(order.begin(), order.end(), std::mt19937(7));
        }
        for (const std::int32_t index : order) {
            // One list of numbers serves both index spaces and is as long as the larger of them,
            // so each space needs its own bound here.
            if (index < m_totals.nodes) {
                std::int32_t list = -1;
                std::int32_t directory = -1;
                ASSERT_EQ(m_engine.FindNodeMesh(index, &m_network, &list, &directory), 1) << index;
                const NetworkMesh& mesh = m_network.meshes[static_cast<std::size_t>(list)];
                ASSERT_TRUE(index >= mesh.firstNode && index < mesh.NodeEnd()) << index;
                EXPECT_EQ(directory, mesh.directoryIndex);
                const std::int32_t own = index - mesh.firstNode;
                // A mesh's own nodes come first in its range and the added ones last. With 10 own
                // and 2 added nodes, positions 0 to 9 map back to the network index, while 10 and
                // 11 give -1.
                EXPECT_EQ(m_engine.GetNetworkNode(mesh.meshCode, own, &m_network),
                          own < mesh.nodeCount ? index : -1)
                    << "revision-added nodes have no own index";
            }
            if (index < m_totals.links) {
                std::uint32_t code = 0;
                std::int32_t list = -1;
                std::int32_t inMesh = -1;
                // This call reports success as 0, whereas the Find calls return 1 when they find a
                // mesh. Mixing up the two conventions would invert the check.
                ASSERT_EQ(m_engine.GetLinkOrigin(index, &m_network, &code, &list, &inMesh), 0) << index;
                const NetworkMesh& mesh = m_network.meshes[static_cast<std::size_t>(list)];
                EXPECT_EQ(code, mesh.meshCode);
                EXPECT_EQ(inMesh, index - mesh.firstLink);
                std::int32_t border = -1;
                ASSERT_EQ(m_engine.FindLinkMesh(index, &m_network, &list, nullptr, &border), 1);
                // A mesh's link range has three parts in order: own, border, added. With 10 own, 2
                // border and 2 added links, positions 10 and 11 are border links, and 12 and 13
                // belong to neither of the two lookups below.
                const bool isBorder = inMesh >= mesh.linkCount && inMesh < mesh.linkCount + mesh.borderCount;
                EXPECT_EQ(border, isBorder ? 1 : 0) << index;
                EXPECT_EQ(m_engine.GetNetworkLink(code, inMesh, &m_network),
                          inMesh < mesh.linkCount ? index : -1);
                EXPECT_EQ(m_engine.GetBorderLink(code, inMesh, &m_network), isBorder ? index : -1);
            }
        }
    }
}

TEST_F(SearchNetworkTest, LookupsAtTheEdgesOfTheRanges) {
    // Copies rather than references, taken as the fixed expectations for the boundary checks that
    // follow.
    const NetworkMesh first = m_network.meshes[0];
    const NetworkMesh second = m_network.meshes[1];
    std::int32_t list = -1;
    // The last node of one mesh, then the first of the next: the memo's range ends exactly at the mesh's end.
    ASSERT_EQ(m_engine.FindNodeMesh(first.NodeEnd() - 1, &m_network, &list, nullptr), 1);
    EXPECT_EQ(list, 0);
    ASSERT_EQ(m_engine.FindNodeMesh(second.firstNode, &m_network, &list, nullptr), 1);
    EXPECT_EQ(list, 1);
    // A link index equal to the mesh's link count is its first border link.
    EXPECT_EQ(m_engine.GetNetworkLink(first.meshCode, first.linkCount, &m_network), -1);
    EXPECT_EQ(m_engine.GetBorderLink(first.meshCode, first.linkCount, &m_network), first.FirstBorderLink());
    // The border lookup takes a position in the whole mesh range, not a number counted from the
    // first border link, so the last own link is refused.
    EXPECT_EQ(m_engine.GetBorderLink(first.meshCode, first.linkCount - 1, &m_network), -1);
    // A revision-added link: no border, an index in the mesh past its border links.
    const NetworkMesh& withAdded = *std::find_if(m_network.meshes.begin(), m_network.meshes.end(),
                                                 [](const NetworkMesh& m) { return m.addedLinks > 0; });
    std::int32_t border = -1;
    ASSERT_EQ(m_engine.FindLinkMesh(withAdded.LinkEnd() - 1, &m_network, &list, nullptr, &border), 1);
    EXPECT_EQ(border, 0);
    std::int32_t inMesh = -1;
    // Outputs the caller has no use for may be null; here only the position in the mesh is wanted.
    m_engine.GetLinkOrigin(withAdded.LinkEnd() - 1, &m_network, nullptr, nullptr, &inMesh);
    EXPECT_GE(inMesh, withAdded.linkCount + withAdded.borderCount);
    // A mesh the network does not hold, also right after a lookup of another: -1 everywhere.
    EXPECT_EQ(m_engine.FindNetworkMesh(first.meshCode, &m_network), 0);
    for (const std::uint32_t absent : {533945U, 533999U, 0U}) {
        EXPECT_EQ(m_engine.FindNetworkMesh(absent, &m_network), -1) << absent;
        EXPECT_EQ(m_engine.GetNetworkNode(absent, 0, &m_network), -1);
        EXPECT_EQ(m_engine.GetNetworkLink(absent, 0, &m_network), -1);
    }
    // Indexes outside every mesh, and negative ones.
    for (const std::int32_t outside : {-1, m_totals.links, m_totals.links + SEARCH_NETWORK_SPARE_LINKS}) {
        // Seeded with 1 so that the checks below prove a failed lookup overwrites its outputs
        // instead of leaving them as they were.
        std::uint32_t code = 1;
        std::int32_t at = 1;
        EXPECT_EQ(m_engine.GetLinkOrigin(outside, &m_network, &code, &list, &at), 1) << outside;
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(list, -1);
        EXPECT_EQ(at, -1);
    }
    EXPECT_EQ(m_engine.FindNodeMesh(-1, &m_network, &list, nullptr), 0);
    EXPECT_EQ(m_engine.FindNodeMesh(m_totals.nodes, &m_network, &list, nullptr), 0);
    EXPECT_EQ(m_engine.GetNetworkNode(first.meshCode, -1, &m_network), -1);
    EXPECT_EQ(m_engine.GetNetworkNode(first.meshCode, first.nodeCount, &m_network), -1);
    // The mesh code asked for here was found in the other network earlier in this test, so an
    // answer taken from the memo would show up as a false hit.
    const SearchNetwork empty;
    EXPECT_EQ(m_engine.FindNetworkMesh(first.meshCode, &empty), -1);
    EXPECT_EQ(m_engine.FindLinkMesh(0, &empty, &list, nullptr, nullptr), 0);
}

TEST_F(SearchNetworkTest, TheMemoNeverAnswersForAnotherNetwork) {
    // A second network of the last three meshes only, alive beside the first as the two stages of a long
    // search are: the same codes, nodes and links lie elsewhere in it.
    SearchNetwork other;
    // The copied meshes still carry the ranges of the first network until they are laid out again.
    // Afterwards the mesh at list position 4 there is at position 1 here, and the first of the
    // three starts at node 0.
    other.meshes.assign(m_network.meshes.begin() + 3, m_network.meshes.end());
    ASSERT_TRUE(LayOutNetworkMeshes(other.meshes, nullptr));
    // Lookups in runs on one network, then the other: each answer is that of an engine that has never
    // looked anything up.
    const auto ask = [](CRouteEngine& engine, const SearchNetwork& network, std::int32_t index,
                        std::uint32_t code) {
        // The outputs start at -1 and are part of the compared result, so the two engines must
        // also agree on what a failed lookup leaves in them.
        std::int32_t nodeList = -1;
        std::int32_t linkList = -1;
        std::int32_t border = -1;
        const std::int32_t node = engine.FindNodeMesh(index, &network, &nodeList, nullptr);
        const std::int32_t link = engine.FindLinkMesh(index, &network, &linkList, nullptr, &border);
        return std::vector<std::int32_t>{
            engine.FindNetworkMesh(code, &network),           node, nodeList, link, linkList, border,
            engine.GetNetworkNode(code, index % 40, &network)};
    };
    std::mt19937 random(3);
    // Ten lookups in a row on one network let the memo come into use; the switch at the start of
    // the next run is where a remembered range of the wrong network would give itself away.
    for (int run = 0; run < 60; ++run) {
        const SearchNetwork& network = run % 2 == 0 ? m_network : other;
        for (int i = 0; i < 10; ++i) {
            // Drawn from the first network's link count, so some indexes can lie beyond the
            // smaller network. Failed lookups are thereby compared as well as successful ones.
            const auto index = static_cast<std::int32_t>(random() % static_cast<unsigned>(m_totals.links));
            const std::uint32_t code = m_network.meshes[random() % m_network.meshes.size()].meshCode;
            // Built anew for each lookup set, because reusing it would give the reference engine a
            // memo of its own.
            CTestRouteEngine fresh(&m_common);
            ASSERT_EQ(ask(m_engine, network, index, code), ask(fresh, network, index, code))
                << "run " << run << " index " << index << " mesh " << code;
        }
    }
    // A new request starts from a forgotten memo.
    m_engine.ResetSearchNetwork(&other);
    EXPECT_EQ(m_engine.m_NetworkMemo.meshListIndex, -1);
    EXPECT_EQ(m_engine.m_NetworkMemo.nodeListIndex, -1);
    EXPECT_EQ(m_engine.m_NetworkMemo.linkListIndex, -1);
    // This mesh was in the second network before the reset, so -1 shows that both the mesh list
    // and the remembered answer are gone.
    EXPECT_EQ(m_engine.FindNetworkMesh(m_network.meshes[4].meshCode, &other), -1) << "it holds no mesh now";
}

TEST_F(SearchNetworkTest, MergedTablesFollowTheIndexSpaces) {
    // The build reads each mesh's tables straight into the merged arrays at its offsets.
    m_network.nodes.resize(static_cast<std::size_t>(m_totals.nodes + SEARCH_NETWORK_SPARE_NODES) *
                           ROAD_NODE_SIZE);
    m_network.links.resize(static_cast<std::size_t>(m_totals.links + SEARCH_NETWORK_SPARE_LINKS) *
                           ROAD_LINK_SIZE);
    for (const NetworkMesh& mesh : m_network.meshes) {
        ASSERT_EQ(m_road->ReadTables(mesh.directoryIndex, mesh.level,
                                     m_network.nodes.data() + mesh.nodeOffset,
                                     m_network.links.data() + mesh.linkOffset, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr),
                  0);
    }
    // A mesh from the middle of the list has others before it, so a read that ignored the offsets
    // would put the wrong records here.
    const NetworkMesh& mesh = m_network.meshes[4];
    // The token goes with the cache calls below and is given back only after the last comparison,
    // since the expected records are read from the cached mesh.
    const std::uint32_t token = m_road->Lock();
    MeshCacheEntry* entry = m_road->GetMeshData(mesh.meshCode, token);
    ASSERT_EQ(m_road->LoadTables(entry, ROAD_TABLE_NODE | ROAD_TABLE_LINK, mesh.level, token), MESH_LOADED);
    const RoadMeshData& own = *RoadMeshDataOf(entry);
    for (std::int32_t l = 0; l < mesh.linkCount; ++l) {
        RoadLink expected{};
        RoadLink merged{};
        ASSERT_TRUE(GetRoadLink(own.Links(), l, &expected));
        ASSERT_TRUE(m_network.GetLink(m_engine.GetNetworkLink(mesh.meshCode, l, &m_network), &merged));
        // The node number is equal in both records, so reading the tables into the merged arrays
        // does not convert it to a network index.
        EXPECT_EQ(merged.fromNode, expected.fromNode);
        EXPECT_EQ(merged.attribute, expected.attribute);
        EXPECT_EQ(merged.length, expected.length);
    }
    RoadNode expected{};
    RoadNode merged{};
    // The last own node checks the far end of the mesh's node table, where a wrong record size or
    // offset would have added up.
    ASSERT_TRUE(GetRoadNode(own.Nodes(), mesh.nodeCount - 1, &expected));
    ASSERT_TRUE(
        m_network.GetNode(m_engine.GetNetworkNode(mesh.meshCode, mesh.nodeCount - 1, &m_network), &merged));
    EXPECT_EQ(merged.nodeInfoOffset, expected.nodeInfoOffset);
    m_road->Unlock(token);
}

TEST(SearchNetworkRecordsTest, RecordsByNetworkIndexIncludeTheSpareRoom) {
    SearchNetwork network;
    network.nodeCount = 2;
    network.linkCount = 3;
    network.nodes.resize((2 + SEARCH_NETWORK_SPARE_NODES) * ROAD_NODE_SIZE);
    network.links.resize((3 + SEARCH_NETWORK_SPARE_LINKS) * ROAD_LINK_SIZE);
    EXPECT_FALSE(network.HasLinkExtras());
    // Three links occupy indexes 0 to 2, so this is the last index of the spare room; one more
    // must be refused.
    const std::int32_t lastLink = 3 + SEARCH_NETWORK_SPARE_LINKS - 1;
    ASSERT_TRUE(network.PutLink(lastLink, RoadLink{7, 8, 0x426, 42, -1, -1}));
    RoadLink link{};
    ASSERT_TRUE(network.GetLink(lastLink, &link));
    EXPECT_EQ(link.toNode, 8);
    EXPECT_EQ(link.attribute, 0x426u);
    EXPECT_EQ(link.length, 42);
    // With two nodes counted, index 5 lies in the spare room and 6 is the first one outside, which
    // relies on there being four spare nodes.
    ASSERT_TRUE(network.PutNode(5, RoadNode{-1, -1, 0x1C, -1}));
    RoadNode node{};
    ASSERT_TRUE(network.GetNode(5, &node));
    EXPECT_EQ(node.attribute, 0x1C);
    // Outside the arrays nothing is read or written.
    EXPECT_FALSE(network.PutLink(lastLink + 1, link));
    EXPECT_FALSE(network.PutLink(-1, link));
    EXPECT_FALSE(network.GetNode(6, &node));
    // Index 0 is valid for the links, but the extras array was never sized, so the write is
    // refused instead of running past an empty array.
    EXPECT_FALSE(network.PutLinkExt(0, RoadLinkExt{-1, -1, -1, -1})) << "no link extras";
}

TEST(SearchNetworkRecordsTest, LayoutsThatCannotBeIndexedAreRefused) {
    // One mesh over the limit is refused and exactly the limit is accepted. The meshes are
    // otherwise empty, so only their number decides.
    std::vector<NetworkMesh> tooMany(static_cast<std::size_t>(SEARCH_NETWORK_MAX_MESHES) + 1);
    EXPECT_FALSE(LayOutNetworkMeshes(tooMany, nullptr));
    tooMany.pop_back();
    EXPECT_TRUE(LayOutNetworkMeshes(tooMany, nullptr));

    std::vector<NetworkMesh> huge(2);
    // One such mesh takes 1.1 billion bytes and still fits a signed 32-bit offset; both together
    // take 2.2 billion, above 2,147,483,647. The second mesh's start offset alone would look
    // valid, so the end of the range has to be checked too.
    huge[0].linkCount = 50'000'000;
    huge[1].linkCount = 50'000'000; // 10^8 links x 22 bytes leave the 32-bit range
    EXPECT_FALSE(LayOutNetworkMeshes(huge, nullptr));
    std::vector<NetworkMesh> negative(1);
    // A negative count would make the next range start before this one and overlap what lies
    // there.
    negative[0].nodeCount = -3;
    EXPECT_FALSE(LayOutNetworkMeshes(negative, nullptr));
}

TEST(SearchNetworkRequestTest, ReleaseKeepsTheRequestAndResetClearsItForTheNext) {
    CNaviCommon common;
    CTestRouteEngine engine(&common);
    SearchNetwork network;
    // Sets values that differ from the cleared state, so the checks can tell a cleared field from
    // one that was never touched. It runs again before the reset because the release has already
    // emptied the tables.
    const auto fill = [&network] {
        network.nodes.assign(52, 1);
        network.nodeCount = 4;
        network.links.assign(44, 1);
        network.linkExtras.assign(32, 1);
        network.linkCount = 2;
        network.regulations.assign(10, 1);
        network.turnAngles.assign(10, 1);
        network.costs.assign(8, 0);
        network.predecessors.assign(8, -1);
        network.directions.assign(8, 0);
        network.elapsedTimes.assign(8, 0);
        network.queue.resize(2);
        network.queue[0].entries.resize(100);
        network.meshes.resize(1);
        network.start.requestedPoint = MapPoint{10, 20};
        network.start.rootLink = 2;
        network.goal.requestedPoint = MapPoint{30, 40};
        network.startLink = 1;
        network.rerouteGoalNode = 5;
        network.rerouteHitLink = 7;
        network.moveType = ROUTE_MOVE_WALK;
        network.conditions.resize(2);
        network.currentCondition = 1;
        network.rerouteJoin = 1;
        network.areaModeUsed = 4;
        // Represents spare room that has been used up; the reset has to restore the full allowance
        // for the next request.
        network.spareLinks = 0;
        network.startTime = 1234567;
    };
    fill();
    engine.ReleaseSearchNetwork(&network);
    EXPECT_TRUE(network.nodes.empty() && network.links.empty() && network.linkExtras.empty());
    EXPECT_TRUE(network.regulations.empty() && network.turnAngles.empty());
    EXPECT_TRUE(network.costs.empty() && network.predecessors.empty() && network.directions.empty() &&
                network.elapsedTimes.empty());
    // The mesh list goes with the tables, so a retry has to lay out the network again before any
    // index can be looked up.
    EXPECT_TRUE(network.queue.empty() && network.meshes.empty());
    EXPECT_EQ(network.nodeCount, 0);
    EXPECT_EQ(network.linkCount, 0);
    // The request stays for a retry.
    EXPECT_EQ(network.start.requestedPoint.x, 10);
    EXPECT_EQ(network.conditions.size(), 2u);
    EXPECT_EQ(network.currentCondition, 1);
    EXPECT_EQ(network.moveType, ROUTE_MOVE_WALK);
    EXPECT_EQ(network.areaModeUsed, 4);
    EXPECT_EQ(network.rerouteGoalNode, 5);

    fill();
    engine.ResetSearchNetwork(&network);
    EXPECT_TRUE(network.nodes.empty() && network.links.empty() && network.costs.empty() &&
                network.queue.empty() && network.meshes.empty());
    // The cleared values differ: no goal node is -1, while the hit link goes back to 0.
    EXPECT_EQ(network.rerouteGoalNode, -1);
    EXPECT_EQ(network.rerouteHitLink, 0);
    EXPECT_EQ(network.moveType, ROUTE_MOVE_CAR);
    EXPECT_TRUE(network.conditions.empty());
    EXPECT_EQ(network.currentCondition, 0);
    EXPECT_EQ(network.areaModeUsed, -1);
    EXPECT_EQ(network.spareLinks, SEARCH_NETWORK_SPARE_LINKS);
    EXPECT_EQ(network.spareNodes, SEARCH_NETWORK_SPARE_NODES);
    // The endpoints, the re-route flag and the start time are the caller's to set.
    EXPECT_EQ(network.start.requestedPoint.y, 20);
    // The root link survives although the links it indexed are gone, so it means nothing until the
    // endpoints are set again.
    EXPECT_EQ(network.start.rootLink, 2);
    EXPECT_EQ(network.goal.requestedPoint.x, 30);
    EXPECT_EQ(network.rerouteJoin, 1);
    EXPECT_EQ(network.startTime, 1234567);
}

} // namespace
