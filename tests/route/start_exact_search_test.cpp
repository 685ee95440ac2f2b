// The search round a car on narrow streets keeps every arrival that may lead on: a road driven one way is
// driven the other way too, a ban over three links hides no arrival by another way, the car turns round at
// the end of a street where nothing else may be taken, roads that lead nowhere hold the car however many, and
// a car whose streets join roads but lead out nowhere legally backs out or gets no route, never one it is not
// led to (unit 30, or 100 for the wider drawings).
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace drawn;

namespace {

const CRoadSketch& PocketRoadDrivenBack() {
    // A-G, G-C, C-D narrow; G-H a road one-way from G; H-D and H-L roads; no entry into H-L after G-H. The
    // road G-H leads the car into H-D, which leads nowhere: it comes back over C to D and drives D-H the
    // other way, then on into H-L.
    static const CRoadSketch sketch(R"(
        A   G   H   L

            C   D
    )",
                                    "AG class=8\nGC class=8\nCD class=8\nGH class=4 oneway\nHD class=4\n"
                                    "HL class=4\nban G H L\n",
                                    RoadSketchGrid{533946, {500, 500}, 30});
    return sketch;
}

// Roads X-Y-A-G and a loop X-P-Q-Y; no entry into A-G after X-Y, Y-A; W-S-X of the class given.
CRoadSketch BanOverThreeLinks(int classOfWSX) {
    const std::string way = " class=" + std::to_string(classOfWSX) + "\n";
    return CRoadSketch(R"(
                        G
        W   S   X   Y   A
                P   Q
    )",
                       "WS" + way + "SX" + way +
                           "XY class=4\nYA class=4\nAG class=4\nXP class=4\nPQ class=4\nQY class=4\n"
                           "ban X Y A G\n",
                       RoadSketchGrid{533946, {500, 500}, 30});
}

const CRoadSketch& StreetThatEndsAtOneWays() {
    // The narrow street B-M-F east; at F only one-way roads come in; at B the road B-R. A car heading east on
    // B-M drives to F, turns round there and comes back to B.
    static const CRoadSketch sketch(R"(
        R   B   M   F
                    |
                    N
    )",
                                    "RB class=4\nBM class=8\nMF class=8\nNF class=4 oneway\n",
                                    RoadSketchGrid{533946, {500, 500}, 30});
    return sketch;
}

const CRoadSketch& BannedWayOut() {
    // The narrow street A-B joins the road B-R, which no car may enter from it.
    static const CRoadSketch sketch(R"(
        A   B   R   S
    )",
                                    "AB class=8\nBR class=4\nRS class=4\nban A B R\n",
                                    RoadSketchGrid{533946, {500, 500}, 30});
    return sketch;
}

const CRoadSketch& OneWayStreetForkingIntoDeadEnds() {
    // The one-way narrow street A-F east forks at F into the one-way streets F-D and F-E that end; A joins
    // the road A-R. A car on A-F backs out of it to A, from where it is: no drive keeps the one-ways out.
    static const CRoadSketch sketch(R"(
                        D
        R   A       F
                        E
    )",
                                    "RA class=4\nAF class=8 oneway\nFD class=8 oneway\nFE class=8 oneway\n",
                                    RoadSketchGrid{533946, {500, 500}, 30});
    return sketch;
}

TEST(StartExactSearchTest, EveryArrivalThatMayLeadOnIsKept) {
    const struct {
        const char* legend;
        CRoadSketch sketch;
        const char* from;
        MapPoint car; // from the node named
        double heading;
        const char* goalBeside;
        MapPoint goalOff;
        const char* links; // empty: no route
        const char* way;
    } cases[] = {
        {"a road of a pocket driven back, heading east",
         PocketRoadDrivenBack(),
         "A",
         {60, 0},
         kEast,
         "L",
         {-60, 10},
         "HD< HL>",
         "GCD"},
        {"the same without heading",
         PocketRoadDrivenBack(),
         "A",
         {60, 0},
         -1.0,
         "L",
         {-60, 10},
         "HD< HL>",
         "GCD"},
        {"a ban over three roads, heading east",
         BanOverThreeLinks(4),
         "W",
         {60, 0},
         kEast,
         "G",
         {10, -15},
         "WS> SX> XP> PQ> QY> YA> AG>",
         ""},
        {"the same without heading",
         BanOverThreeLinks(4),
         "W",
         {60, 0},
         -1.0,
         "G",
         {10, -15},
         "WS> SX> XP> PQ> QY> YA> AG>",
         ""},
        {"a ban over three roads from the streets, heading east",
         BanOverThreeLinks(8),
         "W",
         {60, 0},
         kEast,
         "G",
         {10, -15},
         "XP> PQ> QY> YA> AG>",
         "SX"},
        {"the same without heading",
         BanOverThreeLinks(8),
         "W",
         {60, 0},
         -1.0,
         "G",
         {10, -15},
         "XP> PQ> QY> YA> AG>",
         "SX"},
        {"turning round where a street ends, heading east",
         StreetThatEndsAtOneWays(),
         "B",
         {60, 0},
         kEast,
         "R",
         {-60, 10},
         "RB<",
         "MFMB"},
        {"a way out that a ban closes", BannedWayOut(), "A", {60, 0}, kEast, "S", {-60, 10}, "", ""},
        {"the same without heading", BannedWayOut(), "A", {60, 0}, -1.0, "S", {-60, 10}, "", ""},
        {"a one-way street into dead ends, backed out of",
         OneWayStreetForkingIntoDeadEnds(),
         "A",
         {60, 0},
         kEast,
         "R",
         {-60, 10},
         "RA<",
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(c.sketch);
        const MapPoint car = r.Beside(c.from, c.car.x, c.car.y);
        const std::int32_t result =
            r.Search(car, c.heading, r.Beside(c.goalBeside, c.goalOff.x, c.goalOff.y), {kTimeCosts});
        if (std::string(c.links).empty()) {
            EXPECT_NE(result, 0) << r.Links() << " led " << Letters(r.sketch, r.Route().approach);
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_EQ(r.Links(), c.links);
        EXPECT_EQ(Letters(r.sketch, r.Route().approach), c.way);
        if (!r.Route().approach.empty()) {
            EXPECT_EQ(Xy(r.Route().approach.front()), Xy(car));
            EXPECT_EQ(Xy(r.Route().approach.back()), Xy(r.Route().points.front().point));
        }
    }
}

} // namespace
