// Pictures of the made-up country of the wide scales for a person to look at: the middle map over 3 x 3
// first-level meshes with one of them missing from the file, and the top map's one block, flat and in
// bird's-eye view, on a background of the sea's colour. The meshes missing from the middle map, the one
// among the nine and all those around them, are filled as sea by the layer itself. With
// MAPLARK_SAMPLE_DIR=<folder> the PNGs stay there.
#include "platform/draw/gdi_png.h"
#include "tests/fixtures/picture_folder.h"
#include "tests/map/wide_map_scene.h"
#include "tools/writers/vector_map_sample.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr COLORREF kSampleSea = RGB(0xaa, 0xd3, 0xf0);
constexpr COLORREF kSampleLand = RGB(0xf2, 0xef, 0xe6);

class WideMapPicturesTest : public WideMapScene {
protected:
    WideMapPicturesTest() : WideMapScene(800, 480) {}
};

} // namespace

TEST_F(WideMapPicturesTest, MiddleAndTopMapsFlatAndBirdsEye) {
    SampleMiddleMap(5339, 3, 3, {5541}).Write(m_Device, kMiddlePath);
    SampleTopMap().Write(m_Device, kTopPath);
    LoadSheet(SampleWideStyleSheet());
    CMiddleMap middle(&m_Common, CString(kMiddlePath));
    CTopMap top(&m_Common, CString(kTopPath));

    const CPictureFolder folder("wide_map_samples");

    // The middle map around the middle of mesh 5440, the centre of the nine; the top map around the origin.
    const struct {
        const char* name;
        int column;
        MapPoint centre;
        double scale;
    } views[] = {{"middle", 0, {60000, 80000}, 0.0025}, {"top", 1, {45000, 0}, 0.00042}};
    for (const auto& view : views) {
        for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
            SelectColumn(view.column);
            Show(view.centre, view.scale, mode, mode == MAP_VIEW_BIRDS_EYE ? 20.0 : 0.0);
            m_Canvas.Fill(kSampleSea);
            DrawWideFrame(&middle, &top);
            EXPECT_GT(m_Canvas.Count(kSampleLand), m_Canvas.Width() * m_Canvas.Height() / 4) << view.name;
            const std::string file = std::string(view.name) + "_map" +
                                     (mode == MAP_VIEW_BIRDS_EYE ? "_birdseye.png" : "_flat.png");
            EXPECT_TRUE(WriteBitmapPng(m_Canvas.bitmap, (folder / file).string()));
        }
    }
    // The mesh missing among the nine, the north-eastern one, is all sea on a white background.
    SelectColumn(0);
    Show({140000, 160000}, 0.0105);
    Clear();
    DrawWideFrame(&middle, nullptr);
    EXPECT_EQ(m_Canvas.Count(kSampleSea), m_Canvas.Width() * m_Canvas.Height());
}
