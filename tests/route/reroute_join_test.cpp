// A re-route that aims at a node of the old route meets the old route only where it drives one of its links
// the way the old route does, wherever the node it aims at lies, and keeps the bans across the join: it goes
// on past a link of the old route that it came to along a banned path's first links, where the old route
// would complete the path (unit 30).
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <string>

using namespace drawn;

namespace {

struct Reroute {
    const char* legend;
    const char* drawing;
    std::string table;
    const char* from; // the old route, from beside a node
    MapPoint fromOff;
    double fromHeading;
    const char* to; // to beside a node
    MapPoint toOff;
    const char* oldLinks;
    const char* car; // the car, from beside a node
    MapPoint carOff;
    double heading;
    std::int32_t joinDistance;
    const char* links; // the re-route joined to the old route
};

TEST(RerouteJoinTest, AReRouteMeetsTheOldRouteWhereItDrivesItAndKeepsTheBansAcrossTheJoin) {
    const Reroute cases[] = {
        // The old route S-Q-Y-Z-W-V-G; no entry into Z-W after A-Y, Y-Z. A car that left it for R-A, heading
        // for Y, comes to Y-Z along the ban's first links: it goes on round by P to W.
        {"a join inside a ban over three links",
         R"(
        S   Q   Y   Z   W   V   G

        R   A         P
    )",
         "SQ class=4\nQY class=4\nYZ class=4\nZW class=4\nWV class=4\nVG class=4\nRA class=4\nAY class=4\n"
         "ZP class=4\nPW class=4\nban A Y Z W\n",
         "S",
         {20, 0},
         -1.0,
         "G",
         {-20, 10},
         "SQ> QY> YZ> ZW> WV> VG>",
         "A",
         {-60, 0},
         kEast,
         120,
         "RA> AY> YZ> ZP> PW> WV> VG>"},
        // The old route D-C-B-A west, aimed at from C; a car on Y-Z west comes over Z to B, where B-C runs
        // against the old route, and A-B along it.
        {"a link of the old route come to the other way",
         R"(
        A   B           C   D

            Z           Y
    )",
         "AB class=4\nBC class=4\nCD class=4\nYZ class=4\nZB class=4\n",
         "D",
         {-20, 0},
         -1.0,
         "A",
         {20, 10},
         "CD< BC< AB<",
         "Y",
         {-20, 0},
         kWest,
         100,
         "YZ> ZB> AB<"},
        // The old route from A over B to E; the car on C-B heading west for B, the node aimed at, which ends
        // the car's own link.
        {"the node aimed at on the car's own link",
         R"(
        D   E   F

        A   B   C
    )",
         "BA class=6\nCB class=4\nBE class=4\n",
         "A",
         {0, 0},
         -1.0,
         "E",
         {0, -20},
         "BA< BE>",
         "C",
         {-60, 0},
         kWest,
         70,
         "CB> BE>"},
        // The old route from beside A heading west, round by D, E and B back along B-A to the goal beside it:
        // a
        // re-route that aims at B, where the old route drives B-A the second time, joins it there.
        {"an old route that drives a link twice",
         R"(
        D   E   F
        A   B   C
    )",
         "BA class=6\nAD class=2\nCB class=4\nBE class=3\nED class=5\nban C B A D\n",
         "A",
         {12, 0},
         kWest,
         "B",
         {-60, 5},
         "BA> AD> ED< BE< BA>",
         "C",
         {-60, 0},
         kWest,
         109,
         "CB> BA>"},
    };
    for (const Reroute& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(CRoadSketch(c.drawing, c.table, RoadSketchGrid{533946, {500, 500}, 30}));
        ASSERT_EQ(r.Search(r.Beside(c.from, c.fromOff.x, c.fromOff.y), c.fromHeading,
                           r.Beside(c.to, c.toOff.x, c.toOff.y)),
                  0);
        ASSERT_EQ(r.Links(), c.oldLinks);
        r.engine.m_JoinDistance = c.joinDistance;
        ASSERT_EQ(r.Reroute(r.Beside(c.car, c.carOff.x, c.carOff.y), c.heading), 0);
        EXPECT_EQ(r.Links(), c.links);
    }
}

} // namespace
