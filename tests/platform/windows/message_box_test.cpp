/*
 * Tests message boxes along two routes: a presenter that answers in place of the box, and the
 * drawn box that is answered by keys and taps. A box call returns only when it has its answer, so
 * the input is lined up on the front end before the call.
 */
#include "platform/windows/message_box.h"
#include "platform/windows/timers.h"
#include "platform/windows/win_app.h"
#include "tests/platform/windows/window_test_support.h"

namespace {

using MessageBoxTest = WindowLayerTest;

// Where the drawn box puts its buttons: a row centred on the screen's middle, 120 wide with 12 between,
// near the bottom of a box centred on the screen.
CPoint ButtonCentre(CHeadlessFrontEnd& fe, int index, int count) {
    // Find the row: the lowest light grey pixels in the middle column of the box.
    const int rowWidth = count * 120 + (count - 1) * 12;
    // For two buttons the row is 252 wide and starts at 274, which puts the centres at 334 and
    // 466. The step of 132 is one button and one gap.
    const int x = (800 - rowWidth) / 2 + index * 132 + 60;
    for (int y = 479; y > 0; --y) {
        if (fe.ScreenPixel(x, y) == RGB(224, 224, 224)) {
            // The scan rises from the bottom of the screen, so the first hit is the lowest such
            // pixel; 20 further up lies within the button.
            return CPoint(x, y - 20);
        }
    }
    // Lies outside the screen, so a tap there hits no button.
    return CPoint(-1, -1);
}

TEST_F(MessageBoxTest, ATestPresenterAnswersAndSeesTheApplicationTitle) {
    AfxSetAppTitle(CString(u"KT-482"));
    MessageBoxRequest seen;
    SetMessageBoxPresenter([&](const MessageBoxRequest& request) {
        seen = request;
        return IDNO;
    });
    EXPECT_EQ(AfxMessageBox(u"続けますか", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(seen.caption, CString(u"KT-482"));
    EXPECT_EQ(seen.text, CString(u"続けますか"));
    EXPECT_EQ(seen.type, MB_YESNO | MB_ICONQUESTION);
}

TEST_F(MessageBoxTest, TheDrawnBoxIsAnsweredByATapWhileTimersGoOn) {
    CProbeWnd screen;
    ASSERT_TRUE(screen.CreateTop(CRect(0, 0, 800, 480)));
    screen.SetTimer(1, 100);
    bool screenDisabledDuringBox = false;
    int ticksDuringBox = 0;
    fe.Wait(1000);
    // Runs while the box is open. The state is read before the tap, because the tap ends the box.
    fe.Then([&] {
        screenDisabledDuringBox = !screen.IsWindowEnabled();
        ticksDuringBox = screen.Count(WM_TIMER);
        const CPoint cancel = ButtonCentre(fe, 1, 2);
        fe.Tap(cancel.x, cancel.y);
    });
    const int answer =
        MessageBox(screen.m_hWnd, u"ルートを削除しますか", u"確認", MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_TRUE(screenDisabledDuringBox);
    // 1000 ms of waiting at 100 ms a tick: the timer of the disabled screen keeps running.
    EXPECT_EQ(ticksDuringBox, 10);
    EXPECT_TRUE(screen.IsWindowEnabled());
}

TEST_F(MessageBoxTest, KeysAnswerTheDrawnBox) {
    struct Case {
        UINT type;
        UINT key;
        int expected;
    };
    // Escape gives Cancel where there is one and OK on a box with OK alone. Return takes the
    // default button, which MB_DEFBUTTON2 moves from Yes to No.
    const Case cases[] = {
        {MB_OK, VK_ESCAPE, IDOK},
        {MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
        {MB_YESNO, VK_RETURN, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, VK_RETURN, IDNO},
        {MB_YESNOCANCEL, VK_ESCAPE, IDCANCEL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        fe.Key(c.key);
        EXPECT_EQ(AfxMessageBox(u"text", c.type), c.expected);
    }
    // Escape leaves a Yes/No box open; a tap on Yes answers it.
    fe.Key(VK_ESCAPE);
    fe.Then([&] {
        const CPoint yes = ButtonCentre(fe, 0, 2);
        fe.Tap(yes.x, yes.y);
    });
    EXPECT_EQ(AfxMessageBox(u"text", MB_YESNO), IDYES);
}

TEST_F(MessageBoxTest, ABoxOfADestroyedOwnerAnswersTheCautiousButton) {
    CProbeWnd screen;
    ASSERT_TRUE(screen.CreateTop(CRect(0, 0, 800, 480)));
    // The owner is destroyed while the box is open, so no button is pressed, yet the call has to
    // return.
    fe.Then([&] { screen.DestroyWindow(); });
    EXPECT_EQ(MessageBox(screen.m_hWnd, u"消去しますか", u"確認", MB_YESNO), IDNO);
}

} // namespace
