// Where a route begins for a car in a district of one-way streets and alleys from which its search reaches
// no road that leads on: the search from the car, the walk over the district to its ways out, a search from
// the nearest way out (an alley to a road that ends) that finds nothing, the walk again and the search from
// the way out that leads on. The reference is an ordinary start on that road, to the same goal (counter
// "ratio": the stuck start's time over the ordinary one's).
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

void BM_StuckStartInADistrict(benchmark::State& state) {
    const CTempDevice device;
    const CRoadSketch& sketch = District();
    sketch.Write(device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CRouteEngine engine(&common);
    const SearchCondition condition{2, 2, 1, 1, 0, 0};
    const MapPoint n = sketch.Point("N");
    const MapPoint e = sketch.Point("E");
    const MapPoint c = sketch.Point("C");
    const MapPoint car{n.x + 100, n.y};
    const MapPoint onTheRoad{e.x, e.y - 50};
    const MapPoint goal{c.x + 200, c.y + 20};
    const auto search = [&](MapPoint from, double heading) {
        return engine.SearchRoutes(&road, &from, ROUTE_ROAD_ANY, &goal, ROUTE_ROAD_ANY, nullptr, nullptr, 0,
                                   heading, ROUTE_MOVE_CAR, {condition}, 0);
    };
    MapPoint first{};
    if (search(car, 90.0) != 0 || engine.GetPoint(0, &first) != 1 || first.x != e.x || first.y != e.y) {
        state.SkipWithError("the stuck start does not begin at E");
        return;
    }
    std::int32_t failed = 0;
    RunRatio(
        state, [&] { failed += search(onTheRoad, 180.0) != 0 ? 1 : 0; },
        [&] { failed += search(car, 90.0) != 0 ? 1 : 0; });
    state.counters["failed"] = failed;
}

} // namespace

BENCHMARK(BM_StuckStartInADistrict)->Unit(benchmark::kMicrosecond);
