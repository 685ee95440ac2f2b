// A test screen with every kind of skin control, kept as PNGs for a person to look at: at rest, and with a
// finger down on a button. With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there.
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/skin/skin_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace skin_test;

namespace {

using SkinPicturesTest = SkinScreenTest;

// A needle drawn by the screen on top of its button.
void DrawNeedle(CWnd*, CDC* dc, RECT rect, int, CSkinControl*) {
    // The four points make an arrowhead: the tip at the top, two lower corners 6 pixels to either
    // side of it, and a notch between them 6 pixels higher than the corners. Everything is
    // measured from the right and bottom edges, so the needle keeps to the right end of the button
    // however wide its bitmap is.
    const POINT tip{rect.right - 14, rect.top + 8};
    const POINT points[] = {tip,
                            {rect.right - 20, rect.bottom - 8},
                            {rect.right - 14, rect.bottom - 14},
                            {rect.right - 8, rect.bottom - 8}};
    CBrush brush(RGB(255, 255, 255));
    CBrush* old = dc->SelectObject(&brush);
    dc->Polygon(points, 4);
    // The brush is destroyed when the function returns, and GDI must not lose a brush that is
    // still selected, so the old one goes back first.
    dc->SelectObject(old);
}

// Runs as the screen's build callback. Add returns each control with its own type, so it can be
// set up after it has joined the screen. Positions are laid out for 800 x 480.
void BuildSampleScreen(CSkinTestScreen& s) {
    CSkinPicture* backdrop = s.Add(new CSkinPicture(0, 0, SkinName(u"backdrop.bmp"), CString()));
    backdrop->SetRect(0, 0, 800, 480);
    // The backdrop covers the whole screen, so it must not take the press meant for a button.
    backdrop->SetTouchEnabled(FALSE);

    CSkinPicture* title = s.Add(new CSkinPicture(0, 0, SkinName(u"panel.bmp"), CString()));
    title->SetRect(0, 0, 800, 56);
    title->SetFont(kGothic, 28, 0, 700, 0, 5);
    title->SetOutlineColor(RGB(0, 0, 0));
    title->SetText(u"スキン部品の見本");

    CSkinButton* decide = s.Add(new CSkinButton(40, 90, SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"),
                                                SkinName(u"btn_on.bmp"), SkinName(u"btn_mask.bmp")));
    decide->SetFont(kGothic, 24, 0, 700, 0, 5);
    decide->SetText(u"決定");
    // This is the button the test presses and probes; moving it or the needle means moving those
    // points too.
    decide->SetOwnerDrawCallback(&DrawNeedle, 0);

    CSkinButton* cancel = s.Add(new CSkinButton(160, 90, SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"),
                                                SkinName(u"btn_on.bmp"), SkinName(u"btn_mask.bmp")));
    cancel->SetDisabledImage(SkinName(u"btn_off.bmp"));
    cancel->SetFont(kGothic, 24, 0, 700, 0, 5);
    cancel->SetText(u"取消");
    cancel->SetEnabled(false);

    CSkinButton* row =
        s.Add(new CSkinButton(280, 90, SkinName(u"btn_wide.bmp"), SkinName(u"btn_wide_mask.bmp"),
                              SkinName(u"btn_wide_on.bmp"), SkinName(u"btn_wide_mask.bmp")));
    row->SetFont(kGothic, 18, 0, 400, 0, 5);
    // The count, the array and the loop bound must agree: captions are addressed by index 0 to 2.
    row->SetCaptionCount(3);
    const char16_t* cells[] = {u"東京", u"12.3km", u"5分"};
    for (int i = 0; i < 3; ++i) {
        row->SetCaptionText(i, cells[i]);
        row->SetCaptionFormat(i, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    row->SetCaptionColor(1, RGB(255, 230, 120));

    CSkinToggle* sound =
        s.Add(new CSkinToggle(480, 95, SkinName(u"tgl.bmp"), CString(), SkinName(u"tgl_chk.bmp"), CString(),
                              SkinName(u"tgl_on.bmp"), CString()));
    sound->SetFont(kGothic, 20, 0, 700, 0, 5);
    sound->SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    sound->SetText(u"音声");
    CSkinToggle* night =
        s.Add(new CSkinToggle(580, 95, SkinName(u"tgl.bmp"), CString(), SkinName(u"tgl_chk.bmp"), CString(),
                              SkinName(u"tgl_on.bmp"), CString()));
    night->SetFont(kGothic, 20, 0, 700, 0, 5);
    night->SetTextFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    night->SetTextColor(RGB(0, 0, 0));
    night->SetText(u"夜間");
    // The two toggles share their bitmaps; only this one is checked, so both states show side by
    // side.
    night->SetCheck(true);

    CSkinText* paragraph = s.Add(new CSkinText(40, 170, 360, 110));
    paragraph->SetFont(kGothic, 22, 0, 400, 0, 5);
    paragraph->SetTextColor(RGB(255, 255, 255));
    paragraph->SetOutlineColor(RGB(0, 40, 40));
    // At roughly 22 pixels a character about 16 fit across 360 pixels, so this sentence has to
    // wrap.
    paragraph->SetText(u"目的地までのルートを探索しました。案内を開始するには「決定」を押してください。");

    CSkinText* small = s.Add(new CSkinText(40, 290, 360, 30));
    small->SetFont(kGothic, 16, 0, 400, 0, 5);
    small->SetTextColor(RGB(255, 230, 120));
    small->SetText(u"word-wrapped text, fitting font, one-pixel outline");

    CSkinPicture* icon = s.Add(new CSkinPicture(440, 170, SkinName(u"icon.bmp"), SkinName(u"icon_mask.bmp")));
    icon->SetRect(440, 170, 64, 64);
    CSkinPicture* label = s.Add(new CSkinPicture(420, 240, SkinName(u"none.bmp"), CString()));
    // Centred under the icon: 420 + 52 and 440 + 32 both give 472.
    label->SetRect(420, 240, 104, 32);
    label->SetFont(kGothic, 18, 0, 700, 0, 5);
    label->SetOutlineColor(RGB(0, 0, 0));
    label->SetText(u"現在地");

    CSkinImage* chart = s.Add(new CSkinImage(s.Canvas().GetDrawDC(), 560, 170, 200, 120));
    chart->SetBackgroundImages(SkinName(u"panel.bmp"), CString());
    chart->SetRect(560, 170, 200, 120);
    CDC* dc = chart->GetDrawDC();
    const int bars[] = {30, 55, 80, 45, 95, 70};
    // Coordinates count from the image's own corner, not the screen's. Bars stand on y = 110: for
    // i = 2, x is 76, the top 30 and the height 80. The last bar ends at x = 186, inside the width
    // of 200.
    for (int i = 0; i < 6; ++i)
        dc->FillSolidRect(16 + 30 * i, 110 - bars[i], 20, bars[i], RGB(80 + 25 * i, 200 - 20 * i, 120));
    chart->SetFont(kGothic, 16, 0, 400, 0, 5);
    chart->SetTextFormat(DT_RIGHT | DT_TOP | DT_SINGLELINE);
    chart->SetText(u"標高");
}

} // namespace

TEST_F(SkinPicturesTest, EveryControlKindOnOneScreen) {
    const CPictureFolder folder("skin_samples");
    const std::string atRest = (folder / "skin_controls.png").string();
    const std::string pressed = (folder / "skin_controls_pressed.png").string();
    // Pictures left by an earlier run would satisfy the exists checks below; removing a file that
    // is not there is no error.
    std::filesystem::remove(atRest);
    std::filesystem::remove(pressed);

    screen.build = &BuildSampleScreen;
    fe.Shot(atRest);
    // The point lies inside the first button, and the second picture is taken before the release,
    // while the finger is still down.
    fe.Press(90, 115);
    fe.Shot(pressed);
    fe.Release(90, 115);
    COLORREF needle = 0;
    // The lambda runs during Run and writes through a reference, so the value is checked only
    // afterwards. It starts as black, so a step that never ran would fail the comparison.
    fe.Then([&] { needle = At(126, 115); });
    Run();
    EXPECT_EQ(needle, kWhite);
    EXPECT_TRUE(std::filesystem::exists(atRest));
    EXPECT_TRUE(std::filesystem::exists(pressed));
    std::cout << "Skin sample screens: " << atRest << " and " << pressed << "\n";
}
