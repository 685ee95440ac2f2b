// The program as a user drives it, headless on the sample program folder with the generated skin and voices.
// - BM_AddressSearchOpen: from the main menu's address button to the address search drawn with its first
//   list; twenty openings in one run of the program (the back button between them), each timed on the wall
//   clock from the step before the tap to the step after it, which runs once the screen is idle, painted.
// - BM_DemoDrivePeakMemory: the peak resident memory of the process (VmHWM of /proc/self/status) over a
//   whole demonstration drive from the sample city over the expressway to the town, the start and goal set
//   on the map as a user sets them; the peak is reset just before the program starts, so that what ran
//   before in the process does not count. Run it alone (--benchmark_filter) for a figure of the drive only.
#include "bench/sample_program_folder.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/window_api.h"
#include "program/trail_pilot_app.h"
#include "search/dlg_address.h"
#include "tests/program/program_taps.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace program_taps;
using Clock = std::chrono::steady_clock;

template <class Screen>
bool InFront() {
    return dynamic_cast<Screen*>(CWnd::FromHandle(GetForegroundWindow())) != nullptr;
}

void RunProgram(CHeadlessFrontEnd& fe) {
    fe.SetCloseWhenDone(true);
    CTrailPilotApp application;
    AfxWinMain();
}

void ToTheMap(CHeadlessFrontEnd& fe) {
    fe.Wait(kSplashMs + 100);
    program_steps::Tap(fe, kNoticeOk);
    fe.Wait(1000);
}

void BM_AddressSearchOpen(benchmark::State& state) {
    SampleProgramDevice();
    constexpr int kOpenings = 20;
    std::vector<double> seconds;
    int opened = 0;
    {
        CHeadlessFrontEnd fe;
        ToTheMap(fe);
        program_steps::Tap(fe, kMapMenu);
        Clock::time_point tapped;
        for (int i = 0; i < kOpenings; ++i) {
            fe.Then([&] { tapped = Clock::now(); });
            program_steps::Tap(fe, kMenuAddress);
            fe.Then([&] {
                seconds.push_back(std::chrono::duration<double>(Clock::now() - tapped).count());
                opened += InFront<CDlgAddress>() ? 1 : 0;
            });
            program_steps::Tap(fe, kBack);
        }
        RunProgram(fe);
    }
    if (opened != kOpenings) {
        state.SkipWithError("the address search did not open at each tap");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(seconds[next++ % seconds.size()]);
}

// A figure of /proc/self/status in kB, 0 when it is not there.
long StatusKilobytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stol(line.substr(key.size() + 1));
    }
    return 0;
}

void BM_DemoDrivePeakMemory(benchmark::State& state) {
    SampleProgramDevice();
    bool arrived = false;
    long startedKb = 0;
    for (auto _ : state) {
        // Writing 5 to clear_refs resets the peak to the present resident size.
        std::ofstream("/proc/self/clear_refs") << "5";
        startedKb = StatusKilobytes("VmRSS");
        CHeadlessFrontEnd fe;
        ToTheMap(fe);
        program_steps::SetStartByScrolling(fe);
        program_steps::SetGoalInTheTown(fe);
        program_steps::StartDemoAtTheFastestSpeed(fe);
        fe.Wait(program_steps::kDemoToTheTownMs);
        fe.Then([&] {
            auto* map = dynamic_cast<CDlgMainMap*>(CWnd::FromHandle(GetForegroundWindow()));
            arrived =
                map != nullptr && map->m_NaviState == NAVI_STATE_NONE && map->m_MapMode == MAP_MODE_SCROLL;
        });
        RunProgram(fe);
    }
    if (!arrived)
        state.SkipWithError("the demonstration did not reach the town");
    state.counters["peak_MB"] = static_cast<double>(StatusKilobytes("VmHWM")) / 1024.0;
    state.counters["before_MB"] = static_cast<double>(startedKb) / 1024.0;
}

} // namespace

BENCHMARK(BM_AddressSearchOpen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DemoDrivePeakMemory)->Unit(benchmark::kSecond)->Iterations(1);
