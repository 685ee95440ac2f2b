#include "gdi_test_canvas.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInk = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 0, 200);

// Selects a pen and brush for the lifetime of the object.
struct Tools {
    Tools(HDC dc, int penStyle, int penWidth, COLORREF brushColour) : m_dc(dc) {
        pen = penStyle == PS_NULL ? static_cast<HPEN>(GetStockObject(NULL_PEN))
                                  : CreatePen(penStyle, penWidth, kInk);
        brush = brushColour == CLR_INVALID ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))
                                           : CreateSolidBrush(brushColour);
        m_oldPen = SelectObject(dc, pen);
        m_oldBrush = SelectObject(dc, brush);
    }
    ~Tools() {
        SelectObject(m_dc, m_oldPen);
        SelectObject(m_dc, m_oldBrush);
        DeleteObject(pen);
        DeleteObject(brush);
    }
    HPEN pen;
    HBRUSH brush;

private:
    HDC m_dc;
    HGDIOBJ m_oldPen, m_oldBrush;
};

} // namespace

TEST(GdiShapesTest, OnePixelLinesLeaveOutTheirEndPixel) {
    TestCanvas canvas(12, 6);
    Tools tools(canvas.dc, PS_SOLID, 1, CLR_INVALID);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 3, 0);
    EXPECT_EQ(canvas.BoundsOf(kInk), (RECT{0, 0, 3, 1}));
    // A shallow diagonal has one pixel per column, the end column excluded; the pen stays at the end.
    canvas.Fill(kWhite);
    MoveToEx(canvas.dc, 2, 1, nullptr);
    LineTo(canvas.dc, 10, 5);
    EXPECT_EQ(canvas.Count(kInk), 8);
    EXPECT_EQ(canvas.BoundsOf(kInk), (RECT{2, 1, 10, 5}));
    POINT previous;
    MoveToEx(canvas.dc, 0, 0, &previous);
    EXPECT_EQ(previous.x, 10);
    EXPECT_EQ(previous.y, 5);
    // A polyline draws every segment and leaves out only its last point.
    canvas.Fill(kWhite);
    const POINT corner[3] = {{1, 1}, {5, 1}, {5, 4}};
    Polyline(canvas.dc, corner, 3);
    EXPECT_EQ(canvas.Count(kInk), 7);
    EXPECT_EQ(canvas.At(5, 1), kInk);
    EXPECT_EQ(canvas.At(5, 4), kWhite);
}

// A line between the far corners of the coordinate range crosses the canvas on its diagonal: the place of
// its first visible pixel is worked out without overflowing.
TEST(GdiShapesTest, ALineAcrossTheWholeCoordinateRangeCrossesTheCanvas) {
    TestCanvas canvas(12, 12);
    Tools tools(canvas.dc, PS_SOLID, 1, CLR_INVALID);
    MoveToEx(canvas.dc, INT_MIN, INT_MIN, nullptr);
    LineTo(canvas.dc, INT_MAX, INT_MAX - 1);
    EXPECT_GE(canvas.Count(kInk), 11);
    for (int x = 1; x < 12; ++x) {
        EXPECT_TRUE(canvas.At(x, x) == kInk || (x > 0 && canvas.At(x, x - 1) == kInk)) << x;
    }
}

TEST(GdiShapesTest, DashedAndDottedPensFillGapsOnlyWhenOpaque) {
    struct Case {
        int style;
        int bkMode;
        int on, off;
    };
    const Case cases[] = {
        {PS_DASH, TRANSPARENT, 18, 6}, {PS_DASH, OPAQUE, 18, 6}, {PS_DOT, TRANSPARENT, 3, 3}};
    for (const Case& c : cases) {
        TestCanvas canvas(40, 1);
        Tools tools(canvas.dc, c.style, 1, CLR_INVALID);
        SetBkMode(canvas.dc, c.bkMode);
        SetBkColor(canvas.dc, kFill);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        LineTo(canvas.dc, 40, 0);
        for (int x = 0; x < 40; ++x) {
            const bool on = x % (c.on + c.off) < c.on;
            const COLORREF expected = on ? kInk : c.bkMode == OPAQUE ? kFill : kWhite;
            EXPECT_EQ(canvas.At(x, 0), expected) << "style " << c.style << " x " << x;
        }
    }
}

TEST(GdiShapesTest, WidePolylineHasRoundEndsAndItsWidth) {
    TestCanvas canvas(60, 60);
    Tools tools(canvas.dc, PS_SOLID, 6, CLR_INVALID);
    const POINT points[3] = {{10, 10}, {50, 10}, {50, 40}};
    ASSERT_TRUE(Polyline(canvas.dc, points, 3));
    const RECT box = canvas.BoundsOf(kInk);
    // Half the width (3) around the points, one pixel either way for the sampling.
    EXPECT_NEAR(box.left, 7, 1);
    EXPECT_NEAR(box.top, 7, 1);
    EXPECT_NEAR(box.right, 54, 1);
    EXPECT_NEAR(box.bottom, 44, 1);
    // The horizontal leg is 6 pixels thick.
    int thickness = 0;
    for (int y = 0; y < 20; ++y)
        thickness += canvas.At(30, y) == kInk;
    EXPECT_EQ(thickness, 6);
    // Round end: the corner pixel diagonal to the first point is not covered.
    EXPECT_EQ(canvas.At(7, 7), kWhite);
}

TEST(GdiShapesTest, SelfCrossingPolygonFillsByMode) {
    // A five-pointed star drawn in one stroke: its centre is enclosed twice.
    const POINT star[5] = {{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    for (int mode : {ALTERNATE, WINDING}) {
        TestCanvas canvas(100, 100);
        Tools tools(canvas.dc, PS_NULL, 0, kFill);
        EXPECT_EQ(SetPolyFillMode(canvas.dc, mode), ALTERNATE);
        ASSERT_TRUE(Polygon(canvas.dc, star, 5));
        EXPECT_EQ(canvas.At(50, 55), mode == WINDING ? kFill : kWhite) << "mode " << mode;
        EXPECT_EQ(canvas.At(50, 20), kFill) << "a point of the star, mode " << mode;
        EXPECT_EQ(canvas.At(5, 90), kWhite);
    }
}

TEST(GdiShapesTest, RectangleLeavesOutRightAndBottomEdges) {
    TestCanvas canvas(20, 20);
    {
        Tools tools(canvas.dc, PS_SOLID, 1, kFill);
        Rectangle(canvas.dc, 2, 3, 10, 8);
        EXPECT_EQ(canvas.BoundsWhere([](COLORREF c) { return c != kWhite; }), (RECT{2, 3, 10, 8}));
        EXPECT_EQ(canvas.BoundsOf(kFill), (RECT{3, 4, 9, 7}));
        EXPECT_EQ(canvas.At(9, 7), kInk);
    }
    canvas.Fill(kWhite);
    {
        // Without a pen the filled area is one pixel smaller on the right and at the bottom.
        Tools tools(canvas.dc, PS_NULL, 0, kFill);
        Rectangle(canvas.dc, 2, 3, 10, 8);
        EXPECT_EQ(canvas.BoundsOf(kFill), (RECT{2, 3, 9, 7}));
    }
}

TEST(GdiShapesTest, EllipsesAndRoundRectsStayInsideTheirRectangle) {
    TestCanvas canvas(40, 40);
    Tools tools(canvas.dc, PS_SOLID, 1, kFill);
    Ellipse(canvas.dc, 5, 5, 25, 15);
    EXPECT_EQ(canvas.BoundsWhere([](COLORREF c) { return c != kWhite; }), (RECT{5, 5, 25, 15}));
    EXPECT_EQ(canvas.At(15, 10), kFill);
    EXPECT_EQ(canvas.At(5, 5), kWhite) << "corners stay outside";
    canvas.Fill(kWhite);
    RoundRect(canvas.dc, 5, 5, 35, 25, 10, 10);
    EXPECT_EQ(canvas.BoundsWhere([](COLORREF c) { return c != kWhite; }), (RECT{5, 5, 35, 25}));
    EXPECT_EQ(canvas.At(5, 5), kWhite);
    EXPECT_EQ(canvas.At(20, 5), kInk);
    EXPECT_EQ(canvas.At(20, 15), kFill);
}

TEST(GdiShapesTest, ZeroSizeEllipseWithWidePenLeavesADot) {
    for (int width : {4, 7, 12}) {
        TestCanvas canvas(40, 40);
        Tools tools(canvas.dc, PS_SOLID, width, kFill);
        Ellipse(canvas.dc, 20, 20, 20, 20);
        const RECT box = canvas.BoundsOf(kInk);
        EXPECT_NEAR(box.right - box.left, width, 1) << width;
        EXPECT_NEAR(box.bottom - box.top, width, 1) << width;
        EXPECT_EQ(canvas.At(20, 20), kInk);
        EXPECT_EQ(canvas.Count(kFill), 0);
    }
}

// Shapes whose corners lie at the ends of the coordinate range, as points projected from far off the screen
// are: they draw what falls on the bitmap (lines and fills keep their direction) and nothing of the rest.
TEST(GdiShapesTest, ShapesAtTheEndsOfTheCoordinateRangeDrawOnlyWhatFallsOnTheBitmap) {
    const struct {
        int left, top, right, bottom;
    } farDots[] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                   {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
                   {INT_MAX, 10, INT_MAX, 10},
                   {INT_MAX - 1, INT_MIN, INT_MAX, INT_MIN + 1},
                   {INT_MIN, 10, -100, 20}};
    for (const auto& d : farDots) {
        TestCanvas canvas(40, 30);
        Tools tools(canvas.dc, PS_SOLID, 9, kFill);
        EXPECT_TRUE(Ellipse(canvas.dc, d.left, d.top, d.right, d.bottom));
        EXPECT_TRUE(RoundRect(canvas.dc, d.left, d.top, d.right, d.bottom, 8, 8));
        EXPECT_EQ(canvas.Count(kWhite), 40 * 30)
            << d.left << "," << d.top << "," << d.right << "," << d.bottom;
    }

    // A wide line from the canvas to a point pinned at the limit, and one across the whole range.
    TestCanvas canvas(40, 30);
    Tools tools(canvas.dc, PS_SOLID, 5, kFill);
    const POINT out[2] = {{10, 10}, {INT_MAX, 10}};
    ASSERT_TRUE(Polyline(canvas.dc, out, 2));
    EXPECT_EQ(canvas.BoundsOf(kInk), (RECT{8, 8, 40, 13}));
    canvas.Fill(kWhite);
    const POINT across[3] = {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}};
    ASSERT_TRUE(Polyline(canvas.dc, across, 3));
    for (int x = 2; x < 28; ++x) {
        EXPECT_EQ(canvas.At(x, x), kInk) << x;
    }
    EXPECT_EQ(canvas.At(30, 5), kWhite);

    // A rectangle over the whole range fills the canvas; its outline lies far outside.
    canvas.Fill(kWhite);
    ASSERT_TRUE(Rectangle(canvas.dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    EXPECT_EQ(canvas.Count(kFill), 40 * 30);
}

TEST(GdiShapesTest, RectangleFillsFramesAndInversions) {
    TestCanvas canvas(10, 10);
    CDC dc;
    dc.Attach(canvas.dc);
    const RECT r{1, 1, 5, 4};
    dc.FillSolidRect(&r, kFill);
    EXPECT_EQ(canvas.BoundsOf(kFill), r);
    EXPECT_EQ(dc.GetBkColor(), kFill) << "FillSolidRect leaves the background colour set";
    CBrush ink(kInk);
    const RECT frame{0, 5, 6, 9};
    dc.FrameRect(&frame, &ink);
    EXPECT_EQ(canvas.Count(kInk), 2 * 6 + 2 * 2);
    EXPECT_EQ(canvas.At(1, 6), kWhite);
    const RECT corner{0, 0, 2, 2};
    dc.InvertRect(&corner);
    EXPECT_EQ(canvas.At(0, 0), RGB(0, 0, 0));
    EXPECT_EQ(canvas.At(1, 1), RGB(255, 255, 55));
    dc.Detach();
}

TEST(GdiShapesTest, PatternBrushKeepsItsOwnCopyOfTheBitmap) {
    TestCanvas tile(2, 2, RGB(0, 0, 0));
    SetPixel(tile.dc, 1, 0, kInk);
    HBITMAP copy = CreateCompatibleBitmap(tile.dc, 2, 2);
    HDC copyDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, 2, 2, tile.dc, 0, 0, SRCCOPY);
    SelectObject(copyDc, old);
    DeleteDC(copyDc);
    HBRUSH brush = CreatePatternBrush(copy);
    ASSERT_NE(brush, nullptr);
    ASSERT_TRUE(DeleteObject(copy)) << "the image cache may delete the bitmap while the brush lives";
    TestCanvas canvas(6, 4);
    const RECT all{0, 0, 6, 4};
    FillRect(canvas.dc, &all, brush);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(canvas.At(x, y), (x % 2 == 1 && y % 2 == 0) ? kInk : RGB(0, 0, 0)) << x << "," << y;
    // Shapes fill with the same tiling.
    canvas.Fill(kWhite);
    HGDIOBJ oldBrush = SelectObject(canvas.dc, brush);
    HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    const POINT square[4] = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};
    Polygon(canvas.dc, square, 4);
    EXPECT_EQ(canvas.At(3, 2), kInk);
    EXPECT_EQ(canvas.At(2, 2), RGB(0, 0, 0));
    SelectObject(canvas.dc, oldBrush);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(brush);
}

TEST(GdiShapesTest, ShapesDrawIntoSectionsOfOtherDepths) {
    struct {
        BITMAPINFOHEADER header{sizeof(BITMAPINFOHEADER), 8, 8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    } info;
    void* bits = nullptr;
    HBITMAP section =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, section);
    {
        Tools tools(dc, PS_SOLID, 3, kFill);
        const POINT line[2] = {{1, 4}, {6, 4}};
        Polyline(dc, line, 2);
    }
    EXPECT_EQ(GetPixel(dc, 3, 4), kInk);
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(0, 0, 0));
    // Bottom-up, blue-green-red: picture row 4 is memory row 3.
    const auto* row = static_cast<const std::uint8_t*>(bits) + 3 * 24;
    EXPECT_EQ(row[3 * 3 + 2], 200);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(section);
}
