// The sample world read back as the program reads it: a complete program folder, opened with the start-up's
// paths, whose layers open, whose map draws at every scale, whose registered points are linked by routes,
// whose factory settings hold every key and every place of whose searches can be the goal of a car route.
#include "common/config_file.h"
#include "engine/address.h"
#include "engine/poi_file.h"
#include "engine/poi_layer.h"
#include "engine/telephone_data.h"
#include "engine/travel_file.h"
#include "engine/travel_layer.h"
#include "map/build_map.h"
#include "map/delivery_map.h"
#include "map/vector_map_items.h"
#include "platform/base/little_endian.h"
#include "platform/base/utf8.h"
#include "points/point_categories.h"
#include "points/point_file.h"
#include "road/road_network.h"
#include "tests/fixtures/program_folder.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/factory_settings.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_factory.h"
#include "tools/writers/sample_world_places.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class ProgramFolderTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_Folder = std::make_unique<CProgramFolder>(); }
    static void TearDownTestSuite() { s_Folder.reset(); }

    const CTempDevice& Device() const { return s_Folder->Device(); }
    bool Exists(const CString& devicePath) const { return fs::exists(Device().HostPath(devicePath.View())); }

    static inline std::unique_ptr<CProgramFolder> s_Folder;
    CProgramSetup m_Setup;
    CCommonServices& m_Common = m_Setup.m_Common;
    CNaviEngine& m_Engine = *m_Setup.m_Engine;
};

// A place that a search lists: the file that lists it, its name and where it is.
struct ListedPlace {
    const char* file;
    CString name;
    MapPoint position;
};

// Every record of the POI file and of the travel guide, block by block as the nearby searches walk them.
void AddPointLayerPlaces(CNaviEngine& engine, std::vector<ListedPlace>& places) {
    ASSERT_EQ(engine.LoadLayer(LAYER_POI, LAYER_OPEN), 1);
    ASSERT_EQ(engine.LoadLayer(LAYER_TRAVEL, LAYER_OPEN), 1);
    CPoi& poi = *engine.GetPoi();
    CTravel& travel = *engine.GetTravel();
    const auto eachBlock = [](CPointMeshLayer& layer, const auto& visit) {
        const std::uint32_t token = layer.Lock();
        for (std::uint32_t m = 0; m < layer.GetMeshCount(); ++m) {
            if (const MeshCacheEntry* entry = layer.GetMeshData(layer.GetMeshIndex()[m].meshCode, token)) {
                visit(static_cast<const std::uint8_t*>(entry->pData), entry->size);
            }
        }
        layer.ClearCache(token);
        layer.Unlock(token);
    };
    eachBlock(poi, [&](const std::uint8_t* block, std::size_t size) {
        for (int kind = 0; kind < poi.GetKindCount(); ++kind) {
            CPoiKindWalk walk(block, size, poi.GetKindCount(), kind);
            PoiRecordView view;
            while (walk.Next(&view)) {
                PoiRecord record;
                FillPoiRecord(view, record);
                places.push_back({"POI", record.name, record.position});
            }
        }
    });
    eachBlock(travel, [&](const std::uint8_t* block, std::size_t size) {
        CTravelBlockWalk walk(block, size);
        TravelRecordView view;
        std::size_t offset = 0;
        while (walk.Next(&view, &offset)) {
            TravelResult item;
            FillTravelResult(view, item);
            places.push_back({"GUIDEBOOK", item.name, item.position});
        }
    });
}

// Every number of the telephone file's index, looked up as the telephone search looks it up.
void AddTelephonePlaces(CNaviEngine& engine, const CTempDevice& device, std::vector<ListedPlace>& places) {
    std::ifstream file(device.HostPath(engine.GetTelPath().View()), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_GE(bytes.size(), TEL_HEADER_SIZE);
    const std::uint32_t count = ReadUInt32Le(&bytes[TEL_COUNT_AT]);
    ASSERT_GE(bytes.size(), TEL_HEADER_SIZE + count * TEL_INDEX_ENTRY_SIZE);
    for (std::uint32_t i = 0; i < count; ++i) {
        TelRecord record;
        ASSERT_EQ(
            engine.FindTelNumber(ReadUInt64Le(&bytes[TEL_HEADER_SIZE + i * TEL_INDEX_ENTRY_SIZE]), &record),
            1);
        places.push_back({"TELDATA", record.name, record.position});
    }
}

// Every entry of the address tree, from the prefectures down to the house numbers (which count from 1).
void AddAddressPlaces(CNaviEngine& engine, int level, int parent, const CString& above,
                      std::vector<ListedPlace>& places) {
    std::vector<AddressItem> items;
    if (level <= ADDRESS_LEVEL_TOWN) {
        CArray<AddressItem> list;
        ASSERT_EQ(engine.GetAddressList(u"", level, parent, 1, list), 0);
        items.assign(list.begin(), list.end());
    } else {
        const int count = engine.CountAddressList(u"", level, parent, 0);
        for (int number = 1; number <= count; ++number) {
            CString text;
            text.Format(u"%d", number);
            CArray<AddressItem> list;
            ASSERT_EQ(engine.GetAddressList(text, level, parent, 0, list), 0);
            ASSERT_EQ(list.GetSize(), 1) << ToUtf8(above) << " " << number;
            items.push_back(list[0]);
        }
    }
    for (const AddressItem& item : items) {
        const CString name = above + item.name + u" ";
        places.push_back({"ADDRDATA", name, item.position});
        if (level < ADDRESS_LEVEL_HOUSE && item.childRef >= 0)
            AddAddressPlaces(engine, level + 1, item.childRef, name, places);
    }
}

} // namespace

TEST_F(ProgramFolderTest, EveryFileTheStartUpNamesIsThereOnce) {
    const ProgramDataPaths paths = GetProgramDataPaths(m_Common, m_Common.GetAppPath());
    ASSERT_EQ(paths.dataFiles.size(), 17u);
    for (const ProgramDataFile& file : paths.dataFiles) {
        SCOPED_TRACE(testing::Message() << fs::path(file.path.Str()));
        EXPECT_TRUE(Exists(file.path));
        if (file.receiver == ProgramDataReceiver::Road) {
            EXPECT_TRUE(Exists(file.second));
        }
    }
    // The pictures of the road junctions and of the travel guide (the skin's pictures and the voices are not
    // part of the sample world), and the travel guide.
    for (std::size_t i = 1; i < paths.imageArchives.size(); ++i)
        EXPECT_TRUE(Exists(paths.imageArchives[i])) << fs::path(paths.imageArchives[i].Str());
    EXPECT_TRUE(Exists(paths.travelPath));
    // On disk the device's folders are host folders.
    EXPECT_TRUE(fs::is_regular_file(Device().Card() / "ROAD" / "LAYER" / "QXLINF.DAT"));
    // One copy of the data: nothing is left at the engine's own defaults for the files the start-up names.
    for (const char* old :
         {"map_data/japanall.map", "layer/layer.dat", "road_data/base.drm", "poi_data/poi.dat", "travel_data",
          "tel_data", "adr_data/address.dat", "map_data/TKY2JGD.TBL"})
        EXPECT_FALSE(fs::exists(Device().Card() / old)) << old;
}

TEST_F(ProgramFolderTest, EveryLayerOpensWithTheStartUpsPaths) {
    for (const int layer : {LAYER_BASE_MAP, LAYER_MIDDLE_MAP, LAYER_TOP_MAP, LAYER_CITY_MAP, LAYER_BUILD_MAP,
                            LAYER_DELIVERY_MAP, LAYER_ROAD, LAYER_POI, LAYER_TRAVEL}) {
        m_Engine.LoadLayer(layer, LAYER_OPEN);
        EXPECT_TRUE(m_Engine.IsLayerOpen(layer)) << layer;
    }
    EXPECT_NE(m_Engine.GetLayerInfo(), nullptr);
    // The datum table came with the data files: the city moves on the way to JGD2000.
    double latitude = 0.0, longitude = 0.0, jgdLatitude = 0.0, jgdLongitude = 0.0;
    MapPoint city{};
    m_Common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &city);
    m_Common.PointToLatLon(&city, &latitude, &longitude);
    m_Common.TokyoToJgd(latitude, longitude, &jgdLatitude, &jgdLongitude);
    EXPECT_NE(latitude, jgdLatitude);
}

TEST_F(ProgramFolderTest, AFrameDrawsAtEveryScale) {
    TestCanvas canvas(400, 240);
    CDC dc;
    dc.Attach(canvas.dc);
    for (const double scale : SAMPLE_WORLD_SCALES)
        ASSERT_EQ(m_Engine.AddScale(scale), 1);
    ASSERT_EQ(m_Engine.SelectLayerSet(0, 0), 0);
    MapPoint city{};
    m_Common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &city);
    const CRect screen(0, 0, 400, 240);
    const CPoint middle(200, 120);
    for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT - 1; ++column) {
        SCOPED_TRACE(column);
        m_Engine.SetView(&screen, &middle, &city, SAMPLE_WORLD_SCALES[column], 0.0);
        canvas.Fill(RGB(255, 255, 255));
        ASSERT_EQ(m_Engine.DrawMap(&dc, 0), 1);
        EXPECT_LT(canvas.Count(canvas.At(399, 239)), 400 * 240);
    }
    dc.Detach();
}

TEST_F(ProgramFolderTest, RoutesLinkTheRegisteredPoints) {
    CPointFile pins(&m_Common, CString(kProgramPointFolder) + u"POINTPIN.DAT",
                    m_Common.GetAppPath() + u"SYSTEM\\BITMAP\\");
    ASSERT_GE(pins.GetCount(), 3);
    EXPECT_EQ(pins.CountByCategory(PointCategoryText(POINT_CATEGORY_HOME)), 1);
    const MapPoint home = pins.GetPoint(pins.FindCategory(0, PointCategoryText(POINT_CATEGORY_HOME)));
    // Across the city to the market (the city's hall, the work point, lies a street from home).
    const MapPoint market = pins.GetPoint(pins.FindCategory(0, PointCategoryText(POINT_CATEGORY_SHOPPING)));
    const std::vector<SearchCondition> conditions{SearchCondition{.costMode = 2}};
    ASSERT_EQ(m_Engine.SearchRoute(&home, 0, &market, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                   conditions, 0, nullptr),
              0);
    EXPECT_GT(m_Engine.GetRoutePointCount(), 2);

    // To the far town, in the next first-level mesh: the corridor file is read and fits the road data.
    MapPoint town{};
    m_Common.MeshToPoint(m_Common.MoveMeshCode(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_COLUMNS - 1, 0, 2), 5000,
                         5000, &town);
    ASSERT_EQ(m_Engine.SearchRoute(&home, 0, &town, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR, conditions,
                                   0, nullptr),
              0);
    EXPECT_GT(m_Engine.GetRemainingDistance({0, 0.0}), 90000.0);
}

TEST_F(ProgramFolderTest, TheFactorySettingsHoldEveryKeyWithItsValue) {
    ASSERT_NE(m_Common.m_Config, nullptr);
    const std::vector<FactorySetting> settings = FactorySettings(m_Common);
    EXPECT_EQ(m_Common.m_Config->GetCount(), static_cast<int>(settings.size()));
    for (const FactorySetting& setting : settings) {
        SCOPED_TRACE(testing::Message() << fs::path(setting.key));
        EXPECT_EQ(m_Common.m_Config->GetString(setting.key), setting.value);
    }
    // The factory state: the city in view, car mode, a flat north-up map by day, sound on, the receiver on
    // COM1: (which the host maps to its serial device, or to none).
    MapPoint city{};
    m_Common.MeshToPoint(SAMPLE_WORLD_CITY_MESH, SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y, &city);
    EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), city.x);
    EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_Y"), city.y);
    EXPECT_EQ(m_Common.m_Config->GetString(u"MOVE_TYPE"), u"CAR");
    EXPECT_EQ(m_Common.m_Config->GetString(u"MAP_VIEW_MODE"), u"2D");
    EXPECT_EQ(m_Common.m_Config->GetString(u"MAP_REVOLVES_MODE"), u"NO");
    EXPECT_EQ(m_Common.m_Config->GetString(u"DAY_NIGHT_COND"), u"DAY");
    EXPECT_EQ(m_Common.m_Config->GetString(u"SOUND"), u"YES");
    EXPECT_EQ(m_Common.m_Config->GetString(u"GPS_COM_PORT"), u"COM1:");
    EXPECT_EQ(m_Common.GetLanguage(), 0);
    // No tuning of the navigation controller is left at 0.
    for (const char16_t* tuning :
         {u"REVICE", u"REVICE_MAX", u"REVICE_MIN", u"REROUTE_DIST_FROM_START", u"ROUTE_MATCH_DIST_INIT",
          u"REROUTE_LIMIT", u"REROUTE_FAILURE_LIMIT", u"ROAD_MATCH_ANGLE_LIMIT", u"ROAD_MATCH_DIST_LIMIT",
          u"ROAD_MATCH_IMPORTANCE_ANGLE", u"ROAD_TYPE_HIGHWAY_SPEED", u"ROAD_TYPE_HIGHWAY_LIMIT",
          u"ROAD_TYPE_NORMAL_SPEED", u"ROAD_TYPE_NORMAL_LIMIT", u"ROAD_TYPE_EVENT_INTERVAL",
          u"AREA_SEARCH_RADIUS", u"SEARCH_MAX_AREA", u"MAX_REGIST_POINT_CNT", u"MAX_REGIST_GOAL_CNT"})
        EXPECT_NE(m_Common.m_Config->GetDouble(tuning), 0.0) << fs::path(std::u16string(tuning));
}

TEST_F(ProgramFolderTest, TheFactoryPointFilesAreCopiedIntoTheWorkingFolder) {
    for (const auto& [name, desc] : SampleWorldFactoryPoints(m_Common)) {
        SCOPED_TRACE(testing::Message() << fs::path(name));
        CPointFile points(&m_Common, CString(kProgramPointFolder) + name, CString());
        ASSERT_EQ(points.GetCount(), static_cast<int>(desc.records.size()));
        for (int i = 0; i < points.GetCount(); ++i) {
            EXPECT_EQ(points.GetName(i), desc.records[static_cast<std::size_t>(i)].name);
            EXPECT_EQ(points.GetX(i), desc.records[static_cast<std::size_t>(i)].x);
        }
    }
}

// Every place that the searches list, from the POI file, the travel guide, the telephone file, the address
// file and the factory point files (the shops, restaurants, stations, campsites, roadside stations,
// interchanges, sights, lodgings, halls, districts, chome and houses), can be the goal of a car route: a road
// that the car searches read lies within their reach of it. Each position once, from the middle of the city.
TEST_F(ProgramFolderTest, EveryPlaceTheSearchesListIsTheGoalOfACarRoute) {
    std::vector<ListedPlace> places;
    AddPointLayerPlaces(m_Engine, places);
    AddTelephonePlaces(m_Engine, Device(), places);
    AddAddressPlaces(m_Engine, ADDRESS_LEVEL_PREFECTURE, 0, u"", places);
    for (const auto& [name, desc] : SampleWorldFactoryPoints(m_Common)) {
        CPointFile points(&m_Common, CString(kProgramPointFolder) + name, CString());
        for (int i = 0; i < points.GetCount(); ++i)
            places.push_back({"INIT", points.GetName(i), points.GetPoint(i)});
    }
    std::map<std::string, int> listed;
    for (const ListedPlace& place : places)
        ++listed[place.file];
    for (const char* file : {"POI", "GUIDEBOOK", "TELDATA", "ADDRDATA", "INIT"})
        EXPECT_GT(listed[file], 0) << file;

    const MapPoint city{SAMPLE_WORLD_TOWNS[0].x, SAMPLE_WORLD_TOWNS[0].y};
    const std::vector<SearchCondition> conditions{SearchCondition{.costMode = 2, .roadPreference = 2}};
    std::set<std::pair<std::int32_t, std::int32_t>> routed;
    for (const ListedPlace& place : places) {
        if (!routed.insert({place.position.x, place.position.y}).second)
            continue;
        MapPoint goal = place.position;
        EXPECT_EQ(m_Engine.SearchRoute(&city, 0, &goal, 0, nullptr, nullptr, 0, -1.0, ROUTE_MOVE_CAR,
                                       conditions, 0, nullptr),
                  0)
            << place.file << " " << ToUtf8(place.name) << " (" << goal.x << ", " << goal.y << ")";
    }
}
