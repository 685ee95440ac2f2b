// Where a route begins for a car whose searches cannot start from the roads round it, against an ordinary
// start on the road where its route begins, to the same goal (counter "ratio": the car's start's time over
// the ordinary one's):
// - in a district of one-way streets and alleys from which its search reaches no road that leads on: the
//   search from the car, the walk over the district to its ways out, a search from the nearest way out (an
//   alley to a road that ends) that finds nothing, the walk again and the search from the way out that
//   leads on;
// - on a narrow street that its searches do not take: the walk along the streets to the road they meet and
//   the search from there.
// And a car on a narrow street with sixteen ways out onto roads that do not reach the goal, against one
// search from the nearest way out, which fails (counter "searches": the searches the car's start made):
// - roads that each end: every way out is tried, one small search each;
// - roads that all lead into one road: the first search reaches them all, and the others are passed by
//   without a search.
// And a car in the middle of a dense grid of narrow streets with a road that ends at each of its 900 nodes,
// its goal on a road that none of them reaches, three route conditions, against an ordinary start across a
// grid of roads as large to a goal that it reaches (counter "ratio"): the walk passes every road that ends
// without a search.
#include "bench/bench_ratio.h"
#include "bench/street_grids.h"
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/temp_device.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_sketch.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using benchgrid::CGridWorld;

// A one-way ring N-K-L-Q-P-H-J-M (class 6) inside the road A-B-D-F-C round the block: an alley from K to the
// road X-Z that ends at Z, an alley L-H across the ring, a dead-end alley J-Y, a road Q-R that ends at R, and
// the one way out, the one-way narrow street P-E to the road E-F (unit 100).
const CRoadSketch& District() {
    static const CRoadSketch sketch(R"(
        A---------------------------------------B
        |                                       |
        |                                       |
        |    N-------K-------L-------Q---R      |
        |    |       |       |       |          |
        |    |       X---Z   |       |          |
        |    |               |       |          |
        |    M-------J-------H-------P---E      |
        |            |                   |      |
        |            Y                   |      |
        |                                |      |
        C--------------------------------F------D
    )",
                                    R"(
        NKLQPHJMN class=6 oneway
        KX        class=8
        XZ        class=4
        LH        class=8
        JY        class=8
        QR        class=4
        PE        class=8 oneway
        EF        class=4
        ABDFCA    class=4
    )");
    return sketch;
}

// Narrow streets C-D-H-G round a block inside the road A-B-I-F, which they meet only at E (unit 100).
const CRoadSketch& NarrowStreets() {
    static const CRoadSketch sketch(R"(
        A-------------------B
        |                   |
        |   C-------D-------E
        |   |       |       |
        |   |       |       |
        |   G-------H       |
        |                   |
        F-------------------I
    )",
                                    R"(
        CDHGC class=8
        DE    class=8
        ABEIFA class=4
    )");
    return sketch;
}

// A drawn road network opened as the road layer, and car searches over it to one goal.
struct CDrawnWorld {
    CDrawnWorld(const CRoadSketch& sketch, MapPoint to) : goal(to) {
        sketch.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    }
    // A request as the worker runs it.
    std::int32_t Search(MapPoint from, double heading) {
        return engine.SearchRoutes(road.get(), &from, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr,
                                   0, heading, ROUTE_MOVE_CAR, {condition}, 0);
    }
    // One search alone, as a request makes each of its tries, without heading.
    std::int32_t SearchOnce(MapPoint from) {
        SearchNetwork network;
        engine.ResetSearchNetwork(&network);
        network.roadNetwork = road.get();
        network.moveType = ROUTE_MOVE_CAR;
        network.conditions = {condition};
        MapPoint to = goal;
        const std::int32_t result =
            engine.SearchOne(&from, ROUTE_ROAD_ANY, &to, ROUTE_ROAD_ANY, -1.0, engine.m_MatchRadius,
                             engine.m_MatchMaxAngle, nullptr, &network);
        engine.FreeQueueBuckets(network.queue);
        engine.ReleaseSearchNetwork(&network);
        return result;
    }

    const CTempDevice device;
    CNaviCommon common;
    std::unique_ptr<CRoadNetwork> road;
    CCountingRouteEngine engine{&common};
    const SearchCondition condition{2, 2, 1, 1, 0, 0};
    MapPoint goal;
};

// The car's start against an ordinary start on the road at the place its route begins.
void RunStartAgainstOrdinary(benchmark::State& state, const CRoadSketch& sketch, MapPoint car, double heading,
                             MapPoint onTheRoad, double roadHeading, MapPoint goal, const char* routeStart) {
    CDrawnWorld world(sketch, goal);
    const MapPoint expected = sketch.Point(routeStart);
    MapPoint first{};
    if (world.Search(car, heading) != 0 || world.engine.GetPoint(0, &first) != 1 || first.x != expected.x ||
        first.y != expected.y) {
        state.SkipWithError("the car's route does not begin where expected");
        return;
    }
    std::int32_t failed = 0;
    RunRatio(
        state, [&] { failed += world.Search(onTheRoad, roadHeading) != 0 ? 1 : 0; },
        [&] { failed += world.Search(car, heading) != 0 ? 1 : 0; });
    state.counters["failed"] = failed;
}

void BM_StuckStartInADistrict(benchmark::State& state) {
    const CRoadSketch& sketch = District();
    const MapPoint n = sketch.Point("N");
    const MapPoint e = sketch.Point("E");
    const MapPoint c = sketch.Point("C");
    RunStartAgainstOrdinary(state, sketch, {n.x + 100, n.y}, 90.0, {e.x, e.y - 50}, 180.0,
                            {c.x + 200, c.y + 20}, "E");
}

void BM_NarrowStreetStart(benchmark::State& state) {
    const CRoadSketch& sketch = NarrowStreets();
    const MapPoint c = sketch.Point("C");
    const MapPoint e = sketch.Point("E");
    const MapPoint f = sketch.Point("F");
    RunStartAgainstOrdinary(state, sketch, {c.x + 100, c.y}, 90.0, {e.x, e.y - 50}, 180.0,
                            {f.x + 200, f.y + 20}, "E");
}

// A narrow street A-...-Q east (100 units a link) with a road north from each of its nodes B to Q, to R ...
// 6, where each ends or, joined, they run on as one road; the goal lies on the road 7-8, which none of them
// reaches (unit 50).
CRoadSketch StreetOfRoadsThatMissTheGoal(bool joined) {
    const std::string street = "ABCDEFGHIJKLMNOPQ";
    const std::string ends = "RSTUVWXYZ0123456";
    std::string table = street + " class=8\n78 class=4\n";
    for (std::size_t i = 0; i < ends.size(); ++i) {
        table += std::string{street[i + 1], ends[i]} + " class=4\n";
    }
    if (joined) {
        table += ends + " class=4\n";
    }
    return CRoadSketch(R"(
          R-S-T-U-V-W-X-Y-Z-0-1-2-3-4-5-6
          | | | | | | | | | | | | | | | |
        A-B-C-D-E-F-G-H-I-J-K-L-M-N-O-P-Q


                    7-----------8
    )",
                       table, RoadSketchGrid{533946, {500, 500}, 50});
}

// The car's start, 20 units east of A driving east, against one search from B, the nearest way out, to the
// goal that none reaches.
void RunUnreachableGoal(benchmark::State& state, const CRoadSketch& sketch) {
    CDrawnWorld world(sketch, sketch.Point("7"));
    const MapPoint a = sketch.Point("A");
    const MapPoint car{a.x + 20, a.y};
    const MapPoint wayOut = sketch.Point("B");
    if (world.SearchOnce(wayOut) == 0 || world.Search(car, 90.0) == 0) {
        state.SkipWithError("the goal was reached");
        return;
    }
    world.engine.searches = 0;
    world.Search(car, 90.0);
    state.counters["searches"] = static_cast<double>(world.engine.searches);
    RunRatio(
        state, [&] { world.SearchOnce(wayOut); }, [&] { world.Search(car, 90.0); });
}

void BM_UnreachableGoalPastRoadsThatEnd(benchmark::State& state) {
    RunUnreachableGoal(state, StreetOfRoadsThatMissTheGoal(false));
}

void BM_UnreachableGoalPastRoadsIntoOneRoad(benchmark::State& state) {
    RunUnreachableGoal(state, StreetOfRoadsThatMissTheGoal(true));
}

// A grid of side x side nodes 40 units apart: narrow streets with a class-4 road at each node that ends 20
// units north-east of it, or class-4 roads alone; and far east of it a class-4 road that none of them
// reaches. The goal lies beside that road's middle, or beside the grid's south-east corner road.
struct DenseGrid {
    static constexpr int kSide = 30;
    static constexpr std::int32_t kSpacing = 40;
    static constexpr RoadLocalPoint kCorner{500, 500};

    explicit DenseGrid(bool streets) {
        RoadMeshModel mesh;
        mesh.meshCode = 533946;
        benchgrid::AddGridNodes(mesh, kSide, kCorner, kSpacing);
        if (streets) {
            benchgrid::AddRoadsThatEnd(mesh, kSide);
        }
        const auto far = static_cast<std::int32_t>(mesh.nodes.size());
        mesh.nodes.push_back({{8000, 5000}, 0, 3, {}});
        mesh.nodes.push_back({{8400, 5000}, 0, 3, {}});
        mesh.links.push_back(RoadModelLinkOfClass(far, far + 1, 4));
        benchgrid::AddGridLinks(mesh, kSide, streets ? 8 : 4);
        files = WriteRoadData({mesh}, {});
        unreachable = MapPoint{Corner().x + 8200, Corner().y + 5010};
        car = At(kSide / 2, kSide / 2, kSpacing / 2, 0);
        farCorner = At(kSide - 1, 0, 0, kSpacing / 2);
    }
    // A point of the grid, by a node and an offset from it.
    static MapPoint At(int column, int row, std::int32_t dx, std::int32_t dy) {
        return {Corner().x + kCorner.x + column * kSpacing + dx,
                Corner().y + kCorner.y + row * kSpacing + dy};
    }
    static MapPoint Corner() { return RoadMeshCorner(533946); }

    RoadDataFiles files;
    MapPoint unreachable{};
    MapPoint car{};
    MapPoint farCorner{};
};

void BM_DenseStreetsUnreachableGoal(benchmark::State& state) {
    const DenseGrid streets(true);
    const DenseGrid roads(false);
    CGridWorld stuck(streets.files);
    CGridWorld ordinary(roads.files);
    if (stuck.Search(streets.car, 90.0, streets.unreachable) == 0 ||
        ordinary.Search(roads.car, 90.0, roads.farCorner) != 0) {
        state.SkipWithError("the goal was reached from the streets, or not from the roads");
        return;
    }
    state.counters["searches"] = stuck.SearchesOf(streets.car, 90.0, streets.unreachable);
    RunRatio(
        state, [&] { ordinary.Search(roads.car, 90.0, roads.farCorner); },
        [&] { stuck.Search(streets.car, 90.0, streets.unreachable); });
}

// A grid of narrow streets whose ways out (a class-4 road from each of `waysOut` of its nodes) all lead into
// one town of class-4 roads (17 x 17 nodes, 544 links, more than any pocket), and a class-4 road that the
// town does not reach, with the goal beside it; or reaches only over a link of facility kind 10, which only
// the fourth route condition admits.
struct StreetsIntoATown {
    static constexpr int kTownSide = 17;
    static constexpr int kStreetColumns = 5;
    static constexpr int kStreetRows = 4;

    StreetsIntoATown(int waysOut, bool optionalLinkToGoal) {
        RoadMeshModel mesh;
        mesh.meshCode = 533946;
        const auto add = [&](std::int32_t x, std::int32_t y) {
            mesh.nodes.push_back({{x, y}, 0, 3, {}});
            return static_cast<std::int32_t>(mesh.nodes.size()) - 1;
        };
        const auto town = [](int column, int row) { return row * kTownSide + column; };
        for (int row = 0; row < kTownSide; ++row) {
            for (int column = 0; column < kTownSide; ++column) {
                add(3000 + 200 * column, 3000 + 200 * row);
            }
        }
        const std::int32_t firstStreetNode = kTownSide * kTownSide;
        for (int row = 0; row < kStreetRows; ++row) {
            for (int column = 0; column < kStreetColumns; ++column) {
                add(500 + 150 * column, 500 + 150 * row);
            }
        }
        const std::int32_t goalFrom = add(8000, 8000);
        const std::int32_t goalTo = add(8400, 8000);
        // Roads first: a mesh lists its links by level.
        for (int row = 0; row < kTownSide; ++row) {
            for (int column = 0; column + 1 < kTownSide; ++column) {
                mesh.links.push_back(RoadModelLinkOfClass(town(column, row), town(column + 1, row), 4));
                mesh.links.push_back(RoadModelLinkOfClass(town(row, column), town(row, column + 1), 4));
            }
        }
        mesh.links.push_back(RoadModelLinkOfClass(goalFrom, goalTo, 4));
        for (int k = 0; k < waysOut; ++k) {
            // Into the town's west and south edges, each way out to its own node.
            const std::int32_t into = k % 2 == 0 ? town(0, k / 2) : town(k / 2, 0);
            mesh.links.push_back(RoadModelLinkOfClass(firstStreetNode + k, into, 4));
        }
        if (optionalLinkToGoal) {
            RoadModelLink optional = RoadModelLinkOfClass(town(kTownSide - 1, kTownSide - 1), goalFrom, 4);
            optional.attribute = RoadLinkAttribute{.roadClass = 4, .facility = ROAD_FACILITY_OPTIONAL}.Word();
            mesh.links.push_back(optional);
        }
        const auto street = [&](int column, int row) {
            return firstStreetNode + row * kStreetColumns + column;
        };
        for (int row = 0; row < kStreetRows; ++row) {
            for (int column = 0; column < kStreetColumns; ++column) {
                if (column + 1 < kStreetColumns) {
                    mesh.links.push_back(
                        RoadModelLinkOfClass(street(column, row), street(column + 1, row), 8));
                }
                if (row + 1 < kStreetRows) {
                    mesh.links.push_back(
                        RoadModelLinkOfClass(street(column, row), street(column, row + 1), 8));
                }
            }
        }
        files = WriteRoadData({mesh}, {});
        const MapPoint corner = RoadMeshCorner(533946);
        goal = {corner.x + 8200, corner.y + 8010};
        car = {corner.x + 500 + 150 + 60, corner.y + 500 + 150}; // on a street, between two of its nodes
        onARoad = {corner.x + 3000 + 200 * 8 + 100, corner.y + 3000 + 200 * 8}; // in the town's middle
    }

    RoadDataFiles files;
    MapPoint goal{};
    MapPoint car{};
    MapPoint onARoad{};
};

// The car's start from the streets against the same request from a road of the town, with one route
// condition or the four of the random districts (the program's three and one that admits facility kind 10),
// with 12 or 20 ways out, and with the goal behind a link of facility kind 10 (counter "searches": the
// searches the car's request made, "road_searches" those of the request from the road).
void BM_StreetsIntoATownThatMissesTheGoal(benchmark::State& state) {
    const auto conditionCount = static_cast<std::size_t>(state.range(0));
    const StreetsIntoATown drawn(static_cast<int>(state.range(1)), state.range(2) != 0);
    CGridWorld world(drawn.files);
    const std::vector<SearchCondition> all{
        {2, 2, 1, 1, 0, 0}, {2, 0, 1, 1, 0, 0}, {1, 2, 0, 0, 0, 0}, {2, 2, 1, 1, 1, 0}};
    world.conditions = std::vector<SearchCondition>(all.end() - static_cast<long>(conditionCount), all.end());
    const bool reachable = state.range(2) != 0;
    if ((world.Search(drawn.car, 90.0, drawn.goal) == 0) != reachable ||
        (world.Search(drawn.onARoad, 90.0, drawn.goal) == 0) != reachable) {
        state.SkipWithError("the goal is reached where it should not be, or not where it should");
        return;
    }
    state.counters["searches"] = world.SearchesOf(drawn.car, 90.0, drawn.goal);
    state.counters["road_searches"] = world.SearchesOf(drawn.onARoad, 90.0, drawn.goal);
    RunRatio(
        state, [&] { world.Search(drawn.onARoad, 90.0, drawn.goal); },
        [&] { world.Search(drawn.car, 90.0, drawn.goal); });
}

} // namespace

BENCHMARK(BM_StreetsIntoATownThatMissesTheGoal)
    ->ArgNames({"conditions", "ways_out", "optional"})
    ->Args({1, 12, 0})
    ->Args({4, 12, 0})
    ->Args({4, 20, 0})
    ->Args({4, 12, 1})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StuckStartInADistrict)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NarrowStreetStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnreachableGoalPastRoadsThatEnd)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnreachableGoalPastRoadsIntoOneRoad)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DenseStreetsUnreachableGoal)->Unit(benchmark::kMicrosecond);
