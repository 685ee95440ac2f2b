// The route search on a generated network of some hundred thousand links, from its west end to its east
// end: the bucket-queue search that keeps a link's first label, against the exact search of the test
// fixtures (a binary heap over link directions, labels improved) on the same network. The ratio is the
// search's time over the exact search's; the counters give the cost gap between their routes.
#include "bench/bench_ratio.h"
#include "bench/generated_route_ends.h"
#include "common/navi_common.h"
#include "road/road_network.h"
#include "route/route_engine.h"
#include "tests/fixtures/exact_route_search.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_network_generator.h"

#include <benchmark/benchmark.h>

namespace {

void BM_RouteSearch(benchmark::State& state) {
    const CTempDevice device;
    const RoadNetworkDesc desc = RoadNetworkDescForLinks(state.range(0));
    GenerateRoadNetwork(desc, device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CRouteEngine engine(&common);
    MeshCodeList area;
    for (std::int32_t d = 0; d < road.GetMeshCount(); ++d) {
        area.push_back(road.GetMeshCode(d));
    }
    // Far from both ends the network holds only the highways.
    MapPoint start{};
    MapPoint goal{};
    GeneratedRouteEnds(common, desc, &start, &goal);
    const SearchCondition condition{2, 2, 1, 1, 0, 0};
    SearchNetwork network;
    network.roadNetwork = &road;
    network.conditions = {condition};
    if (engine.MatchEndpoints(&start, 0x7F, &goal, 0x7F, -1.0, 500, 30.0, &network) != 0 ||
        engine.BuildNetwork(area, NETWORK_BUILD_FULL, &network) != 0 ||
        engine.InsertEndpoints(&network) != 0) {
        state.SkipWithError("no network to search");
        return;
    }
    engine.SetupCosts(ROUTE_MOVE_CAR, condition);
    std::int32_t found = -1;
    ExactRoute exact;
    RunRatio(
        state,
        [&] {
            engine.InitSearchLabels(&network);
            exact = ExactRouteSearch(engine, &network);
        },
        [&] {
            engine.InitSearchLabels(&network);
            found = engine.RunDijkstra(&network) == 0
                        ? network.costs[static_cast<std::size_t>(network.goal.rootLink)]
                        : -1;
        });
    state.counters["links"] = network.linkCount;
    state.counters["cost"] = found;
    state.counters["exact_cost"] = static_cast<double>(exact.cost);
    state.counters["gap_percent"] =
        exact.cost > 0 ? 100.0 * static_cast<double>(found - exact.cost) / exact.cost : 0;
}
BENCHMARK(BM_RouteSearch)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
