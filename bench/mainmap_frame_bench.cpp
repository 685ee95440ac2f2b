// A full main-map frame on the headless front end: the map redrawn into the map image, then every control,
// the overlays (vehicle mark, route flags, a registered point's name box) composed on the canvas's back
// buffer and copied to the screen; at the default scale (index 2), the nearest (0) and the widest (11), each
// against an 800 x 480 SRCCOPY blit measured in the same run. Warm: the frame before has loaded the meshes.
// The goal: under 16 ms.
#include "bench/bench_ratio.h"
#include "bench/sample_program_folder.h"
#include "bench/screen_blit.h"
#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/navi_engine.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "skin/skin_canvas.h"
#include "tools/writers/sample_world.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void BM_MainMapFrame(benchmark::State& state) {
    SampleProgramDevice();
    CHeadlessFrontEnd fe;
    CCommonServices common;
    common.SetConfigPath(common.GetTmpPath() + u"CONFIG.DAT");
    MapPoint city{0, 0};
    common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &city);
    common.m_Config->SetString(u"MAP_VIEW_MODE", u"2D");
    common.m_Config->SetString(u"MAP_REVOLVES_MODE", u"NO");
    common.m_Config->SetString(u"MOVE_TYPE", u"CAR");
    common.m_Config->SetInt(u"LAST_VIEW_X", city.x);
    common.m_Config->SetInt(u"LAST_VIEW_Y", city.y);
    common.m_Config->SetInt(u"SCALE_NO", static_cast<int>(state.range(0)));
    {
        CWnd frame;
        frame.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 800, 480), nullptr);
        common.SaveWindowRect(&frame);
        frame.DestroyWindow();
    }
    CNaviEngine engine(&common);
    CDlgMainMap map(&common, &engine, nullptr);
    map.ResetResumeState();

    const CScreenBlit blit;

    fe.Then([&] {
        map.m_RegiPoint->Add(city.x + 60, city.y + 40, u"pin.bmp", CString(), u"青葉市役所", CString(),
                             CString());
        map.m_GoalPoint->Add(city.x + 80, city.y - 50, u"flag.bmp", CString(), u"ゴール", u"GOAL", CString());
        map.m_GoalPointCount = 1;
        // Following the vehicle: the map is drawn around it with its arrow mark on top.
        map.SetMode(MAP_MODE_CURRENT_POSITION);
        map.m_CarHeading = 30.0;
        const auto frame = [&] {
            map.m_MapRedraw = 1;
            map.RedrawMapImage();
            map.GetCanvas()->Redraw(SKIN_REDRAW_ALL);
        };
        frame();
        RunRatio(
            state, [&] { blit(); }, frame);
        map.m_Closing = 1;
        map.SendMessage(WM_CLOSE);
    });
    map.DoModal();

    common.SetConfigPath(u"");
}

} // namespace

BENCHMARK(BM_MainMapFrame)->Arg(2)->Arg(0)->Arg(11)->Unit(benchmark::kMillisecond);
