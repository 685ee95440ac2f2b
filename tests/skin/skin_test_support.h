// What the skin tests share: skin bitmaps written into an image archive of a temporary device, the caches
// the controls take them from, and a screen (a real modal dialog on the headless front end) whose canvas
// holds the controls a test builds and that records every callback.
#pragma once

#include "common/font_cache.h"
#include "common/image_cache.h"
#include "platform/windows/dialog.h"
#include "platform/windows/headless_front_end.h"
#include "skin/skin_canvas.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/bmp_writer.h"
#include "tools/writers/pack_archive_writer.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace skin_test {

const CString kGothic = u"ＭＳ ゴシック";

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The colours of the test skin: every look has its own.
constexpr COLORREF kBackdrop = RGB(0, 96, 96);
constexpr COLORREF kNormal = RGB(40, 80, 200);
constexpr COLORREF kPressed = RGB(220, 120, 0);
constexpr COLORREF kDisabled = RGB(128, 128, 128);
constexpr COLORREF kOff = RGB(200, 40, 40);
constexpr COLORREF kChecked = RGB(250, 220, 0);
constexpr COLORREF kTogglePressed = RGB(160, 0, 160);
constexpr COLORREF kIcon = RGB(230, 30, 90);
constexpr COLORREF kPanel = RGB(60, 60, 70);

// The full name of a skin bitmap of the test skin.
inline CString SkinName(const char16_t* file) {
    return CString(u"\\SKIN\\") + file;
}

// A solid picture with cut-off corners: the corners are black (or cornerColour) in the picture, and its mask
// is white where the picture shows and black in the corners.
inline std::string RoundedPicture(int width, int height, COLORREF colour, COLORREF cornerColour = kBlack) {
    return WriteBmp(width, height, 24, [=](int x, int y) {
        const bool corner = (x < 6 || x >= width - 6) && (y < 6 || y >= height - 6);
        return corner ? cornerColour : colour;
    });
}
inline std::string RoundedMask(int width, int height) {
    return WriteBmp(width, height, 1,
                    [=](int x, int y) {
                        const bool corner = (x < 6 || x >= width - 6) && (y < 6 || y >= height - 6);
                        return corner ? 0u : 1u;
                    },
                    {Quad(kBlack), Quad(kWhite)});
}
inline std::string SolidPicture(int width, int height, COLORREF colour) {
    return WriteBmp(width, height, 24, [colour](int, int) { return colour; });
}

// The bitmaps of the test skin, in the archive "\SKIN\QXIMG.DAT".
inline std::vector<std::pair<std::u16string, std::string>> StandardSkin() {
    return {
        {u"backdrop.bmp", SolidPicture(8, 8, kBackdrop)},
        {u"btn.bmp", RoundedPicture(100, 50, kNormal)},
        {u"btn_mask.bmp", RoundedMask(100, 50)},
        {u"btn_on.bmp", RoundedPicture(100, 50, kPressed)},
        {u"btn_white.bmp", RoundedPicture(100, 50, kNormal, kWhite)},
        {u"btn_off.bmp", RoundedPicture(100, 50, kDisabled)},
        {u"btn_wide.bmp", RoundedPicture(160, 50, kNormal)},
        {u"btn_wide_on.bmp", RoundedPicture(160, 50, kPressed)},
        {u"btn_wide_mask.bmp", RoundedMask(160, 50)},
        {u"tgl.bmp", SolidPicture(80, 40, kOff)},
        {u"tgl_chk.bmp", SolidPicture(80, 40, kChecked)},
        {u"tgl_on.bmp", SolidPicture(80, 40, kTogglePressed)},
        {u"icon.bmp", RoundedPicture(32, 32, kIcon)},
        {u"icon_mask.bmp", RoundedMask(32, 32)},
        {u"panel.bmp", SolidPicture(60, 40, kPanel)},
        {u"panel_mask.bmp", RoundedMask(60, 40)},
    };
}

// The test skin's archive on a temporary device, and the caches a canvas gives its controls.
class SkinArtwork {
public:
    explicit SkinArtwork(
        const std::vector<std::pair<std::u16string, std::string>>& bitmaps = StandardSkin()) {
        PackArchiveDesc archive;
        for (const auto& [name, bytes] : bitmaps)
            archive.members.push_back({name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), {}, {}});
        const std::vector<std::uint8_t> bytes = WritePackArchive(archive);
        m_device.WriteFile(u"\\SKIN\\QXIMG.DAT", std::string(bytes.begin(), bytes.end()));
        images.AddArchive(u"\\SKIN\\QXIMG.DAT");
    }

    CFontCache fonts;
    CImageCache images;

private:
    CTempDevice m_device;
};

// A full-screen skin screen: OnInitDialog makes the canvas, lets the test build its controls and draws them
// all; every message goes to the canvas after the dialog's own handling. The canvas and its controls stay
// after the screen has ended, for the test to look at, until the screen object goes.
class CSkinTestScreen : public CDialog {
public:
    explicit CSkinTestScreen(SkinArtwork& artwork) : m_artwork(artwork) {}
    ~CSkinTestScreen() override = default;

    std::function<void(CSkinTestScreen&)> build;
    // What the callbacks saw, as "<event> <user value>": press, release, click, move, background.
    std::vector<std::string> events;

    CSkinCanvas& Canvas() { return *m_canvas; }
    // Adds the control on top and shows it.
    template <class Control>
    Control* Add(Control* control) {
        m_canvas->AddControl(control);
        control->SetVisible(true);
        return control;
    }
    // Gives the control the press, release and click callbacks that record into events.
    static void Record(CSkinControl* control, int userValue) {
        control->SetPressCallback(&OnPress, userValue);
        control->SetReleaseCallback(&OnRelease, userValue);
        control->SetClickCallback(&OnClick, userValue);
    }
    static void OnPress(CWnd* owner, WPARAM, int, int, int value, CSkinControl*) {
        Of(owner).events.push_back("press " + std::to_string(value));
    }
    static void OnRelease(CWnd* owner, WPARAM, int, int, int value, CSkinControl*) {
        Of(owner).events.push_back("release " + std::to_string(value));
    }
    static void OnClick(CWnd* owner, WPARAM, int, int, int value, CSkinControl*) {
        Of(owner).events.push_back("click " + std::to_string(value));
    }
    static void OnMove(CWnd* owner, WPARAM, int x, int y, int value, CSkinControl*) {
        Of(owner).events.push_back("move " + std::to_string(value) + " at " + std::to_string(x) + "," +
                                   std::to_string(y));
    }
    static void OnBackground(CWnd* owner, WPARAM, int, int, int value, CSkinControl* control) {
        Of(owner).events.push_back("background " + std::to_string(value) + (control ? " control" : ""));
    }
    static CSkinTestScreen& Of(CWnd* owner) { return *static_cast<CSkinTestScreen*>(owner); }

    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        m_canvas = std::make_unique<CSkinCanvas>(this, &m_artwork.fonts, &m_artwork.images);
        if (build)
            build(*this);
        m_canvas->Redraw(SKIN_REDRAW_ALL);
        return TRUE;
    }
    // The canvas covers the whole client area.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
        if (m_canvas)
            m_canvas->DispatchInput(message, wParam, lParam);
        return result;
    }

private:
    SkinArtwork& m_artwork;
    std::unique_ptr<CSkinCanvas> m_canvas;
};

// Every skin test runs on a fresh headless front end with the test skin.
class SkinScreenTest : public testing::Test {
protected:
    CHeadlessFrontEnd fe;
    SkinArtwork artwork;
    CSkinTestScreen screen{artwork};

    // Queues a step that ends the screen; runs the screen until it ends and answers its result.
    INT_PTR Run(int result = 0) {
        fe.Then([this, result] { screen.EndDialog(result); });
        return screen.DoModal();
    }
    COLORREF At(int x, int y) const { return fe.ScreenPixel(x, y); }
};

} // namespace skin_test
