/*
 * Raises SIGINT and SIGTERM in the test process itself and checks that each reaches the main frame
 * as WM_CLOSE, and not the dialog it owns. The handlers must be installed before the raise,
 * because the default action of both signals ends the process. The message loop then runs until
 * the frame has seen the message.
 */
#include "platform/windows/close_signals.h"
#include "platform/windows/win_app.h"
#include "tests/platform/windows/window_test_support.h"

#include <csignal>

namespace {

class CloseSignalsTest : public WindowLayerTest, public testing::WithParamInterface<int> {};

TEST_P(CloseSignalsTest, TheSignalClosesTheMainFrame) {
    CProbeWnd frame, dialog;
    ASSERT_TRUE(frame.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(dialog.CreateTop(CRect(0, 0, 800, 480), &frame));
    bool closed = false;
    frame.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Only notes the message; the empty result passes it on to the default handling, which
        // destroys the frame.
        closed = closed || message == WM_CLOSE;
        return std::nullopt;
    };
    ASSERT_TRUE(InstallCloseSignals());
    ASSERT_EQ(raise(GetParam()), 0);
    MSG msg;
    while (!closed && GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
    }
    UninstallCloseSignals();
    EXPECT_TRUE(closed);
    // The frame's default closing destroyed it, and what it owned with it.
    EXPECT_EQ(frame.m_hWnd, nullptr);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    EXPECT_EQ(dialog.Count(WM_CLOSE), 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, CloseSignalsTest, testing::Values(SIGINT, SIGTERM),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == SIGINT ? std::string("Interrupt")
                                                         : std::string("Terminate");
                         });

} // namespace
