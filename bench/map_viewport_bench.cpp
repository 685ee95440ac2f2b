// The map view transform on 10,000 points, flat and in bird's-eye view, against a bare single-precision
// affine transform of the same points measured in the same run (the least work any transform must do).
#include "common/navi_common.h"
#include "map/map_viewport.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace {

constexpr int kPoints = 10000;
const CRect kScreen(0, 0, 800, 480);
const CPoint kMiddle(400, 240);
constexpr MapPoint kCentre{123456, -98765};

// Points scattered over and around the view at scale 0.5, from a fixed seed.
const std::vector<MapPoint>& MapPoints() {
    static const std::vector<MapPoint> points = [] {
        std::mt19937 random(20240613);
        std::uniform_int_distribution<int> dx(-1200, 1200);
        std::uniform_int_distribution<int> dy(-900, 900);
        std::vector<MapPoint> result(kPoints);
        for (MapPoint& p : result) {
            p = MapPoint{kCentre.x + dx(random), kCentre.y + dy(random)};
        }
        return result;
    }();
    return points;
}

void TransformAll(benchmark::State& state, int mode) {
    CNaviCommon common;
    CMapViewport view(&common);
    view.SetViewport(&kScreen, &kMiddle, &kCentre, 0.5, 30.0);
    view.SetMode(mode);
    const std::vector<MapPoint>& points = MapPoints();
    std::vector<POINT> screen(points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            view.MapToScreen(&points[i], &screen[i], BIRDS_EYE_CLIP_TO_HORIZON);
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_MapToScreenFlat(benchmark::State& state) {
    TransformAll(state, MAP_VIEW_FLAT);
}
BENCHMARK(BM_MapToScreenFlat);

void BM_MapToScreenBirdsEye(benchmark::State& state) {
    TransformAll(state, MAP_VIEW_BIRDS_EYE);
}
BENCHMARK(BM_MapToScreenBirdsEye);

// The layers' path for a polyline in bird's-eye view: flat transform into the point buffer, then the
// in-place cut and warp of the whole line.
void BM_BirdsEyePolyline(benchmark::State& state) {
    CNaviCommon common;
    CMapViewport view(&common);
    view.SetViewport(&kScreen, &kMiddle, &kCentre, 0.5, 30.0);
    const std::vector<MapPoint>& points = MapPoints();
    std::vector<POINT> buffer(2 * points.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            view.MapToScreen(&points[i], &buffer[i], BIRDS_EYE_CLIP_NONE);
        }
        int count = kPoints;
        view.ApplyBirdsEyePolyline(buffer.data(), count, 1);
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BirdsEyePolyline);

// Reference: the same matrix applied with plain casts, no saturation and no warp.
void BM_BareAffineReference(benchmark::State& state) {
    CNaviCommon common;
    CMapViewport view(&common);
    view.SetViewport(&kScreen, &kMiddle, &kCentre, 0.5, 30.0);
    const std::vector<MapPoint>& points = MapPoints();
    std::vector<POINT> screen(points.size());
    const float a = view.m_fA;
    const float b = view.m_fB;
    const float c = view.m_fC;
    const float d = view.m_fD;
    for (auto _ : state) {
        for (std::size_t i = 0; i < points.size(); ++i) {
            const auto dx = static_cast<float>(points[i].x - kCentre.x);
            const auto dy = static_cast<float>(points[i].y - kCentre.y);
            screen[i] = POINT{kMiddle.x + static_cast<LONG>(dx * a + dy * d),
                              kMiddle.y - static_cast<LONG>(dy * b - dx * c)};
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_BareAffineReference);

} // namespace
