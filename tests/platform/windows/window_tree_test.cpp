/*
 * Checks how the window layer routes taps, stacks windows, reports geometry, and creates and
 * destroys windows. The tests create probe windows, act on them through the headless front end or
 * direct calls, and then read what the probes recorded in seen or in a shared journal. Front-end
 * taps are steps carried out by RunUntilIdle, while injected mouse messages wait in the message
 * queue until Drain handles them. Probes record their creation messages too, so several tests
 * clear or filter the record before comparing.
 */
#include "platform/base/exceptions.h"
#include "platform/windows/win_app.h"
#include "platform/windows/window_input.h"
#include "tests/platform/windows/window_test_support.h"

namespace {

using WindowTreeTest = WindowLayerTest;

// The window and client point that a tap at a screen point reached.
struct Hit {
    CProbeWnd* wnd = nullptr;
    CPoint client;
};

// Forgets what the probes saw, taps once and looks for the probe that recorded WM_LBUTTONDOWN; wnd
// stays null if there is none. A press delivered as WM_LBUTTONDBLCLK would be missed, which is why
// time passes before the tap.
Hit TapAndSee(CHeadlessFrontEnd& fe, std::initializer_list<CProbeWnd*> windows, int x, int y) {
    for (CProbeWnd* w : windows) {
        w->seen.clear();
    }
    fe.Wait(1000); // apart enough not to make a double click
    fe.Tap(x, y);
    fe.RunUntilIdle();
    Hit hit;
    for (CProbeWnd* w : windows) {
        for (const auto& s : w->seen) {
            if (s.message == WM_LBUTTONDOWN) {
                hit = Hit{w, CPoint(GET_X_LPARAM(s.lParam), GET_Y_LPARAM(s.lParam))};
            }
        }
    }
    return hit;
}

TEST_F(WindowTreeTest, ATapReachesTheTopmostWindowUnderIt) {
    CProbeWnd lower, upper, child;
    ASSERT_TRUE(lower.CreateTop(CRect(0, 0, 400, 300)));
    ASSERT_TRUE(upper.CreateTop(CRect(200, 100, 600, 400)));
    ASSERT_TRUE(child.CreateChild(CRect(50, 50, 150, 150), &upper));
    const auto all = {&lower, &upper, &child};

    struct Case {
        const char* what;
        std::function<void()> arrange;
        int x, y;
        CProbeWnd* expected;
        CPoint client;
    };
    // The cases run in order on the same windows, each starting from the state the earlier ones
    // left, so they cannot be reordered. The child lies at (50, 50) inside upper, whose corner is
    // at (200, 100), so its screen corner is (250, 150) and a tap at (300, 200) is (50, 50) in its
    // own coordinates.
    const Case cases[] = {
        {"the child, in its own coordinates", [] {}, 300, 200, &child, CPoint(50, 50)},
        {"the lower window where nothing covers it", [] {}, 100, 100, &lower, CPoint(100, 100)},
        {"the upper window beside its child", [] {}, 500, 350, &upper, CPoint(300, 250)},
        {"the lower window once the upper lies at the bottom",
         [&] { upper.SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }, 250, 150, &lower,
         CPoint(250, 150)},
        {"the upper window once it is brought forward", [&] { upper.SetForegroundWindow(); }, 250, 150,
         &child, CPoint(0, 0)},
        {"the lower window while the upper is hidden", [&] { upper.ShowWindow(SW_HIDE); }, 300, 200, &lower,
         CPoint(300, 200)},
        {"nobody over a disabled window", [&] { lower.EnableWindow(FALSE); }, 300, 200, nullptr, CPoint()},
        {"a topmost window above a newer one",
         [&] {
             lower.EnableWindow(TRUE);
             upper.ShowWindow(SW_SHOW);
             lower.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
         },
         300, 200, &lower, CPoint(300, 200)},
        {"nobody over a disabled child",
         [&] {
             // Lower would take the tap if it stayed topmost. With upper in front, the tap falls
             // on the disabled child and must not pass to its parent upper or to lower.
             lower.SetWindowPos(&CWnd::wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
             upper.SetForegroundWindow();
             child.EnableWindow(FALSE);
         },
         300, 200, nullptr, CPoint()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const Hit hit = TapAndSee(fe, all, c.x, c.y);
        EXPECT_EQ(hit.wnd, c.expected);
        if (c.expected) {
            EXPECT_EQ(hit.client, c.client);
        }
    }
}

TEST_F(WindowTreeTest, OwnedWindowsStayAboveTheirOwner) {
    CProbeWnd owner, owned, other;
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(owned.CreateTop(CRect(0, 0, 800, 480), &owner));
    ASSERT_TRUE(other.CreateTop(CRect(0, 0, 800, 480)));
    const auto all = {&owner, &owned, &other};
    EXPECT_EQ(TapAndSee(fe, all, 10, 10).wnd, &other);
    // Raising the owner carries its owned window along above it, so the tap reaches owned and not
    // owner.
    owner.SetForegroundWindow();
    EXPECT_EQ(TapAndSee(fe, all, 10, 10).wnd, &owned);
    // A topmost owner lifts what it owns above the ordinary windows too.
    other.SetForegroundWindow();
    owner.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(TapAndSee(fe, all, 10, 10).wnd, &owned);
    EXPECT_EQ(owned.GetParent(), &owner);
}

TEST_F(WindowTreeTest, ATapHeldByAWindowEndsThereOrWhereTheFingerIsWhenTheWindowGoes) {
    CProbeWnd lower, upper;
    ASSERT_TRUE(lower.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(upper.CreateTop(CRect(0, 0, 400, 480)));
    fe.Press(100, 100);
    fe.Move(600, 100);
    fe.Release(600, 100);
    fe.RunUntilIdle();
    EXPECT_EQ(upper.Count(WM_LBUTTONDOWN), 1);
    EXPECT_EQ(upper.Count(WM_MOUSEMOVE), 1);
    EXPECT_EQ(upper.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(lower.Count(WM_LBUTTONUP), 0);

    // Disabling the holder (as a modal dialog does to its owner) ends the hold.
    fe.Press(100, 100);
    // Queued between the press and the release, so the window is disabled while it holds the tap.
    // The release at x 600 lies outside upper, which ends at 400, and goes to lower.
    fe.Then([&] { upper.EnableWindow(FALSE); });
    fe.Release(600, 100);
    fe.RunUntilIdle();
    EXPECT_EQ(upper.Count(WM_LBUTTONUP), 1);
    EXPECT_EQ(lower.Count(WM_LBUTTONUP), 1);
}

TEST_F(WindowTreeTest, MovesWaitingInTheQueueMergeIntoTheLatest) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 800, 480)));
    Drain();
    InjectMouseDown(10, 10);
    InjectMouseMove(20, 20);
    InjectMouseMove(30, 40);
    InjectMouseMove(50, 60);
    InjectMouseUp(50, 60);
    InjectMouseMove(70, 80); // no finger: the move still reaches the window under the point
    Drain();
    std::vector<std::pair<UINT, LPARAM>> input;
    for (const auto& s : wnd.seen) {
        // These mouse message numbers are consecutive, so the range keeps moves, presses and
        // releases and drops the rest. The moves to (20, 20) and (30, 40) vanish into the one to
        // (50, 60); the move after the release stays separate.
        if (s.message >= WM_MOUSEMOVE && s.message <= WM_LBUTTONUP) {
            input.emplace_back(s.message, s.lParam);
        }
    }
    EXPECT_EQ(input, (std::vector<std::pair<UINT, LPARAM>>{{WM_LBUTTONDOWN, MAKELPARAM(10, 10)},
                                                           {WM_MOUSEMOVE, MAKELPARAM(50, 60)},
                                                           {WM_LBUTTONUP, MAKELPARAM(50, 60)},
                                                           {WM_MOUSEMOVE, MAKELPARAM(70, 80)}}));
}

// The second tap pairs with the first, and its press arrives as WM_LBUTTONDBLCLK instead of
// WM_LBUTTONDOWN. The third starts afresh although it follows at once, and the fourth comes too
// late after the wait, which makes three plain presses.
TEST_F(WindowTreeTest, ASecondQuickPressOnTheSamePlaceIsADoubleClick) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 800, 480)));
    fe.Tap(10, 10);
    fe.Tap(11, 10);
    fe.Tap(11, 10);
    fe.Wait(600);
    fe.Tap(11, 10);
    fe.RunUntilIdle();
    EXPECT_EQ(wnd.Count(WM_LBUTTONDOWN), 3);
    EXPECT_EQ(wnd.Count(WM_LBUTTONDBLCLK), 1);
}

TEST_F(WindowTreeTest, GeometryAndLookUp) {
    CProbeWnd frame, view;
    ASSERT_TRUE(frame.CreateEx(0, u"FrameClass", u"Maplark", WS_POPUP | WS_VISIBLE, CRect(10, 20, 110, 220),
                               nullptr));
    ASSERT_TRUE(view.CreateChild(CRect(5, 6, 55, 66), &frame));
    CRect rect;
    view.GetWindowRect(&rect);
    // The child's rectangle is relative to the frame at (10, 20): 5 + 10 = 15 and 6 + 20 = 26.
    // Once the frame moves to the origin below, the same child is at (5, 6).
    EXPECT_EQ(rect, CRect(15, 26, 65, 86));
    view.GetClientRect(&rect);
    EXPECT_EQ(rect, CRect(0, 0, 50, 60));
    EXPECT_EQ(view.GetParent(), &frame);

    frame.seen.clear();
    frame.MoveWindow(0, 0, 800, 480);
    ASSERT_EQ(frame.Count(WM_SIZE), 1);
    EXPECT_EQ(frame.seen.back().lParam, MAKELPARAM(800, 480));
    view.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(5, 6, 55, 66));

    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    EXPECT_EQ(CWnd::FindWindow(nullptr, u"MAPLARK"), &frame);
    EXPECT_EQ(CWnd::FindWindow(u"frameclass", nullptr), &frame);
    EXPECT_EQ(CWnd::FindWindow(nullptr, u"KT-482"), nullptr);

    frame.ShowWindow(SW_HIDE);
    EXPECT_FALSE(view.IsWindowVisible());
    frame.SetWindowPos(nullptr, 0, 0, 800, 480, SWP_SHOWWINDOW | SWP_NOZORDER);
    EXPECT_TRUE(view.IsWindowVisible());
    EXPECT_EQ(GetMainFrameWindow(), frame.m_hWnd);
}

// The dialog is owned by the view, a child of the frame, and still goes first, before the frame
// hears of its own end. After that WM_DESTROY travels from parent to child and WM_NCDESTROY from
// child to parent.
TEST_F(WindowTreeTest, DestructionRunsOwnedWindowsThenTheWindowThenItsChildren) {
    std::vector<std::string> journal;
    CProbeWnd frame, view, dialog;
    for (auto [w, n] : {std::pair{&frame, "frame"}, {&view, "view"}, {&dialog, "dialog"}}) {
        w->name = n;
        w->journal = &journal;
    }
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(view.CreateChild(CRect(0, 0, 800, 480), &frame));
    ASSERT_TRUE(dialog.CreateTop(CRect(0, 0, 800, 480), &view));
    view.SetTimer(1, 100);
    journal.clear();
    frame.DestroyWindow();
    const auto d = std::to_string(WM_DESTROY), n = std::to_string(WM_NCDESTROY);
    EXPECT_EQ(journal, (std::vector<std::string>{"dialog:" + d, "dialog:" + n, "frame:" + d, "view:" + d,
                                                 "view:" + n, "frame:" + n}));
    EXPECT_EQ(view.m_hWnd, nullptr);
    // The view's timer had a period of 100, so passing 500 would leave a timer message waiting if
    // destruction had not removed the timer.
    fe.AdvanceClock(500);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// A window that deletes itself after WM_NCDESTROY, as frames and views do.
class CSelfDeletingWnd : public CProbeWnd {
public:
    // Must point to a flag that outlives the window before the window is destroyed, since
    // PostNcDestroy writes through it without a check.
    bool* deleted = nullptr;
    void PostNcDestroy() override {
        *deleted = true;
        delete this;
    }
};

TEST_F(WindowTreeTest, AWindowDestroyedInsideItsOwnHandlerIsDeletedWhenTheHandlerEnds) {
    bool deleted = false;
    bool deletedWhileHandling = true;
    auto* wnd = new CSelfDeletingWnd;
    wnd->deleted = &deleted;
    ASSERT_TRUE(wnd->CreateTop(CRect(0, 0, 10, 10)));
    wnd->react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            // The running lambda is stored in the window's own react member, so deleting the
            // window at this point would destroy its captures while they are in use. The deletion
            // has to wait until the handler returns.
            wnd->DestroyWindow();
            // The object is still here: the sanitizer would object to these otherwise.
            deletedWhileHandling = deleted;
            wnd->seen.clear();
            return 0;
        }
        return std::nullopt;
    };
    wnd->SendMessage(WM_USER);
    EXPECT_FALSE(deletedWhileHandling);
    EXPECT_TRUE(deleted);
}

class CRefusingWnd : public CProbeWnd {
public:
    int OnCreate(LPCREATESTRUCT) override { AfxThrowMemoryException(); }
};

// The window already exists when OnCreate throws, so the failed creation has to take it down
// again: each destruction message arrives once, and the exception does not reach the caller of
// CreateTop.
TEST_F(WindowTreeTest, AnExceptionLeavingOnCreateFailsTheCreation) {
    CRefusingWnd wnd;
    EXPECT_FALSE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(wnd.Count(WM_DESTROY), 1);
    EXPECT_EQ(wnd.Count(WM_NCDESTROY), 1);
}

} // namespace
