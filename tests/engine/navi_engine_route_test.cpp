// Routes through the engine on the sample world: searched (on this thread and on the worker) after memory
// is given back, followed by projecting positions and fixes onto it with the next guide point ahead,
// re-routed from a road off the route, saved and loaded; what the engine answers without road data; and the
// city's main street, whose crossings with lanes keep their straight-on guidance with turn codes, also after
// a re-route, and whose speed camera is found ahead of matched fixes and along the route.
#include "route/route_engine.h"
#include "route/route_errors.h"
#include "tests/engine/sample_world_scene.h"
#include "tests/platform/windows/window_test_support.h"
#include "tools/writers/attribute_file_writer.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

class RouteThroughEngineTest : public SampleWorldScene {
protected:
    // From the city to the east of it.
    std::int32_t Search(HWND window = nullptr) {
        return m_Engine->SearchRoute(&m_Start, 0, &m_Goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                     m_Conditions, 0, window);
    }
    // Projects the point onto the whole route within 50 units.
    double Project(MapPoint point, RoutePosition* position) {
        MapPoint foot{};
        double heading = 0.0;
        return m_Engine->ProjectOnRoute(&point, -1.0, 0.0, 0, m_Engine->GetRoutePointCount() - 1, 50.0, 180.0,
                                        &foot, &heading, position, nullptr);
    }
    MapPoint RoutePoint(std::int32_t index) {
        MapPoint point{};
        EXPECT_EQ(m_Engine->GetRoutePoint(index, &point), 1);
        return point;
    }
    static bool SamePosition(const RoutePosition& a, const RoutePosition& b) {
        return a.index == b.index && a.offset == b.offset;
    }

    const MapPoint m_Start = InMesh(SAMPLE_WORLD_CITY_MESH, 5250, 5250);
    const MapPoint m_Goal = InMesh(533948, 5000, 5000);
    const std::vector<SearchCondition> m_Conditions{SearchCondition{.costMode = 2}};
};

TEST_F(RouteThroughEngineTest, ARouteIsSearchedFollowedAndRerouted) {
    m_Engine->LoadLayer(LAYER_POI, LAYER_OPEN);
    ASSERT_NE(m_Engine->GetPoi(), nullptr);
    ASSERT_EQ(Search(), 0);
    // The search gave memory back and opened the road network; the route is drawn from its start.
    EXPECT_EQ(m_Engine->GetPoi(), nullptr);
    EXPECT_NE(m_Engine->GetRoadNetwork(), nullptr);
    ASSERT_EQ(m_Engine->HasRoute(), 1);
    const std::int32_t count = m_Engine->GetRoutePointCount();
    ASSERT_GT(count, 10);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), {0, 0.0}));

    // Following: each place near the route moves where the map draws the route from, and the next guide
    // point is measured from it.
    for (std::int32_t i = 1; i < count - 1; i += 3) {
        const MapPoint beside{RoutePoint(i).x + 3, RoutePoint(i).y};
        RoutePosition position;
        ASSERT_GE(Project(beside, &position), 0.0) << i;
        EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), position)) << i;
        GuideItem item;
        const std::int32_t answer = m_Engine->GetNextGuidance(position, &item);
        ASSERT_GE(answer, 0) << i;
        if (item.pointIndex >= 0) {
            EXPECT_GE(item.pointIndex, position.index) << i;
            EXPECT_EQ(item.distance, static_cast<std::int32_t>(
                                         m_Engine->GetRouteDistance(position, {item.pointIndex, 0.0})));
        }
    }
    // A place away from the route leaves the drawing where it was.
    const RoutePosition followed = m_Engine->GetRoutePosition();
    RoutePosition far{};
    EXPECT_EQ(Project(MapPoint{m_Start.x, m_Start.y + 20000}, &far), -1.0);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), followed));

    // Fixes along the route become the route following's estimate.
    for (std::int32_t i = 0; i < 4; ++i) {
        GpsFix fix;
        fix.mapPoint = RoutePoint(i);
        m_Common.PointToLatLon(&fix.mapPoint, &fix.latitude, &fix.longitude);
        fix.time = 1'700'000'000 + i;
        fix.speed = 30.0;
        fix.course = m_Engine->GetRouteHeadingAt(i);
        fix.satellitesUsed = 6;
        m_Engine->FeedGpsFix(&fix, ROUTE_MOVE_CAR);
    }
    MatchedPosition matched;
    EXPECT_EQ(m_Engine->GetMatchedPosition(&matched, 0), 1);
    EXPECT_EQ(m_Engine->GetMatchedPosition(&matched, ROUTE_HISTORY_SIZE + 1), 0);

    // Re-routed from a road north of the start, the route begins there and still ends at the goal.
    MapPoint road{};
    double distance = 0.0;
    double direction = 0.0;
    const MapPoint north{m_Start.x, m_Start.y + 3000};
    ASSERT_EQ(m_Engine->FindNearestLink(&north, -1.0, 0.0, 3000.0, 180.0, &road, &distance, &direction), 1);
    RoutePosition off{};
    ASSERT_EQ(Project(road, &off), -1.0);
    const MapPoint end = RoutePoint(count - 1);
    ASSERT_EQ(m_Engine->Reroute(&road, 0, nullptr, nullptr, 0, -1.0, 0, nullptr), 0);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), {0, 0.0}));
    const MapPoint first = RoutePoint(0);
    EXPECT_LT(std::hypot(first.x - road.x, first.y - road.y), 50.0);
    const MapPoint last = RoutePoint(m_Engine->GetRoutePointCount() - 1);
    EXPECT_EQ(last.x, end.x);
    EXPECT_EQ(last.y, end.y);
}

TEST_F(RouteThroughEngineTest, AFailedSearchLeavesTheRoutesDrawingWhereItWas) {
    ASSERT_EQ(Search(), 0);
    RoutePosition position;
    ASSERT_GE(Project(RoutePoint(5), &position), 0.0);
    // Far out at sea no road lies at the start.
    const MapPoint sea{m_Start.x, m_Start.y - 200000};
    EXPECT_LT(m_Engine->SearchRoute(&sea, 0, &m_Goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                    m_Conditions, 0, nullptr),
              0);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), position));
    // Without road data neither a search nor a re-route reaches the route engine.
    m_Engine->SetRoadPaths(u"\\Storage Card\\road_data\\none.drm", u"\\Storage Card\\road_data\\none.nam");
    EXPECT_EQ(Search(), ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(m_Engine->Reroute(&m_Start, 0, nullptr, nullptr, 0, -1.0, 0, nullptr),
              ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), position));
    MapPoint point{};
    double distance = 0.0;
    double direction = 0.0;
    EXPECT_EQ(m_Engine->FindNearestLink(&m_Start, -1.0, 0.0, 3000.0, 180.0, &point, &distance, &direction),
              0);
    MatchState previous;
    MatchState next;
    EXPECT_EQ(m_Engine->MatchPosition(m_Start.x, m_Start.y, -1.0, 0.0, 3000.0, 180.0, 1.0, 0.0, &previous,
                                      100.0, &next),
              0);
    MatchCandidate candidate;
    EXPECT_EQ(m_Engine->AdvanceOnRoad(&candidate, 100.0, &point, &direction), 0);
    std::uint16_t code = 0;
    CString name;
    EXPECT_EQ(m_Engine->GetRoadNameAt(0, &code, &name, nullptr), 0);
}

TEST_F(RouteThroughEngineTest, SearchSettingsAndTheRegulationScanReachTheRouteEngine) {
    EXPECT_EQ(m_Engine->SetRoadWeight(1.5), 1);
    EXPECT_EQ(m_Engine->SetRoadWeight(1.6), 0);
    EXPECT_EQ(m_Engine->SetRoadWeight(0.0), 0);
    ASSERT_EQ(Search(), 0);
    // The sample world's roads carry no timed regulation; without road data the scan answers none too.
    std::int64_t now = 0;
    const std::int32_t last = m_Engine->GetRoutePointCount() - 1;
    EXPECT_EQ(m_Engine->FindRegulationAhead(&now, RoutePosition{0, 0.0}, 0, last), 0);
    m_Engine->SetRoadPaths(u"\\Storage Card\\road_data\\none.drm", u"\\Storage Card\\road_data\\none.nam");
    EXPECT_EQ(m_Engine->FindRegulationAhead(&now, RoutePosition{0, 0.0}, 0, last), 0);
}

TEST_F(RouteThroughEngineTest, AThreadedSearchTellsTheWindowAndDrawsTheNewRouteFromItsStart) {
    CHeadlessFrontEnd frontEnd;
    CProbeWnd window;
    ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
    std::optional<std::int32_t> result;
    window.react = [&](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == ROUTE_COMPLETE_MSG && lParam == ROUTE_COMPLETE_TAG) {
            result = static_cast<std::int32_t>(wParam);
            return 0;
        }
        return std::nullopt;
    };
    ASSERT_EQ(Search(window.m_hWnd), 0);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), {0, 0.0}));
    MSG msg;
    while (!result && GetMessage(&msg, nullptr, 0, 0)) {
        DispatchMessage(&msg);
    }
    window.react = nullptr;
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_Engine->HasRoute(), 1);
    EXPECT_EQ(m_Engine->GetRouteCount(), 1);
    EXPECT_EQ(m_Engine->GetSelectedRoute(), 0);
}

TEST_F(RouteThroughEngineTest, TheSavedRouteComesBackAndIsDrawnFromItsStart) {
    const CString path = u"\\Storage Card\\road_data\\LastRouteData.dat";
    EXPECT_EQ(m_Engine->SaveRoute(path), 0);
    ASSERT_EQ(Search(), 0);
    const std::int32_t count = m_Engine->GetRoutePointCount();
    const double length = m_Engine->GetRemainingDistance({0, 0.0});
    ASSERT_EQ(m_Engine->SaveRoute(path), 1);

    auto engine = std::make_unique<CNaviEngine>(&m_Common);
    RoutePosition position;
    EXPECT_EQ(engine->LoadRoute(u"\\Storage Card\\tmp\\none.dat"), 0);
    ASSERT_EQ(engine->LoadRoute(path), 1);
    EXPECT_TRUE(SamePosition(engine->GetRoutePosition(), {0, 0.0}));
    EXPECT_EQ(engine->GetRoutePointCount(), count);
    EXPECT_EQ(engine->GetRemainingDistance({0, 0.0}), length);
    // Where the vehicle stands is kept when a load fails.
    MapPoint foot{};
    double heading = 0.0;
    MapPoint point{};
    ASSERT_EQ(engine->GetRoutePoint(4, &point), 1);
    ASSERT_GE(engine->ProjectOnRoute(&point, -1.0, 0.0, 0, count - 1, 50.0, 180.0, &foot, &heading, &position,
                                     nullptr),
              0.0);
    EXPECT_EQ(engine->LoadRoute(u"\\Storage Card\\tmp\\none.dat"), 0);
    EXPECT_TRUE(SamePosition(engine->GetRoutePosition(), position));
    // Keeping the only route, then asking for a slot that is not there.
    EXPECT_EQ(engine->KeepOnlyRoute(0), 0);
    EXPECT_EQ(engine->KeepOnlyRoute(3), 1);
    EXPECT_EQ(engine->SelectRoute(3), 1);
}

} // namespace

namespace {

// The city's main street along y = 5000, with lanes, turn codes and direction signs at its crossings
// (x = 2500, 5000, 7500) and a speed camera at (5250, 5000) on the link east of (5000, 5000).
class CityStreetThroughEngineTest : public RouteThroughEngineTest {
protected:
    CityStreetThroughEngineTest() { m_Engine->SetRoadAttrPath(kTurnCodeFilePath); }

    std::int32_t SearchStreet() {
        const MapPoint west{1000, 5000};
        const MapPoint east{9000, 5000};
        return m_Engine->SearchRoute(&west, 0, &east, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                     m_Conditions, 0, nullptr);
    }
    // The guide points from the position on, each with its place.
    std::vector<std::pair<MapPoint, GuideItem>> GuidePoints(RoutePosition from) {
        std::vector<std::pair<MapPoint, GuideItem>> points;
        for (;;) {
            GuideItem item;
            EXPECT_GE(m_Engine->GetNextGuidance(from, &item), 0);
            if (item.pointIndex < 0) {
                return points;
            }
            EXPECT_EQ(item.distance,
                      static_cast<std::int32_t>(m_Engine->GetRouteDistance(from, {item.pointIndex, 0.0})));
            points.emplace_back(RoutePoint(item.pointIndex), item);
            from = RoutePosition{item.pointIndex + 1, 0.0};
        }
    }
    RoutePosition At(MapPoint place) {
        RoutePosition position;
        EXPECT_GE(Project(place, &position), 0.0);
        return position;
    }
};

TEST_F(CityStreetThroughEngineTest, TheCrossingsWithLanesAreAnnouncedStraightOnWithTheirTurnCodes) {
    ASSERT_EQ(SearchStreet(), 0);
    const auto points = GuidePoints(At({1500, 5000}));
    ASSERT_EQ(points.size(), 3u);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto& [place, item] = points[i];
        EXPECT_EQ(place.x, 2500 * static_cast<std::int32_t>(i + 1));
        EXPECT_EQ(place.y, 5000);
        // Only the middle lane goes straight on: the crossing is announced, straight on ("F").
        EXPECT_EQ(item.directionCode, u"S1");
        EXPECT_EQ(item.thirdText, u"F");
    }
    // Without lane data nothing says that the straight-on points are turns.
    m_Engine->SetLanePath(u"\\Storage Card\\road_data\\none.lan");
    EXPECT_TRUE(GuidePoints(At({1500, 5000})).empty());
}

TEST_F(CityStreetThroughEngineTest, ARerouteFromASideStreetTurnsOntoTheStreetAndKeepsItsCrossings) {
    ASSERT_EQ(SearchStreet(), 0);
    // On the side street south of the first crossing, heading north.
    const MapPoint south{2500, 4700};
    ASSERT_EQ(m_Engine->Reroute(&south, 0, nullptr, nullptr, 0, 0.0, 0, nullptr), 0);
    EXPECT_TRUE(SamePosition(m_Engine->GetRoutePosition(), {0, 0.0}));
    const auto points = GuidePoints({0, 0.0});
    ASSERT_EQ(points.size(), 3u);
    const MapPoint places[] = {{2500, 5000}, {5000, 5000}, {7500, 5000}};
    const char16_t* codes[] = {u"R", u"S1", u"S1"};
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(points[i].first.x, places[i].x) << i;
        EXPECT_EQ(points[i].first.y, places[i].y) << i;
        EXPECT_EQ(points[i].second.directionCode, codes[i]) << i;
    }
    // The crossings further on keep their lanes' straight-on guidance and turn codes.
    EXPECT_EQ(points[1].second.thirdText, u"F");
    EXPECT_EQ(points[2].second.thirdText, u"F");
}

TEST_F(CityStreetThroughEngineTest, TheSpeedCameraPassedIsFoundAheadAndAlongTheRoute) {
    // Fixes eastwards past the camera, matched to the road one after the other.
    MatchState previous;
    m_Engine->ResetMatchState(&previous);
    std::vector<std::int32_t> found;
    for (const std::int32_t x : {5100, 5200, 5300, 5450}) {
        MatchState next;
        ASSERT_EQ(m_Engine->MatchPosition(x, 5000, 90.0, 1.0, 200.0, 45.0, 1.0, 0.0, &previous, 300.0, &next),
                  1);
        OrbisEntry camera;
        const std::int32_t answer = m_Engine->FindCamerasAhead(next.path, next.pathCount, &camera);
        ASSERT_GE(answer, 0);
        found.push_back(answer == 1 ? camera.point.x : 0);
        previous = next;
    }
    // Passed between the second and the third fix.
    EXPECT_EQ(found, (std::vector<std::int32_t>{0, 0, 5250, 0}));

    ASSERT_EQ(SearchStreet(), 0);
    const RoutePosition before = At({5100, 5000});
    const RoutePosition after = At({5400, 5000});
    OrbisEntry camera;
    ASSERT_EQ(m_Engine->FindCamerasOnRoute(&after, &before, &camera), 1);
    EXPECT_EQ(camera.point.x, 5250);
    EXPECT_EQ(camera.point.y, 5000);
    const RoutePosition further = At({5450, 5000});
    EXPECT_EQ(m_Engine->FindCamerasOnRoute(&further, &after, &camera), 0);
}

} // namespace
