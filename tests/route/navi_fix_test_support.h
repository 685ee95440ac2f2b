// What the navigation controller's fix and tracking tests share: a drawn road network on a temporary device
// with a real route engine behind the engine facade's services, a controller whose hooks write a journal,
// the virtual clock, and recorded fix sequences played through the controller.
#pragma once

#include "common/navi_common.h"
#include "platform/base/clock.h"
#include "road/road_network.h"
#include "route/navi_controller.h"
#include "route/route_errors.h"
#include "tests/fixtures/fix_track.h"
#include "tests/fixtures/navi_controller_spy.h"
#include "tests/fixtures/route_engine_services.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/sample_world_roads.h"
#include "tools/writers/speed_camera_writer.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The facade's services with a record of the projections asked for, and time regulations ahead that a
// test may make up.
class CProbeServices : public CRouteEngineServices {
public:
    using CRouteEngineServices::CRouteEngineServices;

    struct Projection {
        double heading;
        double weight;
        std::int32_t first;
        std::int32_t last;
        double maxDistance;
        double maxAngle;
        double result;
    };
    std::vector<Projection> projections;
    std::int32_t regulationAhead = 0; // answered by FindRegulationAhead when above 0

    double ProjectOnRoute(const MapPoint* point, double heading, double weight, std::int32_t first,
                          std::int32_t last, double maxDistance, double maxAngle, MapPoint* outPoint,
                          double* outHeading, RoutePosition* outPosition, double* outDistance) override {
        const double result =
            CRouteEngineServices::ProjectOnRoute(point, heading, weight, first, last, maxDistance, maxAngle,
                                                 outPoint, outHeading, outPosition, outDistance);
        projections.push_back({heading, weight, first, last, maxDistance, maxAngle, result});
        return result;
    }
    std::int32_t FindRegulationAhead(std::int64_t* time, RoutePosition position, std::int32_t first,
                                     std::int32_t last) override {
        return regulationAhead > 0 ? regulationAhead
                                   : CRouteEngineServices::FindRegulationAhead(time, position, first, last);
    }
};

// A drawn road network with a real route engine behind the facade's services and a controller on it, on
// the virtual clock.
class CNaviWorld {
public:
    // The sketch's roads, with the speed cameras given on them.
    explicit CNaviWorld(const CRoadSketch& sketch, const std::vector<SpeedCameraLink>& cameraLinks = {})
        : m_sketch(&sketch) {
        sketch.Write(device);
        road = std::make_unique<CRoadNetwork>(&common, CString(kRoadDataPath), CString(kRoadNamePath));
        if (!cameraLinks.empty()) {
            const ByteVector bytes = SpeedCameraFileBytes(cameraLinks);
            device.WriteFile(kSpeedCameraFilePath, std::string(bytes.begin(), bytes.end()));
            cameras = std::make_unique<COrbis>(&common, CString(kSpeedCameraFilePath));
        }
        StartController();
    }
    // The sample world's roads, on which no letter names a place.
    struct SampleWorldRoads {};
    explicit CNaviWorld(SampleWorldRoads) {
        WriteSampleWorldRoads(device, common);
        road = std::make_unique<CRoadNetwork>(&common, CString(SAMPLE_WORLD_ROAD_DATA_PATH),
                                              CString(SAMPLE_WORLD_ROAD_NAME_PATH));
        StartController();
    }
    ~CNaviWorld() { engine.CancelSearch(); }

    MapPoint At(std::string_view letter) const { return m_sketch->Point(letter); }
    std::vector<MapPoint> Path(std::string_view letters) const {
        std::vector<MapPoint> path;
        for (const char c : letters) {
            path.push_back(At(std::string_view(&c, 1)));
        }
        return path;
    }
    // Searches the route between two points and selects it, as a finished search leaves it: 0 or the
    // search's error.
    std::int32_t SearchRoute(MapPoint start, MapPoint goal) {
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        return engine.SearchRoutes(road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                   conditions, 0);
    }
    // Car guidance to the goal with searches on the calling thread.
    void GuideTo(MapPoint goal) {
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        controller->StartCarGuidance(&goal, 0, nullptr, nullptr, 0, &conditions, 0, 1);
    }
    // Car guidance along the selected route, without a new search.
    void ContinueSelectedRoute() {
        const MapPoint none{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
        const std::vector<SearchCondition> conditions{NAVI_DEFAULT_CONDITION};
        controller->StartCarGuidance(&none, 0, nullptr, nullptr, 0, &conditions, 0, 1);
    }
    // Plays fixes [from, to) of the track through the controller, each at its tick; after each fix the
    // check, when given, looks at the controller.
    void Play(const CFixTrack& track, std::size_t from = 0, std::size_t to = SIZE_MAX,
              const std::function<void(const TrackFix&)>& check = {}) {
        PlayFixes(
            track, from, to,
            [this](const TrackFix& f) {
                clock.AdvanceTo(f.tick);
                controller->OnGpsFix(&f.fix);
            },
            check);
    }
    // Plays the fixes from `from` on, one at a time, until the controller starts a re-route; returns the
    // index after the last fix played (the track's size when none started one).
    std::size_t PlayUntilRerouting(const CFixTrack& track, std::size_t from) {
        std::size_t i = from;
        for (; i < track.Size() && controller->GetState() != NAVI_STATE_REROUTING; ++i) {
            Play(track, i, i + 1);
        }
        return i;
    }
    // The route's own queries.
    std::int32_t RoutePoints() const { return engine.GetPointCount(); }
    double Along(RoutePosition p) const { return engine.GetDistanceBetween({0, 0.0}, p); }
    MapPoint RoutePoint(std::int32_t index) const {
        MapPoint p{};
        engine.GetPoint(index, &p);
        return p;
    }

    void StartController() {
        services = std::make_unique<CProbeServices>(engine, *road, cameras.get());
        controller = std::make_unique<CNaviFixSpy>(&common, services.get(), nullptr);
    }

    const CRoadSketch* m_sketch = nullptr;
    CTempDevice device;
    CNaviCommon common;
    CVirtualClock clock{0};
    std::unique_ptr<CRoadNetwork> road;
    std::unique_ptr<COrbis> cameras;
    CTestRouteEngine engine{&common};
    std::unique_ptr<CProbeServices> services;
    std::unique_ptr<CNaviFixSpy> controller;
};
