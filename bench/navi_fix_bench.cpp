// The navigation controller's processing of one GPS fix while it follows a route across a generated network
// of some hundred thousand links: fixes every 500 ms at 50 km/h with a little scatter, along the route found
// from the west end to the east end of the network's middle row. The reference is one projection of the fix
// onto the whole route, the query a tracker without the controller's window along the route would make
// each fix. Run with map matching off (the default) and on (every fix also matched to the road network).
#include "bench/bench_ratio.h"
#include "bench/generated_route_ends.h"
#include "common/navi_common.h"
#include "platform/base/clock.h"
#include "road/road_network.h"
#include "route/navi_controller.h"
#include "route/route_engine.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/route_engine_services.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_network_generator.h"

#include <benchmark/benchmark.h>

namespace {

// A controller that counts what it tells the screen.
class CCountingController : public CNaviController {
public:
    using CNaviController::CNaviController;
    int placed = 0;
    int reroutes = 0;
    int arrivals = 0;

protected:
    void OnPositionUpdated(std::int32_t, std::int32_t, std::int32_t phase, MatchedPosition*,
                           GpsFix) override {
        placed += phase == GUIDE_PHASE_FOLLOWING ? 1 : 0;
    }
    void OnRerouteStarting(GpsFix) override { ++reroutes; }
    void OnGuidanceEnded(std::int32_t, std::int32_t, MatchedPosition*) override { ++arrivals; }
};

void BM_NaviFix(benchmark::State& state) {
    const CTempDevice device;
    const RoadNetworkDesc desc = RoadNetworkDescForLinks(state.range(0));
    const RoadNetworkStats stats = GenerateRoadNetwork(desc, device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    CRouteEngine engine(&common);
    MapPoint start{};
    MapPoint goal{};
    GeneratedRouteEnds(common, desc, &start, &goal);
    const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
    if (engine.SearchRoutes(&road, &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR, conditions,
                            0) != 0) {
        state.SkipWithError("no route to follow");
        return;
    }
    std::vector<MapPoint> path;
    for (std::int32_t i = 0; i < engine.GetPointCount(); ++i) {
        MapPoint p{};
        engine.GetPoint(i, &p);
        if (path.empty() || p.x != path.back().x || p.y != path.back().y) {
            path.push_back(p);
        }
    }
    CFixTrack track(common, {.periodMs = 500});
    track.Drive(path, 50.0, {.noise = 4.0});

    CVirtualClock clock;
    CRouteEngineServices services(engine, road);
    CCountingController navi(&common, &services, nullptr);
    if (state.range(1) == 1) {
        navi.SetMatchPositionParams(1, 10, 1.0, 30.0, 30.0, 0.5, 5.0);
    }
    const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    const auto follow = [&] { navi.StartCarGuidance(&none, 0, nullptr, nullptr, 0, &conditions, 0, 1); };
    follow();

    // Fix after fix along the route; at its end the drive starts again from the route's start, the fixes
    // going on in time, and guidance starts again on the same route.
    const std::int64_t lapSeconds = static_cast<std::int64_t>(track.Size()) / 2 + 1;
    std::size_t next = 0;
    std::int64_t lap = 0;
    GpsFix fix;
    const auto take = [&] {
        if (next == track.Size()) {
            next = 0;
            ++lap;
            follow();
        }
        const TrackFix& f = track.Fixes()[next++];
        fix = f.fix;
        fix.time += lap * lapSeconds;
        clock.AdvanceTo(f.tick + static_cast<DWORD>(lap * lapSeconds * 1000));
    };
    take();
    const std::int32_t count = engine.GetPointCount();
    double sink = 0.0;
    RunRatio(
        state,
        [&] {
            MapPoint foot{};
            double heading = -1.0;
            RoutePosition position;
            sink += engine.ProjectOnRoute(&fix.mapPoint, fix.course, 1.0, 0, count, 175.0, 360.0, &foot,
                                          &heading, &position, nullptr);
        },
        [&] {
            navi.OnGpsFix(&fix);
            take();
        });
    benchmark::DoNotOptimize(sink);
    state.counters["links"] = static_cast<double>(stats.links);
    state.counters["route_points"] = count;
    state.counters["fixes_a_drive"] = static_cast<double>(track.Size());
    state.counters["placed_percent"] = 100.0 * navi.placed / static_cast<double>(state.iterations());
    state.counters["laps"] = static_cast<double>(lap);
    state.counters["reroutes"] = navi.reroutes;
    state.counters["arrivals"] = navi.arrivals;
}
BENCHMARK(BM_NaviFix)
    ->ArgsProduct({{100'000}, {0, 1}})
    ->ArgNames({"links", "map_matching"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
