// The routing benchmark behind docs/performance.md: whole route searches (search area, network build,
// search, route construction) for trips of about 10, 80 and 300 km on generated networks of 10^5, 10^6 and
// 4 x 10^6 links, each over a seeded set of start-goal pairs:
// - cold (the first search of a freshly opened road network and a new engine) and warm (the same search
//   again), as 50th, 90th and 99th percentiles;
// - the area choice, the network build and the route search timed apart, the search against the exact
//   search of the test fixtures (a binary heap with improved labels) on the same network and costs: links
//   settled, time (the ratio) and the cost gap of the route found;
// - the peak memory of each cold search of 300 km;
// - re-routes from a point beside a found route of about 80 km, and from the road nearest it with its
//   heading.
// Each network is generated once per process (BM_TripNetwork reports how long it took).
#include "bench/route_trips.h"
#include "common/navi_common.h"
#include "road/road_network.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A route kind with time costs, the one the route search benchmark and the route tests search with.
const SearchCondition kTimeCosts{2, 2, 1, 1, 0, 0};
constexpr std::uint64_t kTripSeed = 32;
constexpr double kPeakMemoryFromKilometres = 300;

std::int32_t Search(CRouteEngine& engine, CRoadNetwork& road, const Trip& trip) {
    return engine.SearchRoutes(&road, &trip.start, ROUTE_ROAD_ANY, &trip.goal, ROUTE_ROAD_ANY, nullptr,
                               nullptr, 0, -1.0, ROUTE_MOVE_CAR, {kTimeCosts}, 0);
}

// Counters <name>_p<n> for the percentiles asked for.
void SetPercentiles(benchmark::State& state, const std::string& name, const std::vector<double>& values,
                    std::initializer_list<int> percents = {50, 90, 99}) {
    for (const int percent : percents) {
        state.counters[name + "_p" + std::to_string(percent)] = Percentile(values, percent / 100.0);
    }
}

void BM_TripNetwork(benchmark::State& state) {
    const GeneratedNetwork* network = nullptr;
    for (auto _ : state) {
        network = &GeneratedNetworkOfLinks(state.range(0));
    }
    state.counters["links"] = static_cast<double>(network->stats.links);
    state.counters["meshes"] = static_cast<double>(network->stats.meshes);
    state.counters["columns"] = network->desc.meshColumns;
    state.counters["rows"] = network->desc.meshRows;
    state.counters["MB"] = static_cast<double>(network->stats.dataBytes + network->stats.nameBytes) / 1e6;
    state.counters["generate_s"] = network->generateSeconds;
}

// Arguments: links of the network, straight trip length in km, number of trips (ends anywhere in the grid).
void BM_RouteTrips(benchmark::State& state) {
    const GeneratedNetwork& network = GeneratedNetworkOfLinks(state.range(0));
    const auto kilometres = static_cast<double>(state.range(1));
    const std::vector<Trip> trips =
        DrawTrips(network.desc, kilometres * 1000, static_cast<int>(state.range(2)),
                  kTripSeed + static_cast<std::uint64_t>(state.range(1)));
    CNaviCommon common;
    std::vector<double> cold, warm, peak, area, build, search, exact, settledShare, gap, networkLinks;
    std::vector<double> settled, exactSettled;
    double searchTotal = 0.0;
    double exactTotal = 0.0;
    int failed = 0;
    int twoStage = 0;
    int rebuiltUnlike = 0;
    for (auto _ : state) {
        for (const Trip& trip : trips) {
            CRoadNetwork road(&common, network.dataPath, network.namePath);
            CMeasuringRouteEngine engine(&common);
            std::optional<CPeakMemory> memory;
            if (kilometres >= kPeakMemoryFromKilometres) {
                memory.emplace();
            }
            auto began = Clock::now();
            if (Search(engine, road, trip) != 0) {
                ++failed;
                continue;
            }
            cold.push_back(MillisecondsSince(began));
            if (memory) {
                peak.push_back(memory->RiseMegabytes());
            }
            began = Clock::now();
            Search(engine, road, trip);
            warm.push_back(MillisecondsSince(began));

            engine.m_Measuring = true;
            Search(engine, road, trip);
            const SearchMeasure& m = engine.m_Last;
            if (!m.measured || m.exactCost <= 0) {
                ++failed;
                continue;
            }
            twoStage += m.areaMode == ROUTE_AREA_TWO_STAGE ? 1 : 0;
            rebuiltUnlike += m.rebuiltAlike ? 0 : 1;
            area.push_back(m.areaMilliseconds);
            build.push_back(m.buildMilliseconds);
            search.push_back(m.searchMilliseconds);
            exact.push_back(m.exactMilliseconds);
            searchTotal += m.searchMilliseconds;
            exactTotal += m.exactMilliseconds;
            settled.push_back(static_cast<double>(m.settled));
            exactSettled.push_back(static_cast<double>(m.exactSettled));
            settledShare.push_back(static_cast<double>(m.settled) / static_cast<double>(m.exactSettled));
            gap.push_back(100.0 * static_cast<double>(m.cost - m.exactCost) /
                          static_cast<double>(m.exactCost));
            networkLinks.push_back(static_cast<double>(m.networkLinks));
        }
    }
    state.counters["trips"] = static_cast<double>(trips.size());
    state.counters["failed"] = failed;
    state.counters["two_stage"] = twoStage;
    state.counters["rebuilt_unlike"] = rebuiltUnlike;
    SetPercentiles(state, "cold_ms", cold);
    SetPercentiles(state, "warm_ms", warm);
    SetPercentiles(state, "area_ms", area, {50});
    SetPercentiles(state, "build_ms", build, {50, 99});
    SetPercentiles(state, "search_ms", search, {50, 99});
    SetPercentiles(state, "exact_ms", exact, {50});
    state.counters["ratio"] = exactTotal > 0 ? searchTotal / exactTotal : 0.0;
    SetPercentiles(state, "net_links", networkLinks, {50});
    SetPercentiles(state, "settled", settled, {50});
    SetPercentiles(state, "exact_settled", exactSettled, {50});
    SetPercentiles(state, "settled_share", settledShare, {50, 99});
    SetPercentiles(state, "gap_pct", gap, {50, 99});
    if (!peak.empty()) {
        SetPercentiles(state, "peak_MB", peak, {50, 100});
    }
}

// Where and how a re-route starts: the car's position and heading (-1.0: none).
struct RerouteStart {
    MapPoint position{};
    double heading = -1.0;
};

// Searches each trip of about 80 km, places the car for a re-route with `place` from the found route (a trip
// whose search fails, whose route has fewer than three points or that `place` refuses counts as failed)
// and times the re-route from there.
template <typename Place>
void TimeReroutes(benchmark::State& state, Place place) {
    const GeneratedNetwork& network = GeneratedNetworkOfLinks(state.range(0));
    const std::vector<Trip> trips =
        DrawTrips(network.desc, 80'000, static_cast<int>(state.range(1)), kTripSeed + 1);
    CNaviCommon common;
    CRoadNetwork road(&common, network.dataPath, network.namePath);
    CRouteEngine engine(&common);
    std::vector<double> reroute;
    int failed = 0;
    for (auto _ : state) {
        for (const Trip& trip : trips) {
            RerouteStart start;
            if (Search(engine, road, trip) != 0 || engine.GetPointCount() < 3 ||
                !place(engine, road, &start)) {
                ++failed;
                continue;
            }
            const auto began = Clock::now();
            if (engine.Reroute(&road, &start.position, ROUTE_ROAD_ANY, nullptr, nullptr, 0, start.heading,
                               0) != 0) {
                ++failed;
                continue;
            }
            reroute.push_back(MillisecondsSince(began));
        }
    }
    state.counters["trips"] = static_cast<double>(trips.size());
    state.counters["failed"] = failed;
    SetPercentiles(state, "reroute_ms", reroute);
    double total = 0.0;
    for (const double milliseconds : reroute) {
        total += milliseconds;
    }
    state.counters["reroute_ms_total"] = total;
}

// Arguments: links of the network, number of trips. Each trip of about 80 km is searched, then re-routed
// from a point 300 map units east and north of the route point a third of the way along it.
void BM_Reroute(benchmark::State& state) {
    TimeReroutes(state, [](CRouteEngine& engine, CRoadNetwork&, RerouteStart* start) {
        engine.GetPoint(engine.GetPointCount() / 3, &start->position);
        start->position.x += 300;
        start->position.y += 300;
        return true;
    });
}

// Arguments: links of the network, number of trips. As BM_Reroute, but the car is on the road nearest that
// point, driving along it (the heading of the road's segment there), as a car that left its route for
// another road is re-routed: what the start's heading costs a search of a car on a road.
void BM_RerouteOnRoad(benchmark::State& state) {
    TimeReroutes(state, [](CRouteEngine& engine, CRoadNetwork& road, RerouteStart* start) {
        MapPoint beside{};
        return engine.GetPoint(engine.GetPointCount() / 3, &beside) == 1 &&
               road.FindNearestLink(beside.x + 300, beside.y + 300, -1.0, 0.0, 500, 360.0,
                                    ROUTE_CLASS_MASK_ANY, nullptr, nullptr, &start->position, nullptr,
                                    nullptr, &start->heading, nullptr, nullptr, nullptr) == 1;
    });
}

constexpr std::int64_t kLinkCounts[] = {100'000, 1'000'000, 4'000'000};
// Trips per length: enough for a 99th percentile to mean the worst few, few enough to end in minutes.
constexpr std::int64_t kTripsOf10Km = 200;
constexpr std::int64_t kTripsOf80Km = 100;
constexpr std::int64_t kTripsOf300Km = 50;
constexpr std::int64_t kReroutes = 100;

void TripNetworks(benchmark::internal::Benchmark* b) {
    for (const std::int64_t links : kLinkCounts) {
        b->Arg(links);
    }
}

void TripSets(benchmark::internal::Benchmark* b) {
    for (const std::int64_t links : kLinkCounts) {
        b->Args({links, 10, kTripsOf10Km});
        b->Args({links, 80, kTripsOf80Km});
        b->Args({links, 300, kTripsOf300Km});
    }
}

void RerouteSets(benchmark::internal::Benchmark* b) {
    for (const std::int64_t links : kLinkCounts) {
        b->Args({links, kReroutes});
    }
}

BENCHMARK(BM_TripNetwork)->Apply(TripNetworks)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_RouteTrips)->Apply(TripSets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reroute)->Apply(RerouteSets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RerouteOnRoad)->Apply(RerouteSets)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
