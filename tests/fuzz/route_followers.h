// What the program does with each fix a GPS receiver publishes, for the harnesses of the receiver's inputs:
// two route engines holding the sample saved route take every fix into their motion estimate, one by car
// and one on foot, read the estimate back and project the fix onto the route.
#pragma once

#include "common/gps_fix.h"
#include "common/navi_common.h"
#include "route/route_engine.h"
#include "tests/fuzz/fuzz_harness.h"
#include "tools/writers/saved_route_writer.h"

// Made fresh for each input, as the motion estimate keeps a history of fixes.
struct FuzzRouteFollowers {
    explicit FuzzRouteFollowers(CNaviCommon* common) : car(common), walk(common) {
        constexpr const char16_t* path = u"\\Storage Card\\LastRouteData.dat";
        FuzzDevice().WriteFile(path, AsSeed(SavedRouteBytes(SampleSavedRoute())));
        car.LoadRoute(CString(path));
        walk.LoadRoute(CString(path));
    }

    // The receiver's callback: the argument is the followers.
    static void Follow(void* argument, GpsFix* fix) {
        auto& followers = *static_cast<FuzzRouteFollowers*>(argument);
        followers.car.FeedGpsFix(fix, ROUTE_MOVE_CAR);
        followers.walk.FeedGpsFix(fix, ROUTE_MOVE_WALK);
        for (CRouteEngine* engine : {&followers.car, &followers.walk}) {
            MatchedPosition matched;
            engine->GetMatchedPosition(&matched, 0);
            engine->GetMatchedPosition(&matched, 1);
            MapPoint foot{};
            double bearing = 0.0;
            double distance = 0.0;
            RoutePosition position{};
            engine->ProjectOnRoute(&fix->mapPoint, matched.headingValid ? matched.heading : -1.0, 1.0, 0,
                                   engine->GetPointCount() - 1, 5000.0, 90.0, &foot, &bearing, &position,
                                   &distance);
        }
    }

    CRouteEngine car;
    CRouteEngine walk;
};
