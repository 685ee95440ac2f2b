// Pictures for a person to look at: a synthetic road network and a route along it over the base-map sample
// town, at three scales, flat and in bird's-eye view, drawn as the map frame draws them (the route inside
// pass 'l', after the layers' own lines). With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there.
#include "platform/draw/gdi_png.h"
#include "road/road_network.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/route_builder.h"
#include "tests/map/vector_layer_scene.h"
#include "tests/route/route_test_support.h"
#include "tools/writers/road_network_generator.h"
#include "tools/writers/vector_map_sample.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr COLORREF kRouteInner = RGB(0x3c, 0x8c, 0xff);
constexpr COLORREF kHighwayInner = RGB(0x9a, 0x4c, 0xe0);

// The sample sheet with the road layer added to each of its records: every level with a casing in the
// street view, the levels up to 4 in the town view, up to 3 in the region view; node names in the street
// view.
std::string RoadStyleSheet() {
    std::string sheet(SampleStyleSheet());
    const std::string pens = R"(pen hwcase #2f6f3f width=7
pen hw #6fcf7f width=5
pen natcase #a05010 width=6
pen nat #f0a040 width=4
pen prefcase #a08020 width=5
pen pref #f8e070 width=3
pen streetcase #9090a0 width=4
pen street #ffffff width=2
pen lane #b0b0c0
font node 12 outlined face=ＭＳ ゴシック
)";
    const std::string roads[] = {
        R"(layer 52
item 5 l pen=lane
item 4 l pen=street pen2=streetcase
item 3 L pen=pref pen2=prefcase
item 2 L pen=nat pen2=natcase
item 1 L pen=hw pen2=hwcase
item 6 C font=node text=#303030 outline=#ffffff visible=4
)",
        R"(layer 52
item 4 l pen=lane
item 3 L pen=pref pen2=prefcase
item 2 L pen=nat pen2=natcase
item 1 L pen=hw pen2=hwcase
)",
        R"(layer 52
item 3 L pen=lane
item 2 L pen=nat
item 1 L pen=hw
)",
    };
    sheet.insert(sheet.find("record "), pens);
    // Each record's road layer goes after the record's own layers, before the next record line.
    std::size_t at = sheet.find("record ");
    for (const std::string& road : roads) {
        const std::size_t next = sheet.find("record ", at + 1);
        const std::size_t end = next == std::string::npos ? sheet.size() : next;
        sheet.insert(end, road);
        at = end + road.size();
    }
    return sheet;
}

class RoadRoutePicturesTest : public VectorLayerScene {
protected:
    RoadRoutePicturesTest() : VectorLayerScene(800, 480) {}

    // One frame as the engine facade draws it: every layer of the record pass by pass, the route after the
    // layers of pass 'l'.
    void DrawFrame(CBaseMap& base, CRoadNetwork& road, const RouteShape& shape) {
        InitLabels();
        // Texts leave the map around their letters as it is (the node dots set the background colour).
        m_Dc.SetBkMode(TRANSPARENT);
        base.PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP);
        const int mode = m_View.GetMode();
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            for (int pos = 0; pos < m_Sheet->GetLayerCount(); ++pos) {
                const int id = m_Sheet->GetLayerId(pos);
                if (id == LAYER_BASE_MAP) {
                    base.DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass, 1);
                } else if (id == LAYER_ROAD) {
                    EXPECT_EQ(road.DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass), 1);
                }
            }
            if (pass == 'l') {
                std::int32_t hint = 0;
                EXPECT_EQ(m_Engine.DrawRoute(&m_Dc, &m_View, m_RouteInner, m_RouteOuter, 0, &shape, &hint),
                          0);
            }
        }
        base.EndDraw();
    }

    CTestRouteEngine m_Engine{&m_Common};
    CPen m_RouteCase{PS_SOLID, 11, RGB(0x10, 0x30, 0x90)};
    CPen m_Route{PS_SOLID, 7, kRouteInner};
    CPen m_HighwayRoute{PS_SOLID, 7, kHighwayInner};
    CPen m_SectionRoute{PS_SOLID, 7, RGB(0xff, 0x80, 0xc0)};
    const RoutePenTable m_RouteInner{&m_Route, &m_HighwayRoute, &m_SectionRoute, &m_SectionRoute};
    const RoutePenTable m_RouteOuter{&m_RouteCase, &m_RouteCase, &m_RouteCase, &m_RouteCase};
};

} // namespace

TEST_F(RoadRoutePicturesTest, RoadsAndARouteOverTheSampleTownAtThreeScalesFlatAndBirdsEye) {
    SampleBaseMap(533946, 3, 3).Write(m_Device, kBasePath);
    RoadNetworkDesc desc;
    desc.meshColumns = 3;
    desc.meshRows = 3;
    desc.minDensity = 3;
    desc.maxDensity = 5;
    GenerateRoadNetwork(desc, m_Device);
    LoadSheet(RoadStyleSheet());
    CMeshLayer::BuildVehicleMarks();
    CBaseMap base(&m_Common, CString(kBasePath));
    CRoadNetwork road(&m_Common, CString(kRoadDataPath), CString(kRoadNamePath));

    // A route from the south-west of the middle mesh across it to the north-east, by the shortest way.
    std::vector<RoadMeshModel> meshes;
    for (int row = 0; row < desc.meshRows; ++row) {
        for (int column = 0; column < desc.meshColumns; ++column) {
            meshes.push_back(GeneratedRoadMesh(desc, column, row));
        }
    }
    const std::vector<RoadLinkRef> links =
        ShortestLinkPath(meshes, MapPoint{4000, 7000}, MapPoint{26000, 23000});
    ASSERT_FALSE(links.empty());
    m_Engine.ResetRoutes(1);
    m_Engine.m_Routes[0] = RouteThroughLinks(meshes, links);

    const CPictureFolder folder("road_route_samples");

    const MapPoint centre{17000, 15500};
    const struct {
        const char* name;
        int column;
        double scale;
    } views[] = {{"street", 0, 0.2}, {"town", 1, 0.06}, {"region", 2, 0.025}};
    for (const auto& view : views) {
        std::vector<RouteShape> shapes;
        ASSERT_EQ(m_Engine.MakeRouteShapes(view.scale, shapes), 0);
        for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
            SCOPED_TRACE(std::string(view.name) + (mode == MAP_VIEW_BIRDS_EYE ? " bird's-eye" : " flat"));
            SelectColumn(view.column);
            Show(centre, view.scale, mode, mode == MAP_VIEW_BIRDS_EYE ? 20.0 : 0.0);
            Clear();
            DrawFrame(base, road, shapes[0]);
            EXPECT_GT(m_Canvas.Count(kRouteInner) + m_Canvas.Count(kHighwayInner), 500);
            const std::string file = std::string("road_route_") + view.name +
                                     (mode == MAP_VIEW_BIRDS_EYE ? "_birdseye.png" : "_flat.png");
            EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
        }
    }
}
