// The next guide point ahead on a route built as records over a drawn road: ordinary junctions with their
// intersection, approach and road names, and highway facilities with their bracketed names and kinds.
#include "common/navi_common.h"
#include "road/road_records.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A main road A-D turning onto an expressway D-H.
const CRoadSketch& Sketch() {
    static const CRoadSketch sketch(R"(
        A-B-C-D-E-F-G-H
    )",
                                    std::string(R"(
        AB  class=2 name=Main code=12
        BC  class=2 name=Main code=12 junction="Station Front"
        CD  class=2 name=Main code=12
        DEFGH class=0 name=Expressway code=1
        B   name=Bee
        C   name=Corner
        E   name="[JCT]Foo[IC])") + "\tbar" +
                                        R"("
        F   name="海老名SA"
        G   name=Plain
    )");
    return sketch;
}

class NextGuidanceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(m_search.Match(m_search.sketch.Point("A"), m_search.sketch.Point("H")), 0);
        ASSERT_EQ(m_search.Build(), 0);
        const char* letters = "ABCDEFGH";
        RouteRecord route;
        for (int i = 0; i < 8; ++i) {
            const std::string letter(1, letters[i]);
            RouteNode node;
            node.meshCode = m_search.sketch.MeshCodes()[0];
            node.meshIndex = 0;
            node.nodeIndex = m_search.sketch.Node(letter).node;
            node.nodeInfoOffset = m_search.NodeAt(m_search.Node(letter)).nodeInfoOffset;
            if (i < 7) {
                const std::string ends = letter + letters[i + 1];
                const std::int32_t link = m_search.Link(ends);
                RoadLinkExt ext{};
                m_search.network.GetLinkExt(link, &ext);
                node.linkIndex = m_search.sketch.Link(ends).link;
                node.attribute = m_search.LinkAt(link).attribute;
                node.shapeOffset = ext.shapeOffset;
                node.nameOffset = i < 3 ? m_search.sketch.NameOffset(u"Main", 12)
                                        : m_search.sketch.NameOffset(u"Expressway", 1);
            } else {
                node.guideKind = ROUTE_GUIDE_KIND_GOAL;
            }
            route.nodes.push_back(node);
            route.points.push_back({.point = m_search.sketch.Point(letter), .distance = 100 * i, .node = i});
        }
        route.nodes[1].turnCode = 1; // right at B
        route.nodes[2].turnCode = 2; // left at C
        route.nodes[3].guideKind = 6;
        route.nodes[4].guideKind = 3;
        route.nodes[5].turnCode = 1;
        route.nodes[6].turnCode = 2;
        m_search.engine.m_Routes.push_back(std::move(route));
        m_search.engine.SelectRoute(0);
    }

    RouteNode& Node(int i) { return m_search.engine.m_Routes[0].nodes[static_cast<std::size_t>(i)]; }
    std::int32_t Guide(RoutePosition from) {
        return m_search.engine.GetNextGuidance(m_search.road.get(), from, &m_item);
    }

    CSketchedSearch m_search{Sketch()};
    GuideItem m_item;
};

TEST_F(NextGuidanceTest, AnOrdinaryJunctionGivesItsTurnAndNames) {
    EXPECT_EQ(Guide({0, 0.0}), 0);
    EXPECT_EQ(m_item.pointIndex, 1);
    EXPECT_EQ(m_item.nodeIndex, Node(1).nodeIndex);
    EXPECT_EQ(m_item.point.x, m_search.sketch.Point("B").x);
    EXPECT_EQ(m_item.distance, 100);
    EXPECT_EQ(m_item.directionCode.Str(), u"R");
    EXPECT_EQ(m_item.name.Str(), u"Bee");
    EXPECT_EQ(m_item.roadName.Str(), u"Main");
    EXPECT_EQ(m_item.roadCode, 12);
    EXPECT_EQ(m_item.roadClass, 2);
    EXPECT_EQ(m_item.highwayFlag, 0);
    // On the point itself the distance is 0; just past it the next one is found, named by the junction
    // name of the link that approaches it.
    EXPECT_EQ(Guide({1, 0.0}), 0);
    EXPECT_EQ(m_item.pointIndex, 1);
    EXPECT_EQ(m_item.distance, 0);
    EXPECT_EQ(Guide({1, 0.5}), 0);
    EXPECT_EQ(m_item.pointIndex, 2);
    EXPECT_EQ(m_item.distance, 100);
    EXPECT_EQ(m_item.directionCode.Str(), u"L");
    EXPECT_EQ(m_item.name.Str(), u"Station Front");
}

TEST_F(NextGuidanceTest, StraightOnGuidesOnlyWhereTheRouteEntersAHighway) {
    Node(1).turnCode = 10;
    EXPECT_EQ(Guide({0, 0.0}), 0);
    EXPECT_EQ(m_item.pointIndex, 2);
    Node(1).guideKind = 1;
    EXPECT_EQ(Guide({0, 0.0}), 0);
    EXPECT_EQ(m_item.pointIndex, 1);
    EXPECT_EQ(m_item.directionCode.Str(), u"S1");
    // Keep straight on (turn code 8) guides on ordinary roads, not on highways.
    Node(1).turnCode = 8;
    Node(1).guideKind = 0;
    EXPECT_EQ(Guide({0, 0.0}), 0);
    EXPECT_EQ(m_item.directionCode.Str(), u"S1");
    Node(5).turnCode = 8;
    EXPECT_EQ(Guide({4, 0.5}), 1);
    EXPECT_EQ(m_item.pointIndex, 6);
}

TEST_F(NextGuidanceTest, HighwayFacilitiesTakeTheirKindFromTheirNames) {
    struct Case {
        RoutePosition from;
        std::int32_t point;
        std::u16string name;
        std::int32_t guideKind;
    };
    const Case cases[] = {
        {{2, 0.5}, 3, u"パーキング", 6}, // parking area without a name
        {{3, 0.5}, 4, u"Foo[IC]", 17},   // [JCT] and [IC], cut at the tab
        {{4, 0.5}, 5, u"海老名SA", 10},  // a plain guide point named as a service area
        {{5, 0.5}, 6, u"Plain", 3},      // ... or as nothing: a junction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Guide(c.from), 1) << c.point;
        EXPECT_EQ(m_item.pointIndex, c.point);
        EXPECT_EQ(m_item.name.Str(), c.name);
        EXPECT_EQ(m_item.guideKind, c.guideKind);
        EXPECT_EQ(m_item.roadName.Str(), u"Expressway");
        EXPECT_EQ(m_item.roadClass, 0);
    }
    // A service area by kind whose name says parking area becomes one.
    Node(5).guideKind = 10;
    Node(5).turnCode = 0;
    Node(5).nodeInfoOffset = Node(3).nodeInfoOffset;
    EXPECT_EQ(Guide({4, 0.5}), 1);
    EXPECT_EQ(m_item.name.Str(), u"サービスエリア");
    EXPECT_EQ(m_item.guideKind, 10);
    // Entering the highway: no facility flag.
    Node(3).guideKind = 1;
    EXPECT_EQ(Guide({2, 0.5}), 0);
    EXPECT_EQ(m_item.directionCode.Str(), u"S1");
    EXPECT_EQ(m_item.highwayFlag, 0);
}

TEST_F(NextGuidanceTest, NothingAheadLeavesTheItemReset) {
    EXPECT_EQ(Guide({5, 0.5}), 1);
    EXPECT_EQ(Guide({6, 0.5}), 1); // the flag the item held
    EXPECT_EQ(m_item.pointIndex, -1);
    EXPECT_EQ(m_item.point.x, MAP_POINT_MISSING_X);
    EXPECT_TRUE(m_item.name.IsEmpty());
    EXPECT_EQ(m_item.distance, -1);
    m_search.engine.ResetRoutes(0);
    m_item.pointIndex = 42;
    EXPECT_EQ(Guide({0, 0.0}), -1);
    EXPECT_EQ(m_item.pointIndex, 42);
}

} // namespace
