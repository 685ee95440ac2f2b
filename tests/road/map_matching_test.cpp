// Map matching from fix to fix: a recorded trace along a road with a parallel road beside it and through a
// junction, the fall-back to the nearest link, a stopped vehicle, mesh edges, the exits of a node and a
// parent chain that runs in a circle.
#include "tests/road/road_test_support.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Fix {
    std::int32_t x;
    std::int32_t y;
    double heading;
};

class MapMatchingTest : public testing::Test {
protected:
    std::unique_ptr<CRoadNetwork> Open(const CRoadSketch& sketch) {
        sketch.Write(m_device);
        return OpenRoadNetwork(&m_common);
    }
    // One step with the navigation controller's parameters: weight 1.0, radius 30, angle limit 30,
    // continuation factor 0.5 and offset 5.0.
    static int Match(CRoadNetwork& network, const Fix& fix, const MatchState& previous,
                     std::int32_t allowance, MatchState& out) {
        return network.MatchPosition(fix.x, fix.y, fix.heading, 1.0, 30, 30.0, 127, 0.5, 5.0, previous,
                                     allowance, out);
    }
    static std::string NameOf(const CRoadSketch& sketch, const MatchCandidate& c) {
        return sketch.LinkName(static_cast<std::uint32_t>(c.meshCode), c.linkIndex);
    }
    static const MatchCandidate& Best(const MatchState& state) { return state.candidates[state.bestIndex]; }
    std::vector<std::string> PathNames(const CRoadSketch& sketch, const MatchState& state) const {
        std::vector<std::string> names;
        for (int i = 0; i < state.pathCount; ++i) {
            names.push_back(NameOf(sketch, state.path[i]));
        }
        return names;
    }
    // The candidate the nearest-link search gives at a position and heading.
    static MatchCandidate Nearest(CRoadNetwork& network, MapPoint at, double heading) {
        MatchCandidate c;
        network.FindNearestLinkEx(at.x, at.y, heading, 1.0, 30, 30.0, 127, &c.meshCode, &c.linkIndex,
                                  &c.point, &c.direction, &c.distance, &c.segmentBearing, &c.segmentIndex,
                                  &c.offset, &c.roadClass, &c.entryNode, &c.exitNode, &c.entryOffset);
        return c;
    }

    CTempDevice m_device;
    CNaviCommon m_common;
};

// A main road A-C with a road branching off at B that runs beside it 40 units to the south (H-I), and a
// junction at C with a road north to G. One character is 20 units.
const CRoadSketch& MainAndParallelRoad() {
    static const CRoadSketch sketch(R"(
                  G
                  |
                  |
                  |
                  |
A-----B-----------C-----J
       \
        H---------I
)",
                                    "ABC\nCJ\nCG\nBH\nHI", RoadSketchGrid{533946, {500, 500}, 20});
    return sketch;
}

TEST_F(MapMatchingTest, ATraceStaysOnItsRoadBesideAParallelRoadAndTurnsAtAJunction) {
    const CRoadSketch& sketch = MainAndParallelRoad();
    auto network = Open(sketch);
    const MapPoint c = sketch.Point("C");
    const struct {
        Fix fix;
        const char* best;
        const char* legend;
    } trace[] = {
        {{560, c.y - 2, 90.0}, "AB", "first fix: the nearest link"},
        {{700, c.y - 15, 90.0}, "BC", "past the fork, nearer the main road"},
        {{760, c.y - 22, 90.0},
         "BC",
         "nearer the parallel road, which the main road's continuation outweighs"},
        {{820, c.y - 22, 90.0}, "BC", "still beside the parallel road"},
        {{c.x + 3, c.y + 40, 0.0}, "CG", "turned north at the junction"},
    };
    MatchState state;
    CRoadNetwork::ResetMatchState(state);
    MatchState previous = state;
    for (const auto& step : trace) {
        previous = state;
        ASSERT_EQ(Match(*network, step.fix, previous, 60, state), 1) << step.legend;
        EXPECT_EQ(NameOf(sketch, Best(state)), step.best) << step.legend;
        EXPECT_EQ(state.bestIndex, state.candidateCount - 1);
    }
    // The path runs from the new link back to the previous best candidate, which closes it.
    EXPECT_EQ(PathNames(sketch, state), (std::vector<std::string>{"CG", "BC"}));
    EXPECT_EQ(state.path[1].point.x, Best(previous).point.x);
    EXPECT_EQ(state.path[0].entryNode, sketch.Node("C").node);
    EXPECT_GE(state.path[0].entryOffset, 0);

    // Without a previous state the same fix beside the parallel road goes to it.
    MatchState fresh;
    CRoadNetwork::ResetMatchState(fresh);
    ASSERT_EQ(Match(*network, trace[2].fix, fresh, 60, state), 1);
    EXPECT_EQ(NameOf(sketch, Best(state)), "HI");
}

TEST_F(MapMatchingTest, FallBackStopAndNothingToMatch) {
    const CRoadSketch& sketch = MainAndParallelRoad();
    auto network = Open(sketch);
    const MapPoint a = sketch.Point("A");
    MatchState empty;
    CRoadNetwork::ResetMatchState(empty);
    MatchState first;
    ASSERT_EQ(Match(*network, {a.x + 60, a.y + 3, 90.0}, empty, 50, first), 1);
    EXPECT_EQ(first.candidateCount, 1);
    EXPECT_EQ(first.pathCount, 1);
    EXPECT_EQ(NameOf(sketch, first.path[0]), "AB");
    EXPECT_EQ(first.path[0].offset, first.candidates[0].offset);

    // A stopped vehicle keeps its link; the path is the link state and the previous best.
    MatchState stopped;
    ASSERT_EQ(Match(*network, {a.x + 61, a.y + 3, 90.0}, first, 0, stopped), 1);
    EXPECT_EQ(NameOf(sketch, Best(stopped)), "AB");
    EXPECT_EQ(stopped.pathCount, 2);
    EXPECT_EQ(stopped.path[1].point.x, first.candidates[0].point.x);

    // The same state handed in and out: the step reads the previous one before it writes.
    MatchState same = first;
    ASSERT_EQ(Match(*network, {a.x + 62, a.y + 3, 90.0}, same, 0, same), 1);
    EXPECT_EQ(NameOf(sketch, Best(same)), "AB");

    // Far from every road nothing is matched and the state comes back reset.
    MatchState none = first;
    EXPECT_EQ(Match(*network, {a.x - 5000, a.y, 90.0}, first, 50, none), 0);
    EXPECT_EQ(none.candidateCount, 0);
    EXPECT_EQ(none.bestIndex, -1);
}

TEST_F(MapMatchingTest, OnlyTheEightBestStatesStayCandidatesTheBestLast) {
    const CRoadSketch sketch(R"(
        A-B-C-D-E-F-G-H-I-J-K-L-M
    )",
                             "ABCDEFGHIJKLM");
    auto network = Open(sketch);
    const MapPoint a = sketch.Point("A");
    MatchState previous;
    previous.candidates[0] = Nearest(*network, MapPoint{a.x + 100, a.y}, 90.0);
    previous.candidateCount = 1;
    previous.bestIndex = 0;
    // Without a heading every link within the radius scores by its distance alone.
    MatchState out;
    ASSERT_EQ(network->MatchPosition(a.x + 100, a.y + 1, -1.0, 1.0, 5000, 30.0, 127, 0.5, 5.0, previous,
                                     10000, out),
              1);
    ASSERT_EQ(out.candidateCount, MATCH_CANDIDATE_COUNT);
    EXPECT_EQ(out.bestIndex, MATCH_CANDIDATE_COUNT - 1);
    EXPECT_EQ(NameOf(sketch, out.candidates[0]), "HI");
    EXPECT_EQ(NameOf(sketch, out.candidates[MATCH_CANDIDATE_COUNT - 1]), "AB");
    for (int i = 1; i < out.candidateCount; ++i) {
        EXPECT_LE(out.candidates[i].distance, out.candidates[i - 1].distance);
    }
}

TEST_F(MapMatchingTest, TravelGoesOnIntoTheNeighbouringMesh) {
    const CRoadSketch sketch(R"(
        A-------B
    )",
                             "AB", RoadSketchGrid{533946, {9500, 500}, 100});
    auto network = Open(sketch);
    const MapPoint a = sketch.Point("A");
    const MapPoint b = sketch.Point("B");
    MatchState first;
    MatchState empty;
    ASSERT_EQ(Match(*network, {a.x + 200, a.y, 90.0}, empty, 1000, first), 1);
    MatchState next;
    ASSERT_EQ(Match(*network, {b.x - 100, b.y + 4, 90.0}, first, 1000, next), 1);
    const std::uint32_t east = sketch.MeshCodes().back();
    EXPECT_EQ(static_cast<std::uint32_t>(Best(next).meshCode), east);
    EXPECT_EQ(next.pathCount, 2);
    EXPECT_NE(static_cast<std::uint32_t>(next.path[1].meshCode), east);
}

TEST_F(MapMatchingTest, ExitsOfANodeFollowTheOneWayRules) {
    const CRoadSketch sketch(R"(
            D   E
             \ /
        A-----B-----C
             / \
            F   G
    )",
                             "AB\nBC oneway\nDB oneway\nBE oneway=back\nFB oneway=back\nBG closed");
    auto network = Open(sketch);
    const std::uint32_t mesh = sketch.MeshCodes().front();
    CLockedMesh locked(*network, mesh);
    ASSERT_EQ(locked.Load(ROAD_TABLE_ALL, 5), MESH_LOADED);
    const auto exits = [&](std::int32_t excluded, int maxCount) {
        std::int32_t links[8];
        std::int32_t far[8];
        const int n =
            CRoadNetwork::GetNodeExits(locked.Data().Nodes(), locked.Data().Links(), sketch.Node("B").node,
                                       excluded, maxCount, links, far, nullptr, 0, 0, nullptr);
        std::string letters;
        for (int i = 0; i < n; ++i) {
            for (const char* letter : {"A", "C", "D", "E", "F", "G"}) {
                if (sketch.Node(letter).node == far[i]) {
                    letters += letter;
                }
            }
        }
        std::sort(letters.begin(), letters.end());
        return letters;
    };
    EXPECT_EQ(exits(-1, 8), "ACF");
    EXPECT_EQ(exits(sketch.Link("AB").link, 8), "CF");
    EXPECT_EQ(exits(-1, 1).size(), 1U);
}

TEST_F(MapMatchingTest, APathEndsWhereTheParentChainRunsInACircle) {
    // Travel around the triangle reaches its first link again, which then takes the last link as its
    // parent; the previous best candidate lies on the far road, so nothing closes the path early.
    const CRoadSketch sketch(R"(
            C
           / \
          A---B     X---Y
    )",
                             "AB\nBC\nCA\nXY");
    auto network = Open(sketch);
    const MapPoint a = sketch.Point("A");
    const MapPoint c = sketch.Point("C");
    MatchState previous;
    previous.candidates[0] = Nearest(*network, MapPoint{a.x + 100, a.y}, 90.0);
    previous.candidates[1] = Nearest(*network, MapPoint{sketch.Point("X").x + 200, a.y}, 90.0);
    previous.candidateCount = 2;
    previous.bestIndex = 1;
    ASSERT_EQ(NameOf(sketch, previous.candidates[0]), "AB");
    const double heading = m_common.GetBearing(&c, &a);
    MatchState out;
    ASSERT_EQ(Match(*network, {(a.x + c.x) / 2, (a.y + c.y) / 2, heading}, previous, 5000, out), 1);
    EXPECT_EQ(NameOf(sketch, Best(out)), "CA");
    EXPECT_EQ(PathNames(sketch, out), (std::vector<std::string>{"CA", "BC", "AB"}));
    EXPECT_EQ(out.path[1].entryOffset, -1);
}

} // namespace
