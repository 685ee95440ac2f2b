// Car searches from the sample world's narrow streets (road classes 7 and up, which car searches do not
// take), the starts of the street starts test, each searched to the city hall of 青葉市 and to the town hall
// of 東浜町 with time costs:
// - BM_SampleWorldStreetStarts: a fixed sample of the starts, the middle of every kSampleStride-th street
//   with the heading along it, against it and none, and every kSampleStride-th node of a street that no road
//   touches, counted from an offset drawn from a fixed seed; each search timed on its own;
// - BM_SampleWorldSlowestStreetStarts: the kSlowestStarts starts of that sample whose two searches took
//   longest, found once per process by timing each search of the sample kChoosingPasses times (the least
//   counts); or the starts MAPLARK_SLOWEST_STARTS names by their place in the sample ("3,17,40"), so that
//   runs of different builds, or under valgrind, search the same ones. The starts taken are written to
//   stderr.
// Counters: searches, failed (searches that found no route), the time of a search in microseconds at the
// 50th, 90th and 99th percentile and the largest (search_us_p50, _p90, _p99, _max), and their sum (total_ms).
//
// The world is built once per process, before the first benchmark, and the searches of one iteration are
// made by one engine. They run in StreetStartSearch alone, so that an instruction count can collect inside
// it: valgrind --tool=callgrind --toggle-collect='*StreetStartSearch*' bench/maplark_bench
// --benchmark_filter=BM_SampleWorldStreetStarts (one iteration each).
#include "bench/route_trips.h"
#include "route/route_engine.h"
#include "tests/route/sample_world_streets.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using sampleworld::Start;

// Every this many streets and nodes are in the sample: some 500 searches, a few seconds in a release build.
constexpr std::size_t kSampleStride = 75;
constexpr std::uint64_t kSampleSeed = 2024;
constexpr std::size_t kSlowestStarts = 20;
constexpr int kChoosingPasses = 3;

// The sample world's streets, the goals on their roads and the sample of starts.
struct SampleWorld {
    SampleWorld() {
        for (const sampleworld::GoalPlace& place : sampleworld::kGoalPlaces) {
            MapPoint foot{};
            goalsFound &= streets.FootOnOrdinaryRoad(place.name, &foot) == 1;
            goals.push_back(foot);
        }
        std::mt19937_64 random(kSampleSeed);
        const std::size_t offset = random() % kSampleStride;
        for (const Start& start : streets.Starts()) {
            if (start.group % kSampleStride == offset) {
                sample.push_back(&start);
            }
        }
    }

    sampleworld::CSampleWorldStreets streets;
    std::vector<MapPoint> goals;
    bool goalsFound = true;
    std::vector<const Start*> sample;
};

SampleWorld& World() {
    static SampleWorld world;
    return world;
}

// The one place a measured search runs, for the instruction count.
[[gnu::noinline]] std::int32_t StreetStartSearch(SampleWorld& world, CRouteEngine& engine, const Start& start,
                                                 const MapPoint& goal) {
    return world.streets.Search(engine, start, goal);
}

double MicrosecondsSince(Clock::time_point began) {
    return std::chrono::duration<double, std::micro>(Clock::now() - began).count();
}

// Counters <name>_p<n> for the percentiles asked for.
void SetPercentiles(benchmark::State& state, const std::string& name, const std::vector<double>& values,
                    std::initializer_list<int> percents) {
    for (const int percent : percents) {
        state.counters[name + "_p" + std::to_string(percent)] = Percentile(values, percent / 100.0);
    }
}

// Searches each start to each goal, each search timed on its own, every iteration with an engine of its own.
void RunStarts(benchmark::State& state, SampleWorld& world, const std::vector<const Start*>& starts) {
    if (!world.goalsFound || starts.empty()) {
        state.SkipWithError("no goal on a road, or no start");
        return;
    }
    std::vector<double> times;
    int failed = 0;
    for (auto _ : state) {
        CRouteEngine engine(&world.streets.Common());
        for (const Start* start : starts) {
            for (const MapPoint& goal : world.goals) {
                const auto began = Clock::now();
                failed += StreetStartSearch(world, engine, *start, goal) != 0 ? 1 : 0;
                times.push_back(MicrosecondsSince(began));
            }
        }
    }
    state.counters["starts"] = static_cast<double>(starts.size());
    state.counters["searches"] = static_cast<double>(times.size());
    state.counters["failed"] = failed;
    SetPercentiles(state, "search_us", times, {50, 90, 99});
    state.counters["search_us_max"] = Percentile(times, 1.0);
    state.counters["total_ms"] = std::accumulate(times.begin(), times.end(), 0.0) / 1000;
}

// The starts MAPLARK_SLOWEST_STARTS names by their place in the sample; none when it is not set, all of the
// sample's or none when it names a place outside it.
std::vector<std::size_t> NamedStarts(std::size_t sampleSize, bool* named) {
    std::vector<std::size_t> places;
    const char* text = std::getenv("MAPLARK_SLOWEST_STARTS");
    *named = text != nullptr;
    if (text == nullptr) {
        return places;
    }
    std::istringstream list(text);
    for (std::string item; std::getline(list, item, ',');) {
        const std::size_t place = std::stoul(item);
        if (place >= sampleSize) {
            return {};
        }
        places.push_back(place);
    }
    return places;
}

// The places in the sample of its slowest starts, by the least of kChoosingPasses timings of each search
// (not run in StreetStartSearch, so not counted with the searches measured).
std::vector<std::size_t> SlowestStarts(SampleWorld& world) {
    CRouteEngine engine(&world.streets.Common());
    const std::size_t searches = world.goals.size();
    std::vector<double> least(world.sample.size() * searches, std::numeric_limits<double>::max());
    for (int pass = 0; pass < kChoosingPasses; ++pass) {
        for (std::size_t s = 0; s < world.sample.size(); ++s) {
            for (std::size_t g = 0; g < searches; ++g) {
                const auto began = Clock::now();
                world.streets.Search(engine, *world.sample[s], world.goals[g]);
                least[s * searches + g] = std::min(least[s * searches + g], MicrosecondsSince(began));
            }
        }
    }
    std::vector<double> startTime(world.sample.size(), 0.0);
    for (std::size_t s = 0; s < world.sample.size(); ++s) {
        for (std::size_t g = 0; g < searches; ++g) {
            startTime[s] += least[s * searches + g];
        }
    }
    std::vector<std::size_t> places(world.sample.size());
    std::iota(places.begin(), places.end(), std::size_t{0});
    const std::size_t kept = std::min(kSlowestStarts, places.size());
    std::partial_sort(places.begin(), places.begin() + static_cast<long>(kept), places.end(),
                      [&](std::size_t a, std::size_t b) { return startTime[a] > startTime[b]; });
    places.resize(kept);
    std::sort(places.begin(), places.end());
    return places;
}

// The slowest starts, chosen once per process and written to stderr.
const std::vector<const Start*>& SlowestSample(SampleWorld& world) {
    static const std::vector<const Start*> slowest = [&] {
        bool named = false;
        std::vector<std::size_t> places = NamedStarts(world.sample.size(), &named);
        if (!named) {
            places = SlowestStarts(world);
        }
        std::vector<const Start*> starts;
        std::string list;
        for (const std::size_t place : places) {
            starts.push_back(world.sample[place]);
            list += (list.empty() ? "" : ",") + std::to_string(place);
            std::cerr << "slowest street start " << place << ": " << world.sample[place]->legend << "\n";
        }
        std::cerr << "MAPLARK_SLOWEST_STARTS=" << list << (named ? " (named)" : " (timed)") << "\n";
        return starts;
    }();
    return slowest;
}

void BM_SampleWorldStreetStarts(benchmark::State& state) {
    SampleWorld& world = World();
    RunStarts(state, world, world.sample);
}

void BM_SampleWorldSlowestStreetStarts(benchmark::State& state) {
    SampleWorld& world = World();
    RunStarts(state, world, SlowestSample(world));
}

BENCHMARK(BM_SampleWorldStreetStarts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SampleWorldSlowestStreetStarts)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
