// The layers' shared drawing helpers: the GDI objects of an item for a pass, label placement and drawing,
// and the meshes covering the view.
#include "map/map_viewport.h"
#include "map/mesh_layer.h"
#include "tests/map/style_sheet_test_support.h"
#include "tests/platform/gdi_test_canvas.h"

namespace {

constexpr std::string_view kSheet = R"(
pen    road    #808080 width=3
pen    casing  #202020 width=5 style=dashes pattern=0x33
pen    fence   #000000 style=none
brush  park    #a0e0a0
brush  shade   #404040
font   town    14 face=Sans
record 0 0
layer 10
item 1 P pen=road brush=park pen2=casing brush2=shade
item 2 P pen=road
item 3 P
item 4 L pen=road pen2=casing
item 5 L pen=fence
item 6 M pen=road brush=park
item 7 M
item 8 C font=town brush=park brush2=shade
item 9 C brush=park
)";

class LayerDrawingTest : public StyleSheetTest {
protected:
    void SetUp() override {
        m_sheet = Load(kSheet);
        ASSERT_EQ(m_sheet->SelectLayerSet(0, 0), 0);
        m_dc.Attach(m_canvas.dc);
    }
    void TearDown() override { m_dc.Detach(); }

    HGDIOBJ Current(UINT type) const { return GetCurrentObject(m_canvas.dc, type); }

    // Outputs start as sentinels, so that a test sees which ones were written.
    struct Outputs {
        CPen* pen;
        CBrush* brush;
        CFont* font;
        int style = -100;
        std::int8_t pattern = -100;
    };

    int Select(char pass, int item, int primary, Outputs& out) {
        return m_layer.SelectDrawObjects(m_sheet.get(), pass, &m_dc, 0, item, primary, &out.pen, &out.brush,
                                         &out.font, 0, &out.style, &out.pattern);
    }

    Outputs Untouched() { return Outputs{&m_sentinelPen, &m_sentinelBrush, &m_sentinelFont}; }

    std::unique_ptr<CLayerInfo> m_sheet;
    TestCanvas m_canvas{40, 40};
    CDC m_dc;
    CMeshLayer m_layer;
    CPen m_sentinelPen;
    CBrush m_sentinelBrush;
    CFont m_sentinelFont;
};

TEST_F(LayerDrawingTest, AreasUseTheFirstOrSecondPenAndBrush) {
    Outputs out = Untouched();
    EXPECT_EQ(Select('P', 0, 1, out), 1);
    EXPECT_EQ(out.pen, m_sheet->GetPen(0, 0));
    EXPECT_EQ(out.brush, m_sheet->GetFillBrush(0, 0));
    EXPECT_EQ(Current(OBJ_PEN), out.pen->m_hObject);
    EXPECT_EQ(Current(OBJ_BRUSH), out.brush->m_hObject);

    out = Untouched();
    EXPECT_EQ(Select('p', 0, 0, out), 1);
    EXPECT_EQ(out.pen, m_sheet->GetSecondPen(0, 0));
    EXPECT_EQ(out.brush, m_sheet->GetSecondBrush(0, 0));
    EXPECT_EQ(Current(OBJ_BRUSH), out.brush->m_hObject);
    EXPECT_EQ(out.font, &m_sentinelFont);

    // A pen without a brush: the pen and the null brush.
    out = Untouched();
    EXPECT_EQ(Select('P', 1, 1, out), 1);
    EXPECT_EQ(out.brush, nullptr);
    EXPECT_EQ(Current(OBJ_PEN), m_sheet->GetPen(0, 1)->m_hObject);
    EXPECT_EQ(Current(OBJ_BRUSH), GetStockObject(NULL_BRUSH));

    // Neither: nothing to draw, and nothing selected.
    out = Untouched();
    EXPECT_EQ(Select('P', 2, 1, out), 0);
    EXPECT_EQ(out.pen, nullptr);
    EXPECT_EQ(out.brush, nullptr);
    EXPECT_EQ(Current(OBJ_PEN), m_sheet->GetPen(0, 1)->m_hObject);
}

TEST_F(LayerDrawingTest, LinesUseThePenWithItsStyleAndPattern) {
    Outputs out = Untouched();
    EXPECT_EQ(Select('L', 3, 0, out), 1);
    EXPECT_EQ(out.pen, m_sheet->GetSecondPen(0, 3));
    EXPECT_EQ(out.style, STYLE_PEN_DASHES);
    EXPECT_EQ(out.pattern, 0x33);
    EXPECT_EQ(out.brush, &m_sentinelBrush); // lines leave the brush alone
    EXPECT_EQ(Current(OBJ_PEN), out.pen->m_hObject);

    out = Untouched();
    EXPECT_EQ(Select('l', 3, 1, out), 1);
    EXPECT_EQ(out.pen, m_sheet->GetPen(0, 3));
    EXPECT_EQ(out.style, STYLE_PEN_SOLID);
    EXPECT_EQ(out.pattern, 0);

    // A pen of style "none" has no object: nothing to draw.
    out = Untouched();
    EXPECT_EQ(Select('L', 4, 1, out), 0);
    EXPECT_EQ(out.pen, nullptr);
    EXPECT_EQ(out.style, STYLE_PEN_NONE);
}

TEST_F(LayerDrawingTest, MarksAreDrawnOnlyInThePrimaryPhase) {
    Outputs out = Untouched();
    EXPECT_EQ(Select('m', 5, 0, out), 0);
    EXPECT_EQ(out.pen, &m_sentinelPen);
    EXPECT_EQ(out.brush, &m_sentinelBrush);

    EXPECT_EQ(Select('M', 5, 1, out), 1);
    EXPECT_EQ(Current(OBJ_PEN), m_sheet->GetPen(0, 5)->m_hObject);
    EXPECT_EQ(Current(OBJ_BRUSH), m_sheet->GetFillBrush(0, 5)->m_hObject);

    // A mark without pen or brush still draws, with the null objects.
    out = Untouched();
    EXPECT_EQ(Select('M', 6, 1, out), 1);
    EXPECT_EQ(out.pen, nullptr);
    EXPECT_EQ(Current(OBJ_PEN), GetStockObject(NULL_PEN));
    EXPECT_EQ(Current(OBJ_BRUSH), GetStockObject(NULL_BRUSH));
}

TEST_F(LayerDrawingTest, TextsNeedTheFontOfThePrimaryPhase) {
    Outputs out = Untouched();
    EXPECT_EQ(Select('C', 7, 0, out), 0);
    EXPECT_EQ(out.font, nullptr);
    EXPECT_EQ(out.brush, m_sheet->GetSecondBrush(0, 7));

    out = Untouched();
    EXPECT_EQ(Select('c', 7, 1, out), 1);
    EXPECT_EQ(out.font, m_sheet->GetFont(0, 7));
    EXPECT_EQ(out.brush, m_sheet->GetFillBrush(0, 7));
    EXPECT_EQ(Current(OBJ_FONT), out.font->m_hObject);
    EXPECT_EQ(Current(OBJ_BRUSH), out.brush->m_hObject);

    out = Untouched();
    EXPECT_EQ(Select('C', 8, 1, out), 0); // a brush but no font
    EXPECT_EQ(out.font, nullptr);
}

TEST_F(LayerDrawingTest, OtherPassLettersSelectNothing) {
    Outputs out = Untouched();
    const HGDIOBJ pen = Current(OBJ_PEN);
    EXPECT_EQ(Select('X', 0, 1, out), 1);
    EXPECT_EQ(out.pen, &m_sentinelPen);
    EXPECT_EQ(Current(OBJ_PEN), pen);
}

// A view of 800 x 480 pixels at 0.01 pixels per map unit spans 80000 x 60000 map units around its centre.
TEST_F(LayerDrawingTest, VisibleMeshRangeCoversTheGrownMapRectangle) {
    CMapViewport view(&m_common);
    const CRect screen(0, 0, 800, 480);
    const CPoint centreScreen(400, 240);
    const MapPoint centre{5000, 5000}; // the middle of mesh 533946
    view.SetViewport(&screen, &centreScreen, &centre, 0.01, 0.0);
    const MapRect map = view.m_MapRect;
    ASSERT_NEAR(map.left, -35000, 2);
    ASSERT_NEAR(map.top, 35000, 2);

    struct Case {
        int xMargin;
        int yMargin;
        std::int32_t minColumn, minRow, maxColumn, maxRow;
    };
    for (const Case& c : {Case{0, 0, -4, -3, 4, 3}, Case{6000, 6000, -5, -4, 5, 4}}) {
        std::uint32_t mesh = 0;
        std::int32_t x = 0, y = 0, minColumn = 0, minRow = 0, maxColumn = 0, maxRow = 0;
        EXPECT_EQ(m_layer.GetVisibleMeshRange(&view, 2, &mesh, &x, &y, &minColumn, &minRow, &maxColumn,
                                              &maxRow, c.xMargin, 0, 0, c.yMargin),
                  1);
        EXPECT_EQ(mesh, 533946u);
        EXPECT_EQ(x, 5000);
        EXPECT_EQ(y, 5000);
        EXPECT_EQ(minColumn, c.minColumn) << c.xMargin;
        EXPECT_EQ(minRow, c.minRow) << c.yMargin;
        EXPECT_EQ(maxColumn, c.maxColumn) << c.xMargin;
        EXPECT_EQ(maxRow, c.maxRow) << c.yMargin;
        const MapRect& grown = view.m_GrownMapRect;
        EXPECT_EQ(grown.left, map.left - c.xMargin);
        EXPECT_EQ(grown.top, map.top + c.yMargin);
        EXPECT_EQ(grown.right, map.right + c.xMargin);
        EXPECT_EQ(grown.bottom, map.bottom - c.yMargin);
    }
}

} // namespace
