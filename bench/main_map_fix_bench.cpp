// The main map's work for one GPS fix during car guidance on the sample world, from the receiver's sentences
// through the GPS listener: the navigation controller, the guide list, the panel choice and the panel, the
// vehicle and the map drawn again when the vehicle moved a pixel or turned, and the changed controls
// repainted. The drive goes from the sample city towards the expressway at 60 km/h, a fix a second with a
// little scatter; the other run stands at the start. The reference is one full main-map frame in the same run
// (the map redrawn into the map image and every control composed), the most a fix may cost. The goal: the
// whole under 16 ms, so that every fix is shown at once.
#include "bench/bench_ratio.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/gps_receiver.h"
#include "engine/navi_engine.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "skin/skin_canvas.h"
#include "tests/fixtures/engine_route_points.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/nmea_fix_sentences.h"
#include "tests/fixtures/program_folder.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/factory_settings.h"
#include "tools/writers/sample_world.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

CTempDevice& GuidanceWorld() {
    static CTempDevice* device = [] {
        auto* made = new CTempDevice;
        WriteSampleWorld(*made);
        return made;
    }();
    return *device;
}

constexpr MapPoint kStart{4000, 5000};
constexpr MapPoint kGoal{35000, 4000};

void BM_MainMapFix(benchmark::State& state) {
    GuidanceWorld();
    CHeadlessFrontEnd fe;
    CCommonServices common;
    common.SetConfigPath(common.GetTmpPath() + u"CONFIG.DAT");
    for (const FactorySetting& setting : FactorySettings(common))
        common.m_Config->SetString(setting.key.c_str(), setting.value.c_str());
    common.m_Config->SetString(u"MAP_VIEW_MODE", u"2D");
    common.m_Config->SetString(u"MAP_REVOLVES_MODE", u"NO");
    common.m_Config->SetString(u"DAY_NIGHT_COND", u"DAY");
    common.m_Config->SetInt(u"LAST_VIEW_X", kStart.x);
    common.m_Config->SetInt(u"LAST_VIEW_Y", kStart.y);
    common.m_Config->SetInt(u"SCALE_NO", 2);
    {
        CWnd frame;
        frame.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 800, 480), nullptr);
        common.SaveWindowRect(&frame);
        frame.DestroyWindow();
    }
    CNaviEngine engine(&common);
    UseProgramDataPaths(common, engine);
    CDlgMainMap map(&common, &engine, nullptr);
    map.ResetResumeState();
    // The receiver reads the sentences that the drive feeds it and publishes each fix to the map, as the GPS
    // listener list hands it on.
    const GpsFixCallback handOn = [](void* context, GpsFix* fix) {
        auto* listener = static_cast<CDlgMainMap*>(context);
        listener->m_GpsPoint = fix->mapPoint;
        CDlgMainMap::OnGpsFix(listener, fix);
    };
    engine.CreateGps(GPS_CREATE);
    engine.OpenGps(u"memory", u"", handOn, &map, 4800);
    const auto receive = [&](const TrackFix& f) {
        if (f.tick > fe.Now())
            fe.AdvanceClock(f.tick - fe.Now());
        const std::string text = SentencesOf(f.fix);
        engine.FeedGpsText(text.data(), static_cast<int>(text.size()));
        engine.GetGps()->Poll();
    };

    fe.Then([&] {
        // The goal in the town, searched at once from the first fix at the start, then guided.
        map.m_GoalPoint->Add(kGoal.x, kGoal.y, u"flag_goal.bmp", CString(), u"松原町", u"GOAL", u"0");
        map.m_GoalPointCount = 1;
        map.m_Demo = 0;
        map.m_NaviState = NAVI_STATE_SEARCH;
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        map.StartCarGuidance(&kGoal, 0, nullptr, nullptr, 0, &conditions, 0, 1);
        FixTrackOptions options;
        options.startTick = fe.Now() + 1000;
        CFixTrack start(common, options);
        start.Drive({kStart, MapPoint{kStart.x + 40, kStart.y}}, 20.0);
        for (const TrackFix& f : start.Fixes()) {
            if (map.m_MapMode == MAP_MODE_ROUTE_INFO)
                break;
            receive(f);
        }
        if (map.m_MapMode != MAP_MODE_ROUTE_INFO || engine.GetRoutePointCount() < 2) {
            state.SkipWithError("no route to guide along");
        } else {
            map.OnStartNavi();
            const std::vector<MapPoint> route = EngineRoutePoints(engine);
            options.startTick = fe.Now() + 1000;
            options.startTime += 3600;
            CFixTrack drive(common, options);
            // Driving, the vehicle moves a pixel or more at every fix; standing (at the route's start), the
            // map is not drawn again and a fix costs the controller, the panel and the repaint.
            if (state.range(0) > 0)
                drive.Drive(route, static_cast<double>(state.range(0)), {.noise = 3.0});
            else
                drive.Drive({route[0], MapPoint{route[0].x + 1, route[0].y}}, 10.0)
                    .Stand(static_cast<int>(state.max_iterations) + 1);
            std::size_t next = 0;
            int redraws = 0;
            const auto frame = [&] {
                map.m_MapRedraw = 1;
                map.RedrawMapImage();
                map.GetCanvas()->Redraw(SKIN_REDRAW_ALL);
            };
            RunRatio(state, frame, [&] {
                const TrackFix& f = drive.Fixes()[next++ % drive.Fixes().size()];
                const MapPoint before = map.m_MapCenter;
                receive(f);
                redraws += before.x != map.m_MapCenter.x || before.y != map.m_MapCenter.y ? 1 : 0;
            });
            state.counters["redraw_percent"] = 100.0 * redraws / static_cast<double>(state.iterations());
            state.counters["guiding"] = map.m_NaviState == NAVI_STATE_GUIDANCE ? 1 : 0;
            state.counters["route_km"] = map.GetRemainingDistance() / 1000.0;
        }
        map.m_Closing = 1;
        map.SendMessage(WM_CLOSE);
    });
    map.DoModal();
    common.SetConfigPath(u"");
}

} // namespace

// 600 fixes: ten minutes of the drive at 60 km/h, through the city onto the expressway; and standing.
BENCHMARK(BM_MainMapFix)->ArgName("kmh")->Arg(60)->Arg(0)->Iterations(600)->Unit(benchmark::kMillisecond);
