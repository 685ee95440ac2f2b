// A car's heading never costs it a route: where the search along its heading finds none, the car turns round
// where it stands, on a road as on a narrow street, and a heading against a one-way road is taken as the
// road's own way. A car on a two-way narrow street turns round where it stands at the price of turning round
// at a street's end, rather than drive to a dead end or round a loop that costs more (unit 30).
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <string>

using namespace drawn;

namespace {

constexpr double kSouth = 180.0;
const SearchCondition kShortest{1, 2, 0, 0, 0, 0};

// The road M-L runs south from the road M-N into L, where the road L-H leads to G, from which only the
// one-way street G-E... goes on against its way, and the street F-L leads into streets and roads that miss
// the goal; the goal lies beside M-N. Without F-L the car meets no junction on its way south.
std::string HeadingIntoNowhereTable(bool withFL) {
    return std::string("AB class=9\nAC class=8 oneway\nDA class=8\nEC class=8 oneway\nFC class=4\n"
                       "GE class=9 oneway=back\nHG class=4\nDI class=4 oneway=back\nJI class=4\nDF class=8\n"
                       "DK class=8\nLH class=4\nML class=6\nKJ class=8\nMN class=6\nOM class=8\n") +
           (withFL ? "FL class=8\n" : "");
}

const char* const kHeadingIntoNowhere = R"(
        J   K   N   M   O

        I   D   F   L   H

        B   A   C   E   G
    )";

TEST(StartHeadingTest, AHeadingThatLeadsNowhereIsTurnedWhereTheCarStands) {
    const struct {
        const char* legend;
        bool withFL;
        std::string oneWayML; // added to M-L's line
        double heading;
        const char* links;
    } cases[] = {
        {"heading south, a junction at L", true, "", kSouth, "ML< MN>"},
        {"heading south, no junction", false, "", kSouth, "ML< MN>"},
        {"without heading", true, "", -1.0, "ML< MN>"},
        {"heading south against the one-way road M-L", true, " oneway=back", kSouth, "ML< MN>"},
        {"heading north along it", true, " oneway=back", kNorth, "ML< MN>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        std::string table = HeadingIntoNowhereTable(c.withFL);
        if (!c.oneWayML.empty()) {
            const std::size_t at = table.find("ML class=6") + std::string("ML class=6").size();
            table.insert(at, c.oneWayML);
        }
        DrawnRoutes r(CRoadSketch(kHeadingIntoNowhere, table, RoadSketchGrid{533946, {500, 500}, 30}));
        const MapPoint car = r.Beside("M", 0, -36);
        const std::int32_t result = r.Search(car, c.heading, r.Beside("N", 60, 15));
        ExpectRouteFromTheCar(r, result, car, c.links, "");
    }
}

// The narrow street A-B, 1200 long, meets the road B-R at B; at A the dead-end street A-D. A car 300 from B
// heading west, away from its road, turns round where it stands: the dead end is a turn all the same, and
// the drive there and back on top.
TEST(StartHeadingTest, ACarTurnsWhereItStandsRatherThanAtADeadEndAhead) {
    DrawnRoutes r(CRoadSketch(R"(
        D

        A                                       B   R
    )",
                              "AD class=8\nAB class=8\nBR class=4\n",
                              RoadSketchGrid{533946, {500, 500}, 30}));
    const MapPoint car = r.Beside("B", -300, 0);
    for (const double heading : {kWest, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        ExpectRouteFromTheCar(r, r.Search(car, heading, r.Beside("R", -60, 10)), car, "BR>", "B");
    }
}

// The two-way narrow street W-X-N with the car on X-N heading east, away from the road W-R; at N a dead-end
// spur N-D 20 long, a loop of streets N-E-G-F back to W of the length given, and, where drawn, a block
// N-P-Q-E (one-way from P to Q) round which the car comes back past where it stands. Turning round where it stands costs what
// turning round at a street's end does: the spur costs that and the drive to it and back, a loop of 3 km or
// 65 km more than that; the drive round the block, some 500 units, less by distance (and more by time).
TEST(StartHeadingTest, NeitherADeadEndNorALoopDearerThanTurningWhereTheCarStandsIsTaken) {
    const auto table = [](int loopLength, bool block) {
        return "WX class=8\nXN class=8\nND class=8 length=20\nNE class=8\nEG class=8\nGF class=8 length=" +
               std::to_string(loopLength) + "\nFW class=8\nWR class=4\n" +
               (block ? "NP class=8\nPQ class=8 oneway\nQE class=8\n" : "");
    };
    const char* const drawing = R"(
        F-------------------G
        |                   |
        W-------X-------N---E
        |               |   |
        R               P   Q
                        D
    )";
    const struct {
        const char* legend;
        int loopLength;
        bool block;
        SearchCondition condition;
        const char* way;
    } cases[] = {
        {"a spur and a loop of 65 km", 65000, false, kTimeCosts, "XW"},
        {"a spur and a loop of 3 km", 3000, false, kTimeCosts, "XW"},
        {"a spur and a loop of 3 km, the shortest way", 3000, false, kShortest, "XW"},
        {"a block besides", 65000, true, kTimeCosts, "XW"},
        {"a block besides, the shortest way", 65000, true, kShortest, "NPQENXW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(
            CRoadSketch(drawing, table(c.loopLength, c.block), RoadSketchGrid{533946, {500, 500}, 30}));
        const MapPoint car = r.Beside("X", 60, 0);
        ExpectRouteFromTheCar(r, r.Search(car, kEast, r.Beside("R", 10, 30), {c.condition}), car, "WR>",
                              c.way);
    }
}

} // namespace
