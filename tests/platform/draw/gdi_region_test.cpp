/*
 * Checks regions as sets of pixels: how two are combined, moved, built from a polygon, and used to
 * clip a DC. Results are compared by kind, bounding box and single points, or with what the
 * drawing functions paint. Right and bottom edges do not belong to a rectangular region, which
 * decides the counts and the border points. A DC copies the region selected as its clip, so later
 * changes to the region do not reach it.
 */
#include "gdi_test_canvas.h"

#include <gtest/gtest.h>
#include <memory>

TEST(GdiRegionTest, CombineModesAndTheirKinds) {
    struct Case {
        int mode;
        int kind;
        RECT box;
        // For the three complex results the outside point still lies within the box, so a region
        // reduced to its bounding box would fail. With RGN_DIFF, (7, 7) is in both squares and is
        // cut out, yet the box stays (0, 0)-(10, 10).
        POINT inside, outside;
    };
    // a = (0, 0)-(10, 10), b = (5, 5)-(15, 15)
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 7}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& c : cases) {
        CRgn a, b, result;
        a.CreateRectRgn(0, 0, 10, 10);
        b.CreateRectRgn(5, 5, 15, 15);
        // The target must already be a region before CombineRgn can replace its contents.
        result.CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(result.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
        RECT box;
        EXPECT_EQ(result.GetRgnBox(&box), c.kind);
        EXPECT_EQ(box, c.box) << c.mode;
        EXPECT_TRUE(result.PtInRegion(c.inside)) << c.mode;
        EXPECT_FALSE(result.PtInRegion(c.outside)) << c.mode;
    }
    CRgn a, empty;
    a.CreateRectRgn(0, 0, 4, 4);
    empty.CreateRectRgn(8, 8, 9, 9);
    EXPECT_EQ(a.CombineRgn(&a, &empty, RGN_AND), NULLREGION) << "the target may be an operand";
    EXPECT_EQ(CombineRgn(a, a, nullptr, RGN_OR), ERROR);
}

TEST(GdiRegionTest, OffsetAndPolygonRegions) {
    CRgn r;
    r.CreateRectRgn(10, 10, 0, 0); // corners in any order
    EXPECT_EQ(r.OffsetRgn(5, -5), SIMPLEREGION);
    RECT box;
    r.GetRgnBox(&box);
    EXPECT_EQ(box, (RECT{5, -5, 15, 5}));
    // A polygon region holds exactly the pixels a Polygon fills.
    const POINT shape[5] = {{3, 2}, {30, 8}, {20, 25}, {12, 12}, {2, 20}};
    for (int mode : {ALTERNATE, WINDING}) {
        CRgn polygon;
        ASSERT_TRUE(polygon.CreatePolygonRgn(shape, 5, mode));
        TestCanvas canvas(40, 40);
        // Without a pen only the interior is painted; an outline would add border pixels that the
        // region does not have.
        HGDIOBJ oldPen = SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        SetPolyFillMode(canvas.dc, mode);
        Polygon(canvas.dc, shape, 5);
        int mismatches = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                mismatches += (canvas.At(x, y) == RGB(0, 0, 0)) != (polygon.PtInRegion(x, y) != 0);
        EXPECT_EQ(mismatches, 0);
        SelectObject(canvas.dc, oldPen);
        SelectObject(canvas.dc, oldBrush);
    }
}

TEST(GdiRegionTest, ClipRegionLimitsEveryKindOfDrawing) {
    CRgn left, right, both;
    left.CreateRectRgn(0, 0, 5, 10);
    right.CreateRectRgn(15, 0, 20, 10);
    both.CreateRectRgn(0, 0, 0, 0);
    both.CombineRgn(&left, &right, RGN_OR);
    const RECT all{0, 0, 20, 10};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Each drawing runs with the clip region selected; the pixels are read after it is removed.
    auto drawClipped = [&](auto draw) {
        auto canvas = std::make_unique<TestCanvas>(20, 10);
        EXPECT_EQ(SelectClipRgn(canvas->dc, both), COMPLEXREGION);
        draw(canvas->dc);
        EXPECT_EQ(SelectClipRgn(canvas->dc, nullptr), SIMPLEREGION);
        return canvas;
    };
    auto filled = drawClipped([&](HDC dc) { FillRect(dc, &all, black); });
    EXPECT_EQ(filled->Count(RGB(0, 0, 0)), 100);
    EXPECT_EQ(filled->At(10, 5), RGB(255, 255, 255));
    auto line = drawClipped([&](HDC dc) {
        CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, 0, 5, nullptr);
        LineTo(dc, 20, 5);
        // The pen is destroyed when the lambda returns, so the old one goes back first.
        SelectObject(dc, old);
    });
    EXPECT_EQ(line->At(2, 5), RGB(0, 0, 0));
    EXPECT_EQ(line->At(10, 5), RGB(255, 255, 255));
    TestCanvas source(20, 10, RGB(1, 2, 3));
    auto blit = drawClipped([&](HDC dc) { BitBlt(dc, 0, 0, 20, 10, source.dc, 0, 0, SRCCOPY); });
    EXPECT_EQ(blit->At(17, 1), RGB(1, 2, 3));
    EXPECT_EQ(blit->At(6, 1), RGB(255, 255, 255));
    // The DC keeps a copy: changing the region afterwards changes nothing.
    TestCanvas canvas(20, 10);
    SelectClipRgn(canvas.dc, both);
    both.OffsetRgn(100, 0);
    // Had the DC followed the region, the strips would now lie at x = 100 and beyond, off the
    // 20-pixel canvas, and nothing would be painted; the count is still 2 * 5 * 10.
    FillRect(canvas.dc, &all, black);
    SelectClipRgn(canvas.dc, nullptr);
    EXPECT_EQ(canvas.Count(RGB(0, 0, 0)), 100);
}
