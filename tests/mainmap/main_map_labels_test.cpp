// The names of the main map stay clear of one another: at every scale over the sample world's city and
// towns, by day and by night, flat and in bird's-eye view, no name the frame draws covers another name or a
// symbol (the frame keeps the box of every name and symbol it draws). Pictures of the views where names met
// before: 1 km over the city, the widest scales over the city, and the city's districts up close.
#include "map/label_boxes.h"
#include "map/layer_info.h"
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/program_folder.h"
#include "tests/mainmap/main_map_scene.h"
#include "tools/writers/sample_world_places.h"

#include <sstream>
#include <string>

using namespace main_map_test;

namespace {

// What a frame drew: its names, and the pairs where a name covers another name or a symbol.
struct FrameLabels {
    int names = 0;
    int overlaps = 0;
    std::string first; // the first such pair, for the message
};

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
    Run([&] {
        fe.Then([&] {
            m_Map->SetMode(MAP_MODE_OPERATION);
            const struct {
                const char* name;
                int scaleNo;
                int birdView;
            } views[] = {{"1km", 6, 0},
                         {"1km_birdseye", 6, 1},
                         {"widest_10", 10, 0},
                         {"widest_11", 11, 0},
                         {"districts", 4, 0}};
            for (const int night : {0, 1}) {
                for (const auto& view : views) {
                    Show(city, view.scaleNo, night, view.birdView);
                    Picture(folder, std::string("main_map_labels_") + view.name + (night ? "_night" : ""));
                }
            }
        });
    });
}
