// A full map frame of the sample world through the engine facade (DrawMap) on an 800 x 480 screen, at each
// scale of the main map's table, flat and in bird's-eye view, each against an 800 x 480 SRCCOPY blit
// measured in the same run.
// - Warm: the layers open and the meshes of the view cached by the frame before: drawing alone.
// - Cold: every map layer closed and its cache emptied first (the engine's memory release before a route
//   search), so the frame opens the files and loads every mesh; the same iteration then draws a warm frame,
//   and load_us is the cold frame less the warm one.
// The goal: a warm frame under 16 ms at every scale, a cold one under 100 ms.
#include "bench/bench_ratio.h"
#include "bench/screen_blit.h"
#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "map/map_viewport.h"
#include "platform/draw/cdc.h"
#include "tests/fixtures/program_folder.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/sample_world.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 480;

// The sample world, written once for the whole run.
CTempDevice& World() {
    static CTempDevice* device = [] {
        auto* made = new CTempDevice;
        WriteSampleWorld(*made);
        return made;
    }();
    return *device;
}

class FrameScene {
public:
    FrameScene(int column, int mode) {
        World();
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
        UseProgramDataPaths(m_Common, *m_Engine);
        for (const double scale : SAMPLE_WORLD_SCALES) {
            m_Engine->AddScale(scale);
        }
        m_Engine->SetBirdsEyeParams(100, 4.0, 1.3);
        m_Engine->SelectLayerSet(0, 0);
        m_Engine->SetViewMode(mode);
        const CRect screen(0, 0, kWidth, kHeight);
        const CPoint middle(kWidth / 2, kHeight * 2 / 3);
        const MapPoint centre{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
        m_Engine->SetView(&screen, &middle, &centre, SAMPLE_WORLD_SCALES[column], mode == 1 ? 30.0 : 0.0);

        m_Dc.Attach(m_Blit.Target());
        Frame(); // the layers opened and the view's meshes cached
    }
    ~FrameScene() {
        m_Engine.reset();
        m_Dc.Detach();
    }
    FrameScene(const FrameScene&) = delete;
    FrameScene& operator=(const FrameScene&) = delete;

    void Blit() { m_Blit(); }
    void Frame() { benchmark::DoNotOptimize(m_Engine->DrawMap(&m_Dc, 0)); }
    void ColdFrame() {
        m_Engine->ReleaseAll();
        Frame();
    }

private:
    CNaviCommon m_Common;
    std::unique_ptr<CNaviEngine> m_Engine;
    CScreenBlit m_Blit{kWidth, kHeight};
    CDC m_Dc;
};

void BM_DrawMapWarm(benchmark::State& state) {
    FrameScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RunRatio(
        state, [&] { scene.Blit(); }, [&] { scene.Frame(); });
}

void BM_DrawMapCold(benchmark::State& state) {
    FrameScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    using Clock = std::chrono::steady_clock;
    Clock::duration reference{}, cold{}, warm{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        scene.Blit();
        const auto t1 = Clock::now();
        scene.ColdFrame();
        const auto t2 = Clock::now();
        scene.Frame();
        const auto t3 = Clock::now();
        reference += t1 - t0;
        cold += t2 - t1;
        warm += t3 - t2;
    }
    const auto us = [&](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
    };
    state.counters["ratio"] = us(reference) > 0 ? us(cold) / us(reference) : 0;
    state.counters["subject_us"] = us(cold);
    state.counters["reference_us"] = us(reference);
    state.counters["warm_us"] = us(warm);
    state.counters["load_us"] = us(cold) - us(warm);
}

// Columns 0 to 11 of the scale table (the twelfth repeats 0.5), flat (0) and bird's-eye (1).
void ScalesAndModes(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"column", "birdseye"});
    benchmark->ArgsProduct({benchmark::CreateDenseRange(0, SAMPLE_WORLD_SCALE_COUNT - 2, 1), {0, 1}});
    benchmark->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_DrawMapWarm)->Apply(ScalesAndModes);
BENCHMARK(BM_DrawMapCold)->Apply(ScalesAndModes);
