#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_toggle.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>

using namespace skin_test;

namespace {

using ButtonTest = SkinScreenTest;

CSkinButton* MakeButton(int x, int y) {
    return new CSkinButton(x, y, SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"), SkinName(u"btn_on.bmp"),
                           SkinName(u"btn_mask.bmp"));
}

CSkinToggle* MakeToggle(int x, int y) {
    return new CSkinToggle(x, y, SkinName(u"tgl.bmp"), CString(), SkinName(u"tgl_chk.bmp"), CString(),
                           SkinName(u"tgl_on.bmp"), CString());
}

// A full-screen backdrop that takes no taps, at the bottom of the list.
void AddBackdrop(CSkinTestScreen& s) {
    CSkinPicture* backdrop = s.Add(new CSkinPicture(0, 0, SkinName(u"backdrop.bmp"), CString()));
    backdrop->SetRect(0, 0, 800, 480);
    backdrop->SetTouchEnabled(FALSE);
}

// A 160 x 50 button at (100, 100) with a font that draws without smoothing.
CSkinButton* AddWideButton(CSkinTestScreen& s) {
    CSkinButton* button = s.Add(new CSkinButton(100, 100, SkinName(u"btn_wide.bmp"),
                                                SkinName(u"btn_wide_mask.bmp"), CString(), CString()));
    button->SetFont(kGothic, 20, 0, 400, 0, 3);
    return button;
}

// The smallest rectangle of pixels of that colour within the area of the screen.
CRect BoundsOf(const CHeadlessFrontEnd& fe, COLORREF colour, const RECT& area) {
    CRect box(area.right, area.bottom, area.left, area.top);
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            if (fe.ScreenPixel(x, y) == colour) {
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
    return box.right > box.left ? box : CRect();
}

} // namespace

TEST_F(ButtonTest, AButtonTakesTheSizeOfItsNormalImageWhenFirstShown) {
    CSkinButton hidden(&artwork.images, 30, 40, SkinName(u"btn.bmp"), CString(), CString(), CString());
    EXPECT_EQ(CRect(*hidden.GetRect()), CRect(30, 40, 30, 40));
    hidden.SetVisible(true);
    EXPECT_EQ(CRect(*hidden.GetRect()), CRect(30, 40, 130, 90));
    // A size set before the image is loaded does not count.
    CSkinToggle toggle(&artwork.images, 5, 6, SkinName(u"tgl.bmp"), CString(), CString(), CString(),
                       CString(), CString());
    toggle.SetRect(5, 6, 300, 300);
    toggle.SetVisible(true);
    EXPECT_EQ(CRect(*toggle.GetRect()), CRect(5, 6, 85, 46));
    // A missing image leaves an empty rectangle, which nothing hits.
    CSkinButton missing(&artwork.images, 30, 40, SkinName(u"none.bmp"), CString(), CString(), CString());
    missing.SetRect(30, 40, 50, 50);
    missing.SetVisible(true);
    EXPECT_EQ(CRect(*missing.GetRect()), CRect(30, 40, 30, 40));
    EXPECT_FALSE(missing.OnLButtonDown(POINT{30, 40}));
    // Without an image cache nothing is loaded.
    CSkinButton alone(30, 40, SkinName(u"btn.bmp"), CString(), CString(), CString());
    alone.SetVisible(true);
    alone.SetImages(SkinName(u"btn_on.bmp"), CString(), CString(), CString());
    EXPECT_EQ(alone.GetImageName(), SkinName(u"btn.bmp"));
    EXPECT_EQ(CRect(*alone.GetRect()), CRect(30, 40, 30, 40));
}

// Masks are white where the image shows and black where the background shows through, whatever colour the
// image has there.
TEST_F(ButtonTest, MaskedImagesLeaveTheBackgroundWhereTheMaskIsBlack) {
    screen.build = [](CSkinTestScreen& s) {
        AddBackdrop(s);
        // Images black in the corners, white in the corners, and without a mask.
        s.Add(MakeButton(100, 100));
        s.Add(new CSkinButton(300, 100, SkinName(u"btn_white.bmp"), SkinName(u"btn_mask.bmp"), CString(),
                              CString()));
        s.Add(new CSkinButton(500, 100, SkinName(u"btn.bmp"), CString(), CString(), CString()));
        // A picture stretches its image and its mask to its rectangle.
        CSkinPicture* icon =
            s.Add(new CSkinPicture(100, 300, SkinName(u"icon.bmp"), SkinName(u"icon_mask.bmp")));
        icon->SetRect(100, 300, 64, 64);
    };
    std::vector<COLORREF> seen;
    fe.Then([&] {
        for (POINT p : std::vector<POINT>{{101, 101},
                                          {198, 148},
                                          {150, 125},
                                          {301, 101},
                                          {350, 125},
                                          {501, 101},
                                          {101, 301},
                                          {162, 362},
                                          {132, 332}})
            seen.push_back(At(p.x, p.y));
    });
    Run();
    EXPECT_EQ(seen, (std::vector<COLORREF>{kBackdrop, kBackdrop, kNormal, kBackdrop, kNormal, kBlack,
                                           kBackdrop, kBackdrop, kIcon}));
}

TEST_F(ButtonTest, EachStateShowsItsLook) {
    CSkinButton* button = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        button = s.Add(MakeButton(100, 100));
        CSkinTestScreen::Record(button, 1);
        button->SetDisabledImage(SkinName(u"btn_off.bmp"));
    };
    std::vector<COLORREF> looks;
    auto look = [&] { looks.push_back(At(150, 125)); };
    fe.Then(look);
    fe.Press(150, 125);
    fe.Then(look);
    fe.Release(150, 125);
    fe.Then([&] {
        // A disabled button shows its disabled look under a tap and never the pressed one.
        button->SetEnabled(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        look();
    });
    fe.Press(150, 125);
    fe.Then(look);
    fe.Release(150, 125);
    fe.Then([&] {
        // Only a new pressed image: the size stays and the new look shows at the next press.
        button->SetEnabled(true);
        button->SetImages(SkinName(u"btn.bmp"), SkinName(u"btn_mask.bmp"), SkinName(u"btn_white.bmp"),
                          SkinName(u"btn_mask.bmp"));
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        look();
    });
    fe.Press(150, 125);
    fe.Then([&] {
        look();
        looks.push_back(At(101, 101));
        EXPECT_EQ(CRect(*button->GetRect()), CRect(100, 100, 200, 150));
    });
    fe.Release(150, 125);
    Run();
    EXPECT_EQ(looks,
              (std::vector<COLORREF>{kNormal, kPressed, kDisabled, kDisabled, kNormal, kNormal, kBackdrop}));
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 1", "release 1", "click 1", "press 1",
                                                       "release 1", "press 1", "release 1", "click 1"}));
}

TEST_F(ButtonTest, ANewDisabledImageReplacesTheOldOneEvenAfterAMissingOne) {
    CSkinButton* button = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        button = s.Add(MakeButton(100, 100));
        button->SetDisabledImage(SkinName(u"none.bmp"));
        button->SetEnabled(false);
    };
    std::vector<COLORREF> looks;
    fe.Then([&] {
        // The missing disabled image: no image, the backdrop shows.
        looks.push_back(At(150, 125));
        button->SetDisabledImage(SkinName(u"btn_off.bmp"));
        // An empty name keeps the image.
        button->SetDisabledImage(CString());
        button->SetEnabled(true);
        button->SetEnabled(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        looks.push_back(At(150, 125));
    });
    Run();
    EXPECT_EQ(looks, (std::vector<COLORREF>{kBackdrop, kDisabled}));
}

TEST_F(ButtonTest, CaptionColumnsAreDrawnSideBySideFromTheTextRectangle) {
    constexpr COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(255, 255, 0)};
    CSkinButton* button = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        button = AddWideButton(s);
        button->SetText(u"unused while there are columns");
        button->SetCaptionCount(3);
        for (int i = 0; i < 3; ++i) {
            button->SetCaptionText(i, u"ＭＭＭＭＭＭ");
            button->SetCaptionColor(i, kColours[i]);
            button->SetCaptionFormat(i, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
        }
        // An index outside the columns is ignored.
        button->SetCaptionText(3, u"x");
        button->SetCaptionText(-1, u"x");
    };
    std::vector<CRect> columns;
    fe.Then([&] {
        for (COLORREF colour : kColours)
            columns.push_back(BoundsOf(fe, colour, CRect(100, 100, 260, 150)));
    });
    Run();
    // 160 pixels less the margins of 4, in three columns of 53 from x = 104; each text is wider than its
    // column, clipped to it and set against its right edge.
    ASSERT_EQ(button->GetCaptionCount(), 3);
    EXPECT_EQ(button->GetCaptionItem(0)->width, 53);
    EXPECT_EQ(button->GetCaptionItem(0)->format, DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    EXPECT_EQ(button->GetCaptionItem(3), nullptr);
    for (int i = 0; i < 3; ++i) {
        const CRect& column = columns[static_cast<std::size_t>(i)];
        EXPECT_FALSE(column.IsRectEmpty()) << i;
        EXPECT_GE(column.left, 104 + 53 * i) << i;
        EXPECT_LE(column.right, 104 + 53 * (i + 1)) << i;
        EXPECT_GE(column.right, 104 + 53 * (i + 1) - 3) << i;
    }
}

TEST_F(ButtonTest, ButtonTextIsCentredOnOneLineAndTakesTheDisabledColour) {
    constexpr COLORREF kText = RGB(255, 255, 0);
    constexpr COLORREF kGreyText = RGB(0, 255, 255);
    CSkinButton* button = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        button = AddWideButton(s);
        button->SetText(u"決定");
        button->SetTextColor(kText);
        button->SetDisabledTextColor(kGreyText);
    };
    CRect enabled, disabled;
    fe.Then([&] {
        enabled = BoundsOf(fe, kText, CRect(100, 100, 260, 150));
        button->SetEnabled(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        disabled = BoundsOf(fe, kGreyText, CRect(100, 100, 260, 150));
    });
    Run();
    ASSERT_FALSE(enabled.IsRectEmpty());
    EXPECT_NEAR(enabled.CenterPoint().x, 180, 2);
    EXPECT_NEAR(enabled.CenterPoint().y, 125, 3);
    EXPECT_EQ(disabled, enabled);
}

TEST(SkinCaptionTest, ColumnsShareTheWidthAndTheirCountCanGoBackToNone) {
    CSkinToggle toggle(0, 0);
    toggle.SetRect(0, 0, 100, 30);
    toggle.SetCaptionCount(3);
    ASSERT_EQ(toggle.GetCaptionCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(toggle.GetCaptionItem(i)->width, 33);
        EXPECT_EQ(toggle.GetCaptionItem(i)->format, DT_VCENTER);
        EXPECT_EQ(toggle.GetCaptionItem(i)->colour, kWhite);
    }
    // The toggle keeps formats as they are given.
    toggle.SetCaptionFormat(1, DT_CENTER);
    EXPECT_EQ(toggle.GetCaptionItem(1)->format, DT_CENTER);
    toggle.SetCaptionCount(-1);
    EXPECT_EQ(toggle.GetCaptionCount(), 3);
    toggle.SetCaptionCount(0);
    EXPECT_EQ(toggle.GetCaptionCount(), 0);
}

TEST_F(ButtonTest, AToggleFlipsOnAClickInsideOnly) {
    CSkinToggle* toggle = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        toggle = s.Add(MakeToggle(100, 100));
        toggle->SetClickCallback(
            [](CWnd* owner, WPARAM, int, int, int, CSkinControl* control) {
                CSkinTestScreen::Of(owner).events.push_back(
                    std::string("click, checked ") +
                    (static_cast<CSkinToggle*>(control)->GetCheck() ? "yes" : "no"));
            },
            0);
    };
    std::vector<COLORREF> looks;
    auto look = [&] { looks.push_back(At(140, 120)); };
    fe.Tap(140, 120);
    fe.Then(look);
    // Pressed: the pressed look hides the check state; released outside: no flip, no click.
    fe.Press(140, 120);
    fe.Then(look);
    fe.Move(400, 400);
    fe.Release(400, 400);
    fe.Then(look);
    fe.Tap(140, 120);
    fe.Then([&] {
        look();
        // Setting the state it has changes nothing.
        toggle->SetDirty(false);
        EXPECT_FALSE(toggle->SetCheck(false));
        EXPECT_FALSE(toggle->IsDirty());
        EXPECT_TRUE(toggle->SetCheck(true));
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        look();
    });
    Run();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"click, checked yes", "click, checked no"}));
    EXPECT_EQ(looks, (std::vector<COLORREF>{kChecked, kTogglePressed, kChecked, kOff, kChecked}));
}
