// The saved route file: loaded into the route engine, then its route thinned into a display shape (which
// follows every point's link data) and saved again.
#include "common/navi_common.h"
#include "route/route_engine.h"
#include "tools/writers/saved_route_writer.h"
#include "tests/fuzz/fuzz_harness.h"

namespace {
constexpr const char16_t* kPath = u"\\Storage Card\\LastRouteData.dat";
constexpr const char16_t* kSavedAgainPath = u"\\Storage Card\\LastRouteWalkData.dat";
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
    return {AsSeed(SavedRouteBytes(sample)), AsSeed(SavedRouteBytes(walk)), AsSeed(cut),
            AsSeed(badReference)};
}

void FuzzOne(std::string_view bytes) {
    static CNaviCommon common;
    FuzzDevice().WriteFile(kPath, bytes);
    CRouteEngine engine(&common);
    if (engine.LoadRoute(CString(kPath)) != 1) {
        return;
    }
    std::vector<RouteShape> shapes;
    engine.MakeRouteShapes(0.05, shapes);
    engine.SaveRoute(CString(kSavedAgainPath));
}
