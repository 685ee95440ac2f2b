// The synthetic road network of the routing tests and benchmarks: generating a network of a million (and of
// four million) links into the road data and road name files, against writing the same number of bytes to
// the same kind of files from a buffer made beforehand. The ratio is what the generation and encoding add
// to the bare writing. And the sample world's network, which every screen test writes, against the same
// network without its river and clear grounds: the ratio is what keeping the roads out of the water costs.
#include "bench/bench_ratio.h"
#include "platform/files/device_paths.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/sample_world_roads.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace {

// Writes the bytes to a host file in chunks of the buffer.
void WriteBytes(const std::filesystem::path& path, const std::vector<char>& buffer, std::uint64_t bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return;
    }
    for (std::uint64_t left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, buffer.size()));
        if (std::fwrite(buffer.data(), 1, n, file) != n) {
            break;
        }
        left -= n;
    }
    std::fclose(file);
}

void BM_GenerateRoadNetwork(benchmark::State& state) {
    const CTempDevice device;
    const RoadNetworkDesc desc = RoadNetworkDescForLinks(state.range(0));
    const std::filesystem::path data = HostPathOf(kRoadDataPath);
    const std::filesystem::path names = HostPathOf(kRoadNamePath);
    const std::filesystem::path plain = device.Base() / "plain.bin";
    const std::vector<char> buffer(1 << 20, 'x');
    RoadNetworkStats stats;
    stats = GenerateRoadNetwork(desc, data, names); // sizes the reference
    RunRatio(
        state, [&] { WriteBytes(plain, buffer, stats.dataBytes + stats.nameBytes); },
        [&] { stats = GenerateRoadNetwork(desc, data, names); });
    state.counters["links"] = static_cast<double>(stats.links);
    state.counters["meshes"] = static_cast<double>(stats.meshes);
    state.counters["MB"] = static_cast<double>(stats.dataBytes + stats.nameBytes) / 1e6;
    state.counters["links_per_s"] =
        benchmark::Counter(static_cast<double>(stats.links) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GenerateRoadNetwork)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_GenerateSampleWorldRoads(benchmark::State& state) {
    const CTempDevice device;
    const RoadNetworkDesc desc = SampleWorldRoadDesc();
    RoadNetworkDesc dry = desc;
    dry.rivers.clear();
    dry.clearGrounds.clear();
    const std::filesystem::path data = HostPathOf(kRoadDataPath);
    const std::filesystem::path names = HostPathOf(kRoadNamePath);
    RoadNetworkStats stats;
    RunRatio(
        state, [&] { GenerateRoadNetwork(dry, data, names); },
        [&] { stats = GenerateRoadNetwork(desc, data, names); });
    state.counters["links"] = static_cast<double>(stats.links);
}
BENCHMARK(BM_GenerateSampleWorldRoads)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
