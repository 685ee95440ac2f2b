// The names of the main map stay clear of one another: at every scale over the sample world's city and
// towns, by day and by night, flat and in bird's-eye view, no name the frame draws covers another name or a
// symbol (the frame keeps the box of every name and symbol it draws), and every station is drawn with its
// name before the shops and restaurants around it. Pictures of the views where names met before: 1 km over
// the city, the widest scales over the city, the city's districts up close and its station at 500 m.
#include "engine/poi_layer.h"
#include "map/label_boxes.h"
#include "map/layer_info.h"
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/program_folder.h"
#include "tests/mainmap/main_map_scene.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world_places.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using namespace main_map_test;

namespace {

// What a frame drew: its names, and the pairs where a name covers another name or a symbol.
struct FrameLabels {
    int names = 0;
    int overlaps = 0;
    std::string first; // the first such pair, for the message
};

// The box of a symbol drawn on a screen point, if any.
const LabelBox* SymbolOn(const CLabelBoxes& boxes, POINT at) {
    const std::vector<LabelBox>& drawn = boxes.Boxes();
    const auto found = std::find_if(drawn.begin(), drawn.end(), [at](const LabelBox& box) {
        return box.kind == LabelBoxKind::Symbol && at.x >= box.rect.left && at.x < box.rect.right &&
               at.y >= box.rect.top && at.y < box.rect.bottom;
    });
    return found != drawn.end() ? &*found : nullptr;
}

FrameLabels ReadLabels(const CLabelBoxes& boxes) {
    FrameLabels frame;
    const std::vector<LabelBox>& drawn = boxes.Boxes();
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        frame.names += drawn[i].kind == LabelBoxKind::Name;
        for (std::size_t j = i + 1; j < drawn.size(); ++j) {
            const bool named = drawn[i].kind == LabelBoxKind::Name || drawn[j].kind == LabelBoxKind::Name;
            if (!named || !CLabelBoxes::Overlap(drawn[i].rect, drawn[j].rect))
                continue;
            if (frame.overlaps++ == 0) {
                std::ostringstream text;
                for (const LabelBox* box : {&drawn[i], &drawn[j]}) {
                    text << (box->kind == LabelBoxKind::Name ? " name " : " symbol ") << box->rect.left << ","
                         << box->rect.top << "-" << box->rect.right << "," << box->rect.bottom;
                }
                frame.first = text.str();
            }
        }
    }
    return frame;
}

class MainMapLabelsTest : public MainMapScene {
protected:
    // Every map layer of the sample world at the paths the start-up hands the engine.
    MainMapLabelsTest() { UseProgramDataPaths(m_Common, *m_Engine); }

    // Shows the place at the scale (index of the main map's table) in the view and light of the day, and
    // answers what the frame drew.
    FrameLabels Show(MapPoint place, int scaleNo, int night, int birdView) {
        CDlgMainMap& map = *m_Map;
        map.ShowViewModeButton(TRUE, birdView, 0);
        map.m_Night = night;
        map.m_MapCenter = place;
        // As the scale grid's button of the scale does: the scale and the record of the light, the map drawn.
        map.OnSetScale(scaleNo);
        return ReadLabels(m_Engine->GetLayerInfo()->GetLabelBoxes());
    }
    // Where the point data put the stations whose reading holds the keyword (every one: エキ).
    std::vector<MapPoint> Stations(const char16_t* keyword) {
        CArray<PoiRecord> found;
        const CString index = SampleWorldFolder(ProgramDataReceiver::Poi) + u"POISTA.IDX";
        m_Engine->SearchPoiByKeyword(keyword, u"", index, 0, found);
        std::vector<MapPoint> stations;
        for (int i = 0; i < found.GetSize(); ++i)
            stations.push_back(found[i].position);
        return stations;
    }
    void Picture(const CPictureFolder& folder, const std::string& name) {
        Repaint();
        EXPECT_TRUE(fe.SaveScreenPng((folder / (name + ".png")).string()));
    }
};

} // namespace

TEST_F(MainMapLabelsTest, NoNameCoversAnotherNameOrASymbolAtAnyScaleOverTheCityAndTowns) {
    Run([&] {
        fe.Then([&] {
            m_Map->SetMode(MAP_MODE_OPERATION);
            for (const int birdView : {0, 1}) {
                for (int scaleNo = 0; scaleNo < MAIN_MAP_USER_SCALE_COUNT; ++scaleNo) {
                    int names = 0;
                    for (const int night : {0, 1}) {
                        for (const SampleWorldTown& town : SAMPLE_WORLD_TOWNS) {
                            const FrameLabels frame =
                                Show(MapPoint{town.x, town.y}, scaleNo, night, birdView);
                            names += frame.names;
                            EXPECT_EQ(frame.overlaps, 0)
                                << (birdView ? "bird's-eye" : "flat") << " scale " << scaleNo << " night "
                                << night << " x " << town.x << ":" << frame.first;
                        }
                    }
                    // Names are left out, not the map emptied of them: every view but the closest (160 m
                    // across, between the names of the sample world) shows some.
                    if (scaleNo > 0) {
                        EXPECT_GT(names, 0) << birdView << " " << scaleNo;
                    }
                }
            }
        });
    });
}

TEST_F(MainMapLabelsTest, PicturesOfTheViewsWhereNamesMet) {
    const CPictureFolder folder("main_map_labels");
    const MapPoint city{SAMPLE_WORLD_TOWNS[0].x, SAMPLE_WORLD_TOWNS[0].y};
    const std::vector<MapPoint> cityStation = Stations(u"アオバエキ");
    ASSERT_EQ(cityStation.size(), 1u);
    // The station a little south-west of the middle, where the vehicle's mark would cover it.
    const MapPoint station{cityStation[0].x + 800, cityStation[0].y + 600};
    Run([&] {
        fe.Then([&] {
            m_Map->SetMode(MAP_MODE_OPERATION);
            const struct {
                const char* name;
                int scaleNo;
                int birdView;
                MapPoint at;
            } views[] = {{"1km", 6, 0, city},        {"1km_birdseye", 6, 1, city},
                         {"widest_10", 10, 0, city}, {"widest_11", 11, 0, city},
                         {"districts", 4, 0, city},  {"station_500m", 5, 0, station}};
            for (const int night : {0, 1}) {
                for (const auto& view : views) {
                    Show(view.at, view.scaleNo, night, view.birdView);
                    Picture(folder, std::string("main_map_labels_") + view.name + (night ? "_night" : ""));
                }
            }
        });
    });
}

// Where a station and a shop or restaurant compete for one cell of the label grid, the station is drawn:
// at every scale whose record shows the points, flat and in bird's-eye view, by day and by night, each
// town's station (as the point data hold it) shows its symbol with its name above it, and no shop or
// restaurant whose point lies in the station's cell is drawn. Nor does a district's name take the station's
// room: at 500 m and 1 km the city's district 駅前 lies in the station's cell.
TEST_F(MainMapLabelsTest, EveryStationIsDrawnBeforeTheShopsAndRestaurantsThatShareItsRoom) {
    const std::vector<MapPoint> stations = Stations(u"エキ");
    ASSERT_EQ(stations.size(), std::size(SAMPLE_WORLD_TOWNS));
    int contests = 0;
    Run([&] {
        fe.Then([&] {
            m_Map->SetMode(MAP_MODE_OPERATION);
            for (const MapPoint& station : stations) {
                std::vector<MapPoint> rivals;
                for (const std::uint8_t genre : {POI_GENRE_SHOPPING, POI_GENRE_RESTAURANT}) {
                    CArray<PoiRecord> found;
                    m_Engine->SearchPoiNearby(station, 5000, static_cast<std::int8_t>(genre), 100, found);
                    for (int i = 0; i < found.GetSize(); ++i)
                        rivals.push_back(found[i].position);
                }
                for (const int birdView : {0, 1}) {
                    for (const int night : {0, 1}) {
                        for (int scaleNo = 0; scaleNo < MAIN_MAP_USER_SCALE_COUNT; ++scaleNo) {
                            Show(station, scaleNo, night, birdView);
                            const CLayerInfo& sheet = *m_Engine->GetLayerInfo();
                            const int pos = sheet.GetLayerPosition(LAYER_POI);
                            if (pos < 0)
                                continue;
                            SCOPED_TRACE(testing::Message()
                                         << "station at " << station.x << "," << station.y << " scale "
                                         << scaleNo << " night " << night << " bird's-eye " << birdView);
                            const CLabelBoxes& boxes = sheet.GetLabelBoxes();
                            const POINT at = ScreenOf(station);
                            const LabelBox* symbol = SymbolOn(boxes, at);
                            ASSERT_NE(symbol, nullptr);
                            const bool named = std::any_of(
                                boxes.Boxes().begin(), boxes.Boxes().end(), [&](const LabelBox& box) {
                                    return box.kind == LabelBoxKind::Name && box.rect.left < at.x &&
                                           box.rect.right > at.x && box.rect.bottom == symbol->rect.top;
                                });
                            EXPECT_TRUE(named);
                            const int grid = sheet.GetLabelGrid(pos, sheet.FindItem(pos, SAMPLE_POI_STATION));
                            int column = 0;
                            int row = 0;
                            sheet.GetLabelCell(grid, &station, &column, &row);
                            for (MapPoint rival : rivals) {
                                int rivalColumn = 0;
                                int rivalRow = 0;
                                sheet.GetLabelCell(grid, &rival, &rivalColumn, &rivalRow);
                                if (rivalColumn != column || rivalRow != row)
                                    continue;
                                ++contests;
                                EXPECT_EQ(SymbolOn(boxes, ScreenOf(rival)), nullptr)
                                    << rival.x << "," << rival.y;
                            }
                        }
                    }
                }
            }
        });
    });
    EXPECT_GT(contests, 0);
}
