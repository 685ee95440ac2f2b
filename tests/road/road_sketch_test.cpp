// The drawn road networks that the road and route tests are written with: links cut at mesh edges, nodes
// joined across them, regulations on the right pieces, and the names that lead back from indexes.
#include "tests/road/road_test_support.h"

#include <functional>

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
