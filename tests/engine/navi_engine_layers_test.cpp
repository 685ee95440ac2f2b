// The engine's layer table: layers opened and closed by id from their paths, the conditions of the POI and
// road layers, path setters dropping what was built from the old path, the memory release before a route
// search, and the layer-set selection from the style sheet.
#include "engine/poi_layer.h"
#include "map/base_map.h"
#include "map/layer_info.h"
#include "road/road_network.h"
#include "tests/engine/engine_scene.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/road_data_writer.h"
#include "tools/writers/road_sample_network.h"
#include "tools/writers/vector_map_sample.h"

namespace {

// Column 0 lists the base and city maps, column 1 the base map only, column 2 nothing.
constexpr std::string_view kThreeColumns = R"(
sheet 2 3
brush ground #f2efe6
brush night #202040
brush cityground #ece8e0
record 0 0
layer 2
item 0 P brush=ground
layer 1
item 0 P brush=cityground
record 0 1
layer 2
item 0 P brush=ground
record 1 0-1
layer 2
item 0 P brush=night
)";

class NaviEngineLayersTest : public EngineScene {
protected:
    void WriteMaps() {
        SampleBaseMap(533946, 2, 2).Write(m_Device, kBasePath);
        SampleCityMap(533946, 2, 5, 2, 5).Write(m_Device, kCityPath);
    }
};

} // namespace

TEST_F(NaviEngineLayersTest, DefaultPathsLieBelowTheProgramFolder) {
    Start(kThreeColumns);
    const CString app = m_Common.GetAppPath();
    EXPECT_EQ(m_Engine->GetLayerInfoPath(), app + u"layer\\layer.dat");
    EXPECT_EQ(m_Engine->GetRoadDataPath(), app + u"road_data\\base.drm");
    EXPECT_EQ(m_Engine->GetBuildMapFolder(), app + u"map_data\\buildmap\\");
    EXPECT_EQ(m_Engine->GetBuildMapPattern(), CString(u"D%s.MAP"));
    EXPECT_EQ(m_Engine->GetDeliveryMapPattern(), CString(u"%s\\W%s.MAP"));
    EXPECT_EQ(m_Engine->GetMapCodePath(), app + u"mapcode\\MC_Zone.tbl");
    EXPECT_TRUE(m_Engine->GetBaseMap2Path().IsEmpty());
    EXPECT_TRUE(m_Engine->GetRoadAttrPath().IsEmpty());
    // Nothing but the route engine is open after construction.
    EXPECT_NE(m_Engine->GetRouteEngine(), nullptr);
    for (const int id : {1, 2, 3, 4, 5, 20, 21, 22, 24, 32, 51, 52, 61, 101}) {
        EXPECT_FALSE(m_Engine->IsLayerOpen(id)) << id;
    }
    EXPECT_EQ(m_Engine->GetLayerInfo(), nullptr);
}

TEST_F(NaviEngineLayersTest, LayersOpenAndCloseByIdFromTheirPaths) {
    WriteMaps();
    Start(kThreeColumns);
    EXPECT_EQ(m_Engine->LoadLayer(99, LAYER_OPEN), 1);

    EXPECT_EQ(m_Engine->LoadLayer(LAYER_BASE_MAP, LAYER_OPEN), 1);
    CBaseMap* base = m_Engine->GetBaseMap();
    ASSERT_NE(base, nullptr);
    m_Engine->LoadLayer(LAYER_BASE_MAP, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetBaseMap(), base) << "an open layer is not rebuilt";
    m_Engine->LoadLayer(LAYER_BASE_MAP, LAYER_CLOSE);
    EXPECT_EQ(m_Engine->GetBaseMap(), nullptr);
    EXPECT_EQ(m_Engine->LoadLayer(LAYER_BASE_MAP, LAYER_CLOSE), 1);

    // A file that cannot be read leaves its layer absent, as does an empty path.
    m_Engine->LoadLayer(LAYER_MIDDLE_MAP, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetMiddleMap(), nullptr);
    m_Engine->LoadLayer(LAYER_BASE_MAP_2, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetBaseMap2(), nullptr);
    m_Engine->SetBaseMap2Path(m_Engine->GetBaseMapPath());
    m_Engine->LoadLayer(LAYER_BASE_MAP_2, LAYER_OPEN);
    EXPECT_NE(m_Engine->GetBaseMap2(), nullptr);

    // A setter drops the layer built from the old path; the next opening reads the new file.
    m_Engine->LoadLayer(LAYER_CITY_MAP, LAYER_OPEN);
    ASSERT_NE(m_Engine->GetCityMap(), nullptr);
    m_Engine->SetCityMapPath(u"\\Storage Card\\map_data\\nothing.map");
    EXPECT_EQ(m_Engine->GetCityMap(), nullptr);
    m_Engine->LoadLayer(LAYER_CITY_MAP, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetCityMap(), nullptr);
    m_Engine->SetCityMapPath(kCityPath);
    m_Engine->LoadLayer(LAYER_CITY_MAP, LAYER_OPEN);
    EXPECT_NE(m_Engine->GetCityMap(), nullptr);
}

TEST_F(NaviEngineLayersTest, PoiAndRoadLayersOpenOnlyWhenTheirConditionHolds) {
    Start(kThreeColumns);
    // The POI file did not exist when its path was set: the layer is never built, even once it exists.
    auto bytes = SamplePoiData(533946, 1, 1, 3).Bytes();
    m_Device.WriteFile(kPoiPath, std::string(bytes.begin(), bytes.end()));
    m_Engine->LoadLayer(LAYER_POI, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetPoi(), nullptr);
    m_Engine->SetPoiPath(kPoiPath);
    m_Engine->LoadLayer(LAYER_POI, LAYER_OPEN);
    EXPECT_NE(m_Engine->GetPoi(), nullptr);

    m_Engine->SetRoadPaths(CString(), CString());
    m_Engine->LoadLayer(LAYER_ROAD, LAYER_OPEN);
    EXPECT_EQ(m_Engine->GetRoadNetwork(), nullptr);
    FourMeshNetwork().Write(m_Device);
    m_Engine->SetRoadPaths(kRoadDataPath, kRoadNamePath);
    m_Engine->LoadLayer(LAYER_ROAD, LAYER_OPEN);
    EXPECT_NE(m_Engine->GetRoadNetwork(), nullptr);
}

TEST_F(NaviEngineLayersTest, ReleaseAllKeepsTheRoadNetworkAndTheStyleSheetState) {
    WriteMaps();
    FourMeshNetwork().Write(m_Device);
    Start(kThreeColumns);
    m_Engine->SetRoadPaths(kRoadDataPath, kRoadNamePath);
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    m_Engine->LoadLayer(LAYER_ROAD, LAYER_OPEN);
    CRoadNetwork* road = m_Engine->GetRoadNetwork();
    ASSERT_NE(road, nullptr);
    ASSERT_TRUE(m_Engine->IsLayerOpen(LAYER_BASE_MAP) && m_Engine->IsLayerOpen(LAYER_CITY_MAP));
    ASSERT_EQ(m_Engine->SetStyleItemVisible(0, 0, 0, 0, 0), 0);

    m_Engine->ReleaseAll();
    EXPECT_EQ(m_Engine->GetLayerInfo(), nullptr);
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_CITY_MAP));
    EXPECT_EQ(m_Engine->GetRoadNetwork(), road);
    // Its cache lock is free again: a search can take it.
    const std::uint32_t token = road->Lock();
    EXPECT_EQ(road->Unlock(token), 0);

    // The next drawing rebuilds the sheet with the state kept, and the layers it lists.
    Show(MapPoint{40000, 30000}, 0.05);
    EXPECT_EQ(Draw(), 1);
    ASSERT_NE(m_Engine->GetLayerInfo(), nullptr);
    EXPECT_EQ(m_Engine->IsStyleItemVisible(0, 0, 0, 0), 0);
    EXPECT_TRUE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));

    // With nothing open it changes nothing.
    m_Engine->ReleaseAll();
    m_Engine->ReleaseAll();
    EXPECT_EQ(m_Engine->GetRoadNetwork(), road);
}

TEST_F(NaviEngineLayersTest, LayerSetSelectionOpensWhatTheRecordListsAndDrawingClosesTheRest) {
    WriteMaps();
    Start(kThreeColumns);
    // A column the sheet does not have changes nothing and opens nothing.
    EXPECT_EQ(m_Engine->SelectLayerSet(0, 3), 2);
    EXPECT_EQ(m_Engine->SelectLayerSet(2, 0), 2);
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));

    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    EXPECT_TRUE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));
    EXPECT_TRUE(m_Engine->IsLayerOpen(LAYER_CITY_MAP));
    EXPECT_EQ(m_Engine->SelectLayerSet(0, 7), 2);
    EXPECT_EQ(m_Engine->GetScaleIndex(), 0);

    // The selection leaves the city map open; the next frame closes it.
    ASSERT_EQ(m_Engine->SelectLayerSet(1, 1), 0);
    EXPECT_EQ(m_Engine->GetLayerSet(), 1);
    EXPECT_TRUE(m_Engine->IsLayerOpen(LAYER_CITY_MAP));
    Show(MapPoint{40000, 30000}, 0.05);
    EXPECT_EQ(Draw(), 1);
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_CITY_MAP));
    EXPECT_TRUE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));
    // The night record's ground fills the background.
    EXPECT_EQ(m_Canvas.At(5, 5), RGB(0x20, 0x20, 0x40));

    // A record without layers closes every map layer and fills nothing.
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 2), 0);
    m_Canvas.Fill(kWhite);
    EXPECT_EQ(Draw(), 1);
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
}

TEST_F(NaviEngineLayersTest, StyleSheetForwardersAndItsPath) {
    Start(kThreeColumns);
    EXPECT_EQ(m_Engine->GetStyleRowCount(), 2);
    EXPECT_EQ(m_Engine->GetStyleColumnCount(), 3);
    EXPECT_EQ(m_Engine->GetStyleLayerCount(0, 0), 2);
    EXPECT_EQ(m_Engine->GetStyleLayerPosition(0, 0, LAYER_CITY_MAP), 1);
    EXPECT_EQ(m_Engine->GetStyleItemCount(0, 0, 1), 1);
    EXPECT_EQ(m_Engine->FindStyleItem(0, 0, 0, 0), 0);
    CDWordArray state;
    EXPECT_EQ(m_Engine->SaveStyleState(state), 0);
    EXPECT_GT(state.GetSize(), 0);

    // A new sheet replaces the kept state with its own; one that cannot be read throws and stays absent.
    ASSERT_EQ(m_Engine->SetStyleItemVisible(0, 0, 0, 0, 0), 0);
    m_Engine->SetLayerInfoPath(kSheetPath);
    EXPECT_EQ(m_Engine->IsStyleItemVisible(0, 0, 0, 0), 1);
    EXPECT_THROW(m_Engine->SetLayerInfoPath(u"\\Storage Card\\layer\\missing.dat"), CException);
    EXPECT_EQ(m_Engine->GetLayerInfo(), nullptr);
    EXPECT_EQ(m_Engine->SaveStyleState(state), 1);
}
