// Pictures of the sample town for a person to look at: the base map with the city map over its middle, at
// three scales, flat and in bird's-eye view. With MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there.
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/map/vector_layer_scene.h"
#include "tools/writers/vector_map_sample.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class VectorMapPicturesTest : public VectorLayerScene {
protected:
    VectorMapPicturesTest() : VectorLayerScene(800, 480) {}
};

} // namespace

TEST_F(VectorMapPicturesTest, SampleTownAtThreeScalesFlatAndBirdsEye) {
    SampleBaseMap(533946, 3, 3).Write(m_Device, kBasePath);
    SampleCityMap(533957, 2, 5, 2, 5).Write(m_Device, kCityPath);
    LoadSheet(SampleStyleSheet());
    CMeshLayer::BuildVehicleMarks();
    CBaseMap base(&m_Common, CString(kBasePath));
    CCityMap city(&m_Common, CString(kCityPath));

    const CPictureFolder folder("vector_map_samples");

    // Near the middle of mesh 533957, the centre of the 3 x 3 meshes, on the east edge of the city map: at
    // the street level the base map shows where the city map has no meshes.
    const MapPoint centre{17000, 15500};
    const struct {
        const char* name;
        int column;
        double scale;
    } views[] = {{"street", 0, 0.2}, {"town", 1, 0.06}, {"region", 2, 0.025}};
    for (const auto& view : views) {
        for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
            SelectColumn(view.column);
            Show(centre, view.scale, mode, mode == MAP_VIEW_BIRDS_EYE ? 20.0 : 0.0);
            Clear();
            DrawFrame(&city, &base);
            // Something of the map covers most of the picture.
            EXPECT_LT(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height() / 2) << view.name;
            const std::string file = std::string("vector_map_") + view.name +
                                     (mode == MAP_VIEW_BIRDS_EYE ? "_birdseye.png" : "_flat.png");
            EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
        }
    }
}
