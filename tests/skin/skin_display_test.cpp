// Texts, pictures and image surfaces.
#include "platform/windows/window_dc.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "tests/skin/skin_test_support.h"

#include <gtest/gtest.h>

using namespace skin_test;

namespace {

using DisplayTest = SkinScreenTest;

constexpr COLORREF kInk = RGB(255, 255, 0);

int CountOf(const CHeadlessFrontEnd& fe, COLORREF colour, const RECT& area) {
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += fe.ScreenPixel(x, y) == colour;
    return count;
}

CSkinPicture* AddBackdrop(CSkinTestScreen& s) {
    CSkinPicture* backdrop = s.Add(new CSkinPicture(0, 0, SkinName(u"backdrop.bmp"), CString()));
    backdrop->SetRect(0, 0, 800, 480);
    backdrop->SetTouchEnabled(FALSE);
    return backdrop;
}

} // namespace

TEST_F(DisplayTest, ATextStaysInItsRectangleAndInTheAreaBeingRepainted) {
    CSkinPicture* icon = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        CSkinText* text = s.Add(new CSkinText(100, 100, 200, 40));
        text->SetFont(kGothic, 24, 0, 400, 0, 3);
        text->SetTextColor(kInk);
        text->SetText(u"ＭＭＭＭＭＭＭＭ");
        // Too long for its rectangle: cut at its edge.
        CSkinText* cut = s.Add(new CSkinText(100, 300, 60, 30));
        cut->SetFont(kGothic, 24, 0, 400, 0, 3);
        cut->SetTextColor(kInk);
        cut->SetText(u"ＭＭＭＭＭＭＭＭＭＭ");
        // A button over the right end of the first text, and an icon over its left end.
        s.Add(new CSkinButton(250, 95, SkinName(u"btn.bmp"), CString(), CString(), CString()));
        icon = s.Add(new CSkinPicture(110, 105, SkinName(u"icon.bmp"), CString()));
    };
    int textInRectangle = 0, textOutside = 0, textOverButton = -1;
    fe.Then([&] {
        textInRectangle = CountOf(fe, kInk, CRect(100, 100, 250, 140));
        textOutside = CountOf(fe, kInk, CRect(160, 290, 400, 340));
        // Hiding the icon repaints its area only, the text under it too; what the text would draw beyond
        // that area must not land on the button in the back buffer, which a full copy then shows.
        icon->SetVisible(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        screen.Canvas().BlitToWindow();
        textOverButton = CountOf(fe, kInk, CRect(250, 95, 350, 145));
    });
    Run();
    EXPECT_GT(textInRectangle, 50);
    EXPECT_EQ(textOutside, 0);
    EXPECT_EQ(textOverButton, 0);
}

TEST_F(DisplayTest, PicturesTakeTheSizeOfTheirImageOnlyWhereTheyHaveNone) {
    const CString icon = SkinName(u"icon.bmp");
    // A width of its own stays; the height comes from the image.
    CSkinPicture wide(&artwork.images, 10, 20, icon, CString());
    wide.SetWidth(200);
    wide.SetVisible(true);
    EXPECT_EQ(CRect(*wide.GetRect()), CRect(10, 20, 210, 52));
    // A picture with a size of its own keeps it when shown, but a new image gives it the image's size.
    CSkinPicture sized(&artwork.images, 10, 20, icon, CString());
    sized.SetRect(10, 20, 300, 100);
    sized.SetVisible(true);
    EXPECT_EQ(CRect(*sized.GetRect()), CRect(10, 20, 310, 120));
    sized.SetImages(SkinName(u"panel.bmp"), CString());
    EXPECT_EQ(CRect(*sized.GetRect()), CRect(10, 20, 70, 60));
    // A missing image leaves the picture 0 x 0.
    CSkinPicture missing(&artwork.images, 10, 20, SkinName(u"none.bmp"), CString());
    missing.SetVisible(true);
    EXPECT_EQ(CRect(*missing.GetRect()), CRect(10, 20, 10, 20));
    // Without an image cache nothing is loaded and the setters do nothing.
    CSkinPicture alone(10, 20, icon, CString());
    alone.SetVisible(true);
    alone.SetImages(SkinName(u"panel.bmp"), CString());
    EXPECT_EQ(alone.GetImageName(), icon);
    EXPECT_EQ(CRect(*alone.GetRect()), CRect(10, 20, 10, 20));
}

TEST_F(DisplayTest, APictureWithoutItsImageStillShowsItsText) {
    constexpr COLORREF kGrey = RGB(0, 255, 255);
    CSkinPicture* label = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        label = s.Add(new CSkinPicture(100, 100, SkinName(u"none.bmp"), CString()));
        label->SetRect(100, 100, 200, 40);
        label->SetFont(kGothic, 20, 0, 400, 0, 3);
        label->SetText(u"現在地");
        label->SetTextColor(kInk);
        label->SetDisabledTextColor(kGrey);
        label->SetOutlineColor(kBlack);
    };
    int ink = 0, outline = 0, grey = 0;
    fe.Then([&] {
        ink = CountOf(fe, kInk, *label->GetRect());
        outline = CountOf(fe, kBlack, *label->GetRect());
        // Disabled, the outlined text of a picture takes the disabled colour.
        label->SetEnabled(false);
        screen.Canvas().Redraw(SKIN_REDRAW_CHANGED);
        grey = CountOf(fe, kGrey, *label->GetRect());
    });
    Run();
    EXPECT_GT(ink, 20);
    EXPECT_GT(outline, 20);
    EXPECT_EQ(grey, ink);
}

TEST_F(DisplayTest, TheImageSurfaceKeepsWhatTheOwnerDrewUnlessItHasABackground) {
    CSkinImage* plain = nullptr;
    CSkinImage* panel = nullptr;
    constexpr COLORREF kRed = RGB(255, 0, 0);
    screen.build = [&](CSkinTestScreen& s) {
        AddBackdrop(s);
        plain = s.Add(new CSkinImage(s.Canvas().GetDrawDC(), 100, 100, 50, 40));
        // An image without a size takes its background's when first shown.
        panel = s.Add(new CSkinImage(s.Canvas().GetDrawDC(), 300, 100, 0, 0));
        panel->SetBackgroundImages(SkinName(u"panel.bmp"), CString());
        for (CSkinImage* image : {plain, panel})
            image->GetDrawDC()->FillSolidRect(5, 5, 10, 10, kRed);
    };
    std::vector<COLORREF> seen;
    CRect panelRect;
    fe.Then([&] {
        panelRect = *panel->GetRect();
        seen = {At(110, 110), At(310, 110), At(330, 130)};
        // Asked again: the plain surface keeps the red square, the panel starts from its background.
        seen.push_back(plain->GetDrawDC()->GetPixel(10, 10));
        seen.push_back(panel->GetDrawDC()->GetPixel(10, 10));
        // A new size makes a new surface of that size.
        plain->SetRect(100, 100, 80, 60);
        CDC* resized = plain->GetDrawDC();
        seen.push_back(resized->GetPixel(79, 59) != CLR_INVALID ? kWhite : kBlack);
        seen.push_back(resized->GetPixel(80, 60));
    });
    Run();
    EXPECT_EQ(panelRect, CRect(300, 100, 360, 140));
    EXPECT_EQ(seen, (std::vector<COLORREF>{kRed, kRed, kPanel, kRed, kPanel, kWhite, CLR_INVALID}));
}

TEST_F(DisplayTest, AnImageTakesTapsEvenWithoutTouchButNeverLooksPressed) {
    CSkinImage* image = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        CSkinTestScreen::Record(
            s.Add(new CSkinButton(100, 100, SkinName(u"btn.bmp"), CString(), CString(), CString())), 1);
        image = s.Add(new CSkinImage(s.Canvas().GetDrawDC(), 120, 110, 40, 30));
        image->SetTouchEnabled(FALSE);
        CSkinTestScreen::Record(image, 2);
    };
    bool pressedDirty = true;
    fe.Press(130, 120);
    fe.Then([&] { pressedDirty = image->IsDirty(); });
    fe.Release(130, 120);
    Run();
    EXPECT_EQ(screen.events, (std::vector<std::string>{"press 2", "release 2", "click 2"}));
    EXPECT_FALSE(pressedDirty);
}

TEST_F(DisplayTest, TheRegionRepaintCopiesAnImageThroughItsBackgroundMask) {
    CSkinImage* panel = nullptr;
    screen.build = [&](CSkinTestScreen& s) {
        panel = s.Add(new CSkinImage(s.Canvas().GetDrawDC(), 100, 100, 0, 0));
        panel->SetBackgroundImages(SkinName(u"panel.bmp"), SkinName(u"panel_mask.bmp"));
        panel->GetDrawDC()->FillSolidRect(20, 10, 10, 10, kInk);
    };
    std::vector<COLORREF> seen;
    fe.Then([&] {
        // What lies in the back buffer under the image shows where its mask is black.
        screen.Canvas().GetDrawDC()->FillSolidRect(0, 0, 800, 480, kBackdrop);
        CClientDC window(&screen);
        screen.Canvas().RedrawRegions(&window);
        seen = {At(101, 101), At(158, 138), At(130, 120), At(125, 115)};
    });
    Run();
    EXPECT_EQ(seen, (std::vector<COLORREF>{kBackdrop, kBackdrop, kPanel, kInk}));
}
