// The route search over drawn networks: labels final at their first relaxation, its results when the queue
// runs empty, a re-route target stopping it, cancelling, and routes that go round one-way streets, turn
// bans (also with the links driven before), bans at certain hours but not on holidays, and highways on
// foot.
#include "route/japan_time.h"
#include "route/spare_links.h"
#include "tests/fixtures/exact_route_search.h"
#include "tests/route/route_test_support.h"

#include <chrono>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::chrono;

constexpr SearchCondition kLengthCosts{1, 0, 0, 0, 0, 0};

MapPoint Middle(const CRoadSketch& sketch, const char* a, const char* b) {
    const MapPoint p = sketch.Point(a);
    const MapPoint q = sketch.Point(b);
    return MapPoint{(p.x + q.x) / 2, (p.y + q.y) / 2};
}

// Seconds since 1970 (UTC) of a moment given in Japan Standard Time.
std::int64_t Jst(int year, unsigned month, unsigned day, int hour, int minute) {
    return UtcSecondsOfJapanTime(std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day},
                                 hour, minute)
        .value();
}

// Matches, builds, inserts the endpoints and prepares the labels for a search: 0 or the first error.
std::int32_t Prepare(CSketchedSearch& s, MapPoint start, MapPoint goal, std::int32_t moveType,
                     const SearchCondition& condition) {
    s.network.moveType = moveType;
    s.network.conditions = {condition};
    s.network.currentCondition = 0;
    std::int32_t result = s.Match(start, goal);
    if (result == 0) {
        result = s.Build();
    }
    if (result == 0) {
        result = s.engine.InsertEndpoints(&s.network);
    }
    if (result == 0) {
        s.engine.SetupCosts(moveType, condition);
        result = s.engine.InitSearchLabels(&s.network);
    }
    return result;
}

// The drawn links of the route the labels hold, from the start on ("AB BC"); the split pieces and root
// links are left out.
std::string RouteNames(CSketchedSearch& s) {
    std::vector<std::string> names;
    std::int32_t link = s.network.goal.rootLink;
    for (std::size_t steps = 0; link >= 0 && steps < s.network.predecessors.size(); ++steps) {
        std::uint32_t mesh = 0;
        std::int32_t index = -1;
        if (link < s.network.linkCount &&
            s.engine.GetLinkOrigin(link, &s.network, &mesh, nullptr, &index) == 0) {
            names.push_back(s.sketch.LinkName(mesh, index));
        }
        link = s.network.predecessors[static_cast<std::size_t>(link)];
    }
    std::string route;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        route += (route.empty() ? "" : " ") + *name;
    }
    return route;
}

// Two ways from the street AD to the street CF: the upper one over B is the shorter.
//     A-----B-----C
//     |     |     |
//     D-----E-----F
struct RestrictionCase {
    const char* legend;
    const char* upperLinks; // the attributes of AB and BC
    const char* rules;      // more table lines
    std::int32_t moveType;
    std::int32_t timeMode;
    std::int64_t startTime;
    const char* route;
};

TEST(RouteSearchTest, RoutesGoRoundOneWaysBansAndClosedRoads) {
    const std::int64_t tuesday8 = Jst(2024, 6, 4, 8, 0);
    const std::int64_t tuesdayNoon = Jst(2024, 6, 4, 12, 0);
    const std::int64_t holidayMonday8 = Jst(2024, 1, 8, 8, 0);
    const char* school = "ban A B C time=0700-0900 days=5";
    const RestrictionCase cases[] = {
        {"nothing in the way", "class=6", "", ROUTE_MOVE_CAR, 0, 0, "AB BC"},
        {"no turn from AB into BC", "class=6", "ban A B C", ROUTE_MOVE_CAR, 0, 0, "DE EF"},
        {"no turn after coming from D: the start piece counts as DA", "class=6", "ban D A B C",
         ROUTE_MOVE_CAR, 0, 0, "DE EF"},
        {"no turn after coming from E: not this route", "class=6", "ban E B A D", ROUTE_MOVE_CAR, 0, 0,
         "AB BC"},
        {"BC one-way against the route", "class=6 oneway=back", "", ROUTE_MOVE_CAR, 0, 0, "DE EF"},
        {"one-way does not bind a walker", "class=6 oneway=back", "", ROUTE_MOVE_WALK, 0, 0, "AB BC"},
        {"a walker keeps off a highway", "class=0", "", ROUTE_MOVE_WALK, 0, 0, "DE EF"},
        {"school-morning ban at 08:00 on a Tuesday", "class=6", school, ROUTE_MOVE_CAR,
         REGULATION_TIME_AT_ARRIVAL, tuesday8, "DE EF"},
        {"school-morning ban at noon", "class=6", school, ROUTE_MOVE_CAR, REGULATION_TIME_AT_ARRIVAL,
         tuesdayNoon, "AB BC"},
        {"school-morning ban on a holiday Monday", "class=6", school, ROUTE_MOVE_CAR,
         REGULATION_TIME_AT_ARRIVAL, holidayMonday8, "AB BC"},
        {"time bans ignored", "class=6", school, ROUTE_MOVE_CAR, REGULATION_TIME_PERMANENT_ONLY, tuesday8,
         "AB BC"},
        {"time bans always obeyed", "class=6", school, ROUTE_MOVE_CAR, REGULATION_TIME_ALL, tuesdayNoon,
         "DE EF"},
    };
    for (const RestrictionCase& c : cases) {
        const std::string table = std::string("AB ") + c.upperLinks + " length=100\nBC " + c.upperLinks +
                                  " length=100\nAD class=6 length=100\nCF class=6 length=100\n"
                                  "DE class=6 length=110\nEF class=6 length=110\nBE class=6 length=50\n" +
                                  c.rules;
        CSketchedSearch s(CRoadSketch(R"(
            A-----B-----C
            |     |     |
            D-----E-----F
        )",
                                      table));
        ASSERT_EQ(
            Prepare(s, Middle(s.sketch, "A", "D"), Middle(s.sketch, "C", "F"), c.moveType, kLengthCosts), 0)
            << c.legend;
        s.engine.m_RegulationTimeMode = c.timeMode;
        s.network.startTime = c.startTime;
        ASSERT_EQ(s.engine.RunDijkstra(&s.network), 0) << c.legend;
        EXPECT_EQ(RouteNames(s), c.route) << c.legend;
    }
}

// A link first reached from a cheap link over a penalty keeps that label, though a link taken later
// reaches it cheaper: AB's pieces cost 150, BN 10 more, AN 40 more; NG costs 100 more from BN (entering a
// highway from another road) than from AN.
TEST(RouteSearchTest, ALabelIsFinalAtItsFirstRelaxation) {
    CSketchedSearch s(CRoadSketch(R"(
        A-----B
        |     |
        N-----c
        |
        G
        |
        H
    )",
                                  R"(
        AB   class=0 length=100
        BcN  class=6 length=10
        AN   class=0 length=40
        NG   class=0 length=700
        GH   class=0 length=100
    )"));
    ASSERT_EQ(
        Prepare(s, Middle(s.sketch, "A", "B"), Middle(s.sketch, "G", "H"), ROUTE_MOVE_CAR, kLengthCosts), 0);
    ASSERT_EQ(s.engine.RunDijkstra(&s.network), 0);
    const auto at = [&](const char* link) { return static_cast<std::size_t>(s.Link(link)); };
    EXPECT_EQ(s.network.costs[at("BN")], 160);
    EXPECT_EQ(s.network.costs[at("AN")], 190);
    EXPECT_EQ(s.network.costs[at("NG")], 960);
    EXPECT_EQ(s.network.predecessors[at("NG")], s.Link("BN"));
    EXPECT_EQ(RouteNames(s), "BN NG");
    const std::int32_t found = s.network.costs[static_cast<std::size_t>(s.network.goal.rootLink)];
    EXPECT_EQ(found, 1010);

    // The exact search takes the way over AN.
    ASSERT_EQ(s.engine.InitSearchLabels(&s.network), 0);
    const ExactRoute exact = ExactRouteSearch(s.engine, &s.network);
    ASSERT_TRUE(exact.found);
    EXPECT_EQ(exact.cost, 940);
    EXPECT_NE(std::find(exact.links.begin(), exact.links.end(), ExactRouteLink{s.Link("AN"), 0}),
              exact.links.end());
}

TEST(RouteSearchTest, StartAndGoalTogetherAreReachedAtCostZero) {
    CSketchedSearch s(CRoadSketch("A-----B", "AB class=6"));
    const MapPoint middle = Middle(s.sketch, "A", "B");
    ASSERT_EQ(Prepare(s, middle, middle, ROUTE_MOVE_CAR, kLengthCosts), 0);
    EXPECT_EQ(s.engine.RunDijkstra(&s.network), 0);
    EXPECT_EQ(s.network.costs[static_cast<std::size_t>(s.network.goal.rootLink)], 0);
}

TEST(RouteSearchTest, AnEmptyQueueTellsWhetherAJunctionWasMet) {
    // Out of AB only against the one-way BC: stuck at the start.
    CSketchedSearch stuck(CRoadSketch(R"(
        A-----B-----C

        G-----H
    )",
                                      "AB class=6\nBC class=6 oneway=back\nGH class=6"));
    ASSERT_EQ(Prepare(stuck, Middle(stuck.sketch, "A", "B"), Middle(stuck.sketch, "G", "H"), ROUTE_MOVE_CAR,
                      kLengthCosts),
              0);
    EXPECT_EQ(stuck.engine.RunDijkstra(&stuck.network), ROUTE_ERR_STUCK_AT_START);

    // Over the junction C into two dead ends: not reached.
    CSketchedSearch dead(CRoadSketch(R"(
        A-----B-----C-----D
                    |
                    E

        G-----H
    )",
                                     "AB class=6\nBC class=6\nCD class=6\nCE class=6\nGH class=6"));
    ASSERT_EQ(Prepare(dead, Middle(dead.sketch, "A", "B"), Middle(dead.sketch, "G", "H"), ROUTE_MOVE_CAR,
                      kLengthCosts),
              0);
    EXPECT_EQ(dead.engine.RunDijkstra(&dead.network), ROUTE_ERR_NOT_REACHED);
}

TEST(RouteSearchTest, AReRouteTargetStopsTheSearchAndCancellingEndsIt) {
    // The start piece reaching B meets BC and BD in B's out chain and FB in its in chain; BD is a target.
    const CRoadSketch drawing(R"(
              F
              |
        A-----B-----C
              |
              D-----E
    )",
                              "AB class=6\nBC class=6\nBD class=6\nFB class=6\nDE class=6");
    CSketchedSearch s(drawing);
    ASSERT_EQ(
        Prepare(s, Middle(s.sketch, "A", "B"), Middle(s.sketch, "D", "E"), ROUTE_MOVE_CAR, kLengthCosts), 0);
    const auto target = static_cast<std::size_t>(s.Link("BD"));
    s.network.costs[target] = -2;
    ASSERT_EQ(s.engine.RunDijkstra(&s.network), 0);
    EXPECT_EQ(s.network.rerouteHitLink, s.Link("BD"));
    EXPECT_GT(s.network.costs[target], 0);
    // The out chain was relaxed, the in chain was not.
    EXPECT_GT(s.network.costs[static_cast<std::size_t>(s.Link("BC"))], 0);
    EXPECT_EQ(s.network.costs[static_cast<std::size_t>(s.Link("FB"))], -1);

    CSketchedSearch cancelled(drawing);
    ASSERT_EQ(Prepare(cancelled, Middle(drawing, "A", "B"), Middle(drawing, "D", "E"), ROUTE_MOVE_CAR,
                      kLengthCosts),
              0);
    cancelled.engine.m_CancelFlag = 1;
    EXPECT_EQ(cancelled.engine.RunDijkstra(&cancelled.network), ROUTE_ERR_CANCELLED);
}

} // namespace
