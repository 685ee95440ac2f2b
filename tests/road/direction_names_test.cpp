// The direction-name layer: the sign texts of each way out of the junction that the route passes.
#include "road/direction_names.h"
#include "tests/road/junction_test_support.h"
#include "tools/writers/direction_file_writer.h"

namespace {

class DirectionNamesTest : public JunctionLayerTest {
protected:
    int Ask(CDirection& layer, DirectionInfo* info, std::int32_t first = 0) {
        return layer.GetDirectionInfo(RoutePosition{first, 0.0}, LastPoint(), ATTR_WALK_BACKWARD, &m_points,
                                      info);
    }
    static DirectionSign Sign(const char* exit, std::u16string sign, std::int16_t kind = 1,
                              std::vector<NodeRef> via = {}) {
        DirectionSign record;
        record.exit = Ref(exit);
        record.sign = std::move(sign);
        record.kind = kind;
        record.via = std::move(via);
        return record;
    }
};

TEST_F(DirectionNamesTest, TheSignsOfEachWayOutAreGatheredInFileOrder) {
    DirectionJunction crossing{kCrossingMesh, NodeOf("B"), NodeOf("C"), {}, {}};
    crossing.records.push_back(Sign("D", u"東京", 1));
    crossing.records.push_back(Sign("F", u"横浜", 2));
    crossing.records.push_back(Sign("D", u"新宿", 5));
    DirectionSign route = Sign("H", u"成田", 3, {Ref("G")});
    route.second = u"Narita";
    route.wayOutValue = 7;
    route.junctionValue = 41;
    crossing.records.push_back(route);
    DirectionSign last = Sign("D", u"", 12);
    last.wayOutValue = 9;
    last.junctionValue = 42;
    crossing.records.push_back(last);
    auto layer = Open<CDirection>(kDirectionFilePath, DirectionFileBytes({crossing}));

    DirectionInfo info;
    ASSERT_EQ(Ask(*layer, &info), 1);
    ASSERT_EQ(info.pathCount, 3);
    EXPECT_EQ(info.pathKey[0], PathKey({"D"}));
    EXPECT_EQ(info.pathKey[1], PathKey({"F"}));
    EXPECT_EQ(info.pathKey[2], PathKey({"G", "H"}));
    // D: three texts in file order, the last one empty.
    EXPECT_EQ(info.textCount[0], 3);
    EXPECT_EQ(info.signText[0][0], u"東京");
    EXPECT_EQ(info.signText[0][1], u"新宿");
    EXPECT_EQ(info.signText[0][2], u"");
    EXPECT_EQ(info.textKind[0][1], 5);
    EXPECT_EQ(info.textKind[0][2], 12);
    EXPECT_EQ(info.wayOutValue[0], 9);
    EXPECT_EQ(info.routeFlag[0], 0);
    EXPECT_EQ(info.textCount[1], 1);
    EXPECT_EQ(info.signText[1][0], u"横浜");
    // The route's way out through G to H.
    EXPECT_EQ(info.textCount[2], 1);
    EXPECT_EQ(info.signText[2][0], u"成田");
    EXPECT_EQ(info.secondText[2][0], u"Narita");
    EXPECT_EQ(info.textKind[2][0], 3);
    EXPECT_EQ(info.wayOutValue[2], 7);
    EXPECT_EQ(info.routeFlag[2], 1);
    EXPECT_EQ(info.routePath, 2);
    EXPECT_EQ(info.junctionValue, 42);
    EXPECT_EQ(info.junctionIndex, PointOf("C"));
    EXPECT_EQ(info.exitIndex, PointOf("H"));

    // Turning to G, which no record names: the junction is found but no way out is the route's.
    Drive("ABCG");
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(info.routePath, -1);
    EXPECT_EQ(info.exitIndex, -1);
    EXPECT_EQ(info.junctionIndex, PointOf("C"));
    for (int way = 0; way < info.pathCount; ++way) {
        EXPECT_EQ(info.routeFlag[way], 0);
    }

    // A position without a point leaves the result as it was.
    info.pathCount = 77;
    EXPECT_EQ(Ask(*layer, &info, -1), 0);
    EXPECT_EQ(info.pathCount, 77);
}

TEST_F(DirectionNamesTest, SurplusTextsAndWaysAreDroppedAndLengthsStayInTheBlock) {
    DirectionJunction crossing{kCrossingMesh, NodeOf("B"), NodeOf("C"), {}, {}};
    // Eleven texts for D: the eleventh is dropped.
    for (char16_t c = u'a'; c <= u'k'; ++c) {
        crossing.records.push_back(Sign("D", std::u16string(1, c)));
    }
    // Ten more ways: the tenth has no slot, but its values are still taken.
    for (std::int32_t i = 0; i < 10; ++i) {
        DirectionSign way = Sign("F", u"x", 1, {NodeRef{800 + i, static_cast<std::int32_t>(kCrossingMesh)}});
        way.junctionValue = static_cast<std::uint16_t>(100 + i);
        crossing.records.push_back(way);
    }
    DirectionSign route = Sign("H", u"成田", 1, {Ref("G")});
    route.junctionValue = 55;
    crossing.records.push_back(route);
    auto layer = Open<CDirection>(kDirectionFilePath, DirectionFileBytes({crossing}));

    DirectionInfo info;
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(info.pathCount, 10);
    EXPECT_EQ(info.textCount[0], 10);
    EXPECT_EQ(info.signText[0][9], u"j");
    // The route's way has no slot; its exit and the junction value are still taken.
    EXPECT_EQ(info.routePath, -1);
    EXPECT_EQ(info.exitIndex, PointOf("H"));
    EXPECT_EQ(info.junctionValue, 55);

    // A text claimed longer than the block keeps the bytes that are there.
    route.second = u"NRT";
    route.storedSignLength = 250;
    crossing.records = {route};
    layer = Open<CDirection>(kDirectionFilePath, DirectionFileBytes({crossing}));
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(info.signText[0][0], u"成田NRT");
    EXPECT_EQ(info.secondText[0][0], u"");
    EXPECT_EQ(info.routePath, 0);

    // An odd length drops the last byte.
    DirectionSign odd = Sign("D", u"ab");
    odd.storedSignLength = 3;
    crossing.records = {odd};
    layer = Open<CDirection>(kDirectionFilePath, DirectionFileBytes({crossing}));
    ASSERT_EQ(Ask(*layer, &info), 1);
    EXPECT_EQ(info.signText[0][0], u"a");
}

} // namespace
