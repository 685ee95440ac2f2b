// The nearest link to a position: distance, heading and one-way rules, the road-class mask and its table
// level, the radius that each match sets, and meshes next to the position's own.
#include "platform/base/little_endian.h"
#include "tests/road/road_test_support.h"
#include "tools/writers/road_network_generator.h"

#include <string>

namespace {

struct NearestLinkQuery {
    MapPoint at;
    double heading = -1.0;
    double weight = 1.0;
    std::int32_t radius = 500;
    double maxAngle = 30.0;
    std::int16_t mask = 127;
};

// The search with every output; false when nothing was found, the candidate then untouched.
bool FindNearest(CRoadNetwork& network, const NearestLinkQuery& q, MatchCandidate* c) {
    return network.FindNearestLinkEx(q.at.x, q.at.y, q.heading, q.weight, q.radius, q.maxAngle, q.mask,
                                     &c->meshCode, &c->linkIndex, &c->point, &c->direction, &c->distance,
                                     &c->segmentBearing, &c->segmentIndex, &c->offset, &c->roadClass,
                                     &c->entryNode, &c->exitNode, &c->entryOffset) == 1;
}

MapPoint Offset(MapPoint p, std::int32_t dx, std::int32_t dy) {
    return MapPoint{p.x + dx, p.y + dy};
}

class NearestLinkTest : public testing::Test {
protected:
    std::unique_ptr<CRoadNetwork> Open(const CRoadSketch& sketch) {
        sketch.Write(m_device);
        return OpenRoadNetwork(&m_common);
    }
    // The name ("AB") of the link a candidate names, empty for none.
    static std::string NameOf(const CRoadSketch& sketch, const MatchCandidate& c) {
        return sketch.LinkName(static_cast<std::uint32_t>(c.meshCode), c.linkIndex);
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

// Two east-west roads 200 map units apart, A-B stored from west to east above C-D.
constexpr const char* kTwoRoads = R"(
    A-----------B

    C-----------D
)";

TEST_F(NearestLinkTest, HeadingOneWayAndClassRules) {
    const struct {
        const char* legend;
        const char* table;
        std::int32_t aboveC; // the position: 600 east of C and this far north of it
        double heading;
        double weight;
        double maxAngle;
        std::int16_t mask;
        const char* found; // "" none
        double direction;
        const char* entry; // the node the travel comes from, "" none
    } cases[] = {
        {"no heading: the nearer link", "AB\nCD", 150, -1.0, 1.0, 30.0, 127, "AB", -1.0, ""},
        {"equal scores: the earlier link", "AB\nCD", 100, -1.0, 1.0, 30.0, 127, "AB", -1.0, ""},
        {"a one-way link is 0.1 worse", "AB oneway\nCD", 100, -1.0, 1.0, 30.0, 127, "CD", -1.0, ""},
        {"without heading a one-way link competes", "AB oneway\nCD", 150, -1.0, 1.0, 30.0, 127, "AB", -1.0,
         ""},
        {"travel along the one-way link", "AB oneway\nCD", 150, 90.0, 1.0, 30.0, 127, "AB", 90.0, "A"},
        {"against the one-way link", "AB oneway\nCD", 150, 270.0, 1.0, 30.0, 127, "CD", 270.0, "D"},
        // The travel runs as the link allows, but against the heading: it comes from the end behind it.
        {"against it, angle allowed, no weight", "AB oneway\nCD", 150, 270.0, 0.0, 180.0, 127, "AB", 90.0,
         "B"},
        {"against it, angle allowed, weighed", "AB oneway\nCD", 150, 270.0, 1.0, 180.0, 127, "CD", 270.0,
         "D"},
        {"along a one-way link stored the other way", "AB oneway=back\nCD", 150, 270.0, 1.0, 30.0, 127, "AB",
         270.0, "B"},
        {"a two-way link either way", "AB\nCD", 150, 280.0, 1.0, 30.0, 127, "AB", 270.0, "B"},
        {"closed links are left out", "AB closed\nCD", 150, -1.0, 1.0, 30.0, 127, "CD", -1.0, ""},
        {"0x8000 admits closed links", "AB closed\nCD", 150, -1.0, 1.0, 30.0,
         static_cast<std::int16_t>(0x807F), "AB", -1.0, ""},
        {"but no heading fits them", "AB closed\nCD", 150, 90.0, 1.0, 180.0,
         static_cast<std::int16_t>(0x807F), "CD", 90.0, "C"},
        {"a class outside the mask", "AB class=8\nCD", 150, -1.0, 1.0, 30.0, 127, "CD", -1.0, ""},
        {"class 8 is read at level 5", "AB class=8\nCD class=8", 150, -1.0, 1.0, 30.0, 0x100, "AB", -1.0, ""},
        {"level 5 is not read for class 6", "AB class=6 level=5\nCD", 150, -1.0, 1.0, 30.0, 0x40, "CD", -1.0,
         ""},
        {"nothing within the radius", "AB class=8\nCD class=8", 150, -1.0, 1.0, 30.0, 127, "", 0.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        const CRoadSketch sketch(kTwoRoads, c.table);
        const auto network = Open(sketch);
        const MapPoint at = Offset(sketch.Point("C"), 600, c.aboveC);
        MatchCandidate found;
        const bool any = FindNearest(*network, {at, c.heading, c.weight, 500, c.maxAngle, c.mask}, &found);
        ASSERT_EQ(any, *c.found != '\0');
        if (!any) {
            EXPECT_EQ(found.linkIndex, -1) << "nothing written";
            continue;
        }
        EXPECT_EQ(NameOf(sketch, found), c.found);
        EXPECT_DOUBLE_EQ(found.direction, c.direction);
        if (*c.entry == '\0') {
            EXPECT_EQ(found.entryNode, -1);
            EXPECT_EQ(found.exitNode, -1);
            EXPECT_EQ(found.entryOffset, -1);
            continue;
        }
        const std::string link = c.found;
        const std::string exit = link[0] == *c.entry ? link.substr(1) : link.substr(0, 1);
        EXPECT_EQ(found.entryNode, sketch.Node(c.entry).node);
        EXPECT_EQ(found.exitNode, sketch.Node(exit).node);
        // The link is 1200 long and the position lies 600 along it from the west.
        EXPECT_EQ(found.entryOffset, 600);
    }
}

TEST_F(NearestLinkTest, PointSegmentAndOffsetAlongTheShape) {
    // A-x-B bends at x; the position lies beside the second segment.
    const CRoadSketch sketch(R"(
            x
        A       B
    )",
                             "AxB class=4 length=900");
    const auto network = Open(sketch);
    const MapPoint x = sketch.Point("x");
    const MapPoint b = sketch.Point("B");
    const MapPoint on{(x.x + b.x) / 2, (x.y + b.y) / 2}; // halfway along x-B
    MatchCandidate found;
    // Heading west, back along x-B against its storage (x-B runs at about 101 degrees).
    ASSERT_TRUE(FindNearest(*network, {on, 285.0}, &found));
    EXPECT_EQ(found.meshCode, static_cast<std::int32_t>(sketch.Link("AB").meshCode));
    EXPECT_NEAR(found.point.x, on.x, 1);
    EXPECT_NEAR(found.point.y, on.y, 1);
    EXPECT_LT(found.distance, 1.5);
    EXPECT_EQ(found.segmentIndex, 1);
    EXPECT_EQ(found.roadClass, 4);
    EXPECT_DOUBLE_EQ(found.segmentBearing, m_common.GetBearing(&x, &b));
    EXPECT_NEAR(found.direction, found.segmentBearing + 180.0, 1e-9);
    const MapPoint a = sketch.Point("A");
    const double alongShape = m_common.GetDistance(&a, &x) + m_common.GetDistance(&x, &found.point);
    EXPECT_EQ(found.offset, static_cast<std::int32_t>(alongShape));
    EXPECT_EQ(found.entryNode, sketch.Node("B").node);
    EXPECT_EQ(found.entryOffset, 900 - found.offset) << "measured from B with the stored length";

    // The nine-field form finds the same.
    std::int32_t mesh = 0;
    std::int32_t link = 0;
    MapPoint point{};
    double direction = 0.0;
    double distance = 1.0;
    double bearing = 0.0;
    std::int32_t segment = 0;
    std::int32_t offset = 0;
    std::int32_t roadClass = 0;
    ASSERT_EQ(network->FindNearestLink(on.x, on.y, 285.0, 1.0, 500, 30.0, 127, &mesh, &link, &point,
                                       &direction, &distance, &bearing, &segment, &offset, &roadClass),
              1);
    EXPECT_EQ(link, found.linkIndex);
    EXPECT_EQ(offset, found.offset);
    EXPECT_DOUBLE_EQ(direction, found.direction);
}

TEST_F(NearestLinkTest, ShapesOfFewerThanTwoPointsAreNeverMatched) {
    for (const std::uint16_t points : {1, 0}) {
        SCOPED_TRACE(points);
        // C-D's shape, the last of the table and the nearer road, damaged to hold fewer points than a segment
        // needs, with the table ending right behind them.
        CRoadSketch sketch(kTwoRoads, "AB\nCD");
        RoadDataFiles& files = sketch.Files();
        const RoadLinkRef cd = sketch.Link("CD");
        const RoadMeshEntry& entry = files.EntryOf(cd.meshCode);
        const std::size_t extra =
            entry.linkExtras.offset + static_cast<std::size_t>(ROAD_LINK_EXT_SIZE * cd.link);
        const auto shape = static_cast<std::uint32_t>(ReadInt32Le(files.data.data() + extra + 8));
        ASSERT_EQ(shape + ROAD_SHAPE_HEAD_SIZE + 2 * 4, entry.shapes.size) << "C-D's shape ends the table";
        PatchUInt16(files.data, entry.shapes.offset + shape + 14, points);
        files.PatchEntry(cd.meshCode, [&](RoadMeshEntry& e) {
            e.shapes.size = shape + ROAD_SHAPE_HEAD_SIZE + 4U * points;
        });
        const auto network = Open(sketch);
        MatchCandidate found;
        ASSERT_TRUE(FindNearest(*network, {Offset(sketch.Point("C"), 600, 50)}, &found));
        EXPECT_EQ(NameOf(sketch, found), "AB");
    }
}

TEST_F(NearestLinkTest, EachMatchSetsTheRadiusToItsScore) {
    // One character is 10 map units. A-B runs north-east, C-D north; the position lies 10 from A-B and 50
    // west of C-D.
    const CRoadSketch sketch(R"(
            B   D



        A       C
    )",
                             "AB\nCD", RoadSketchGrid{533946, {500, 500}, 10});
    const auto network = Open(sketch);
    const MapPoint at = Offset(sketch.Point("A"), 30, 16);
    const MapPoint onCD = Offset(sketch.Point("C"), 0, 20);
    MatchCandidate found;
    // Heading north: A-B scores its distance plus about 51 degrees x 1.2, which widens the radius from 30
    // past C-D, whose score of 50 then wins.
    ASSERT_TRUE(FindNearest(*network, {at, 0.0, 1.2, 30, 60.0}, &found));
    EXPECT_EQ(NameOf(sketch, found), "CD");
    EXPECT_DOUBLE_EQ(found.distance, 50.0);
    // Without the angle term A-B scores 10 and narrows the radius to 11: C-D is not looked at.
    found = MatchCandidate{};
    ASSERT_TRUE(FindNearest(*network, {at, 0.0, 0.0, 30, 60.0}, &found));
    EXPECT_EQ(NameOf(sketch, found), "AB");
    // Alone in the first radius C-D is out of reach.
    EXPECT_FALSE(FindNearest(*network, {at, 0.0, 1.2, 30, 30.0}, &found));
    // Radius 0 takes only a link through the position itself.
    found = MatchCandidate{};
    ASSERT_TRUE(FindNearest(*network, {onCD, -1.0, 1.0, 0}, &found));
    EXPECT_EQ(NameOf(sketch, found), "CD");
    EXPECT_FALSE(FindNearest(*network, {Offset(onCD, 1, 0), -1.0, 1.0, 0}, &found));
}

TEST_F(NearestLinkTest, LinksOfTheNeighbouringMeshes) {
    {
        // 533946 ends at x = 10000, between B and C; C-D lies in 533947.
        const CRoadSketch sketch(R"(
            A--B       C--D
        )",
                                 "AB\nCD", RoadSketchGrid{533946, {9500, 5000}, 50});
        const auto network = Open(sketch);
        const MapPoint at = Offset(sketch.Point("B"), 300, 10); // in 533946, 50 from the edge, 100 from C
        MatchCandidate found;
        ASSERT_TRUE(FindNearest(*network, {at, -1.0, 1.0, 200}, &found));
        EXPECT_EQ(found.meshCode, 533947);
        EXPECT_EQ(found.linkIndex, sketch.Link("CD").link);
        EXPECT_EQ(found.point.x, sketch.Point("C").x);
    }
    {
        // A position on the edge between 533946 and 533956 (y = 10000), as far from E-F in the south mesh as
        // from G-H in the north one: the southern row is searched first and keeps the tie.
        const CRoadSketch sketch(R"(
            G-----H

            E-----F
        )",
                                 "GH\nEF", RoadSketchGrid{533946, {5000, 9900}, 100});
        const auto network = Open(sketch);
        const MapPoint at = Offset(sketch.Point("E"), 300, 100);
        ASSERT_EQ(at.y - RoadMeshCorner(533946).y, 10000);
        MatchCandidate found;
        ASSERT_TRUE(FindNearest(*network, {at, -1.0, 1.0, 200}, &found));
        EXPECT_EQ(found.meshCode, 533946);
        EXPECT_EQ(NameOf(sketch, found), "EF");
    }
}

TEST_F(NearestLinkTest, NationalRoadsOfAGeneratedGrid) {
    // Every mesh of the generator has its national roads (class 2) on the lines 5000 east and north of its
    // corner, crossing in the middle, among streets of every other class.
    RoadNetworkDesc desc;
    desc.meshColumns = 2;
    desc.meshRows = 2;
    GenerateRoadNetwork(desc, m_device);
    const auto network = OpenRoadNetwork(&m_common);
    const MapPoint corner = RoadMeshCorner(533957);
    const MapPoint nearCrossing = Offset(corner, 4000, 5025);
    const struct {
        const char* legend;
        double heading;
        MapPoint point;
        double direction;
    } cases[] = {
        {"no heading: the east-west road 25 away", -1.0, Offset(corner, 4000, 5000), -1.0},
        {"heading east: the same road", 85.0, Offset(corner, 4000, 5000), 90.0},
        {"heading north: the north-south road 1000 away", 10.0, Offset(corner, 5000, 5025), 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        MatchCandidate found;
        ASSERT_TRUE(FindNearest(*network, {nearCrossing, c.heading, 1.0, 1500, 30.0, 0x04}, &found));
        EXPECT_EQ(found.meshCode, 533957);
        EXPECT_EQ(found.roadClass, 2);
        EXPECT_EQ(found.point.x, c.point.x);
        EXPECT_EQ(found.point.y, c.point.y);
        EXPECT_DOUBLE_EQ(found.direction, c.direction);
    }
    // With every class the nearest street wins: never farther than the national road.
    MatchCandidate any;
    ASSERT_TRUE(FindNearest(*network, {nearCrossing, -1.0, 1.0, 1500, 30.0, 127}, &any));
    EXPECT_LE(any.distance, 25.0);
}

} // namespace
