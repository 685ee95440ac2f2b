// What the tests of the shell's screens share: the sample world on a device whose program folder also holds
// the shell's skin bitmaps (plain colours, so that a test can tell every control by its colour) in
// "SYSTEM\BITMAP\QXIMG.DAT", a click sound and the "navi06.wav" prompt; per test a headless front end, the
// common-services object with a fresh settings store, and the engine facade.
#pragma once

#include "common/common_services.h"
#include "common/config_file.h"
#include "engine/navi_engine.h"
#include "platform/audio/audio_output.h"
#include "platform/windows/headless_front_end.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/sample_world_copy.h"
#include "tests/fixtures/temp_device.h"
#include "tests/skin/skin_screen_test_support.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/wave_writer.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace app_test {

using skin_screen_test::BatteryColour;
using skin_screen_test::CornerMask;
using skin_screen_test::Solid;

constexpr COLORREF kSplash = RGB(200, 220, 240);
constexpr COLORREF kAttention = RGB(60, 30, 90);
constexpr COLORREF kOk = RGB(40, 160, 40);
constexpr COLORREF kOkEnglish = RGB(40, 200, 160);
constexpr COLORREF kCancel = RGB(160, 40, 40);
constexpr COLORREF kWait = RGB(250, 250, 0);
constexpr COLORREF kFrame = RGB(90, 60, 30);
constexpr COLORREF kMenuBack = RGB(20, 40, 70);
constexpr COLORREF kTitle = RGB(10, 80, 140);
constexpr COLORREF kJumpNowPos = RGB(0, 140, 90);
constexpr COLORREF kBack = RGB(140, 90, 0);
constexpr COLORREF kEnd = RGB(170, 30, 60);
constexpr COLORREF kGpsInfo = RGB(30, 110, 170);
constexpr COLORREF kSettingBack = RGB(35, 35, 45);
constexpr COLORREF kChoiceOff = RGB(70, 70, 80);
constexpr COLORREF kChoiceOn = RGB(30, 130, 220);
constexpr COLORREF kVolume = RGB(90, 90, 110);
constexpr COLORREF kInitialize = RGB(150, 60, 20);
constexpr COLORREF kUpdate = RGB(20, 110, 60);
constexpr COLORREF kSky = RGB(10, 30, 60);
constexpr COLORREF kDataLine = RGB(40, 60, 90);
// Feature button NN of the menu (1 .. 12).
inline COLORREF MenuColour(int button) {
    return RGB(60 + 12 * button, 150 - 6 * button, 90 + 8 * button);
}
// The volume level pictures: half as wide as the level, and 2 pixels more.
inline COLORREF VolumeLevelColour() {
    return RGB(240, 160, 20);
}
// Satellite icons by signal: grey, red, yellow, green.
inline COLORREF SatelliteColour(int icon) {
    constexpr COLORREF colours[4] = {RGB(128, 128, 128), RGB(220, 50, 50), RGB(230, 200, 30),
                                     RGB(40, 200, 60)};
    return colours[icon];
}

// A round sky chart: dark inside the horizon with rings at 30 and 60 degrees, the corners outside.
inline std::string SkyChart() {
    return WriteBmp(320, 320, 8,
                    [](int x, int y) -> std::uint32_t {
                        const int dx = x - 161;
                        const int dy = y - 161;
                        const int r2 = dx * dx + dy * dy;
                        if (r2 > 121 * 121)
                            return 0;
                        for (const int ring : {40, 80, 120})
                            if (std::abs(r2 - ring * ring) < ring * 2)
                                return 2;
                        return 1;
                    },
                    {Quad(RGB(35, 35, 45)), Quad(kSky), Quad(RGB(120, 160, 200))});
}

inline std::vector<std::pair<std::u16string, std::string>> ShellSkin() {
    std::vector<std::pair<std::u16string, std::string>> skin = {
        {u"splash.bmp", Solid(800, 480, kSplash)},
        {u"img_attention.bmp", Solid(800, 480, kAttention)},
        {u"wait.bmp", Solid(50, 30, kWait)},
        {u"wait_mask.bmp", CornerMask(50, 30)},
        {u"img_dialog_frame.bmp", Solid(40, 30, kFrame)},
        {u"img_dialog_title.bmp", Solid(50, 36, RGB(0, 0, 160))},
        {u"img_menu_back.bmp", Solid(800, 480, kMenuBack)},
        {u"img_setting_back.bmp", Solid(800, 480, kSettingBack)},
        {u"img_title.bmp", Solid(480, 56, kTitle)},
        {u"img_batte_mask.bmp", CornerMask(32, 20)},
        {u"btn_settingsel.bmp", Solid(180, 45, kChoiceOff)},
        {u"btn_settingsel_on.bmp", Solid(180, 45, kChoiceOn)},
        {u"btn_settingsel_dn.bmp", Solid(180, 45, RGB(200, 200, 200))},
        {u"btn_vol.bmp", Solid(45, 50, kVolume)},
        {u"btn_vol_dn.bmp", Solid(45, 50, RGB(50, 50, 60))},
        {u"btn_initialize.bmp", Solid(170, 55, kInitialize)},
        {u"btn_initialize_dn.bmp", Solid(170, 55, RGB(90, 30, 10))},
        {u"btn_update.bmp", Solid(170, 55, kUpdate)},
        {u"btn_update_dn.bmp", Solid(170, 55, RGB(10, 60, 30))},
        {u"img_layout_satellite.bmp", SkyChart()},
        {u"img_layout_satellite_mask.bmp", Solid(320, 320, RGB(255, 255, 255))},
    };
    // The pictures and buttons with the language's prefix, in Japanese and (for the OK button) English.
    const std::pair<const char16_t*, std::string> languageBitmaps[] = {
        {u"btn_dialog_ok.bmp", Solid(120, 50, kOk)},
        {u"btn_dialog_ok_dn.bmp", Solid(120, 50, RGB(0, 80, 0))},
        {u"btn_dialog_ok_mask.bmp", CornerMask(120, 50)},
        {u"btn_dialog_cancel.bmp", Solid(120, 50, kCancel)},
        {u"btn_dialog_cancel_dn.bmp", Solid(120, 50, RGB(80, 0, 0))},
        {u"btn_dialog_cancel_mask.bmp", CornerMask(120, 50)},
        {u"btn_jump_now_pos_search.bmp", Solid(120, 50, kJumpNowPos)},
        {u"btn_jump_now_pos_search_dn.bmp", Solid(120, 50, RGB(0, 70, 45))},
        {u"btn_back_search.bmp", Solid(120, 50, kBack)},
        {u"btn_back_search_dn.bmp", Solid(120, 50, RGB(70, 45, 0))},
        {u"btn_end.bmp", Solid(140, 60, kEnd)},
        {u"btn_end_dn.bmp", Solid(140, 60, RGB(85, 15, 30))},
        {u"btn_gps_info.bmp", Solid(140, 60, kGpsInfo)},
        {u"btn_gps_info_dn.bmp", Solid(140, 60, RGB(15, 55, 85))},
        {u"img_satellite_info_title.bmp", Solid(350, 33, kTitle)},
    };
    for (const auto& [name, bytes] : languageBitmaps)
        skin.push_back({std::u16string(u"J_") + name, bytes});
    skin.push_back({u"E_btn_dialog_ok.bmp", Solid(120, 50, kOkEnglish)});
    skin.push_back({u"E_btn_dialog_ok_dn.bmp", Solid(120, 50, RGB(0, 80, 60))});
    skin.push_back({u"E_btn_dialog_ok_mask.bmp", CornerMask(120, 50)});
    for (const char16_t* line : {u"date", u"time", u"lat", u"lon", u"speed", u"high", u"hdop", u"count"})
        skin.push_back(
            {u"J_img_satellite_info_" + std::u16string(line) + u".bmp", Solid(350, 33, kDataLine)});
    for (int button = 1; button <= 12; ++button) {
        const std::u16string name =
            u"btn_menu_" + std::u16string(1, u'0' + button / 10) + std::u16string(1, u'0' + button % 10);
        skin.push_back({name + u".bmp", Solid(180, 100, MenuColour(button))});
        skin.push_back({name + u"_dn.bmp", Solid(180, 100, RGB(220, 220, 220))});
        skin.push_back({name + u"_mask.bmp", CornerMask(180, 100)});
    }
    for (int level = 0; level <= 100; level += 10) {
        const std::u16string digits = {u'0', static_cast<char16_t>(u'0' + level / 100),
                                       static_cast<char16_t>(u'0' + level / 10 % 10), u'0'};
        skin.push_back(
            {u"img_vol_" + digits.substr(1) + u".bmp", Solid(level / 2 + 2, 50, VolumeLevelColour())});
    }
    for (int frame = 0; frame <= 10; ++frame) {
        const std::u16string digits = {static_cast<char16_t>(u'0' + frame / 10),
                                       static_cast<char16_t>(u'0' + frame % 10)};
        skin.push_back({u"img_progress_" + digits + u".bmp", Solid(30 + 30 * frame, 20, RGB(250, 200, 40))});
    }
    for (int icon = 0; icon < 4; ++icon) {
        const std::u16string digits = {u'0', static_cast<char16_t>(u'0' + icon)};
        skin.push_back({u"img_gps_sat" + digits + u".bmp", Solid(24, 24, SatelliteColour(icon))});
        skin.push_back({u"img_gps_sat" + digits + u"_mask.bmp", CornerMask(24, 24)});
    }
    for (int icon = 0; icon <= 6; ++icon)
        skin.push_back({u"img_batte_0" + std::u16string(1, static_cast<char16_t>(u'0' + icon)) + u".bmp",
                        Solid(32, 20, BatteryColour(icon))});
    return skin;
}

inline std::string Bytes(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline constexpr char16_t kConfigPath[] = u"\\ResidentFlash\\KT-482\\SYSTEM\\TMP\\CONFIG.DAT";
inline constexpr char16_t kSkinArchive[] = u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT";
inline constexpr char16_t kVoiceArchive[] = u"\\Storage Card\\SYSTEM\\VOICE\\JP\\QXVOICE.DAT";

// A modal owner over the whole screen for the screens under test, as the main map is for the program: it
// remembers the screen's rectangle, which every screen takes.
class CScreenOwner : public CDialog {
public:
    explicit CScreenOwner(CCommonServices* common) : CDialog(0, nullptr), m_Common(common) {}
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_Common->SetFullScreen(this, 800, 480);
        m_Common->SaveWindowRect(this);
        return TRUE;
    }

private:
    CCommonServices* m_Common;
};

// The sample world and the shell's skin, written once for a suite; a front end, common services with a
// fresh settings store and an engine per test.
class AppScreenTest : public testing::Test {
protected:
    // Once for the whole test program, as the sample world takes seconds to write; the device goes when the
    // program's tests have ended (app_test_world.cpp).
    static void SetUpTestSuite() {
        if (s_Device)
            return;
        s_Device = std::make_unique<CTempDevice>();
        CopySampleWorld(*s_Device);
        PackArchiveDesc archive;
        for (const auto& [name, bytes] : ShellSkin())
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        s_Device->WriteFile(kSkinArchive, Bytes(WritePackArchive(archive)));

        WaveFileDesc click;
        click.samplesPerSec = 8000;
        click.samples = Pcm16(std::vector<std::int16_t>(400, 900));
        s_Device->WriteFile(u"\\Storage Card\\SYSTEM\\VOICE\\click.wav", Bytes(WriteWave(click)));
        PackArchiveDesc voices;
        voices.members.push_back({u"J_navi06.wav", WriteWave(click), {}, {}});
        s_Device->WriteFile(kVoiceArchive, Bytes(WritePackArchive(voices)));
    }

public:
    static void ReleaseDevice() { s_Device.reset(); }

protected:
    AppScreenTest() {
        std::filesystem::remove(s_Device->HostPath(kConfigPath));
        common.m_ImageCache.AddArchive(kSkinArchive);
        common.LoadClickSound(u"\\Storage Card\\SYSTEM\\VOICE\\click.wav");
        common.SetVoiceArchive(0, kVoiceArchive);
        common.SetSoundOn(TRUE);
        common.SetConfigPath(kConfigPath);
        NullSinkOptions options;
        options.drivenClock = true;
        options.rate = 8000;
        m_Sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_Sink);
        engine = std::make_unique<CNaviEngine>(&common);
    }
    ~AppScreenTest() override {
        engine.reset();
        common.StopVoice(VOICE_STOP_STOP);
        common.SetConfigPath(CString());
        SetAudioBackend(nullptr);
    }

    // The clicks heard so far (one that comes while another sounds is dropped).
    int Clicks() { return Played(SoundSource::PlaySound); }
    // Whether a voice prompt has started playing so far; its worker thread is given a moment (of real time)
    // to start.
    bool WaitForPrompt() {
        for (int i = 0; i < 400 && Played(SoundSource::WaveOut) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return Played(SoundSource::WaveOut) > 0;
    }
    int Prompts() { return Played(SoundSource::WaveOut); }
    int Played(SoundSource source) {
        m_Sink->Advance(60);
        int count = 0;
        for (const PlayedSound& sound : m_Sink->Played())
            count += sound.source == source ? 1 : 0;
        return count;
    }
    CString Setting(const char16_t* key) const { return common.m_Config->GetString(key); }
    void SetSetting(const char16_t* key, const char16_t* value) { common.m_Config->SetString(key, value); }
    COLORREF At(int x, int y) const { return fe.ScreenPixel(x, y); }
    // Queues a picture of the screen for a person to look at.
    void Shot(const char* name) { fe.Shot((pictures / name).string()); }
    const CDeviceFiles& Device() const { return *s_Device; }

    // Queues the opening of the screen over the owner; result gets its end code, and the owner ends with it.
    void Open(CDialog& screen) {
        fe.Then([this, &screen] {
            result = screen.DoModal();
            endedAt = fe.Now();
            owner.EndDialog(0);
        });
    }
    // Runs the owner with the steps queued until the screen opened by Open has ended.
    void Run() { owner.DoModal(); }

    static inline std::unique_ptr<CTempDevice> s_Device;
    CHeadlessFrontEnd fe;
    CCommonServices common;
    std::unique_ptr<CNaviEngine> engine;
    CPictureFolder pictures{"maplark-app-screens"};
    CScreenOwner owner{&common};
    INT_PTR result = -99;
    // The clock when the screen ended.
    DWORD endedAt = 0;

private:
    std::shared_ptr<CNullAudioSink> m_Sink;
};

} // namespace app_test
