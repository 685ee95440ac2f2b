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
    // The narrow street B-M-F east; at F only one-way roads come in; at B the road B-R. The one-way narrow
    // street S-M north, from which no car may turn into M-B. A car on S-M drives to F, turns round there and
    // comes back over M to B; one heading east on B-M turns round where it stands, as at F, and so sooner.
    static const CRoadSketch sketch(R"(
        R   B   M   F
                |   |
                S   N
    )",
                                    "RB class=4\nBM class=8\nMF class=8\nNF class=4 oneway\n"
                                    "SM class=8 oneway\nban S M B\n",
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
        {"turning round where a street ends, heading north",
         StreetThatEndsAtOneWays(),
         "M",
         {0, -30},
         kNorth,
         "R",
         {-60, 10},
         "RB<",
         "MFMB"},
        {"turning round where the car stands, heading east",
         StreetThatEndsAtOneWays(),
         "B",
         {60, 0},
         kEast,
         "R",
         {-60, 10},
         "RB<",
         "B"},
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
        ExpectRouteFromTheCar(r, result, car, c.links, c.way);
    }
}

// The one-way narrow street A-B east, and the narrow streets B-C-D-E on to the road E-G; the roads G-Q-R
// round to R-A, beside which the goal lies. Backing out from the car to A would be the shortest way there,
// but the car may drive out legally: it goes on round over E.
TEST(StartExactSearchTest, ALegalWayOutComesBeforeANearerBackOut) {
    DrawnRoutes r(
        CRoadSketch(R"(
        Q-------------------G
        |                   |
        R---A---B---C---D---E
    )",
                    "QG class=4\nRQ class=4\nRA class=4\nAB class=8 oneway\nBCDE class=8\nEG class=4\n"));
    const MapPoint car = r.Beside("A", 60, 0);
    for (const double heading : {kEast, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        ASSERT_EQ(r.Search(car, heading, r.Beside("R", 40, 10)), 0);
        EXPECT_EQ(r.Links(), "EG> QG< RQ< RA>");
        EXPECT_EQ(Letters(r.sketch, r.Route().approach), "BCDE");
    }
}

// A closed town of side x side class-4 roads 200 units apart, into whose south-west corner a one-way road
// leads from the car's streets, and out of whose north-east corner only the narrow street T-E leads, to the
// road E-G with the goal beside it. The car's streets: a grid of streets x streets narrow streets 100 units
// apart south-west of the town (1 x 2 for a lone street), the one-way road into the town from the grid's
// north-east corner.
struct ClosedTown {
    ClosedTown(int side, int streets) {
        mesh.meshCode = 533946;
        const auto add = [&](std::int32_t x, std::int32_t y) {
            mesh.nodes.push_back({{x, y}, 0, 3, {}});
            return static_cast<std::int32_t>(mesh.nodes.size()) - 1;
        };
        const std::int32_t townX = 500 + 100 * streets + 300;
        const auto town = [&](int column, int row) { return row * side + column; };
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column < side; ++column) {
                add(townX + 200 * column, townX + 200 * row);
            }
        }
        const std::int32_t firstStreet = side * side;
        for (int row = 0; row < streets; ++row) {
            for (int column = 0; column < streets; ++column) {
                add(500 + 100 * column, 500 + 100 * row);
            }
        }
        const auto street = [&](int column, int row) { return firstStreet + row * streets + column; };
        const std::int32_t far = townX + 200 * (side - 1);
        const std::int32_t e = add(far + 300, far + 300);
        const std::int32_t g = add(far + 700, far + 300);
        // Roads first: a mesh lists its links by level.
        for (int row = 0; row < side; ++row) {
            for (int column = 0; column + 1 < side; ++column) {
                mesh.links.push_back(RoadModelLinkOfClass(town(column, row), town(column + 1, row), 4));
                mesh.links.push_back(RoadModelLinkOfClass(town(row, column), town(row, column + 1), 4));
            }
        }
        RoadModelLink into = RoadModelLinkOfClass(street(streets - 1, streets - 1), town(0, 0), 4);
        into.attribute = WithRoadOneWay(into.attribute, ROAD_ONE_WAY_FORWARD);
        mesh.links.push_back(into);
        mesh.links.push_back(RoadModelLinkOfClass(e, g, 4));
        mesh.links.push_back(RoadModelLinkOfClass(town(side - 1, side - 1), e, 8));
        for (int row = 0; row < streets; ++row) {
            for (int column = 0; column < streets; ++column) {
                if (column + 1 < streets) {
                    mesh.links.push_back(
                        RoadModelLinkOfClass(street(column, row), street(column + 1, row), 8));
                }
                if (row + 1 < streets) {
                    mesh.links.push_back(
                        RoadModelLinkOfClass(street(column, row), street(column, row + 1), 8));
                }
            }
        }
        if (streets == 1) {
            const std::int32_t end = add(500 - 200, 500);
            mesh.links.push_back(RoadModelLinkOfClass(end, street(0, 0), 8));
            car = Point(end, 100, 0);
        } else {
            car = Point(street(0, 0), 50, 0);
        }
        wayOut = Point(e, 0, 0);
        goal = Point(g, -200, 10);
    }
    MapPoint Point(std::int32_t node, std::int32_t dx, std::int32_t dy) const {
        const RoadLocalPoint& at = mesh.nodes[static_cast<std::size_t>(node)].position;
        const MapPoint corner = RoadMeshCorner(mesh.meshCode);
        return {corner.x + at.x + dx, corner.y + at.y + dy};
    }

    RoadMeshModel mesh;
    MapPoint car{};
    MapPoint wayOut{};
    MapPoint goal{};
};

// Roads that lead nowhere hold the car however many: a lone street into a town of 17 x 17 roads, and 14 x 14
// streets in front of a town of 4 x 4, each town left only by a narrow street: the car drives through the
// town and out by that street, with its heading and without.
TEST(StartExactSearchTest, RoadsThatLeadNowhereHoldTheCarHoweverMany) {
    const struct {
        int side;
        int streets;
    } towns[] = {{17, 1}, {4, 14}};
    for (const auto& t : towns) {
        const ClosedTown town(t.side, t.streets);
        const CTempDevice device;
        WriteRoadData({town.mesh}, {}).Write(device);
        CNaviCommon common;
        CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
        CTestRouteEngine engine(&common);
        for (const double heading : {kEast, -1.0}) {
            SCOPED_TRACE(testing::Message() << t.side << " x " << t.side << " town, " << t.streets
                                            << " streets, heading " << heading);
            ASSERT_EQ(engine.SearchRoutes(&road, &town.car, ROUTE_ROAD_ANY, &town.goal, ROUTE_ROAD_ANY,
                                          nullptr, nullptr, 0, heading, ROUTE_MOVE_CAR, {kTimeCosts}, 0),
                      0);
            const RouteRecord& route = *engine.m_SelectedRoute;
            EXPECT_EQ(Xy(route.points.front().point), Xy(town.wayOut));
            ASSERT_FALSE(route.approach.empty());
            EXPECT_EQ(Xy(route.approach.front()), Xy(town.car));
            EXPECT_EQ(Xy(route.approach.back()), Xy(town.wayOut));
        }
    }
}

} // namespace
