// Route shapes: the thinning on the pixel grid of a scale, the turns and kinds of the kept vertices, and one
// shape per route slot.
#include "common/navi_common.h"
#include "platform/base/alloc_hook.h"
#include "tests/route/route_shape_support.h"
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>

namespace {

using Indexes = std::vector<std::int32_t>;

class RouteShapesTest : public testing::Test {
protected:
    RouteShape ShapeOf(const RouteRecord& route, double scale = 0.01) {
        RouteShape shape;
        EXPECT_EQ(m_engine.MakeRouteShape(scale, route, shape), 0);
        return shape;
    }

    CNaviCommon m_common;
    CTestRouteEngine m_engine{&m_common};
};

// At scale 0.01 a cell is 100 map units wide and 125 high.
TEST_F(RouteShapesTest, PointsAreThinnedToOnePerPixelCellWithEveryEleventhLinkStartKept) {
    std::vector<SketchPoint> crowded; // 30 link starts inside one cell
    for (int i = 0; i < 30; ++i) {
        crowded.push_back(SketchPoint{i, 0, 2});
    }
    // Link starts and plain points inside the first cell: a plain point sets the ration back only once
    // it has reached ten.
    std::vector<SketchPoint> plainBelowTen;
    std::vector<SketchPoint> plainAtTen;
    for (int i = 0; i < 15; ++i) {
        plainBelowTen.push_back(SketchPoint{i, 0, i == 6 ? -1 : 2});
        plainAtTen.push_back(SketchPoint{i, 0, i == 11 ? -1 : 2});
    }
    plainBelowTen.push_back(SketchPoint{500, 0});
    plainAtTen.push_back(SketchPoint{500, 0});

    const struct {
        const char* name;
        RouteRecord route;
        Indexes expected;
    } cases[] = {
        {"two points", HandRoute({{0, 0, 2}, {5, 5}}), {0, 1}},
        {"one point", HandRoute({{300, 300}}), {0, 0}},
        {"plain points in new and old cells",
         HandRoute({{0, 0, 2}, {50, 0}, {100, 0}, {150, 0}, {199, 124}, {200, 0}, {300, 0}}),
         {0, 2, 5, 6}},
        {"link starts in the first cell", HandRoute(crowded), {0, 1, 12, 23, 29}},
        {"a plain point before the ration is full", HandRoute(plainBelowTen), {0, 1, 13, 15}},
        {"a plain point once the ration is full", HandRoute(plainAtTen), {0, 1, 12, 15}},
        {"a link start in a new cell",
         HandRoute({{0, 0, 2}, {10, 0, 2}, {150, 0, 2}, {160, 0, 2}, {900, 0}}),
         {0, 1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteShape shape = ShapeOf(c.route);
        EXPECT_EQ(PointIndexes(shape), c.expected);
        for (const RouteShapeVertex& vertex : shape.vertices) {
            const MapPoint& at = c.route.points[static_cast<std::size_t>(vertex.pointIndex)].point;
            EXPECT_EQ(vertex.position.x, at.x);
            EXPECT_EQ(vertex.position.y, at.y);
        }
    }
}

TEST_F(RouteShapesTest, EachVertexCarriesTheTurnOfTheKeptSegmentsAtIt) {
    // The first turn is measured from bearing 0, in screen bearings over cells whose y grows northward:
    // east is 90, north 180.
    const struct {
        const char* name;
        RouteRecord route;
        std::vector<double> turns;
    } cases[] = {
        {"east, then back west", HandRoute({{0, 0, 2}, {1000, 0}, {0, 0}}), {90.0, 180.0, 0.0}},
        {"north", HandRoute({{0, 0, 2}, {0, 1000}}), {180.0, 0.0}},
        {"east, then south", HandRoute({{0, 0, 2}, {1000, 0}, {1000, -1000}}), {90.0, 90.0, 0.0}},
        {"east, then north-east", HandRoute({{0, 0, 2}, {1000, 0}, {2000, 1250}}), {90.0, 45.0, 0.0}},
        {"one point", HandRoute({{300, 300}}), {0.0, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RouteShape shape = ShapeOf(c.route);
        ASSERT_EQ(shape.vertices.size(), c.turns.size());
        for (std::size_t i = 0; i < c.turns.size(); ++i) {
            EXPECT_NEAR(shape.vertices[i].turnAngle, c.turns[i], 1e-4) << i;
        }
    }
}

TEST_F(RouteShapesTest, KindsFollowTheLastLinkStartedAndTheSectionFlags) {
    std::int32_t highway = 0;
    RouteNode highwayNode;
    highwayNode.attribute = 0x0100; // class 0, one-way
    RouteNode ordinaryNode;
    ordinaryNode.attribute = 0x0002;
    EXPECT_EQ(CRouteEngine::GetShapeKind(nullptr, 0, &highway), 0);
    EXPECT_EQ(CRouteEngine::GetShapeKind(&highwayNode, 0, &highway), SHAPE_KIND_HIGHWAY);
    EXPECT_EQ(highway, 1);
    EXPECT_EQ(CRouteEngine::GetShapeKind(nullptr, 2, &highway), SHAPE_KIND_HIGHWAY | SHAPE_KIND_SECTION_2);
    EXPECT_EQ(CRouteEngine::GetShapeKind(nullptr, 3, &highway), SHAPE_KIND_HIGHWAY);
    EXPECT_EQ(CRouteEngine::GetShapeKind(&ordinaryNode, 2, &highway), SHAPE_KIND_SECTION_2);
    EXPECT_EQ(highway, 0);

    // The highway link starting at point 2 is not kept (its cell is rationed), but its class still makes
    // the next vertices highway vertices; the final node (attribute 0) makes the last one a highway vertex.
    const RouteShape shape = ShapeOf(HandRoute({{0, 0, 2},
                                                {10, 0, 4},
                                                {20, 0, 0},
                                                {200, 0},
                                                {400, 0, -1, 2},
                                                {600, 0, 6, 3},
                                                {800, 0, -1, 2},
                                                {1000, 0}}));
    EXPECT_EQ(PointIndexes(shape), (Indexes{0, 1, 3, 4, 5, 6, 7}));
    std::vector<int> kinds;
    for (const RouteShapeVertex& vertex : shape.vertices) {
        kinds.push_back(vertex.kind);
    }
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 1, 3, 0, 2, 1}));
}

TEST_F(RouteShapesTest, EverySlotGetsAShapeAndAFailedBuildLeavesTheRestEmpty) {
    m_engine.ResetRoutes(3);
    m_engine.m_Routes[0] = StraightRoute(0, 0, 20, 250);
    m_engine.m_Routes[2] = StraightRoute(0, 1000, 5, 250);

    std::vector<RouteShape> shapes(5);
    shapes[4].vertices.resize(3);
    ASSERT_EQ(m_engine.MakeRouteShapes(0.01, shapes), 0);
    ASSERT_EQ(shapes.size(), 3u);
    EXPECT_EQ(shapes[0].VertexCount(), 20);
    EXPECT_EQ(shapes[1].VertexCount(), 0);
    EXPECT_EQ(shapes[2].VertexCount(), 5);

    // A smaller scale merges the cells: every second point of the first route shares its cell with the one
    // before (cells 500 units wide), and the last point is always kept.
    ASSERT_EQ(m_engine.MakeRouteShapes(0.002, shapes), 0);
    EXPECT_EQ(shapes[0].VertexCount(), 11);

    int failures = 0;
    for (long allowed = 0;; ++allowed) {
        FailOneAllocationAfter(allowed);
        const std::int32_t result = m_engine.MakeRouteShapes(0.01, shapes);
        StopFailingAllocations();
        if (result == 0) {
            break;
        }
        ++failures;
        EXPECT_EQ(result, 1);
        // The shapes built before the failure are whole; the one that failed and those after are empty.
        ASSERT_LE(shapes.size(), 3u);
        bool failed = false;
        for (std::size_t slot = 0; slot < shapes.size(); ++slot) {
            if (m_engine.m_Routes[slot].IsEmpty()) {
                EXPECT_EQ(shapes[slot].VertexCount(), 0);
                continue;
            }
            const bool complete = shapes[slot].VertexCount() == m_engine.m_Routes[slot].PointCount();
            if (!complete) {
                EXPECT_EQ(shapes[slot].VertexCount(), 0);
                failed = true;
            } else {
                EXPECT_FALSE(failed) << slot;
            }
        }
        ASSERT_LT(allowed, 50);
    }
    EXPECT_GE(failures, 3);
}

} // namespace
