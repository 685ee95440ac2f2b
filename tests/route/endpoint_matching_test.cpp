// Start and goal matching: endpoints matched to links, the links split into the spare room of the network,
// root links hung on the split nodes, the search labels prepared and an old route marked; and the edits
// that add nodes and links to a network.
#include "platform/base/alloc_hook.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>

namespace {

// Two east-west streets A-B-C (1100 map units each) and a north-south street B-D of 1000 map units whose
// stored length is 925 metres: map units are not metres, least of all north to south.
CRoadSketch Streets() {
    return CRoadSketch(R"(
        A----------B----------C
                   |
                   |
                   |
                   |
                   |
                   |
                   |
                   |
                   |
                   D
    )",
                       R"(
        ABC  class=6
        BD   class=6 length=925
    )");
}

MapPoint Moved(MapPoint p, std::int32_t dx, std::int32_t dy) {
    return MapPoint{p.x + dx, p.y + dy};
}

class EndpointTest : public testing::Test {
protected:
    // Matches and builds; n and m are the link and node counts of the built network.
    void MatchAndBuild(MapPoint start, MapPoint goal, double heading = -1.0) {
        ASSERT_EQ(s.Match(start, goal, heading), 0);
        ASSERT_EQ(s.Build(), 0);
        n = s.network.linkCount;
        m = s.network.nodeCount;
    }

    struct Piece {
        std::int32_t from, to, length, oneWay;
    };
    Piece PieceAt(std::int32_t index) const {
        const RoadLink link = s.LinkAt(index);
        return Piece{link.fromNode, link.toNode, link.length, RoadOneWayOf(link.attribute)};
    }
    static void ExpectPiece(const Piece& actual, const Piece& expected, const char* name) {
        EXPECT_EQ(actual.from, expected.from) << name;
        EXPECT_EQ(actual.to, expected.to) << name;
        EXPECT_EQ(actual.length, expected.length) << name;
        EXPECT_EQ(actual.oneWay, expected.oneWay) << name;
    }

    CSketchedSearch s{Streets()};
    std::int32_t n = 0;
    std::int32_t m = 0;
};

TEST_F(EndpointTest, StartAndGoalOnTwoLinks) {
    const MapPoint a = s.sketch.Point("A");
    const MapPoint b = s.sketch.Point("B");
    // The start 30 units north of AB, 200 east of A, heading east: it may leave only towards B.
    MatchAndBuild(Moved(a, 200, 30), Moved(b, 600, -20), 90.0);
    const RouteEndpoint& start = s.network.start;
    const RouteEndpoint& goal = s.network.goal;
    EXPECT_EQ(start.offset, 200);
    EXPECT_EQ(start.headingMatch, 0);
    EXPECT_DOUBLE_EQ(start.heading, 90.0);
    EXPECT_EQ(goal.offset, 600);
    EXPECT_EQ(goal.headingMatch, -1);
    EXPECT_EQ(start.rootLink, -1) << "not inserted yet";

    const std::int32_t ab = s.Link("AB");
    const std::int32_t bc = s.Link("BC");
    const std::int32_t nodeA = s.Node("A");
    const std::int32_t nodeB = s.Node("B");
    const std::int32_t nodeC = s.Node("C");
    ASSERT_EQ(s.engine.InsertEndpoints(&s.network), 0);
    EXPECT_EQ(s.network.startLink, ab);
    EXPECT_EQ(s.network.goalLink, bc);
    EXPECT_EQ(start.rootLink, n);
    EXPECT_EQ(goal.rootLink, n + 5);

    ExpectPiece(PieceAt(n), {m, m + 1, 30, 0}, "start root");
    ExpectPiece(PieceAt(n + 1), {nodeA, m + 1, 200, ROAD_ONE_WAY_CLOSED}, "start piece behind the heading");
    ExpectPiece(PieceAt(n + 2), {m + 1, nodeB, 900, 0}, "start piece ahead");
    ExpectPiece(PieceAt(n + 3), {nodeB, m + 2, 600, 0}, "goal piece from B");
    ExpectPiece(PieceAt(n + 4), {m + 2, nodeC, 500, 0}, "goal piece to C");
    ExpectPiece(PieceAt(n + 5), {m + 2, m + 3, 20, 0}, "goal root");
    EXPECT_EQ(s.LinkAt(n).attribute, 0x426u);
    EXPECT_EQ(RoadClassOf(s.LinkAt(n + 2).attribute), 6) << "pieces keep the link's attribute";
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(ab).attribute), ROAD_ONE_WAY_CLOSED);
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(bc).attribute), ROAD_ONE_WAY_CLOSED);
    for (std::int32_t node = m; node < m + 4; ++node) {
        EXPECT_EQ(s.NodeAt(node).attribute, 0x1C);
    }

    // New links go at the end of the chains.
    EXPECT_EQ(s.Chain(nodeA, true), (std::vector<std::int32_t>{ab, n + 1}));
    EXPECT_EQ(s.Chain(m + 1, false), (std::vector<std::int32_t>{n, n + 1}));
    EXPECT_EQ(s.Chain(m + 1, true), (std::vector<std::int32_t>{n + 2}));
    EXPECT_EQ(s.Chain(nodeB, false).back(), n + 2);
    EXPECT_EQ(s.Chain(nodeB, true).back(), n + 3);
    EXPECT_EQ(s.Chain(m + 2, true), (std::vector<std::int32_t>{n + 4, n + 5}));
}

TEST_F(EndpointTest, AnEndpointOnANorthSouthLinkSplitsItInMetres) {
    // The goal beside BD 20 units short of D: 980 map units down a shape of 1000, 906 of its 925 metres.
    MatchAndBuild(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("D"), 30, 20));
    EXPECT_EQ(s.network.goal.offset, 980 * 925 / 1000);
    ASSERT_EQ(s.engine.InsertEndpoints(&s.network), 0);
    const RoadLink toSplit = s.LinkAt(n + 3);
    const RoadLink toD = s.LinkAt(n + 4);
    EXPECT_EQ(toSplit.length, 906);
    EXPECT_EQ(toD.length, 19);
    EXPECT_EQ(toD.toNode, s.Node("D"));

    // An offset beyond the stored length, as a caller may hand over, is held to it.
    CSketchedSearch other{Streets()};
    ASSERT_EQ(other.Match(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("D"), 30, 20)), 0);
    ASSERT_EQ(other.Build(), 0);
    other.network.goal.offset = 990;
    ASSERT_EQ(other.engine.InsertEndpoints(&other.network), 0);
    EXPECT_EQ(other.LinkAt(n + 3).length, 925);
    EXPECT_EQ(other.LinkAt(n + 4).length, 0);
}

TEST_F(EndpointTest, StartAndGoalOnOneLink) {
    const MapPoint a = s.sketch.Point("A");
    struct Case {
        const char* name;
        std::int32_t startEast, goalEast;
        double heading;
        Piece pieces[3]; // from, to as 0 = A, 1 = B, 2 = start split node, 3 = goal split node
    };
    const Case cases[] = {
        {"start west of the goal, heading east",
         200,
         700,
         90.0,
         {{0, 2, 200, 1}, {2, 3, 500, 1}, {3, 1, 400, 1}}},
        {"start east of the goal, heading west",
         700,
         200,
         270.0,
         {{2, 1, 400, 2}, {3, 2, 500, 2}, {0, 3, 200, 2}}},
        {"equal offsets, no heading", 400, 400, -1.0, {{2, 1, 700, 0}, {3, 2, 0, 0}, {0, 3, 400, 0}}},
        // A goal at the start is reached the way the start goes: the piece between them is not driven
        // against it.
        {"equal offsets, heading east", 400, 400, 90.0, {{0, 2, 400, 1}, {2, 3, 0, 1}, {3, 1, 700, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSketchedSearch fresh{Streets()};
        ASSERT_EQ(fresh.Match(Moved(a, c.startEast, 30), Moved(a, c.goalEast, -30), c.heading), 0);
        ASSERT_EQ(fresh.Build(), 0);
        const std::int32_t links = fresh.network.linkCount;
        const std::int32_t nodes = fresh.network.nodeCount;
        const std::int32_t names[4] = {fresh.Node("A"), fresh.Node("B"), nodes + 1, nodes + 2};
        ASSERT_EQ(fresh.engine.InsertEndpoints(&fresh.network), 0);
        for (int i = 0; i < 3; ++i) {
            const RoadLink piece = fresh.LinkAt(links + 1 + i);
            EXPECT_EQ(piece.fromNode, names[c.pieces[i].from]) << "piece " << i;
            EXPECT_EQ(piece.toNode, names[c.pieces[i].to]) << "piece " << i;
            EXPECT_EQ(piece.length, c.pieces[i].length) << "piece " << i;
            EXPECT_EQ(RoadOneWayOf(piece.attribute), c.pieces[i].oneWay) << "piece " << i;
        }
        EXPECT_EQ(fresh.LinkAt(links + 4).fromNode, -1) << "the fourth piece stays unused";
        EXPECT_EQ(fresh.LinkAt(links).toNode, nodes + 1);
        EXPECT_EQ(fresh.LinkAt(links + 5).fromNode, nodes + 2);
        EXPECT_EQ(RoadOneWayOf(fresh.LinkAt(fresh.Link("AB")).attribute), ROAD_ONE_WAY_CLOSED);
    }
}

TEST_F(EndpointTest, ARerouteToAnIntermediateGoalInsertsOnlyTheStart) {
    MatchAndBuild(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("B"), 600, -20));
    s.network.rerouteGoalNode = 3;
    ASSERT_EQ(s.engine.InsertEndpoints(&s.network), 0);
    EXPECT_EQ(s.LinkAt(n + 2).toNode, s.Node("B"));
    for (std::int32_t link = n + 3; link <= n + 5; ++link) {
        EXPECT_EQ(s.LinkAt(link).fromNode, -1) << link;
    }
    EXPECT_EQ(RoadOneWayOf(s.LinkAt(s.Link("BC")).attribute), 0) << "the goal link stays open";
}

TEST_F(EndpointTest, MatchingAndInsertionFailures) {
    const MapPoint a = s.sketch.Point("A");
    EXPECT_EQ(s.Match(Moved(a, 200, 3000), a), ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(s.Match(Moved(a, 200, 30), Moved(a, 200, 3000)), ROUTE_ERR_NO_ROAD_AT_GOAL);
    EXPECT_EQ(s.network.start.offset, 200) << "the start stays matched";
    // Heading west on a street only open eastwards: no start within the angle.
    CSketchedSearch oneWay{CRoadSketch("A----------B", "AB class=6 oneway")};
    const MapPoint oneWayA = oneWay.sketch.Point("A");
    EXPECT_EQ(oneWay.Match(Moved(oneWayA, 200, 30), Moved(oneWayA, 600, 30), 270.0),
              ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(oneWay.Match(Moved(oneWayA, 200, 30), Moved(oneWayA, 600, 30), -1.0), 0);

    // A matched link outside the built network.
    ASSERT_EQ(s.Match(Moved(a, 200, 30), Moved(a, 600, -30)), 0);
    ASSERT_EQ(s.Build(MeshCodeList{}, NETWORK_BUILD_FULL), 0);
    EXPECT_EQ(s.engine.InsertEndpoints(&s.network), ROUTE_ERR_ENDPOINT_NOT_IN_NETWORK);
}

TEST_F(EndpointTest, LabelsAndTheMarkedOldRoute) {
    MatchAndBuild(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("B"), 600, -20));
    ASSERT_EQ(s.engine.InsertEndpoints(&s.network), 0);
    s.network.queue.resize(2);
    ASSERT_EQ(s.engine.InitSearchLabels(&s.network), 0);
    const auto size = static_cast<std::size_t>(n + SEARCH_NETWORK_SPARE_LINKS);
    ASSERT_EQ(s.network.costs.size(), size);
    EXPECT_EQ(s.network.predecessors.size(), size);
    EXPECT_EQ(s.network.directions.size(), size);
    EXPECT_EQ(s.network.elapsedTimes.size(), size);
    EXPECT_EQ(s.network.costs[static_cast<std::size_t>(n)], 0);
    EXPECT_EQ(s.network.elapsedTimes[static_cast<std::size_t>(n)], 0);
    EXPECT_EQ(s.network.costs[static_cast<std::size_t>(n + 1)], -1);
    EXPECT_EQ(s.network.predecessors[0], -1);
    EXPECT_TRUE(s.network.queue.empty());

    // An old route over AB, BD and BC (the last one is the final node): marked from its second link on.
    RouteRecord old;
    const auto node = [&](std::string_view ends, std::int32_t direction) {
        RouteNode r;
        const RoadLinkRef ref = s.sketch.Link(ends);
        r.meshCode = ref.meshCode;
        r.linkIndex = ref.link;
        r.direction = direction;
        return r;
    };
    old.nodes = {node("AB", 0), node("BD", 0), node("BC", 1), RouteNode{}};
    EXPECT_EQ(s.engine.MarkOldRoute(&old, 1, &s.network), 0);
    const auto at = [&](std::string_view ends) { return static_cast<std::size_t>(s.Link(ends)); };
    EXPECT_EQ(s.network.costs[at("AB")], -1);
    EXPECT_EQ(s.network.costs[at("BD")], -2);
    EXPECT_EQ(s.network.predecessors[at("BD")], -1);
    EXPECT_EQ(s.network.directions[at("BD")], 0);
    EXPECT_EQ(s.network.costs[at("BC")], -2);
    EXPECT_EQ(s.network.elapsedTimes[at("BC")], -1);
    EXPECT_EQ(s.network.predecessors[at("BC")], s.Link("BD"));
    EXPECT_EQ(s.network.directions[at("BC")], 1);
}

TEST_F(EndpointTest, LabelsThatCannotBeAllocated) {
    MatchAndBuild(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("B"), 600, -20));
    std::int32_t result = 0;
    {
        const CAllocationFailureGuard failing(2);
        result = s.engine.InitSearchLabels(&s.network);
    }
    EXPECT_EQ(result, ROUTE_ERR_NO_MEMORY);
    EXPECT_TRUE(s.network.costs.empty());
    EXPECT_TRUE(s.network.elapsedTimes.empty());
}

TEST_F(EndpointTest, NetworkEditsAppendToChainsAndGrowArrays) {
    MatchAndBuild(Moved(s.sketch.Point("A"), 200, 30), Moved(s.sketch.Point("B"), 600, -20));
    const std::int32_t nodeB = s.Node("B");
    const std::int32_t bd = s.Link("BD");
    const std::vector<std::int32_t> outOfB = s.Chain(nodeB, true);

    // A node appended at the node count keeps the spare room behind it.
    const std::int32_t extra = s.engine.AppendNode(0x05, &s.network);
    EXPECT_EQ(extra, m);
    EXPECT_EQ(s.network.nodeCount, m + 1);
    EXPECT_EQ(s.network.nodes.size(),
              static_cast<std::size_t>(m + 1 + SEARCH_NETWORK_SPARE_NODES) * ROAD_NODE_SIZE);
    EXPECT_EQ(s.NodeAt(extra).attribute, 0x05);
    EXPECT_EQ(s.NodeAt(extra).firstOut, -1);

    const std::int32_t link = s.engine.AppendLink(nodeB, extra, 0x06, 77, 12, -1, 34, &s.network);
    EXPECT_EQ(link, n);
    EXPECT_EQ(s.network.linkCount, n + 1);
    EXPECT_EQ(s.network.linkExtras.size(),
              static_cast<std::size_t>(n + 1 + SEARCH_NETWORK_SPARE_LINKS) * ROAD_LINK_EXT_SIZE);
    std::vector<std::int32_t> expected = outOfB;
    expected.push_back(link);
    EXPECT_EQ(s.Chain(nodeB, true), expected);
    EXPECT_EQ(s.Chain(extra, false), std::vector<std::int32_t>{link});
    RoadLinkExt ext{};
    ASSERT_TRUE(s.network.GetLinkExt(link, &ext));
    EXPECT_EQ(ext.regulationOffset, 12);
    EXPECT_EQ(ext.shapeOffset, 34);
    EXPECT_EQ(ext.sectionOffset, -1);

    // A link made like BD, between the same nodes once more; adding it twice does not make a circle.
    s.engine.AddLinkLike(n + 1, nodeB, s.Node("D"), bd, &s.network);
    s.engine.AddLinkLike(n + 1, nodeB, s.Node("D"), bd, &s.network);
    const RoadLink copy = s.LinkAt(n + 1);
    EXPECT_EQ(copy.attribute, s.LinkAt(bd).attribute);
    EXPECT_EQ(copy.length, 925);
    RoadLinkExt model{};
    ASSERT_TRUE(s.network.GetLinkExt(bd, &model));
    ASSERT_TRUE(s.network.GetLinkExt(n + 1, &ext));
    EXPECT_EQ(ext.shapeOffset, model.shapeOffset);
    EXPECT_EQ(ext.regulationOffset, -1);
    expected.push_back(n + 1);
    EXPECT_EQ(s.Chain(nodeB, true), expected);

    // CopyNode takes the attribute and NodeInfo offset, not the links.
    s.engine.CopyNode(m + 1, nodeB, &s.network);
    EXPECT_EQ(s.NodeAt(m + 1).attribute, s.NodeAt(nodeB).attribute);
    EXPECT_EQ(s.NodeAt(m + 1).nodeInfoOffset, s.NodeAt(nodeB).nodeInfoOffset);
    EXPECT_EQ(s.NodeAt(m + 1).firstOut, -1);
}

} // namespace
