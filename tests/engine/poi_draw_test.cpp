// Drawing of the POI layer: symbols and labels in pass 'C', the margin around the view, the label grids and
// the bird's-eye view.
#include "tests/engine/poi_scene.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kSymbol = RGB(255, 0, 0);
constexpr COLORREF kBox = RGB(255, 255, 160);
constexpr double kScale = 0.1; // pixels per map unit: 10 units a pixel

// Item 0 draws a 5 x 5 red square with its label above it in grid 3; item 1 the same without a grid.
constexpr std::string_view kStyle = R"(sheet 1 1
font label 12 face=ＭＳ ゴシック
symbol square hot=2,2 image=square
record * * cells=3:40
layer 51
item 0 C symbol=square font=label text=#000000 grid=3 place=53
item 1 C symbol=square font=label text=#000000 grid=-1 place=53
)";

class PoiDrawTest : public PoiScene {
protected:
    PoiDrawTest() {
        m_Centre = InMesh(533946, 5000, 5000);
        Show(m_Centre, kScale);
    }

    // A point a number of pixels right of and below the middle of the canvas.
    MapPoint AtPixels(int right, int down) const {
        return MapPoint{m_Centre.x + static_cast<std::int32_t>(right / kScale),
                        m_Centre.y - static_cast<std::int32_t>(down / kScale / m_View.m_dAspect)};
    }
    PoiPoint Labelled(MapPoint at, std::u16string label, int kind = 0) const {
        PoiPoint point = Point(at, u"ナマエ");
        point.label = std::move(label);
        point.kind = kind;
        return point;
    }
    // Draws a frame of the points, flat around the centre unless said otherwise.
    // Answers PrepareDraw.
    int DrawPoints(const std::vector<PoiPoint>& points, std::string_view style = kStyle,
                   const StyleBlobs& blobs = SquareSymbolBlobs(kSymbol), int mode = MAP_VIEW_FLAT) {
        CPoiDataWriter data(2);
        for (const PoiPoint& point : points) {
            data.Add(point);
        }
        Open(data);
        LoadSheet(style, blobs);
        Show(m_Centre, kScale, mode);
        return DrawFrame();
    }
    // Pixels of text: neither the background, nor the symbol, nor the label box.
    int TextPixels() const {
        return m_Canvas.Width() * m_Canvas.Height() - m_Canvas.Count(kWhite) - m_Canvas.Count(kSymbol) -
               m_Canvas.Count(kBox);
    }

    MapPoint m_Centre{0, 0};
};

} // namespace

TEST_F(PoiDrawTest, DrawsSymbolAndLabelInPassCOnly) {
    EXPECT_EQ(DrawPoints({Labelled(AtPixels(0, 0), u"エキ")}), 0);
    const RECT symbol = m_Canvas.BoundsOf(kSymbol);
    EXPECT_EQ(symbol, (RECT{198, 118, 203, 123})); // hot spot (2, 2) on the middle of the canvas
    const RECT text = m_Canvas.BoundsWhere([](COLORREF c) { return c != kWhite && c != kSymbol; });
    EXPECT_GT(TextPixels(), 20);
    EXPECT_LE(text.bottom, symbol.top); // placed above the symbol
    EXPECT_LT(text.left, 200);
    EXPECT_GT(text.right, 200);

    // Every other pass letter draws nothing and answers 0; 'C' answers 1.
    m_Canvas.Fill(kWhite);
    const MapRect& area = m_View.m_MapRect;
    m_Sheet->InitLabelGrids(CRect(area.left, area.top, area.right, area.bottom), m_View.m_dScale);
    m_Layer->PrepareDraw(&m_View, m_Sheet.get());
    CDC* dc = CDC::FromHandle(m_Canvas.dc);
    for (const char pass : std::string_view("PLplMmc*")) {
        EXPECT_EQ(m_Layer->Draw(dc, &m_View, m_Sheet.get(), MAP_VIEW_FLAT, 0, pass), 0) << pass;
    }
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
    EXPECT_EQ(m_Layer->Draw(dc, &m_View, m_Sheet.get(), MAP_VIEW_FLAT, 0, 'C'), 1);
    m_Layer->EndDraw();
    EXPECT_GT(m_Canvas.Count(kSymbol), 0);
}

TEST_F(PoiDrawTest, LayerMissingFromTheStyleRecordRequestsAndDrawsNothing) {
    EXPECT_EQ(DrawPoints({Labelled(AtPixels(0, 0), u"エキ")}, "sheet 1 1\nrecord * *\nlayer 2\n"), 1);
    EXPECT_EQ(m_Layer->PrepareDraw(&m_View, m_Sheet.get()), 1);
    EXPECT_EQ(m_Layer->EntryCount(), 0);
    EXPECT_EQ(m_Layer->Draw(CDC::FromHandle(m_Canvas.dc), &m_View, m_Sheet.get(), 0, 0, 'C'), 1);
    EXPECT_EQ(m_Layer->EndDraw(), 0);
    EXPECT_FALSE(m_Layer->HoldsFrameToken()); // the lock was given back
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
}

TEST_F(PoiDrawTest, PointsWithin200PixelsOfTheViewAreDrawn) {
    // A 300-pixel bar whose hot spot lies 128 pixels left of it: a point beyond the left edge of the view
    // shows the bar's right part.
    const std::string bar = WriteBmp(300, 4, 24, [](int, int) { return kSymbol; });
    const StyleBlobs blobs{{"square", std::vector<std::uint8_t>(bar.begin(), bar.end())}};
    const std::string style = "sheet 1 1\nsymbol square hot=-128,2 image=square\nrecord * *\nlayer 51\n"
                              "item 0 C symbol=square grid=-1\n";
    struct Case {
        int beyondEdge;
        bool drawn;
    };
    for (const Case& c : {Case{150, true}, Case{199, true}, Case{250, false}}) {
        DrawPoints({Labelled(AtPixels(-200 - c.beyondEdge, 0), u"")}, style, blobs);
        EXPECT_EQ(m_Canvas.Count(kSymbol) > 0, c.drawn) << c.beyondEdge;
    }
    // The frame tests points against the view grown by 200 pixels (2000 map units), over every mesh of the
    // view: this view lies inside one mesh.
    EXPECT_EQ(m_Layer->PrepareDraw(&m_View, m_Sheet.get()), 0);
    EXPECT_EQ(m_Layer->GetDrawRecordCount(), 1);
    EXPECT_EQ(m_Layer->GetDrawRect().left, m_View.m_MapRect.left - 2000);
    EXPECT_EQ(m_Layer->GetDrawRect().top, m_View.m_MapRect.top + 2000);
    EXPECT_EQ(m_Layer->GetDrawRect().right, m_View.m_MapRect.right + 2000);
    EXPECT_EQ(m_Layer->GetDrawRect().bottom, m_View.m_MapRect.bottom - 2000);
    m_Layer->EndDraw();
}

TEST_F(PoiDrawTest, LabelsOfUpTo28BytesAreDrawnLongerOnesLeaveTheSymbolAlone) {
    struct Case {
        std::u16string label;
        std::u16string name;
        bool text;
    };
    const Case cases[] = {
        {u"アイウエオカキクケコサシスセ", u"ナ", true},    // 14 characters, 28 bytes
        {u"アイウエオカキクケコサシスセソ", u"ナ", false}, // 15 characters
        {u"", u"ナマエ", true},                            // the name stands in
        {u"", u"アイウエオカキクケコサシスセソ", false},
        {u"", u"", false},
    };
    for (const Case& c : cases) {
        PoiPoint point = Labelled(AtPixels(0, 40), c.label);
        point.name = c.name;
        DrawPoints({point});
        EXPECT_EQ(TextPixels() > 0, c.text) << c.label.size() << " " << c.name.size();
        EXPECT_EQ(m_Canvas.Count(kSymbol), 25); // the symbol is always drawn
    }
}

TEST_F(PoiDrawTest, FirstPointOfALabelCellWinsAcrossItemsOfTheSameGrid) {
    // Two points 3 pixels apart fall into one 40-pixel cell of grid 3: only the first in file order shows.
    const PoiPoint first = Labelled(AtPixels(10, -10), u"ア");
    const PoiPoint second = Labelled(AtPixels(13, -12), u"ワワワ");
    DrawPoints({first});
    const int alone = TextPixels();
    const RECT aloneBox = m_Canvas.BoundsOf(kSymbol);
    DrawPoints({first, second});
    EXPECT_EQ(TextPixels(), alone);
    EXPECT_EQ(m_Canvas.BoundsOf(kSymbol), aloneBox);

    // Without a grid both are drawn.
    PoiPoint firstFree = first;
    PoiPoint secondFree = second;
    firstFree.kind = secondFree.kind = 1;
    DrawPoints({firstFree, secondFree});
    EXPECT_GT(TextPixels(), alone);

    // A grid of 100 or more always draws and marks its cell in grid (number - 100): item 0 (grid 103) is
    // drawn over a point already there, and the later item 1 (grid 3) finds its cell taken.
    const std::string style =
        "sheet 1 1\nfont label 12 face=ＭＳ ゴシック\nsymbol square hot=2,2 image=square\n"
        "record * * cells=3:40\nlayer 51\n"
        "item 0 C symbol=square font=label text=#000000 grid=103 place=53\n"
        "item 1 C symbol=square font=label text=#000000 grid=3 place=53\n";
    PoiPoint later = second;
    later.kind = 1;
    DrawPoints({first, later}, style);
    EXPECT_EQ(TextPixels(), alone);
    const MapPoint at = first.position;
    EXPECT_EQ(m_Sheet->IsLabelCellUsed(3, &at), 1);
}

TEST_F(PoiDrawTest, ItemsChooseWhatIsDrawn) {
    struct Case {
        const char* legend;
        const char* item;
        bool symbol;
        bool text;
    };
    const Case cases[] = {
        {"hidden", "item 0 C symbol=square font=label grid=3 hidden", false, false},
        {"hidden, always drawn", "item 0 C symbol=square font=label grid=103 place=53 hidden", true, true},
        {"symbol only", "item 0 C symbol=square grid=3", true, false},
        {"label only", "item 0 C font=label grid=3 place=53", false, true},
        {"neither", "item 0 C grid=3", false, false},
        {"code beyond the kinds", "item 2 C symbol=square font=label grid=3", false, false},
        {"label in a box", "item 0 C symbol=square font=label brush=box grid=3 place=53", true, true},
    };
    for (const Case& c : cases) {
        const std::string style = std::string("sheet 1 1\nfont label 12 face=ＭＳ ゴシック\n"
                                              "symbol square hot=2,2 image=square\nbrush box #ffffa0\n"
                                              "record * * cells=3:40\nlayer 51\n") +
                                  c.item + "\n";
        DrawPoints({Labelled(AtPixels(0, 0), u"エキ")}, style);
        EXPECT_EQ(m_Canvas.Count(kSymbol) > 0, c.symbol) << c.legend;
        EXPECT_EQ(TextPixels() > 0, c.text) << c.legend;
    }
    EXPECT_GT(m_Canvas.Count(kBox), 50); // the last case's box
}

TEST_F(PoiDrawTest, BirdsEyeViewLeavesOutPointsBeyondTheHorizon) {
    const std::string style = "sheet 1 1\nsymbol square hot=2,2 image=square\nrecord * *\nlayer 51\n"
                              "item 0 C symbol=square grid=-1\n";
    Show(m_Centre, kScale, MAP_VIEW_BIRDS_EYE);
    // Flat row 200 below the top is warped onto the screen; flat row -50 would land on it too if drawn.
    for (const int flatRow : {-50, 200}) {
        int x = 200;
        int y = flatRow;
        m_View.ApplyBirdsEye(x, y, BIRDS_EYE_CLIP_NONE);
        ASSERT_TRUE(x >= 0 && x < 400 && y >= 0 && y < 240) << flatRow << ": " << x << "," << y;
    }
    DrawPoints({Labelled(AtPixels(0, 200 - 120), u"")}, style, SquareSymbolBlobs(kSymbol),
               MAP_VIEW_BIRDS_EYE);
    EXPECT_GT(m_Canvas.Count(kSymbol), 0);
    DrawPoints({Labelled(AtPixels(0, -50 - 120), u"")}, style, SquareSymbolBlobs(kSymbol),
               MAP_VIEW_BIRDS_EYE);
    EXPECT_EQ(m_Canvas.Count(kSymbol), 0);
}
