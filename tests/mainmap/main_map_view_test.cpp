// Where the map is drawn: the map centre kept inside the map area, the drawing routine chosen by state, mode
// and panel, the view restored when the map closes on a found route, the compass needle, and the settings'
// stored copy.
#include "platform/draw/gdi_png.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "tests/mainmap/main_map_scene.h"
#include "tests/platform/draw/gdi_test_canvas.h"

#include <filesystem>

using namespace main_map_test;

namespace {

class MainMapViewTest : public MainMapScene {
protected:
    // Redraws the map image and answers where the map centre lands on the screen.
    POINT CentreAfterRedraw() {
        m_Map->RedrawMapImage();
        return ScreenOf(m_Map->m_MapCenter);
    }
};

} // namespace

TEST_F(MainMapViewTest, TheCentreStaysInsideTheMapArea) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            CDC* dc = map.m_SkinMapImage->GetDrawDC();
            map.m_MapCenter = MapPoint{1500000, 0};
            map.RedrawMap(dc, 1500000, 0);
            EXPECT_EQ(map.m_MapCenter.x, MAP_AREA_MAX_X);
            map.m_MapCenter = MapPoint{5, -2000000};
            map.RedrawMap(dc, 5, -2000000);
            EXPECT_EQ(map.m_MapCenter.x, 5);
            EXPECT_EQ(map.m_MapCenter.y, MAP_AREA_MIN_Y);
            // A centre inside the area is drawn as asked and not written back.
            map.m_MapCenter = MapPoint{7, 7};
            map.RedrawMap(dc, 0, 0);
            EXPECT_EQ(map.m_MapCenter.x, 7);
            map.m_MapCenter = City();
        });
    });
}

TEST_F(MainMapViewTest, TheDrawingRoutineFollowsStateModeAndPanel) {
    Run([&] {
        fe.Then([&] {
            CDlgMainMap& map = *m_Map;
            // Guidance north up: the vehicle in the middle; with the enlarged crossing open, in the middle of
            // the left half; closed, in the middle again.
            map.m_NaviState = NAVI_STATE_GUIDANCE;
            map.SetMode(MAP_MODE_GUIDANCE);
            map.m_PanelKind = PANEL_CROSS;
            EXPECT_EQ(CentreAfterRedraw().x, 400);
            EXPECT_EQ(CentreAfterRedraw().y, 240);
            map.m_PanelKind = PANEL_CROSS_ZOOM;
            map.m_PanelOpen = 1;
            EXPECT_EQ(CentreAfterRedraw().x, 200);
            map.m_PanelOpen = 0;
            EXPECT_EQ(CentreAfterRedraw().x, 400);
            // Heading up puts the vehicle lower, at y 295.
            map.m_Revolve = 1;
            EXPECT_EQ(CentreAfterRedraw().y, 295);
            map.m_Revolve = 0;
            // Tracking while the map scrolls draws nothing: the view stays where it was.
            map.m_PanelOpen = 1;
            CentreAfterRedraw();
            map.m_NaviState = NAVI_STATE_TRACKING;
            map.SetMode(MAP_MODE_SCROLL);
            EXPECT_EQ(CentreAfterRedraw().x, 200);
            // With no navigation the whole screen is the map.
            map.m_NaviState = NAVI_STATE_NONE;
            EXPECT_EQ(CentreAfterRedraw().x, 400);
            // A search on the current-position screen draws only after a paint or a settings load.
            map.m_NaviState = NAVI_STATE_GUIDANCE;
            map.SetMode(MAP_MODE_GUIDANCE);
            map.m_PanelKind = PANEL_CROSS_ZOOM;
            CentreAfterRedraw();
            map.m_NaviState = NAVI_STATE_SEARCH;
            map.SetMode(MAP_MODE_CURRENT_POSITION);
            EXPECT_EQ(CentreAfterRedraw().x, 200);
            map.m_MapRedraw = 1;
            EXPECT_EQ(CentreAfterRedraw().x, 400);
            EXPECT_EQ(map.m_MapRedraw, 0);
            map.m_NaviState = NAVI_STATE_TRACKING;
        });
    });
}

TEST_F(MainMapViewTest, ClosingOnAFoundRouteKeepsTheViewFromBeforeTheSearch) {
    const MapPoint city = City();
    // The view before the search; the overview shows the route flat and heading-up whatever it was.
    const struct {
        int birdView;
        int revolve;
        const char16_t* viewMode;
        const char16_t* revolves;
    } cases[] = {{1, 1, u"BIRDVIEW", u"YES"}, {0, 0, u"2D", u"NO"}, {0, 1, u"2D", u"YES"}};
    for (const auto& c : cases) {
        Run([&] {
            fe.Then([&] {
                CDlgMainMap& map = *m_Map;
                map.m_SavedBirdView = c.birdView;
                map.m_SavedRevolve = c.revolve;
                map.m_SavedScaleNo = 4;
                map.m_SavedMapCenter = city;
                map.m_MapCenter = MapPoint{city.x + 5000, city.y};
                map.m_BirdView = 0;
                map.ApplyViewMode(0, 1);
                map.m_NaviState = NAVI_STATE_SEARCH;
                map.SetMode(MAP_MODE_ROUTE_INFO);
            });
        });
        EXPECT_EQ(m_Common.m_Config->GetInt(u"LAST_VIEW_X"), city.x);
        EXPECT_EQ(Get(u"MAP_VIEW_MODE"), CString(c.viewMode));
        EXPECT_EQ(Get(u"MAP_REVOLVES_MODE"), CString(c.revolves));
    }
}

TEST_F(MainMapViewTest, CloseMainMapBacksUpTheSettingsScrambled) {
    const std::filesystem::path stored = s_Device->HostPath(u"\\Storage Card\\tmp\\SYSCONFIG.DAT");
    std::filesystem::remove(stored);
    m_Map = std::make_unique<CDlgMainMap>(&m_Common, m_Engine.get(), nullptr);
    m_Map->ResetResumeState();
    fe.Then([&] { m_Map->CloseMainMap(); });
    EXPECT_EQ(m_Map->DoModal(), 1);
    ASSERT_TRUE(std::filesystem::exists(stored));
    const std::string plain =
        CDeviceFiles::ReadHostFile(s_Device->HostPath(u"\\Storage Card\\tmp\\CONFIG.DAT"));
    EXPECT_EQ(CDeviceFiles::ReadHostFile(stored), ScrambleConfigFile(plain));
}

TEST_F(MainMapViewTest, TheCompassNeedlePointsNorthOnTheTurnedMap) {
    const CPictureFolder folder("main_map_compass");
    const struct {
        double heading;
        POINT red;  // a point of the red north half
        POINT pale; // a point of the white or grey south half
    } cases[] = {
        {0.0, {20, 8}, {20, 32}},   // north up the screen
        {90.0, {8, 20}, {32, 20}},  // the map turned right: north points left
        {450.0, {8, 20}, {32, 20}}, // the same after a whole turn
        {-90.0, {32, 20}, {8, 20}}, // turned left: north points right
    };
    for (const auto& c : cases) {
        TestCanvas canvas(40, 40, RGB(0, 0, 0));
        CDC dc;
        dc.Attach(canvas.dc);
        CDlgMainMap::DrawCompassNeedle(&dc, 0, 0, 40, 40, c.heading);
        dc.Detach();
        const COLORREF north = canvas.At(c.red.x, c.red.y);
        EXPECT_TRUE(north == 0x3833EE || north == 0x302EB3) << c.heading;
        const COLORREF south = canvas.At(c.pale.x, c.pale.y);
        EXPECT_TRUE(south == 0xFFFFFF || south == 0xB3B3B3) << c.heading;
        EXPECT_TRUE(WriteBitmapPng(
            canvas.bitmap,
            (folder / ("compass_" + std::to_string(static_cast<int>(c.heading)) + ".png")).string()));
    }
}

TEST_F(MainMapViewTest, TheSkinPathsAndTheOnesegSwitch) {
    Set(u"ONESEG_USE", u"yes");
    Run([&] {
        fe.Then([&] {
            CString path = u"old";
            EXPECT_TRUE(m_Map->GetSkinBitmapPath(&path, CString()).IsEmpty());
            EXPECT_EQ(m_Map->GetSkinBitmapPath(&path, u"a.bmp"),
                      m_Common.GetAppPath() + u"SYSTEM\\BITMAP\\a.bmp");
            EXPECT_FALSE(m_Map->m_SkinBtnOneseg->IsVisible());
            EXPECT_FALSE(m_Map->m_SkinPicSep[1]->IsVisible());
        });
    });
    Set(u"ONESEG_USE", u"YES");
    Run([&] {
        fe.Then([&] {
            EXPECT_TRUE(m_Map->m_SkinBtnOneseg->IsVisible());
            EXPECT_TRUE(m_Map->m_SkinPicSep[1]->IsVisible());
        });
    });
}
