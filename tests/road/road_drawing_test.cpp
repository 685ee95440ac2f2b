// Road drawing over the four-mesh sample network: which links each item code draws, the two pens of a line
// item, the pass letters, node and link texts, the meshes kept in the cache, damaged meshes and the
// bird's-eye view.
#include "road/road_drawing.h"
#include "road/road_network.h"
#include "tests/map/vector_layer_scene.h"
#include "tools/writers/road_sample_network.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

class CTestRoadNetwork : public CRoadNetwork {
public:
    using CRoadNetwork::CRoadNetwork;
    // The meshes in the cache that hold road tables, each with the level its tables were read at (the
    // entries of meshes in view that the road file lacks hold none).
    std::vector<std::pair<std::uint32_t, int>> CachedMeshes() const {
        std::vector<std::pair<std::uint32_t, int>> meshes;
        for (std::int32_t i = 0; i < m_nEntryCount; ++i) {
            const RoadMeshData* data = RoadMeshDataOf(&m_pEntries[i]);
            if (m_pEntries[i].meshCode != 0 && data != nullptr) {
                meshes.emplace_back(m_pEntries[i].meshCode, data->level);
            }
        }
        return meshes;
    }
};

// The sample network in a 400 x 240 view at 0.02 pixels per map unit around (10000, 15000): the highway
// H-P-I (level 1) runs along row 120, the side street J-K (level 5) along row 56; both cross the edge
// between the north-western and north-eastern meshes at column 200.
class RoadDrawingTest : public VectorLayerScene {
protected:
    RoadDrawingTest() {
        m_Network.Write(m_Device);
        m_Road =
            std::make_unique<CTestRoadNetwork>(&m_Common, CString(kRoadDataPath), CString(kRoadNamePath));
        CMeshLayer::BuildVehicleMarks();
    }

    void LoadRoadSheet(const std::string& items) {
        LoadSheet(R"(
sheet 1 1
pen red #ff0000 width=3
pen blue #0000ff width=7
font small 12 face=ＭＳ ゴシック
record 0 0
layer 52
)" + items);
    }

    void ShowSample(int mode = MAP_VIEW_FLAT) { Show(MapPoint{10000, 15000}, 0.02, mode); }

    int Draw(char pass, int mode = MAP_VIEW_FLAT) {
        return m_Road->DrawMap(&m_Dc, &m_View, m_Sheet.get(), mode, 0, pass);
    }
    void DrawFrame(int mode = MAP_VIEW_FLAT) {
        for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
            EXPECT_EQ(Draw(pass, mode), 1);
        }
    }

    bool HighwayDrawn(COLORREF colour = kRed) const {
        return m_Canvas.At(150, 120) == colour && m_Canvas.At(300, 120) == colour;
    }
    bool StreetDrawn() const { return m_Canvas.At(150, 56) == kRed && m_Canvas.At(300, 56) == kRed; }
    // Pixels of green text in a box, its smoothed edges included (thin glyphs of a small font never reach
    // the full colour).
    int CountGreenText(RECT box) const {
        int count = 0;
        for (LONG y = box.top; y < box.bottom; ++y) {
            for (LONG x = box.left; x < box.right; ++x) {
                const COLORREF c = m_Canvas.At(x, y);
                count += GetGValue(c) > GetRValue(c) + 40 && GetGValue(c) > GetBValue(c) + 40;
            }
        }
        return count;
    }

    const CRoadSketch m_Network = FourMeshNetwork();
    std::unique_ptr<CTestRoadNetwork> m_Road;
};

TEST_F(RoadDrawingTest, ItemCodesDrawTheLinksOfOneLevelOrOfAllAndOthersNothing) {
    const struct {
        int code;
        bool highway;
        bool street;
    } cases[] = {
        {1, true, false},  {5, false, true},  {999, true, true},   {3, false, false},
        {0, false, false}, {8, false, false}, {998, false, false}, {1000, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        LoadRoadSheet("item " + std::to_string(c.code) + " L pen=red\n");
        ShowSample();
        Clear();
        DrawFrame();
        EXPECT_EQ(HighwayDrawn(), c.highway);
        EXPECT_EQ(StreetDrawn(), c.street);
        // Whatever the code, the four meshes in view are loaded with every level.
        using Cached = std::vector<std::pair<std::uint32_t, int>>;
        EXPECT_EQ(m_Road->CachedMeshes(),
                  (Cached{{kSouthWest, 5}, {kSouthEast, 5}, {kNorthWest, 5}, {kNorthEast, 5}}));
    }
}

TEST_F(RoadDrawingTest, TheSecondPenStrokesUnderTheFirst) {
    LoadRoadSheet("item 1 L pen=red pen2=blue\n");
    ShowSample();
    DrawFrame();
    EXPECT_TRUE(HighwayDrawn());
    EXPECT_EQ(m_Canvas.At(150, 117), kBlue);
    EXPECT_EQ(m_Canvas.At(150, 123), kBlue);
    EXPECT_EQ(m_Canvas.At(150, 126), kWhite);
}

TEST_F(RoadDrawingTest, AnItemIsDrawnInItsOwnPassAndNeverWhenHidden) {
    LoadRoadSheet("item 1 L pen=red\nitem 5 l pen=red\nitem 999 L pen=blue hidden\n");
    ShowSample();
    const struct {
        char pass;
        bool highway;
        bool street;
    } cases[] = {{'L', true, false}, {'l', false, true}, {'P', false, false}, {'C', false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pass);
        Clear();
        EXPECT_EQ(Draw(c.pass), 1);
        EXPECT_EQ(HighwayDrawn(), c.highway);
        EXPECT_EQ(StreetDrawn(), c.street);
        EXPECT_EQ(m_Canvas.Count(kBlue), 0);
    }
    // Pass '*' takes every visible item but selects none of its pens: the lines draw with the null pen.
    Clear();
    EXPECT_EQ(Draw('*'), 1);
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
}

TEST_F(RoadDrawingTest, ALinkWhoseBoxTouchesTheViewsEdgeIsDrawnWhole) {
    // The highway H-P-I runs along map y 15000: put the view's bottom edge on it, then one unit above it.
    LoadRoadSheet("item 1 L pen=red\n");
    Show(MapPoint{10000, 20000}, 0.02);
    const std::int32_t toBottom = 20000 - m_View.m_MapRect.bottom;
    for (const auto& [bottom, drawn] : {std::pair{15000, true}, {15001, false}}) {
        SCOPED_TRACE(bottom);
        Show(MapPoint{10000, bottom + toBottom}, 0.02);
        ASSERT_EQ(m_View.m_MapRect.bottom, bottom);
        Clear();
        EXPECT_EQ(Draw('L'), 1);
        EXPECT_EQ(m_Canvas.Count(kRed) > 0, drawn);
    }
}

TEST_F(RoadDrawingTest, NodeTextsPutADotInTheTextColourAndTheTextToItsRight) {
    // Node P, "Interchange", at (5000, 15000).
    ShowSample();
    const POINT p = Screen(m_Network.Point("P"));
    const RECT textBox{p.x + 4, p.y - 20, p.x + 100, p.y};
    for (const auto& [visible, pass, withText] : {std::tuple{NODE_TEXT_INDEX | NODE_TEXT_NAME, 'C', true},
                                                  {0x08, 'C', false},
                                                  {NODE_TEXT_NAME, '*', true}}) {
        SCOPED_TRACE(visible);
        LoadRoadSheet("item 6 C font=small text=#00a000 outline=#ffffff visible=" + std::to_string(visible) +
                      "\n");
        ShowSample();
        Clear();
        EXPECT_EQ(Draw(pass), 1);
        EXPECT_EQ(m_Canvas.At(p.x + 1, p.y + 1), kGreen);
        EXPECT_EQ(CountGreenText(textBox) > 10, withText);
    }
}

TEST_F(RoadDrawingTest, LinkTextsStandAtTheMiddleOfTheirLinks) {
    LoadRoadSheet("item 7 C font=small text=#00a000 outline=#ffffff visible=255\n");
    ShowSample();
    DrawFrame();
    // The piece of the side street J-K in the north-western mesh runs from J to the mesh edge.
    const MapPoint j = m_Network.Point("J");
    const POINT middle = Screen(MapPoint{(j.x + 10000) / 2, j.y});
    EXPECT_GT(CountGreenText(RECT{middle.x - 100, middle.y - 10, middle.x + 100, middle.y + 10}), 10);
    // The text hangs from the top of its box.
    EXPECT_EQ(CountGreenText(RECT{middle.x - 100, middle.y - 30, middle.x + 100, middle.y - 10}), 0);
}

TEST_F(RoadDrawingTest, TextsJoinThePiecesTheirBitsChoose) {
    EXPECT_EQ(RoadNodeText(NODE_TEXT_INDEX | NODE_TEXT_ATTRIBUTE | NODE_TEXT_NAME, 5, 0xF0, CString(u"駅前")),
              CString(u"5:-16:駅前"));
    EXPECT_EQ(RoadNodeText(NODE_TEXT_NAME, 5, 0, CString()), CString());
    EXPECT_EQ(RoadNodeText(NODE_TEXT_ATTRIBUTE, 5, 3, CString(u"x")), CString(u"3"));
    EXPECT_EQ(RoadNodeText(0x08, 5, 3, CString(u"x")), CString());

    RoadLinkTextFields link;
    link.index = 12;
    link.attribute = 0x8102;
    link.level = 3;
    link.fromNode = 4;
    link.toNode = 7;
    link.shapeField = -1;
    const struct {
        int bits;
        const char16_t* text;
    } cases[] = {
        {LINK_TEXT_INDEX | LINK_TEXT_LEVEL, u"12:3"},
        {LINK_TEXT_NAMES, u"[-]"},
        {LINK_TEXT_NODES, u"s4:e7"},
        {LINK_TEXT_ATTRIBUTE, u"33026"},
        {LINK_TEXT_SHAPE_FIELD, u"-1"},
        {0x60, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RoadLinkText(c.bits, link), CString(c.text)) << c.bits;
    }
    link.name0 = u"京都東";
    link.name1 = u"大津";
    EXPECT_EQ(RoadLinkText(0xFF, link), CString(u"12:33026:3:s4:e7:[京都東-大津]:-1"));
}

TEST_F(RoadDrawingTest, MeshesThatLeaveTheViewAreReleasedAtTheEndOfTheCall) {
    LoadRoadSheet("item 999 L pen=red\n");
    ShowSample();
    DrawFrame();
    EXPECT_EQ(m_Road->CachedMeshes().size(), 4u);
    Show(MapPoint{5000, 5000}, 0.2); // inside the south-western mesh
    EXPECT_EQ(Draw('L'), 1);
    using Cached = std::vector<std::pair<std::uint32_t, int>>;
    EXPECT_EQ(m_Road->CachedMeshes(), (Cached{{kSouthWest, 5}}));
}

TEST_F(RoadDrawingTest, ADamagedMeshIsPassedOverAndTheOthersAreDrawn) {
    m_Road.reset();
    CRoadSketch damaged = FourMeshNetwork();
    damaged.Files().PatchEntry(kNorthWest, [](RoadMeshEntry& entry) { entry.shapes.size += 1000000; });
    damaged.Write(m_Device);
    m_Road = std::make_unique<CTestRoadNetwork>(&m_Common, CString(kRoadDataPath), CString(kRoadNamePath));
    LoadRoadSheet("item 999 L pen=red\n");
    ShowSample();
    DrawFrame();
    EXPECT_EQ(m_Canvas.At(150, 120), kWhite); // the highway in the north-western mesh
    EXPECT_EQ(m_Canvas.At(300, 120), kRed);   // and in the north-eastern one
}

TEST_F(RoadDrawingTest, ARecordWithoutTheRoadLayerDrawsNothingAndLoadsNothing) {
    LoadSheet("sheet 1 1\npen red #ff0000 width=3\nrecord 0 0\nlayer 2\nitem 5 L pen=red\n");
    ShowSample();
    for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
        EXPECT_EQ(Draw(pass), 0);
    }
    EXPECT_TRUE(m_Road->CachedMeshes().empty());
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
}

TEST_F(RoadDrawingTest, TheBirdsEyeViewWarpsRoadsAndTexts) {
    LoadRoadSheet("item 999 L pen=red\nitem 6 C font=small text=#00a000 outline=#ffffff visible=4\n");
    ShowSample(MAP_VIEW_BIRDS_EYE);
    DrawFrame(MAP_VIEW_BIRDS_EYE);
    EXPECT_GT(m_Canvas.Count(kRed), 200);
    EXPECT_GT(m_Canvas.Count(kGreen), 9);
}

} // namespace
