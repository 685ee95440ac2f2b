// The drawn road networks that the road and route tests are written with: links cut at mesh edges, nodes
// joined across them (a node on a mesh corner in all four meshes), regulations on the right pieces, and the
// names that lead back from indexes.
#include "tests/road/road_test_support.h"

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

TEST(RoadSketchTest, LinksCrossingAMeshEdgeAreCutByAJoinedNode) {
    const CRoadSketch sketch = FourMeshNetwork();
    EXPECT_EQ(sketch.MeshCodes(),
              (std::vector<std::uint32_t>{kSouthWest, kSouthEast, kNorthWest, kNorthEast}));

    const std::vector<RoadLinkRef> pi = sketch.Pieces("PI");
    ASSERT_EQ(pi.size(), 2u);
    EXPECT_EQ(pi[0].meshCode, kNorthWest);
    EXPECT_EQ(pi[1].meshCode, kNorthEast);
    EXPECT_EQ(sketch.LinkName(kNorthEast, pi[1].link), "PI");
    const RoadModelLink& west = sketch.Mesh(kNorthWest).links[static_cast<std::size_t>(pi[0].link)];
    const RoadModelLink& east = sketch.Mesh(kNorthEast).links[static_cast<std::size_t>(pi[1].link)];
    EXPECT_EQ(sketch.Mesh(kNorthWest).nodes[static_cast<std::size_t>(west.to)].position,
              (RoadLocalPoint{10000, 5000}));
    EXPECT_EQ(sketch.Mesh(kNorthEast).nodes[static_cast<std::size_t>(east.from)].position,
              (RoadLocalPoint{0, 5000}));
    const auto joins = [&](std::uint32_t mesh, std::int32_t node, std::uint32_t other,
                           std::int32_t otherNode) {
        const auto& borders = sketch.Mesh(mesh).borders;
        return std::any_of(borders.begin(), borders.end(), [&](const BorderNodeLink& b) {
            return b.node == node && b.neighbourMesh == other && b.neighbourNode == otherNode;
        });
    };
    EXPECT_TRUE(joins(kNorthWest, west.to, kNorthEast, east.from));
    EXPECT_TRUE(joins(kNorthEast, east.from, kNorthWest, west.to));

    // Named the other way round: the pieces from I, travelled against their stored direction.
    const std::vector<RoadLinkRef> ip = sketch.Pieces("IP");
    EXPECT_EQ(ip.front(), (RoadLinkRef{kNorthEast, pi[1].link, 1}));
    EXPECT_EQ(sketch.Link("IP"), ip.front());
}

TEST(RoadSketchTest, RegulationsGoOnTheFirstPieceEnteredWithThePiecesDrivenBefore) {
    const CRoadSketch sketch = FourMeshNetwork();
    // ban P N L: P-N is cut at the edge between the north-west and the south-west mesh.
    const RoadLinkRef nl = sketch.Link("NL");
    const std::vector<RoadLinkRef> pn = sketch.Pieces("PN");
    ASSERT_EQ(pn.size(), 2u);
    const auto& regulations = sketch.Mesh(kSouthWest).regulations;
    const auto found =
        std::find_if(regulations.begin(), regulations.end(), [&](const RoadModelRegulation& r) {
            return r.refs.size() == 3 && r.refs[0].link == nl.link;
        });
    ASSERT_NE(found, regulations.end());
    EXPECT_EQ(found->kind, 1) << "L-N entered against its direction";
    EXPECT_EQ(found->refs[1].link, pn[1].link);
    EXPECT_EQ(found->refs[1].meshCode, kSouthWest);
    EXPECT_EQ(found->refs[2].link, pn[0].link);
    EXPECT_EQ(found->refs[2].meshCode, kNorthWest);
    EXPECT_TRUE(found->dateFrom == -1 && found->timeFrom == -1 && found->dayCode == -1) << "permanent";

    // ban M S N time=0700-0900 days=5: on the piece of N-S at S, entered against its direction.
    const RoadLinkRef sn = sketch.Link("SN");
    const auto& east = sketch.Mesh(kSouthEast).regulations;
    ASSERT_EQ(east.size(), 1u);
    EXPECT_EQ(east[0].refs[0].link, sn.link);
    EXPECT_EQ(east[0].kind, 1);
    EXPECT_EQ(east[0].timeFrom, 700);
    EXPECT_EQ(east[0].timeTo, 900);
    EXPECT_EQ(east[0].dayCode, 5);
    EXPECT_EQ(east[0].refs[1].link, sketch.Link("SM").link);
}

TEST(RoadSketchTest, TagsAndPointsOfTheDescription) {
    const CRoadSketch sketch(R"(
        A--b--C
    )",
                             R"(
        AbC  class=3 lanes=2|3 signs="Tokyo 12"
    )");
    EXPECT_EQ(sketch.Tag("AC", "lanes"), "2|3");
    EXPECT_EQ(sketch.Tag("CA", "signs"), "Tokyo 12");
    EXPECT_EQ(sketch.Tag("AC", "none"), "");
    const MapPoint corner = RoadMeshCorner(533946);
    EXPECT_EQ(sketch.Point("b").x, corner.x + 800);
    EXPECT_EQ(sketch.Point("b").y, corner.y + 500);
    const RoadModelLink& link = sketch.Mesh(533946).links.at(0);
    EXPECT_EQ(link.via, (std::vector<RoadLocalPoint>{{800, 500}}));
    EXPECT_EQ(link.level, 2);
}

TEST(RoadSketchTest, DescriptionsThatCannotBeReadSayWhy) {
    const char* drawing = "A--B--C\n   |\n   D";
    const char* tables[] = {
        "AB class=x",        // not a number
        "AE",                // a letter not drawn
        "AB\nBA",            // two links between the same nodes
        "AB colour=red now", // an unknown word
        "ban A",             // a ban needs a path
        "ban A D",           // no link joins A and D
        "aB",                // a link starts at a node
    };
    for (const char* table : tables) {
        EXPECT_THROW(CRoadSketch(drawing, table), std::invalid_argument) << table;
    }
    EXPECT_THROW(CRoadSketch("A--A", "AB"), std::invalid_argument) << "a letter drawn twice";
}

TEST(RoadSketchTest, ANodeOnAMeshCornerHasACopyInEachOfTheFourMeshesJoinedToItsEdgeNeighbours) {
    // C lies on the corner of the four meshes (one character 100 units), A in the south-west mesh and B in
    // the north-east one: the links at C lie in two diagonal meshes, which share no edge. Drawn as a node
    // with a link each side, or made where one straight link crosses the corner.
    const RoadSketchGrid grid{kSouthWest, {MAP_UNITS_PER_MESH2 - 400, MAP_UNITS_PER_MESH2 - 100}, 100};
    const struct {
        const char* legend;
        const char* drawing;
        const char* table;
    } cases[] = {
        {"the drawn node C", "        B\n    C\nA", "AC class=4\nCB class=4"},
        {"the link A-B across the corner", "        B\n\nA", "AB class=4"},
    };
    // Each mesh, the corner in its own units, its edge neighbours and how many links it holds.
    const struct {
        std::uint32_t mesh;
        NodeInfo corner;
        std::set<std::uint32_t> neighbours;
        int links;
    } meshes[] = {
        {kSouthWest, {10000, 10000, 0, nullptr}, {kSouthEast, kNorthWest}, 1},
        {kSouthEast, {0, 10000, 0, nullptr}, {kSouthWest, kNorthEast}, 0},
        {kNorthWest, {10000, 0, 0, nullptr}, {kSouthWest, kNorthEast}, 0},
        {kNorthEast, {0, 0, 0, nullptr}, {kSouthEast, kNorthWest}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CTempDevice device;
        CRoadSketch(c.drawing, c.table, grid).Write(device);
        CNaviCommon common;
        const auto network = OpenRoadNetwork(&common);
        ASSERT_EQ(network->GetMeshCount(), 4);
        // Each mesh's copies of the corner, and its border joins from them: (mesh, node) -> neighbour's copy.
        std::map<std::uint32_t, std::vector<std::int32_t>> copies;
        std::map<std::pair<std::uint32_t, std::int32_t>, std::set<std::pair<std::uint32_t, std::int32_t>>>
            joins;
        std::map<std::uint32_t, int> links;
        for (const auto& m : meshes) {
            CLockedMesh locked(*network, m.mesh);
            ASSERT_EQ(locked.Load(ROAD_TABLE_ALL, 5), MESH_LOADED) << m.mesh;
            const RoadMeshData& data = locked.Data();
            RoadNode node{};
            for (std::int32_t n = 0; GetRoadNode(data.Nodes(), n, &node); ++n) {
                NodeInfo info{};
                ASSERT_TRUE(GetNodeInfo(data.NodeInfos(), node.nodeInfoOffset, &info));
                if (info.x == m.corner.x && info.y == m.corner.y) {
                    copies[m.mesh].push_back(n);
                }
            }
            BorderNodeLink border{};
            for (std::int32_t b = 0; GetBorderNodeLink(data.BorderJoins(), b, &border); ++b) {
                joins[{m.mesh, border.node}].insert({border.neighbourMesh, border.neighbourNode});
            }
            RoadLink link{};
            for (std::int32_t l = 0; GetRoadLink(data.Links(), l, &link); ++l) {
                ++links[m.mesh];
            }
        }
        for (const auto& m : meshes) {
            SCOPED_TRACE("mesh " + std::to_string(m.mesh));
            ASSERT_EQ(copies[m.mesh].size(), 1u);
            std::set<std::pair<std::uint32_t, std::int32_t>> expected;
            for (const std::uint32_t neighbour : m.neighbours) {
                ASSERT_EQ(copies[neighbour].size(), 1u);
                expected.insert({neighbour, copies[neighbour].front()});
            }
            EXPECT_EQ((joins[{m.mesh, copies[m.mesh].front()}]), expected);
            EXPECT_EQ(links[m.mesh], m.links);
        }
    }
}
