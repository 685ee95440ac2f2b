// A picture of points of interest over the sample town for a person to look at: the base map with the
// symbols and names of the sample points, at the street and town levels. With MAPLARK_SAMPLE_DIR=<folder>
// the PNGs stay there as poi_<level>.png.
#include "map/base_map.h"
#include "platform/draw/gdi_png.h"
#include "tests/engine/poi_scene.h"
#include "tests/fixtures/picture_folder.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/vector_map_sample.h"

#include <cstdlib>
#include <filesystem>

namespace {

class PoiPicturesTest : public PoiScene {
protected:
    PoiPicturesTest() : PoiScene(800, 480) {}
};

} // namespace

TEST_F(PoiPicturesTest, SamplePointsOverTheSampleTown) {
    const char16_t* basePath = u"\\Storage Card\\MAP\\MAPDATA.DAT";
    SampleBaseMap(533946, 3, 3).Write(m_Device, basePath);
    const CPoiDataWriter points = SamplePoiData(533946, 3, 3, 120);
    WriteBytes(kDataPath, points.Bytes());
    m_Layer = std::make_unique<CPoiProbe>(&m_Common, CString(kDataPath));
    LoadSheet(std::string(SampleStyleSheet()) + SamplePoiStyle(), SamplePoiSymbols());
    CMeshLayer::BuildVehicleMarks();
    CBaseMap base(&m_Common, CString(basePath));

    const CPictureFolder folder(m_Device.Base() / "samples");

    const MapPoint centre{15000, 15000}; // the middle of the nine meshes
    const struct {
        const char* name;
        int column;
        double scale;
    } levels[] = {{"street", 0, 0.2}, {"town", 1, 0.06}};
    CDC* dc = CDC::FromHandle(m_Canvas.dc);
    for (const auto& level : levels) {
        ASSERT_EQ(m_Sheet->SelectLayerSet(0, level.column), 0);
        Show(centre, level.scale);
        m_Canvas.Fill(kWhite);
        const MapRect& area = m_View.m_MapRect;
        m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
        base.PrepareDraw(&m_View, m_Sheet.get(), LAYER_BASE_MAP);
        EXPECT_EQ(m_Layer->PrepareDraw(&m_View, m_Sheet.get()), 0);
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            base.DrawMap(dc, &m_View, m_Sheet.get(), MAP_VIEW_FLAT, 0, pass, 1);
            m_Layer->Draw(dc, &m_View, m_Sheet.get(), MAP_VIEW_FLAT, 0, pass);
        }
        m_Layer->EndDraw();
        base.EndDraw();
        // Station marks show, with their blue middles.
        EXPECT_GT(m_Canvas.Count(RGB(30, 80, 200)), 50) << level.name;
        const std::filesystem::path file = folder / (std::string("poi_") + level.name + ".png");
        ASSERT_TRUE(WriteBitmapPng(m_Canvas.bitmap, file.string()));
    }
}
