// The turn-code layer: one code per way out of the junction that the route passes.
#include "road/turn_codes.h"
#include "tests/road/junction_test_support.h"
#include "tools/writers/turn_code_writer.h"

#include <vector>

namespace {

class TurnCodesTest : public JunctionLayerTest {
protected:
    int Ask(CTurnCode& layer, TurnCodeInfo* info) {
        return layer.GetTurnCodes(RoutePosition{0, 0.0}, LastPoint(), ATTR_WALK_BACKWARD, &m_points, info);
    }
    static std::vector<std::int32_t> Codes(const TurnCodeInfo& info) {
        return std::vector<std::int32_t>(std::begin(info.turnCode), std::end(info.turnCode));
    }
};

TEST_F(TurnCodesTest, EveryWayOutOfTheCrossingGetsItsCodeAndTheRoutesIsMarked) {
    const TurnCodeJunction crossing{
        kCrossingMesh,
        NodeOf("B"),
        NodeOf("C"),
        {{Ref("F"), 11, {}, {}}, {Ref("D"), 1, {}, {}}, {Ref("H"), 5, {Ref("G")}, {}}},
        {}};
    auto layer = Open<CTurnCode>(kTurnCodeFilePath, TurnCodeFileBytes({crossing}));
    TurnCodeInfo info;
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(Codes(info), (std::vector<std::int32_t>{11, 1, 5, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(info.pathCount, 3);
    EXPECT_EQ(info.routePath, 2);
    EXPECT_EQ(info.junctionIndex, PointOf("C"));
    EXPECT_EQ(info.exitIndex, PointOf("H"));

    Drive("ABCDE");
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(info.routePath, 1);
    EXPECT_EQ(info.exitIndex, PointOf("D"));

    // A route that passes no keyed pair finds nothing and leaves every field empty.
    Drive("FCD");
    EXPECT_EQ(Ask(*layer, &info), 0);
    EXPECT_EQ(Codes(info), std::vector<std::int32_t>(10, -1));
    EXPECT_EQ(info.pathCount, -1);
    EXPECT_EQ(info.junctionIndex, -1);
}

TEST_F(TurnCodesTest, FreeSlotsAreReusedAndWaysBeyondTenAreDropped) {
    TurnCodeJunction crossing{kCrossingMesh, NodeOf("B"), NodeOf("C"), {}, {}};
    // A code of -1 leaves its slot free: the next record takes it.
    crossing.records.push_back({Ref("F"), -1, {}, {}});
    crossing.records.push_back({Ref("F"), 11, {}, {}});
    // Ways are not merged: D ten times fills the other nine slots and one more is dropped.
    for (int i = 0; i < 10; ++i) {
        crossing.records.push_back({Ref("D"), static_cast<std::int8_t>(20 + i), {}, {}});
    }
    crossing.records.push_back({Ref("H"), 5, {Ref("G")}, {}});
    // A negative item count ends the list.
    crossing.records.push_back({Ref("G"), 6, {}, std::int8_t{-2}});
    auto layer = Open<CTurnCode>(kTurnCodeFilePath, TurnCodeFileBytes({crossing}));
    TurnCodeInfo info;
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(Codes(info), (std::vector<std::int32_t>{11, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_EQ(info.pathCount, 10);
    EXPECT_EQ(info.routePath, -1);
    EXPECT_EQ(info.exitIndex, -1);
    EXPECT_EQ(info.junctionIndex, PointOf("C"));

    // The route's way in the first slot after a code of -1; the surplus behind a negative count is not read.
    crossing.records = {
        {Ref("H"), -1, {Ref("G")}, {}}, {Ref("F"), 3, {}, std::int8_t{-1}}, {Ref("D"), 4, {}, {}}};
    layer = Open<CTurnCode>(kTurnCodeFilePath, TurnCodeFileBytes({crossing}));
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(Codes(info), std::vector<std::int32_t>(10, -1));
    EXPECT_EQ(info.pathCount, 1);
    EXPECT_EQ(info.routePath, 0);
    EXPECT_EQ(info.exitIndex, PointOf("H"));
}

} // namespace
