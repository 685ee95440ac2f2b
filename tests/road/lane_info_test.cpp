// The lane layer: the lanes of the junction that the route passes, way out by way out, and lane records
// whose counts do not fit the arrays.
#include "platform/base/little_endian.h"
#include "road/lane_info.h"
#include "tests/road/junction_test_support.h"
#include "tools/writers/lane_file_writer.h"
#include "tools/writers/little_endian_bytes.h"

namespace {

class LaneInfoTest : public JunctionLayerTest {
protected:
    std::unique_ptr<CLane> OpenLanes(const std::vector<LaneJunction>& junctions) {
        const ByteVector bytes = LaneFileBytes(junctions);
        m_device.WriteFile(kLaneFilePath, std::string(bytes.begin(), bytes.end()));
        auto lane = std::make_unique<CLane>();
        lane->Open(&m_common, CString(kLaneFilePath));
        return lane;
    }
    int Ask(CLane& lane, std::int32_t last, LaneInfo* info, std::int32_t first = 0) {
        return lane.GetLaneInfo(RoutePosition{first, 0.0}, last, ATTR_WALK_BACKWARD, &m_points, info);
    }
    // The crossing's three ways out approached from B: F on lane 0, D on lane 1, H through G on lanes 1, 2.
    static LaneJunction CrossingLanes() {
        return {kCrossingMesh,
                NodeOf("B"),
                NodeOf("C"),
                {{Ref("F"), 7, 3, 1, 0, "100", {}, {}},
                 {Ref("D"), 1, 3, 1, 0, "010", {}, {}},
                 {Ref("H"), 3, 3, 1, 0, "011", {Ref("G")}, {}}},
                {}};
    }
};

TEST_F(LaneInfoTest, TheRouteThroughTheCrossingGetsEveryWayOutAndItsOwnLanes) {
    auto lane = OpenLanes({CrossingLanes()});
    LaneInfo info;
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.pathCount, 3);
    EXPECT_EQ(info.pathKey[0], PathKey({"F"}));
    EXPECT_EQ(info.pathKey[1], PathKey({"D"}));
    EXPECT_EQ(info.pathKey[2], PathKey({"G", "H"}));
    const std::uint8_t flags[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 1}};
    for (int way = 0; way < 3; ++way) {
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(info.laneFlag[way][l], flags[way][l]) << way << " " << l;
        }
    }
    // Lane 0 turns left (arrow 7); lane 1 goes straight on (1) and right (3) with the route; lane 2 right.
    EXPECT_EQ(info.laneMask[0], 0x0040);
    EXPECT_EQ(info.laneMask[1], 0x8005);
    EXPECT_EQ(info.laneMask[2], 0x8004);
    EXPECT_EQ(info.laneMask[3], 0);
    EXPECT_EQ(info.routePath, 2);
    EXPECT_EQ(info.routeArrow, 3);
    EXPECT_EQ(info.laneCount, 3);
    EXPECT_EQ(info.laneCount2, 3);
    EXPECT_EQ(info.leftOutHigh, 1);
    EXPECT_EQ(info.leftOutLow, 0);
    EXPECT_EQ(info.approachIndex, PointOf("B"));
    EXPECT_EQ(info.exitIndex, PointOf("H"));

    // Straight on through the crossing the route's way is D's.
    Drive("ABCDE");
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.routePath, 1);
    EXPECT_EQ(info.routeArrow, 1);
    EXPECT_EQ(info.laneMask[1], 0x8005);
    EXPECT_EQ(info.laneMask[2], 0x0004);
    EXPECT_EQ(info.exitIndex, PointOf("D"));
}

TEST_F(LaneInfoTest, AJunctionOutsideTheRangeOrWithoutTheRoutesWayLeavesTheRouteFieldsEmpty) {
    auto lane = OpenLanes({CrossingLanes()});
    LaneInfo info;
    // The last point at B: no pair of the range reaches the crossing.
    EXPECT_EQ(Ask(*lane, PointOf("B"), &info), 0);
    // The first point at B: the pair B-C is still in range; at C it is not.
    EXPECT_EQ(Ask(*lane, LastPoint(), &info, PointOf("B")), 1);
    EXPECT_EQ(Ask(*lane, LastPoint(), &info, PointOf("C")), 0);
    EXPECT_EQ(info.pathCount, 0);
    EXPECT_EQ(info.approachIndex, -1);
    EXPECT_EQ(info.pathKey[0], u"");

    // Turning left to F the route takes a way that the records give, but H is not it.
    Drive("ABCF");
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.routePath, 0);
    Drive("ABCG");
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.pathCount, 3);
    EXPECT_EQ(info.routePath, -1);
    EXPECT_EQ(info.routeArrow, -1);
    EXPECT_EQ(info.exitIndex, -1);
    EXPECT_EQ(info.approachIndex, PointOf("B"));
    for (const std::uint16_t mask : info.laneMask) {
        EXPECT_EQ(mask & LANE_MASK_ROUTE, 0);
    }
}

TEST_F(LaneInfoTest, WaysAreMergedByTheirNodesAndAnEleventhWayKeepsOnlyItsLaneBits) {
    LaneJunction junction{kCrossingMesh, NodeOf("B"), NodeOf("C"), {}, {}};
    // D twice: the second record has no arrow but its lane joins the first one's way.
    junction.records.push_back({Ref("D"), 1, 4, 0, 0, "0100", {}, {}});
    junction.records.push_back({Ref("D"), 0, 4, 0, 0, "0010", {}, {}});
    // Nine more ways to nodes that the route does not pass fill the ten slots.
    for (std::int32_t i = 0; i < 9; ++i) {
        junction.records.push_back(
            {NodeRef{900 + i, static_cast<std::int32_t>(kCrossingMesh)}, 2, 4, 0, 0, "1", {}, {}});
    }
    junction.records.push_back({Ref("H"), 3, 4, 2, 1, "0001", {Ref("G")}, {}});
    // A negative item count ends the list: the record after it is not read.
    junction.records.push_back({Ref("F"), 7, 4, 0, 0, "1111", {}, std::int8_t{-1}});
    junction.records.push_back({Ref("F"), 7, 9, 0, 0, "1111", {}, {}});
    auto lane = OpenLanes({junction});
    LaneInfo info;
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.pathCount, 10);
    EXPECT_EQ(info.pathKey[0], PathKey({"D"}));
    EXPECT_EQ(info.laneFlag[0][1], 1);
    EXPECT_EQ(info.laneFlag[0][2], 1);
    EXPECT_EQ(info.laneMask[1], 0x0001);
    EXPECT_EQ(info.laneMask[2], 0x0000);
    // The route's way has no slot: no path index or arrow, but its lane carries its arrow and the route.
    EXPECT_EQ(info.routePath, -1);
    EXPECT_EQ(info.routeArrow, -1);
    EXPECT_EQ(info.laneMask[3], 0x8004);
    EXPECT_EQ(info.exitIndex, PointOf("H"));
    EXPECT_EQ(info.laneCount, 4);
    EXPECT_EQ(info.leftOutHigh, 2);
    EXPECT_EQ(info.leftOutLow, 1);
}

TEST_F(LaneInfoTest, CountsBeyondTheLanesAndArrowsBeyondTheMaskStayInsideTheResult) {
    LaneJunction junction{kCrossingMesh, NodeOf("B"), NodeOf("C"), {}, {}};
    // 127 lanes, arrow 100 and lanes left out beyond both ends of the row.
    junction.records.push_back({Ref("H"), 100, 127, -5, 40, std::string(16, '1'), {Ref("G")}, {}});
    LaneInfo info;
    auto lane = OpenLanes({junction});
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.laneCount, JUNCTION_MAX_LANES);
    EXPECT_EQ(info.laneCount2, JUNCTION_MAX_LANES);
    EXPECT_EQ(info.leftOutHigh, 0);
    EXPECT_EQ(info.leftOutLow, JUNCTION_MAX_LANES);
    EXPECT_EQ(info.routeArrow, 100);
    for (int l = 0; l < JUNCTION_MAX_LANES; ++l) {
        EXPECT_EQ(info.laneMask[l], LANE_MASK_ROUTE) << l;
        EXPECT_EQ(info.laneFlag[0][l], 1) << l;
    }

    // A negative lane count has no lanes; a key that claims more records than its list holds ends with the
    // list, and a record cut by the end of the block is not read.
    junction.records = {{Ref("D"), 1, -3, 0, 0, "1111", {}, {}},
                        {Ref("H"), 3, 2, 0, 0, "11", {Ref("G")}, {}}};
    junction.storedCount = 200;
    ByteVector bytes = LaneFileBytes({junction});
    // The block ends three bytes into the second record's items.
    bytes.resize(bytes.size() - 3);
    PatchLe(bytes, ATTR_INDEX_START + 8, ReadUInt32Le(&bytes[ATTR_INDEX_START + 8]) - 3);
    m_device.WriteFile(kLaneFilePath, std::string(bytes.begin(), bytes.end()));
    lane = std::make_unique<CLane>();
    lane->Open(&m_common, CString(kLaneFilePath));
    ASSERT_EQ(Ask(*lane, LastPoint(), &info), 1);
    EXPECT_EQ(info.pathCount, 1);
    EXPECT_EQ(info.laneCount, 0);
    EXPECT_EQ(info.laneMask[0], 0);
    EXPECT_EQ(info.routePath, -1);
}

TEST_F(LaneInfoTest, ALaneLayerWithoutAFileFindsNothingAndOneThatCannotOpenThrows) {
    CLane lane;
    LaneInfo info;
    EXPECT_EQ(Ask(lane, LastPoint(), &info), 0);
    EXPECT_THROW(lane.Open(&m_common, CString(u"\\Storage Card\\road_data\\none.lan")), CUserException);
    EXPECT_FALSE(lane.IsOpen());
}

} // namespace
