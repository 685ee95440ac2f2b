/*
 * Checks that CNaviEngine's brush fill paints exactly the given rectangle on a test canvas and
 * reports failure for an unusable brush.
 */
#include "engine/navi_engine.h"
#include "tests/platform/draw/gdi_test_canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(NaviEngineFill, FillsTheRectangleWithTheBrush) {
    TestCanvas canvas(40, 30);
    CDC dc;
    dc.Attach(canvas.dc);
    CBrush brush(RGB(10, 200, 30));
    const RECT box{5, 4, 25, 14};
    EXPECT_EQ(CNaviEngine::FillRectWithBrush(&dc, &box, &brush), 1);
    // Right and bottom edges are exclusive: 25 - 5 = 20 columns and 14 - 4 = 10 rows are painted.
    EXPECT_EQ(canvas.BoundsOf(RGB(10, 200, 30)), box);
    EXPECT_EQ(canvas.Count(RGB(10, 200, 30)), 20 * 10);
    // What FillRect refuses, it refuses here: a brush that was deleted, or none.
    CBrush deleted(RGB(1, 2, 3));
    deleted.DeleteObject();
    EXPECT_EQ(CNaviEngine::FillRectWithBrush(&dc, &box, &deleted), 0);
    EXPECT_EQ(CNaviEngine::FillRectWithBrush(&dc, &box, nullptr), 0);
    EXPECT_EQ(canvas.Count(RGB(1, 2, 3)), 0);
    dc.Detach();
}

} // namespace
