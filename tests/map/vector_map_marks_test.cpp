// Marks of the base and city maps: arrows turned with the view, symbols, the shadow phase and the label
// cells they keep.
#include "tests/map/vector_layer_scene.h"

namespace {

constexpr COLORREF kArrow = RGB(0x00, 0x00, 0xff);
constexpr COLORREF kDot = RGB(0xff, 0x00, 0x00);
constexpr int kArrowKind = 260;
constexpr int kSymbolKind = 250;
constexpr int kKinds = 261;

class VectorMapMarksTest : public VectorLayerScene {
protected:
    VectorMapMarksTest() { CMeshLayer::BuildVehicleMarks(); }

    // The arrow's pixels where the vehicle mark of the index would be, drawn with the same objects.
    RECT ExpectedArrow(int index, POINT at) {
        TestCanvas canvas(m_Canvas.Width(), m_Canvas.Height());
        CDC dc;
        dc.Attach(canvas.dc);
        CPen pen(PS_SOLID, 1, kArrow);
        CBrush brush(kArrow);
        dc.SelectObject(&pen);
        dc.SelectObject(&brush);
        POINT points[32];
        const int count = CMeshLayer::PlaceVehicleMark(index, at, points, 32);
        dc.Polygon(points, count);
        dc.Detach();
        return canvas.BoundsOf(kArrow);
    }
};

} // namespace

TEST_F(VectorMapMarksTest, BaseMapArrowTurnsWithTheRoundedViewRotationAndSymbolsIgnoreTheHeading) {
    CVectorMapWriter map(MeshInfoForm::Base, kKinds);
    map.Mark(533946, kArrowKind, 5000, 5000, 90);
    map.Mark(533946, kSymbolKind, 4000, 5000, 90); // code 250: the symbol, whatever the heading
    map.Write(m_Device, kBasePath);
    LoadSheet(R"(
sheet 1 1
pen arrowpen #0000ff
brush arrow #0000ff
symbol dot hot=2,2 image=dot
record 0 0
layer 2
item 260 M pen=arrowpen brush=arrow grid=-1
item 250 M symbol=dot grid=-1
)",
              DotSymbolBlobs(kDot));
    CBaseMap layer(&m_Common, CString(kBasePath));
    struct Case {
        double rotation;
        int index;
    };
    for (const Case& c : {Case{30.4, 60}, Case{359.6, 90}, Case{0.0, 90}}) {
        Clear();
        Show({5000, 5000}, 0.02, MAP_VIEW_FLAT, c.rotation);
        DrawFrame(nullptr, &layer);
        const POINT centre{kWidth / 2, kHeight / 2};
        const RECT expected = ExpectedArrow(c.index, centre);
        EXPECT_EQ(m_Canvas.BoundsOf(kArrow), expected) << c.rotation;
        const POINT dot = Screen({4000, 5000});
        EXPECT_EQ(m_Canvas.At(dot.x, dot.y), kDot);
        EXPECT_EQ(m_Canvas.At(dot.x - 2, dot.y - 2), kDot);
        EXPECT_NE(m_Canvas.At(dot.x - 3, dot.y - 3), kDot);
    }
}

TEST_F(VectorMapMarksTest, BaseMapBirdsEyeLeavesOutMarksAboveTheTopAndTheirCells) {
    // At 0.625 pixels per unit a map unit north is half a pixel up: 260 units above the centre is flat row
    // -10, 262 units row -11. Both lie in the label grid (cells of 96 units north), in cells of their own.
    CVectorMapWriter map(MeshInfoForm::Base, kKinds);
    map.Mark(533946, kSymbolKind, 5000, 5260, 0);
    map.Mark(533946, kSymbolKind, 5100, 5262, 0);
    map.Write(m_Device, kBasePath);
    LoadSheet(R"(
sheet 1 1
symbol dot hot=2,2 image=dot
record 0 0 cells=2:48
layer 2
item 250 M symbol=dot grid=2
)",
              DotSymbolBlobs(kDot));
    CBaseMap layer(&m_Common, CString(kBasePath));
    Show({5000, 5000}, 0.625);
    ASSERT_EQ(Screen({5000, 5260}).y, -10);
    ASSERT_EQ(Screen({5100, 5262}).y, -11);
    m_View.SetMode(MAP_VIEW_BIRDS_EYE);
    DrawFrame(nullptr, &layer);
    const MapPoint drawn{5000, 5260};
    const MapPoint left{5100, 5262};
    EXPECT_EQ(m_Sheet->IsLabelCellUsed(2, &drawn), 1);
    EXPECT_EQ(m_Sheet->IsLabelCellUsed(2, &left), 0);
}

TEST_F(VectorMapMarksTest, CityMarkWithASecondBrushAndAGridIsDrawnOnceInPhaseZero) {
    // Phase 0 draws the mark and takes its cell, so phase 1 (2 pixels up and left) finds the cell used.
    // Without a grid both phases draw it.
    CVectorMapWriter map(MeshInfoForm::Common, kKinds);
    const std::uint32_t mesh = CityMesh(5000, 5000);
    map.Mark(mesh, kSymbolKind, 8 * 200, 8 * 200, 0);
    map.Write(m_Device, kCityPath);
    CCityMap layer(&m_Common, CString(kCityPath));
    const MapPoint at{5200, 5200};
    for (const int grid : {2, -1}) {
        LoadSheet(std::string(R"(
sheet 1 1
brush shade #707070
symbol dot hot=2,2 image=dot
record 0 0 cells=2:48
layer 1
item 250 M symbol=dot brush2=shade grid=)") +
                      std::to_string(grid) + "\n",
                  DotSymbolBlobs(kDot));
        Clear();
        Show({5000, 5000}, 0.2);
        DrawFrame(&layer, nullptr);
        const POINT p = Screen(at);
        const RECT drawn = m_Canvas.BoundsOf(kDot);
        const RECT once{p.x - 2, p.y - 2, p.x + 3, p.y + 3};
        const RECT twice{p.x - 4, p.y - 4, p.x + 3, p.y + 3};
        EXPECT_EQ(drawn, grid >= 0 ? once : twice) << "grid " << grid;
    }
}
