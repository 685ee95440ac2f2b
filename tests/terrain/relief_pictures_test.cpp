// Pictures of the relief of the synthetic terrain for a person to look at: the 50-unit grid over the nine
// second-level meshes around the origin, flat and in bird's-eye view, on an 800 x 480 canvas, with missing
// data in light grey. With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there as relief_50_<flat|birdseye>.png.
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/terrain/terrain_scene.h"
#include "tools/writers/synthetic_terrain.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr COLORREF kPictureNoData = RGB(0xc8, 0xc8, 0xc8);

class ReliefPicturesTest : public TerrainScene {
protected:
    ReliefPicturesTest() : TerrainScene(800, 480) {}

    // Pixels whose colour is within one of the colour given in every channel.
    int CountNear(COLORREF colour) const {
        int count = 0;
        for (int y = 0; y < m_Canvas.Height(); ++y) {
            for (int x = 0; x < m_Canvas.Width(); ++x) {
                count += NearColour(m_Canvas.At(x, y), colour) ? 1 : 0;
            }
        }
        return count;
    }
};

} // namespace

TEST_F(ReliefPicturesTest, SyntheticTerrainFlatAndBirdsEye) {
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.SyntheticTerrain(m_Common, MapRect{-10000, 19999, 19999, -10000});
    auto layer = Open(writer, SEA_LEVEL_50_FORM);
    LoadSheet("sheet 1 1\nbrush nodata #c8c8c8\nrecord 0 0\nlayer 22\nitem 0 P brush=nodata\n");

    const CPictureFolder folder("relief_samples");

    // The sea below 0 m takes the table's first colour, level.
    const COLORREF sea = Shaded(layer->GetColorTable().front(), LevelShade());
    m_View.SetBirdsEyeParams(100, 4.0, 1.3);
    for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
        SCOPED_TRACE(mode == MAP_VIEW_FLAT ? "flat" : "bird's-eye");
        Show({4500, 4500}, 0.028, mode);
        ASSERT_EQ(DrawFrame(*layer), 0);
        const int all = m_Canvas.Width() * m_Canvas.Height();
        EXPECT_GT(CountNear(sea), all / 50);
        if (mode == MAP_VIEW_FLAT) {
            // The gap without data, 2000 units square, and nothing else.
            EXPECT_NEAR(m_Canvas.Count(kPictureNoData), 2000 * 0.028 * 2000 * 0.028 * 0.8, 200);
        } else {
            // No ground above the horizon, where the engine paints the sky.
            int sky = 0;
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < m_Canvas.Width(); ++x) {
                    sky += m_Canvas.At(x, y) == kPictureNoData ? 1 : 0;
                }
            }
            EXPECT_EQ(sky, 100 * m_Canvas.Width());
        }
        // The hill's summit stands out of the plain in a colour of its height.
        const COLORREF summit = At(MapPoint{2000, 9000});
        EXPECT_GT(GetRValue(summit) + GetGValue(summit), 200) << std::hex << summit;
        const std::string file = mode == MAP_VIEW_FLAT ? "relief_50_flat.png" : "relief_50_birdseye.png";
        EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
    }
}
