/*
 * Checks when a window owes a paint and for which area. Invalidating, showing or uncovering a
 * window adds to its update region; validating it, or letting the default handling of WM_PAINT
 * run, takes the area away. The tests read the region with GetUpdateRect, pump WM_PAINT by hand
 * and, in the last one, look at the screen's pixels.
 */
#include "platform/screen_surface.h"
#include "tests/platform/window_test_support.h"

namespace {

using PaintTest = WindowLayerTest;

TEST_F(PaintTest, WMPaintComesUntilTheWindowIsValidated) {
    CProbeWnd wnd;
    bool validate = false;
    wnd.react = [&](UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT && !validate) {
            return 0; // handled without BeginPaint or the default: still invalid
        }
        return std::nullopt;
    };
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 100, 100)));
    MSG msg;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        DispatchMessage(&msg);
    }
    validate = true;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    // Three paints were swallowed while the window stayed invalid, and the fourth reached the
    // default handling, which validated it.
    EXPECT_EQ(wnd.Count(WM_PAINT), 4);
}

TEST_F(PaintTest, UpdateRegionsGrowWithInvalidationAndOnlyVisibleWindowsPaint) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 200, 100), nullptr, WS_POPUP));
    CRect update;
    EXPECT_FALSE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    wnd.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
    wnd.InvalidateRect(CRect(50, 40, 60, 300), FALSE);
    ASSERT_TRUE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    // The union of both rectangles is (10, 10, 60, 300), and the window's height of 100 cuts the
    // bottom.
    EXPECT_EQ(update, CRect(10, 10, 60, 100));
    MSG msg;
    EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE)); // hidden
    wnd.UpdateWindow();
    EXPECT_EQ(wnd.Count(WM_PAINT), 0);
    wnd.ShowWindow(SW_SHOW);
    wnd.UpdateWindow(); // sent at once, and validated by the default
    EXPECT_EQ(wnd.Count(WM_PAINT), 1);
    EXPECT_FALSE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    wnd.ValidateRect(nullptr);
    wnd.Invalidate();
    // Removes the upper half of a fully invalid window, which leaves rows 50 to 99.
    wnd.ValidateRect(CRect(0, 0, 200, 50));
    ASSERT_TRUE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    EXPECT_EQ(update, CRect(0, 50, 200, 100));
}

TEST_F(PaintTest, HidingAWindowRepaintsOnlyWhatItUncovers) {
    CProbeWnd lower, upper;
    ASSERT_TRUE(lower.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(upper.CreateTop(CRect(100, 100, 300, 200)));
    // Both windows must have finished painting first, or the update region read below would
    // include their initial one.
    Drain();
    CRect update;
    EXPECT_FALSE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    upper.ShowWindow(SW_HIDE);
    ASSERT_TRUE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    EXPECT_EQ(update, CRect(100, 100, 300, 200));
    Drain();
    // A window above that shows again needs painting; the one below does not.
    upper.ShowWindow(SW_SHOW);
    EXPECT_FALSE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    ASSERT_TRUE(GetUpdateRect(upper.m_hWnd, &update, FALSE));
    // Update rectangles are in client coordinates: the window at (100, 100, 300, 200) reports its
    // whole 200 by 100 area from its own origin.
    EXPECT_EQ(update, CRect(0, 0, 200, 100));
}

TEST_F(PaintTest, UncoveredScreenBecomesTheDesktopColour) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 800, 480)));
    // Paints white straight onto the screen surface, so any pixel that changes afterwards was
    // changed by the move.
    cairo_t* cr = cairo_create(GetScreenSurface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    wnd.MoveWindow(0, 0, 400, 480);
    // Column 399 is the last one the narrowed window still covers, and 400 the first it gave up.
    EXPECT_EQ(fe.ScreenPixel(399, 10), RGB(255, 255, 255));
    EXPECT_EQ(fe.ScreenPixel(400, 10), RGB(0, 0, 0));
}

} // namespace
