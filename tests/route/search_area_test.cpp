// The search area: the corridor file's look-up (mesh pair, quarter pair, first-level pair), the rings that
// join the start and goal meshes to a corridor, damaged corridor files, the two collectors, the choice
// between a corridor by radius and the two-stage search at 100000 map units, a route over a corridor-file
// corridor and a two-stage route over a generated network of twelve meshes.
#include "route/mesh_grid.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/corridor_file_writer.h"
#include "tools/writers/road_network_generator.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

constexpr std::uint32_t kWest = 533946;   // A
constexpr std::uint32_t kMiddle = 533947; // B
constexpr std::uint32_t kEast = 534040;   // C, across a first-level edge

// A road through three meshes, one node in each.
CRoadSketch ThreeMeshRoad() {
    return CRoadSketch("A---------B---------C", "AB class=6\nBC class=6",
                       RoadSketchGrid{kWest, {500, 5000}, 1000});
}

bool Holds(const MeshCodeList& list, std::uint32_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

class SearchAreaTest : public ::testing::Test {
protected:
    SearchAreaTest() : s(ThreeMeshRoad()) { s.engine.SetCorridorFile(CString(kCorridorPath)); }

    std::int16_t Index(std::uint32_t code) const { return static_cast<std::int16_t>(s.road->FindMesh(code)); }
    CorridorEntryDesc Entry(std::uint32_t startKey, std::uint32_t goalKey) const {
        return CorridorEntryDesc{startKey, goalKey, {Index(kWest), Index(kMiddle), Index(kEast)}, {}, {}};
    }
    std::int32_t Read(MeshCodeList* list) {
        const MapPoint a = s.sketch.Point("A");
        const MapPoint c = s.sketch.Point("C");
        return s.engine.ReadCorridorFile(s.road.get(), &a, &c, *list);
    }

    CSketchedSearch s;
};

TEST_F(SearchAreaTest, TheCorridorFileIsLookedUpByMeshQuarterAndFirstLevelPair) {
    const MeshCodeList whole{kWest, kMiddle, kEast};
    struct Case {
        const char* legend;
        std::vector<CorridorEntryDesc> entries;
        std::int32_t result;
        MeshCodeList list;
    };
    const Case cases[] = {
        {"the mesh pair",
         {Entry(kWest, kWest), Entry(kWest, kEast), Entry(kEast, kEast)},
         CORRIDOR_FOUND,
         whole},
        {"the quarter pair",
         {Entry(kWest, kWest), Entry(CorridorQuarterKey(kWest), CorridorQuarterKey(kEast))},
         CORRIDOR_FOUND,
         whole},
        {"the first-level pair",
         {Entry(kWest / 100, kEast / 100), Entry(kWest, kMiddle)},
         CORRIDOR_FOUND,
         whole},
        {"no pair", {Entry(kEast, kWest), Entry(kWest / 100, kWest / 100)}, CORRIDOR_NO_ENTRY, {}},
        {"an empty index", {}, CORRIDOR_NO_ENTRY, {}},
    };
    for (const Case& c : cases) {
        WriteCorridorFile(s.device, CorridorFileDesc{{}, c.entries, {}, {}});
        MeshCodeList list{1};
        EXPECT_EQ(Read(&list), c.result) << c.legend;
        EXPECT_EQ(list, c.list) << c.legend;
    }
}

TEST_F(SearchAreaTest, RingsJoinTheStartAndGoalMeshesToTheCorridor) {
    // The corridor holds only the middle mesh: ring 0 adds the start mesh, ring 1 meets the corridor and is
    // completed; likewise around the goal.
    WriteCorridorFile(
        s.device, CorridorFileDesc{{}, {CorridorEntryDesc{kWest, kEast, {Index(kMiddle)}, {}, {}}}, {}, {}});
    MeshCodeList list;
    ASSERT_EQ(Read(&list), CORRIDOR_FOUND);
    EXPECT_EQ(list.front(), kMiddle);
    CNaviCommon& common = s.common;
    for (const std::uint32_t centre : {kWest, kEast}) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                EXPECT_TRUE(Holds(list, common.MoveMeshCode(centre, dx, dy, 2)))
                    << centre << " " << dx << " " << dy;
            }
        }
    }
    EXPECT_FALSE(Holds(list, common.MoveMeshCode(kWest, -2, 0, 2)));
    EXPECT_EQ(std::set<std::uint32_t>(list.begin(), list.end()).size(), list.size());

    // A corridor without any mesh: ten rings around the start (19 x 19 meshes); the goal mesh lies inside.
    WriteCorridorFile(s.device, CorridorFileDesc{{}, {CorridorEntryDesc{kWest, kEast, {}, {}, {}}}, {}, {}});
    ASSERT_EQ(Read(&list), CORRIDOR_FOUND);
    EXPECT_EQ(list.size(), 19U * 19U);
}

TEST_F(SearchAreaTest, DamagedCorridorFilesFallBackAndOtherRoadDataStops) {
    struct Case {
        const char* legend;
        CorridorFileDesc desc;
        std::int32_t result;
    };
    CorridorFileDesc good{{}, {Entry(kWest, kEast)}, {}, {}};
    CorridorFileDesc otherVersion = good;
    otherVersion.version.half = 9;
    CorridorFileDesc hugeCount = good;
    hugeCount.declaredCount = 0x10000000;
    CorridorFileDesc farOffset = good;
    farOffset.entries[0].declaredOffset = 0x40000000;
    CorridorFileDesc longRecord = good;
    longRecord.entries[0].declaredCount = 5000;
    CorridorFileDesc cutIndex = good;
    cutIndex.cutAfter = 90;
    CorridorFileDesc cutHeader = good;
    cutHeader.cutAfter = 40;
    const Case cases[] = {
        {"another data version", otherVersion, CORRIDOR_OTHER_VERSION},
        {"an entry count beyond the file", hugeCount, CORRIDOR_NO_ENTRY},
        {"a record offset beyond the file", farOffset, CORRIDOR_NO_ENTRY},
        {"a record count beyond the file", longRecord, CORRIDOR_NO_ENTRY},
        {"the index cut short", cutIndex, CORRIDOR_NO_ENTRY},
        {"the header cut short", cutHeader, CORRIDOR_NO_ENTRY},
    };
    for (const Case& c : cases) {
        WriteCorridorFile(s.device, c.desc);
        MeshCodeList list;
        EXPECT_EQ(Read(&list), c.result) << c.legend;
    }

    // Mesh indexes outside the directory name no mesh.
    CorridorFileDesc strayIndexes{
        {}, {CorridorEntryDesc{kWest, kEast, {-1, 999, Index(kMiddle)}, {}, {}}}, {}, {}};
    WriteCorridorFile(s.device, strayIndexes);
    MeshCodeList list;
    ASSERT_EQ(Read(&list), CORRIDOR_FOUND);
    EXPECT_EQ(list.front(), kMiddle);
    EXPECT_TRUE(Holds(list, kWest) && Holds(list, kEast));

    // Without file the list is left alone.
    CSketchedSearch bare(ThreeMeshRoad());
    bare.engine.SetCorridorFile(CString(u"\\Storage Card\\ROAD\\MISSING.DAT"));
    MeshCodeList untouched{7};
    const MapPoint a = bare.sketch.Point("A");
    EXPECT_EQ(bare.engine.ReadCorridorFile(bare.road.get(), &a, &a, untouched), CORRIDOR_NO_FILE);
    EXPECT_EQ(untouched, MeshCodeList{7});
}

TEST_F(SearchAreaTest, TheCollectorsTakeSquaresAlongTheLineAndMeshesInTheBox) {
    MapPoint centre{};
    s.common.MeshToPoint(kMiddle, 5000, 5000, &centre);
    MeshCodeList list{1, 2};
    s.engine.CollectCorridorMeshes(&centre, &centre, 0, list);
    EXPECT_EQ(list, MeshCodeList{kMiddle});
    s.engine.CollectCorridorMeshes(&centre, &centre, 12000, list);
    EXPECT_EQ(list.size(), 9U);

    const MapPoint a = s.sketch.Point("A");
    const MapPoint b = s.sketch.Point("B");
    const MapPoint c = s.sketch.Point("C");
    s.engine.CollectBoxMeshes(&a, &a, 0, s.road.get(), list);
    EXPECT_EQ(list, MeshCodeList{kWest});
    s.engine.CollectBoxMeshes(&a, &b, 0, s.road.get(), list);
    EXPECT_EQ(list, (MeshCodeList{kWest, kMiddle}));
    // The uneven box reaches 200000 east and 80000 west.
    s.engine.CollectBoxMeshes(&c, &c, -1, s.road.get(), list);
    EXPECT_EQ(list, (MeshCodeList{kWest, kMiddle, kEast}));
    s.engine.CollectBoxMeshes(&a, &a, 12000, s.road.get(), list);
    EXPECT_EQ(list, (MeshCodeList{kWest, kMiddle}));
}

TEST_F(SearchAreaTest, TheAreaOfASearch) {
    s.network.moveType = ROUTE_MOVE_CAR;
    s.network.conditions = {SearchCondition{1, 0, 0, 0, 0, 0}};
    const MapPoint a = s.sketch.Point("A");
    const MapPoint c = s.sketch.Point("C");

    // Over the corridor of the file: the recorded area mode stays as it was.
    WriteCorridorFile(s.device, CorridorFileDesc{{}, {Entry(kWest, kEast)}, {}, {}});
    ASSERT_EQ(s.engine.SearchOne(&a, 0, &c, 0, -1.0, 500, 30.0, nullptr, &s.network), 0);
    EXPECT_EQ(s.network.areaModeUsed, -1);
    EXPECT_EQ(s.network.meshes.size(), 3U);
    RouteRecord route;
    ASSERT_EQ(s.engine.BuildRoute(&s.network, &route), 0);
    std::string names;
    for (std::size_t k = 0; k + 1 < route.nodes.size(); ++k) {
        if (route.nodes[k].linkIndex >= 0) { // the border links between the meshes have none
            names += s.sketch.LinkName(route.nodes[k].meshCode, route.nodes[k].linkIndex) + " ";
        }
    }
    EXPECT_EQ(names, "AB AB BC BC "); // each cut at the mesh edge

    // Another data version stops the search before any network is built. The retry's two-stage search does
    // not read the file at all: it fails on its own, matching coarse roads (none here) and then widening only
    // the start's side, which failed first.
    WriteCorridorFile(s.device, CorridorFileDesc{RoadDataVersion{1, 1, 1}, {Entry(kWest, kEast)}, {}, {}});
    SearchNetwork other;
    other.roadNetwork = s.road.get();
    other.conditions = s.network.conditions;
    EXPECT_EQ(s.engine.SearchOne(&a, 0, &c, 0, -1.0, 500, 30.0, nullptr, &other), ROUTE_ERR_CORRIDOR_VERSION);
    EXPECT_TRUE(other.nodes.empty());
    s.engine.m_AreaMode = ROUTE_AREA_TWO_STAGE;
    EXPECT_EQ(s.engine.SearchOne(&a, 0, &c, 0, -1.0, 500, 30.0, nullptr, &other), ROUTE_ERR_NO_ROAD_AT_GOAL);
    EXPECT_EQ(other.areaModeUsed, ROUTE_AREA_TWO_STAGE);

    // Without corridor entry: a corridor by radius up to 100000 map units, the two-stage search beyond.
    s.engine.m_AreaMode = ROUTE_AREA_AUTOMATIC;
    s.engine.SetCorridorFile(CString());
    for (const std::int32_t distance : {100000, 100001}) {
        SearchNetwork far;
        far.roadNetwork = s.road.get();
        far.conditions = s.network.conditions;
        const MapPoint goal{a.x + distance, a.y};
        EXPECT_EQ(s.engine.SearchOne(&a, 0, &goal, 0, -1.0, 500, 30.0, nullptr, &far),
                  ROUTE_ERR_NO_ROAD_AT_GOAL);
        EXPECT_EQ(far.areaModeUsed, distance == 100000 ? ROUTE_AREA_CORRIDOR : ROUTE_AREA_TWO_STAGE);
    }
}

TEST_F(SearchAreaTest, RouteEndsOutsideTheMeshGridAreRefusedAndTheCollectorsStayInRange) {
    // Ends at the edge of the mesh grid and beyond it, as damaged or hand-edited files can hold them: beyond
    // the grid no road can lie, and the search says so before it works out any area.
    s.network.moveType = ROUTE_MOVE_CAR;
    s.network.conditions = {SearchCondition{1, 0, 0, 0, 0, 0}};
    const MapPoint a = s.sketch.Point("A");
    const MapPoint corners[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX},
                                {INT32_MAX, INT32_MAX}, {a.x, INT32_MAX},       {4820000, a.y},
                                {a.x, -4280001}};
    for (const MapPoint& corner : corners) {
        SCOPED_TRACE(std::to_string(corner.x) + "," + std::to_string(corner.y));
        SearchNetwork network;
        network.roadNetwork = s.road.get();
        network.conditions = s.network.conditions;
        EXPECT_EQ(s.engine.SearchOne(&a, 0, &corner, 0, -1.0, 500, 30.0, nullptr, &network),
                  ROUTE_ERR_NO_ROAD_AT_GOAL);
        EXPECT_EQ(s.engine.SearchOne(&corner, 0, &a, 0, -1.0, 500, 30.0, nullptr, &network),
                  ROUTE_ERR_NO_ROAD_AT_START);
        EXPECT_TRUE(network.nodes.empty());
    }
    EXPECT_TRUE(IsInMeshGrid({-3180000, -4280000}));
    EXPECT_TRUE(IsInMeshGrid({4819999, 3719999}));
    EXPECT_FALSE(IsInMeshGrid({4820000, 0}));
    EXPECT_FALSE(IsInMeshGrid({0, -4280001}));

    // The collectors keep to the mesh grid: a square or box that reaches past the grid's edge, or has its
    // corners at the ends of the 32-bit range, holds the meshes inside the grid; one wholly outside holds
    // none.
    const auto meshOf = [&](MapPoint p) {
        std::uint32_t code = 0;
        s.common.GetMeshCodeOfPoint(&p, 2, &code, nullptr, nullptr);
        return code;
    };
    MeshCodeList list{1};
    const MapPoint top{a.x, INT32_MAX};
    s.engine.CollectCorridorMeshes(&top, &top, 3000, list);
    EXPECT_EQ(list, MeshCodeList{});
    const MapPoint aboveTop{a.x, 3719999 + 2000};
    s.engine.CollectCorridorMeshes(&aboveTop, &aboveTop, 3000, list);
    EXPECT_EQ(list, (MeshCodeList{meshOf({a.x - 3000, 3719999}), meshOf({a.x + 3000, 3719999})}));
    const MeshCodeList every{kWest, kMiddle, kEast};
    const MapPoint low{INT32_MIN, INT32_MIN};
    const MapPoint high{INT32_MAX, INT32_MAX};
    const MapPoint gridSouthWest{-3180000, -4280000};
    const MapPoint gridNorthEast{4819999, 3719999};
    const struct {
        MapPoint start;
        MapPoint goal;
        std::int32_t margin;
        MeshCodeList meshes;
    } boxes[] = {{low, high, -1, every},
                 {high, low, 5000, every},
                 {gridSouthWest, gridNorthEast, -1, every},
                 {gridNorthEast, gridSouthWest, 0, every},
                 {a, a, INT32_MAX, every},
                 {high, high, 5000, {}},
                 {low, {-3180001, a.y}, 0, {}},
                 {{4820000 + 80000, a.y}, {4820000 + 80000, a.y}, -1, {}}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(std::to_string(box.start.x) + "," + std::to_string(box.start.y) + " " +
                     std::to_string(box.goal.x) + "," + std::to_string(box.goal.y) + " " +
                     std::to_string(box.margin));
        list = {1};
        s.engine.CollectBoxMeshes(&box.start, &box.goal, box.margin, s.road.get(), list);
        EXPECT_EQ(list, box.meshes);
    }
}

// Twelve meshes in a row with a highway through them: the start and goal lie 115000 map units apart on main
// roads, so the search area comes from coarse routes first.
TEST(SearchAreaTwoStageTest, ALongRouteOverAGeneratedNetwork) {
    CTempDevice device;
    RoadNetworkDesc desc;
    desc.meshColumns = 12;
    desc.meshRows = 1;
    desc.minDensity = 1;
    desc.maxDensity = 1;
    GenerateRoadNetwork(desc, device);
    CNaviCommon common;
    CRoadNetwork road(&common, CString(kRoadDataPath), CString(kRoadNamePath));
    ASSERT_EQ(road.GetMeshCount(), 12);
    MapPoint start{};
    MapPoint goal{};
    common.MeshToPoint(road.GetMeshCode(0), 2500, 2500, &start);
    common.MeshToPoint(road.GetMeshCode(11), 7500, 2500, &goal);
    ASSERT_GT(common.GetDistance(&start, &goal), 100000.0);

    CTestRouteEngine engine(&common);
    SearchNetwork network;
    network.roadNetwork = &road;
    network.moveType = ROUTE_MOVE_CAR;
    network.conditions = {SearchCondition{2, 2, 1, 1, 0, 0}, SearchCondition{1, 0, 0, 0, 0, 0}};
    ASSERT_EQ(engine.SearchOne(&start, 0, &goal, 0, -1.0, 500, 30.0, nullptr, &network), 0);
    EXPECT_EQ(network.areaModeUsed, ROUTE_AREA_TWO_STAGE);
    RouteRecord route;
    ASSERT_EQ(engine.BuildRoute(&network, &route), 0);
    ASSERT_GE(route.PointCount(), 2);
    EXPECT_LT(common.GetDistance(&route.points.front().point, &start), 500.0);
    EXPECT_LT(common.GetDistance(&route.points.back().point, &goal), 500.0);
    EXPECT_GT(route.points.back().distance, 100000);
    for (std::size_t p = 1; p < route.points.size(); ++p) {
        EXPECT_GE(route.points[p].distance, route.points[p - 1].distance) << p;
    }
    // The route passes every mesh between them.
    std::set<std::uint32_t> passed;
    for (const RouteNode& node : route.nodes) {
        passed.insert(node.meshCode);
    }
    EXPECT_EQ(passed.size(), 12U);
}

} // namespace
