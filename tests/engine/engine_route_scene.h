// What the engine's route and guidance tests share: a crossing drawn as road data at the engine's default
// paths, routes through it handed to the engine as saved routes, and the junction files (lanes, turn codes,
// speed cameras) written where the engine looks for them.
//
//                   F
//                   |
//         A---B-a-b-C---D---E
//                   |
//                   G---H---J
//
// Routes come from A through B to the crossing C. The ways out of C, approached from B, are F (left), D
// (straight on) and G (right). B-C has two shape points, 200 and 400 units from B.
#pragma once

#include "common/navi_common.h"
#include "engine/navi_engine.h"
#include "tests/fixtures/sketch_route.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/direction_file_writer.h"
#include "tools/writers/lane_file_writer.h"
#include "tools/writers/saved_route_writer.h"
#include "tools/writers/speed_camera_writer.h"
#include "tools/writers/turn_code_writer.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

inline constexpr std::uint32_t kCrossingMesh = 533946;

inline const CRoadSketch& EngineCrossing() {
    static const CRoadSketch sketch(R"(
                  F
                  |
        A---B-a-b-C---D---E
                  |
                  G---H---J
    )",
                                    "ABabCDE\nCF\nCG\nGHJ", RoadSketchGrid{kCrossingMesh, {500, 500}, 100});
    return sketch;
}

class EngineRouteScene : public testing::Test {
protected:
    static constexpr const char16_t* kRoadData = u"\\Storage Card\\road_data\\base.drm";
    static constexpr const char16_t* kRoadNames = u"\\Storage Card\\road_data\\road.nam";
    static constexpr const char16_t* kLanes = kLaneFilePath;
    static constexpr const char16_t* kCameras = kSpeedCameraFilePath;
    static constexpr const char16_t* kTurnCodes = kTurnCodeFilePath;
    static constexpr const char16_t* kSavedRoute = u"\\Storage Card\\tmp\\LastRouteData.dat";

    EngineRouteScene() {
        EngineCrossing().Write(m_Device, kRoadData, kRoadNames);
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
    }

    // A node of the crossing as the junction files name it.
    static NodeRef Ref(const char* letter) {
        const RoadNodeRef node = EngineCrossing().Node(letter);
        return NodeRef{node.node, static_cast<std::int32_t>(node.meshCode)};
    }
    static std::int32_t NodeOf(const char* letter) { return Ref(letter).node; }

    // The route along the nodes, with the route node beginning at a letter reachable for changes.
    void Drive(const char* nodes) { m_Route = SketchRoute(EngineCrossing(), nodes); }
    RouteNode& NodeAt(const char* letter) {
        return m_Route
            .nodes[static_cast<std::size_t>(m_Route.points[static_cast<std::size_t>(PointOf(letter))].node)];
    }
    // Hands the route to the engine as the saved route it loads.
    void LoadRoute() {
        const LeBytes bytes = SavedRouteBytes(m_Route);
        m_Device.WriteFile(kSavedRoute, std::string(bytes.begin(), bytes.end()));
        ASSERT_EQ(m_Engine->LoadRoute(kSavedRoute), 1);
    }
    // The route point on a letter's place, -1 when the route does not pass it.
    std::int32_t PointOf(const char* letter) const {
        return RoutePointAt(m_Route, EngineCrossing().Point(letter));
    }
    std::int32_t DistanceOf(const char* letter) const {
        return m_Route.points[static_cast<std::size_t>(PointOf(letter))].distance;
    }

    void WriteLanes(const std::vector<LaneWayOut>& ways) {
        Write(kLanes, LaneFileBytes({LaneJunction{kCrossingMesh, NodeOf("B"), NodeOf("C"), ways, {}}}));
    }
    void WriteTurnCodes(const std::vector<TurnCodeWayOut>& ways) {
        Write(kTurnCodes,
              TurnCodeFileBytes({TurnCodeJunction{kCrossingMesh, NodeOf("B"), NodeOf("C"), ways, {}}}));
    }
    void WriteCameras(const std::vector<SpeedCameraLink>& links) {
        Write(kCameras, SpeedCameraFileBytes(links));
    }
    void Write(const char16_t* path, const ByteVector& bytes) {
        m_Device.WriteFile(path, std::string(bytes.begin(), bytes.end()));
    }

    CTempDevice m_Device;
    CNaviCommon m_Common;
    std::unique_ptr<CNaviEngine> m_Engine;
    RouteRecord m_Route;
};
