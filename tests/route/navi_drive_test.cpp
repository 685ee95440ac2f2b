// The navigation controller driven by recorded fix sequences on the virtual clock over drawn road networks
// and the sample world's, with real searches: a drive on the route to arrival, a deviation and its re-route,
// the drive to a route that begins ahead of the car, a tunnel stretch with dead reckoning, the GPS lost and
// regained in the open, and noisy fixes beside a parallel road.
#include "tests/route/navi_fix_test_support.h"
#include "tests/route/ways_out_sketches.h"
#include "tools/writers/sample_world_directory.h"

#include <gtest/gtest.h>

namespace {

// Main street west to east, then south to the goal; a side street leaves B southwards and comes back to
// the main street at C through E, so a car that turns off at B can rejoin.
const CRoadSketch& Town() {
    static const CRoadSketch sketch(R"(
        A-----------B-----------C-----------F
                    |           |
                    |           |
                    |           |
                    H-----------E
    )",
                                    R"(
        ABCF class=2 name=Main
        BH   class=6 name=Side
        HE   class=6 name=Side
        EC   class=6 name=Back
    )");
    return sketch;
}

// A road through a tunnel: the link B-C runs through it between its shape points b and e (section kind 2).
const CRoadSketch& Tunnel() {
    static const CRoadSketch sketch(R"(
        A-----------B----b---c---d---e----C-----------D
    )",
                                    R"(
        AB    class=2
        BbcdeC class=2 section=2:1:4
        CD    class=2
    )");
    return sketch;
}

// A road and a parallel one 60 units to the north, joined at their ends (unit 20).
const CRoadSketch& Parallel() {
    static const CRoadSketch sketch(R"(
        P-----------------------------------------------------------Q
        |                                                           |
        |                                                           |
        A-----------------------------------------------------------B
    )",
                                    R"(
        AB class=2 name=Main
        PQ class=2 name=Parallel
        AP class=6
        BQ class=6
    )",
                                    RoadSketchGrid{533946, {500, 500}, 20});
    return sketch;
}

TEST(NaviDriveTest, OnTheRouteToArrival) {
    CNaviWorld world(Town());
    CNaviFixSpy& navi = *world.controller;
    world.GuideTo(world.At("F"));
    EXPECT_EQ(navi.GetState(), NAVI_STATE_WAITING_FOR_GPS);

    CFixTrack track(world.common);
    track.Drive(world.Path("ABCF"), 36.0, {.noise = 2.0}).Stand(3);
    // The first usable fix starts the search from where the vehicle is; the owner takes the route found.
    world.Play(track, 0, 2);
    ASSERT_EQ(navi.GetState(), NAVI_STATE_ROUTE_FOUND) << ::testing::PrintToString(navi.journal);
    EXPECT_EQ(navi.Count("gps fixed"), 1);
    EXPECT_EQ(navi.Count("search finished 0"), 1);
    navi.AdoptSelectedRoute();

    double lastShown = -1.0;
    std::int32_t phaseBefore = navi.GetGuidePhase();
    world.Play(track, 2, SIZE_MAX, [&](const TrackFix& f) {
        const bool following = phaseBefore == GUIDE_PHASE_FOLLOWING;
        phaseBefore = navi.GetGuidePhase();
        if (following && navi.GetGuidePhase() == GUIDE_PHASE_FOLLOWING) {
            // The shown place goes on along the route (the scatter of the fixes aside), 30 units ahead of
            // the vehicle at this speed.
            const double along = world.Along(navi.GetRoutePosition());
            EXPECT_GE(along, lastShown - 4.0);
            lastShown = along;
            EXPECT_NEAR(navi.GetMatchedPoint().x - f.truth.x, 30.0, 5.0);
            EXPECT_EQ(navi.GetMatchedPoint().y, world.At("A").y);
        }
    });
    EXPECT_EQ(navi.Count("ended"), 1);
    EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
    EXPECT_EQ(navi.Count("reroute"), 0);
    EXPECT_EQ(navi.Count("position 5"), 0);
    EXPECT_GE(navi.Count("next"), 1);
    // After arrival the position is shown freely, in the arrived phase.
    EXPECT_EQ(navi.shown.back().phase, GUIDE_PHASE_ARRIVED);
}

TEST(NaviDriveTest, ASpeedCameraPassedOnTheRouteIsAnnouncedOnceWithMapMatching) {
    const std::uint32_t mesh = Town().MeshCodes().front();
    const MapPoint b = Town().Point("B");
    const auto node = [](const char* letter) { return Town().Node(letter).node; };
    const std::vector<SpeedCameraLink> cameras{
        {mesh, node("B"), node("C"), {{MapPoint{b.x + 500, b.y}, 7, 60, 0, 0}}},
    };
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "camera check on" : "camera check off");
        CNaviWorld world(Town(), cameras);
        CNaviFixSpy& navi = *world.controller;
        navi.SetMatchPositionParams(1, 10, 1.0, 30.0, 30.0, 0.5, 5.0);
        navi.SetCameraCheck(checked ? 1 : 0);
        ASSERT_EQ(world.SearchRoute(world.At("A"), world.At("F")), 0);
        world.ContinueSelectedRoute();
        CFixTrack track(world.common);
        track.Drive(world.Path("ABCF"), 36.0, {.noise = 2.0});
        world.Play(track);
        EXPECT_EQ(navi.Count("camera 7"), checked ? 1 : 0);
        EXPECT_EQ(navi.Count("ended"), 1);
    }
}

TEST(NaviDriveTest, ADeviationIsReroutedAndTheNewRouteFollowed) {
    CNaviWorld world(Town());
    CNaviFixSpy& navi = *world.controller;
    world.GuideTo(world.At("F"));
    CFixTrack track(world.common);
    // The driver turns off at B, goes round by H and E and comes back to the main street at C.
    track.Drive(world.Path("AB"), 36.0).Drive(world.Path("BHECF"), 36.0).Stand(3);
    world.Play(track, 0, 2);
    navi.AdoptSelectedRoute();

    // Three fixes off the route, then the re-route from where the vehicle is.
    const std::size_t i = world.PlayUntilRerouting(track, 2);
    ASSERT_EQ(navi.GetState(), NAVI_STATE_REROUTING);
    EXPECT_EQ(navi.Count("reroute"), 1);
    EXPECT_EQ(world.services->RerouteCalls(), 1);
    const MapPoint turned = track.Fixes()[i - 1].truth;
    EXPECT_EQ(turned.x, world.At("B").x); // on the side street
    EXPECT_LT(turned.y, world.At("B").y);

    // While the re-route runs the screen hears of every third fix.
    const std::size_t shownBefore = navi.shown.size();
    world.Play(track, i, i + 6);
    EXPECT_EQ(navi.shown.size(), shownBefore + 2);
    std::int32_t handled = 0;
    navi.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled);
    EXPECT_EQ(navi.GetState(), NAVI_STATE_FOLLOWING);
    EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_AFTER_SEARCH);

    // The new route runs on by H and E: the vehicle is on it again and arrives.
    world.Play(track, i + 6);
    EXPECT_EQ(navi.Count("reroute"), 1);
    EXPECT_EQ(navi.Count("ended"), 1);
    EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
}

// A national road Z-B-A-N north, and a narrow street B-E east from B, which car searches do not take, to a
// street E-F that leads round by G to N.
const CRoadSketch& LongStreet() {
    static const CRoadSketch sketch(R"(
        N-------------------------G
        |                         |
        |                         |
        A                         |
        |                         |
        |                         |
        B--------------E----------F
        |
        |
        Z
    )",
                                    R"(
        ZBAN class=2
        NG   class=4
        GF   class=6
        FE   class=6
        BE   class=8
    )");
    return sketch;
}

// Guided north from Z to N, the driver turns east at B into the narrow street. The new route begins at E,
// where the street leads: while the car drives on towards it, the remaining distance counts down with it
// and no other search is made; at E the car is on its route. A driver who turns round in the street
// instead is searched for again once 300 units farther from the route's start than he came to it.
TEST(NaviDriveTest, ACarInANarrowStreetIsLedOnToTheRouteWhereTheStreetMeetsARoad) {
    for (const bool turnsRound : {false, true}) {
        SCOPED_TRACE(turnsRound ? "turns round in the street" : "drives on to E");
        CNaviWorld world(LongStreet());
        CNaviFixSpy& navi = *world.controller;
        world.GuideTo(world.At("N"));
        const MapPoint b = world.At("B");
        CFixTrack track(world.common);
        track.Drive(world.Path("ZB"), 36.0);
        if (turnsRound) {
            track.Drive({b, MapPoint{b.x + 700, b.y}, b}, 36.0);
        } else {
            track.Drive(world.Path("BEFG"), 36.0);
        }
        world.Play(track, 0, 2);
        navi.AdoptSelectedRoute();
        const std::size_t i = world.PlayUntilRerouting(track, 2);
        ASSERT_EQ(navi.GetState(), NAVI_STATE_REROUTING);
        std::int32_t handled = 0;
        navi.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled);
        MapPoint first{};
        ASSERT_EQ(world.engine.GetPoint(0, &first), 1);
        EXPECT_EQ(first.x, world.At("E").x);
        EXPECT_EQ(first.y, world.At("E").y);

        double remaining = navi.GetRemainingDistance();
        int counted = 0;
        MapPoint searchedAgain{MAP_POINT_MISSING_X, 0};
        world.Play(track, i, SIZE_MAX, [&](const TrackFix& f) {
            if (navi.Count("reroute") > 1 && searchedAgain.x == MAP_POINT_MISSING_X) {
                searchedAgain = f.truth;
            }
            if (navi.Count("reroute") > 1 || navi.GetGuidePhase() != GUIDE_PHASE_AFTER_SEARCH) {
                return;
            }
            // Towards the route the plate counts down with the way driven (the last few metres to it
            // aside, within the projection's reach).
            const double now = navi.GetRemainingDistance();
            if (f.fix.course == 90.0) {
                EXPECT_LE(now, remaining);
                counted += now < remaining ? 1 : 0;
            }
            remaining = now;
        });
        EXPECT_GT(counted, 30);
        if (turnsRound) {
            // Nearest to E at 700 east of B: 300 farther from it lies 400 east of B.
            EXPECT_EQ(navi.Count("reroute"), 2);
            EXPECT_LE(searchedAgain.x, b.x + 400);
            EXPECT_GT(searchedAgain.x, b.x + 380);
        } else {
            EXPECT_EQ(navi.Count("reroute"), 1);
            EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
        }
    }
}

// A national road N-B-Z south, with narrow streets east from B: B-C-F, and C-D south to where the road D-Y
// begins; a road F-S runs south from the street's end at F, and Z-Y-S joins the three at the bottom (unit
// 50). From C the street is 600 long to D and 650 to F.
const CRoadSketch& StreetBranches() {
    static const CRoadSketch sketch(R"(
        N
        |
        |
        |
        B-------C------------F
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       D            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        |       |            |
        Z-------Y------------S
    )",
                                    R"(
        NBZ class=2
        BCF class=8
        CD  class=8
        DY  class=6
        FS  class=6
        ZYS class=6
    )",
                                    RoadSketchGrid{533946, {500, 500}, 50});
    return sketch;
}

// Guided south from N, the driver turns east at B into the narrow street: the new route begins at D, where
// the nearer branch of the streets meets a road. The driver keeps east to F instead, never much farther from
// D than it came at C, and turns south onto the road F-S: there it is off its route on a road that searches
// take, and is re-routed from where it is at once, not only when it is far enough from D.
TEST(NaviDriveTest, ACarThatLeavesANarrowStreetForARoadIsReroutedThere) {
    CNaviWorld world(StreetBranches());
    CNaviFixSpy& navi = *world.controller;
    world.GuideTo(MapPoint{world.At("Z").x, world.At("Z").y + 100});
    CFixTrack track(world.common);
    track.Drive(world.Path("NBCFS"), 36.0);
    world.Play(track, 0, 2);
    navi.AdoptSelectedRoute();
    std::size_t i = world.PlayUntilRerouting(track, 2);
    ASSERT_EQ(navi.GetState(), NAVI_STATE_REROUTING);
    std::int32_t handled = 0;
    navi.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled);
    ASSERT_EQ(world.RoutePoint(0).x, world.At("D").x);
    ASSERT_EQ(world.RoutePoint(0).y, world.At("D").y);

    i = world.PlayUntilRerouting(track, i);
    ASSERT_EQ(navi.GetState(), NAVI_STATE_REROUTING);
    const MapPoint rerouted = track.Fixes()[i - 1].truth;
    EXPECT_EQ(rerouted.x, world.At("F").x);
    EXPECT_GT(rerouted.y, world.At("F").y - 100)
        << "re-routed only " << world.At("F").y - rerouted.y << " down the road";
    navi.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled);
    EXPECT_EQ(world.RoutePoint(0).x, world.At("F").x);
    EXPECT_EQ(navi.Count("reroute"), 2);
}

// A one-way street N-M south (class 6) 900 units long, that leads on only over the one-way narrow street
// M-E, which car searches do not take, to the road E-G.
const CRoadSketch& OneWayIntoStreet() {
    static const CRoadSketch sketch(R"(
        N
        |
        |
        |
        |
        |
        |
        |
        |
        M-----E
              |
              |
              G
    )",
                                    R"(
        NM class=6 oneway
        ME class=8 oneway
        EG class=4
    )");
    return sketch;
}

// An expressway whose main line ends at W, where its road data ends, with the exit I-X onto the national
// road P-X-Q.
const CRoadSketch& MainLineEnd() {
    static const CRoadSketch sketch(R"(
        W===============I===========E
                        |
        P---------------X-----------Q
    )",
                                    R"(
        WIE class=0 facility=1 name=Expressway
        IX  class=0 facility=5 oneway
        PXQ class=2 name=National
    )");
    return sketch;
}

// A road R-A-S and a narrow street A-D east from it, past c (100 units from A), b (400) and e (600), that
// ends at D, which car searches do not take.
const CRoadSketch& DeadEndStreet() {
    static const CRoadSketch sketch(R"(
        R-----Ac--b-e-------------D
              |
              S
    )",
                                    R"(
        RA    class=4
        AS    class=4
        AcbeD class=8
    )");
    return sketch;
}

// A one-way street N-K-M south (class 6) that leads on only over the one-way narrow street M-E to the road
// E-G, with a narrow alley from K east to X, where it ends.
const CRoadSketch& OneWayStreetWithAlley() {
    static const CRoadSketch sketch(R"(
        N
        |
        K-------X
        |
        |
        M-------E
                |
                G
    )",
                                    R"(
        NKM class=6 oneway
        KX  class=8
        ME  class=8 oneway
        EG  class=4
    )");
    return sketch;
}

// A one-way narrow street L-P south that ends at P (1300 units); the one-way street L-H (class 6) north from
// L leads on only over the narrow street H-D to the road D-C.
const CRoadSketch& OneWayStreetThatEnds() {
    static const CRoadSketch sketch(R"(
        D-------C
        |
        H
        |
        L
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        |
        P
    )",
                                    R"(
        LP class=8 oneway
        LH class=6 oneway
        HD class=8
        DC class=4
    )");
    return sketch;
}

// A route that the search begins away from the car: at E, where the narrow street that the one-way street
// N-M runs into meets a road; at W, where the main line ends and the car turns round; at A behind the car,
// where the narrow street it drives into meets a road, as the street ends at D; at E past an alley the car
// drives into and out of again; at D, past the end of the one-way street the car drives down and backs out
// of, and the streets beyond; at M past the eleven roads that end along a narrow street; at B, where one of
// two one-way roads leads on; at O, past the end of a one-way street, backing out of the one-way road that
// ends there too. Guided from where it drives, a few seconds down its way (its heading known),
// the car is on its way to that route, or on streets from which a search could only lead it the same way
// out: it is never searched for again, always has its route, and arrives.
TEST(NaviDriveTest, ACarOnTheWayToARouteThatBeginsAwayFromItIsNotRerouted) {
    constexpr std::size_t kFixesBefore = 6;
    static const CRoadSketch twoOneWays = WayOutOfTwoOneWays("BC class=4 oneway\nBZ class=4 oneway\n");
    const struct {
        const char* legend;
        const CRoadSketch& sketch;
        const char* drive;
        const char* routeStart;
    } cases[] = {
        {"down a one-way street into a narrow street", OneWayIntoStreet(), "NMEG", "E"},
        {"along the main line to its end", MainLineEnd(), "IWIXP", "W"},
        {"into a narrow street to its end, back, on again and out", DeadEndStreet(), "bDceAR", "A"},
        {"into an alley of the one-way street and out again", OneWayStreetWithAlley(), "NKXKMEG", "E"},
        {"down a one-way street to its end, back, and the streets beyond", OneWayStreetThatEnds(), "LPLHDC",
         "D"},
        {"along a street past eleven roads that end", StreetOfDeadEndRoads(), "ABCDEFGHIJKLMZ", "M"},
        {"to a way out of two one-way roads, the one that leads nowhere listed first", twoOneWays, "ABZG",
         "B"},
        {"up a one-way street to where it and a one-way road end, back out of the road and the streets "
         "beyond",
         OneWaysThatEndAtG(), "IGHJLOU", "O"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CNaviWorld world(c.sketch);
        CNaviFixSpy& navi = *world.controller;
        const std::string drive = c.drive;
        CFixTrack track(world.common);
        track.Drive(world.Path(drive), 36.0);
        world.Play(track, 0, kFixesBefore);
        const TrackFix& here = track.Fixes()[kFixesBefore - 1];
        const MapPoint goal = world.At(drive.substr(drive.size() - 1));
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        navi.StartCarGuidanceFrom(here.truth, ROUTE_ROAD_ANY, here.fix.course, &goal, 0, nullptr, nullptr, 0,
                                  &conditions, 0, 1, -1);
        navi.AdoptSelectedRoute();
        ASSERT_EQ(world.RoutePoint(0).x, world.At(c.routeStart).x);
        ASSERT_EQ(world.RoutePoint(0).y, world.At(c.routeStart).y);
        MapPoint rerouted{MAP_POINT_MISSING_X, 0};
        int withoutRoute = 0;
        world.Play(track, kFixesBefore, SIZE_MAX, [&](const TrackFix& f) {
            if (navi.Count("reroute") > 0 && rerouted.x == MAP_POINT_MISSING_X) {
                rerouted = f.truth;
            }
            // A re-route that found a route hands it over, as its message would.
            if (navi.GetState() == NAVI_STATE_REROUTING) {
                std::int32_t handled = 0;
                navi.HandleMessage(ROUTE_COMPLETE_MSG, 0, ROUTE_COMPLETE_TAG, &handled);
            }
            withoutRoute += world.RoutePoints() == 0 ? 1 : 0;
        });
        EXPECT_EQ(navi.Count("reroute"), 0)
            << "first re-routed at (" << rerouted.x << ", " << rerouted.y << ")";
        EXPECT_EQ(withoutRoute, 0);
        EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
    }
}

TEST(NaviDriveTest, InATunnelThePositionIsAdvancedAlongTheRouteUntilTheGpsIsBack) {
    CNaviWorld world(Tunnel());
    CNaviFixSpy& navi = *world.controller;
    ASSERT_EQ(world.SearchRoute(world.At("A"), world.At("D")), 0);
    std::vector<std::int32_t> flagged;
    for (std::int32_t k = 0; k < world.RoutePoints(); ++k) {
        if (world.engine.GetPointFlag(k) == ROUTE_POINT_DEAD_RECKONING) {
            flagged.push_back(k);
        }
    }
    ASSERT_EQ(flagged, (std::vector<std::int32_t>{2, 3, 4})); // b, c, d: the stretch runs from B to e
    // Guidance on the route found, without a new search.
    world.ContinueSelectedRoute();

    CFixTrack track(world.common);
    track.Drive(world.Path("AB"), 60.0).Drive({world.At("B"), world.At("b")}, 60.0);
    const std::size_t enter = track.Size();
    track.Drive(world.Path("bcde"), 60.0, {.signal = false});
    const std::size_t leave = track.Size();
    track.Drive(world.Path("eCD"), 60.0);
    world.Play(track, 0, enter);
    ASSERT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_FOLLOWING);
    EXPECT_EQ(navi.m_nDeadReckoning, 0);

    // In the tunnel: 60 km/h less a tenth is 15 units a second from where the vehicle was shown.
    world.Play(track, enter, enter + 1);
    ASSERT_EQ(navi.m_nDeadReckoning, 1);
    const double from = world.Along(navi.m_DeadReckoningStartPosition);
    const std::uint32_t startTick = track.Fixes()[enter - 1].tick;
    world.Play(track, enter + 1, leave, [&](const TrackFix& f) {
        const double expected = std::min(from + 15.0 * (f.tick - startTick) / 1000.0, world.Along({5, 0.0}));
        EXPECT_NEAR(world.Along(navi.m_ProjectedPosition), expected, 2.0) << f.tick;
        EXPECT_EQ(navi.GetMatchedPosition().deadReckoning, 1);
        EXPECT_EQ(navi.GetMatchedPosition().speedClass, 2);
    });
    EXPECT_EQ(navi.Count("reroute"), 0);
    EXPECT_EQ(navi.Count("position 5"), 0);

    // The first fix with a position ends dead reckoning and is handled as any other.
    world.Play(track, leave, leave + 1);
    EXPECT_EQ(navi.m_nDeadReckoning, 0);
    world.Play(track, leave + 1, leave + 2);
    EXPECT_EQ(navi.GetMatchedPosition().deadReckoning, 0);
    world.Play(track, leave + 2);
    EXPECT_EQ(navi.Count("reroute"), 0);
    EXPECT_EQ(navi.Count("ended"), 1);
}

TEST(NaviDriveTest, DeadReckoningStopsOnThePointAfterTheTunnel) {
    CNaviWorld world(Tunnel());
    CNaviFixSpy& navi = *world.controller;
    ASSERT_EQ(world.SearchRoute(world.At("A"), world.At("D")), 0);
    world.ContinueSelectedRoute();

    // The GPS stays lost long after the tunnel: the position waits at its end, e.
    CFixTrack track(world.common);
    track.Drive(world.Path("ABb"), 60.0);
    const std::size_t enter = track.Size();
    track.Drive(world.Path("bcdeCD"), 60.0, {.signal = false});
    world.Play(track);
    EXPECT_EQ(navi.m_nDeadReckoning, 1);
    EXPECT_EQ(navi.m_ProjectedPosition.index, 5);
    EXPECT_EQ(navi.m_ProjectedPosition.offset, 0.0);
    EXPECT_EQ(world.RoutePoint(5).x, world.At("e").x);
    EXPECT_GT(track.Size() - enter, 80U);
}

TEST(NaviDriveTest, TheGpsLostInTheOpenKeepsTheLastPlaceUntilItIsBack) {
    CNaviWorld world(Town());
    CNaviFixSpy& navi = *world.controller;
    ASSERT_EQ(world.SearchRoute(world.At("A"), world.At("F")), 0);
    world.ContinueSelectedRoute();

    const MapPoint middle{(world.At("A").x + world.At("B").x) / 2, world.At("A").y};
    CFixTrack track(world.common);
    track.Drive({world.At("A"), middle}, 36.0);
    const std::size_t lost = track.Size();
    track.Drive({middle, world.At("B")}, 36.0, {.signal = false});
    const std::size_t back = track.Size();
    track.Drive(world.Path("BCF"), 36.0);
    world.Play(track, 0, lost);
    const RoutePosition before = navi.GetRoutePosition();
    const std::int32_t fixesKept = world.engine.m_FixCount;
    world.Play(track, lost, back, [&](const TrackFix&) {
        // No dead reckoning in the open: the last place stays, the route engine ignores the empty fixes.
        EXPECT_EQ(navi.m_nDeadReckoning, 0);
        EXPECT_EQ(world.Along(navi.GetRoutePosition()), world.Along(before));
        EXPECT_EQ(navi.GetState(), NAVI_STATE_FOLLOWING);
    });
    EXPECT_EQ(world.engine.m_FixCount, fixesKept);
    // Back: the vehicle is found again ahead on the route within the fixes after.
    world.Play(track, back, back + 3);
    EXPECT_GT(world.Along(navi.GetRoutePosition()), world.Along(before) + 300.0);
    world.Play(track, back + 3);
    EXPECT_EQ(navi.Count("reroute"), 0);
    EXPECT_EQ(navi.Count("ended"), 1);
}

TEST(NaviDriveTest, NoisyFixesBesideAParallelRoadStayOnTheRoadDriven) {
    const struct {
        const char* road; // driven
        bool mapMatching;
    } cases[] = {{"AB", false}, {"AB", true}, {"PQ", false}, {"PQ", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.road) + (c.mapMatching ? " map matching" : " nearest road"));
        CNaviWorld world(Parallel());
        CNaviFixSpy& navi = *world.controller;
        if (c.mapMatching) {
            navi.SetMatchPositionParams(1, 10, 1.0, 30.0, 30.0, 0.5, 5.0);
        }
        navi.StartPositionTracking(1);
        CFixTrack track(world.common);
        track.Drive(world.Path(c.road), 72.0, {.noise = 8.0});
        world.Play(track);
        ASSERT_EQ(navi.GetState(), NAVI_STATE_FOLLOWING);
        // Every position shown on a road lies on the road driven, never on the one beside it.
        int onRoad = 0;
        for (const CNaviFixSpy::Shown& s : navi.shown) {
            if (s.matched.offRoad == 0) {
                ++onRoad;
                EXPECT_NEAR(s.matched.point.y, world.At(std::string(1, c.road[0])).y, 1);
            }
        }
        EXPECT_GT(onRoad, static_cast<int>(navi.shown.size()) / 2);
    }
}

} // namespace

namespace {

// The sample world's one-way streets that lead on only into narrow streets, south of y 1250 at x 96875 and
// 116875: a car standing on one, guided to its town's hall, begins its route where the narrow street meets a
// road. Driving down the street, along the narrow street and on along the route, it is on its way all the
// time: never searched for again, and it arrives.
TEST(SampleWorldOneWayDriveTest, ACarDrivingToARouteThatBeginsAheadIsNotRerouted) {
    const struct {
        MapPoint car;
        const char16_t* goal;
    } drives[] = {
        {{96902, 1093}, u"桜井町役場"},
        {{116893, 1093}, u"東浜町役場"},
    };
    for (const auto& drive : drives) {
        SCOPED_TRACE(testing::Message() << "from (" << drive.car.x << ", " << drive.car.y << ")");
        CNaviWorld world(CNaviWorld::SampleWorldRoads{});
        CNaviFixSpy& navi = *world.controller;
        const MapPoint goal = SampleWorldPlaceNamed(drive.goal).position;
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        navi.StartCarGuidanceFrom(drive.car, ROUTE_ROAD_ANY, -1.0, &goal, 0, nullptr, nullptr, 0, &conditions,
                                  0, 1, -1);
        navi.AdoptSelectedRoute();
        ASSERT_NE(world.engine.m_SelectedRoute, nullptr);
        const RouteRecord& route = *world.engine.m_SelectedRoute;
        ASSERT_FALSE(route.approach.empty());
        // The way to the route, then the route.
        std::vector<MapPoint> path = route.approach;
        for (const RoutePoint& point : route.points) {
            if (point.point.x != path.back().x || point.point.y != path.back().y) {
                path.push_back(point.point);
            }
        }
        CFixTrack track(world.common);
        track.Drive(path, 36.0);
        MapPoint rerouted{MAP_POINT_MISSING_X, 0};
        world.Play(track, 0, SIZE_MAX, [&](const TrackFix& f) {
            if (navi.Count("reroute") > 0 && rerouted.x == MAP_POINT_MISSING_X) {
                rerouted = f.truth;
            }
        });
        EXPECT_EQ(navi.Count("reroute"), 0)
            << "first re-routed at (" << rerouted.x << ", " << rerouted.y << ")";
        EXPECT_EQ(navi.GetGuidePhase(), GUIDE_PHASE_ARRIVED);
    }
}

} // namespace
