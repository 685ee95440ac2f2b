/*
 * Checks how windows come to repaint and what their drawing may touch, from update regions up to
 * pixels on the test screen. The tests create windows, invalidate, hide, show or move them, then
 * either pump messages or call UpdateWindow, and read the result back through GetUpdateRect,
 * message counts or the front end's screen pixels. Draining the queue first matters in several
 * tests: it uses up the paint owed since creation, so that what is measured afterwards comes from
 * the one change under test.
 */
#include "platform/windows/screen_surface.h"
#include "platform/windows/window_dc.h"
#include "tests/platform/windows/window_test_support.h"

#include <cstdio>
#include <unistd.h>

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
    // PM_REMOVE does not use up a WM_PAINT: the message is produced for as long as the window has
    // an update region. The handler returns 0 without validating, so each of the three rounds
    // finds another one.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, WM_PAINT);
        DispatchMessage(&msg);
    }
    // From here the handler returns nullopt, so the default handling validates the window. That
    // fourth WM_PAINT is the last, and the queue is then empty.
    validate = true;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    DispatchMessage(&msg);
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(wnd.Count(WM_PAINT), 4);
}

TEST_F(PaintTest, UpdateRegionsGrowWithInvalidationAndOnlyVisibleWindowsPaint) {
    CProbeWnd wnd;
    // WS_POPUP without WS_VISIBLE creates the window hidden, so the region can build up without a
    // paint using it.
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 200, 100), nullptr, WS_POPUP));
    CRect update;
    EXPECT_FALSE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    wnd.InvalidateRect(CRect(10, 10, 20, 20), FALSE);
    wnd.InvalidateRect(CRect(50, 40, 60, 300), FALSE);
    ASSERT_TRUE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    // The update rectangle is the bounding box of both invalid areas, clipped to the 200 by 100
    // client area: left and top 10 come from the first, right 60 from the second, and its bottom
    // of 300 is cut to 100.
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
    wnd.ValidateRect(CRect(0, 0, 200, 50));
    ASSERT_TRUE(GetUpdateRect(wnd.m_hWnd, &update, FALSE));
    // Validating the upper half of a fully invalid window leaves rows 50 to 99.
    EXPECT_EQ(update, CRect(0, 50, 200, 100));
}

TEST_F(PaintTest, HidingAWindowRepaintsOnlyWhatItUncovers) {
    CProbeWnd lower, upper;
    ASSERT_TRUE(lower.CreateTop(CRect(0, 0, 800, 480)));
    ASSERT_TRUE(upper.CreateTop(CRect(100, 100, 300, 200)));
    Drain();
    CRect update;
    EXPECT_FALSE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    upper.ShowWindow(SW_HIDE);
    ASSERT_TRUE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    // The lower window starts at the screen's origin, so its client coordinates equal the upper
    // window's screen rectangle.
    EXPECT_EQ(update, CRect(100, 100, 300, 200));
    Drain();
    // A window above that shows again needs painting; the one below does not.
    upper.ShowWindow(SW_SHOW);
    EXPECT_FALSE(GetUpdateRect(lower.m_hWnd, &update, FALSE));
    ASSERT_TRUE(GetUpdateRect(upper.m_hWnd, &update, FALSE));
    // The update rectangle is in the upper window's own client coordinates, hence 200 by 100 from
    // the origin and not its place on the screen.
    EXPECT_EQ(update, CRect(0, 0, 200, 100));
}

TEST_F(PaintTest, UncoveredScreenBecomesTheDesktopColour) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTop(CRect(0, 0, 800, 480)));
    cairo_t* cr = cairo_create(GetScreenSurface());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    wnd.MoveWindow(0, 0, 400, 480);
    // Column 399 is the last one the narrowed window still covers and keeps its white; column 400
    // is the first one given up and turns black. No messages are pumped in between, so no WM_PAINT
    // handler has a part in this.
    EXPECT_EQ(fe.ScreenPixel(399, 10), RGB(255, 255, 255));
    EXPECT_EQ(fe.ScreenPixel(400, 10), RGB(0, 0, 0));
}

} // namespace

namespace {

// A window that paints itself in one colour.
class CColourWnd : public CWnd {
public:
    explicit CColourWnd(COLORREF c) : colour(c) {}
    COLORREF colour;
    int paints = 0;
    RECT lastPaint{0, 0, 0, 0};
    void OnPaint() override {
        // The paint DC begins the paint here and ends it when it goes out of scope, which
        // validates the window; without it WM_PAINT would keep coming. Its rcPaint holds the area
        // that was invalid.
        CPaintDC dc(this);
        ++paints;
        lastPaint = dc.m_ps.rcPaint;
        CRect client;
        GetClientRect(&client);
        // The fill asks for the whole client area but reaches only the invalid part, which lets a
        // test tell repainted pixels from untouched ones.
        dc.FillSolidRect(&client, colour);
    }
};

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
                   kYellow = RGB(255, 255, 0);

TEST_F(PaintTest, WindowsDrawOnlyWhereTheyShow) {
    CColourWnd lower(kRed), upper(kBlue), child(kGreen);
    ASSERT_TRUE(lower.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr));
    ASSERT_TRUE(
        upper.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200), nullptr));
    ASSERT_TRUE(child.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 50), &upper));
    Drain();
    EXPECT_EQ(fe.ScreenPixel(50, 50), kRed);
    EXPECT_EQ(fe.ScreenPixel(150, 150), kBlue);
    // The child sits at (10, 10) inside a parent at (100, 100), so it covers 110 to 149 on the
    // screen in both directions. (115, 115) is therefore green, while (150, 150) is just outside
    // it and shows the parent's blue.
    EXPECT_EQ(fe.ScreenPixel(115, 115), kGreen);

    // The lower window repaints everything it has, but cannot reach the windows above it.
    lower.Invalidate();
    lower.UpdateWindow();
    EXPECT_EQ(fe.ScreenPixel(150, 150), kBlue);
    EXPECT_EQ(fe.ScreenPixel(115, 115), kGreen);
    {
        // A client DC draws outside the paint cycle, so the yellow stays until a real repaint
        // covers it and marks what the later paint leaves alone.
        CClientDC dc(&lower);
        dc.FillSolidRect(0, 0, 800, 480, kYellow);
    }
    EXPECT_EQ(fe.ScreenPixel(50, 50), kYellow);
    EXPECT_EQ(fe.ScreenPixel(150, 150), kBlue);

    // Hiding the upper window lets the lower one paint just the part it uncovers.
    const int before = lower.paints;
    upper.ShowWindow(SW_HIDE);
    Drain();
    EXPECT_EQ(lower.paints, before + 1);
    EXPECT_EQ(CRect(lower.lastPaint), CRect(100, 100, 300, 200));
    EXPECT_EQ(fe.ScreenPixel(150, 150), kRed);
    // Still yellow: the repaint was confined to the uncovered rectangle.
    EXPECT_EQ(fe.ScreenPixel(50, 50), kYellow);
}

TEST_F(PaintTest, TheScreenCanBeSavedAsPng) {
    CColourWnd wnd(kBlue);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 480), nullptr));
    Drain();
    char folder[] = "/tmp/maplark-paint-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/screen.png";
    ASSERT_TRUE(fe.SaveScreenPng(path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 800);
    EXPECT_EQ(cairo_image_surface_get_height(png), 480);
    const auto* data = cairo_image_surface_get_data(png);
    // Masks off the top byte and compares the first pixel as 0xRRGGBB. Cairo keeps blue in the low
    // byte, the reverse of a COLORREF, where kBlue is 0xFF0000.
    EXPECT_EQ(*reinterpret_cast<const std::uint32_t*>(data) & 0xFFFFFF, 0x0000FFu);
    cairo_surface_destroy(png);
    // The file has to go first, because rmdir removes only an empty folder.
    std::remove(path.c_str());
    rmdir(folder);
}

} // namespace
