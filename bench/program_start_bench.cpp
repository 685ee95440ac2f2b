// The program's start to its first main-map frame, headless on the sample program folder with the generated
// skin and voices: the view built with its folders, settings, engine and archives, the data files handed
// over, the splash and the start-up notice shown on the virtual clock (their waits take no time) and the
// notice tapped away, the main map drawn, then the shut-down; against one 800 x 480 blit in the same run.
// Every start after the first: the working folder is already made. The goal: under one second.
#include "bench/bench_ratio.h"
#include "bench/sample_program_folder.h"
#include "bench/screen_blit.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/window_api.h"
#include "program/trail_pilot_app.h"
#include "tests/program/program_taps.h"

#include <benchmark/benchmark.h>

namespace {

void StartToTheMapAndEnd() {
    CHeadlessFrontEnd fe;
    fe.Wait(program_taps::kSplashMs + 100);
    program_steps::Tap(fe, program_taps::kNoticeOk);
    fe.Then([] {
        if (auto* map = dynamic_cast<CDlgMainMap*>(CWnd::FromHandle(GetForegroundWindow())))
            map->CloseMainMap();
    });
    fe.SetCloseWhenDone(true);
    CTrailPilotApp application;
    AfxWinMain();
}

void BM_ProgramStart(benchmark::State& state) {
    SampleProgramDevice();
    StartToTheMapAndEnd(); // the first start makes the working folder

    const CScreenBlit blit;
    RunRatio(
        state, [&] { blit(); }, StartToTheMapAndEnd);
}

} // namespace

BENCHMARK(BM_ProgramStart)->Unit(benchmark::kMillisecond)->Iterations(5);
