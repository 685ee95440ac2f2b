#include "common/common_services.h"
#include "tests/platform/windows/window_test_support.h"

#include <gtest/gtest.h>

namespace {

CRect ScreenRectOf(const CWnd& window) {
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
}

bool IsTopMost(const CWnd& window) {
    return (window.GetExStyle() & WS_EX_TOPMOST) != 0;
}

class WindowPlacementTest : public WindowLayerTest {
protected:
    CCommonServices common;
};

// The start-up places the frame and remembers the view's rectangle; each screen then takes it, and so do
// the screens, the view and the frame above it.
TEST_F(WindowPlacementTest, ARestoredScreenMovesItsAncestorsToo) {
    CProbeWnd frame;
    CProbeWnd view;
    CProbeWnd menu;
    CProbeWnd feature;
    ASSERT_TRUE(frame.CreateTop(CRect(100, 100, 200, 200)));
    EXPECT_EQ(common.SetFullScreen(&frame, 640, 400), 0);
    ASSERT_TRUE(view.CreateChild(CRect(0, 0, 640, 400), &frame));
    common.SaveWindowRect(&frame);
    common.SaveViewRect(&view);

    // Everything elsewhere: the frame moved, the screens hidden at other places.
    frame.SetWindowPos(nullptr, 30, 40, 200, 100, SWP_NOZORDER);
    view.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
    ASSERT_TRUE(menu.CreateTop(CRect(100, 100, 300, 300), &view, WS_POPUP));
    ASSERT_TRUE(feature.CreateTop(CRect(120, 120, 220, 220), &menu, WS_POPUP));

    common.RestoreWindowRect(&feature);
    const CRect saved(0, 0, 640, 400);
    for (const CProbeWnd* window : {&feature, &menu, &view, &frame})
        EXPECT_EQ(ScreenRectOf(*window), saved);
    // Only the screen itself is shown.
    EXPECT_TRUE(feature.IsWindowVisible());
    EXPECT_FALSE(menu.IsWindowVisible());

    // The view's rectangle was remembered last: a moved view comes back, and the frame with it.
    frame.SetWindowPos(nullptr, 0, 0, 320, 200, SWP_NOZORDER);
    view.SetWindowPos(nullptr, 0, 0, 320, 200, SWP_NOZORDER);
    common.RestoreViewRect(&view);
    EXPECT_EQ(ScreenRectOf(view), saved);
    EXPECT_EQ(ScreenRectOf(frame), saved);
}

TEST_F(WindowPlacementTest, OnlyWindowsWithAHandleAreSavedOrMoved) {
    CProbeWnd screen;
    CProbeWnd other;
    ASSERT_TRUE(screen.CreateTop(CRect(10, 20, 110, 220)));
    ASSERT_TRUE(other.CreateTop(CRect(300, 200, 400, 300)));
    common.SaveWindowRect(&screen);

    CWnd noWindow;
    common.SaveWindowRect(&noWindow);
    common.SaveViewRect(nullptr);
    common.RestoreWindowRect(&noWindow);
    EXPECT_EQ(common.SetFullScreen(&noWindow, 0, 0), 0);
    EXPECT_EQ(common.SetWindowSize(&noWindow, -1, -1), 0);
    common.RestoreWindowRect(&other);
    EXPECT_EQ(ScreenRectOf(other), CRect(10, 20, 110, 220));

    // SaveViewRect writes the same rectangle as SaveWindowRect.
    other.SetWindowPos(nullptr, 300, 200, 50, 60, SWP_NOZORDER);
    common.SaveViewRect(&other);
    common.RestoreWindowRect(&screen);
    EXPECT_EQ(ScreenRectOf(screen), CRect(300, 200, 350, 260));
}

TEST_F(WindowPlacementTest, FullScreenTakesTheScreenSizeWhenEitherSideIsZero) {
    CProbeWnd frame;
    ASSERT_TRUE(frame.CreateTop(CRect(10, 10, 50, 50), nullptr, WS_POPUP));
    common.SetTopMost(0);
    EXPECT_EQ(common.SetFullScreen(&frame, 0, 480), 0);
    EXPECT_EQ(ScreenRectOf(frame), CRect(0, 0, 800, 480));
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_FALSE(IsTopMost(frame));
    common.SetTopMost(1);
    common.SetFullScreen(&frame, 400, 300);
    EXPECT_EQ(ScreenRectOf(frame), CRect(0, 0, 400, 300));
    EXPECT_TRUE(IsTopMost(frame));
}

TEST_F(WindowPlacementTest, WindowSizeFollowsTheScreenOrTheParent) {
    CProbeWnd owner;
    CProbeWnd screen;
    ASSERT_TRUE(owner.CreateTop(CRect(50, 60, 450, 360)));
    ASSERT_TRUE(screen.CreateTop(CRect(30, 40, 130, 140), nullptr, WS_POPUP));

    // Without parent: the parent's size cannot be had and nothing changes.
    EXPECT_EQ(common.SetWindowSize(&screen, -1, -1), 1);
    EXPECT_EQ(ScreenRectOf(screen), CRect(30, 40, 130, 140));
    EXPECT_FALSE(screen.IsWindowVisible());
    // A window on its own keeps its place, is shown, and takes the top-most switch.
    common.SetTopMost(1);
    EXPECT_EQ(common.SetWindowSize(&screen, 200, 100), 0);
    EXPECT_EQ(ScreenRectOf(screen), CRect(30, 40, 230, 140));
    EXPECT_TRUE(screen.IsWindowVisible());
    EXPECT_TRUE(IsTopMost(screen));
    EXPECT_EQ(common.SetWindowSize(&screen, 0, 0), 0);
    EXPECT_EQ(ScreenRectOf(screen), CRect(30, 40, 830, 520));

    // With a parent: the parent's corner, the parent's size when asked, and never top-most.
    CProbeWnd owned;
    ASSERT_TRUE(owned.CreateTop(CRect(0, 0, 10, 10), &owner, WS_POPUP));
    EXPECT_EQ(common.SetWindowSize(&owned, -1, -1), 0);
    EXPECT_EQ(ScreenRectOf(owned), CRect(50, 60, 450, 360));
    EXPECT_FALSE(IsTopMost(owned));
    EXPECT_EQ(common.SetWindowSize(&owned, 120, 80), 0);
    EXPECT_EQ(ScreenRectOf(owned), CRect(50, 60, 170, 140));
}

} // namespace
