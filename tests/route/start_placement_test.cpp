// Where a route begins and ends for a car that is not on a road its searches take, and on an expressway:
// a car on a road keeps its direction whatever narrow street runs beside it; a car on a narrow street that
// car searches do not take starts where the street meets a road they take, ahead of it when the street
// leads to one, never on the expressway; a car on one-way streets, rings and alleys from which its search
// reaches no road that leads on starts at the nearest way out that gives a route, led there as the one-ways
// allow; a goal beside the expressway ends on a road the car can leave the route by; and a car on the
// expressway's main line is never turned round on it, also when its road ends.
#include "tests/route/drawn_routes.h"
#include "tests/route/ways_out_sketches.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace drawn;

namespace {

// A road round a block, W-A-B-T-R-S-W (of the class given), and a narrow street C-D 30 units north of A-B
// and parallel to it, which car searches do not take (unit 10).
CRoadSketch BlockBesideStreet(const std::string& ring) {
    return CRoadSketch(R"(
            C--------------------------------D


        W---A--------------------------------B---T
        |                                        |
        |                                        |
        |                                        |
        |                                        |
        S----------------------------------------R
    )",
                       "WABTRSW " + ring + "\nCD class=8\n", RoadSketchGrid{533946, {500, 500}, 10});
}

// A car 20 units north of A-B, 10 from the narrow street, drives along the road it is on: it goes on its
// way round the block to W behind it, not turned back at once, whichever road the ring is.
TEST(StartPlacementTest, ACarOnARoadKeepsItsDirectionBesideANarrowStreet) {
    const struct {
        const char* legend;
        const char* ring;
        double heading;
        const char* links;
    } cases[] = {
        {"a prefectural road, driving east", "class=4", kEast, "AB> BT> TR> RS> SW>"},
        {"a prefectural road, driving west", "class=4", kWest, "AB< WA< SW<"},
        {"an expressway's main line, driving east", "class=0 facility=1", kEast, "AB> BT> TR> RS> SW>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(BlockBesideStreet(c.ring));
        const MapPoint a = r.sketch.Point("A");
        const MapPoint b = r.sketch.Point("B");
        const MapPoint car{(a.x + b.x) / 2, a.y + 20};
        ASSERT_EQ(r.Search(car, c.heading, r.Beside("W", 0, -20)), 0);
        EXPECT_EQ(r.Links(), c.links);
        EXPECT_NE(r.Route().start.headingMatch, -1);
    }
}

// A national road Z-B-A-N south to north, a prefectural road C-D 400 units north of the narrow street B-E,
// which car searches do not take, and a street E-F from its end up to the prefectural road; a narrow
// street E-G south from E ends in a dead end.
const CRoadSketch& SideStreet() {
    static const CRoadSketch sketch(R"(
        N
        |
        |
        A   C-------D
        |           |
        |           |
        |           F
        B-------E---+
        |       |
        |       |
        Z       G
    )",
                                    R"(
        NABZ class=2
        AC   class=4
        CD   class=4
        DF   class=6
        FE   class=6
        BE   class=8
        EG   class=8
    )");
    return sketch;
}

// On a narrow street, a car starts where the street meets a road it may take: ahead when the street leads
// to one, unless turning round where it stands costs less on the way to the goal, behind when it ends ahead;
// never across the block along its heading. On foot the street itself.
TEST(StartPlacementTest, ACarOnANarrowStreetStartsWhereItMeetsARoad) {
    const MapPoint b = SideStreet().Point("B");
    const MapPoint e = SideStreet().Point("E");
    const struct {
        const char* legend;
        MapPoint position;
        double heading;
        const char* goal;
        std::int32_t moveType;
        const char* startLink;
        MapPoint startPoint;
    } cases[] = {
        {"east on B-E: ahead at E", {b.x + 40, b.y}, kEast, "D", ROUTE_MOVE_CAR, "FE", e},
        {"east on B-E, the goal behind: turned where it stands, at B",
         {b.x + 40, b.y},
         kEast,
         "N",
         ROUTE_MOVE_CAR,
         "AB",
         b},
        {"west on B-E: ahead at B", {e.x - 100, e.y}, kWest, "N", ROUTE_MOVE_CAR, "AB", b},
        {"south on E-G, which ends: behind at E", {e.x, e.y - 100}, 180.0, "N", ROUTE_MOVE_CAR, "FE", e},
        {"on foot the street itself", {b.x + 40, b.y}, kEast, "N", ROUTE_MOVE_WALK, "BE", {b.x + 40, b.y}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(SideStreet());
        ASSERT_EQ(r.Search(c.position, c.heading, r.sketch.Point(c.goal), ROUTE_ROAD_ANY, c.moveType), 0);
        EXPECT_EQ(r.EndLink(r.Route().start), c.startLink);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(c.startPoint));
    }

    // The re-route of a car guided north to B that turned east into the street: from E, where it is going.
    DrawnRoutes r(SideStreet());
    ASSERT_EQ(r.Search(r.sketch.Point("Z"), kNorth, r.sketch.Point("N")), 0);
    ASSERT_EQ(r.Reroute({b.x + 40, b.y}, kEast), 0);
    EXPECT_EQ(r.EndLink(r.Route().start), "FE");
    EXPECT_EQ(r.Links(), "FE< DF< CD< AC< NA<");
}

// An expressway W-I-K-E (a main line open both ways) with an interchange at I and at K, each an exit ramp
// down to the national road P-X-V-Y-Q and an entrance ramp (over J, M) back up; a narrow street U-V crosses
// the expressway on a bridge from a dead end at U; the hospital H lies 200 units north of the expressway,
// 400 from the national road (unit 100).
const CRoadSketch& Expressway() {
    static const CRoadSketch sketch(R"(
                            U             H
                            |
        W=======I===========|=================K=========E
                |J          |                 |M
        P-------X-----------V-----------------Y---------Q
    )",
                                    R"(
        WIKE  class=0 facility=1 name=Expressway
        IX    class=0 facility=5 oneway
        XJI   class=0 facility=5 oneway
        KY    class=0 facility=5 oneway
        YMK   class=0 facility=5 oneway
        PXVYQ class=2 name=National
        UV    class=8
    )");
    return sketch;
}

TEST(StartPlacementTest, ACarOnAStreetThatCrossesTheExpresswayStartsOnTheRoadItMeets) {
    DrawnRoutes r(Expressway());
    // Driving north over the bridge, right above the expressway: the street ends at U, so the route
    // begins at V behind, on the national road, not on the main line under the car.
    const MapPoint v = r.sketch.Point("V");
    const MapPoint car{v.x, r.sketch.Point("I").y + 2};
    ASSERT_EQ(r.Search(car, kNorth, r.sketch.Point("Q")), 0);
    EXPECT_EQ(r.Route().start.roadClass, 2);
    EXPECT_EQ(Xy(r.Route().points.front().point), Xy(v));
}

TEST(StartPlacementTest, AGoalBesideTheExpresswayEndsOnARoadTheCarLeavesItBy) {
    const MapPoint x = Expressway().Point("X");
    const MapPoint j = Expressway().Point("J");
    const MapPoint ramp{(x.x + j.x) / 2, (x.y + j.y) / 2};
    const struct {
        const char* legend;
        MapPoint goal;
        std::int32_t goalRoadType;
        const char* goalLink;
    } cases[] = {
        {"the hospital beside it", Expressway().Point("H"), ROUTE_ROAD_ANY, "VY"},
        {"the hospital, asked for on the expressway", Expressway().Point("H"), ROUTE_ROAD_HIGHWAY, "IK"},
        {"the interchange, on its ramp", ramp, ROUTE_ROAD_ANY, "XJ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(Expressway());
        ASSERT_EQ(r.Search(r.sketch.Point("P"), kEast, c.goal, c.goalRoadType), 0);
        EXPECT_EQ(r.EndLink(r.Route().goal), c.goalLink);
    }
}

// On the main line a car is never turned round: one that missed its exit at I is led on to K; one that
// drives west to the main line's end at W, where it cannot go on, gets a route from that end, where it has
// to turn, rather than one that turns it round where it is (and a re-route does the same, not failing).
TEST(StartPlacementTest, NoRouteTurnsRoundOnTheMainLine) {
    const MapPoint i = Expressway().Point("I");
    const MapPoint w = Expressway().Point("W");
    const struct {
        const char* legend;
        MapPoint car;
        double heading;
        const char* links;
        MapPoint first;
    } cases[] = {
        {"east past the exit at I", {i.x + 300, i.y}, kEast, "IK> KY> VY< XV< PX<", {i.x + 300, i.y}},
        {"west towards the end at W", {i.x - 300, i.y}, kWest, "WI> IX> PX<", w},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(Expressway());
        // The way the car is led to a route that begins ahead of it: along the main line to its end.
        const auto expectApproach = [&] {
            const std::vector<MapPoint>& approach = r.Route().approach;
            if (Xy(c.first) == Xy(c.car)) {
                EXPECT_TRUE(approach.empty());
            } else {
                ASSERT_FALSE(approach.empty());
                EXPECT_EQ(Xy(approach.front()), Xy(c.car));
                EXPECT_EQ(Xy(approach.back()), Xy(c.first));
            }
        };
        const MapPoint goal = r.Beside("P", 300, 0);
        ASSERT_EQ(r.Search(c.car, c.heading, goal), 0);
        EXPECT_EQ(r.Links(), c.links);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(c.first));
        expectApproach();

        // Guided from P along the expressway to Q, the car is found there instead.
        ASSERT_EQ(r.Search(r.sketch.Point("P"), kEast, r.sketch.Point("Q")), 0);
        ASSERT_EQ(r.Reroute(c.car, c.heading), 0);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(c.first));
        expectApproach();
    }
}

// The same expressway 17 km long, its next interchange K two meshes east of I (unit 500).
const CRoadSketch& LongExpressway() {
    static const CRoadSketch sketch(R"(
        W====I=================================K=====E
             |J                                |M
        P----X---------------------------------Y-----Q
    )",
                                    R"(
        WIKE  class=0 facility=1 name=Expressway
        IX    class=0 facility=5 oneway
        XJI   class=0 facility=5 oneway
        KY    class=0 facility=5 oneway
        YMK   class=0 facility=5 oneway
        PXYQ  class=2 name=National
    )",
                                    RoadSketchGrid{533946, {500, 500}, 500});
    return sketch;
}

// A car that missed its exit at I drives on east, its goal behind it: the search around the car and the
// goal holds no way on along the expressway, which ends at the edge of the search area. It is led on to the
// next exit at K, outside that area, and back, and never turned round on the main line.
TEST(StartPlacementTest, ACarThatMissedItsExitIsLedToTheNextOneBeyondTheSearchArea) {
    DrawnRoutes r(LongExpressway());
    const MapPoint i = r.sketch.Point("I");
    const MapPoint car{i.x + 1500, i.y};
    const MapPoint goal = r.Beside("X", -500, 0);
    ASSERT_EQ(r.Search(car, kEast, goal), 0);
    const std::string links = r.Links();
    EXPECT_EQ(links.rfind("IK> ", 0), 0u) << links;
    EXPECT_NE(links.find("KY>"), std::string::npos) << links;
    EXPECT_EQ(links.find("IK<"), std::string::npos) << links;

    ASSERT_EQ(r.Search(r.sketch.Point("P"), kEast, r.sketch.Point("Q")), 0);
    ASSERT_EQ(r.Reroute(car, kEast), 0);
    EXPECT_EQ(r.Links().rfind("IK> ", 0), 0u) << r.Links();
}

} // namespace

namespace {

// One carriageway of a divided expressway, W-D-I-K-L-E, one-way east: at each interchange an exit ramp
// leaves it (D-X, K-Y) before an entrance ramp joins it (X-I, Y-L), both one-way, from and to the national
// road P-X-Y-Q. Its next interchange lies 2.6 km east (unit 100) or two meshes east (unit 500).
CRoadSketch DividedExpressway(std::int32_t unit) {
    return CRoadSketch(R"(
        W===D=====I=====================K===L=====E

        P------X----------------------------Y-----Q
    )",
                       R"(
        WDIKLE class=0 facility=1 oneway name=Expressway
        DX     class=0 facility=5 oneway
        XI     class=0 facility=5 oneway
        KY     class=0 facility=5 oneway
        YL     class=0 facility=5 oneway
        PXYQ   class=2 name=National
    )",
                       RoadSketchGrid{533946, {500, 500}, unit});
}

// A car on the entrance ramp X-I with its goal behind it, west of X: it cannot drive back down the ramp, so
// it is led on along the expressway to the next exit at K and back along the national road, driving up the
// ramp with its heading and standing on it without one (no car faces against a one-way ramp), whether the
// next exit lies in the search area or beyond it; a re-route of a car found there leads it the same way.
TEST(StartPlacementTest, ACarOnAOneWayRampIsLedOnToTheNextExit) {
    for (const std::int32_t unit : {100, 500}) {
        const CRoadSketch sketch = DividedExpressway(unit);
        const MapPoint x = sketch.Point("X");
        const MapPoint i = sketch.Point("I");
        const MapPoint car{(x.x + i.x) / 2, (x.y + i.y) / 2};
        for (const double heading : {CNaviCommon().GetBearing(&x, &i), -1.0}) {
            SCOPED_TRACE(testing::Message() << "unit " << unit << ", heading " << heading);
            DrawnRoutes r(sketch);
            const MapPoint goal = r.Beside("X", -3 * unit, 0);
            ASSERT_EQ(r.Search(car, heading, goal), 0);
            EXPECT_EQ(r.Links(), "XI> IK> KY> XY< PX<");

            ASSERT_EQ(r.Search(r.sketch.Point("P"), kEast, r.sketch.Point("Q")), 0);
            ASSERT_EQ(r.Reroute(car, heading), 0);
            EXPECT_EQ(r.Links().rfind("XI> IK> KY> ", 0), 0u) << r.Links();
        }
    }

    // Standing anywhere along the ramp, or a few units beside it, with the next exit beyond the search area.
    DrawnRoutes r(DividedExpressway(500));
    const MapPoint x = r.sketch.Point("X");
    const MapPoint i = r.sketch.Point("I");
    for (int step = 1; step < 20; ++step) {
        for (const std::int32_t beside : {0, 3}) {
            const MapPoint car{x.x + (i.x - x.x) * step / 20 + beside, x.y + (i.y - x.y) * step / 20};
            SCOPED_TRACE(testing::Message() << "standing at (" << car.x << ", " << car.y << ")");
            ASSERT_EQ(r.Search(car, -1.0, r.Beside("X", -1500, 0)), 0);
            EXPECT_EQ(r.Links(), "XI> IK> KY> XY< PX<");
        }
    }
}

} // namespace

namespace {

// A main line N-M-S-T open both ways, with a one-way exit ramp at S down to the road R-G (unit 100).
const CRoadSketch& MainLineWithExit() {
    static const CRoadSketch sketch(R"(
        N
        |
        M
        |
        S-----R
        |     |
        T     G
    )",
                                    R"(
        NMST class=0 facility=1 name=Expressway
        SR   class=0 facility=5 oneway
        RG   class=2
    )");
    return sketch;
}

// A car exactly on the main line's node M starts on a link it may drive on: heading south, or standing
// there without heading, it takes the exit at S to the goal by G; a car at N, where the main line ends,
// has a road only towards M.
TEST(StartPlacementTest, ACarOnANodeOfTheMainLineStartsOnALinkItMayDriveOn) {
    const struct {
        const char* legend;
        const char* at;
        double heading;
    } cases[] = {
        {"on M heading south", "M", 180.0},
        {"on M without heading", "M", -1.0},
        {"on N heading south", "N", 180.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(MainLineWithExit());
        const MapPoint goal = r.Beside("G", 0, 50);
        ASSERT_EQ(r.Search(r.sketch.Point(c.at), c.heading, goal), 0);
        const std::string links = r.Links();
        EXPECT_NE(links.find("MS> SR> RG>"), std::string::npos) << links;
        EXPECT_EQ(links.find('<'), std::string::npos) << links;

        ASSERT_EQ(r.Search(r.sketch.Point("T"), kNorth, goal), 0);
        ASSERT_EQ(r.Reroute(r.sketch.Point(c.at), c.heading), 0);
        EXPECT_NE(r.Links().find("MS> SR> RG>"), std::string::npos) << r.Links();
    }
}

// A one-way street A-B crossed by a road C-D at B: a car on A-B facing against its way (it turned where it
// stood, or drives the wrong way) gets a route as the street's own way allows: from where it is on a street
// that searches take, from B, where it meets the road, on a narrow street that they do not take (which
// before found no road at the start).
TEST(StartPlacementTest, AHeadingAgainstAOneWayStreetIsDropped) {
    const struct {
        const char* legend;
        const char* street;
        const char* links;
        bool fromB;
    } cases[] = {
        {"a street", "AB class=6 oneway", "AB> BD>", false},
        {"a narrow street", "AB class=8 oneway", "BD>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(CRoadSketch(R"(
                        C
                        |
        A---------------B
                        |
                        D
    )",
                                  std::string(c.street) + "\nCBD class=4\n"));
        const MapPoint a = r.sketch.Point("A");
        const MapPoint car{a.x + 500, a.y};
        ASSERT_EQ(r.Search(car, kWest, r.Beside("D", 0, 50)), 0);
        // From B the route may begin on the road's link that ends there, at its end.
        const std::string links = r.Links();
        EXPECT_TRUE(links.ends_with(c.links)) << links;
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(c.fromB ? r.sketch.Point("B") : car));
        if (c.fromB) {
            ASSERT_FALSE(r.Route().approach.empty());
            EXPECT_EQ(Xy(r.Route().approach.front()), Xy(car));
            EXPECT_EQ(Xy(r.Route().approach.back()), Xy(r.sketch.Point("B")));
        }
    }
}

} // namespace

namespace {

// A one-way street from N (class 6) that ends at M on a one-way narrow street M-E, which car searches do not
// take; the road E-G (class 4) leaves at E. A car on the street, whether it faces along it, against it or
// stands, goes on as the street's own way allows: it starts at E, where the narrow street it must drive
// meets a road, and is never sent back up the street. Map data cuts a street at plain nodes and mesh edges:
// the street is drawn as one link, as two to four links through plain nodes K, L and J, and as one link that
// a mesh edge cuts (the drawing's column 7). The route's approach is the way there: from the car along the
// street and the narrow street to E.
TEST(StartPlacementTest, ACarOnAOneWayStreetIntoNarrowStreetsStartsWhereTheyMeetARoad) {
    static const CRoadSketch oneLink(R"(
        N
        |
        |
        |
        M-------E
                |
                G
    )",
                                     "NM class=6 oneway\nME class=8 oneway\nEG class=4\n");
    static const CRoadSketch twoLinks(R"(
        N
        |
        K
        |
        M-------E
                |
                G
    )",
                                      "NKM class=6 oneway\nME class=8 oneway\nEG class=4\n");
    static const CRoadSketch threeLinks(R"(
        N
        |
        K
        |
        L
        |
        M-------E
                |
                G
    )",
                                        "NKLM class=6 oneway\nME class=8 oneway\nEG class=4\n");
    static const CRoadSketch fourLinks(R"(
        N
        |
        K
        |
        L
        |
        J
        |
        M-------E
                |
                G
    )",
                                       "NKLJM class=6 oneway\nME class=8 oneway\nEG class=4\n");
    static const CRoadSketch acrossMeshEdge(R"(
        N-----------M-----E
                          |
                          G
    )",
                                            "NM class=6 oneway\nME class=8 oneway\nEG class=4\n",
                                            RoadSketchGrid{533946, {9300, 500}, 100});
    const struct {
        const char* legend;
        const CRoadSketch& sketch;
        double along; // the street's way at the car
    } streets[] = {
        {"one link", oneLink, 180.0},
        {"two links", twoLinks, 180.0},
        {"three links", threeLinks, 180.0},
        {"four links", fourLinks, 180.0},
        {"one link across a mesh edge", acrossMeshEdge, kEast},
    };
    for (const auto& street : streets) {
        const MapPoint n = street.sketch.Point("N");
        const MapPoint car = street.along == kEast ? MapPoint{n.x + 100, n.y} : MapPoint{n.x, n.y - 100};
        for (const double heading : {street.along, std::fmod(street.along + 180.0, 360.0), -1.0}) {
            SCOPED_TRACE(testing::Message() << street.legend << ", heading " << heading);
            DrawnRoutes r(street.sketch);
            ASSERT_EQ(r.Search(car, heading, r.Beside("G", 0, 20)), 0);
            EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("E")));
            EXPECT_EQ(r.Links(), "EG>");
            const std::vector<MapPoint>& approach = r.Route().approach;
            ASSERT_GE(approach.size(), 3U);
            EXPECT_EQ(Xy(approach.front()), Xy(car));
            EXPECT_EQ(Xy(approach[approach.size() - 2]), Xy(r.sketch.Point("M")));
            EXPECT_EQ(Xy(approach.back()), Xy(r.sketch.Point("E")));
        }
    }
}

} // namespace

namespace {

// A one-way street N-K-M south (class 6) that leads on only over the one-way narrow street M-E, which car
// searches do not take, to the road E-G; at K one more way leaves, as the case draws it (unit 100).
CRoadSketch OneWayStreetWithSideWay(const std::string& atK) {
    return CRoadSketch(R"(
        N       Y
        |       |
        K-------X
        |
        |
        M-------E
                |
                G
    )",
                       "NKM class=6 oneway\nME class=8 oneway\nEG class=4\n" + atK);
}

// The same street with a short alley K-X to a road X-Y-G that leads to the goal too, shorter than the way
// over M and E.
const CRoadSketch& OneWayStreetWithAlleyToARoad() {
    static const CRoadSketch sketch(
        R"(
        N
        |
        K---X
        |   |
        |   Y---G
        |       |
        M-------E
    )",
        "NKM class=6 oneway\nME class=8 oneway\nEG class=4\nKX class=8\nXYG class=4\n");
    return sketch;
}

// A one-way ring N-K-L-M (class 6), left only by the one-way narrow street M-E to the road E-G.
const CRoadSketch& OneWayRing() {
    static const CRoadSketch sketch(R"(
        N-------K
        |       |
        |       |
        M-------L
        |
        |
        E-------G
    )",
                                    "NKLMN class=6 oneway\nME class=8 oneway\nEG class=4\n");
    return sketch;
}

// A car on one-way streets from which its search reaches no road that leads on, whatever else leaves them:
// it starts where the best route over the streets reaches a road that leads on, and is led there along the
// streets as their one-ways allow, with its heading along them and standing. An alley that ends is passed
// by, a road at its end that leads nowhere too; an alley to a road that leads on is the way out where the
// route over it is the better.
TEST(StartPlacementTest, ACarOnStreetsThatItsSearchesLeadNowhereStartsAtTheNearestWayOut) {
    const struct {
        const char* legend;
        CRoadSketch sketch;
        MapPoint car; // from N
        double along;
        const char* first;
        const char* way; // the drawn nodes it passes from the car to the first point
        const char* links;
        const char* rerouteWay; // the same of a re-route to beside E
    } cases[] = {
        {"an alley that ends at K",
         OneWayStreetWithSideWay("KX class=8\n"),
         {0, -100},
         180.0,
         "E",
         "KME",
         "EG>",
         "KME"},
        {"an alley from K to a road that ends",
         OneWayStreetWithSideWay("KX class=8\nXY class=4\n"),
         {0, -100},
         180.0,
         "E",
         "KME",
         "EG>",
         "KME"},
        {"a one-way street from K that ends",
         OneWayStreetWithSideWay("KX class=6 oneway\n"),
         {0, -100},
         180.0,
         "E",
         "KME",
         "EG>",
         "KME"},
        {"an alley from K to a road that leads on",
         OneWayStreetWithAlleyToARoad(),
         {0, -100},
         180.0,
         "X",
         "KX",
         "XY> YG>",
         "KME"},
        {"a one-way ring", OneWayRing(), {100, 0}, 90.0, "E", "KLME", "EG>", "KLME"},
    };
    for (const auto& c : cases) {
        const MapPoint n = c.sketch.Point("N");
        const MapPoint car{n.x + c.car.x, n.y + c.car.y};
        for (const double heading : {c.along, -1.0}) {
            SCOPED_TRACE(testing::Message() << c.legend << ", heading " << heading);
            DrawnRoutes r(c.sketch);
            const MapPoint goal = r.Beside("G", -50, -20);
            ASSERT_EQ(r.Search(car, heading, goal), 0);
            EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point(c.first)));
            EXPECT_EQ(r.Links(), c.links);
            const std::vector<MapPoint>& approach = r.Route().approach;
            ASSERT_FALSE(approach.empty());
            EXPECT_EQ(Xy(approach.front()), Xy(car));
            EXPECT_EQ(Letters(r.sketch, approach), c.way);

            // Guided from elsewhere to beside E and found there, the car is led out of the streets likewise.
            ASSERT_EQ(r.Search(r.sketch.Point("G"), -1.0, r.Beside("E", 0, 20)), 0);
            ASSERT_EQ(r.Reroute(car, heading), 0);
            EXPECT_EQ(Xy(r.Route().approach.front()), Xy(car));
            EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.Route().approach.back()));
            EXPECT_EQ(Letters(r.sketch, r.Route().approach), c.rerouteWay);
        }
    }
}

// A narrow one-way street L-P south that ends at P (1300 units), where the one-way street L-H (class 6)
// leaves north into the narrow street H-D, and the road D-C begins. A car going south down L-P backs out of
// it to L, from where it is (the least backing), and goes on over H to D, where its route begins; the street
// down to P is part of what it may drive round, either way.
TEST(StartPlacementTest, ACarInAOneWayStreetThatEndsBacksOutAndLeavesByTheStreetsBeyond) {
    static const CRoadSketch sketch(R"(
        D-------C
        |
        H
        |
        L
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        P
    )",
                                    "LH class=6 oneway\nHD class=8\nDC class=4\nLP class=8 oneway\n");
    DrawnRoutes r(sketch);
    const MapPoint l = r.sketch.Point("L");
    const MapPoint car{l.x, l.y - 100};
    ASSERT_EQ(r.Search(car, 180.0, r.Beside("C", 0, 20)), 0);
    EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("D")));
    EXPECT_EQ(r.Links(), "DC>");
    EXPECT_EQ(Xy(r.Route().approach.front()), Xy(car));
    EXPECT_EQ(Letters(r.sketch, r.Route().approach), "LHD");
    // The street the car drives down lies in what it may drive round, either way.
    bool streetEitherWay = false;
    for (const DistrictWay& way : r.Route().district) {
        streetEitherWay |= way.eitherWay && Letters(r.sketch, way.points).find('P') != std::string::npos;
    }
    EXPECT_TRUE(streetEitherWay);
}

} // namespace

namespace {

// A narrow street A-B that ends at both ends and meets no road, 60 units beside the road R-S, which it does
// not join (unit 30): the walk finds no way out, and the car starts on the nearest road, without heading.
// With the road 900 units away, beyond the search's radius, there is no road at the start.
TEST(StartPlacementTest, ACarOnAStreetThatLeadsOutNowhereStartsOnTheNearestRoad) {
    static const CRoadSketch sketch(R"(
        R--------------------------------------------------S

        A--------------------------------------------------B
    )",
                                    "RS class=4\nAB class=8\n", RoadSketchGrid{533946, {500, 500}, 30});
    DrawnRoutes r(sketch);
    const MapPoint a = r.sketch.Point("A");
    const MapPoint car{a.x + 300, a.y};
    ASSERT_EQ(r.Search(car, kEast, r.Beside("S", 0, 20)), 0);
    EXPECT_EQ(r.EndLink(r.Route().start), "RS");
    EXPECT_EQ(r.Route().points.front().point.y, r.sketch.Point("R").y);
    EXPECT_TRUE(r.Route().approach.empty());

    static const CRoadSketch farFromTheRoad(R"(
        R--------------------------------------------------S









        A--------------------------------------------------B
    )",
                                            "RS class=4\nAB class=8\n",
                                            RoadSketchGrid{533946, {500, 500}, 90});
    DrawnRoutes far(farFromTheRoad);
    const MapPoint farA = far.sketch.Point("A");
    for (const double heading : {kEast, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        EXPECT_EQ(far.Search({farA.x + 900, farA.y}, heading, far.Beside("S", 0, 20)),
                  ROUTE_ERR_NO_ROAD_AT_START);
    }
}

} // namespace

namespace {

// Every way out within reach can give the route, however many before it lead nowhere: the car passes the
// eleven roads that end and starts at M, led there along the street from where it is, with its heading and
// without, in one search.
TEST(StartPlacementTest, EveryWayOutWithinReachIsTriedNearestFirst) {
    DrawnRoutes r(StreetOfDeadEndRoads());
    const MapPoint a = r.sketch.Point("A");
    const MapPoint car{a.x + 20, a.y};
    for (const double heading : {kEast, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        r.engine.searches = 0;
        ASSERT_EQ(r.Search(car, heading, r.Beside("Z", 0, 20)), 0);
        EXPECT_EQ(r.engine.searches, 1);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("M")));
        EXPECT_EQ(r.Links(), "MZ>");
        const std::vector<MapPoint>& approach = r.Route().approach;
        ASSERT_FALSE(approach.empty());
        EXPECT_EQ(Xy(approach.front()), Xy(car));
        EXPECT_EQ(Letters(r.sketch, approach), "BCDEFGHIJKLM");
    }
}

// A search from a way out, or from a car standing on its node, starts on every road that may be driven away
// from that node, whichever the road data lists first.
TEST(StartPlacementTest, ASearchFromANodeStartsOnEveryRoadThatLeavesIt) {
    const struct {
        const char* legend;
        const char* roadsAtB;
    } orders[] = {
        {"B-C listed first", "BC class=4 oneway\nBZ class=4 oneway\n"},
        {"B-Z listed first", "BZ class=4 oneway\nBC class=4 oneway\n"},
    };
    for (const auto& order : orders) {
        DrawnRoutes r(WayOutOfTwoOneWays(order.roadsAtB));
        const MapPoint a = r.sketch.Point("A");
        const MapPoint b = r.sketch.Point("B");
        const struct {
            const char* legend;
            MapPoint car;
            double heading;
        } starts[] = {
            {"on the street, heading east", {a.x + 100, a.y}, kEast},
            {"on the street, without heading", {a.x + 100, a.y}, -1.0},
            {"standing at B, without heading", b, -1.0},
        };
        for (const auto& start : starts) {
            SCOPED_TRACE(testing::Message() << order.legend << ", " << start.legend);
            ASSERT_EQ(r.Search(start.car, start.heading, r.Beside("G", 0, -20)), 0);
            EXPECT_EQ(Xy(r.Route().points.front().point), Xy(b));
            EXPECT_EQ(r.Links(), "BZ> ZG>");
        }
    }
}

// A narrow street A-B-C east; at B the road B-X, which no car may enter from B, and at C the road C-G on to
// the goal (unit 100). The walk takes B for a way out, the search from B finds no road it may take, and the
// walk passes B by for C.
TEST(StartPlacementTest, AWayOutWhoseSearchFindsNothingIsPassedByForTheNext) {
    DrawnRoutes r(CRoadSketch(R"(
                X
                |
        A-------B-------C-------G
    )",
                              "ABC class=8\nBX class=4\nCG class=4\nban B X\n"));
    const MapPoint a = r.sketch.Point("A");
    const MapPoint car{a.x + 100, a.y};
    ASSERT_EQ(r.Search(car, kEast, r.Beside("G", 0, 20)), 0);
    EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("C")));
    EXPECT_EQ(r.Links(), "CG>");
    EXPECT_EQ(Letters(r.sketch, r.Route().approach), "BC");
}

} // namespace
