// Route drawing: the cased line with its pens per kind, where the drawing starts (the hint), how far each
// walk goes off the screen, and the results for what cannot be drawn.
#include "common/navi_common.h"
#include "map/map_viewport.h"
#include "platform/base/alloc_hook.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tests/route/route_shape_support.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInner = RGB(220, 30, 30);
constexpr COLORREF kOuter = RGB(30, 30, 200);
constexpr COLORREF kHighway = RGB(30, 160, 30);

// A 200 x 120 canvas whose middle shows the map origin at 0.1 pixels per map unit (y: 0.08).
class RouteDrawingTest : public testing::Test {
protected:
    RouteDrawingTest() { m_dc.Attach(m_canvas.dc); }
    ~RouteDrawingTest() override { m_dc.Detach(); }

    void Show(double scale = 0.1, int mode = MAP_VIEW_FLAT) {
        const CRect screen(0, 0, m_canvas.Width(), m_canvas.Height());
        const CPoint middle(m_canvas.Width() / 2, m_canvas.Height() / 2);
        const MapPoint centre{0, 0};
        m_view.SetViewport(&screen, &middle, &centre, scale, 0.0);
        m_view.SetMode(mode);
    }

    // The engine's only slot holds the route, its shape built at the view's scale.
    RouteShape Hold(RouteRecord route) {
        m_engine.ResetRoutes(1);
        m_engine.m_Routes[0] = std::move(route);
        RouteShape shape;
        EXPECT_EQ(m_engine.MakeRouteShape(m_view.m_dScale, m_engine.m_Routes[0], shape), 0);
        return shape;
    }

    std::int32_t Draw(const RouteShape& shape, std::int32_t* hint, const RoutePenTable& inner,
                      const RoutePenTable& outer = {}) {
        return m_engine.DrawRoute(&m_dc, &m_view, inner, outer, 0, &shape, hint);
    }

    COLORREF At(int x, int y) const { return m_canvas.At(x, y); }

    TestCanvas m_canvas{200, 120};
    CDC m_dc;
    CNaviCommon m_common;
    CMapViewport m_view{&m_common};
    CTestRouteEngine m_engine{&m_common};
    CPen m_innerPen{PS_SOLID, 3, kInner};
    CPen m_outerPen{PS_SOLID, 9, kOuter};
    CPen m_highwayPen{PS_SOLID, 3, kHighway};
    const RoutePenTable m_inner{&m_innerPen, &m_highwayPen, &m_innerPen, &m_highwayPen};
    const RoutePenTable m_outer{&m_outerPen, &m_outerPen, &m_outerPen, &m_outerPen};
    const RouteShape m_emptyShape;
};

TEST_F(RouteDrawingTest, TheRouteIsACasedLineWithTheInnerStrokeOnTop) {
    Show();
    const RouteShape shape = Hold(StraightRoute(-800, 0, 9, 200));
    std::int32_t hint = 0;
    ASSERT_EQ(Draw(shape, &hint, m_inner, m_outer), 0);
    for (const int x : {30, 100, 150}) {
        EXPECT_EQ(At(x, 60), kInner) << x;
        EXPECT_EQ(At(x, 56), kOuter) << x;
        EXPECT_EQ(At(x, 64), kOuter) << x;
        EXPECT_EQ(At(x, 67), kWhite) << x;
    }
    // The last point carries the final node, whose attribute makes it a highway vertex: the route ends with a
    // run of one point, a dot in the highway pen.
    EXPECT_EQ(At(180, 60), kHighway);
}

TEST_F(RouteDrawingTest, EachStretchTakesThePenOfItsKindWhicheverWayTheWalkGoes) {
    // Points 3 and 4 lie in a section of kind 2; the segment after a vertex has that vertex's kind.
    std::vector<SketchPoint> points;
    for (int i = 0; i < 9; ++i) {
        points.push_back(SketchPoint{-800 + 200 * i, 0, i == 0 ? 2 : -1,
                                     static_cast<std::uint8_t>(i == 3 || i == 4 ? 2 : 0)});
    }
    Show();
    const RouteShape shape = Hold(HandRoute(points));
    const RoutePenTable noSectionPen{&m_innerPen, &m_highwayPen, nullptr, nullptr};
    // From the first vertex, from the middle (both walks) and from the last (the backward walk alone).
    for (const std::int32_t start : {0, 5, 8}) {
        SCOPED_TRACE(start);
        m_canvas.Fill(kWhite);
        std::int32_t hint = start;
        ASSERT_EQ(Draw(shape, &hint, noSectionPen), 0);
        EXPECT_EQ(hint, start);
        EXPECT_EQ(At(40, 60), kInner);  // x -600
        EXPECT_EQ(At(70, 60), kInner);  // x -300: the segment from point 2 to the section
        EXPECT_EQ(At(90, 60), kWhite);  // x -100: inside the section, no pen
        EXPECT_EQ(At(110, 60), kWhite); // x 100: the segment after the section's last point
        EXPECT_EQ(At(130, 60), kInner); // x 300: back on the road's own pen
        EXPECT_EQ(At(170, 60), kInner);
    }
}

TEST_F(RouteDrawingTest, TheHintSaysWhereToLookAndReceivesWhereTheVisiblePartBegins) {
    Show();
    // 40 points 250 apart from x -5100: points 17 to 24 are on the screen (x -850 to 900).
    const RouteShape shape = Hold(StraightRoute(-5100, 0, 40, 250));
    const struct {
        std::int32_t hint;
        std::int32_t found;
    } cases[] = {
        {0, 16},    // looking forward: the segment from point 16 comes into view
        {20, 20},   // already in view
        {1000, 25}, // beyond the route: from the last point back to the segment that leaves the screen
        {-3, 16},
    };
    for (const auto& c : cases) {
        std::int32_t hint = c.hint;
        EXPECT_EQ(Draw(shape, &hint, m_inner), 0) << c.hint;
        EXPECT_EQ(hint, c.found) << c.hint;
    }

    // Between two kept vertices the drawing starts at the next one: points 5 map units apart share cells of
    // 10 units in pairs, so only the even points are vertices.
    const RouteShape paired = Hold(StraightRoute(0, 0, 81, 5));
    ASSERT_EQ(paired.vertices[2].pointIndex, 4);
    for (const auto& [given, found] : {std::pair{3, 4}, {4, 4}, {5, 6}}) {
        std::int32_t hint = given;
        EXPECT_EQ(Draw(paired, &hint, m_inner), 0);
        EXPECT_EQ(hint, found) << given;
    }
}

TEST_F(RouteDrawingTest, AWalkGivesUpAHundredPointsAfterItLeftTheScreen) {
    // East along y 0 from x -900, out of the screen to the far point, then back west along y 300 (row 36).
    const auto outAndBack = [](int pointsOut) {
        std::vector<SketchPoint> points;
        for (int i = 0; i <= pointsOut; ++i) {
            points.push_back(SketchPoint{-900 + 250 * i, 0, i == 0 ? 2 : -1});
        }
        for (int i = pointsOut; i >= 0; --i) {
            points.push_back(SketchPoint{-900 + 250 * i, 300});
        }
        return HandRoute(points);
    };
    Show();
    for (const auto& [pointsOut, returnDrawn] : {std::pair{20, true}, {160, false}}) {
        SCOPED_TRACE(pointsOut);
        m_canvas.Fill(kWhite);
        const RouteShape shape = Hold(outAndBack(pointsOut));
        std::int32_t hint = 0;
        ASSERT_EQ(Draw(shape, &hint, m_inner), 0);
        EXPECT_EQ(At(50, 60), kInner);
        EXPECT_EQ(At(50, 36) == kInner, returnDrawn);
    }
}

TEST_F(RouteDrawingTest, WhatCannotBeDrawnAnswersWhy) {
    Show(1.0); // 200 x 120 map units; width plus height 320
    m_engine.ResetRoutes(2);
    m_engine.m_Routes[0] = HandRoute({{150, 0, 2}, {160, 0}}); // off the screen, 150 units from the centre
    RouteShape nearShape;
    ASSERT_EQ(m_engine.MakeRouteShape(1.0, m_engine.m_Routes[0], nearShape), 0);
    std::int32_t hint = 0;
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 2, &nearShape, &hint), 1);
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, -1, &nearShape, &hint), 1);
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 1, &nearShape, &hint), 2); // no points
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, nullptr, &hint), 3);
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, &m_emptyShape, &hint), 3);

    // Near enough to the view, the route is drawn though nothing of it shows; farther off it is not.
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, &nearShape, &hint), 0);
    m_engine.m_Routes[0] = HandRoute({{400, 0, 2}, {410, 0}});
    RouteShape farShape;
    ASSERT_EQ(m_engine.MakeRouteShape(1.0, m_engine.m_Routes[0], farShape), 0);
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, &farShape, &hint), 3);

    // A shape of one vertex has no stroke; out of memory nothing is drawn.
    m_engine.m_Routes[0] = HandRoute({{0, 0, 2}, {50, 0}});
    RouteShape oneVertex;
    oneVertex.vertices.push_back(RouteShapeVertex{0, MapPoint{0, 0}, 0, 0.0});
    EXPECT_EQ(m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, &oneVertex, &hint), 0);
    RouteShape whole;
    ASSERT_EQ(m_engine.MakeRouteShape(1.0, m_engine.m_Routes[0], whole), 0);
    FailOneAllocationAfter(0);
    const std::int32_t result = m_engine.DrawRoute(&m_dc, &m_view, m_inner, m_outer, 0, &whole, &hint);
    StopFailingAllocations();
    EXPECT_EQ(result, 2);
    EXPECT_EQ(m_canvas.Count(kWhite), 200 * 120);
}

TEST_F(RouteDrawingTest, PointsPinnedFarOffTheScreenDrawTheVisibleLineWithoutTheirDots) {
    // At 10 pixels per map unit the far points project to the ends of the coordinate range: the route
    // turns sharply there and ends there, and a damaged saved route may hold such points.
    Show(10.0);
    const RouteShape shape =
        Hold(HandRoute({{-5, 0, 2}, {0, 0}, {2000000000, 0}, {-2000000000, 2000000000}}));
    ASSERT_GT(shape.vertices[2].turnAngle, ROUTE_SHAPE_DOT_TURN);
    std::int32_t hint = 0;
    ASSERT_EQ(Draw(shape, &hint, m_inner, m_outer), 0);
    for (const int x : {60, 120, 199}) {
        EXPECT_EQ(At(x, 60), kInner) << x;
        EXPECT_EQ(At(x, 56), kOuter) << x;
    }
    EXPECT_EQ(At(40, 60), kWhite);
    EXPECT_EQ(At(199, 20), kWhite);
}

TEST_F(RouteDrawingTest, TheBirdsEyeViewWarpsTheRoute) {
    Show(0.1, MAP_VIEW_BIRDS_EYE);
    const RouteShape shape = Hold(HandRoute({{-800, -600, 2}, {0, 0}, {800, -600}, {800, 3000}}));
    std::int32_t hint = 0;
    ASSERT_EQ(Draw(shape, &hint, m_inner, m_outer), 0);
    EXPECT_GT(m_canvas.Count(kInner), 50);
    EXPECT_GT(m_canvas.Count(kOuter), 50);
}

} // namespace
