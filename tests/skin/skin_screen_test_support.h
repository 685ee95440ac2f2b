// What the tests of the screens' shared base share: a device whose program folder holds the screens' skin
// bitmaps in "SYSTEM\BITMAP\QXIMG.DAT" and a click sound, the common-services object that reads them, and a
// screen (a real modal dialog on the headless front end) that a test builds and that records what the base
// tells it.
#pragma once

#include "common/common_services.h"
#include "platform/audio/audio_output.h"
#include "platform/devices/power_status.h"
#include "platform/windows/headless_front_end.h"
#include "skin/skin_canvas.h"
#include "skin/skin_dialog.h"
#include "skin/skin_picture.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/pack_archive_writer.h"
#include "tools/writers/wave_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skin_screen_test {

constexpr COLORREF kBackdrop = RGB(0, 96, 96);
constexpr COLORREF kFrame = RGB(90, 60, 30);
constexpr COLORREF kFrame2 = RGB(30, 60, 90);
constexpr COLORREF kTitle = RGB(0, 0, 160);
constexpr COLORREF kOk = RGB(40, 160, 40);
constexpr COLORREF kCancel = RGB(160, 40, 40);
constexpr COLORREF kWait = RGB(250, 250, 0);
constexpr COLORREF kPowerOffBack = RGB(20, 20, 20);
constexpr COLORREF kSplash = RGB(200, 220, 240);
constexpr COLORREF kPowerOffButton = RGB(0, 120, 200);
constexpr COLORREF kPowerOffButtonDown = RGB(0, 60, 100);
// The keys of the on-screen keyboard: normal, pressed and disabled.
constexpr COLORREF kKey = RGB(70, 70, 90);
constexpr COLORREF kKeyDown = RGB(200, 140, 40);
constexpr COLORREF kKeyOff = RGB(45, 45, 50);
// The battery icons, by their number: 00 to 05 by charge, 06 on external power.
inline COLORREF BatteryColour(int icon) {
    return RGB(30 * icon + 10, 200 - 25 * icon, 100);
}

// Where a screen puts its battery icon.
constexpr int kBatteryX = 760;
constexpr int kBatteryY = 12;

inline std::string Solid(int width, int height, COLORREF colour) {
    // Two colours of one: a 1-bit picture stays small however large it is.
    return WriteBmp(width, height, 1, [](int, int) { return 0u; }, {Quad(colour), Quad(colour)});
}

// A mask that shows the picture except in its corners.
inline std::string CornerMask(int width, int height) {
    return WriteBmp(width, height, 1,
                    [=](int x, int y) {
                        const bool corner = (x < 4 || x >= width - 4) && (y < 4 || y >= height - 4);
                        return corner ? 0u : 1u;
                    },
                    {Quad(RGB(0, 0, 0)), Quad(RGB(255, 255, 255))});
}

inline std::vector<std::pair<std::u16string, std::string>> ScreenSkin() {
    std::vector<std::pair<std::u16string, std::string>> bitmaps = {
        {u"backdrop.bmp", Solid(8, 8, kBackdrop)},
        {u"img_batte_mask.bmp", CornerMask(32, 20)},
        {u"img_dialog_frame.bmp", Solid(40, 30, kFrame)},
        {u"img_dialog_frame2.bmp", Solid(20, 20, kFrame2)},
        {u"img_dialog_title.bmp", Solid(50, 36, kTitle)},
        {u"btn_ok.bmp", Solid(120, 50, kOk)},
        {u"btn_ok_dn.bmp", Solid(120, 50, RGB(0, 80, 0))},
        {u"btn_cancel.bmp", Solid(120, 50, kCancel)},
        {u"btn_cancel_dn.bmp", Solid(120, 50, RGB(80, 0, 0))},
        {u"btn_mask.bmp", CornerMask(120, 50)},
        {u"wait.bmp", Solid(50, 30, kWait)},
        {u"wait_mask.bmp", CornerMask(50, 30)},
        {u"img_poweroff_check.bmp", Solid(800, 480, kPowerOffBack)},
        {u"splash.bmp", Solid(800, 480, kSplash)},
        {u"J_btn_poweroff.bmp", Solid(100, 50, kPowerOffButton)},
        {u"J_btn_poweroff_dn.bmp", Solid(100, 50, kPowerOffButtonDown)},
        {u"btn_mask_01.bmp", CornerMask(100, 50)},
        {u"key.bmp", Solid(70, 60, kKey)},
        {u"key_dn.bmp", Solid(70, 60, kKeyDown)},
        {u"key_off.bmp", Solid(70, 60, kKeyOff)},
        {u"key_mask.bmp", CornerMask(70, 60)},
    };
    for (int icon = 0; icon <= 6; ++icon)
        bitmaps.push_back({u"img_batte_0" + std::u16string(1, static_cast<char16_t>(u'0' + icon)) + u".bmp",
                           Solid(32, 20, BatteryColour(icon))});
    return bitmaps;
}

// The program folder with the skin and the click, and the common-services object that reads them. The
// audio plays into a null sink on a driven clock, so that the test can count the clicks.
class ScreenWorld {
public:
    ScreenWorld() {
        PackArchiveDesc archive;
        for (const auto& [name, bytes] : ScreenSkin())
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
        device.WriteFile(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT",
                         std::string(bytes.begin(), bytes.end()));
        common.m_ImageCache.AddArchive(u"\\Storage Card\\SYSTEM\\BITMAP\\QXIMG.DAT");

        WaveFileDesc click;
        click.samplesPerSec = 8000;
        click.samples = Pcm16(std::vector<std::int16_t>(400, 900));
        const std::vector<std::uint8_t> wave = WriteWave(click);
        device.WriteFile(u"\\Storage Card\\SYSTEM\\VOICE\\click.wav", std::string(wave.begin(), wave.end()));
        common.LoadClickSound(u"\\Storage Card\\SYSTEM\\VOICE\\click.wav");

        NullSinkOptions options;
        options.drivenClock = true;
        options.rate = 8000;
        m_sink = std::make_shared<CNullAudioSink>(options);
        SetAudioBackend(m_sink);
    }
    ~ScreenWorld() { SetAudioBackend(nullptr); }
    ScreenWorld(const ScreenWorld&) = delete;
    ScreenWorld& operator=(const ScreenWorld&) = delete;

    // The clicks heard so far (each click is 50 ms long; one that comes while another sounds is dropped).
    int Clicks() {
        m_sink->Advance(60);
        int clicks = 0;
        for (const PlayedSound& sound : m_sink->Played())
            clicks += sound.source == SoundSource::PlaySound ? 1 : 0;
        return clicks;
    }

    CTempDevice device;
    CCommonServices common;

private:
    std::shared_ptr<CNullAudioSink> m_sink;
};

// A full-screen screen of the program: OnInitDialog remembers the screen's rectangle (which every screen
// takes), makes the canvas with a backdrop, lets the test build its controls and draws them all. What the
// base tells it is recorded in events: "repeat <phase> <parameter> at <tick>", "power-off opening",
// "power-off closed <result>", "power-off closing".
class CTestSkinScreen : public CSkinDialog {
public:
    CTestSkinScreen(CCommonServices* common, CWnd* parent = nullptr) : CSkinDialog(0, common, parent) {}

    std::function<void(CTestSkinScreen&)> build;
    std::vector<std::string> events;

    // The base's protected parts, for the tests.
    using CSkinDialogBase::GetBitmapPath;
    using CSkinDialogBase::m_BatteryIconName;
    using CSkinDialogBase::m_Canvas;
    using CSkinDialogBase::m_Input;
    using CSkinDialogBase::m_PendingKey;
    using CSkinDialogBase::m_SkinBtnPopup;
    using CSkinDialogBase::m_SkinImgPopupBack;
    using CSkinDialogBase::m_SkinPicPopupFrame;
    using CSkinDialogBase::m_SkinPicPopupTitle;
    using CSkinDialogBase::m_SkinPicPowerM;
    using CSkinDialogBase::m_SkinPicWait;
    using CSkinDialogBase::m_SkinTextPopupMessage;
    using CSkinDialogBase::SetOwnerTimer;

    // Adds the control on top and shows it.
    template <class Control>
    Control* Add(Control* control) {
        m_Canvas->AddControl(control);
        control->SetVisible(true);
        return control;
    }
    // Shows the battery icon at its usual place and watches the power status every 3 s.
    void WatchBattery(BOOL powerOffOnUnplug = TRUE) {
        CreateBatteryIcon(kBatteryX, kBatteryY);
        UpdateBatteryIcon(powerOffOnUnplug);
        SetTimer(TIMER_BATTERY_ICON, BATTERY_ICON_PERIOD_MS);
    }
    void Note(const std::string& event) { events.push_back(event); }

    BOOL OnInitDialog() override {
        CSkinDialog::OnInitDialog();
        m_Common->SaveWindowRect(this);
        CreateCanvas();
        CSkinPicture* backdrop = Add(new CSkinPicture(0, 0, GetBitmapPath(u"backdrop.bmp"), CString()));
        backdrop->SetRect(0, 0, 800, 480);
        if (build)
            build(*this);
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
        return TRUE;
    }
    void OnAutoRepeat(int phase, int parameter) override {
        Note("repeat " + std::to_string(phase) + " " + std::to_string(parameter) + " at " +
             std::to_string(GetTickCount()));
    }
    void OnPowerOffDialog(BOOL opening) override {
        Note(opening ? "power-off opening" : "power-off closing");
    }
    void OnPowerOffDialogClosed(int result) override { Note("power-off closed " + std::to_string(result)); }

    static CTestSkinScreen& Of(CWnd* owner) { return *static_cast<CTestSkinScreen*>(owner); }
};

// Every screen test runs on a fresh headless front end (on external power until a step says otherwise) with
// the screens' skin.
class SkinDialogTest : public testing::Test {
protected:
    CHeadlessFrontEnd fe;
    ScreenWorld world;
    CTestSkinScreen screen{&world.common};

    // Queues a step that ends the screen; runs the screen until it ends and answers its result.
    INT_PTR Run(int result = 0) {
        fe.Then([this, result] { screen.EndDialog(result); });
        return screen.DoModal();
    }
    COLORREF At(int x, int y) const { return fe.ScreenPixel(x, y); }
};

} // namespace skin_screen_test
