// Where a street leads: along the links of the street classes, in the directions they may be driven and
// across mesh edges, to the nearest node that a road of the other classes leaves in a direction it may be
// driven, within a limit.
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
        bool behind = false; // from the car back the way it came
    } cases[] = {
        {"to the road at C, across the mesh edge", "CS class=6", kRoads, "A", 90.0, 2000, "C", 1100},
        {"a road that only leads into C is passed by", "SC class=6 oneway", kRoads, "A", 90.0, 2000, "D",
         1700},
        {"only the road classes asked for", "CS class=6", 0x0010, "A", 90.0, 2000, "D", 1700},
        {"not beyond the limit", "CS class=6", kRoads, "A", 90.0, 1000, "", 0},
        {"back west to the road at A", "CS class=6", kRoads, "B", 270.0, 2000, "A", 500},
        {"west over the mesh edge to A", "SC class=6 oneway", kRoads, "D", 270.0, 2000, "A", 1700},
        {"south into a dead end", "CS class=6", kRoads, "B", 180.0, 2000, "", 0},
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
        if (found && std::string(c.found) != "") {
            const MapPoint expected = sketch.Point(c.found);
            EXPECT_EQ(ahead.point.x, expected.x);
            EXPECT_EQ(ahead.point.y, expected.y);
            EXPECT_EQ(ahead.distance, c.distance);
        }
    }
}

} // namespace
