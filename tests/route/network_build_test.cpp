// The network build: levels by distance and density, the merged and renumbered tables, border joins, the
// pruning of small roads around the endpoints, and builds that fail or meet damaged meshes.
#include "platform/base/alloc_hook.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/road_sample_network.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <numeric>

namespace {

// Both tables pair the last density of a band with the first of the next, so an off-by-one in a
// limit shows at once. A lower limit belongs to the denser band: for the detail radius 2999 still
// gives 20000 and 3000 already gives 10000. The radius shrinks as the roads get denser.
TEST(NetworkLevelsTest, RadiiByRoadDensity) {
    const std::pair<std::int32_t, std::int32_t> detail[] = {{0, 20000},    {2999, 20000}, {3000, 10000},
                                                            {9999, 10000}, {10000, 1500}, {29999, 1500},
                                                            {30000, 800},  {49999, 800},  {50000, 400}};
    for (const auto& [density, radius] : detail) {
        EXPECT_EQ(DetailRadiusOfDensity(density), radius) << density;
    }
    const std::pair<std::int32_t, std::int32_t> middle[] = {{999, 80000}, {1000, 10000}, {2999, 10000},
                                                            {3000, 5000}, {4999, 5000},  {5000, 1000}};
    for (const auto& [density, radius] : middle) {
        EXPECT_EQ(MiddleRadiusOfDensity(density), radius) << density;
    }
}

// The mesh is a square of 10000 units whose south-west corner is given, and the distance is the
// larger of the two axis gaps, not the straight line. The point (97000, 196000) lies 3000 west and
// 4000 south of the square and gives 4000, where the straight line would give 5000.
TEST(NetworkLevelsTest, DistancesAndLevels) {
    const MapPoint corner{100000, 200000};
    const struct {
        MapPoint point;
        std::int64_t distance;
    } distances[] = {
        {{105000, 205000}, 0},   {{100000, 200000}, 0},     {{110000, 205000}, 0}, // the east edge is outside
        {{98000, 205000}, 2000}, {{113000, 209999}, 3000},  {{105000, 190000}, 10000},
        {{97000, 196000}, 4000}, {{125000, 180000}, 20000},
    };
    // A distance of 0 does not prove that a point belongs to the mesh: the point at x 110000 lies
    // on the east edge, which is the neighbour's, and still measures 0.
    for (const auto& d : distances) {
        EXPECT_EQ(DistanceToMesh(d.point, corner), d.distance) << d.point.x << ", " << d.point.y;
    }

    NetworkRadii radii;
    radii.startDetail = 1500;
    radii.goalDetail = 400;
    radii.startMiddle = 10000;
    radii.goalMiddle = 5000;
    radii.farDistance = 20000;
    // The first two arguments are the mesh's distances from the start and from the goal, each held
    // against its own radii; the end that asks for more detail decides. Here the start is exactly
    // on its limit of 1500, which still counts as inside, while the goal at 90000 would give only
    // level 1.
    EXPECT_EQ(NetworkMeshLevel(1500, 90000, radii), 4);
    EXPECT_EQ(NetworkMeshLevel(90000, 400, radii), 4);
    // One unit beyond the start's detail radius drops the mesh to level 3. The goal's 5000 is over
    // its detail radius of 400 but exactly on its middle radius.
    EXPECT_EQ(NetworkMeshLevel(1501, 5000, radii), 3);
    EXPECT_EQ(NetworkMeshLevel(20000, 30000, radii), 2);
    EXPECT_EQ(NetworkMeshLevel(20001, 30000, radii), 1);
    // A far distance of 0 switches level 1 off, so even a mesh 90000 units from both ends keeps
    // level 2.
    radii.farDistance = 0;
    EXPECT_EQ(NetworkMeshLevel(90000, 90000, radii), 2);
    // A detail radius of -1 switches level 4 off for that end: not even distance 0 is within it,
    // and the mesh falls through to the middle radius.
    radii.startDetail = -1;
    EXPECT_EQ(NetworkMeshLevel(0, 90000, radii), 3);
}

class NetworkBuildTest : public testing::Test {
protected:
    // Checks what every build must leave: own references inside their mesh, every own link in the chains of
    // both its nodes, regulation offsets at records of their own link.
    static void ExpectRenumbered(CSketchedSearch& s) {
        const SearchNetwork& network = s.network;
        for (const NetworkMesh& mesh : network.meshes) {
            SCOPED_TRACE(mesh.meshCode);
            // A mesh's own nodes form a half-open range that ends at its first added node, so a
            // reference to an added node or to another mesh's node fails here.
            const auto ownNode = [&](std::int32_t node) {
                return node >= mesh.firstNode && node < mesh.FirstAddedNode();
            };
            // Border links follow the own links and are left out on purpose: a joined one connects
            // nodes of two meshes, and an unjoined one has no from node at all.
            for (std::int32_t l = mesh.firstLink; l < mesh.FirstBorderLink(); ++l) {
                const RoadLink link = s.LinkAt(l);
                ASSERT_TRUE(ownNode(link.fromNode) && ownNode(link.toNode)) << "link " << l;
                const std::vector<std::int32_t> out = s.Chain(link.fromNode, true);
                const std::vector<std::int32_t> in = s.Chain(link.toNode, false);
                // Exactly one entry is wanted in the out chain of the from node and in the in
                // chain of the to node. With none the link could not be reached through that node,
                // and with two it would be met twice.
                EXPECT_EQ(std::count(out.begin(), out.end(), l), 1) << "link " << l;
                EXPECT_EQ(std::count(in.begin(), in.end(), l), 1) << "link " << l;
                RoadLinkExt extra{};
                LinkRegulation regulation{};
                if (network.GetLinkExt(l, &extra) && extra.regulationOffset >= 0) {
                    ASSERT_TRUE(
                        GetLinkRegulation(network.RegulationTable(), extra.regulationOffset, &regulation));
                    // Regulation records keep link numbers local to their mesh, even after the
                    // merge. In a mesh whose links begin at 40, the record of network link 43 must
                    // name link 3 together with the mesh code.
                    EXPECT_EQ(regulation.Ref(0).link, l - mesh.firstLink);
                    EXPECT_EQ(regulation.Ref(0).meshCode, mesh.meshCode);
                }
            }
        }
    }
};

// Start and goal are one point, so both ends measure the same distances and a mesh's level depends
// only on the radii of the case. In the first case 0 is within 5000, 8000 within 10000 and 18000
// within 20000, which gives levels 4, 3 and 2; the last two meshes lie beyond all three and get
// level 1.
TEST_F(NetworkBuildTest, LevelsFollowTheDistancesFromTheEndpoints) {
    RoadNetworkDesc desc;
    desc.meshColumns = 5;
    desc.meshRows = 1;
    desc.minDensity = 1;
    desc.maxDensity = 1;
    CTempDevice device;
    GenerateRoadNetwork(desc, device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CTestRouteEngine engine(&common);
    MapPoint start{};
    common.MeshToPoint(desc.southWestMesh, 2000, 5000, &start);

    // Distances from the start of the five meshes: 0, 8000, 18000, 28000 and 38000.
    const struct {
        const char* name;
        std::int32_t detail;
        std::int32_t middle;
        std::int32_t far;
        int levels[5];
        std::int32_t moveType = ROUTE_MOVE_CAR;
    } cases[] = {
        {"the default far distance", 5000, 10000, 20000, {4, 3, 2, 1, 1}},
        {"no far distance", 5000, 10000, 0, {4, 3, 2, 2, 2}},
        {"no level-4 radius", -1, 10000, 20000, {3, 3, 2, 1, 1}},
        // A dozen links a mesh is a sparse area: level 4 within 20000, level 3 within 80000.
        {"radii by road density", 0, 0, 20000, {4, 4, 4, 3, 3}},
        // A walker's ends may lie on footpaths: the mesh of the ends is read with them.
        {"on foot", 5000, 10000, 20000, {5, 3, 2, 1, 1}, ROUTE_MOVE_WALK},
        {"on foot without a level-4 radius", -1, 10000, 20000, {5, 3, 2, 1, 1}, ROUTE_MOVE_WALK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is shared by the cases, so all three settings are written each time. A radius
        // of 0 means one chosen by road density and -1 means none, so the two are not
        // interchangeable.
        engine.m_DetailRadius = c.detail;
        engine.m_MiddleRadius = c.middle;
        engine.m_FarDistance = c.far;
        SearchNetwork network;
        network.roadNetwork = &road;
        network.moveType = c.moveType;
        network.start.requestedPoint = start;
        network.goal.requestedPoint = start;
        // No endpoint is matched in this test, so the mesh codes of both ends are set by hand. The
        // walking cases expect level 5 in just this mesh.
        network.start.meshCode = desc.southWestMesh;
        network.goal.meshCode = desc.southWestMesh;
        MeshCodeList area;
        for (std::int32_t d = road.GetMeshCount() - 1; d >= 0; --d) {
            area.push_back(road.GetMeshCode(d)); // in any order, and one twice
        }
        area.push_back(area.front());
        ASSERT_EQ(engine.BuildNetwork(area, NETWORK_BUILD_FULL, &network), 0);
        // The build sorts the caller's own list in place, so a caller must not count on its order
        // afterwards. Six entries go in and five meshes come out, because the repeated code is
        // merged only once.
        EXPECT_TRUE(std::is_sorted(area.begin(), area.end()));
        ASSERT_EQ(network.meshes.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            const NetworkMesh& mesh = network.meshes[i];
            EXPECT_EQ(mesh.level, c.levels[i]) << "mesh " << i;
            const RoadMeshEntry& entry = *road.GetMeshEntry(mesh.directoryIndex);
            // The directory counts records separately for each level, so a mesh read at level 3
            // holds the sum of the counts up to level 3. The numbering of the meshes that follow
            // depends on this sum.
            EXPECT_EQ(mesh.nodeCount, CRoadNetwork::SumLevelCounts(entry.nodes.perLevel, mesh.level));
            EXPECT_EQ(mesh.linkCount, CRoadNetwork::SumLevelCounts(entry.links.perLevel, mesh.level));
            for (std::int32_t l = 0; l < mesh.linkCount; ++l) {
                RoadLink link{};
                network.GetLink(mesh.firstLink + l, &link);
                // The count alone would not show which records were taken. Each link's road class
                // must also belong to a level that the mesh was read at.
                EXPECT_LE(RoadLevelOfClass(RoadClassOf(link.attribute)), mesh.level);
            }
        }
        // The build does not put the endpoints into the network; that is the separate step
        // InsertEndpoints, for which the link table already has spare records at its end. The
        // table is a byte array, hence the factor of the record size.
        EXPECT_EQ(network.start.rootLink, -1);
        EXPECT_EQ(network.links.size(),
                  static_cast<std::size_t>(network.linkCount + SEARCH_NETWORK_SPARE_LINKS) * ROAD_LINK_SIZE);
    }

    // The link-count radius grows in steps while no link of level 3 lies within it.
    MapPoint far{};
    // This point lies 500000 units west of the first mesh, so no step brings a road within reach
    // and the growth ends after ten steps: 500 + 10 * 1000 = 10500, and 500 + 10 * 2000 = 20500
    // with the larger step. At the start point the first radius is returned unchanged.
    common.MeshToPoint(desc.southWestMesh, -500000, 5000, &far);
    EXPECT_EQ(engine.LinkCountRadius(far, 500, 1000, &road), 10500);
    EXPECT_EQ(engine.LinkCountRadius(far, 500, 2000, &road), 20500);
    EXPECT_EQ(engine.LinkCountRadius(start, 500, 1000, &road), 500);
}

TEST_F(NetworkBuildTest, MeshesAreMergedRenumberedAndJoinedAtTheirBorders) {
    CSketchedSearch s{FourMeshNetwork()};
    s.engine.m_DetailRadius = 100000; // every mesh at level 4
    s.network.start.requestedPoint = s.sketch.Point("L");
    s.network.goal.requestedPoint = s.sketch.Point("W");
    ASSERT_EQ(s.Build(), 0);
    ASSERT_EQ(s.network.meshes.size(), 4u);
    // Level 4 is the most a build reads: the drawing's level-5 roads stay out.
    for (const NetworkMesh& mesh : s.network.meshes) {
        const RoadMeshModel& model = s.sketch.Mesh(mesh.meshCode);
        // The expected counts come from the drawing's model and not from the directory, so they
        // check the writer's level counts along with the build.
        const auto upToLevel4 = [](const auto& items) {
            return static_cast<std::int32_t>(
                std::count_if(items.begin(), items.end(), [](const auto& item) { return item.level <= 4; }));
        };
        EXPECT_EQ(mesh.level, 4);
        EXPECT_EQ(mesh.nodeCount, upToLevel4(model.nodes));
        EXPECT_EQ(mesh.linkCount, upToLevel4(model.links));
    }
    ExpectRenumbered(s);
    // The same node is looked up in two ways, by its letter and by its mesh code with its number
    // inside the mesh; both must give one network number.
    EXPECT_EQ(s.Node("N"),
              s.engine.GetNetworkNode(s.sketch.Node("N").meshCode, s.sketch.Node("N").node, &s.network));
    // The regulation tables of the meshes lie one after another in a single buffer, with the spare
    // room once at the end and not once per mesh.
    EXPECT_EQ(s.network.regulations.size(),
              std::accumulate(s.network.meshes.begin(), s.network.meshes.end(), std::size_t{0},
                              [](std::size_t sum, const NetworkMesh& m) { return sum + m.regulationBytes; }) +
                  SEARCH_NETWORK_REGULATION_SPARE);

    // Border links: joined only towards the east and north neighbour, between two nodes at one place.
    int joined = 0;
    for (const NetworkMesh& mesh : s.network.meshes) {
        const RoadMeshModel& model = s.sketch.Mesh(mesh.meshCode);
        // Neighbours are found by moving the mesh code one column east or one row north. A
        // crossing joined from the records on both of its sides would have two links, so only
        // these two directions are taken.
        const std::uint32_t east = s.common.MoveMeshCode(mesh.meshCode, 1, 0, 2);
        const std::uint32_t north = s.common.MoveMeshCode(mesh.meshCode, 0, 1, 2);
        for (std::int32_t k = 0; k < mesh.borderCount; ++k) {
            // The network keeps border links in the order of the mesh's border records, so record
            // k belongs to the link k places after the first border link.
            const BorderNodeLink& record = model.borders[static_cast<std::size_t>(k)];
            const std::int32_t index = mesh.FirstBorderLink() + k;
            const RoadLink link = s.LinkAt(index);
            if (record.neighbourMesh != east && record.neighbourMesh != north) {
                EXPECT_EQ(link.fromNode, -1);
                // An unjoined record still takes up its place in the link table, which keeps the
                // numbers of the links after it in step with the records.
                EXPECT_EQ(link.attribute, 0x3C2Fu);
                continue;
            }
            ++joined;
            // The record names its node by the number inside its own mesh, so adding the mesh's
            // first node gives the network number. The far node belongs to another mesh and has to
            // be looked up by mesh code.
            EXPECT_EQ(link.fromNode, mesh.firstNode + record.node);
            EXPECT_EQ(link.toNode,
                      s.engine.GetNetworkNode(record.neighbourMesh, record.neighbourNode, &s.network));
            EXPECT_EQ(link.length, 0);
            EXPECT_EQ(RoadFacilityOf(link.attribute), 15);
            EXPECT_EQ(RoadOneWayOf(link.attribute), 0);
            EXPECT_EQ(link.attribute & ~0x7FFFu, 0u);
            // A border link stands last in both chains, behind the links that the node has from
            // its own mesh.
            EXPECT_EQ(s.Chain(link.fromNode, true).back(), index);
            EXPECT_EQ(s.Chain(link.toNode, false).back(), index);
            MapPoint at[2];
            for (int end = 0; end < 2; ++end) {
                const std::int32_t node = end == 0 ? link.fromNode : link.toNode;
                std::int32_t list = -1;
                std::int32_t directory = -1;
                // Two indexes come back and must not be mixed up: the directory index reads the
                // node's position from the road file, and the list index finds the mesh in this
                // network, whose code turns that position into map coordinates.
                ASSERT_EQ(s.engine.FindNodeMesh(node, &s.network, &list, &directory), 1);
                std::int32_t x = 0;
                std::int32_t y = 0;
                ASSERT_EQ(s.road->ReadNodeInfo(directory, s.NodeAt(node).nodeInfoOffset, &x, &y, nullptr), 1);
                s.common.MeshToPoint(s.network.meshes[static_cast<std::size_t>(list)].meshCode, x, y,
                                     &at[end]);
            }
            // The two nodes have different coordinates inside their own meshes, so they can be
            // compared only as map points. A link of length 0 is right only if both ends are the
            // same place.
            EXPECT_EQ(at[0].x, at[1].x);
            EXPECT_EQ(at[0].y, at[1].y);
        }
    }
    // Without this check the loop would also pass if no border had been joined at all.
    EXPECT_GT(joined, 0);

    // A minimal build merges the same nodes and links, without link extras and tables.
    CSketchedSearch minimal{FourMeshNetwork()};
    minimal.engine.m_DetailRadius = 100000;
    // The endpoints are copied so that both builds see the same distances and choose the same
    // levels; otherwise the tables could differ for that reason alone.
    minimal.network.start = s.network.start;
    minimal.network.goal = s.network.goal;
    ASSERT_EQ(minimal.Build(NETWORK_BUILD_MINIMAL), 0);
    EXPECT_FALSE(minimal.network.HasLinkExtras());
    EXPECT_TRUE(minimal.network.regulations.empty());
    EXPECT_TRUE(minimal.network.turnAngles.empty());
    // The tables are compared whole, so node and link numbers found in a minimal build mean the
    // same nodes and links in a full build of the same area.
    EXPECT_EQ(minimal.network.nodes, s.network.nodes);
    EXPECT_EQ(minimal.network.links, s.network.links);
}

// A mesh whose street grid is mostly far from the endpoints: the start beside A-B, the goal 450 units south
// of E-F (matched to it, though outside a square of 400 around the goal point), a far street K-L and a main
// road M-N.
CRoadSketch PruningStreets() {
    // K-L, A-B and E-F share class 6, so only their position or a match can decide between them.
    // M-N has class 4 and shows that the class alone keeps a road open.
    return CRoadSketch(R"(
        K--------------L




                         A-------B




        E----F








                       M---------N
    )",
                       R"(
        KL  class=6
        AB  class=6
        EF  class=6
        MN  class=4
    )");
}

TEST_F(NetworkBuildTest, PruningClosesFarSmallRoadsButNeverAMatchedLink) {
    CSketchedSearch s{PruningStreets()};
    s.engine.m_DetailRadius = 400; // the square of a dense area
    const MapPoint a = s.sketch.Point("A");
    const MapPoint e = s.sketch.Point("E");
    // Matching must come before the build, because pruning spares the matched links and has to
    // know them. The start lies 50 units north of A-B, and the goal 450 units south of E-F, just
    // beyond the square's 400.
    ASSERT_EQ(s.Match(MapPoint{a.x + 300, a.y + 50}, MapPoint{e.x + 200, e.y - 450}), 0);
    ASSERT_EQ(s.network.goal.linkIndex, s.sketch.Link("EF").link);
    ASSERT_EQ(s.Build(), 0);
    // Pruning keeps the link in the table and marks it closed through its one-way value, so link
    // numbers and node chains stay as they were.
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("KL")).attribute), ROAD_ONE_WAY_CLOSED) << "far from both";
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("AB")).attribute), 0) << "inside the start's square";
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("EF")).attribute), 0) << "the goal's link";
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("MN")).attribute), 0) << "a main road";

    // Inserting the endpoints adds links behind the merged ones, in the spare records from
    // linkCount on. The two checked here must be open; had the goal's link been closed by pruning,
    // they could not be relied on to be.
    ASSERT_EQ(s.engine.InsertEndpoints(&s.network), 0);
    const std::int32_t n = s.network.linkCount;
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(n + 3).attribute), 0);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(n + 4).attribute), 0);
}

TEST_F(NetworkBuildTest, TheSquareAroundAnEndpointReachesIntoTheNeighbouringMesh) {
    // The start 200 units west of a mesh edge (the drawing's column 10): E-F starts 100 units east of it,
    // inside the start's square; G-H lies far east in the same mesh.
    CSketchedSearch s{CRoadSketch(R"(
        A-------B  E---F         G----H
        
        M-------N
    )",
                                  R"(
        AB  class=6
        EF  class=6
        GH  class=6
        MN  class=4
    )",
                                  RoadSketchGrid{533946, {9000, 500}, 100})};
    // The grid puts column 0 at 9000 and each column 100 units further, so the mesh edge at 10000
    // is column 10. The start at B is at 9800 and its square reaches to 10200, which takes in E at
    // 10100 but not G at 11500.
    s.engine.m_DetailRadius = 400;
    const MapPoint b = s.sketch.Point("B");
    // The case means something only if the two roads really lie in different meshes, so a changed
    // drawing or grid stops the test here.
    ASSERT_NE(s.sketch.Link("AB").meshCode, s.sketch.Link("EF").meshCode);
    ASSERT_EQ(s.Match(MapPoint{b.x, b.y + 30}, s.sketch.Point("N")), 0);
    ASSERT_EQ(s.Build(), 0);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("EF")).attribute), 0);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("GH")).attribute), ROAD_ONE_WAY_CLOSED);
}

TEST_F(NetworkBuildTest, ABorderLinkTakesTheRoadAtItsFromNodeWithoutItsPassageAndSurcharge) {
    // A one-way road with a surcharge across a mesh edge: on the west side the edge node has only the
    // road coming in.
    CSketchedSearch s{CRoadSketch("A-------------------B", "AB class=4 oneway surcharge weighted",
                                  RoadSketchGrid{533946, {9000, 500}, 100})};
    // Only the requested points are set, without a match: the build measures its distances from
    // these.
    s.network.start.requestedPoint = s.sketch.Point("A");
    s.network.goal.requestedPoint = s.sketch.Point("B");
    ASSERT_EQ(s.Build(), 0);
    ASSERT_EQ(s.network.meshes.size(), 2u);
    const NetworkMesh& west = s.network.meshes[0];
    const NetworkMesh& east = s.network.meshes[1];
    ASSERT_EQ(west.borderCount, 1);
    ASSERT_EQ(east.borderCount, 1);
    // The road runs from 9000 to 11000 and is cut at the mesh edge at 10000. At the west edge node
    // no own link goes out, so class 4 can only have come from the link that arrives there.
    const RoadLink joined = s.LinkAt(west.FirstBorderLink());
    EXPECT_EQ(joined.attribute, 0x3C04u) << "class 4, facility 15, open, no surcharge or weight";
    // The border link is the only way out of the west edge node and the only way into the east
    // one. If it were missing from either chain, the two halves of the road would not connect.
    EXPECT_EQ(s.Chain(joined.fromNode, true), std::vector<std::int32_t>{west.FirstBorderLink()});
    EXPECT_EQ(s.Chain(joined.toNode, false), std::vector<std::int32_t>{west.FirstBorderLink()});
    const RoadLink back = s.LinkAt(east.FirstBorderLink());
    EXPECT_EQ(back.attribute, 0x3C2Fu) << "the record pointing west stays unjoined";
    EXPECT_EQ(back.fromNode, -1);
}

TEST_F(NetworkBuildTest, AMeshThatCannotBeReadIsLeftEmpty) {
    CRoadSketch damaged = FourMeshNetwork();
    // The offset of the link records is moved to the end of the data while the counts stay
    // believable. The mesh therefore gets its usual room in the tables, but its links cannot be
    // read.
    damaged.Files().PatchEntry(kNorthEast, [&](RoadMeshEntry& entry) {
        entry.links.offset = static_cast<std::uint32_t>(damaged.Files().data.size());
    });
    CSketchedSearch s{damaged};
    s.engine.m_DetailRadius = 100000;
    s.network.start.requestedPoint = s.sketch.Point("L");
    s.network.goal.requestedPoint = s.sketch.Point("W");
    ASSERT_EQ(s.Build(), 0);
    for (const NetworkMesh& mesh : s.network.meshes) {
        for (std::int32_t l = mesh.firstLink; l < mesh.FirstBorderLink(); ++l) {
            const RoadLink link = s.LinkAt(l);
            if (mesh.meshCode == kNorthEast) {
                // The unread links keep their numbers, but have no from node and are closed, so
                // the numbering of the network holds while no route can use them.
                EXPECT_EQ(link.fromNode, -1);
                EXPECT_EQ(RoadOneWayOf(link.attribute), ROAD_ONE_WAY_CLOSED);
            } else {
                EXPECT_GE(link.fromNode, mesh.firstNode);
            }
        }
        if (mesh.meshCode == kNorthEast) {
            // Its nodes have no links of their own; only the neighbours' border links reach them.
            for (std::int32_t n = mesh.firstNode; n < mesh.FirstAddedNode(); ++n) {
                // Border links are joined only towards the east and the north, and the north-east
                // mesh has no neighbour there, so nothing leaves its nodes. Those that arrive
                // belong to meshes laid out earlier, hence a link number below this mesh's first.
                EXPECT_EQ(s.NodeAt(n).firstOut, -1);
                const std::int32_t in = s.NodeAt(n).firstIn;
                EXPECT_TRUE(in == -1 || in < mesh.firstLink) << in;
            }
        }
    }
}

// A damaged directory entry counts two thousand million links, which the file cannot hold: the mesh is laid
// out without records rather than with room for them all, and the build goes on over the others.
TEST_F(NetworkBuildTest, AMeshWhoseCountsTheFileCannotHoldIsLaidOutEmpty) {
    CRoadSketch damaged = FourMeshNetwork();
    damaged.Files().PatchEntry(kNorthEast,
                               [&](RoadMeshEntry& entry) { entry.links.perLevel[0] = 0x7FFFFF00; });
    CSketchedSearch s{damaged};
    s.engine.m_DetailRadius = 100000;
    s.network.start.requestedPoint = s.sketch.Point("L");
    s.network.goal.requestedPoint = s.sketch.Point("W");
    ASSERT_EQ(s.Build(), 0);
    ASSERT_EQ(s.network.meshes.size(), 4u);
    for (const NetworkMesh& mesh : s.network.meshes) {
        if (mesh.meshCode == kNorthEast) {
            EXPECT_EQ(mesh.nodeCount, 0);
            EXPECT_EQ(mesh.linkCount, 0);
            EXPECT_EQ(mesh.borderCount, 0);
        } else {
            EXPECT_GT(mesh.linkCount, 0);
        }
    }
    // The limit is far above what the small drawing needs and far below the damaged count, so it
    // fails if that count has found its way into the total.
    EXPECT_LT(s.network.linkCount, 1000);
}

TEST_F(NetworkBuildTest, EmptyAreasFailuresAndCancelling) {
    CSketchedSearch s{FourMeshNetwork()};
    s.network.start.requestedPoint = s.sketch.Point("L");
    s.network.goal.requestedPoint = s.sketch.Point("W");

    // An area outside the road data: only the spare room, with the end mark behind the regulations.
    ASSERT_EQ(s.Build(MeshCodeList{123456}, NETWORK_BUILD_FULL), 0);
    EXPECT_EQ(s.network.nodeCount, 0);
    EXPECT_EQ(s.network.linkCount, 0);
    EXPECT_EQ(s.network.links.size(), static_cast<std::size_t>(SEARCH_NETWORK_SPARE_LINKS) * ROAD_LINK_SIZE);
    ASSERT_EQ(s.network.regulations.size(), static_cast<std::size_t>(SEARCH_NETWORK_REGULATION_SPARE));
    // With no regulation records the buffer is the spare room alone: zeros, apart from four bytes
    // of 0xFF at the end mark's place.
    for (int i = 0; i < SEARCH_NETWORK_REGULATION_SPARE; ++i) {
        const bool mark =
            i >= SEARCH_NETWORK_REGULATION_END_MARK && i < SEARCH_NETWORK_REGULATION_END_MARK + 4;
        EXPECT_EQ(s.network.regulations[static_cast<std::size_t>(i)], mark ? 0xFF : 0x00) << i;
    }

    // The flag is raised before the build starts, so the build itself has to notice it and answer
    // with the cancel error. It must be cleared again, or the builds below would be cancelled too.
    s.engine.m_CancelFlag = 1;
    s.engine.ReleaseSearchNetwork(&s.network);
    EXPECT_EQ(s.Build(), ROUTE_ERR_CANCELLED);
    s.engine.m_CancelFlag = 0;

    // Whichever allocation fails, the build answers that memory is short, and succeeds once it is not.
    std::int32_t result = ROUTE_ERR_NO_MEMORY;
    // The mesh list is made outside the guarded block, so its own allocations are not among those
    // that are made to fail.
    MeshCodeList area = s.sketch.MeshCodes();
    // Each round lets one more allocation through than the round before: with 0 the first fails,
    // with 1 the second. The loop ends when the build needs no more than are allowed, so it adapts
    // if the number of allocations changes.
    for (long allowed = 0; result == ROUTE_ERR_NO_MEMORY; ++allowed) {
        s.engine.ReleaseSearchNetwork(&s.network);
        {
            // The guard lives only as long as the build call, so the checks after it can allocate
            // freely.
            const CAllocationFailureGuard failing(allowed);
            result = s.engine.BuildNetwork(area, NETWORK_BUILD_FULL, &s.network);
        }
        ASSERT_TRUE(result == 0 || result == ROUTE_ERR_NO_MEMORY) << result;
        if (result == ROUTE_ERR_NO_MEMORY) {
            // A failed build must not leave a half-filled network behind that a caller could take
            // for a usable one.
            EXPECT_EQ(s.network.linkCount, 0);
        }
    }
    // The last round succeeded after many failed ones on the same engine and network, so this also
    // shows that no earlier failure left a trace in the result.
    ExpectRenumbered(s);
}

} // namespace
