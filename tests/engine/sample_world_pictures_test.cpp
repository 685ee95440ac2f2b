// Pictures of the sample world for a person to look at: one frame through the engine at each scale of the
// main map's table, flat and in bird's-eye view, by day, by night and in relief; each with its sky above the
// bird's-eye horizon, the relief with heights everywhere, the widest views with their land. With
// MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there as
// sample_world_<column>_<flat|birdseye>[_night|_relief].png.
#include "map/layer_info.h"
#include "platform/draw/gdi_png.h"
#include "tests/engine/engine_scene.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/fixtures/program_folder.h"
#include "tools/writers/sample_world.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The relief's colour for missing heights, and the sea by day and by night.
constexpr COLORREF kNoHeights = RGB(0xc8, 0xc8, 0xc8);
constexpr COLORREF kSea[] = {RGB(0xaa, 0xd3, 0xf0), RGB(0x1c, 0x30, 0x50)};

class SampleWorldPicturesTest : public EngineScene {
protected:
    SampleWorldPicturesTest() : EngineScene(800, 480) {}
};

} // namespace

TEST_F(SampleWorldPicturesTest, AFrameAtEachScaleFlatAndBirdsEye) {
    WriteSampleWorld(m_Device);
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
