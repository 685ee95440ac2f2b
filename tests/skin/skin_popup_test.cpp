// The confirmation pop-up and the wait icon over a screen.
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_text.h"
#include "tests/skin/skin_screen_test_support.h"

#include <gtest/gtest.h>

using namespace skin_screen_test;

namespace {

void OnOk(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    CTestSkinScreen::Of(owner).Note("ok");
}
void OnScreenButton(CWnd* owner, WPARAM, int, int, int value, CSkinControl*) {
    CTestSkinScreen::Of(owner).Note("screen button " + std::to_string(value));
}

class PopupTest : public SkinDialogTest {
protected:
    SkinPopupButton Ok() const {
        return {Bitmap(u"btn_ok.bmp"), Bitmap(u"btn_ok_dn.bmp"), Bitmap(u"btn_mask.bmp"), &OnOk};
    }
    SkinPopupButton Cancel() const {
        return {Bitmap(u"btn_cancel.bmp"), Bitmap(u"btn_cancel_dn.bmp"), Bitmap(u"btn_mask.bmp"),
                &CSkinDialog::ConfirmCancelButtonCallback};
    }
    CString Bitmap(const char16_t* name) const { return screen.GetBitmapPath(name); }
    void Show(int width, int height, const CString& title, const SkinPopupButton& left,
              const SkinPopupButton& centre, const SkinPopupButton& right,
              const char16_t* frame = u"img_dialog_frame.bmp", UINT format = DT_CENTER | DT_WORDBREAK,
              const CString& message = u"よろしいですか？") {
        screen.ShowConfirmPopup(width, height, title, message, left, centre, right, Bitmap(frame), CString(),
                                format);
        screen.m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    }
    // The first row at or below top in the column range that shows the message's white text.
    int FirstTextRow(int top, int bottom, int left, int right) const {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (At(x, y) == RGB(255, 255, 255))
                    return y;
        return -1;
    }
    // The last such row; -1 when there is none.
    int LastTextRow(int top, int bottom, int left, int right) const {
        for (int y = bottom - 1; y >= top; --y)
            for (int x = left; x < right; ++x)
                if (At(x, y) == RGB(255, 255, 255))
                    return y;
        return -1;
    }
};

} // namespace

TEST_F(PopupTest, LaysOutTheButtonsByThePopupsWidth) {
    struct Case {
        int width, height;
        bool left, centre, right;
        CRect popup;
        int leftX, centreX, rightX, top;
    };
    const Case cases[] = {
        {560, 220, true, true, true, CRect(120, 130, 680, 350), 140, 340, 539, 279},
        {400, 230, true, false, true, CRect(200, 125, 600, 355), 216, 0, 464, 284},
        {433, 230, true, false, true, CRect(183, 125, 616, 355), 199, 0, 479, 284},
        {400, 150, false, true, false, CRect(200, 165, 600, 315), 0, 340, 0, 244},
        {400, 230, false, false, false, CRect(200, 125, 600, 355), 0, 0, 0, 0},
    };
    screen.build = [](CTestSkinScreen& s) { s.CreateConfirmPopup(); };
    fe.Then([&] {
        for (const Case& c : cases) {
            const std::string legend = std::to_string(c.width) + " x " + std::to_string(c.height);
            Show(c.width, c.height, CString(), c.left ? Ok() : SkinPopupButton{},
                 c.centre ? Ok() : SkinPopupButton{}, c.right ? Cancel() : SkinPopupButton{});
            EXPECT_EQ(CRect(*screen.m_SkinPicPopupFrame->GetRect()), c.popup) << legend;
            EXPECT_TRUE(screen.m_SkinPicPopupFrame->IsVisible()) << legend;
            // The background only stops taps: it is never shown.
            EXPECT_EQ(CRect(*screen.m_SkinImgPopupBack->GetRect()), c.popup) << legend;
            EXPECT_FALSE(screen.m_SkinImgPopupBack->IsVisible()) << legend;
            const bool shown[] = {c.left, c.centre, c.right};
            const int x[] = {c.leftX, c.centreX, c.rightX};
            for (int i = 0; i < 3; ++i) {
                CSkinButton* button = screen.m_SkinBtnPopup[i];
                ASSERT_EQ(button->IsVisible(), shown[i]) << legend << " button " << i;
                if (shown[i]) {
                    EXPECT_EQ(CRect(*button->GetRect()), CRect(x[i], c.top, x[i] + 120, c.top + 50))
                        << legend << " button " << i;
                }
            }
            // The frame's bitmap is stretched over the whole pop-up, the first time as every time.
            EXPECT_EQ(At(c.popup.left + 1, c.popup.top + 1), kFrame) << legend;
            EXPECT_EQ(At(c.popup.right - 2, c.popup.bottom - 2), kFrame) << legend;
            EXPECT_EQ(At(c.popup.left - 1, c.popup.top - 1), kBackdrop) << legend;
            screen.HideConfirmPopup();
            screen.m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
            EXPECT_EQ(At(c.popup.left + 1, c.popup.top + 1), kBackdrop) << legend;
        }
    });
    Run();
}

TEST_F(PopupTest, TheMessageStartsBelowTheTitleBar) {
    screen.build = [](CTestSkinScreen& s) { s.CreateConfirmPopup(); };
    int withoutTitle = -1, withTitle = -1;
    CRect title;
    fe.Then([&] {
        Show(400, 230, CString(), Ok(), {}, Cancel(), u"img_dialog_frame2.bmp");
        EXPECT_FALSE(screen.m_SkinPicPopupTitle->IsVisible());
        // A frame bitmap other than the one the pop-up was made with is stretched over it too.
        EXPECT_EQ(At(598, 353), kFrame2);
        withoutTitle = FirstTextRow(125, 355, 200, 600);
        Show(400, 230, u"確認", Ok(), {}, Cancel(), u"img_dialog_frame2.bmp");
        // The title bar: inset 11 pixels, as high as its bitmap.
        title = *screen.m_SkinPicPopupTitle->GetRect();
        withTitle = FirstTextRow(title.bottom, 355, 200, 600);
        EXPECT_EQ(At(201, 126), kFrame2);
    });
    Run();
    EXPECT_EQ(title, CRect(211, 136, 589, 172));
    // A margin of 16, or 5 below the title bar; the glyphs start a little below the top of their line.
    EXPECT_GE(withoutTitle, 125 + 16);
    EXPECT_LT(withoutTitle, 125 + 16 + 12);
    EXPECT_GE(withTitle, title.bottom + 5);
    EXPECT_LT(withTitle, title.bottom + 5 + 12);
}

TEST_F(PopupTest, TheMessageEndsAboveTheButtons) {
    screen.build = [](CTestSkinScreen& s) { s.CreateConfirmPopup(); };
    // 400 x 230 at (200, 125): the title bar down to 172, the buttons from 284; the message between.
    struct Case {
        const char16_t* message;
        int first = -1;
        int last = -1;
    };
    Case cases[] = {{u"確認"}, {u"\n確認"}, {u"\n\n\n\n\n確認"}};
    fe.Then([&] {
        for (Case& c : cases) {
            Show(400, 230, u"確認", Ok(), {}, Cancel(), u"img_dialog_frame.bmp", DT_CENTER | DT_WORDBREAK,
                 c.message);
            c.first = FirstTextRow(173, 355, 200, 600);
            c.last = LastTextRow(173, 355, 200, 600);
        }
    });
    Run();
    for (const Case& c : cases) {
        EXPECT_GE(c.first, 177);
        EXPECT_LT(c.last, 284);
    }
    // Where it fits, a leading line break moves the message a line down; where five would push it under
    // the buttons, those that do not fit go.
    EXPECT_GE(cases[1].first - cases[0].first, 20);
    EXPECT_GT(cases[2].first, cases[1].first);
}

TEST_F(PopupTest, OnlyThePopupsButtonsTakeTapsWhileItIsShown) {
    screen.build = [](CTestSkinScreen& s) {
        // One button that the pop-up covers, one beside it.
        CSkinButton* under = s.Add(new CSkinButton(300, 200, s.GetBitmapPath(u"btn_ok.bmp"), CString(),
                                                   s.GetBitmapPath(u"btn_ok_dn.bmp"), CString()));
        under->SetClickCallback(&OnScreenButton, 1);
        CSkinButton* beside = s.Add(new CSkinButton(20, 400, s.GetBitmapPath(u"btn_ok.bmp"), CString(),
                                                    s.GetBitmapPath(u"btn_ok_dn.bmp"), CString()));
        beside->SetClickCallback(&OnScreenButton, 2);
        s.CreateConfirmPopup();
    };
    fe.Then([&] { Show(400, 230, u"確認", Ok(), {}, Cancel()); });
    fe.Tap(360, 225); // the covered button, inside the pop-up
    fe.Tap(80, 425);  // the button beside the pop-up
    fe.Tap(270, 300); // the pop-up's OK
    int clicks = 0;
    fe.Then([&] { clicks = world.Clicks(); });
    fe.Tap(520, 300); // its Cancel hides it
    fe.Then([&] {
        EXPECT_EQ(world.Clicks(), clicks + 1);
        EXPECT_FALSE(screen.m_SkinPicPopupFrame->IsVisible());
        EXPECT_FALSE(screen.m_SkinBtnPopup[0]->IsVisible());
        // Repainted when the tap ended.
        EXPECT_EQ(At(201, 126), kBackdrop);
    });
    fe.Tap(360, 225);
    fe.Tap(80, 425);
    EXPECT_EQ(Run(7), 7);
    EXPECT_EQ(screen.events, (std::vector<std::string>{"ok", "screen button 1", "screen button 2"}));
}

TEST_F(PopupTest, APopupWithoutButtonsStaysUntilTheScreenHidesIt) {
    screen.build = [](CTestSkinScreen& s) { s.CreateConfirmPopup(); };
    fe.Then([&] { Show(400, 230, u"GPS", {}, {}, {}); });
    fe.Tap(400, 300);
    fe.Tap(20, 20);
    fe.Wait(5000);
    fe.Then([&] { EXPECT_TRUE(screen.m_SkinPicPopupFrame->IsVisible()); });
    Run();
    EXPECT_TRUE(screen.events.empty());
    // Hiding a pop-up that a screen never made does nothing.
    CTestSkinScreen bare(&world.common);
    bare.HideConfirmPopup();
}

TEST_F(PopupTest, TheWaitIconShowsOnePictureWhateverTheFrame) {
    screen.build = [](CTestSkinScreen& s) { s.CreateWaitIcon(); };
    std::vector<COLORREF> seen;
    std::vector<int> frames;
    auto look = [&] {
        seen.push_back(At(400, 240));
        frames.push_back(screen.GetWaitFrame());
    };
    fe.Then([&] {
        look();
        screen.ShowWaitIcon(5);
        look();
        screen.HideWaitIcon();
        look();
        screen.ShowWaitIcon();
        look();
    });
    Run();
    EXPECT_EQ(seen, (std::vector<COLORREF>{kBackdrop, kWait, kBackdrop, kWait}));
    EXPECT_EQ(frames, (std::vector<int>{0, 5, -2, 1}));
    EXPECT_EQ(CRect(*screen.m_SkinPicWait->GetRect()), CRect(375, 225, 425, 255));

    // Without a wait icon nothing shows.
    CTestSkinScreen bare(&world.common);
    bare.ShowWaitIcon();
    EXPECT_EQ(bare.GetWaitFrame(), 0);
    bare.ShowWaitIcon(-1);
    EXPECT_EQ(bare.GetWaitFrame(), 1);
}
