// Where a route begins for a car whose searches cannot start from the roads round it, against an ordinary
// start on the road where its route begins, to the same goal (counter "ratio": the car's start's time over
// the ordinary one's):
// - in a district of one-way streets and alleys from which its search reaches no road that leads on: the
//   search from the car, the walk over the district to its ways out, a search from the nearest way out (an
//   alley to a road that ends) that finds nothing, the walk again and the search from the way out that
//   leads on;
// - on a narrow street that its searches do not take: the walk along the streets to the road they meet and
//   the search from there.
#include "bench/bench_ratio.h"
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_sketch.h"

#include <benchmark/benchmark.h>

namespace {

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

// The car's start against an ordinary start on the road at the place its route begins.
void RunStartAgainstOrdinary(benchmark::State& state, const CRoadSketch& sketch, MapPoint car, double heading,
                             MapPoint onTheRoad, double roadHeading, MapPoint goal, const char* routeStart) {
    const CTempDevice device;
    sketch.Write(device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CRouteEngine engine(&common);
    const SearchCondition condition{2, 2, 1, 1, 0, 0};
    const auto search = [&](MapPoint from, double along) {
        return engine.SearchRoutes(&road, &from, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr, 0,
                                   along, ROUTE_MOVE_CAR, {condition}, 0);
    };
    const MapPoint expected = sketch.Point(routeStart);
    MapPoint first{};
    if (search(car, heading) != 0 || engine.GetPoint(0, &first) != 1 || first.x != expected.x ||
        first.y != expected.y) {
        state.SkipWithError("the car's route does not begin where expected");
        return;
    }
    std::int32_t failed = 0;
    RunRatio(
        state, [&] { failed += search(onTheRoad, roadHeading) != 0 ? 1 : 0; },
        [&] { failed += search(car, heading) != 0 ? 1 : 0; });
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

} // namespace

BENCHMARK(BM_StuckStartInADistrict)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NarrowStreetStart)->Unit(benchmark::kMicrosecond);
