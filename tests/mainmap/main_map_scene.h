// What the main map's tests share: the sample world at the engine's default paths (its style sheet also where
// the main map looks for it), a small skin of solid bitmaps for the controls the tests look at (every other
// bitmap is missing, as it may be on a device), factory-like settings, the common services, the engine and
// the dialog on the headless front end.
#pragma once

#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/navi_engine.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/headless_front_end.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/sample_world_copy.h"
#include "tests/fixtures/temp_device.h"
#include "tests/skin/skin_screen_test_support.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_factory.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace main_map_test {

constexpr COLORREF kNorthButton = RGB(0, 0, 200);
constexpr COLORREF kHeadingButton = RGB(0, 200, 0);
constexpr COLORREF kBirdButton = RGB(200, 0, 200);
constexpr COLORREF kDayBar = RGB(90, 110, 140);
constexpr COLORREF kNightBar = RGB(20, 20, 60);
constexpr COLORREF kMenuButton = RGB(250, 130, 0);
constexpr COLORREF kNowPos = RGB(255, 0, 255);
constexpr COLORREF kPin = RGB(0, 160, 160);
constexpr COLORREF kGoalFlag = RGB(220, 0, 0);
constexpr COLORREF kStartFlag = RGB(0, 120, 255);
constexpr COLORREF kNameBox = RGB(204, 204, 255);
constexpr COLORREF kPopupFrame = RGB(30, 60, 90);
constexpr COLORREF kSubMenu = RGB(120, 120, 0);
// The flat vehicle icons of set 0 for the sectors 0 and 1.
constexpr COLORREF kCarSector0 = RGB(10, 200, 10);
constexpr COLORREF kCarSector1 = RGB(200, 200, 10);
// The reception icons by level, the clock frame and the scale button.
constexpr COLORREF kGpsLevels[4] = {RGB(90, 90, 90), RGB(160, 40, 40), RGB(160, 120, 40), RGB(40, 140, 60)};
constexpr COLORREF kClockFrame = RGB(30, 30, 30);
constexpr COLORREF kScaleButton = RGB(50, 50, 110);

using skin_screen_test::Solid;

inline std::vector<std::pair<std::u16string, std::string>> MainMapSkin() {
    std::vector<std::pair<std::u16string, std::string>> skin = {
        {u"btn_change_north.bmp", Solid(50, 50, kNorthButton)},
        {u"btn_change_heading_up.bmp", Solid(50, 50, kHeadingButton)},
        {u"btn_change_bird_view.bmp", Solid(50, 50, kBirdButton)},
        {u"img_information_bar.bmp", Solid(800, 53, kDayBar)},
        {u"img_information_barn.bmp", Solid(800, 53, kNightBar)},
        {u"J_btn_menu.bmp", Solid(70, 48, kMenuButton)},
        {u"btn_sub_menu.bmp", Solid(66, 48, kSubMenu)},
        {u"btn_sub_menu_hide.bmp", Solid(66, 48, RGB(60, 60, 0))},
        {u"img_now_posi_00.bmp", Solid(20, 20, kNowPos)},
        {u"img_now_posi_01.bmp", Solid(20, 20, kNowPos)},
        {u"pin.bmp", Solid(16, 16, kPin)},
        {u"flag_goal.bmp", Solid(18, 36, kGoalFlag)},
        {u"flag_start.bmp", Solid(18, 36, kStartFlag)},
        {u"img_dialog_frame2.bmp", Solid(20, 20, kPopupFrame)},
        {u"img_navi_dialog_frame.bmp", Solid(370, 400, RGB(40, 40, 40))},
        {u"J_btn_navi_real.bmp", Solid(110, 60, RGB(0, 90, 0))},
        {u"J_btn_navi_real_walk.bmp", Solid(110, 60, RGB(0, 150, 90))},
        {u"J_btn_view_route_bk1.bmp", Solid(320, 310, RGB(20, 20, 80))},
        {u"img_now_posi_car00_00.bmp", Solid(102, 102, kCarSector0)},
        {u"img_now_posi_car00_01.bmp", Solid(102, 102, kCarSector1)},
    };
    for (int level = 0; level < 4; ++level)
        skin.push_back({u"btn_gps_quality_0" + std::u16string(1, char16_t(u'0' + level)) + u".bmp",
                        Solid(110, 60, kGpsLevels[level])});
    skin.push_back({u"img_time_frame.bmp", Solid(90, 32, kClockFrame)});
    skin.push_back({u"btn_change_scale.bmp", Solid(66, 30, kScaleButton)});
    for (int frame = 0; frame <= 10; ++frame) {
        const std::string name =
            "img_progress_" + std::string(frame < 10 ? "0" : "") + std::to_string(frame) + ".bmp";
        skin.push_back({std::u16string(name.begin(), name.end()), Solid(40, 40, RGB(frame * 20, 0, 0))});
    }
    return skin;
}

// The sample world and the skin, written once for a suite.
class MainMapScene : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Device = std::make_unique<CTempDevice>();
        CopySampleWorld(*s_Device);
        // The screens start without stored points: no factory point file stands in for one that a test
        // leaves out of the working folder.
        for (const char16_t* name : {u"POINTPIN.DAT", u"POINTGOAL.DAT", u"POINTSTART.DAT", u"POINTWAY.DAT"})
            std::filesystem::remove(s_Device->HostPath(std::u16string(SAMPLE_WORLD_FACTORY_FOLDER) + name));
        PackArchiveDesc archive;
        for (const auto& [name, bytes] : MainMapSkin())
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
        s_Device->WriteFile(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT",
                            std::string(bytes.begin(), bytes.end()));
    }
    static void TearDownTestSuite() { s_Device.reset(); }

    MainMapScene() {
        m_Common.m_ImageCache.AddArchive(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT");
        // The working folder, which the start-up makes.
        std::filesystem::create_directories(s_Device->HostPath(u"\\Storage Card\\tmp"));
        // Factory-like settings: a flat north-up map of the city by car at the third scale.
        const MapPoint city = City();
        WriteSettings({{u"MAP_VIEW_MODE", u"2D"},
                       {u"MAP_REVOLVES_MODE", u"NO"},
                       {u"MOVE_TYPE", u"CAR"},
                       {u"DAY_NIGHT_COND", u"DAY"},
                       {u"LAST_VIEW_X", Decimal(city.x)},
                       {u"LAST_VIEW_Y", Decimal(city.y)},
                       {u"SCALE_NO", u"2"}});
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
        // The rectangle every screen takes: the whole 800 x 480 screen, as the view leaves it at start.
        CWnd frame;
        frame.CreateEx(0, nullptr, nullptr, WS_POPUP, CRect(0, 0, 800, 480), nullptr);
        m_Common.SaveWindowRect(&frame);
        frame.DestroyWindow();
    }
    ~MainMapScene() override {
        m_Map.reset();
        m_Engine.reset();
        m_Common.SetConfigPath(u"");
        std::error_code ignored;
        std::filesystem::remove(s_Device->HostPath(u"\\Storage Card\\tmp\\CONFIG.DAT"), ignored);
    }

    // Writes the settings file with these entries and binds the store to it.
    void WriteSettings(const std::vector<ConfigFileEntry>& entries) {
        m_Common.SetConfigPath(u"");
        ConfigFileDesc desc;
        desc.entries = entries;
        s_Device->WriteFile(u"\\Storage Card\\tmp\\CONFIG.DAT", WriteConfigFile(desc));
        m_Common.SetConfigPath(m_Common.GetTmpPath() + u"CONFIG.DAT");
    }
    static std::u16string Decimal(int value) {
        const std::string text = std::to_string(value);
        return std::u16string(text.begin(), text.end());
    }
    static MapPoint City() {
        CNaviCommon common;
        MapPoint point{0, 0};
        common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &point);
        return point;
    }
    void Set(const char16_t* key, const char16_t* value) { m_Common.m_Config->SetString(key, value); }
    CString Get(const char16_t* key) { return m_Common.m_Config->GetString(key); }

    // Builds the dialog (after the settings of the test) and runs it: the steps queued by the test run
    // inside, then the map is closed through its closing flag. Answers DoModal's result.
    INT_PTR Run(const std::function<void()>& steps = {}) {
        // One map at a time, as the view runs it.
        m_Map.reset();
        m_Map = m_MakeMap ? m_MakeMap() : std::make_unique<CDlgMainMap>(&m_Common, m_Engine.get(), nullptr);
        m_Map->ResetResumeState();
        if (steps)
            steps();
        fe.Then([this] {
            m_Map->m_Closing = 1;
            m_Map->SendMessage(WM_CLOSE);
        });
        return m_Map->DoModal();
    }
    // Repaints the map image and the whole canvas, as a paint message does.
    void Repaint() { m_Map->SendMessage(WM_PAINT); }
    COLORREF At(int x, int y) const { return fe.ScreenPixel(x, y); }
    // The screen point of a map point in the view last drawn.
    POINT ScreenOf(MapPoint point) const {
        POINT screen{};
        m_Engine->MapToScreen(&point, &screen, 1);
        return screen;
    }
    bool Shown(const CSkinControl* control) const { return control->IsVisible(); }

    static inline std::unique_ptr<CTempDevice> s_Device;
    CHeadlessFrontEnd fe;
    CCommonServices m_Common;
    std::unique_ptr<CNaviEngine> m_Engine;
    std::unique_ptr<CDlgMainMap> m_Map;
    // Makes the map that Run runs, for a test that needs a derived one; the plain map without it.
    std::function<std::unique_ptr<CDlgMainMap>()> m_MakeMap;
};

} // namespace main_map_test
