// Per-call cost of the conversions every GPS fix and every mesh request goes through: a point to its mesh
// code, and Tokyo datum to JGD2000 through the table and through the geocentric shift. Each has a
// reference in the same run doing the bare work it is built on (the cell divisions, a binary search of the
// same keys), so that a regression shows as a ratio that grows. Inputs are seeded corpora.
#include "common/datum_grid.h"
#include "common/navi_common.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/datum_table_writer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr std::size_t CORPUS_SIZE = 4096;
constexpr unsigned CORPUS_SEED = 20240601;

// Map units over the main islands, about 30 to 45 N and 129 to 146 E.
const std::vector<MapPoint>& PointCorpus() {
    static const std::vector<MapPoint> corpus = [] {
        std::mt19937 random(CORPUS_SEED);
        std::uniform_int_distribution<std::int32_t> x(-860000, 500000);
        std::uniform_int_distribution<std::int32_t> y(-680000, 1120000);
        std::vector<MapPoint> points(CORPUS_SIZE);
        for (MapPoint& p : points) {
            p = {x(random), y(random)};
        }
        return points;
    }();
    return corpus;
}

// Tokyo-datum positions of the corpus.
const std::vector<std::pair<double, double>>& PositionCorpus() {
    static const std::vector<std::pair<double, double>> corpus = [] {
        const CNaviCommon common;
        std::vector<std::pair<double, double>> positions;
        positions.reserve(CORPUS_SIZE);
        for (const MapPoint& p : PointCorpus()) {
            double lat = 0;
            double lon = 0;
            common.PointToLatLon(&p, &lat, &lon);
            positions.emplace_back(lat, lon);
        }
        return positions;
    }();
    return corpus;
}

// A table with a record for every second-level mesh of the corpus area, as large as the real one.
std::vector<DatumShift> TableMeshes() {
    std::vector<DatumShift> meshes;
    for (int yy = 45; yy <= 67; ++yy) {
        for (int xx = 29; xx <= 46; ++xx) {
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    meshes.push_back(
                        {yy * 10000 + xx * 100 + y * 10 + x, 11.6 + 0.001 * y, -11.6 - 0.001 * x});
                }
            }
        }
    }
    return meshes;
}

void BM_MeshCodeOfPoint(benchmark::State& state) {
    const CNaviCommon common;
    const std::vector<MapPoint>& points = PointCorpus();
    const int level = static_cast<int>(state.range(0));
    std::size_t i = 0;
    for (auto _ : state) {
        std::uint32_t code = 0;
        std::int32_t remainderX = 0;
        std::int32_t remainderY = 0;
        common.GetMeshCodeOfPoint(&points[i], level, &code, &remainderX, &remainderY);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(remainderX);
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_MeshCodeOfPoint)->Arg(2)->Arg(3);

// Reference: the cell column and row of the point, the divisions a mesh code is built from.
void BM_ReferenceCellDivision(benchmark::State& state) {
    const std::vector<MapPoint>& points = PointCorpus();
    std::size_t i = 0;
    for (auto _ : state) {
        const std::int32_t column = (points[i].x + MAP_GRID_OFFSET_X) / 1000;
        const std::int32_t row = (points[i].y + MAP_GRID_OFFSET_Y) / 1000;
        benchmark::DoNotOptimize(column);
        benchmark::DoNotOptimize(row);
        i = (i + 1) % points.size();
    }
}
BENCHMARK(BM_ReferenceCellDivision);

// Converts the positions of the corpus in turn, one a benchmark iteration.
void ConvertCorpus(benchmark::State& state, const CDatumGrid& grid) {
    const auto& positions = PositionCorpus();
    std::size_t i = 0;
    for (auto _ : state) {
        double lat = 0;
        double lon = 0;
        benchmark::DoNotOptimize(grid.TokyoToJgd(positions[i].first, positions[i].second, &lat, &lon));
        benchmark::DoNotOptimize(lat);
        i = (i + 1) % positions.size();
    }
}

void BM_TokyoToJgdByTable(benchmark::State& state) {
    const CTempDevice device;
    WriteDatumTable(device, u"\\Storage Card\\map_data\\TKY2JGD.TBL", TableMeshes());
    CDatumGrid grid;
    grid.Load(u"\\Storage Card\\map_data\\TKY2JGD.TBL");
    ConvertCorpus(state, grid);
}
BENCHMARK(BM_TokyoToJgdByTable);

void BM_TokyoToJgdByGeocentricShift(benchmark::State& state) {
    const CDatumGrid grid;
    ConvertCorpus(state, grid);
}
BENCHMARK(BM_TokyoToJgdByGeocentricShift);

// Reference: a binary search of the same keys, the core of a table conversion.
void BM_ReferenceKeySearch(benchmark::State& state) {
    std::vector<std::int32_t> keys;
    for (const DatumShift& mesh : TableMeshes()) {
        keys.push_back(mesh.key);
    }
    std::sort(keys.begin(), keys.end());
    std::mt19937 random(CORPUS_SEED);
    std::vector<std::int32_t> wanted(CORPUS_SIZE);
    for (std::int32_t& key : wanted) {
        key = keys[random() % keys.size()];
    }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::lower_bound(keys.begin(), keys.end(), wanted[i]));
        i = (i + 1) % wanted.size();
    }
}
BENCHMARK(BM_ReferenceKeySearch);

} // namespace
