// Where a route begins for a car on narrow streets that car searches do not take: a car standing on a node
// leaves it only the ways its streets allow, whatever the road data lists first; a car near a node but not
// on it drives its own street, whatever road lies a few units off; a car whose own street leads out nowhere
// starts from the nearest road, with the ways out of that road's district.
#include "tests/route/drawn_routes.h"
#include "tests/route/ways_out_sketches.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace drawn;

namespace {

// Roads R-P and S-T-Y-Z-R round a block, and narrow streets across it: the one-way P->N, the one-way N->M and
// the two-way M-S (unit 100). The table lists the streets at N in the order given. Drawn straight, or with P
// north of N, so that N is a corner.
CRoadSketch OneWayStreetsAcrossABlock(const std::string& streetsAtN, bool corner) {
    const char* straight = R"(
        Z----------------------Y
        |                      |
        |                      |
        |                      |
        |                      |
        |                      |
        |                      |
        |                      |
        |                      |
        |                      |
        R-P-----NM-----------S-T
    )";
    const char* cornered = R"(
        Z----------------------Y
        |                      |
        |                      |
        |                      |
        R-------P              |
                |              |
                |              |
                |              |
                |              |
                |              |
                NM-----------S-T
    )";
    return CRoadSketch(corner ? cornered : straight, streetsAtN + "MS class=8\nRP class=4\nSTYZR class=4\n");
}

// A car standing on N, or within a few units of it, without heading, leaves it by the one-way N->M to the
// road at S, never back against P->N, whichever street the data lists first; so does a car a little
// outside the corner, which is not standing on N but on a street that leads there.
TEST(StartFromStreetsTest, ACarOnANodeLeavesItOnlyTheWaysItsStreetsAllow) {
    const struct {
        const char* legend;
        const char* streetsAtN;
    } orders[] = {
        {"N-M listed first", "NM class=8 oneway\nPN class=8 oneway\n"},
        {"P-N listed first", "PN class=8 oneway\nNM class=8 oneway\n"},
    };
    for (const auto& order : orders) {
        for (const bool corner : {false, true}) {
            DrawnRoutes r(OneWayStreetsAcrossABlock(order.streetsAtN, corner));
            const MapPoint n = r.sketch.Point("N");
            const MapPoint goal = r.Beside("Y", -1150, -20);
            std::vector<std::pair<const char*, MapPoint>> cars{{"on N", n},
                                                               {"3 units off N", {n.x - 2, n.y - 2}}};
            if (corner) {
                for (const std::int32_t d : {7, 15, 25}) {
                    cars.emplace_back("outside the corner", MapPoint{n.x - d, n.y - d});
                }
            }
            for (const auto& [where, car] : cars) {
                SCOPED_TRACE(testing::Message()
                             << order.legend << (corner ? ", a corner" : ", straight") << ", " << where
                             << " (" << car.x - n.x << ", " << car.y - n.y << ")");
                ASSERT_EQ(r.Search(car, -1.0, goal), 0);
                EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("S")));
                EXPECT_EQ(r.Links(), "ST> TY> YZ>");
                EXPECT_EQ(Letters(r.sketch, r.Route().approach), "NMS");
            }
        }
    }
}

// A car on the one-way street I->G 30 units from G, where it and the one-way road H->G end, 30 units from the
// road it is matched to, does not stand on G: it drives to G on its street, backs out of the road that ends
// there and leaves by the streets beyond, with its heading and without.
TEST(StartFromStreetsTest, ACarNearTheEndOfItsStreetIsNotStandingOnTheNode) {
    const CRoadSketch& sketch = OneWaysThatEndAtG();
    for (const double heading : {kNorth, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        DrawnRoutes r(sketch);
        const MapPoint car = r.Beside("G", 0, -30);
        ASSERT_EQ(r.Search(car, heading, r.Beside("U", -80, -10)), 0);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("O")));
        EXPECT_EQ(r.Links(), "OU>");
        EXPECT_EQ(Letters(r.sketch, r.Route().approach), "GHJLO");
    }
}

// A narrow street A-B that touches nothing, and beside it the road C-D, from which the narrow street C-E, the
// one-way narrow street E->G and the narrow street G-J lead to the road J-K (unit 30). A car on A-B starts
// from the nearest road, C-D, and is led from there to J, with its heading along the street either way and
// without.
TEST(StartFromStreetsTest, ACarOnAStreetThatTouchesNothingStartsFromTheWaysOutOfTheNearestRoad) {
    static const CRoadSketch sketch(R"(
                    K
                    |
                    |
        B   E   G   J
        |   |
        |   |
        A   C---D
    )",
                                    "AB class=8\nCD class=4\nEC class=8\nGE class=8 oneway=back\nJG class=8\n"
                                    "JK class=4\n",
                                    RoadSketchGrid{533946, {500, 500}, 30});
    for (const double heading : {kNorth, 180.0, -1.0}) {
        SCOPED_TRACE(testing::Message() << "heading " << heading);
        DrawnRoutes r(sketch);
        const MapPoint car = r.Beside("A", 0, 27);
        ASSERT_EQ(r.Search(car, heading, r.Beside("K", 10, -45)), 0);
        EXPECT_EQ(Xy(r.Route().points.front().point), Xy(r.sketch.Point("J")));
        EXPECT_EQ(r.Links(), "JK>");
        EXPECT_EQ(Letters(r.sketch, r.Route().approach), "CEGJ");
    }
}

} // namespace

namespace {

// A grid of 17 x 17 roads of class 4 (544 links, 50 units apart) that leads nowhere else; south of it a
// narrow street W0-W1-W2-W3 east, with a road up into the grid at W1 and at W2, and at W3 the road W3-T on to
// the goal.
RoadDataFiles GridBesideAStreet() {
    RoadMeshModel mesh;
    mesh.meshCode = 533946;
    constexpr int kSide = 17;
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            mesh.nodes.push_back({{1000 + 50 * column, 1000 + 50 * row}, 0, 3, {}});
        }
    }
    const auto grid = [](int column, int row) { return row * kSide + column; };
    const std::int32_t w = kSide * kSide; // W0 to W3, then T
    for (const std::int32_t x : {800, 1000, 1300, 2200, 2600}) {
        mesh.nodes.push_back({{x, 900}, 0, 3, {}});
    }
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column + 1 < kSide; ++column) {
            mesh.links.push_back(RoadModelLinkOfClass(grid(column, row), grid(column + 1, row), 4));
            mesh.links.push_back(RoadModelLinkOfClass(grid(row, column), grid(row, column + 1), 4));
        }
    }
    mesh.links.push_back(RoadModelLinkOfClass(w + 1, grid(0, 0), 4));
    mesh.links.push_back(RoadModelLinkOfClass(w + 2, grid(6, 0), 4));
    mesh.links.push_back(RoadModelLinkOfClass(w + 3, w + 4, 4));
    for (int k = 0; k < 3; ++k) {
        mesh.links.push_back(RoadModelLinkOfClass(w + k, w + k + 1, 8));
    }
    return WriteRoadData({mesh}, {});
}

// A way out onto more roads than those round a car that lead nowhere but into each other: the car's one
// search takes those roads at W1, then goes on along its street past W2, onto the same roads, to W3.
TEST(StartFromStreetsTest, AWayOutOntoRoadsThatLeadNowhereButIntoEachOtherCostsNoSearch) {
    const CTempDevice device;
    GridBesideAStreet().Write(device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CCountingRouteEngine engine(&common);
    const MapPoint corner = RoadMeshCorner(533946);
    const MapPoint car{corner.x + 850, corner.y + 900};
    const MapPoint goal{corner.x + 2400, corner.y + 910};
    ASSERT_EQ(engine.SearchRoutes(&road, &car, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr, 0,
                                  90.0, ROUTE_MOVE_CAR, {kTimeCosts}, 0),
              0);
    EXPECT_EQ(Xy(engine.m_SelectedRoute->points.front().point),
              Xy(MapPoint{corner.x + 2200, corner.y + 900}));
    EXPECT_EQ(engine.searches, 1);
}

} // namespace

namespace {

// A car on a narrow street beside a crossing is on its street, not on a road a few units off: it is led along
// its street by the one-ways and the route begins where the street meets a road that leads on (unit 30).
// - Case 1: the one-way road M->R into R, which ends, the one-way road M->T on to X, and the narrow street
//   M-J (one-way J->M, or either way) to J, which ends; the goal beside T-X. The route begins at M along
//   M-T, whichever way the car faces (against the one-way it goes the street's way; on the two-way street
//   it turns round where it is sooner than at J).
// - Case 2: the narrow street O-N, the one-way road O->R into the narrow street R-S, which ends, and the
//   road N-K with the goal. The route begins at N; a car 3 units from O lies on its street, nearer to it than
//   to the road, and drives it from where it is.
// - Case 3: the narrow street F-X, the one-way road F->G, which ends, and the road X-Y with the goal.
TEST(StartFromStreetsTest, ACarBesideACrossingIsOnItsStreet) {
    const char* oneDrawing = R"(
        R   M   T   X

        J
    )";
    const char* twoDrawing = R"(
        O   R   S

        N   K
    )";
    const char* threeDrawing = R"(
        F   G

        X   Y
    )";
    const std::string oneRoads = "RM class=4 oneway=back\nMT class=4 oneway\nTX class=4\n";
    const struct {
        const char* legend;
        const char* drawing;
        std::string table;
        const char* street; // from its end at the crossing
        double along;       // from there
        double heading;
        const char* goalRoad;
        const char* links;
        const char* way;
    } cases[] = {
        {"1: J->M, 30 %", oneDrawing, oneRoads + "MJ class=8 oneway=back\n", "MJ", 0.3, -1.0, "TX", "MT> TX>",
         "M"},
        {"1: J->M, 50 %", oneDrawing, oneRoads + "MJ class=8 oneway=back\n", "MJ", 0.5, -1.0, "TX", "MT> TX>",
         "M"},
        {"1: J->M, 30 %, facing J", oneDrawing, oneRoads + "MJ class=8 oneway=back\n", "MJ", 0.3, 180.0, "TX",
         "MT> TX>", "M"},
        {"1: J->M, 50 %, facing M", oneDrawing, oneRoads + "MJ class=8 oneway=back\n", "MJ", 0.5, 0.0, "TX",
         "MT> TX>", "M"},
        {"1: M-J, 30 %", oneDrawing, oneRoads + "MJ class=8\n", "MJ", 0.3, -1.0, "TX", "MT> TX>", "M"},
        {"1: M-J, 50 %", oneDrawing, oneRoads + "MJ class=8\n", "MJ", 0.5, -1.0, "TX", "MT> TX>", "M"},
        {"1: M-J, 30 %, facing J", oneDrawing, oneRoads + "MJ class=8\n", "MJ", 0.3, 180.0, "TX", "MT> TX>",
         "M"},
        {"1: M-J, 50 %, facing M", oneDrawing, oneRoads + "MJ class=8\n", "MJ", 0.5, 0.0, "TX", "MT> TX>",
         "M"},
        {"2: 5 %", twoDrawing, "ON class=8\nOR class=6 oneway\nRS class=9\nNK class=4\n", "ON", 0.05, -1.0,
         "NK", "NK>", "N"},
        {"2: 30 %", twoDrawing, "ON class=8\nOR class=6 oneway\nRS class=9\nNK class=4\n", "ON", 0.3, -1.0,
         "NK", "NK>", "N"},
        {"2: 50 %", twoDrawing, "ON class=8\nOR class=6 oneway\nRS class=9\nNK class=4\n", "ON", 0.5, -1.0,
         "NK", "NK>", "N"},
        {"3: 5 %", threeDrawing, "FX class=8\nFG class=4 oneway\nXY class=4\n", "FX", 0.05, -1.0, "XY", "XY>",
         "X"},
        {"3: 30 %", threeDrawing, "FX class=8\nFG class=4 oneway\nXY class=4\n", "FX", 0.3, -1.0, "XY", "XY>",
         "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(CRoadSketch(c.drawing, c.table, RoadSketchGrid{533946, {500, 500}, 30}));
        const MapPoint from = r.sketch.Point(std::string(1, c.street[0]));
        const MapPoint to = r.sketch.Point(std::string(1, c.street[1]));
        const MapPoint car{from.x + static_cast<std::int32_t>(std::lround((to.x - from.x) * c.along)),
                           from.y + static_cast<std::int32_t>(std::lround((to.y - from.y) * c.along))};
        const MapPoint a = r.sketch.Point(std::string(1, c.goalRoad[0]));
        const MapPoint b = r.sketch.Point(std::string(1, c.goalRoad[1]));
        const MapPoint goal{(a.x + b.x) / 2, (a.y + b.y) / 2 + 10};
        ASSERT_EQ(r.Search(car, c.heading, goal), 0);
        EXPECT_EQ(r.Links(), c.links);
        EXPECT_EQ(Xy(r.Route().points.front().point),
                  Xy(r.sketch.Point(std::string(1, c.way[std::strlen(c.way) - 1]))));
        EXPECT_EQ(Letters(r.sketch, r.Route().approach), c.way);
    }
}

} // namespace
