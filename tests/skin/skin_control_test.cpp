/*
 * Pins down how a single label or button records what a repaint must cover, answers presses, picks
 * a font and sizes itself, along with the static string helpers. Most cases need no running
 * screen: they call a setter or touch handler directly and read the state back at once. The font
 * cases measure the same text through the device context, so the expected sizes follow the fonts
 * in use instead of fixed numbers. The last case queues touch input and then runs a whole screen
 * to see the callbacks arrive.
 */
#include "skin/skin_button.h"
#include "skin/skin_text.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>

using namespace skin_test;

namespace {

// A shown text label, painted: not dirty, and its last-painted rectangle is its rectangle.
struct ChangeCase {
    const char* name;
    bool startVisible;
    std::function<void(CSkinText&)> change;
    bool dirty;
    // Compared even when the control is expected to stay clean; the kind is then
    // SKIN_CHANGE_STATE, which is what SetDirty(false) leaves behind.
    int kind;
};

// GoogleTest finds this function through the argument's type and prints the name for a failing
// case. Without it the struct would be shown as raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ChangeKinds : public testing::TestWithParam<ChangeCase> {};

} // namespace

TEST_P(ChangeKinds, NameWhatTheRepaintMustCover) {
    const ChangeCase& c = GetParam();
    CSkinText text(10, 10, 50, 20);
    text.SetVisible(c.startVisible);
    // Drops what the set-up marked, so that the flag and kind read below come from the change
    // alone. Without it, SetVisible(true) on the new, hidden label would already count as a
    // change.
    text.SetDirty(false);
    c.change(text);
    EXPECT_EQ(text.IsDirty(), c.dirty);
    EXPECT_EQ(text.GetChangeKind(), c.kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeKinds,
    testing::Values(
        ChangeCase{"UnchangedValuesChangeNothing", true,
                   [](CSkinText& t) {
                       // Each setter gets the value the label already holds: its own place and
                       // size, and the initial text colour 0 and margins 0. A setter that marked
                       // the label without comparing first would fail here.
                       t.SetX(10);
                       t.SetRect(10, 10, 50, 20);
                       t.SetTextColor(0);
                       t.SetVisible(true);
                       t.SetMargins(0, 0, 0, 0);
                   },
                   false, SKIN_CHANGE_STATE},
        ChangeCase{"Moved", true, [](CSkinText& t) { t.SetX(30); }, true, SKIN_CHANGE_GEOMETRY},
        ChangeCase{"Resized", true, [](CSkinText& t) { t.SetRect(10, 10, 80, 20); }, true,
                   SKIN_CHANGE_GEOMETRY},
        ChangeCase{"Hidden", true, [](CSkinText& t) { t.SetVisible(false); }, true, SKIN_CHANGE_VISIBILITY},
        ChangeCase{"Shown", false, [](CSkinText& t) { t.SetVisible(true); }, true, SKIN_CHANGE_STATE},
        ChangeCase{"Recoloured", true, [](CSkinText& t) { t.SetOutlineColor(kWhite); }, true,
                   SKIN_CHANGE_STATE},
        // A new text may be wider or narrower.
        ChangeCase{"NewText", true, [](CSkinText& t) { t.SetText(u"abc"); }, true, SKIN_CHANGE_GEOMETRY},
        // Changes before the repaint add up: the area must still hold the old place.
        ChangeCase{"MovedThenRecoloured", true,
                   [](CSkinText& t) {
                       // The move from y 10 to 40 gives the geometry kind. Disabling afterwards is
                       // a mere state change and must not lower it, or the strip at the old place
                       // would stay on the screen.
                       t.SetY(40);
                       t.SetEnabled(false);
                   },
                   true, SKIN_CHANGE_GEOMETRY},
        ChangeCase{"HiddenThenRecoloured", true,
                   [](CSkinText& t) {
                       // Neither step names geometry by itself: hiding gives the visibility kind
                       // and the format a state change. Together they are raised to the geometry
                       // kind.
                       t.SetVisible(false);
                       t.SetTextFormat(DT_CENTER);
                   },
                   true, SKIN_CHANGE_GEOMETRY},
        ChangeCase{"MovedWhileHiddenThenShown", false,
                   [](CSkinText& t) {
                       // Showing alone would give the state kind, as in the case "Shown". The move
                       // made while hidden has to outlast it.
                       t.SetX(200);
                       t.SetVisible(true);
                   },
                   true, SKIN_CHANGE_GEOMETRY},
        ChangeCase{"Pressed", true,
                   [](CSkinText& t) {
                       t.OnLButtonDown(POINT{15, 15});
                   },
                   true, SKIN_CHANGE_STATE},
        ChangeCase{"MovedThenPressed", true,
                   [](CSkinText& t) {
                       // The press comes after the resize, so the wider geometry kind must survive
                       // a change made by touch as well as one made by a setter.
                       t.SetWidth(100);
                       t.OnLButtonDown(POINT{15, 15});
                   },
                   true, SKIN_CHANGE_GEOMETRY},
        // A disabled control takes the tap without becoming pressed.
        ChangeCase{"DisabledUnderATap", true,
                   [](CSkinText& t) {
                       // Disabling marks the label too, so that mark is cleared first. What is
                       // left to measure is the tap: accepted, yet leaving the label neither
                       // pressed nor dirty.
                       t.SetEnabled(false);
                       t.SetDirty(false);
                       EXPECT_TRUE(t.OnLButtonDown(POINT{15, 15}));
                       EXPECT_FALSE(t.IsPressed());
                   },
                   false, SKIN_CHANGE_STATE},
        ChangeCase{"SetDirtyOnAHiddenControl", false, [](CSkinText& t) { t.SetDirty(true); }, true,
                   SKIN_CHANGE_VISIBILITY}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

TEST(SkinControlTest, PressAndReleaseFollowVisibilityTouchAndPlace) {
    CSkinText text(10, 10, 50, 20);
    const POINT inside{20, 20}, outside{100, 100};
    // A new control is hidden: it is not hit.
    EXPECT_FALSE(text.OnLButtonDown(inside));
    text.SetVisible(true);
    text.SetTouchEnabled(FALSE);
    EXPECT_FALSE(text.OnLButtonDown(inside));
    text.SetTouchEnabled(TRUE);
    EXPECT_FALSE(text.OnLButtonDown(outside));
    EXPECT_TRUE(text.OnLButtonDown(inside));
    EXPECT_TRUE(text.IsPressed());
    // Released outside: no click; the release leaves the pressed state to CancelPress.
    EXPECT_FALSE(text.OnLButtonUp(outside));
    // The press is still held after the release outside, so a release inside counts as a click.
    // After CancelPress the same point no longer does.
    EXPECT_TRUE(text.OnLButtonUp(inside));
    EXPECT_TRUE(text.IsPressed());
    text.CancelPress();
    EXPECT_FALSE(text.IsPressed());
    EXPECT_FALSE(text.OnLButtonUp(inside));
    // DT_NOPREFIX is always added.
    text.SetTextFormat(0);
    EXPECT_EQ(text.GetTextFormat(), DT_NOPREFIX);
}

TEST(SkinControlTest, TheFittingFontIsTheMainOneWhileTheTextFitsInIt) {
    CFontCache fonts;
    TestCanvas canvas(200, 50);
    CDC* dc = CDC::FromHandle(canvas.dc);
    CSkinText text(0, 0, 200, 50);
    const CString sample = u"目的地 Tokyo";
    // Without a font cache no font is taken; without fonts none is chosen.
    text.SetFont(kGothic, 24, 0, 400, 0, 3);
    // The main font was requested before a cache was set, so there is nothing to choose from and
    // the result is null.
    EXPECT_EQ(text.SelectFittingFont(dc, sample, 1), nullptr);
    text.SetFontCache(&fonts);
    text.SetFallbackFont(kGothic, 12, 0, 400, 0, 3);
    // The main font is still not taken at this point, so the fallback is the sole candidate. It is
    // returned although one pixel is far too narrow for the text.
    CFont* small = text.SelectFittingFont(dc, sample, 1);
    ASSERT_NE(small, nullptr);
    text.SetFont(kGothic, 24, 0, 400, 0, 3);
    CFont* large = text.SelectFittingFont(dc, sample, 10000);
    ASSERT_NE(large, small);

    dc->SelectObject(large);
    const int width = dc->GetTextExtent(sample).cx;
    // The limit is inclusive: a width equal to the text's extent keeps the main font, and one
    // pixel less switches to the fallback.
    EXPECT_EQ(text.SelectFittingFont(dc, sample, width), large);
    EXPECT_EQ(text.SelectFittingFont(dc, sample, width - 1), small);
    // Only the main font: whatever the width.
    text.ReleaseFallbackFont();
    EXPECT_EQ(text.SelectFittingFont(dc, sample, 1), large);
}

TEST(SkinControlTest, AnOutlinedTextFitsIntoTwoPixelsLess) {
    CFontCache fonts;
    TestCanvas canvas(300, 60);
    CDC* dc = CDC::FromHandle(canvas.dc);
    const CString sample = u"ルート案内";
    CSize large, small;
    {
        CFont* font = fonts.GetFont(kGothic, 24, 0, 400, 0, 3);
        dc->SelectObject(font);
        large = dc->GetTextExtent(sample);
        CFont* fallback = fonts.GetFont(kGothic, 12, 0, 400, 0, 3);
        dc->SelectObject(fallback);
        small = dc->GetTextExtent(sample);
        // A stock font goes back into the device context first, because a GDI font must not be
        // deleted while it is still selected.
        dc->SelectStockObject(SYSTEM_FONT);
        fonts.ReleaseFont(font);
        fonts.ReleaseFont(fallback);
    }
    // The text rectangle is one pixel wider than the text in the main font.
    CSkinText text(0, 0, large.cx + 1 + 8, 40);
    // The margins take 8 pixels of the width. If the text is 100 wide in the main font, the label
    // is 109 and leaves 101, so the plain text fits. The outline costs two more, leaving 99, and
    // the fallback is measured instead.
    text.SetMargins(4, 4, 0, 0);
    text.SetFontCache(&fonts);
    text.SetFont(kGothic, 24, 0, 400, 0, 3);
    text.SetFallbackFont(kGothic, 12, 0, 400, 0, 3);
    text.SetText(sample);
    CSize measured;
    text.MeasureText(&measured, dc);
    EXPECT_EQ(measured.cx, large.cx);
    text.SetOutlineColor(kWhite);
    text.MeasureText(&measured, dc);
    EXPECT_EQ(measured.cx, small.cx);
}

TEST(SkinControlTest, FitToTextWrapsTheRectangleAroundTheTextAndItsMargins) {
    CFontCache fonts;
    TestCanvas canvas(400, 200);
    CDC* dc = CDC::FromHandle(canvas.dc);
    CSkinText text(20, 30, 300, 150);
    text.SetFontCache(&fonts);
    text.SetFont(kGothic, 20, 0, 400, 0, 3);
    text.SetMargins(5, 7, 3, 2);
    text.SetText(u"案内");
    text.SetDirty(false);
    // Asks for the font with the same values as SetFont above, so that the expected extent is
    // measured in the font the label uses.
    dc->SelectObject(fonts.GetFont(kGothic, 20, 0, 400, 0, 3));
    const CSize extent = dc->GetTextExtent(CString(u"案内"));
    text.FitToText(dc);
    // The margins are given as left, right, top, bottom. With an extent of 40 by 20 the rectangle
    // would be (20, 30, 72, 55): the top left corner stays and the right and bottom edges move.
    EXPECT_EQ(CRect(*text.GetRect()), CRect(20, 30, 20 + 5 + extent.cx + 7, 30 + 3 + extent.cy + 2));
    // Written directly: not dirty, and the last-painted rectangle is the old one.
    EXPECT_FALSE(text.IsDirty());
    EXPECT_EQ(CRect(*text.GetPrevRect()), CRect(20, 30, 320, 180));
    dc->SelectStockObject(SYSTEM_FONT);
}

TEST(SkinControlTest, StringHelpers) {
    CString out;
    // A start equal to the length is allowed and gives the empty text.
    CSkinControl::Mid(out, u"abc", 3, 1);
    EXPECT_EQ(out, u"");
    CSkinControl::Mid(out, u"abcdef", 2, 3);
    EXPECT_EQ(out, u"cde");
    CSkinControl::Mid(out, u"abcdef", 4);
    EXPECT_EQ(out, u"ef");
    CSkinControl::Left(out, u"abc", 5);
    EXPECT_EQ(out, u"abc");
    CSkinControl::Right(out, u"abc", 2);
    EXPECT_EQ(out, u"bc");
    // The expected counts are half the remaining characters, rounded up: from index 1 of four,
    // three remain and give 2; from index 3, one remains and gives 1. A start past the end gives
    // 0.
    EXPECT_EQ(CSkinControl::GetCharsFrom(u"abcd", 1), 2);
    EXPECT_EQ(CSkinControl::GetCharsFrom(u"abcd", 3), 1);
    EXPECT_EQ(CSkinControl::GetCharsFrom(u"abcd", 6), 0);
    EXPECT_EQ(CSkinControl::GetCharCount(u"あいう"), 2);
    EXPECT_EQ(CSkinControl::GetCharCount(u"a"), 1);
    EXPECT_EQ(CSkinControl::GetCharCount(nullptr), 0);

    // Shift-JIS: two bytes a kana. A buffer too small for the text and its NUL gets the empty text.
    char buffer[8];
    // The returned length includes the NUL: one byte for the letter, two for the kana and one for
    // the end. The four kana below would need nine bytes, one more than the buffer has.
    EXPECT_EQ(CSkinControl::ToAnsi(u"aあ", buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), "a\x82\xa0");
    EXPECT_EQ(CSkinControl::ToAnsi(u"あいうえ", buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], '\0');

    CTempDevice device;
    device.WriteFile(u"\\Data\\file.txt", "x");
    EXPECT_TRUE(CSkinControl::FileExists(u"\\Data\\file.txt"));
    // A directory does not count as a file, even though it exists.
    EXPECT_FALSE(CSkinControl::FileExists(u"\\Data"));
    EXPECT_FALSE(CSkinControl::FileExists(u"\\Data\\none.txt"));
}

using SkinControlScreenTest = SkinScreenTest;

TEST_F(SkinControlScreenTest, EveryCallbackOfAControlGetsTheLastUserValue) {
    screen.build = [](CSkinTestScreen& s) {
        CSkinButton* button =
            s.Add(new CSkinButton(0, 0, SkinName(u"btn.bmp"), CString(), CString(), CString()));
        // Record sets the press, release and click callbacks with the value 1. The value is held
        // once per control, so SetMoveCallback with 2 changes what the three earlier ones receive.
        CSkinTestScreen::Record(button, 1);
        button->SetMoveCallback(&CSkinTestScreen::OnMove, 2);
    };
    fe.Press(10, 10);
    fe.Move(20, 10);
    fe.Release(20, 10);
    Run();
    EXPECT_EQ(screen.events,
              (std::vector<std::string>{"press 2", "move 2 at 20,10", "release 2", "click 2"}));
}
