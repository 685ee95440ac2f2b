// The next guide point through the engine: straight-on points kept or passed over by the lanes, the lanes'
// turn as the direction code, highway points whose lanes show no turn, turn codes as the third text; and
// the speed cameras ahead of the vehicle and along the route.
#include "engine/guidance_texts.h"
#include "road/road_records.h"
#include "tests/engine/engine_route_scene.h"

#include <string>
#include <vector>

namespace {

constexpr std::int8_t kStraightOnTurn = 7; // a turn code the route engine announces as "S1"
constexpr std::int8_t kRightTurn = 1;      // "R"
constexpr std::int8_t kLeftTurn = 2;       // "L"

std::uint32_t WithFacility(std::uint32_t attribute, std::uint32_t facility) {
    return (attribute & ~(0xFU << 10)) | (facility << 10);
}

class GuidanceThroughEngineTest : public EngineRouteScene {
protected:
    // A to J, straight on at C as far as the route's turn codes go, left at G.
    void DriveStraightOnAtC() {
        Drive("ABCGHJ");
        NodeAt("C").turnCode = kStraightOnTurn;
        NodeAt("G").turnCode = kLeftTurn;
    }
    // The same on a highway with a branch (guide kind 5) at C where the route keeps right.
    void DriveHighwayBranch() {
        Drive("ABCGHJ");
        for (RouteNode& node : m_Route.nodes) {
            node.attribute &= ~0xFU;
        }
        NodeAt("C").turnCode = kRightTurn;
        NodeAt("C").guideKind = 5;
    }
    std::int32_t Next(RoutePosition from = {0, 0.0}) { return m_Engine->GetNextGuidance(from, &m_Item); }

    GuideItem m_Item;
};

struct StraightOnCase {
    const char* what;
    bool laneFile;
    std::vector<LaneWayOut> lanes;
    const char* point;
    const char16_t* directionCode;
};

TEST_F(GuidanceThroughEngineTest, AStraightOnPointIsKeptOnlyWhereTheLanesShowATurn) {
    const StraightOnCase cases[] = {
        {"no lane data", false, {}, "G", u"L"},
        {"the route's way has a right arrow beside a left-only lane",
         true,
         {{Ref("F"), 7, 3, 1, 0, "100", {}, {}},
          {Ref("D"), 1, 3, 1, 0, "010", {}, {}},
          {Ref("G"), 3, 3, 1, 0, "011", {}, {}}},
         "C",
         u"R"},
        {"the route's lanes turn left and none of the lanes goes straight on",
         true,
         {{Ref("G"), 7, 3, 1, 0, "110", {}, {}}, {Ref("D"), 1, 3, 1, 0, "001", {}, {}}},
         "C",
         u"L"},
        {"every lane goes straight on",
         true,
         {{Ref("G"), 1, 2, 0, 0, "11", {}, {}}, {Ref("D"), 1, 2, 0, 0, "11", {}, {}}},
         "G",
         u"L"},
        {"the route's way is not in the records",
         true,
         {{Ref("D"), 1, 2, 0, 0, "01", {}, {}}, {Ref("F"), 7, 2, 0, 0, "10", {}, {}}},
         "G",
         u"L"},
        {"an arrow code without a direction code",
         true,
         {{Ref("G"), 40, 2, 0, 0, "10", {}, {}}, {Ref("D"), 1, 2, 0, 0, "01", {}, {}}},
         "C",
         u"S1"},
    };
    DriveStraightOnAtC();
    LoadRoute();
    for (const StraightOnCase& c : cases) {
        if (c.laneFile) {
            WriteLanes(c.lanes);
        }
        m_Engine->SetLanePath(c.laneFile ? kLanes : u"\\Storage Card\\road_data\\none.lan");
        ASSERT_EQ(Next({0, 50.0}), 0) << c.what;
        EXPECT_EQ(m_Item.pointIndex, PointOf(c.point)) << c.what;
        EXPECT_EQ(m_Item.directionCode, c.directionCode) << c.what;
        // Measured from the position asked about, also past a straight-on point.
        EXPECT_EQ(m_Item.distance, DistanceOf(c.point) - 50) << c.what;
    }
}

// Straight-on points on junction links, each followed at once by the next guide point, are passed over
// even where the lanes would keep them; one that the next guide point does not follow at once is kept.
TEST_F(GuidanceThroughEngineTest, TwoStraightOnJunctionLinksInARowArePassedOver) {
    // At C the route's way (to G) has a right arrow beside a left-only lane: alone, C is kept as "R".
    const std::vector<LaneWayOut> turningLanes{{Ref("F"), 7, 3, 1, 0, "100", {}, {}},
                                               {Ref("D"), 1, 3, 1, 0, "010", {}, {}},
                                               {Ref("G"), 3, 3, 1, 0, "011", {}, {}}};
    struct Case {
        const char* what;
        bool laneFile;
        bool straightOnAtG; // else G is no guide point
        const char* point;
        const char16_t* directionCode;
    } cases[] = {
        {"no lane data", false, true, "H", u"R"},
        {"lanes that turn at C", true, true, "H", u"R"},
        {"lanes that turn at C, and G no guide point", true, false, "C", u"R"},
        {"no lane data, and G no guide point", false, false, "H", u"R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drive("ABCGHJ");
        NodeAt("C").turnCode = kStraightOnTurn;
        NodeAt("C").attribute = WithFacility(NodeAt("C").attribute, 4);
        if (c.straightOnAtG) {
            NodeAt("G").turnCode = kStraightOnTurn;
            NodeAt("G").attribute = WithFacility(NodeAt("G").attribute, 4);
        }
        NodeAt("H").turnCode = kRightTurn;
        LoadRoute();
        if (c.laneFile) {
            WriteLanes(turningLanes);
        }
        m_Engine->SetLanePath(c.laneFile ? kLanes : u"\\Storage Card\\road_data\\none.lan");
        ASSERT_EQ(Next({1, 20.0}), 0);
        EXPECT_EQ(m_Item.pointIndex, PointOf(c.point));
        EXPECT_EQ(m_Item.directionCode, c.directionCode);
        EXPECT_EQ(m_Item.distance, DistanceOf(c.point) - DistanceOf("B") - 20);
    }
}

struct HighwayLaneCase {
    const char* what;
    LaneWayOut routeWay;
    const char16_t* directionCode;
};

TEST_F(GuidanceThroughEngineTest, AHighwayBranchWhoseLanesShowNoTurnLosesItsDirectionCode) {
    const HighwayLaneCase cases[] = {
        {"no lane has the route's arrow", {Ref("G"), 3, 3, 0, 0, "011", {}, {}}, u""},
        {"the lane at the arrow's index also goes straight on", {Ref("G"), 1, 2, 0, 0, "01", {}, {}}, u""},
        {"the lane at the arrow's index turns", {Ref("G"), 2, 3, 0, 0, "001", {}, {}}, u"R"},
        // Arrow codes from the file that name no lane of the 16 are no lane data.
        {"an arrow code beyond the lanes", {Ref("G"), 40, 2, 0, 0, "01", {}, {}}, u"R"},
        {"a negative arrow code", {Ref("G"), -7, 2, 0, 0, "01", {}, {}}, u"R"},
    };
    DriveHighwayBranch();
    LoadRoute();
    for (const HighwayLaneCase& c : cases) {
        WriteLanes({c.routeWay});
        m_Engine->SetLanePath(kLanes);
        ASSERT_EQ(Next(), 1) << c.what;
        EXPECT_EQ(m_Item.pointIndex, PointOf("C")) << c.what;
        EXPECT_EQ(m_Item.directionCode, c.directionCode) << c.what;
    }
}

TEST_F(GuidanceThroughEngineTest, LaneMasksAreReadOnlyInsideTheSixteenLanes) {
    LaneInfo lanes;
    for (std::uint16_t& mask : lanes.laneMask) {
        mask = 0x0001;
    }
    lanes.laneMask[3] = 0x0040;
    // A range running past either end of the lanes reads the lanes it covers.
    lanes.leftOutLow = -5;
    lanes.laneCount2 = 40;
    lanes.leftOutHigh = 0;
    EXPECT_EQ(ArrowsOfAllLanes(lanes), 0x0000);
    lanes.leftOutLow = 4;
    EXPECT_EQ(ArrowsOfAllLanes(lanes), 0x0001);
    // An empty range leaves every arrow.
    lanes.leftOutLow = 20;
    EXPECT_EQ(ArrowsOfAllLanes(lanes), 0xFFFF);
    EXPECT_EQ(LaneMaskAt(lanes, 3), 0x0040);
    EXPECT_EQ(LaneMaskAt(lanes, 15), 0x0001);
    EXPECT_FALSE(LaneMaskAt(lanes, 16));
    EXPECT_FALSE(LaneMaskAt(lanes, -1));
}

TEST_F(GuidanceThroughEngineTest, TheJunctionsTurnCodeBecomesTheThirdText) {
    Drive("ABCGHJ");
    NodeAt("C").turnCode = kRightTurn;
    LoadRoute();
    // Without a turn-code path nothing is built and the text stays empty.
    TurnCodeInfo codes;
    EXPECT_EQ(m_Engine->FindTurnCodes({0, 0.0}, PointOf("C"), -1, &codes), 0);
    EXPECT_EQ(m_Engine->GetTurnCode(), nullptr);
    ASSERT_EQ(Next(), 0);
    EXPECT_EQ(m_Item.thirdText, u"");

    m_Engine->SetRoadAttrPath(kTurnCodes);
    const std::pair<std::int8_t, const char16_t*> cases[] = {{12, u"LD"}, {8, u""},   {1, u"F"},
                                                             {11, u"L"},  {4, u"RD"}, {99, u""}};
    for (const auto& [code, text] : cases) {
        WriteTurnCodes({{Ref("F"), 11, {}, {}}, {Ref("G"), code, {}, {}}});
        m_Engine->SetRoadAttrPath(kTurnCodes);
        ASSERT_EQ(Next(), 0);
        EXPECT_EQ(m_Item.directionCode, u"R");
        EXPECT_EQ(m_Item.thirdText, text) << int(code);
    }
}

TEST_F(GuidanceThroughEngineTest, WithoutRoadDataOrRouteTheGuidanceSaysWhy) {
    EXPECT_EQ(Next(), -1);
    m_Engine->SetRoadPaths(u"\\Storage Card\\road_data\\none.drm", kRoadNames);
    EXPECT_EQ(Next(), -2);
}

// Speed cameras on B-C at its shape points a (200 from B) and b (400 from B), recorded for travel from B.
class CamerasThroughEngineTest : public EngineRouteScene {
protected:
    CamerasThroughEngineTest() {
        WriteCameras(
            {{kCrossingMesh,
              NodeOf("B"),
              NodeOf("C"),
              {{EngineCrossing().Point("a"), 1, 40, 0, 0}, {EngineCrossing().Point("b"), 2, 60, 0, 0}}}});
        m_Engine->LoadLayer(LAYER_ROAD, LAYER_OPEN);
    }
    // The place on the link between two letters, travelled from the first, offset units from it.
    static MatchCandidate On(const char* ends, std::int32_t offset) {
        MatchCandidate candidate;
        candidate.meshCode = static_cast<std::int32_t>(kCrossingMesh);
        candidate.entryNode = NodeOf(std::string(1, ends[0]).c_str());
        candidate.exitNode = NodeOf(std::string(1, ends[1]).c_str());
        candidate.entryOffset = offset;
        return candidate;
    }
    // The camera found (its first value), 0 when none, or the search's failure.
    std::int32_t Ahead(std::vector<MatchCandidate> path) {
        OrbisEntry camera;
        const std::int32_t found =
            m_Engine->FindCamerasAhead(path.data(), static_cast<std::int32_t>(path.size()), &camera);
        return found == 1 ? camera.value1 : found == 0 ? 0 : -1;
    }
    std::int32_t OnRoute(RoutePosition a, RoutePosition b) {
        OrbisEntry camera;
        const std::int32_t found = m_Engine->FindCamerasOnRoute(&a, &b, &camera);
        return found == 1 ? camera.value1 : found == 0 ? 0 : -1;
    }
};

TEST_F(CamerasThroughEngineTest, TheCameraPassedSinceTheLastPlaceIsFound) {
    // On the vehicle's link: the nearest camera behind the vehicle.
    EXPECT_EQ(Ahead({On("BC", 300), On("AB", 100)}), 1);
    EXPECT_EQ(Ahead({On("BC", 450), On("AB", 100)}), 2);
    EXPECT_EQ(Ahead({On("BC", 100), On("AB", 100)}), 0);
    // Both places on the same link: between them.
    EXPECT_EQ(Ahead({On("BC", 450), On("BC", 250)}), 2);
    EXPECT_EQ(Ahead({On("BC", 350), On("BC", 250)}), 0);
    // Past the crossing: on the last place's link, after it.
    EXPECT_EQ(Ahead({On("CD", 50), On("BC", 100)}), 2);
    EXPECT_EQ(Ahead({On("CD", 50), On("BC", 450)}), 0);
    // A path whose first or last place has no entry node finds nothing.
    EXPECT_EQ(Ahead({On("BC", 300), MatchCandidate{}}), 0);
    EXPECT_EQ(Ahead({MatchCandidate{}, On("BC", 300)}), 0);
}

TEST_F(CamerasThroughEngineTest, TheCameraAlongTheRouteBetweenTwoPositionsIsFound) {
    Drive("ABCGHJ");
    LoadRoute();
    const std::int32_t b = PointOf("B");
    EXPECT_EQ(OnRoute({PointOf("b"), 100.0}, {b, 50.0}), 2);
    EXPECT_EQ(OnRoute({PointOf("a"), 100.0}, {b, 50.0}), 1);
    EXPECT_EQ(OnRoute({PointOf("b"), 100.0}, {PointOf("b"), 50.0}), 0);
    // From past the crossing back to B-C.
    EXPECT_EQ(OnRoute({PointOf("C"), 50.0}, {b, 50.0}), 2);
    EXPECT_EQ(OnRoute({PointOf("G"), 50.0}, {PointOf("C"), 10.0}), 0);
}

TEST_F(CamerasThroughEngineTest, WithoutRoadNetworkOrCameraFileTheSearchesFail) {
    Drive("ABCGHJ");
    LoadRoute();
    m_Engine->SetSpeedCameraPath(u"\\Storage Card\\road_data\\none.obs");
    EXPECT_EQ(Ahead({On("BC", 300), On("AB", 100)}), -1);
    EXPECT_EQ(OnRoute({PointOf("b"), 100.0}, {PointOf("B"), 50.0}), -1);
    EXPECT_EQ(m_Engine->GetSpeedCameras(), nullptr);
    // The file that appears later is found by the next search.
    m_Engine->SetSpeedCameraPath(kCameras);
    EXPECT_EQ(Ahead({On("BC", 300), On("AB", 100)}), 1);
    m_Engine->LoadLayer(LAYER_ROAD, LAYER_CLOSE);
    EXPECT_EQ(Ahead({On("BC", 300), On("AB", 100)}), -1);
    EXPECT_EQ(OnRoute({PointOf("b"), 100.0}, {PointOf("B"), 50.0}), -1);
}

TEST(CameraHitOrder, TheGreaterDistanceComesFirst) {
    EXPECT_TRUE(CNaviEngine::CompareCameraHits({0, 120}, {1, 40}));
    EXPECT_FALSE(CNaviEngine::CompareCameraHits({0, 40}, {1, 120}));
    EXPECT_FALSE(CNaviEngine::CompareCameraHits({0, 40}, {1, 40}));
}

} // namespace

namespace {

class RouteQueriesThroughEngineTest : public EngineRouteScene {};

TEST_F(RouteQueriesThroughEngineTest, GuidePointsAndTheirLinksAreAnsweredOnlyAtNodePoints) {
    Drive("ABCGHJ");
    LoadRoute();
    const std::int32_t c = PointOf("C");
    EXPECT_EQ(m_Engine->GetGuidePointIndex(c), c);
    EXPECT_EQ(m_Engine->GetLinkIndexAt(c), EngineCrossing().Link("CG").link);
    // The shape points of B-C carry no guide record.
    EXPECT_EQ(m_Engine->GetGuidePointIndex(PointOf("a")), -1);
    EXPECT_EQ(m_Engine->GetLinkIndexAt(PointOf("a")), -1);
    EXPECT_EQ(m_Engine->GetGuidePointIndex(99), -1);
    EXPECT_EQ(m_Engine->GetLinkIndexAt(-1), -1);
    EXPECT_EQ(m_Engine->GetRouteListValue(0), -1);

    // Places along the route.
    RoutePosition position{0, 0.0};
    EXPECT_EQ(m_Engine->MoveAlongRoute(&position, DistanceOf("C") + 10.0), 1);
    EXPECT_EQ(position.index, c);
    EXPECT_DOUBLE_EQ(position.offset, 10.0);
    EXPECT_EQ(m_Engine->GetRouteDistanceAt(c), DistanceOf("C"));
    MapPoint point{};
    ASSERT_EQ(m_Engine->GetPointOnRoute({c, 0.0}, &point), 1);
    EXPECT_EQ(point.x, EngineCrossing().Point("C").x);
    EXPECT_GT(m_Engine->GetRouteTime({0, 0.0}, {c, 0.0}), 0);
    CTimeSpan left;
    EXPECT_GT(m_Engine->GetRemainingTime(&left, {0, 0.0}).GetTotalSeconds(), 0);
    EXPECT_EQ(m_Engine->MoveAlongRoute(&position, 0.0), 1);
    RoutePosition invalid{-1, 0.0};
    EXPECT_EQ(m_Engine->MoveAlongRoute(&invalid, 10.0), 0);
    EXPECT_EQ(m_Engine->MoveAlongRouteUntil(&invalid, 10.0, 30.0), 0);
}

TEST_F(RouteQueriesThroughEngineTest, TheJunctionLayersAnswerWhenTheirFileIsThereAndAreTriedAgain) {
    Drive("ABCGHJ");
    LoadRoute();
    DirectionInfo signs;
    JunctionImageInfo image;
    const std::int32_t last = m_Route.PointCount() - 1;
    // The sample crossing has no such files: every layer answers 0 and stays unbuilt.
    EXPECT_EQ(m_Engine->FindDirectionInfo({0, 0.0}, last, -1, &signs), 0);
    EXPECT_EQ(m_Engine->FindHighwayEntranceImage({0, 0.0}, last, -1, &image), 0);
    EXPECT_EQ(m_Engine->FindBranchImage({0, 0.0}, last, -1, &image), 0);
    EXPECT_EQ(m_Engine->FindGradeImage({0, 0.0}, last, -1, &image), 0);
    LaneInfo lanes;
    EXPECT_EQ(m_Engine->FindLaneInfo({0, 0.0}, last, -1, &lanes), 0);
    EXPECT_EQ(m_Engine->GetLane(), nullptr);

    Write(kDirectionFilePath,
          DirectionFileBytes({DirectionJunction{
              kCrossingMesh, NodeOf("B"), NodeOf("C"), {{Ref("G"), 0, 0, 1, {}, u"港町", u"", {}}}, {}}}));
    ASSERT_EQ(m_Engine->FindDirectionInfo({0, 0.0}, last, -1, &signs), 1);
    EXPECT_EQ(signs.signText[signs.routePath][0], u"港町");
}

} // namespace
