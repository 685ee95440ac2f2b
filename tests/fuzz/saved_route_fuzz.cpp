// The saved route file, as the program meets it at start: loaded into the route engine, its route thinned
// into a display shape (which follows every point's link data) and drawn on a small map, flat and in
// bird's-eye view, around its first, middle and last points and around the map origin (where a damaged
// route's points lie far off); resumed and followed with fixes at its points and between them, as the
// guidance follows the receiver; its last point chosen as the goal of a route search on the four-mesh sample
// network; then saved again.
#include "common/navi_common.h"
#include "map/map_viewport.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tests/fuzz/sample_road_fuzz.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/saved_route_writer.h"

#include <cstdint>

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\LastRouteData.dat";
constexpr const char16_t* kSavedAgainPath = u"\\Storage Card\\LastRouteWalkData.dat";

CNaviCommon& Common() {
    static CNaviCommon common;
    return common;
}

// Draws the route's shape on a 64 x 48 map at the shape's scale (pixels per map unit) centred on the point,
// flat and in bird's-eye view, with a thin and a wide pen per kind.
void DrawAround(CRouteEngine& engine, const RouteShape& shape, double scale, MapPoint centre) {
    static CPen thin(PS_SOLID, 1, RGB(200, 0, 0));
    static CPen wide(PS_SOLID, 7, RGB(0, 0, 200));
    const RoutePenTable inner{&thin, &thin, &thin, &thin};
    const RoutePenTable outer{&wide, &wide, &wide, &wide};
    TestCanvas canvas(64, 48);
    CDC dc;
    dc.Attach(canvas.dc);
    CMapViewport view(&Common());
    const CRect screen(0, 0, 64, 48);
    const CPoint middle(32, 24);
    view.SetViewport(&screen, &middle, &centre, scale, 30.0);
    view.SetBirdsEyeParams(8, 4.0, 1.3);
    for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
        view.SetMode(mode);
        std::int32_t hint = 0;
        engine.DrawRoute(&dc, &view, inner, outer, 0, &shape, &hint);
    }
    dc.Detach();
}
// The resumed route followed: each fix projected onto the route, the place on the route and the places
// ahead of it turned into map points, as the guidance does with each fix.
void FollowWithFixes(const CRouteEngine& engine) {
    const std::int32_t last = engine.GetPointCount() - 1;
    std::vector<MapPoint> fixes;
    for (const std::int32_t i : {0, last / 2, last}) {
        MapPoint point{};
        if (engine.GetPoint(i, &point) == 1) {
            fixes.push_back(point);
        }
        MapPoint between{};
        if (engine.GetPositionPoint(i, 1.0, &between) == 1) {
            fixes.push_back(between);
        }
    }
    for (const MapPoint& fix : fixes) {
        MapPoint foot{};
        double bearing = 0.0;
        double distance = 0.0;
        RoutePosition position{};
        if (engine.ProjectOnRoute(&fix, 90.0, 1.0, 0, last, 5000.0, 90.0, &foot, &bearing, &position,
                                  &distance) < 0.0) {
            continue;
        }
        MapPoint on{};
        engine.GetPositionPoint(position.index, position.offset, &on);
        engine.GetBearingAt(position.index);
        engine.GetRemainingDistance(position);
        engine.GetRemainingTime(position);
        RoutePosition ahead = position;
        engine.MovePosition(&ahead, 150.0);
        engine.GetPositionPoint(ahead.index, ahead.offset, &on);
        engine.AdvanceToTurn(&position, 300.0, 45.0);
        engine.GetPositionPoint(position.index, position.offset, &on);
    }
}

} // namespace

std::vector<std::string> FuzzSeeds() {
    const RouteRecord sample = SampleSavedRoute();
    RouteRecord walk = SampleSavedRoute();
    walk.moveType = ROUTE_MOVE_WALK;
    walk.points.resize(1);
    LeBytes cut = SavedRouteBytes(sample);
    cut.resize(cut.size() - 7);
    LeBytes badReference = SavedRouteBytes(sample);
    PatchLe(badReference, SavedRouteNodeReferenceAt(sample, 4), std::int32_t{47});
    // Points at the ends of the map range, a sharp turn at one of them and the route's end at another.
    RouteRecord farOff = SampleSavedRoute();
    farOff.points[4].point = MapPoint{INT32_MAX, INT32_MIN};
    farOff.points.back().point = MapPoint{INT32_MIN, INT32_MAX};
    return {AsSeed(SavedRouteBytes(sample)), AsSeed(SavedRouteBytes(walk)), AsSeed(cut), AsSeed(badReference),
            AsSeed(SavedRouteBytes(farOff))};
}

void FuzzOne(std::string_view bytes) {
    FuzzDevice().WriteFile(kPath, bytes);
    CRouteEngine engine(&Common());
    if (engine.LoadRoute(CString(kPath)) != 1) {
        return;
    }
    // A wide view and a street-level one, where points far from the centre land at the ends of the
    // screen coordinates' range.
    for (const double scale : {0.05, 4.0}) {
        std::vector<RouteShape> shapes;
        engine.MakeRouteShapes(scale, shapes);
        if (shapes.empty()) {
            continue;
        }
        const std::int32_t last = engine.GetPointCount() - 1;
        for (const std::int32_t i : {0, last / 2, last}) {
            MapPoint centre{};
            if (engine.GetPoint(i, &centre) == 1) {
                DrawAround(engine, shapes[0], scale, centre);
            }
        }
        DrawAround(engine, shapes[0], scale, MapPoint{0, 0});
    }
    FollowWithFixes(engine);
    // The saved route's goal chosen again as a goal, from a point of the sample network.
    MapPoint goal{};
    if (engine.GetPoint(engine.GetPointCount() - 1, &goal) == 1) {
        const MapPoint start = SampleSketch().Point("L");
        CRouteEngine search(&SampleCommon());
        search.SearchRoutes(&SampleRoad(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                            {SearchCondition{}}, 0);
    }
    engine.SaveRoute(CString(kSavedAgainPath));
}
