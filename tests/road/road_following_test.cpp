// Following a road ahead of a matched place (single exits, forks, one-way links, mesh edges), the choice of
// the straight exit, and the distance along a link from one of its nodes.
#include "tests/road/road_test_support.h"

#include <string>

namespace {

// Fixture for road networks drawn as text. Open stores a sketch on the temporary device and opens
// a network over it, and Nearest matches a place on that network to get the candidate that
// AdvanceOnRoad starts from. A network holds a pointer to m_common, so it must be destroyed before
// the fixture; the tests keep theirs in a local variable.
class RoadFollowingTest : public testing::Test {
protected:
    std::unique_ptr<CRoadNetwork> Open(const CRoadSketch& sketch) {
        sketch.Write(m_device);
        return OpenRoadNetwork(&m_common);
    }
    // Matches a place one-way travel can start from: the heading settles which way along the link
    // the later advance runs, 90 towards the east and 270 towards the west. A failed match is
    // reported with EXPECT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value, so the caller still gets the candidate back.
    static MatchCandidate Nearest(CRoadNetwork& network, MapPoint at, double heading) {
        MatchCandidate c;
        EXPECT_EQ(network.FindNearestLinkEx(at.x, at.y, heading, 1.0, 50, 30.0, 127, &c.meshCode,
                                            &c.linkIndex, &c.point, &c.direction, &c.distance,
                                            &c.segmentBearing, &c.segmentIndex, &c.offset, &c.roadClass,
                                            &c.entryNode, &c.exitNode, &c.entryOffset),
                  1);
        return c;
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

// Positive dx is east and positive dy north, so Moved(k, 0, -100) lies below K in the drawing, on
// the way to D.
MapPoint Moved(MapPoint p, std::int32_t dx, std::int32_t dy) {
    return MapPoint{p.x + dx, p.y + dy};
}

TEST_F(RoadFollowingTest, AdvancesThroughSingleExitsAndStraightForks) {
    // From A eastwards: B has one exit (north to H, a right angle); C is a fork with a straight exit; D, come
    // to from K, a fork whose exits both turn by more than 40 degrees; E a fork reached by a link without
    // turn angles.
    const char* drawing = R"(
          H-----C-----K     N
          |     |     |     |
          |     |     |     |
    A-----B     J  L--D-----E-----P
                            |
                            Q
    )";
    // One character, across or down, is 100 map units: A-B is 600 long, B-H 300, H-C and C-K 600
    // each.
    const CRoadSketch sketch(drawing, R"(
        AB
        BH
        HC
        CK
        CJ
        KD
        LD
        DE noturns
        EN
        EQ
        EP
    )");
    auto network = Open(sketch);
    const MapPoint a = sketch.Point("A");
    const MapPoint h = sketch.Point("H");
    const MapPoint c = sketch.Point("C");
    const MapPoint k = sketch.Point("K");
    // From here 500 units remain to B. An advance of 700 therefore ends 200 up B-H, and one of
    // 1100 uses 500 + 300 to reach H and ends 300 beyond it. From K the fork at D comes after 200
    // of the 400 units, and from D the one at E after 500 of the 1000.
    const MatchCandidate start = Nearest(*network, Moved(a, 100, 0), 90.0);
    const struct {
        const char* legend;
        MatchCandidate from;
        std::int32_t distance;
        int result;
        MapPoint point;
        double bearing;
    } cases[] = {
        {"ends on the start link", start, 200, 1, Moved(a, 300, 0), 90.0},
        {"a single exit is taken whatever its turn", start, 700, 1, Moved(sketch.Point("B"), 0, 200), 0.0},
        {"on to the next corner", start, 1100, 1, Moved(h, 300, 0), 90.0},
        {"a fork: straight on within 40 degrees", Nearest(*network, Moved(h, 100, 0), 90.0), 700, 1,
         Moved(c, 200, 0), 90.0},
        {"a fork whose exits all turn by more than 40 degrees",
         Nearest(*network, Moved(k, 0, -100), 180.0),
         400,
         0,
         {},
         0.0},
        {"a fork without turn angles",
         Nearest(*network, Moved(sketch.Point("D"), 100, 0), 90.0),
         1000,
         0,
         {},
         0.0},
    };
    for (const auto& t : cases) {
        // Values no advance here would produce, so that the failing cases can show that both
        // outputs are left untouched.
        MapPoint point{-1, -1};
        double bearing = -5.0;
        ASSERT_EQ(network->AdvanceOnRoad(t.from, t.distance, 127, &point, &bearing), t.result) << t.legend;
        if (t.result == 1) {
            EXPECT_NEAR(point.x, t.point.x, 1) << t.legend;
            EXPECT_NEAR(point.y, t.point.y, 1) << t.legend;
            EXPECT_NEAR(bearing, t.bearing, 0.5) << t.legend;
        } else {
            EXPECT_EQ(point.x, -1) << t.legend;
            EXPECT_EQ(bearing, -5.0) << t.legend;
        }
    }
    // A place matched without a heading cannot be followed.
    MatchCandidate noHeading = start;
    // An advance of 100 would end on A-B itself, so the missing heading is the sole reason for the
    // result 0, not a fork or a dead end.
    noHeading.direction = -1.0;
    MapPoint point{};
    double bearing = 0.0;
    EXPECT_EQ(network->AdvanceOnRoad(noHeading, 100, 127, &point, &bearing), 0);
}

TEST_F(RoadFollowingTest, OneWayLinksAndMeshEdges) {
    const CRoadSketch oneWay(R"(
        A-----B-----C
    )",
                             "AB\nBC oneway=back");
    auto network = Open(oneWay);
    MapPoint point{};
    double bearing = 0.0;
    const MatchCandidate start = Nearest(*network, Moved(oneWay.Point("A"), 100, 0), 90.0);
    // B is reached after 500 units with 200 still to go, and B-C can only be driven from C to B,
    // so there is no exit to take.
    EXPECT_EQ(network->AdvanceOnRoad(start, 700, 127, &point, &bearing), 0);
    // Travelling west the one-way link is taken.
    const MatchCandidate back = Nearest(*network, Moved(oneWay.Point("C"), -100, 0), 270.0);
    ASSERT_EQ(network->AdvanceOnRoad(back, 700, 127, &point, &bearing), 1);
    // 500 units lead from the start to B and the other 200 along B-A, which ends 400 east of A.
    EXPECT_EQ(point.x, oneWay.Point("A").x + 400);

    // The drawing starts at x 9500 and A-B is 800 long, so the link crosses the mesh edge at x
    // 10000 and is stored as a piece in each mesh.
    const CRoadSketch edge(R"(
        A-------B
    )",
                           "AB", RoadSketchGrid{533946, {9500, 500}, 100});
    // Without this the assignment would run Open first, rewriting the device while the old network
    // still exists.
    network.reset();
    network = Open(edge);
    const MatchCandidate west = Nearest(*network, Moved(edge.Point("A"), 100, 0), 90.0);
    // From x 9600 to 10200: 400 units up to the edge and 200 in the eastern mesh.
    ASSERT_EQ(network->AdvanceOnRoad(west, 600, 127, &point, &bearing), 1);
    EXPECT_NEAR(point.x, edge.Point("A").x + 700, 1);
    EXPECT_EQ(point.y, edge.Point("A").y);
    // Westwards the edge node's counterpart is found in the joins of the mesh the travel goes into.
    const MatchCandidate east = Nearest(*network, Moved(edge.Point("B"), -100, 0), 270.0);
    ASSERT_EQ(network->AdvanceOnRoad(east, 500, 127, &point, &bearing), 1);
    EXPECT_NEAR(point.x, edge.Point("B").x - 600, 1);
    EXPECT_NEAR(bearing, 270.0, 0.5);
}

// The smallest turn to either side wins, and of equal turns the first: {30, -30} gives 0 and {90,
// 0, 0} gives 1. Exactly 40 still counts as straight, 41 does not, and with no exit to choose the
// result is -1.
TEST_F(RoadFollowingTest, TheStraightExitTurnsByAtMost40Degrees) {
    const struct {
        std::vector<std::int32_t> angles;
        std::int32_t chosen;
    } cases[] = {
        {{-30, 30}, 0}, {{30, -30}, 0}, {{50, -40}, 1}, {{41, -41}, -1}, {{90, 0, 0}, 1}, {{}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            CRoadNetwork::ChooseStraightExit(c.angles.data(), static_cast<std::int32_t>(c.angles.size())),
            c.chosen);
    }
}

TEST_F(RoadFollowingTest, DistanceAlongALinkFromEitherNode) {
    // A-B stored from A; its shape bends at x. C lies on no link with A.
    const CRoadSketch sketch(R"(
              x
        A           B   C
    )",
                             "AxB\nBC class=9");
    auto network = Open(sketch);
    // GetDistanceOnLink takes one mesh code for both node numbers, so the whole drawing has to lie
    // in a single mesh.
    const std::uint32_t mesh = sketch.MeshCodes().front();
    const std::int32_t a = sketch.Node("A").node;
    const std::int32_t b = sketch.Node("B").node;
    const std::int32_t c = sketch.Node("C").node;
    const MapPoint x = sketch.Point("x");
    const MapPoint pointA = sketch.Point("A");
    const std::int32_t toBend = static_cast<std::int32_t>(m_common.GetDistance(&pointA, &x));
    // The length is measured along the stored shape, over the bend at x, as the distance from B to
    // the bend is the rest of that length and not of the straight line A-B.
    const RoadMeshModel& model = sketch.Mesh(mesh);
    const std::int32_t length = static_cast<std::int32_t>(RoadShapeLength(
        RoadLinkShape(model, model.links.at(static_cast<std::size_t>(sketch.Link("AB").link)))));
    // The point beside the link lies south-west of A, so the nearest place on the link is A
    // itself, at distance 0. The mask has one bit per road class: 127 covers classes 0 to 6 and
    // leaves out B-C of class 9, which 0x3FF takes in.
    const struct {
        const char* legend;
        std::int32_t from;
        std::int32_t to;
        MapPoint point;
        std::int16_t mask;
        std::int32_t distance;
    } cases[] = {
        {"from the stored start, a point on the bend", a, b, x, 127, toBend},
        {"from the stored end", b, a, x, 127, length - toBend},
        {"a point beside the link", a, b, Moved(sketch.Point("A"), -50, -50), 127, 0},
        {"nodes not joined", a, c, x, 127, -1},
        {"a class outside the mask", b, c, sketch.Point("C"), 127, -1},
        {"a class inside the mask", c, b, sketch.Point("C"), 0x3FF, 0},
    };
    for (const auto& t : cases) {
        // The expected distances are cut to whole units, so length - toBend can be one off the
        // true rest of the link.
        EXPECT_NEAR(network->GetDistanceOnLink(mesh, t.from, t.to, &t.point, t.mask), t.distance, 1)
            << t.legend;
    }
}

} // namespace
