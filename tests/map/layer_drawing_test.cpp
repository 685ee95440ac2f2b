// The layers' shared drawing helpers: the GDI objects of an item for a pass, label placement and drawing,
// and the meshes covering the view.
#include "map/map_viewport.h"
#include "map/mesh_layer.h"
#include "tests/map/style_sheet_test_support.h"
#include "tests/platform/draw/gdi_test_canvas.h"
#include "tools/writers/bmp_writer.h"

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

// Labels against a 20 x 10 symbol with its hot spot at the top-left corner, and against the 16 x 16 pin
// whose hot spot is the middle of its bottom edge.
class LabelPlacementTest : public StyleSheetTest {
protected:
    void SetUp() override {
        StyleBlobs blobs;
        const std::string box = WriteBmp(20, 10, 24, [](int, int) { return RGB(0, 0, 0); });
        const std::string pin = WriteBmp(16, 16, 24, [](int, int) { return RGB(0, 0, 0); });
        blobs["box"] = std::vector<std::uint8_t>(box.begin(), box.end());
        blobs["pin"] = std::vector<std::uint8_t>(pin.begin(), pin.end());
        std::string text =
            "symbol box hot=0,0 image=box\nsymbol pin hot=8,16 image=pin\nrecord 0 0\nlayer 10\n";
        for (int code : kCodes) {
            text += "item " + std::to_string(code) + " M symbol=box place=" + std::to_string(code) +
                    " place2=33\n";
        }
        text += "item " + std::to_string(kPinItem) + " M symbol=pin place=53\n";
        m_sheet = Load(text, blobs);
        ASSERT_EQ(m_sheet->SelectLayerSet(0, 0), 0);
        m_box = m_sheet->GetSymbol(0, 0);
        ASSERT_NE(m_box, nullptr);
    }

    // 1 and the rectangle, or 0, for the item of that placement code.
    int Place(int code, CSprite* symbol, int which, RECT* out) {
        const int item = m_sheet->FindItem(0, code);
        POINT anchor{100, 50};
        return m_layer.PlaceLabel(m_sheet.get(), 0, item, 30, 12, symbol, &anchor, which, out);
    }

    static constexpr int kCodes[] = {11, 22, 33, 44, 55, 15, 51, 7, 10, 16, 60, 99, -1};
    static constexpr int kPinItem = 200;
    std::unique_ptr<CLayerInfo> m_sheet;
    CSprite* m_box = nullptr;
    CMeshLayer m_layer;
};

TEST_F(LabelPlacementTest, DigitsPlaceTheLabelAroundTheSymbol) {
    // Anchor (100, 50), label 30 x 12, symbol box (100, 50)-(120, 60).
    const struct {
        int code;
        RECT expected;
    } cases[] = {
        {11, {70, 60, 100, 72}},  // left of it, below it
        {22, {100, 48, 130, 60}}, // its left edge, its bottom edge
        {33, {95, 49, 125, 61}},  // centred both ways
        {44, {90, 50, 120, 62}},  // its right edge, its top edge
        {55, {120, 38, 150, 50}}, // right of it, above it
        {15, {120, 60, 150, 72}}, // right of it, below it
        {51, {70, 38, 100, 50}},  // left of it, above it
    };
    for (const auto& c : cases) {
        RECT rect{};
        EXPECT_EQ(Place(c.code, m_box, 0, &rect), 1) << c.code;
        EXPECT_EQ(CRect(rect), CRect(c.expected)) << c.code;
    }
}

TEST_F(LabelPlacementTest, CodesWithoutBothDigitsGiveNoLabel) {
    for (int code : {7, 10, 16, 60, 99, -1}) {
        RECT rect{1, 2, 3, 4};
        EXPECT_EQ(Place(code, m_box, 0, &rect), 0) << code;
        EXPECT_EQ(CRect(rect), CRect(1, 2, 3, 4)) << code;
    }
    RECT rect{};
    POINT anchor{0, 0};
    EXPECT_EQ(m_layer.PlaceLabel(m_sheet.get(), 0, 99, 10, 10, nullptr, &anchor, 0, &rect),
              0); // no such item
}

TEST_F(LabelPlacementTest, WithoutSymbolTheAnchorIsThePointToPlaceAround) {
    RECT rect{};
    EXPECT_EQ(Place(33, nullptr, 0, &rect), 1);
    EXPECT_EQ(CRect(rect), CRect(85, 44, 115, 56));
    // The second placement (33 for every item) when asked for with which 1, and only then.
    EXPECT_EQ(Place(11, nullptr, 1, &rect), 1);
    EXPECT_EQ(CRect(rect), CRect(85, 44, 115, 56));
    EXPECT_EQ(Place(11, nullptr, 2, &rect), 1);
    EXPECT_EQ(CRect(rect), CRect(70, 50, 100, 62));
}

TEST_F(LabelPlacementTest, PinLabelStandsCentredAboveThePin) {
    // Code 53 against a 16 x 16 pin whose hot spot is (8, 16): centred on the anchor's x, its bottom edge
    // 16 pixels above the anchor.
    const int item = m_sheet->FindItem(0, kPinItem);
    CSprite* pin = m_sheet->GetSymbol(0, item);
    ASSERT_NE(pin, nullptr);
    POINT anchor{100, 50};
    RECT rect{};
    EXPECT_EQ(m_layer.PlaceLabel(m_sheet.get(), 0, item, 30, 12, pin, &anchor, 0, &rect), 1);
    EXPECT_EQ(CRect(rect), CRect(100 - 15, 50 - 16 - 12, 100 + 15, 50 - 16));
}

// An anchor projected far beyond the screen, up to the integer limits, places no label where its rectangle
// leaves the range of screen coordinates, whatever the placement.
TEST_F(LabelPlacementTest, AnchorsAtTheIntegerLimitsPlaceNoLabelOutsideTheirRange) {
    const POINT anchors[] = {{INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}};
    for (const POINT at : anchors) {
        for (const int code : {11, 22, 33, 44, 55}) {
            POINT anchor = at;
            RECT rect{1, 2, 3, 4};
            EXPECT_EQ(m_layer.PlaceLabel(m_sheet.get(), 0, m_sheet->FindItem(0, code), 30, 12, m_box, &anchor,
                                         0, &rect),
                      0)
                << at.x << "," << at.y << " code " << code;
            EXPECT_EQ(CRect(rect), CRect(1, 2, 3, 4));
        }
    }
    // Close to the limit a label that still fits is placed.
    POINT anchor{INT_MAX - 100, INT_MIN + 100};
    RECT rect{};
    EXPECT_EQ(Place(33, nullptr, 0, &rect), 1);
    EXPECT_EQ(
        m_layer.PlaceLabel(m_sheet.get(), 0, m_sheet->FindItem(0, 33), 30, 12, nullptr, &anchor, 0, &rect),
        1);
    EXPECT_EQ(CRect(rect), CRect(INT_MAX - 115, INT_MIN + 94, INT_MAX - 85, INT_MIN + 106));
}

// Labels drawn on a white canvas: red text, a blue outline for the outlined font, green boxes.
class LabelDrawingTest : public StyleSheetTest {
protected:
    void SetUp() override {
        m_sheet = Load(R"(
font plain 16 face=Sans
font halo 16 outlined face=Sans
brush green #00ff00
record 0 0
layer 10
item 1 C font=plain text=#ff0000 outline=#0000ff place=33
item 2 C font=halo text=#ff0000 outline=#0000ff place=33
item 3 C font=plain text=#ff0000 place=-1
)");
        ASSERT_EQ(m_sheet->SelectLayerSet(0, 0), 0);
        m_dc.Attach(m_canvas.dc);
        m_dc.SetBkMode(TRANSPARENT);
        m_dc.SelectObject(m_sheet->GetFont(0, 0));
        m_box.CreateSolidBrush(RGB(0, 255, 0));
    }
    void TearDown() override {
        m_dc.SelectStockObject(SYSTEM_FONT);
        m_dc.Detach();
    }

    void Draw(int item, const CString& text, int boxFlag, CBrush* box) {
        POINT anchor{100, 30};
        m_layer.DrawLabel(m_sheet.get(), &m_dc, 0, item, boxFlag, nullptr, box, text, &anchor, 0);
    }

    // Where a label of the text is placed with code 33 around (100, 30).
    CRect Expected(const CString& text) {
        const CSize extent = m_dc.GetTextExtent(text);
        return CRect(100 - extent.cx / 2, 30 - extent.cy / 2, 100 - extent.cx / 2 + extent.cx,
                     30 - extent.cy / 2 + extent.cy);
    }

    // The text is drawn smoothed: its pixels are shades between the colours.
    static bool Reddish(COLORREF c) { return GetRValue(c) > GetBValue(c) + 64 && GetGValue(c) < 128; }
    static bool Bluish(COLORREF c) { return GetBValue(c) > GetRValue(c) + 64 && GetGValue(c) < 128; }
    int Count(bool (*match)(COLORREF)) const {
        int count = 0;
        for (int y = 0; y < m_canvas.Height(); ++y) {
            for (int x = 0; x < m_canvas.Width(); ++x) {
                count += match(m_canvas.At(x, y)) ? 1 : 0;
            }
        }
        return count;
    }
    RECT Inked() const {
        return m_canvas.BoundsWhere([](COLORREF c) { return c != RGB(255, 255, 255); });
    }

    bool Inside(const RECT& inner, const CRect& outer) {
        return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
               inner.bottom <= outer.bottom;
    }

    std::unique_ptr<CLayerInfo> m_sheet;
    TestCanvas m_canvas{200, 60};
    CDC m_dc;
    CBrush m_box;
    CMeshLayer m_layer;
};

TEST_F(LabelDrawingTest, TextIsDrawnInTheItemsColourInItsPlace) {
    Draw(0, u"Ab", 0, &m_box);
    const RECT inked = Inked();
    EXPECT_GT(inked.right, inked.left);
    EXPECT_TRUE(Inside(inked, Expected(u"Ab")));
    EXPECT_GT(Count(Reddish), 0);
    EXPECT_EQ(Count(Bluish), 0);                  // plain font: no outline
    EXPECT_EQ(m_canvas.Count(RGB(0, 255, 0)), 0); // box flag 0: no box
}

TEST_F(LabelDrawingTest, LabelsAtTheIntegerLimitsDrawNothing) {
    for (const POINT at :
         {POINT{INT_MAX - 10, INT_MAX - 4}, POINT{INT_MIN + 10, INT_MIN + 4}, POINT{INT_MAX, 30}}) {
        for (const int item : {0, 1}) {
            POINT anchor = at;
            m_layer.DrawLabel(m_sheet.get(), &m_dc, 0, item, 1, nullptr, &m_box, u"Ab", &anchor, 0);
        }
    }
    EXPECT_EQ(m_canvas.Count(RGB(255, 255, 255)), m_canvas.Width() * m_canvas.Height());
}

TEST_F(LabelDrawingTest, BoxIsGrownAroundTheLabel) {
    Draw(0, u"Ab", 1, &m_box);
    const CRect label = Expected(u"Ab");
    EXPECT_EQ(CRect(m_canvas.BoundsOf(RGB(0, 255, 0))),
              CRect(label.left - 3, label.top - 2, label.right + 1, label.bottom + 1));
    EXPECT_GT(Count(Reddish), 0);

    m_canvas.Fill(RGB(255, 255, 255));
    Draw(0, u"Ab", 1, nullptr); // no brush: no box
    EXPECT_EQ(m_canvas.Count(RGB(0, 255, 0)), 0);
    EXPECT_GT(Count(Reddish), 0);
}

TEST_F(LabelDrawingTest, OutlinedFontDrawsTheOutlineColourAroundTheText) {
    Draw(0, u"Ab", 0, nullptr);
    const RECT plain = Inked();
    m_canvas.Fill(RGB(255, 255, 255));
    Draw(1, u"Ab", 0, nullptr); // the same face and size, outlined
    EXPECT_GT(Count(Bluish), 0);
    EXPECT_GT(Count(Reddish), 0); // the text itself on top
    // The outline copies stand one pixel out on every side.
    EXPECT_EQ(CRect(Inked()), CRect(plain.left - 1, plain.top - 1, plain.right + 1, plain.bottom + 1));
}

TEST_F(LabelDrawingTest, EmptyTextOrNoPlacementDrawsNothing) {
    Draw(0, u"", 1, &m_box);
    Draw(2, u"Ab", 1, &m_box);
    EXPECT_EQ(m_canvas.Count(RGB(255, 255, 255)), 200 * 60);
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
