/*
 * Checks how messages are queued, chosen, sent and dispatched. Posted messages wait in the queue
 * until they are taken, while a sent one runs the window's procedure before the call returns, even
 * when it comes from another thread. The tests take messages by hand, and a probe window's react
 * hook stands in for a window procedure where an answer is needed.
 */
#include "platform/base/last_error.h"
#include "platform/windows/timers.h"
#include "tests/platform/windows/window_test_support.h"

#include <thread>

namespace {

using MessageQueueTest = WindowLayerTest;

// Serves only for its address, as a procedure that no timer was set with.
void NoteTimer(HWND, UINT, UINT_PTR, DWORD) {}

TEST_F(MessageQueueTest, TakesPostedThenQuitThenPaintThenTimer) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 100, 100)));
    wnd.SetTimer(7, 10);
    // Five periods of 10 ms pass, yet the expected order holds a single WM_TIMER: missed ticks do
    // not pile up.
    fe.AdvanceClock(50);
    wnd.PostMessage(WM_USER + 1);
    wnd.PostMessage(WM_USER + 2);
    PostQuitMessage(3);

    std::vector<UINT> order;
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_QUIT) {
            EXPECT_EQ(msg.wParam, 3u);
        }
        if (msg.message == WM_PAINT) {
            // WM_PAINT is offered as long as part of the window is invalid. Without this the loop
            // would never get to the timer.
            ValidateRect(msg.hwnd, nullptr);
        }
        if (msg.message == WM_TIMER) {
            EXPECT_EQ(msg.wParam, 7u);
            EXPECT_EQ(msg.hwnd, wnd.m_hWnd);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(MessageQueueTest, GetMessageAnswersFalseForQuitAndFiltersByWindowAndRange) {
    CProbeWnd a, b;
    // Without WS_VISIBLE the windows get no WM_PAINT that could mix with the posted messages.
    ASSERT_TRUE(a.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    ASSERT_TRUE(b.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    a.PostMessage(WM_USER + 1);
    b.PostMessage(WM_USER + 2);
    b.PostMessage(WM_USER + 3);
    MSG msg;
    // Skips the message for the other window and leaves its own in the queue, which is why WM_USER
    // + 2 turns up again below.
    ASSERT_TRUE(PeekMessage(&msg, b.m_hWnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // Equal bounds pick exactly one message number, here the one posted last, ahead of the two
    // older ones.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 3u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 1u);
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    PostQuitMessage(9);
    // WM_QUIT passes any filter.
    EXPECT_FALSE(GetMessage(&msg, a.m_hWnd, WM_USER, WM_USER));
    EXPECT_EQ(msg.wParam, 9u);
}

TEST_F(MessageQueueTest, SendMessageCallsTheProcedureDirectlyAndNests) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10)));
    int deepest = 0;
    int depth = 0;
    wnd.react = [&](UINT message, WPARAM n, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) {
            return std::nullopt;
        }
        // Counts the calls that are open at once. For n = 4 the values 4, 3, 2, 1 and 0 add up to
        // 10 over five nested calls.
        deepest = std::max(deepest, ++depth);
        const LRESULT inner = n > 0 ? wnd.SendMessage(WM_USER, n - 1) : 0;
        --depth;
        return static_cast<LRESULT>(n) + inner;
    };
    EXPECT_EQ(wnd.SendMessage(WM_USER, 4), 10);
    EXPECT_EQ(deepest, 5);
    MSG msg;
    // The sent messages never entered the queue, so there is nothing left to find.
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
}

TEST_F(MessageQueueTest, SendMessageFromAnotherThreadRunsOnTheInterfaceThread) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    const auto uiThread = std::this_thread::get_id();
    std::thread::id handledOn;
    wnd.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER + 5) {
            handledOn = std::this_thread::get_id();
            return 42;
        }
        return std::nullopt;
    };
    LRESULT answer = 0;
    std::thread worker([&] {
        // Blocks the worker until the interface thread has handled the message, so that thread has
        // to be pumping messages meanwhile.
        answer = SendMessage(wnd.m_hWnd, WM_USER + 5, 0, 0);
        PostMessage(wnd.m_hWnd, WM_USER + 6, 0, 0);
    });
    MSG msg;
    // WM_USER + 6 is the sign to stop. The worker posts it after its send has returned, so the
    // loop cannot end before the answer is there.
    while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_USER + 6) {
        DispatchMessage(&msg);
    }
    // Joining before the checks makes the worker's write to answer visible here.
    worker.join();
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(handledOn, uiThread);
}

TEST_F(MessageQueueTest, PostsToAGoneWindowFailAndItsWaitingMessagesAreDropped) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    // Copied because m_hWnd becomes null on destruction, and the test needs the old handle.
    const HWND hwnd = wnd.m_hWnd;
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
    wnd.DestroyWindow();
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Clears any earlier error, so the code read below comes from this post.
    SetLastError(0);
    EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, AForgedTimerMessageCallsNoProcedure) {
    // Static, so that the lambda can count without a capture; only a lambda without captures
    // converts to a plain timer procedure.
    static int calls = 0;
    calls = 0;
    auto counting = [](HWND, UINT, UINT_PTR, DWORD) { ++calls; };
    // A timer without a window gets its id from the system, so the messages below carry the
    // returned value and not the 1 passed in.
    const UINT_PTR id = SetTimer(nullptr, 1, 100, counting);
    // lParam names a procedure that the timer was not set with: nothing is called.
    MSG forged{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&NoteTimer), 0, {0, 0}};
    DispatchMessage(&forged);
    EXPECT_EQ(calls, 0);
    // The cast gives the same function address that SetTimer received, and that match lets the
    // call through.
    MSG genuine{nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(static_cast<TIMERPROC>(counting)), 0, {0, 0}};
    DispatchMessage(&genuine);
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageQueueTest, TranslateMessagePostsCharactersForCharacterKeys) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 10, 10), nullptr, WS_POPUP));
    const MSG letter{wnd.m_hWnd, WM_KEYDOWN, 'Q', 1, 0, {0, 0}};
    const MSG arrow{wnd.m_hWnd, WM_KEYDOWN, VK_LEFT, 1, 0, {0, 0}};
    // The return value tells whether a character was posted. No Shift is held, so the key 'Q'
    // arrives as 'q', while the arrow posts nothing.
    EXPECT_TRUE(TranslateMessage(&letter));
    EXPECT_FALSE(TranslateMessage(&arrow));
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('q'));
}

} // namespace
