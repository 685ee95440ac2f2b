// The main map guided along a route of the sample city, with the controller's route position and guide phase
// in the test's hands: the road network and its attribute files where the start-up hands them to the engine,
// the panel distances of the guidance tests, a route searched between two points of the city and position
// updates at a distance along it.
#pragma once

#include "engine/program_data_paths.h"
#include "skin/skin_canvas.h"
#include "tests/app/skin_data_support.h"
#include "tests/mainmap/main_map_scene.h"

#include <functional>
#include <memory>

namespace main_map_test {

class CGuidedMap : public CDlgMainMap {
public:
    using CDlgMainMap::CDlgMainMap;
    using CNaviController::m_DisplayedPosition;
    using CNaviController::m_nGuidePhase;
};

class GuidedMapScene : public MainMapScene {
protected:
    GuidedMapScene() {
        Set(u"CROSS_ZOOM_MAP_MODE", u"YES");
        m_Common.m_Config->SetInt(u"ZOOM_CROSS_DIST_FAR", 200);
        m_Common.m_Config->SetInt(u"SHOW_NAVI_BOARD_DIST", 400);
        m_Common.m_Config->SetInt(u"SEARCH_NEXT_LANE_DIST", 600);
        m_Common.m_Config->SetInt(u"HIGH_WAY_ENTER_DIST", 500);
        Set(u"SHOW_GRADE", u"NO");
        using R = ProgramDataReceiver;
        ProgramDataPaths paths = GetProgramDataPaths(m_Common, m_Common.GetAppPath());
        std::erase_if(paths.dataFiles, [](const ProgramDataFile& file) {
            return file.receiver != R::Road && file.receiver != R::RouteTable &&
                   file.receiver != R::RoadRevision && file.receiver != R::Lane &&
                   file.receiver != R::Direction && file.receiver != R::HighwayEntrance &&
                   file.receiver != R::Branch && file.receiver != R::Grade;
        });
        HandProgramDataFiles(m_Common, *m_Engine, paths);
    }

    // Runs the map with the steps queued on the front end as one step.
    INT_PTR RunGuided(const std::function<void(CGuidedMap&)>& steps) {
        return RunQueued([&](CGuidedMap& map) { fe.Then([&] { steps(map); }); });
    }
    // Runs the map; queue(map) queues the test's steps (taps among them) on the front end.
    INT_PTR RunQueued(const std::function<void(CGuidedMap&)>& queue) {
        m_Map.reset();
        auto map = std::make_unique<CGuidedMap>(&m_Common, m_Engine.get(), nullptr);
        CGuidedMap* guided = map.get();
        m_Map = std::move(map);
        m_Map->ResetResumeState();
        queue(*guided);
        fe.Then([this] {
            m_Map->m_Closing = 1;
            m_Map->SendMessage(WM_CLOSE);
        });
        return m_Map->DoModal();
    }

    static MapPoint CityPoint(int x, int y) {
        CNaviCommon common;
        MapPoint point{0, 0};
        common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, x, y, &point);
        return point;
    }

    void SearchRoute(MapPoint start, MapPoint goal) {
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        ASSERT_EQ(m_Engine->SearchRoute(&start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                        conditions, 0, nullptr),
                  0);
    }

    // Guidance runs on the map in its guidance mode, the enlarged map's route at full detail as guidance
    // start makes it.
    void StartGuidance(CGuidedMap& map) {
        map.m_NaviState = NAVI_STATE_GUIDANCE;
        map.SetMode(MAP_MODE_GUIDANCE);
        map.m_nGuidePhase = 2;
        map.m_ZoomRouteShapes.clear();
        m_Engine->MakeRouteShapes(1.0, map.m_ZoomRouteShapes);
        map.m_ZoomRouteShapeCount = static_cast<int>(map.m_ZoomRouteShapes.size());
    }
    // The screen with panels put up by the test itself: the canvas repainted whole, without the paint
    // handler, which would choose the panel afresh from the guidance state.
    void ShowScreen() { m_Map->GetCanvas()->Redraw(SKIN_REDRAW_ALL); }
    // One position update of the guidance display at s metres along the route.
    BOOL DriveTo(CGuidedMap& map, double s) {
        map.m_DisplayedPosition = PositionAt(s);
        return map.UpdateGuidanceDisplay(2);
    }
    // The route position s metres from the route's start.
    RoutePosition PositionAt(double s) const {
        const std::int32_t count = m_Engine->GetRoutePointCount();
        for (std::int32_t i = count - 1; i >= 0; --i) {
            const double here = m_Engine->GetRouteDistance(RoutePosition{0, 0.0}, RoutePosition{i, 0.0});
            if (here <= s)
                return RoutePosition{i, s - here};
        }
        return RoutePosition{0, 0.0};
    }

    // The route of the guidance tests: along the city's east-west national road eastwards, right at the
    // crossing with the prefectural road 1300 m from the start, then south to the goal.
    void SearchCityRoute() { SearchRoute(CityPoint(1200, 5000), CityPoint(2500, 3600)); }
    static constexpr double kCrossing = 1300.0;
};

// The same with the program's generated skin, so that the panels show as the user sees them.
class GeneratedSkinGuidedScene : public GuidedMapScene {
protected:
    static void SetUpTestSuite() {
        MainMapScene::SetUpTestSuite();
        CopySampleFile(*s_Device, "SYSTEM/BITMAP/QXIMG.DAT", kSkinArchive);
    }
};

} // namespace main_map_test
