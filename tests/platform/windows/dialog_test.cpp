/*
 * Runs modal dialogs and message boxes inside one another and checks their results, the order in
 * which they are destroyed, and the state their owners are left in. DoModal blocks until its
 * dialog ends, so everything that is to happen meanwhile is set up first: as handlers on the
 * dialogs, as messages posted from onInit, or as steps queued on the front end fe. The journal
 * shared by the windows of a test records the order of events across the nested loops.
 */
#include "platform/windows/message_box.h"
#include "platform/windows/modal_loop.h"
#include "platform/windows/timers.h"
#include "tests/platform/windows/window_test_support.h"

#include <functional>
#include <stdexcept>
#include <thread>

namespace {

using DialogTest = WindowLayerTest;

// Numbers that meet in one dialog must differ: the map handles WM_SEARCH_DONE beside
// WM_OPEN_INNER, and the outer screen of a later test handles WM_ACT beside it.
constexpr UINT WM_OPEN_INNER = WM_USER + 100;
constexpr UINT WM_ACT = WM_USER + 50;
constexpr UINT WM_SEARCH_DONE = WM_USER + 1; // what the route worker posts

// Makes the dialog run `inner` modally from a posted message once its own loop runs, and end with the
// inner result plus `add`.
void OpenInnerFromLoop(CTestDialog& outer, CTestDialog& inner, int add) {
    // Posted rather than called, since onInit runs before the dialog's own loop does. Both
    // handlers are replaced here, so a test that needs more from them must wrap or reassign them
    // after this call.
    outer.onInit = [](CTestDialog& self) { self.PostMessage(WM_OPEN_INNER); };
    // Holds the inner dialog by reference, so that dialog must still exist when the message
    // arrives.
    outer.onMessage = [&inner, add](CTestDialog& self, UINT message, WPARAM,
                                    LPARAM) -> std::optional<LRESULT> {
        if (message != WM_OPEN_INNER) {
            return std::nullopt;
        }
        const auto result = inner.DoModal();
        self.EndDialog(static_cast<int>(result) + add);
        return 0;
    };
}

// Each dialog adds its own figure to the result from inside, which shows that all three handlers
// unwound in order: C ends with 7, B with 7 + 10 = 17 and A with 17 + 100 = 117.
TEST_F(DialogTest, ThreeNestedLoopsKeepTheOuterWindowsTimersFiring) {
    std::vector<std::string> journal;
    CProbeWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    CTestDialog a("A", &frame, &journal), b("B", &a, &journal), c("C", &b, &journal);
    OpenInnerFromLoop(a, b, 100);
    OpenInnerFromLoop(b, c, 10);

    // Who fired while C, the innermost, was running.
    int frameTicksInC = 0, aTicksInC = 0;
    // Sampled in C's timer handler, because the owners are disabled only while the loops run and
    // are enabled again by the time DoModal returns.
    bool ownersDisabledInC = false;
    frame.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER && c.m_hWnd) {
            ++frameTicksInC;
        }
        return std::nullopt;
    };
    frame.SetTimer(1, 100);
    // Keeps a copy of the handler set by OpenInnerFromLoop and calls it after starting the timer;
    // without that call B would never open.
    a.onInit = [base = a.onInit](CTestDialog& self) {
        self.SetTimer(2, 150);
        base(self);
    };
    a.onTimer = [&](CTestDialog&, UINT_PTR id) {
        if (id == 2 && c.m_hWnd) {
            ++aTicksInC;
        }
    };
    c.onInit = [](CTestDialog& self) { self.SetTimer(3, 1000); };
    c.onTimer = [&](CTestDialog& self, UINT_PTR id) {
        ownersDisabledInC = !frame.IsWindowEnabled() && !a.IsWindowEnabled() && !b.IsWindowEnabled() &&
                            self.IsWindowEnabled() && self.IsWindowVisible();
        self.EndDialog(7);
    };
    const DWORD start = fe.Now();
    // Queued before DoModal, which blocks. The 1000 matches C's timer, whose first tick ends the
    // whole chain.
    fe.Wait(1000);

    EXPECT_EQ(a.DoModal(), 117);
    EXPECT_EQ(fe.Now() - start, 1000u);
    // A tick every 100 up to and including 1000 gives 10. A's timer of 150 fits six times, the
    // last at 900.
    EXPECT_EQ(frameTicksInC, 10);
    EXPECT_EQ(aTicksInC, 6);
    EXPECT_TRUE(ownersDisabledInC);
    EXPECT_TRUE(frame.IsWindowEnabled());
    EXPECT_EQ(journal, (std::vector<std::string>{"A:init", "B:init", "C:init", "C:destroy", "B:destroy",
                                                 "A:destroy"}));
    EXPECT_EQ(a.m_hWnd, nullptr);
}

TEST_F(DialogTest, AWorkerThreadsPostArrivesInTheNestedLoop) {
    CTestDialog map("map"), menu("menu", &map);
    OpenInnerFromLoop(map, menu, 0);
    std::thread worker;
    // The worker starts once the menu is being set up, so its message can only be handled while
    // the menu is open above the map. The window handle is copied on this thread, and the worker
    // never touches the map object.
    menu.onInit = [&](CTestDialog&) {
        worker = std::thread(
            [hwnd = map.m_hWnd] { PostMessage(hwnd, WM_SEARCH_DONE, static_cast<WPARAM>(-1215), 123); });
    };
    int resultCode = 0;
    LPARAM marker = 0;
    bool menuOpen = false;
    bool onUiThread = false;
    const auto uiThread = std::this_thread::get_id();
    // Saved before the handler is replaced, so that WM_OPEN_INNER still opens the menu through the
    // forwarding call at the end of the new one.
    auto openInner = map.onMessage;
    map.onMessage = [&](CTestDialog& self, UINT message, WPARAM wParam,
                        LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_SEARCH_DONE) {
            // WPARAM is unsigned, so -1215 travels as a huge number and the cast back to int
            // restores it.
            resultCode = static_cast<int>(wParam);
            marker = lParam;
            menuOpen = menu.m_hWnd != nullptr;
            onUiThread = std::this_thread::get_id() == uiThread;
            // Ends the inner dialog from the outer one's handler. The helper adds 0, so the map
            // returns 3 as well.
            menu.EndDialog(3);
            return 0;
        }
        return openInner(self, message, wParam, lParam);
    };
    EXPECT_EQ(map.DoModal(), 3);
    // A std::thread that is still joinable when destroyed terminates the program.
    worker.join();
    EXPECT_EQ(resultCode, -1215);
    EXPECT_EQ(marker, 123);
    EXPECT_TRUE(menuOpen);
    EXPECT_TRUE(onUiThread);
}

// Each case acts inside one handler of a running dialog; the dialog's result is the one expected.
struct EndCase {
    const char* name;
    std::function<void(CTestDialog&)> act;
    INT_PTR expected;
};

// GoogleTest finds this by its name and prints the case's name in place of the raw bytes of the
// struct.
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class EndDialogOrder : public DialogTest, public testing::WithParamInterface<EndCase> {};

// EndDialog only records a result, and the loop acts on it after the handler returns. The note
// written after the act must therefore find the window alive and stand directly before the destroy
// entry.
TEST_P(EndDialogOrder, TheLastRequestBeforeTheHandlerReturnsWins) {
    std::vector<std::string> journal;
    CTestDialog dlg("D", nullptr, &journal);
    dlg.onInit = [](CTestDialog& self) { self.PostMessage(WM_ACT); };
    dlg.onMessage = [&](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_ACT) {
            return std::nullopt;
        }
        GetParam().act(self);
        // Written while the handler is still running, after every request of the case has been
        // made.
        self.Note(self.m_hWnd ? "after, window alive" : "after, window gone");
        return 0;
    };
    EXPECT_EQ(dlg.DoModal(), GetParam().expected);
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[journal.size() - 2], "D:after, window alive");
    EXPECT_EQ(journal.back(), "D:destroy");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndDialogOrder,
    testing::Values(EndCase{"TwoRequests",
                            [](CTestDialog& d) {
                                d.EndDialog(1);
                                d.EndDialog(5);
                            },
                            5},
                    EndCase{"CloseThenFactoryReset",
                            [](CTestDialog& d) {
                                // Sent, not posted, so the close is handled before the next line
                                // runs; its IDCANCEL is then overwritten by 5.
                                d.SendMessage(WM_CLOSE);
                                d.EndDialog(5);
                            },
                            5},
                    EndCase{"FactoryResetThenClose",
                            [](CTestDialog& d) {
                                // The reverse order: the cancel that comes from the close replaces
                                // the 5.
                                d.EndDialog(5);
                                d.SendMessage(WM_CLOSE);
                            },
                            IDCANCEL},
                    EndCase{"OkPath", [](CTestDialog& d) { d.SendMessage(WM_COMMAND, IDOK); }, IDOK}),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, EndDialogInOnInitDialogEndsWithoutALoop) {
    std::vector<std::string> journal;
    CTestDialog dlg("D", nullptr, &journal);
    bool shown = false;
    dlg.onInit = [&](CTestDialog& self) { self.EndDialog(4); };
    dlg.onMessage = [&](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Looks at the window on each message it receives, so even a brief appearance would be
        // caught.
        shown = shown || self.IsWindowVisible();
        return std::nullopt;
    };
    EXPECT_EQ(dlg.DoModal(), 4);
    EXPECT_FALSE(shown);
    EXPECT_EQ(journal, (std::vector<std::string>{"D:init", "D:destroy"}));
}

TEST_F(DialogTest, AnOuterEndRequestedInsideTheInnerLoopWaitsForTheInnerDialog) {
    std::vector<std::string> journal;
    CTestDialog outer("outer", nullptr, &journal), inner("inner", &outer, &journal);
    OpenInnerFromLoop(outer, inner, 0);
    // Replaces the helper's message handler, so only its onInit, which posts WM_OPEN_INNER, stays
    // in use. The inner result 9 is dropped here on purpose of the check: the outer dialog has to
    // return its own 4.
    outer.onMessage = [&](CTestDialog& self, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_OPEN_INNER) {
            return std::nullopt;
        }
        self.SetTimer(1, 100);
        inner.DoModal();
        self.Note("inner returned");
        return 0;
    };
    outer.onTimer = [](CTestDialog& self, UINT_PTR) {
        // Without this the timer would tick again before the inner dialog ends at 300, and the
        // journal would hold more than one request.
        self.KillTimer(1);
        self.Note("end requested");
        self.EndDialog(4);
    };
    inner.onInit = [](CTestDialog& self) { self.SetTimer(1, 300); };
    inner.onTimer = [](CTestDialog& self, UINT_PTR) { self.EndDialog(9); };
    fe.Wait(300);
    EXPECT_EQ(outer.DoModal(), 4);
    // The outer request comes at 100, but its window goes only after the inner dialog has ended
    // and the handler that opened it has returned.
    EXPECT_EQ(journal, (std::vector<std::string>{"outer:init", "inner:init", "outer:end requested",
                                                 "inner:destroy", "outer:inner returned", "outer:destroy"}));
}

TEST_F(DialogTest, EscapeAndCloseReachOnCancelAndTheObjectRunsAgain) {
    std::vector<std::string> journal;
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 800, 480)));
    CTestDialog dlg("D", &owner, &journal);
    // Queued ahead of DoModal and delivered once the dialog's loop runs.
    fe.Key(VK_ESCAPE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_TRUE(owner.IsWindowEnabled());
    fe.Then([&] { dlg.PostMessage(WM_CLOSE); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    fe.Key(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // One count for each run of the same object: Escape, close and Return.
    EXPECT_EQ(dlg.initCount, 3);
    EXPECT_EQ(journal, (std::vector<std::string>{"D:init", "D:cancel", "D:destroy", "D:init", "D:cancel",
                                                 "D:destroy", "D:init", "D:ok", "D:destroy"}));
}

class CFailingDialog : public CDialog {
public:
    // A result of -1 from OnCreate makes the creation of the window fail.
    int OnCreate(LPCREATESTRUCT) override { return -1; }
};

TEST_F(DialogTest, DoModalAnswersMinusOneWhenTheWindowCannotBeMade) {
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 800, 480)));
    CFailingDialog dlg;
    dlg.m_pParentWnd = &owner;
    EXPECT_EQ(dlg.DoModal(), -1);
    // The failed start must not leave the owner disabled, since no dialog exists whose end would
    // enable it.
    EXPECT_TRUE(owner.IsWindowEnabled());
}

TEST_F(DialogTest, QuitEndsEveryNestedLoopAndReachesTheOuterLoop) {
    CTestDialog outer("outer"), inner("inner", &outer);
    OpenInnerFromLoop(outer, inner, 0);
    // The quit is posted before the inner loop starts. That loop ends with -1, and the helper
    // passes -1 + 0 on to the outer dialog.
    inner.onInit = [](CTestDialog&) { PostQuitMessage(6); };
    EXPECT_EQ(outer.DoModal(), -1);
    MSG msg;
    // The quit message must still be in the queue after both loops have ended, with its exit code,
    // or the program's main loop would never learn of it.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 6u);
}

TEST_F(DialogTest, DestroyingTheOwnerEndsTheDialogAfterItsOnDestroy) {
    std::vector<std::string> journal;
    CProbeWnd owner;
    owner.name = "owner";
    owner.journal = &journal;
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 800, 480)));
    CTestDialog dlg("D", &owner, &journal);
    // The step is queued from onInit and so destroys the owner while the dialog is running.
    dlg.onInit = [&](CTestDialog&) { fe.Then([&] { owner.DestroyWindow(); }); };
    EXPECT_EQ(dlg.DoModal(), -1);
    ASSERT_FALSE(journal.empty());
    // If the entry is missing, find returns the end of the journal and the comparison below fails.
    const auto destroyAt = std::find(journal.begin(), journal.end(), "D:destroy");
    const auto ownerDestroyAt =
        std::find(journal.begin(), journal.end(), "owner:" + std::to_string(WM_DESTROY));
    EXPECT_LT(destroyAt, ownerDestroyAt);
}

// An exception that passes through a modal window's loop (here out of a step of the front end) takes the
// window away and leaves its owner enabled and in front; the dialog runs again afterwards.
TEST_F(DialogTest, AnExceptionThroughAModalLoopLeavesTheOwnerEnabled) {
    CProbeWnd owner;
    ASSERT_TRUE(owner.CreateTop(CRect(0, 0, 800, 480)));
    CTestDialog dlg("D", &owner);
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"dialog", [&] { dlg.DoModal(); }},
        {"message box", [&] { MessageBox(owner.m_hWnd, u"ルートを削除しますか", u"確認", MB_OKCANCEL); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool disabledMeanwhile = false;
        // Queued before the run that it interrupts. It notes the owner's state first, because the
        // exception leaves the modal call and the owner is enabled again by then.
        fe.Then([&] {
            disabledMeanwhile = !owner.IsWindowEnabled();
            throw std::runtime_error("a step failed");
        });
        EXPECT_THROW(c.run(), std::runtime_error);
        EXPECT_TRUE(disabledMeanwhile);
        EXPECT_TRUE(owner.IsWindowEnabled());
        EXPECT_EQ(GetForegroundWindow(), owner.m_hWnd);
    }
    // The dialog object must be free of its window before it can run a second time.
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    fe.Key(VK_RETURN);
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

constexpr UINT WM_SHOW_BOX = WM_USER + 101;

// A screen that fails while two screens and a box run above it ends them all from its handler: the box
// with its cautious answer, the screens with -1, and a box that the top screen opens on its way out at once;
// the failing screen's own loop goes on.
TEST_F(DialogTest, EndingTheLoopsInsideAWindowsLoopEndsEveryScreenAboveIt) {
    std::vector<std::string> journal;
    CTestDialog outer("outer", nullptr, &journal), middle("middle", &outer, &journal),
        inner("inner", &middle, &journal);
    // Each result is kept in a variable of its own, because the outer dialog ends with its own 7
    // and would hide what the inner loops returned.
    INT_PTR middleResult = 0;
    INT_PTR innerResult = 0;
    int boxAnswer = 0;
    int laterBoxAnswer = 0;
    outer.onInit = [](CTestDialog& self) { self.PostMessage(WM_OPEN_INNER); };
    outer.onMessage = [&](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_OPEN_INNER) {
            middleResult = middle.DoModal();
            // Its own loop still runs: a message posted now is handled there.
            self.PostMessage(WM_ACT);
            return 0;
        }
        if (message == WM_ACT) {
            self.EndDialog(7);
            return 0;
        }
        return std::nullopt;
    };
    middle.onInit = [](CTestDialog& self) { self.PostMessage(WM_OPEN_INNER); };
    middle.onMessage = [&](CTestDialog&, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_OPEN_INNER) {
            return std::nullopt;
        }
        innerResult = inner.DoModal();
        return 0;
    };
    inner.onInit = [](CTestDialog& self) { self.PostMessage(WM_SHOW_BOX); };
    inner.onMessage = [&](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_SHOW_BOX) {
            return std::nullopt;
        }
        boxAnswer = MessageBox(self.m_hWnd, u"続けますか", u"確認", MB_YESNO);
        // Opened after the request but before this handler has returned, so the inner screen's
        // loop has not ended yet. The box has to answer by itself, as no step is there to press a
        // button.
        laterBoxAnswer = MessageBox(self.m_hWnd, u"保存しますか", u"確認", MB_OKCANCEL);
        return 0;
    };
    bool outlived = false;
    // Runs in the loop of the first box, the innermost at that moment, and names the outer window,
    // whose own loop is to survive.
    fe.Then([&] { EndModalLoopsInside(outer.m_hWnd); });
    // Reached only when a loop outlived the request: ends every loop so that the test does not wait.
    fe.Then([&] {
        outlived = true;
        PostQuitMessage(0);
    });
    EXPECT_EQ(outer.DoModal(), 7);
    // Removes the fallback step, which would otherwise stay queued and post a quit into the
    // dialogs run further down.
    fe.DropSteps();
    EXPECT_FALSE(outlived);
    // A box with Yes and No answers IDNO, and one with OK and Cancel answers IDCANCEL.
    EXPECT_EQ(boxAnswer, IDNO);
    EXPECT_EQ(laterBoxAnswer, IDCANCEL);
    EXPECT_EQ(innerResult, -1);
    EXPECT_EQ(middleResult, -1);
    EXPECT_EQ(journal, (std::vector<std::string>{"outer:init", "middle:init", "inner:init", "inner:destroy",
                                                 "middle:destroy", "outer:destroy"}));

    // Asked from the loop itself, with nothing inside it, nothing lasts: a screen opened afterwards runs.
    CTestDialog single("single", nullptr), later("later", &single);
    single.onInit = [](CTestDialog& self) { self.PostMessage(WM_OPEN_INNER); };
    single.onMessage = [&](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_OPEN_INNER) {
            return std::nullopt;
        }
        // No loop runs inside this one yet. If the request were remembered, the dialog opened on
        // the next line would end with -1 instead of its own 3.
        EndModalLoopsInside(self.m_hWnd);
        self.EndDialog(static_cast<int>(later.DoModal()));
        return 0;
    };
    later.onInit = [](CTestDialog& self) { self.PostMessage(WM_ACT); };
    later.onMessage = [](CTestDialog& self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_ACT) {
            return std::nullopt;
        }
        self.EndDialog(3);
        return 0;
    };
    EXPECT_EQ(single.DoModal(), 3);
}

} // namespace
