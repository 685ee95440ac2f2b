// Where a street leads: along the links of the street classes, in the directions they may be driven and
// across mesh edges, to the nearest node that a road of the other classes leaves in a direction it may be
// driven, within a limit; from a road, along that road while it is the only way on; and where none is, the
// streets walked when they all end within the limit.
#include "tests/road/road_test_support.h"

#include <string>
#include <utility>

namespace {

constexpr std::int16_t kStreets = 0x0100; // class 8
constexpr std::int16_t kRoads = 0x007E;

// Narrow streets A-B-C-D east across the mesh edge (between B and C), a dead end B-E, and the roads A-R,
// C-S (as the case draws it) and D-Q (unit 100); A-B as the case gives it.
CRoadSketch Streets(const std::string& roadAtC, const std::string& streetAB) {
    return CRoadSketch(R"(
        R           S
        |           |
        A-----B-----C-----D
              |           |
              E           Q
    )",
                       streetAB + "\nBC class=8\nCD class=8\nBE class=8\nAR class=4\nDQ class=4\n" + roadAtC,
                       RoadSketchGrid{533946, {9300, 500}, 100});
}

TEST(RoadAheadTest, AlongTheStreetsToTheNearestRoadThatLeadsAway) {
    const struct {
        const char* legend;
        const char* roadAtC;
        std::int16_t roads;
        const char* near; // the car drives 100 units from this node along the heading
        double heading;
        std::int32_t limit;
        const char* found; // empty: none
        std::int32_t distance;
        const char* streetAB = "AB class=8";
        bool behind = false;      // from the car back the way it came
        std::size_t deadEnds = 0; // links given as dead ends when none is found
    } cases[] = {
        {"to the road at C, across the mesh edge", "CS class=6", kRoads, "A", 90.0, 2000, "C", 1100},
        {"a road that only leads into C is passed by", "SC class=6 oneway", kRoads, "A", 90.0, 2000, "D",
         1700},
        {"only the road classes asked for", "CS class=6", 0x0010, "A", 90.0, 2000, "D", 1700},
        {"not beyond the limit", "CS class=6", kRoads, "A", 90.0, 1000, "", 0},
        {"back west to the road at A", "CS class=6", kRoads, "B", 270.0, 2000, "A", 500},
        {"west over the mesh edge to A", "SC class=6 oneway", kRoads, "D", 270.0, 2000, "A", 1700},
        {"south into a dead end", "CS class=6", kRoads, "B", 180.0, 2000, "", 0, "AB class=8", false, 1},
        // 100 of the 600 map units of its shape lie behind the car: a sixth of the 300 metres it measures.
        {"along a street shorter in metres than its shape", "CS class=6", kRoads, "A", 90.0, 2000, "C", 850,
         "AB class=8 length=300"},
        {"back to the road at A", "CS class=6", kRoads, "A", 90.0, 2000, "A", 100, "AB class=8", true},
        {"not back against a one-way street", "CS class=6", kRoads, "A", 90.0, 2000, "", 0,
         "AB class=8 oneway", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CTempDevice device;
        CNaviCommon common;
        const CRoadSketch sketch = Streets(c.roadAtC, c.streetAB);
        sketch.Write(device);
        std::unique_ptr<CRoadNetwork> network = OpenRoadNetwork(&common);
        const MapPoint node = sketch.Point(c.near);
        const MapPoint at = c.heading == 90.0    ? MapPoint{node.x + 100, node.y}
                            : c.heading == 270.0 ? MapPoint{node.x - 100, node.y}
                                                 : MapPoint{node.x, node.y - 100};
        MatchCandidate street;
        ASSERT_EQ(network->FindNearestLinkEx(at.x, at.y, c.heading, 1.0, 50, 30.0, kStreets, &street.meshCode,
                                             &street.linkIndex, &street.point, &street.direction,
                                             &street.distance, &street.segmentBearing, &street.segmentIndex,
                                             &street.offset, &street.roadClass, &street.entryNode,
                                             &street.exitNode, &street.entryOffset),
                  1);
        if (c.behind) {
            std::swap(street.entryNode, street.exitNode);
        }
        RoadAhead ahead;
        const bool found = network->FindRoadAhead(street, kStreets, c.roads, c.limit, &ahead);
        EXPECT_EQ(found, std::string(c.found) != "");
        // Only streets walked to their ends are dead ends, not those the limit cut.
        EXPECT_EQ(ahead.deadEnds.size(), c.deadEnds);
        if (found && std::string(c.found) != "") {
            const MapPoint expected = sketch.Point(c.found);
            EXPECT_EQ(ahead.point.x, expected.x);
            EXPECT_EQ(ahead.point.y, expected.y);
            EXPECT_EQ(ahead.distance, c.distance);
            ASSERT_GE(ahead.way.size(), 2U);
            EXPECT_EQ(ahead.way.front().x, street.point.x);
            EXPECT_EQ(ahead.way.front().y, street.point.y);
            EXPECT_EQ(ahead.way.back().x, expected.x);
            EXPECT_EQ(ahead.way.back().y, expected.y);
        }
    }
}

// A one-way road from N (class 6) through the plain node K, or across a mesh edge, to M, where only the
// one-way narrow street M-E leads on; the road E-G leaves at E. From the road the walk follows it on while
// it is the only way to leave a node, then the narrow street to E; what else leaves K (as the case draws
// K-X) ends the road's own stretch there.
TEST(RoadAheadTest, FromARoadAlongItWhileItIsTheOnlyWayOn) {
    static const char* const kDrawing = R"(
        N
        |
        K-------X
        |
        M-------E
                |
                G
    )";
    static const char* const kAcrossMeshEdge = R"(
        N-----------M-----E
                          |
                          G
    )";
    const std::string streets = "ME class=8 oneway\nEG class=4\n";
    const struct {
        const char* legend;
        CRoadSketch sketch;
        const char* found;
        std::int32_t links; // street links walked
        std::size_t wayPoints;
    } cases[] = {
        {"through K, which only a way into it meets",
         CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=8 oneway=back\n" + streets), "E", 1, 4},
        {"a narrow street leaves K", CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=8\n" + streets), "K",
         0, 2},
        {"a road leaves K", CRoadSketch(kDrawing, "NKM class=6 oneway\nKX class=4\n" + streets), "K", 0, 2},
        {"across the mesh edge",
         CRoadSketch(kAcrossMeshEdge, "NM class=6 oneway\n" + streets,
                     RoadSketchGrid{533946, {9300, 500}, 100}),
         "E", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CTempDevice device;
        CNaviCommon common;
        c.sketch.Write(device);
        std::unique_ptr<CRoadNetwork> network = OpenRoadNetwork(&common);
        const MapPoint n = c.sketch.Point("N");
        const bool east = c.sketch.Point("M").y == n.y;
        const MapPoint at = east ? MapPoint{n.x + 100, n.y} : MapPoint{n.x, n.y - 100};
        MatchCandidate road;
        ASSERT_EQ(network->FindNearestLinkEx(
                      at.x, at.y, east ? 90.0 : 180.0, 1.0, 50, 30.0, 0x0040, &road.meshCode, &road.linkIndex,
                      &road.point, &road.direction, &road.distance, &road.segmentBearing, &road.segmentIndex,
                      &road.offset, &road.roadClass, &road.entryNode, &road.exitNode, &road.entryOffset),
                  1);
        RoadAhead ahead;
        ASSERT_TRUE(network->FindRoadAhead(road, kStreets, kRoads, 2000, &ahead));
        const MapPoint expected = c.sketch.Point(c.found);
        EXPECT_EQ(ahead.point.x, expected.x);
        EXPECT_EQ(ahead.point.y, expected.y);
        EXPECT_EQ(ahead.links, c.links);
        // From the car over every node passed (the edge node too) to the node found.
        ASSERT_EQ(ahead.way.size(), c.wayPoints);
        EXPECT_EQ(ahead.way.front().x, at.x);
        EXPECT_EQ(ahead.way.front().y, at.y);
        EXPECT_EQ(ahead.way.back().x, expected.x);
        EXPECT_EQ(ahead.way.back().y, expected.y);
    }
}

} // namespace
