#include "common/navi_common.h"
#include "map/mesh_layer.h"
#include "map/vector_map_drawing.h"
#include "map/vector_map_items.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/vector_map_writer.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFill = RGB(200, 40, 40);
constexpr COLORREF kEdge = RGB(20, 20, 220);

// A record copied into a block of exactly its size, so that reading past it is caught by the sanitizer.
class ExactRecord {
public:
    explicit ExactRecord(const ByteVector& bytes) : m_Bytes(new std::uint8_t[bytes.size()]) {
        std::copy(bytes.begin(), bytes.end(), m_Bytes.get());
        const MeshKind kind{'P', 1, m_Bytes.get(), m_Bytes.get() + bytes.size()};
        CShortRecordReader reader(kind);
        EXPECT_TRUE(reader.NextArea(area));
    }
    ShortArea area{};

private:
    std::unique_ptr<std::uint8_t[]> m_Bytes;
};

class VectorMapDrawingTest : public testing::Test {
protected:
    VectorMapDrawingTest() {
        // 0.01 pixels per map unit: a 10000-unit mesh is 100 pixels wide and 80 high, its south-west corner
        // at the centre of the screen.
        const CRect screen(0, 0, 200, 200);
        const CPoint middle(100, 100);
        const MapPoint centre{0, 0};
        m_View.SetViewport(&screen, &middle, &centre, 0.01, 0.0);
        m_Dc.Attach(m_Canvas.dc);
        m_Dc.SelectObject(&m_Pen);
        m_Dc.SelectObject(&m_Brush);
    }
    ~VectorMapDrawingTest() override { m_Dc.Detach(); }

    void DrawArea(const ExactRecord& record) {
        const CMeshPlacement place(m_View, 0, 0, 0);
        POINT buffer[16];
        DrawAreaRecord(m_Dc, m_View, place, VertexPrecision::Flat, record.area, &m_Pen, buffer);
    }

    CNaviCommon m_Common;
    CMapViewport m_View{&m_Common};
    TestCanvas m_Canvas{200, 200};
    CDC m_Dc;
    CPen m_Pen{PS_SOLID, 1, kEdge};
    CBrush m_Brush{kFill};
};

} // namespace

TEST_F(VectorMapDrawingTest, FlaggedEdgesAloneAreOutlined) {
    // Screen square x 110..190, y 28..92; flags: bottom 1, right 0, top 1; the closing left edge has none.
    const ExactRecord square(ShortAreaRecord(ShortRect(1000, 1000, 9000, 9000), {1, 0, 1}));
    DrawArea(square);
    EXPECT_EQ(m_Canvas.At(150, 60), kFill);
    EXPECT_EQ(m_Canvas.At(150, 92), kEdge); // edge 0-1
    EXPECT_NE(m_Canvas.At(189, 60), kEdge); // edge 1-2
    EXPECT_EQ(m_Canvas.At(150, 28), kEdge); // edge 2-3
    EXPECT_NE(m_Canvas.At(110, 60), kEdge); // the closing edge 3-0
}

TEST_F(VectorMapDrawingTest, AreaWithoutFlagsIsOutlinedAllRound) {
    const ExactRecord square(ShortAreaRecord(ShortRect(1000, 1000, 9000, 9000)));
    DrawArea(square);
    EXPECT_EQ(m_Canvas.At(150, 60), kFill);
    EXPECT_EQ(m_Canvas.At(110, 60), kEdge);
    EXPECT_EQ(m_Canvas.At(150, 28), kEdge);
}

TEST_F(VectorMapDrawingTest, BirdsEyeCutKeepsFlagsWithTheirEdges) {
    // The area reaches far below the near line, so the cut adds points to the outline; the flags must still
    // name the stored edges and never be read past their end (the record ends right after them).
    const ExactRecord tall(
        ShortAreaRecord({{-4000, -20000}, {4000, -20000}, {4000, 5000}, {-4000, 5000}}, {0, 0, 1}));
    m_View.SetMode(MAP_VIEW_BIRDS_EYE);
    DrawArea(tall);
    const RECT edge = m_Canvas.BoundsOf(kEdge);
    // Only the top edge is outlined: one horizontal run of pixels, above the middle of the screen.
    EXPECT_GT(edge.right - edge.left, 10);
    EXPECT_LE(edge.bottom - edge.top, 2);
    EXPECT_LT(edge.bottom, 100);
    EXPECT_GT(m_Canvas.Count(kFill), 0);
}

TEST_F(VectorMapDrawingTest, PlacementOfWholeAndFineRecordPoints) {
    m_View.SetScale(10.0); // ten pixels per map unit
    const CMeshPlacement eighths(m_View, 3, -2, 3);
    // 12 eighths = 1.5 units: whole form 1, fine form 1.5; -12 eighths truncates toward zero to -1.
    EXPECT_EQ(eighths.Flat(12, 0).x, 100 + (3 + 1) * 10);
    EXPECT_EQ(eighths.Fine(12, 0).x, 100 + 45);
    EXPECT_EQ(eighths.Flat(-12, 0).x, 100 + (3 - 1) * 10);
    EXPECT_EQ(eighths.Flat(0, 16).y, 100 - (-2 + 2) * 8);
    const MapPoint absolute = eighths.Absolute(-12, 16);
    EXPECT_EQ(absolute.x, 3 - 1);
    EXPECT_EQ(absolute.y, -2 + 2);

    const CMeshPlacement units(m_View, 0, 0, 0);
    m_View.m_CenterScreen.Offset(-2, -2); // a shadow shift applies at once
    EXPECT_EQ(units.Flat(1, 1).x, 98 + 10);
    EXPECT_EQ(units.Flat(1, 1).y, 98 - 8);
}

TEST_F(VectorMapDrawingTest, ArrowMarkIndexTurnsWithTheRoundedViewRotation) {
    struct Case {
        int heading;
        double rotation;
        int index;
    };
    const Case cases[] = {
        {90, 30.4, 60}, {90, 359.6, 90}, {90, 0.0, 90},   {10, 30.5, 339},
        {0, -0.6, 0},   {0, -1.6, 1},    {-30, 0.0, 330}, {725, 0.0, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArrowMarkIndex(c.heading, c.rotation), c.index) << c.heading << " at " << c.rotation;
    }
    // Headings and rotations far outside a turn still name one of the 360 polygons.
    for (const double rotation : {1e12, -1e12, -725.2}) {
        for (const int heading : {-32768, 32767}) {
            const int index = ArrowMarkIndex(heading, rotation);
            EXPECT_GE(index, 0);
            EXPECT_LT(index, 360);
        }
    }
}

TEST_F(VectorMapDrawingTest, ArrowMarkIsTheVehicleMarkAtTheIndex) {
    CMeshLayer::BuildVehicleMarks();
    POINT buffer[32];
    m_View.SetRotation(30.4);
    DrawArrowMark(m_Dc, m_View, POINT{100, 100}, 90, buffer, 16);
    POINT expected[16];
    const int count = CMeshLayer::PlaceVehicleMark(60, POINT{100, 100}, expected, 16);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(buffer[i].x, expected[i].x);
        EXPECT_EQ(buffer[i].y, expected[i].y);
    }
    EXPECT_GT(m_Canvas.Count(kFill), 0);
    // A buffer too small for the mark draws nothing.
    m_Canvas.Fill(kWhite);
    DrawArrowMark(m_Dc, m_View, POINT{100, 100}, 90, buffer, 3);
    EXPECT_EQ(m_Canvas.Count(kFill), 0);
}

TEST_F(VectorMapDrawingTest, MeshSquareCoversTheWholeMesh) {
    POINT buffer[8];
    m_Dc.SelectStockObject(NULL_PEN);
    FillMeshSquare(m_Dc, m_View, CMeshPlacement(m_View, -5000, -5000, 0), 10000, buffer);
    const RECT filled = m_Canvas.BoundsOf(kFill);
    EXPECT_EQ(filled.left, 50);
    EXPECT_EQ(filled.right, 150);
    EXPECT_EQ(filled.top, 60);
    EXPECT_EQ(filled.bottom, 140);
}

TEST_F(VectorMapDrawingTest, LineStylesFourAndFiveDrawDashesAndTicksFromThePatternByte) {
    const POINT line[] = {{0, 50}, {60, 50}};
    // Style 4, pattern 0x35: dashes and gaps of 5 pixels (the low four bits).
    DrawStyledLine(m_Dc, m_Common, m_View, line, 2, 4, 0x35);
    EXPECT_EQ(m_Canvas.At(2, 50), kEdge);
    EXPECT_NE(m_Canvas.At(7, 50), kEdge);
    EXPECT_EQ(m_Canvas.At(12, 50), kEdge);
    EXPECT_NE(m_Canvas.At(17, 50), kEdge);

    // Style 5, the same byte: ticks of half-length 3 (the high four bits) every 5 pixels, the first half an
    // interval from the start.
    m_Canvas.Fill(kWhite);
    DrawStyledLine(m_Dc, m_Common, m_View, line, 2, 5, 0x35);
    EXPECT_EQ(m_Canvas.At(2, 48), kEdge);
    EXPECT_EQ(m_Canvas.At(7, 52), kEdge);
    EXPECT_NE(m_Canvas.At(4, 48), kEdge);
    EXPECT_NE(m_Canvas.At(5, 50), kEdge); // no line along the ticks

    // Any other style: the polyline itself.
    m_Canvas.Fill(kWhite);
    DrawStyledLine(m_Dc, m_Common, m_View, line, 2, 0, 0x35);
    EXPECT_EQ(m_Canvas.At(7, 50), kEdge);
    EXPECT_EQ(m_Canvas.At(40, 50), kEdge);
}

TEST_F(VectorMapDrawingTest, TextOfARecordIsHalfItsByteLength) {
    const ByteVector bytes = TextRecord(1, 2, u"緑町x", 5);
    const ShortText text{1, 2, 5, bytes.data() + 5};
    EXPECT_EQ(RecordText(text), CString(u"緑町"));
}
