// Pictures of the sample world for a person to look at: one frame through the engine at each scale of the
// main map's table, flat and in bird's-eye view, by day, by night and in relief; each with its sky above the
// bird's-eye horizon, the relief with heights everywhere, the widest views with their land. With
// MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there as
// sample_world_<column>_<flat|birdseye>[_night|_relief].png, the frames over the city's station as
// sample_world_station_<column>_<flat|birdseye>[_night].png, and those of the places by the water as
// sample_world_place_<n>[_night].png, and those of the lake, the interchanges, the airport and the region's
// east edge as sample_world_spot_<place>_<column>[_night].png.
#include "map/label_boxes.h"
#include "map/layer_info.h"
#include "platform/base/utf8.h"
#include "platform/draw/gdi_png.h"
#include "tests/engine/colour_contrast.h"
#include "tests/engine/engine_scene.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"
#include "tests/fixtures/sample_world_copy.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_directory.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/sample_world_map.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The relief's colour for missing heights, and the sea by day and by night.
constexpr COLORREF kNoHeights = RGB(0xc8, 0xc8, 0xc8);
constexpr COLORREF kSea[] = {RGB(0xaa, 0xd3, 0xf0), RGB(0x1c, 0x30, 0x50)};

// The square of the city map's meshes, in map units: the level-4 meshes (1250 units) of columns and rows
// SAMPLE_WORLD_CITY_FIRST to SAMPLE_WORLD_CITY_LAST of the city's second-level mesh.
constexpr std::int32_t kCityMapFrom = SAMPLE_WORLD_CITY_FIRST * 1250;
constexpr std::int32_t kCityMapTo = (SAMPLE_WORLD_CITY_LAST + 1) * 1250;

class SampleWorldPicturesTest : public EngineScene {
protected:
    SampleWorldPicturesTest() : EngineScene(800, 480) {}

    // The sample world with the main map's scale table and bird's-eye view, and the elevation grids.
    void StartSampleWorld() {
        CopySampleWorld(m_Device);
        m_Engine = std::make_unique<CNaviEngine>(&m_Common);
        UseProgramDataPaths(m_Common, *m_Engine);
        for (const double scale : SAMPLE_WORLD_SCALES) {
            ASSERT_EQ(m_Engine->AddScale(scale), 1);
        }
        m_Engine->SetBirdsEyeParams(100, 4.0, 1.3);
        m_Engine->SetSeaLevel2000Path(CString(SAMPLE_WORLD_SEA_LEVEL_2000_PATH));
        m_Engine->SetSeaLevel500Path(CString(SAMPLE_WORLD_SEA_LEVEL_500_PATH));
        m_Engine->SetSeaLevel50Path(CString(SAMPLE_WORLD_SEA_LEVEL_50_PATH));
        m_Engine->SetSeaLevel5Path(CString(SAMPLE_WORLD_SEA_LEVEL_5_PATH));
    }

    // The city's station as the point data hold it, found by its reading among the stations.
    MapPoint CityStation() {
        CArray<PoiRecord> stations;
        const CString stationIndex = SampleWorldFolder(ProgramDataReceiver::Poi) + u"POISTA.IDX";
        m_Engine->SearchPoiByKeyword(u"アオバエキ", u"", stationIndex, 0, stations);
        EXPECT_EQ(stations.GetSize(), 1);
        return stations.GetSize() > 0 ? stations[0].position : MapPoint{0, 0};
    }

    // Whether a pixel of the colour lies within the square of the given half side around a point.
    bool ColourNear(POINT at, COLORREF colour, int half) const {
        for (int y = at.y - half; y <= at.y + half; ++y) {
            for (int x = at.x - half; x <= at.x + half; ++x) {
                if (x >= 0 && y >= 0 && x < m_Canvas.Width() && y < m_Canvas.Height() &&
                    m_Canvas.At(x, y) == colour) {
                    return true;
                }
            }
        }
        return false;
    }
};

// The points of a line every step map units along it.
std::vector<MapPoint> PointsAlong(const std::vector<LongXY>& line, double step) {
    std::vector<MapPoint> points;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const double dx = line[i + 1].x - line[i].x;
        const double dy = line[i + 1].y - line[i].y;
        const int steps = std::max(1, static_cast<int>(std::hypot(dx, dy) / step));
        for (int s = 0; s < steps; ++s) {
            points.push_back({line[i].x + static_cast<std::int32_t>(std::lround(dx * s / steps)),
                              line[i].y + static_cast<std::int32_t>(std::lround(dy * s / steps))});
        }
    }
    return points;
}

} // namespace

TEST_F(SampleWorldPicturesTest, AFrameAtEachScaleFlatAndBirdsEye) {
    StartSampleWorld();
    const CPictureFolder folder("sample_world");

    const MapPoint city{SAMPLE_WORLD_CITY_X, SAMPLE_WORLD_CITY_Y};
    const char* const rows[] = {".png", "_night.png", "_relief.png"};
    for (int row = 0; row < 3; ++row) {
        ASSERT_EQ(m_Engine->SelectLayerSet(row, 0), 0);
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT - 1; ++column) {
            for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
                Show(city, SAMPLE_WORLD_SCALES[column], mode, mode == MAP_VIEW_BIRDS_EYE ? 30.0 : 0.0);
                ASSERT_EQ(m_Engine->GetScaleIndex(), column);
                m_Canvas.Fill(kWhite);
                ASSERT_EQ(Draw(), 1);
                // The background is filled and something is drawn on it.
                EXPECT_NE(m_Canvas.At(799, 479), kWhite) << column << " " << mode;
                EXPECT_LT(m_Canvas.Count(m_Canvas.At(799, 479)), 800 * 480) << column << " " << mode;
                const CLayerInfo& sheet = *m_Engine->GetLayerInfo();
                if (mode == MAP_VIEW_BIRDS_EYE) {
                    // A sky above the horizon, in the colour that the record gives it.
                    EXPECT_EQ(m_Canvas.At(400, 5), sheet.GetBrushColor(0, 0)) << row << " " << column;
                } else if (row == 2) {
                    // The relief has heights for the whole view (a few pixels at the edges of names and
                    // lines can blend into that grey).
                    EXPECT_LT(m_Canvas.Count(kNoHeights), 20) << column;
                } else if (column >= 10) {
                    // The widest views: the land runs on east of the coast to the view's edge.
                    EXPECT_NE(m_Canvas.At(799, 10), kSea[row]) << row << " " << column;
                    EXPECT_NE(m_Canvas.At(799, 470), kSea[row]) << row << " " << column;
                }
                const std::string file = "sample_world_" + std::to_string(column) +
                                         (mode == MAP_VIEW_BIRDS_EYE ? "_birdseye" : "_flat") + rows[row];
                EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
            }
        }
    }
}

// Over the city the city map is drawn in place of the base map, so it carries the railway itself: at every
// scale that draws the city map, by day and by night, flat and in bird's-eye view, the railway's pen shows
// along the line through the city, at a contrast of at least 3 : 1 (the mark for lines and symbols) with the
// ground around it, and the city's station, where the line ends, sits on it with the track leaving its
// symbol eastwards.
TEST_F(SampleWorldPicturesTest, TheRailwayRunsThroughTheCityWithItsStationOnIt) {
    StartSampleWorld();
    const CPictureFolder folder("sample_world_station");
    const MapPoint station = CityStation();
    const std::vector<LongXY> rail = SampleRailLine();
    ASSERT_EQ(rail.front().x, station.x);
    ASSERT_EQ(rail.front().y, station.y);
    int cityScales = 0;
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(m_Engine->SelectLayerSet(row, 0), 0);
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT - 1; ++column) {
            const double scale = SAMPLE_WORLD_SCALES[column];
            for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
                Show(station, scale, mode, mode == MAP_VIEW_BIRDS_EYE ? 30.0 : 0.0);
                CLayerInfo& sheet = *m_Engine->GetLayerInfo();
                const int city = sheet.GetLayerPosition(LAYER_CITY_MAP);
                if (city < 0) {
                    continue;
                }
                cityScales += row == 0 && mode == MAP_VIEW_FLAT;
                m_Canvas.Fill(kWhite);
                ASSERT_EQ(Draw(), 1);
                const std::string file = "sample_world_station_" + std::to_string(column) +
                                         (mode == MAP_VIEW_BIRDS_EYE ? "_birdseye" : "_flat") +
                                         (row == 1 ? "_night" : "") + ".png";
                EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
                SCOPED_TRACE(file);
                const int item = sheet.FindItem(city, SAMPLE_WORLD_CITY_RAIL);
                ASSERT_GE(item, 0);
                const COLORREF pen = sheet.GetPenColor(city, item);

                // Every 2 pixels along the line where it crosses the city map's meshes, on the screen (in
                // bird's-eye view before the viewer and below the horizon, where the view has room for it)
                // and clear of the names and symbols drawn over it: the pen within 3 pixels of each, and the
                // colours around it, the most common of which is the ground it crosses.
                const CMapViewport& view = *m_Engine->GetViewport();
                const std::vector<LabelBox>& labels = sheet.GetLabelBoxes().Boxes();
                std::vector<std::pair<MapPoint, POINT>> track;
                for (const MapPoint& p : PointsAlong(rail, 2.0 / scale)) {
                    POINT at{};
                    m_Engine->MapToScreen(&p, &at, BIRDS_EYE_CLIP_OFF_SCREEN);
                    const bool onScreen = view.MapToFlatScreen(&p).y < 480 && at.x >= 4 && at.x < 796 &&
                                          at.y >= (mode == MAP_VIEW_BIRDS_EYE ? 140 : 4) && at.y < 476;
                    const bool underLabel =
                        std::any_of(labels.begin(), labels.end(), [&](const LabelBox& box) {
                            return at.x >= box.rect.left - 3 && at.x < box.rect.right + 3 &&
                                   at.y >= box.rect.top - 3 && at.y < box.rect.bottom + 3;
                        });
                    const bool inCity =
                        p.x >= kCityMapFrom && p.x < kCityMapTo && p.y >= kCityMapFrom && p.y < kCityMapTo;
                    if (inCity && onScreen && !underLabel) {
                        track.push_back({p, at});
                    }
                }
                ASSERT_GE(track.size(), 20u);
                int found = 0;
                std::map<COLORREF, int> ground;
                for (const auto& [p, at] : track) {
                    found += ColourNear(at, pen, 3);
                    for (int y = at.y - 3; y <= at.y + 3; ++y) {
                        for (int x = at.x - 3; x <= at.x + 3; ++x) {
                            if (const COLORREF c = m_Canvas.At(x, y); c != pen) {
                                ++ground[c];
                            }
                        }
                    }
                }
                EXPECT_EQ(found, std::ssize(track));
                const auto most =
                    std::max_element(ground.begin(), ground.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
                ASSERT_NE(most, ground.end());
                EXPECT_GE(ContrastRatio(pen, most->first), 3.0) << Hex(pen) << " on " << Hex(most->first);

                // The station's symbol drawn, and the track showing just beyond it.
                POINT at{};
                m_Engine->MapToScreen(&station, &at, BIRDS_EYE_CLIP_OFF_SCREEN);
                std::optional<RECT> symbol;
                for (const LabelBox& box : sheet.GetLabelBoxes().Boxes()) {
                    if (box.kind == LabelBoxKind::Symbol && at.x >= box.rect.left && at.x < box.rect.right &&
                        at.y >= box.rect.top && at.y < box.rect.bottom) {
                        symbol = box.rect;
                    }
                }
                ASSERT_TRUE(symbol.has_value());
                const double clear =
                    std::hypot(symbol->right - symbol->left, symbol->bottom - symbol->top) / 2;
                const bool beside = std::any_of(track.begin(), track.end(), [&](const auto& point) {
                    const double away = std::hypot(point.second.x - at.x, point.second.y - at.y);
                    return away > clear + 2 && away < clear + 12 && ColourNear(point.second, pen, 2);
                });
                EXPECT_TRUE(beside);
            }
        }
    }
    // 10 m to 1 km.
    EXPECT_EQ(cityScales, 7);
}

// The places of the shores and waters, each where a road brings its visitors, and the city's hall of the
// factory points, at the 500 m scale by day and by night with a ring around each: on land, the water of
// the base map not under them. With MAPLARK_SAMPLE_DIR the PNGs stay as
// sample_world_place_<n>[_night].png.
TEST_F(SampleWorldPicturesTest, ThePlacesByTheWaterStandOnLand) {
    StartSampleWorld();
    const CPictureFolder folder("sample_world_place");
    const char16_t* const names[] = {u"桜井湖キャンプ場", u"桜井湖",   u"青葉湾",
                                     u"青葉海浜公園",     u"緑川の滝", u"青葉市役所"};
    CPen ring(PS_SOLID, 3, RGB(230, 0, 120));
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(m_Engine->SelectLayerSet(row, 0), 0);
        for (std::size_t n = 0; n < std::size(names); ++n) {
            const MapPoint place = SampleWorldPlaceNamed(names[n]).position;
            Show(place, 0.2, MAP_VIEW_FLAT, 0.0);
            m_Canvas.Fill(kWhite);
            ASSERT_EQ(Draw(), 1);
            EXPECT_FALSE(ColourNear(POINT{400, 240}, kSea[row], 2))
                << ToUtf8(CString(names[n])) << " " << row;
            CPen* old = m_Dc.SelectObject(&ring);
            CGdiObject* brush = m_Dc.SelectStockObject(NULL_BRUSH);
            m_Engine->DrawCircleAt(&m_Dc, &place, 12);
            m_Dc.SelectObject(brush);
            m_Dc.SelectObject(old);
            const std::string file =
                "sample_world_place_" + std::to_string(n) + (row == 1 ? "_night" : "") + ".png";
            EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
        }
    }
}

// The lake with the roads that end at its shore, four interchanges with their names beside the expressway
// over their ramps (the city's, where the expressway begins, and the far town's, where it ends), the river's
// bridges where the roads cross it and its banks where the roads that would run along it end, and the
// airport on its open ground, at 100 m, 500 m and 2 km by day and by night; and the region's east edge at
// 2, 5 and 10 km, where the wide map ends the expressway at the far town's interchange as the detailed maps
// do.
// With MAPLARK_SAMPLE_DIR the PNGs stay as sample_world_spot_<place>_<column>[_night].png.
TEST_F(SampleWorldPicturesTest, TheLakeTheInterchangesAndTheAirportAtTheirRoads) {
    StartSampleWorld();
    const CPictureFolder folder("sample_world_spot");
    const struct {
        const char* file;
        MapPoint at;
        std::vector<int> columns;
    } spots[] = {{"lake", {92000, 13500}, {2, 4, 6}},
                 {"aoba_ic", SampleWorldPlaceNamed(u"青葉IC").position, {2, 4, 6}},
                 {"matsubara_ic", SampleWorldPlaceNamed(u"松原IC").position, {2, 4, 6}},
                 {"sakurai_ic", SampleWorldPlaceNamed(u"桜井IC").position, {2, 4, 6}},
                 {"higashihama_ic", SampleWorldPlaceNamed(u"東浜IC").position, {2, 4, 6}},
                 {"river_city", {7250, 8500}, {2, 4, 6}},
                 {"river_33000", {33000, 12500}, {2, 4, 6}},
                 {"river_42000", {41800, 12500}, {2, 4, 6}},
                 {"river_86000", {86000, 15000}, {2, 4, 6}},
                 {"airport", SampleWorldPlaceNamed(u"青葉空港").position, {2, 4, 6}},
                 {"east_edge", {SAMPLE_WORLD_COLUMNS * 10000, 5200}, {6, 7, 8}}};
    for (int row = 0; row < 2; ++row) {
        ASSERT_EQ(m_Engine->SelectLayerSet(row, 0), 0);
        for (const auto& spot : spots) {
            for (const int column : spot.columns) {
                Show(spot.at, SAMPLE_WORLD_SCALES[column], MAP_VIEW_FLAT, 0.0);
                m_Canvas.Fill(kWhite);
                ASSERT_EQ(Draw(), 1);
                const std::string file = "sample_world_spot_" + std::string(spot.file) + "_" +
                                         std::to_string(column) + (row == 1 ? "_night" : "") + ".png";
                EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
            }
        }
    }
}
