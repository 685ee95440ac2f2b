// A car in the middle of a square grid of narrow streets against the same request from the same place on the
// same drawing of class-4 roads with a road out to the goal (counter "ratio": the street start's time over
// the road start's), three route conditions a request, at 20 x 20, 40 x 40 and 60 x 60 nodes:
// - dense streets, goal unreachable: a road that ends at every node, and no road out;
// - streets, one road out;
// - dense streets and a road out.
// Counters "searches" and "road_searches": the searches each request made.
#include "bench/bench_ratio.h"
#include "bench/street_grids.h"

#include <benchmark/benchmark.h>

namespace {

using benchgrid::CGridWorld;
using benchgrid::GridKind;
using benchgrid::StreetGrid;

void BM_StreetGridStart(benchmark::State& state) {
    const auto kind = static_cast<GridKind>(state.range(0));
    const auto side = static_cast<int>(state.range(1));
    const StreetGrid streets(kind, side);
    const StreetGrid roads(GridKind::Roads, side);
    CGridWorld car(streets.files);
    CGridWorld ordinary(roads.files);
    const bool reachable = kind != GridKind::DenseStreetsUnreachableGoal;
    if ((car.Search(streets.car, 90.0, streets.goal) == 0) != reachable ||
        ordinary.Search(roads.car, 90.0, roads.goal) != 0) {
        state.SkipWithError("the goal is reached where it should not be, or not where it should");
        return;
    }
    state.counters["searches"] = car.SearchesOf(streets.car, 90.0, streets.goal);
    state.counters["road_searches"] = ordinary.SearchesOf(roads.car, 90.0, roads.goal);
    RunRatio(
        state, [&] { ordinary.Search(roads.car, 90.0, roads.goal); },
        [&] { car.Search(streets.car, 90.0, streets.goal); });
}

} // namespace

BENCHMARK(BM_StreetGridStart)
    ->ArgNames({"kind", "side"})
    ->ArgsProduct({{0, 1, 2}, {20, 40, 60}})
    ->Unit(benchmark::kMicrosecond);
