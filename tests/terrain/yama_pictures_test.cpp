// Pictures of the raster mountain map for a person to look at: the synthetic terrain's map at the 5000-unit
// level on an 800 x 480 view, plain and with relief shading from the 50-unit grid over the same terrain, one
// tile damaged so that its place shows the notice. With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there as
// yama_<plain|shaded>.png.
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/terrain/yama_scene.h"

#include <cstdlib>
#include <filesystem>

namespace {

class YamaPicturesTest : public YamaScene {
protected:
    YamaPicturesTest() : YamaScene(800, 480) {}
};

} // namespace

TEST_F(YamaPicturesTest, SyntheticTerrainPlainAndShaded) {
    // The view: x -8333 .. 18333, y -5000 .. 15000, in tiles of 150 x 120 pixels.
    const MapPoint centre{5000, 5000};
    const double scale = 0.03;
    CYamaTileFileWriter tiles(YAMA_MODE_GM3, centre, 140, 115);
    tiles.SyntheticTerrain(MapRect{-8333, 15000, 18333, -5000});
    tiles.declaredLengths[{11, 10}] = 0; // x -5000 .. 0, y 10000 .. 15000
    WriteTiles(tiles);
    CElevationFileWriter grid(SEA_LEVEL_50_FORM);
    grid.SyntheticTerrain(m_Common, MapRect{-10000, 19999, 19999, -10000});
    grid.Write(m_Device, kGridPath);
    CSeaLevel50 heights(&m_Common, CString(kGridPath));

    const CPictureFolder folder("yama_samples");
    m_Dc.SetBkMode(TRANSPARENT);

    // The damaged tile's place: 150 x 120 pixels from (100, 0), grey with the notice.
    const RECT damaged{100, 0, 250, 120};
    DrawYama(centre, scale, YAMA_MODE_GM3, 1, &heights);
    EXPECT_EQ(m_Canvas.At(101, 1), kMissingGrey);
    EXPECT_GT(CountDarkIn(damaged), 50);
    const COLORREF sea = PaletteColour(SyntheticYamaPalette()[YAMA_MAP_SEA]);
    EXPECT_GT(m_Canvas.Count(sea), 800 * 10);
    // Contour lines show green with the shading off.
    EXPECT_GT(m_Canvas.Count(RGB(0, 220, 0)), 500);
    const int plainWhite = m_Canvas.Count(kWhite);
    EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / "yama_plain.png").string()));
    const std::vector<COLORREF> plain = CanvasPixels();

    m_Yama.SetShading(1);
    DrawYama(centre, scale, YAMA_MODE_GM3, 1, &heights);
    EXPECT_NE(CanvasPixels(), plain);
    // The land takes the colours of its heights; brown contour lines stay.
    EXPECT_LT(m_Canvas.Count(kWhite), plainWhite / 20);
    EXPECT_EQ(m_Canvas.Count(RGB(0, 220, 0)), 0);
    EXPECT_GT(CountDarkIn(damaged), 50);
    EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / "yama_shaded.png").string()));
}
