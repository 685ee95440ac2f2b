// A car on a link that the road data cuts at a mesh edge, on either piece or on the cut itself, across a
// north or an east edge, on a street or a road, with heading and without: a ban out of that link holds, read
// over the car's link whole; a node on a mesh edge is one node, for a street that ends there and for a ban
// over two links through it; the approach along a street that the revision file adds follows that street,
// and a road it adds is taken; revisions that close a street or make it one-way are obeyed near the car;
// a street's no-entry hours are judged when the car comes to it (unit 30).
#include "tests/route/drawn_routes.h"
#include "tools/writers/revision_file_writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace drawn;

namespace {

constexpr std::int32_t kUnit = 30;

// The ban out of a cut link, at the junction beside the car's piece: E-D (the class given) cut by a mesh
// edge 60 units from E, the roads D-A-G-H-E round a block, and no turn from E-D into D-A. North: E above D;
// east: E east of D. A, D and G lie in the mesh of D's piece, which holds the goal beside A-G too.
CRoadSketch BanOutOfACutLink(bool northEdge, int classOfED) {
    const std::string table = "ED class=" + std::to_string(classOfED) +
                              "\nDA class=4\nAG class=4\nGH class=4\nHE class=4\nban E D A\n";
    if (northEdge) {
        return CRoadSketch(R"(
        H   E



        G

        A   D
    )",
                           table, RoadSketchGrid{533946, {500, MAP_UNITS_PER_MESH2 - 4 * kUnit}, kUnit});
    }
    return CRoadSketch(R"(
        G           H
        A   D       E
    )",
                       table, RoadSketchGrid{533946, {MAP_UNITS_PER_MESH2 - 10 * kUnit, 500}, kUnit});
}

// The car on the cut, the ban at the far junction: F-B (the class given) cut half way by a mesh edge, the
// roads F-R-C and B-C, and no turn from F-B into B-C; the goal beside R-C, nearer by B-C than by F-R.
CRoadSketch CutLinkBeforeABan(bool northEdge, int classOfFB) {
    const std::string table =
        "FB class=" + std::to_string(classOfFB) + "\nFR class=4\nRC class=4\nBC class=4\nban F B C\n";
    if (northEdge) {
        return CRoadSketch(R"(
        F   R

        B   C
    )",
                           table, RoadSketchGrid{533946, {500, MAP_UNITS_PER_MESH2 - kUnit}, kUnit});
    }
    return CRoadSketch(R"(
            F   B
        R           C
    )",
                       table, RoadSketchGrid{533946, {MAP_UNITS_PER_MESH2 - 6 * kUnit, 500}, kUnit});
}

TEST(StartMeshEdgeTest, ABanOutOfALinkCutAtAMeshEdgeHoldsWhereverTheCarIsOnIt) {
    struct Place {
        const char* legend;
        double share; // of the way from the link's first node named to its second
    };
    const struct {
        const char* legend;
        CRoadSketch (*sketch)(bool, int);
        const char* from; // the link, from its node away from the ban to the one at the ban
        const char* to;
        const char* goalFrom; // the goal lies 10 units off the middle of this link, away from the block
        const char* goalTo;
        double goalShare;
        std::vector<Place> places;
        // The route and the way the car is led to it on the street, every heading: heading for the ban, it
        // turns round where it stands rather than at the street's end beyond.
        const char* street;
        const char* streetWay;
        const char* road; // every heading
    } cases[] = {
        {"1: the car beside the junction",
         BanOutOfACutLink,
         "E",
         "D",
         "A",
         "G",
         0.5,
         {{"on the piece beside D", 5.0 / 6.0},
          {"on the cut", 1.0 / 3.0},
          {"on the piece beside E", 1.0 / 6.0}},
         "HE< GH< AG<",
         "E",
         "ED< HE< GH< AG<"},
        {"2: the car on the cut, the ban ahead",
         CutLinkBeforeABan,
         "F",
         "B",
         "C",
         "R",
         0.25,
         {{"on the piece beside B", 0.75}, {"on the cut", 0.5}, {"on the piece beside F", 0.25}},
         "FR> RC>",
         "F",
         "FB< FR> RC>"},
    };
    for (const auto& c : cases) {
        for (const bool north : {true, false}) {
            for (const int linkClass : {8, 4}) {
                const CRoadSketch sketch = c.sketch(north, linkClass);
                const MapPoint middle = Between(sketch, c.goalFrom, c.goalTo, c.goalShare);
                const MapPoint goal =
                    c.sketch == BanOutOfACutLink
                        ? MapPoint{middle.x - 10, middle.y}
                        : (north ? MapPoint{middle.x + 10, middle.y} : MapPoint{middle.x, middle.y + 10});
                CNaviCommon common;
                const MapPoint from = sketch.Point(c.from);
                const MapPoint to = sketch.Point(c.to);
                const double towardsTheBan = common.GetBearing(&from, &to);
                for (const Place& place : c.places) {
                    for (const double heading :
                         {towardsTheBan, std::fmod(towardsTheBan + 180.0, 360.0), -1.0}) {
                        SCOPED_TRACE(testing::Message()
                                     << c.legend << ", " << (north ? "north" : "east") << " edge, class "
                                     << linkClass << ", " << place.legend << ", heading " << heading);
                        DrawnRoutes r(sketch);
                        const MapPoint car = Between(sketch, c.from, c.to, place.share);
                        ASSERT_EQ(r.Search(car, heading, goal), 0);
                        if (linkClass == 4) {
                            EXPECT_EQ(r.Links(), c.road);
                            EXPECT_TRUE(r.Route().approach.empty());
                        } else {
                            EXPECT_EQ(r.Links(), c.street);
                            EXPECT_EQ(Letters(sketch, r.Route().approach), c.streetWay);
                        }
                    }
                }
            }
        }
    }
}

// The one-way narrow street E-F east, from which no car may turn into the road F-I; the two-way narrow
// streets F-B-C on, and the one-way road D-C into C, the end of B-C. The car's only legal way drives to C,
// turns round there and comes back over B and F to the road F-I (which leads on to J and K). C lies on a mesh
// edge, with a copy in the mesh of each of its links joined by a border link, or away from it: its copies
// count as one node, and the street's end is turned round at all the same.
CRoadSketch StreetThatEndsOnAMeshEdge(bool onTheEdge) {
    return CRoadSketch(
        R"(
        E   F   B   C   D
            |
            I---J       X---Y
            |
            K
    )",
        "EF class=8 oneway\nFI class=4\nIJ class=4\nIK class=4\nFB class=8\nBC class=8\n"
        "DC class=4 oneway\nXY class=4\nban E F I\n",
        RoadSketchGrid{533946, {onTheEdge ? MAP_UNITS_PER_MESH2 - 12 * kUnit : 500, 500}, kUnit});
}

TEST(StartMeshEdgeTest, AStreetThatEndsOnAMeshEdgeIsTurnedRoundAtItsEnd) {
    for (const bool onTheEdge : {true, false}) {
        const struct {
            const char* legend;
            const char* goalBeside; // the goal lies beside this link's middle
            const char* links;      // empty: no route
            const char* way;
        } cases[] = {
            {"the goal beside F-I", "IF", "FI>", "FBCBF"},
            {"the goal beside X-Y, out of legal reach", "XY", "", ""},
        };
        for (const auto& c : cases) {
            for (const double heading : {kEast, -1.0}) {
                SCOPED_TRACE(testing::Message() << (onTheEdge ? "C on the edge, " : "C off the edge, ")
                                                << c.legend << ", heading " << heading);
                DrawnRoutes r(StreetThatEndsOnAMeshEdge(onTheEdge));
                const MapPoint car = r.Beside("E", 60, 0);
                const std::string from(1, c.goalBeside[0]);
                const std::string to(1, c.goalBeside[1]);
                const MapPoint goal = Between(r.sketch, from.c_str(), to.c_str(), 0.5);
                const std::int32_t result = r.Search(car, heading, {goal.x + 10, goal.y + 10});
                ExpectRouteFromTheCar(r, result, car, c.links, c.way);
            }
        }
    }
}

// The roads H-E, G-H, G-D, D-E and E-B, and no turn from H-E into E-B. A car on H-E without heading drives
// round by G and D to come to E-B. E lies on a mesh edge, H-E and D-E west of it and E-B east, or the edge
// cuts E-B, or lies away: a node's copies are one node, and the legal arrival at E over D-E is kept apart
// from the banned one over H-E.
TEST(StartMeshEdgeTest, ABanOverTwoLinksAtANodeOnAMeshEdgeKeepsTheLegalArrival) {
    const struct {
        const char* legend;
        std::int32_t originX;
    } edges[] = {
        {"E on the edge", MAP_UNITS_PER_MESH2 - 8 * kUnit},
        {"the edge cutting E-B", MAP_UNITS_PER_MESH2 - 10 * kUnit},
        {"no edge", 500},
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(e.legend);
        DrawnRoutes r(CRoadSketch(R"(
        G   H

        D       E   B   R
    )",
                                  "GH class=4\nHE class=4\nGD class=4\nDE class=4\nEB class=4\nBR class=4\n"
                                  "ban H E B\n",
                                  RoadSketchGrid{533946, {e.originX, 500}, kUnit}));
        const MapPoint car = Between(r.sketch, "H", "E", 0.5);
        const MapPoint goal = Between(r.sketch, "B", "R", 0.5);
        ExpectRouteFromTheCar(r, r.Search(car, -1.0, {goal.x, goal.y + 10}), car, "HE< GH< GD> DE> EB> BR>",
                              "");
    }
}

// Writes a revision file of records for the drawing's mesh, which add the links given, and opens it.
void Revise(DrawnRoutes& r, std::int16_t addedLinks, std::vector<LeBytes> records) {
    RevisionMeshDesc mesh{533946, 0, addedLinks, std::move(records), {}, {}};
    WriteRevisionFile(r.device, RevisionFileDesc{{}, {mesh}, {}, {}});
    r.engine.OpenRevisionFile(CString(kRevisionPath));
}

// The narrow streets A-C-N, which end at N, and the road R-G; the revision file adds the link N-R, made like
// C-N or like R-G. The way along an added street follows it as route construction draws it, straight from N
// to R, where the route begins; an added road is the car's first road, and the route begins at N.
TEST(StartMeshEdgeTest, TheWayAlongAnAddedStreetFollowsItAndAnAddedRoadIsTaken) {
    const CRoadSketch sketch(R"(
        A   C   N   R   G
    )",
                             "AC class=8\nCN class=8\nRG class=4\n");
    const struct {
        const char* legend;
        const char* like; // the link the added one is made like
        const char* way;
        const char* begins;
    } cases[] = {
        {"an added street", "CN", "CNR", "R"},
        {"an added road", "RG", "CN", "N"},
    };
    for (const auto& c : cases) {
        for (const double heading : {kEast, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.legend << ", heading " << heading);
            DrawnRoutes r(sketch);
            Revise(r, 1,
                   {AddLinkRecord(0, sketch.Link(c.like).link, Own(sketch.Node("N").node),
                                  Own(sketch.Node("R").node))});
            ASSERT_EQ(r.Search(r.Beside("A", 60, 0), heading, r.Beside("R", 60, 10)), 0);
            EXPECT_EQ(r.Links(), "RG>");
            const std::vector<MapPoint>& approach = r.Route().approach;
            EXPECT_EQ(Letters(sketch, approach), c.way);
            ASSERT_FALSE(approach.empty());
            EXPECT_EQ(Xy(approach.back()), Xy(sketch.Point(c.begins)));
            EXPECT_EQ(Xy(approach.back()), Xy(r.Route().points.front().point));
        }
    }
}

// The narrow streets A-C-N and C-D-E-N, and the roads N-R-G on.
constexpr const char* kStreetsToN = R"(
        A   C   N   R   G

            D   E
    )";
constexpr const char* kStreetsToNTable =
    "AC class=8\nCN class=8\nCD class=8\nDE class=8\nEN class=8\nNR class=4\nRG class=4\n";

// A link attribute's one-way bits, to OR into a link's attribute by a revision.
std::uint16_t OneWayBits(int oneWay) {
    return static_cast<std::uint16_t>(WithRoadOneWay(0, oneWay));
}

// The streets to N: a revision that closes C-N or makes it one-way towards C holds for the car beside A,
// which is led round by D-E.
TEST(StartMeshEdgeTest, RevisionsThatCloseAStreetRoundTheCarOrMakeItOneWayAreObeyed) {
    const CRoadSketch sketch(kStreetsToN, kStreetsToNTable);
    const RoadLinkRef cn = sketch.Link("CN");
    const struct {
        const char* legend;
        std::uint16_t attribute; // ORed into C-N's
        const char* way;
    } cases[] = {
        {"C-N as drawn", 0, "CN"},
        {"C-N closed", OneWayBits(ROAD_ONE_WAY_CLOSED), "CDEN"},
        {"C-N one-way towards C",
         OneWayBits(cn.direction == 0 ? ROAD_ONE_WAY_BACKWARD : ROAD_ONE_WAY_FORWARD), "CDEN"},
    };
    for (const auto& c : cases) {
        for (const double heading : {kEast, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.legend << ", heading " << heading);
            DrawnRoutes r(sketch);
            Revise(r, 0, {LinkAttributeRecord(Own(cn.link), c.attribute, REVISION_OR)});
            ASSERT_EQ(r.Search(r.Beside("A", 10, 0), heading, r.Beside("R", 60, 10)), 0);
            EXPECT_EQ(r.Links(), "NR> RG>");
            EXPECT_EQ(Letters(sketch, r.Route().approach), c.way);
        }
    }
}

// The same streets with the car on A-C beside A, where A-C ends: a revision that closes A-C, or makes it
// one-way towards C, judges the car by the street as revised, whatever its heading: it drives out of A-C
// by C, the end it may leave by, and never turns round at A.
TEST(StartMeshEdgeTest, ACarOnAStreetTheRevisionClosesOrMakesOneWayIsJudgedByTheRevisedStreet) {
    const CRoadSketch sketch(kStreetsToN, kStreetsToNTable);
    const RoadLinkRef ac = sketch.Link("AC");
    const struct {
        const char* legend;
        std::uint16_t attribute; // ORed into A-C's
    } cases[] = {
        {"A-C closed", OneWayBits(ROAD_ONE_WAY_CLOSED)},
        {"A-C one-way towards C",
         OneWayBits(ac.direction == 0 ? ROAD_ONE_WAY_FORWARD : ROAD_ONE_WAY_BACKWARD)},
    };
    for (const auto& c : cases) {
        for (const double heading : {kEast, kWest, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.legend << ", heading " << heading);
            DrawnRoutes r(sketch);
            Revise(r, 0, {LinkAttributeRecord(Own(ac.link), c.attribute, REVISION_OR)});
            const MapPoint car = r.Beside("A", 20, 0);
            ExpectRouteFromTheCar(r, r.Search(car, heading, r.Beside("R", 60, 10)), car, "NR> RG>", "CN");
        }
    }
}

// 2024-06-05 06:58 and 18:58 in Japan Standard Time, seconds since 1970 (UTC).
constexpr std::int64_t kBeforeSeven = 1717538280;
constexpr std::int64_t kBeforeNineteen = 1717581480;

// The streets to N; A-C is some minutes' drive long, and C-N may not be entered from 07:00 to 19:00. A car
// at A reaches C after the hour it set out in has turned.
TEST(StartMeshEdgeTest, AStreetsNoEntryHoursAreThoseWhenTheCarComesToIt) {
    const CRoadSketch sketch(kStreetsToN,
                             "AC class=8 length=1200\nCN class=8\nCD class=8\nDE class=8\nEN class=8\n"
                             "NR class=4\nRG class=4\nban C N time=0700-1900\n");
    const struct {
        const char* legend;
        std::int64_t time;
        const char* way;
    } cases[] = {
        {"asked at 06:58, in C-N's hours when the car comes to it", kBeforeSeven, "CDEN"},
        {"asked at 18:58, past them", kBeforeNineteen, "CN"},
    };
    for (const auto& c : cases) {
        for (const double heading : {kEast, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.legend << ", heading " << heading);
            DrawnRoutes r(sketch);
            ASSERT_EQ(r.Search(r.Beside("A", 10, 0), heading, r.Beside("R", 60, 10), {kTimeCosts},
                               ROUTE_ROAD_ANY, ROUTE_MOVE_CAR, c.time),
                      0);
            EXPECT_EQ(r.Links(), "NR> RG>");
            EXPECT_EQ(Letters(sketch, r.Route().approach), c.way);
        }
    }
}

} // namespace
