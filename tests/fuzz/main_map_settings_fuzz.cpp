// The settings file as the main map reads it when the view runs the map again on the same engine (after a
// factory reset): a first map with the day sky opens and closes, then a second one reads the damaged
// settings, draws its first frame and closes, storing its settings back.
#include "common/common_services.h"
#include "common/image_object.h"
#include "engine/navi_engine.h"
#include "mainmap/dlg_main_map.h"
#include "platform/files/file_system.h"
#include "platform/windows/headless_front_end.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/sample_world.h"

#include <cstdio>
#include <memory>

namespace {

constexpr const char16_t* kSettings = u"\\Storage Card\\tmp\\CONFIG.DAT";

// The sky pictures of the skin, put into the cache by name, as the map asks for them.
void AddSkyPictures(CCommonServices& common) {
    for (const char16_t* name : {u"img_sky_02.bmp", u"img_sky_04.bmp", u"img_sky_mask.bmp"}) {
        FILE* file = std::tmpfile();
        if (file == nullptr) {
            return;
        }
        const std::string bmp = WriteBmp(16, 8, 24, [](int, int) { return RGB(120, 160, 220); });
        std::fwrite(bmp.data(), 1, bmp.size(), file);
        std::rewind(file);
        CImageObject* image = common.m_ImageCache.AddImage(new CImageObject(file, 0),
                                                           common.GetAppPath() + u"SYSTEM\\BITMAP\\" + name);
        std::fclose(file);
        // The map's own holds are the only ones left, so the pictures go when the map gives them back.
        common.m_ImageCache.ReleaseImage(image);
    }
}

// Runs one main map on the engine until its first steps are done, then closes it through its flag.
void RunMap(CHeadlessFrontEnd& fe, CCommonServices& common, CNaviEngine& engine) {
    CDlgMainMap map(&common, &engine, nullptr);
    map.ResetResumeState();
    fe.Then([&map] {
        map.SendMessage(WM_PAINT);
        map.m_Closing = 1;
        map.SendMessage(WM_CLOSE);
    });
    map.DoModal();
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const ConfigFileDesc birdsEye{.entries = {{u"MOVE_TYPE", u"CAR"}, {u"SCALE_NO", u"4"}}};
    const ConfigFileDesc night{.entries = {{u"MAP_VIEW_MODE", u"3D"},
                                           {u"DAY_NIGHT_COND", u"NIGHT"},
                                           {u"SWITCH_DAY_NIGHT_MODE", u"NO"},
                                           {u"LAST_VIEW_X", u"2147483647"},
                                           {u"LAST_VIEW_Y", u"-2147483648"},
                                           {u"SCALE_NO", u"400"}}};
    ConfigFileDesc cut = night;
    cut.cutAfter = 120;
    return {WriteConfigFile(birdsEye), WriteConfigFile(night), WriteConfigFile(cut), WriteConfigFile({})};
}

// The sample world as the program folder, written once for the whole run: it takes longer than an input may.
void FuzzSetUp() {
    WriteSampleWorld(FuzzDevice());
}

void FuzzOne(std::string_view bytes) {
    CHeadlessFrontEnd fe;
    CCommonServices common;
    CreateDirectory(u"\\Storage Card\\tmp", nullptr);
    CWnd frame;
    frame.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 800, 480), nullptr);
    common.SaveWindowRect(&frame);
    frame.DestroyWindow();
    AddSkyPictures(common);
    CNaviEngine engine(&common);

    // The first map, by day in bird's-eye view: the engine draws its sky from the map's pictures.
    FuzzDevice().WriteFile(
        kSettings, WriteConfigFile({.entries = {{u"MAP_VIEW_MODE", u"3D"}, {u"DAY_NIGHT_COND", u"DAY"}}}));
    common.SetConfigPath(kSettings);
    RunMap(fe, common, engine);

    // The second map on the same engine reads the damaged settings.
    common.SetConfigPath(u"");
    FuzzDevice().WriteFile(kSettings, bytes);
    common.SetConfigPath(kSettings);
    RunMap(fe, common, engine);
    common.SetConfigPath(u"");
}
