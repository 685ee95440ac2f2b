// A route through a node on the corner of four meshes, from a link in one mesh to a link in the diagonal
// one, whether the node is drawn there or made where a straight link crosses the corner: the copies of the
// node in the four meshes count as one node, so the route goes straight on through it.
#include "tests/route/drawn_routes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace drawn;

namespace {

// One character 100 units; C on the corner of the meshes 533946 (A), 533947 (E), 533956 (D) and 533957 (B).
const RoadSketchGrid kCornerGrid{533946, {MAP_UNITS_PER_MESH2 - 400, MAP_UNITS_PER_MESH2 - 100}, 100};

TEST(MeshCornerRouteTest, ARouteGoesOnThroughANodeOnAMeshCornerIntoTheDiagonalMesh) {
    const char* withC = R"(
        D       B
            C
        A       E
    )";
    const char* withoutC = R"(
        D       B

        A       E
    )";
    const struct {
        const char* legend;
        const char* drawing;
        const char* table;
        const char* from; // the car a fifth of the way from `from` to `to`, heading for `to`
        const char* to;
        const char* goalFrom; // the goal four fifths of the way from `goalFrom` to `goalTo`
        const char* goalTo;
        const char* links;
    } cases[] = {
        {"south-west to north-east", withC, "AC class=4\nCB class=4", "A", "C", "C", "B", "AC> CB>"},
        {"north-east to south-west", withC, "AC class=4\nCB class=4", "B", "C", "C", "A", "CB< AC<"},
        {"south-east to north-west", withC, "EC class=4\nCD class=4", "E", "C", "C", "D", "EC> CD>"},
        {"north-west to south-east", withC, "EC class=4\nCD class=4", "D", "C", "C", "E", "CD< EC<"},
        {"along A-B made on the corner", withoutC, "AB class=4", "A", "B", "A", "B", "AB>"},
        {"along B-A made on the corner", withoutC, "AB class=4", "B", "A", "B", "A", "AB<"},
        {"with a road in each mesh", withC, "AC class=4\nCB class=4\nEC class=4\nCD class=4", "A", "C", "C",
         "B", "AC> CB>"},
    };
    CNaviCommon common;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        DrawnRoutes r(CRoadSketch(c.drawing, c.table, kCornerGrid));
        const MapPoint car = Between(r.sketch, c.from, c.to, 0.2);
        const MapPoint to = r.sketch.Point(c.to);
        const double heading = common.GetBearing(&car, &to);
        const MapPoint goal = Between(r.sketch, c.goalFrom, c.goalTo, 0.8);
        ExpectRouteFromTheCar(r, r.Search(car, heading, goal), car, c.links, "");
    }
}

} // namespace
