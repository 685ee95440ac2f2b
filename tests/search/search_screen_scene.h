// What the search screen tests share: the sample world written once per suite into a device, a test skin
// (one plain colour per bitmap, at the sizes of the screens' layout) in the program folder's
// "SYSTEM\BITMAP\QXIMG.DAT" with the click sound, and per test a headless front end, the common-services
// object, the engine on the sample world's default paths, and a full-screen frame whose rectangle every
// screen takes. The audio plays into a null sink on a driven clock, so that the clicks can be counted.
#pragma once

#include "common/common_services.h"
#include "common/gps_fix.h"
#include "engine/navi_engine.h"
#include "engine/program_data_paths.h"
#include "platform/audio/audio_output.h"
#include "platform/base/utf8.h"
#include "platform/windows/headless_front_end.h"
#include "platform/windows/window.h"
#include "search/search_dialog.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/sample_world_copy.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/config_file_writer.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/wave_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// CStrings in failure messages as their text.
inline void PrintTo(const CString& text, std::ostream* os) {
    *os << '"' << ToUtf8(text) << '"';
}

namespace search_test {

// Colours of the test skin that the tests look for.
constexpr COLORREF kBack = RGB(20, 40, 70);
constexpr COLORREF kRow = RGB(40, 90, 150);
constexpr COLORREF kRowOff = RGB(70, 70, 80);
constexpr COLORREF kPopupFrame = RGB(90, 60, 30);
constexpr COLORREF kWait = RGB(250, 250, 0);

inline std::string Solid(int width, int height, COLORREF colour) {
    return WriteBmp(width, height, 1, [](int, int) { return 0u; }, {Quad(colour), Quad(colour)});
}

// Adds the English skin's pictures with words (E_) as copies of the Japanese ones (J_): the same sizes.
inline void AddEnglishSkin(std::vector<std::pair<std::u16string, std::string>>& skin) {
    const std::size_t count = skin.size();
    for (std::size_t i = 0; i < count; ++i)
        if (skin[i].first.starts_with(u"J_"))
            skin.push_back({u"E_" + skin[i].first.substr(2), skin[i].second});
}

// Every bitmap the search screens name, at the size their layout leaves it.
inline std::vector<std::pair<std::u16string, std::string>> SearchSkin() {
    std::vector<std::pair<std::u16string, std::string>> skin = {
        {u"img_search_back.bmp", Solid(800, 480, kBack)},
        {u"img_title.bmp", Solid(490, 60, RGB(30, 70, 120))},
        {u"J_btn_jump_now_pos_search.bmp", Solid(125, 50, RGB(60, 130, 60))},
        {u"J_btn_jump_now_pos_search_dn.bmp", Solid(125, 50, RGB(30, 70, 30))},
        {u"J_btn_back_search.bmp", Solid(125, 50, RGB(140, 60, 60))},
        {u"J_btn_back_search_dn.bmp", Solid(125, 50, RGB(70, 30, 30))},
        {u"wait.bmp", Solid(50, 30, kWait)},
        {u"img_batte_06.bmp", Solid(32, 20, RGB(60, 200, 100))},
        // Result lists.
        {u"btn_next_page.bmp", Solid(100, 120, RGB(90, 90, 140))},
        {u"btn_next_page_dn.bmp", Solid(100, 120, RGB(45, 45, 70))},
        {u"btn_next_page_disable.bmp", Solid(100, 120, RGB(60, 60, 60))},
        {u"btn_prev_page.bmp", Solid(100, 120, RGB(90, 90, 140))},
        {u"btn_prev_page_dn.bmp", Solid(100, 120, RGB(45, 45, 70))},
        {u"btn_prev_page_disable.bmp", Solid(100, 120, RGB(60, 60, 60))},
        {u"btn_nextprev.bmp", Solid(100, 65, RGB(90, 90, 140))},
        {u"btn_nextprev_dn.bmp", Solid(100, 65, RGB(45, 45, 70))},
        {u"btn_nextprev_disable.bmp", Solid(100, 65, RGB(60, 60, 60))},
        {u"btn_result_list3.bmp", Solid(680, 66, kRow)},
        {u"btn_result_list3_dn.bmp", Solid(680, 66, RGB(20, 45, 75))},
        {u"btn_result_list3_disable.bmp", Solid(680, 66, kRowOff)},
        // Telephone numbers.
        {u"btn_input_base.bmp", Solid(96, 66, RGB(70, 70, 90))},
        {u"btn_input_base_dn.bmp", Solid(96, 66, RGB(200, 140, 40))},
        {u"img_input_number.bmp", Solid(500, 70, RGB(10, 10, 10))},
        {u"J_btn_search2.bmp", Solid(140, 56, RGB(60, 130, 60))},
        {u"J_btn_search2_dn.bmp", Solid(140, 56, RGB(30, 70, 30))},
        {u"btn_view_map2.bmp", Solid(500, 45, kRow)},
        {u"btn_view_map2_dn.bmp", Solid(500, 45, RGB(20, 45, 75))},
        {u"btn_view_map2_disable.bmp", Solid(500, 45, kRowOff)},
        // Latitude and longitude.
        {u"img_latlon_back.bmp", Solid(680, 150, RGB(40, 60, 90))},
        {u"img_latlon_up.bmp", Solid(66, 38, RGB(90, 140, 90))},
        {u"img_latlon_up_dn.bmp", Solid(66, 38, RGB(45, 70, 45))},
        {u"img_latlon_down.bmp", Solid(66, 38, RGB(140, 90, 90))},
        {u"img_latlon_down_dn.bmp", Solid(66, 38, RGB(70, 45, 45))},
        {u"J_btn_view_map.bmp", Solid(205, 60, RGB(60, 130, 60))},
        {u"J_btn_view_map_dn.bmp", Solid(205, 60, RGB(30, 70, 30))},
        {u"J_btn_get_latlon.bmp", Solid(200, 60, RGB(60, 100, 130))},
        {u"J_btn_get_latlon_dn.bmp", Solid(200, 60, RGB(30, 50, 65))},
        {u"img_dialog_frame2.bmp", Solid(20, 20, kPopupFrame)},
        {u"J_btn_dialog_ok2.bmp", Solid(120, 50, RGB(40, 160, 40))},
        {u"J_btn_dialog_ok2_dn.bmp", Solid(120, 50, RGB(0, 80, 0))},
    };
    for (int g = 0; g < 15; ++g) {
        const std::u16string number = {static_cast<char16_t>(u'0' + g / 10),
                                       static_cast<char16_t>(u'0' + g % 10)};
        skin.push_back({u"J_btn_genre_" + number + u".bmp", Solid(150, 115, RGB(50 + 10 * g, 100, 160))});
        skin.push_back({u"J_btn_genre_" + number + u"_dn.bmp", Solid(150, 115, RGB(20, 50, 80))});
    }
    AddEnglishSkin(skin);
    return skin;
}

constexpr const char16_t* kSkinArchive = u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT";
constexpr const char16_t* kClick = u"\\Storage Card\\SYSTEM\\VOICE\\click.wav";
constexpr const char16_t* kConfig = u"\\Storage Card\\tmp\\CONFIG.DAT";

inline void WriteSearchSkin(const CDeviceFiles& device) {
    PackArchiveDesc archive;
    for (const auto& [name, bytes] : SearchSkin())
        archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
    const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
    device.WriteFile(kSkinArchive, std::string(bytes.begin(), bytes.end()));

    WaveFileDesc click;
    click.samplesPerSec = 8000;
    click.samples = Pcm16(std::vector<std::int16_t>(400, 900));
    const std::vector<std::uint8_t> wave = WriteWave(click);
    device.WriteFile(kClick, std::string(wave.begin(), wave.end()));
}

// What a screen hands back through GetResult.
struct ScreenResult {
    bool chosen;
    MapPoint point;
    CString name;
    CString text;
};

inline ScreenResult ResultOf(const CSearchDialog& screen) {
    ScreenResult result{false, {0, 0}, CString(), CString()};
    result.chosen = screen.GetResult(&result.point, result.name, result.text) != FALSE;
    return result;
}

// The per-test world on the suite's device.
class SearchWorld {
public:
    explicit SearchWorld(bool withSkin = true) {
        if (withSkin)
            common.m_ImageCache.AddArchive(kSkinArchive);
        common.LoadClickSound(kClick);
        common.SetConfigPath(kConfig);
        NullSinkOptions options;
        options.drivenClock = true;
        options.rate = 8000;
        m_Sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_Sink);
        frame.CreateEx(0, nullptr, u"Maplark", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr);
        common.SaveWindowRect(&frame);
        engine = std::make_unique<CNaviEngine>(&common);
        // The sample world's data files as the start-up hands them over (the skin is the test's own); a bare
        // device has none.
        const ProgramDataPaths paths = GetProgramDataPaths(common, common.GetAppPath());
        if (common.FileExists(paths.dataFiles.back().path))
            HandProgramDataFiles(common, *engine, paths);
    }
    ~SearchWorld() {
        engine.reset();
        frame.DestroyWindow();
        SetAudioBackend(nullptr);
    }
    SearchWorld(const SearchWorld&) = delete;
    SearchWorld& operator=(const SearchWorld&) = delete;

    // Fixes a second apart standing at the point, published as the GPS receiver publishes them: route
    // following takes a position from the second on.
    void PublishFixesAt(const MapPoint& point, int count) {
        double latitude = 0.0;
        double longitude = 0.0;
        common.PointToLatLon(&point, &latitude, &longitude);
        for (int i = 0; i < count; ++i) {
            GpsFix fix;
            common.TokyoToJgd(latitude, longitude, &fix.latitude, &fix.longitude);
            fix.mapPoint = point;
            fix.time = 1000000 + m_FixTime++;
            fix.speed = 0.0;
            fix.course = 0.0;
            fix.quality = 1;
            fix.fixType = 3;
            fix.satellitesUsed = 6;
            fix.pdop = 1.5;
            fix.hdop = 1.0;
            CCommonServices::NotifyGpsListeners(&common, &fix);
        }
    }

    // The clicks heard so far (each 50 ms long).
    int Clicks() {
        m_Sink->Advance(60);
        int clicks = 0;
        for (const PlayedSound& sound : m_Sink->Played())
            clicks += sound.source == SoundSource::PlaySound ? 1 : 0;
        return clicks;
    }

    CHeadlessFrontEnd fe;
    CCommonServices common;
    CWnd frame;
    std::unique_ptr<CNaviEngine> engine;

private:
    std::shared_ptr<CNullAudioSink> m_Sink;
    std::int64_t m_FixTime = 0;
};

// A suite on the sample world with the test skin and a settings file that allows 50 nearby results.
class SearchScreenTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_Device = std::make_unique<CTempDevice>();
        CopySampleWorld(*s_Device);
        WriteSearchSkin(*s_Device);
        s_Device->WriteFile(kConfig, WriteConfigFile({{{u"SEARCH_MAX_AREA", u"50"}}}));
    }
    static void TearDownTestSuite() { s_Device.reset(); }

    COLORREF At(int x, int y) const { return world.fe.ScreenPixel(x, y); }
    // Queues a picture of the screen as it stands then.
    void Shot(const char* name) { world.fe.Shot((pictures / name).string()); }

    static inline std::unique_ptr<CTempDevice> s_Device;
    SearchWorld world;
    CHeadlessFrontEnd& fe = world.fe;
    CPictureFolder pictures{"search-screens"};
};

} // namespace search_test
