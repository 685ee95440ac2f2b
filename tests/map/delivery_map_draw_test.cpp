/*
 * Draws delivery map meshes onto a test canvas and checks the pixels, the returned result and the
 * layer's cache of meshes. A test writes mesh files to the scene's device, loads a style sheet,
 * places the view and then runs one pass or a whole frame. Texts are checked by drawing the
 * expected label on a second canvas and counting the pixels that differ. Coordinates come in two
 * units: ShowMeshPoint takes map units, while the writer, ScreenOf and At take half units, so a
 * mesh of 1000 units runs from 0 to 2000.
 */
#include "common/map_drawing_primitives.h"
#include "map/delivery_map.h"
#include "platform/draw/gdi_font.h"
#include "platform/draw/gdi_text.h"
#include "tests/map/step_map_scene.h"
#include "tools/writers/delivery_map_writer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>

namespace {

constexpr std::u16string_view kFolder = u"\\Storage Card\\map_data\\deliverymap\\";

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlock = RGB(208, 176, 144);
constexpr COLORREF kBlockShade = RGB(112, 96, 80);
constexpr COLORREF kRoad = RGB(255, 255, 0);
constexpr COLORREF kKerb = RGB(128, 128, 128);
constexpr COLORREF kSpotText = RGB(128, 0, 0);

// Items: 0 ground (its brush colour outlines the texts), 1 blocks with a shadow, 2 roads on kerbs, 3 town
// names on label grid 0, 4 spot names on no grid.
constexpr std::string_view kStyle = R"(sheet 1 1
pen road #ffff00 width=3
pen kerb #808080 width=7
brush ground #f0f0d0
brush block #d0b090
brush block2 #706050
font label 16 face=ＭＳ ゴシック
record * * cells=0:400
layer 101
item 0 P brush=ground grid=-1
item 1 P brush=block brush2=block2 grid=-1
item 2 L pen=road pen2=kerb grid=-1
item 3 C font=label brush=ground text=#000080 grid=0
item 4 C font=label brush2=block2 text=#800000 grid=-1
)";

class CDeliveryMapProbe : public CDeliveryMap {
public:
    explicit CDeliveryMapProbe(CNaviCommon* common)
        : CDeliveryMap(common, u"map_data\\deliverymap\\", u"%s\\W%s.MAP") {}
    int EntryCount() const { return m_nEntryCount; }
    // Entries with mesh code 0 hold no mesh and are skipped. A set drops duplicates, so 16 entries
    // giving 16 codes also shows that no mesh is cached twice.
    std::set<std::uint32_t> CachedMeshes() const {
        std::set<std::uint32_t> codes;
        for (int i = 0; i < m_nEntryCount; ++i) {
            if (m_pEntries[i].meshCode != 0) {
                codes.insert(m_pEntries[i].meshCode);
            }
        }
        return codes;
    }
};

class DeliveryMapDrawTest : public testing::Test {
protected:
    // Without this GDI would fill the box behind each text with the background colour. The
    // canvases compared with this one are set the same way.
    DeliveryMapDrawTest() { SetBkMode(m_Scene.Canvas().dc, TRANSPARENT); }

    int Draw(char pass, int labelMode = DELIVERY_LABEL_NAMES, CDeliveryMap* layer = nullptr) {
        CDeliveryMap& target = layer != nullptr ? *layer : m_Layer;
        return target.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), m_Scene.View().GetMode(),
                              labelMode, pass);
    }
    // A frame of every pass on a white canvas, with fresh label grids.
    void DrawFrame(int labelMode = DELIVERY_LABEL_NAMES) {
        m_Scene.Canvas().Fill(kWhite);
        // A label cell used in an earlier frame would hold back the same name in this one.
        m_Scene.StartFrame();
        for (const char letter : std::string_view(STYLE_PASS_LETTERS)) {
            Draw(letter, labelMode);
        }
    }
    COLORREF At(int hx, int hy) {
        const POINT p = m_Scene.ScreenOf(hx, hy);
        return m_Scene.Canvas().At(p.x, p.y);
    }

    // Declared before the layer, which takes a pointer to the scene's CNaviCommon, and so also
    // destroyed after it.
    CStepMapScene m_Scene;
    CDeliveryMapProbe m_Layer{&m_Scene.Common()};
};

// Draws what the layer should draw for a label centred at a point of the scene mesh given in half units:
// the text outlined, centred on the point's flat screen place.
void DrawExpectedLabel(CStepMapScene& scene, TestCanvas& canvas, int item, int hx, int hy,
                       const CString& text) {
    CLayerInfo* sheet = scene.Sheet();
    const int pos = sheet->GetLayerPosition(LAYER_DELIVERY_MAP);
    CDC* dc = CDC::FromHandle(canvas.dc);
    CGdiObject* oldFont = dc->SelectObject(sheet->GetFont(pos, item));
    const CMapViewport& view = scene.View();
    // Half units become map units and then an offset from the view's centre: with the view at unit
    // 500, hx 800 gives 400 - 500 = -100. The rounding matters, because the result is compared
    // pixel by pixel with the layer's own drawing.
    const auto dx = static_cast<float>(hx / 2 + scene.Corner().x - view.m_Center.x);
    const auto dy = static_cast<float>(hy / 2 + scene.Corner().y - view.m_Center.y);
    const int x = view.m_CenterScreen.x + static_cast<int>(dx * view.m_fA + dy * view.m_fD);
    // Map y grows to the north and screen y grows downwards, hence the subtraction.
    const int y = view.m_CenterScreen.y - static_cast<int>(dy * view.m_fB - dx * view.m_fC);
    const CSize extent = dc->GetTextExtent(text);
    // One pixel is added on the left and on the right. Halving drops an odd pixel, so a text 41
    // wide and 17 high gets a box 42 wide and 16 high.
    CRect box(x - extent.cx / 2 - 1, y - extent.cy / 2, x + extent.cx / 2 + 1, y + extent.cy / 2);
    DrawOutlinedText(dc, text, &box, DT_CENTER | DT_NOPREFIX, sheet->GetTextColor(pos, item),
                     sheet->GetBrushColor(pos, 0));
    dc->SelectObject(oldFont);
}

// Both canvases must have the same size, as the loops take their bounds from the first one.
int DifferingPixels(const TestCanvas& a, const TestCanvas& b) {
    int differing = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            differing += a.At(x, y) != b.At(x, y);
        }
    }
    return differing;
}

} // namespace

TEST_F(DeliveryMapDrawTest, EveryCallRequestsTheViewAndARingAroundIt) {
    // The view covers 2 x 2 meshes around the north-east corner of the scene mesh; each of the 4 x 4
    // meshes around it has a file.
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(1000, 1000, 0.4);
    CDeliveryMapWriter writer;
    std::set<std::uint32_t> expected;
    for (int row = -2; row <= 1; ++row) {
        for (int column = -2; column <= 1; ++column) {
            // Offsets are counted from mesh 53394578: -1 and 0 are the 2 x 2 meshes in view, -2
            // and 1 the ring around them.
            const std::uint32_t mesh = m_Scene.Common().MoveMeshCode(53394578, column, row, 3);
            writer.Area(mesh, 1, HalfRect(500, 500, 1500, 1500));
            expected.insert(mesh);
        }
    }
    writer.Write(m_Scene.Device(), kFolder);
    EXPECT_EQ(Draw('P'), 1);
    EXPECT_EQ(m_Layer.EntryCount(), 16);
    EXPECT_EQ(m_Layer.CachedMeshes(), expected);

    // A style record without the layer: result 0 and the cache as it was.
    m_Scene.LoadStyle("sheet 1 1\nrecord * *\nlayer 5\n");
    EXPECT_EQ(Draw('P'), 0);
    EXPECT_EQ(m_Layer.CachedMeshes(), expected);

    // Far away, nothing of the old meshes is kept.
    m_Scene.LoadStyle(kStyle);
    // About 20 meshes away, so the old request and the new one share no mesh. No files exist
    // there, so no entry shows a mesh code.
    m_Scene.ShowMeshPoint(20000, 20000, 0.4);
    EXPECT_EQ(Draw('P'), 1);
    EXPECT_TRUE(m_Layer.CachedMeshes().empty());
}

TEST_F(DeliveryMapDrawTest, AreasCastAShadowLinesDrawTwiceInPlace) {
    CDeliveryMapWriter writer;
    writer.Area(kSceneMesh, 1, HalfRect(900, 900, 1000, 1000));
    writer.Line(kSceneMesh, 2, FitSteps({{800, 1050}, {1200, 1050}}));
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 2.0);
    const CPoint centerScreen = m_Scene.View().m_CenterScreen;
    DrawFrame();
    // A shift of the view's centre left over from drawing the shadow would move whatever is drawn
    // next.
    EXPECT_EQ(m_Scene.View().m_CenterScreen, centerScreen);

    const RECT shade = m_Scene.Canvas().BoundsOf(kBlockShade);
    RECT block = m_Scene.Canvas().BoundsOf(kBlock);
    ASSERT_GT(block.right - block.left, 10);
    // The block covers most of its shade and leaves a strip along the right and bottom edges. The
    // bottom strip starts 2 pixels in from the block's left edge and the right one 2 pixels below
    // its top, so together they still have the bounds of the whole shade.
    OffsetRect(&block, 2, 2);
    EXPECT_EQ(shade, block);

    // The road over its kerb at the same place: the kerb shows equally on both sides.
    const POINT road = m_Scene.ScreenOf(1000, 1050);
    const TestCanvas& canvas = m_Scene.Canvas();
    ASSERT_EQ(canvas.At(road.x, road.y), kRoad);
    const auto run = [&](int y, int step, COLORREF colour) {
        int n = 0;
        while (n < 20 && canvas.At(road.x, y + step * n) == colour) {
            ++n;
        }
        return n;
    };
    const int roadUp = run(road.y - 1, -1, kRoad);
    const int roadDown = run(road.y + 1, 1, kRoad);
    // Starts at the first pixel beyond the road. Pens of 3 and 7 pixels leave about 2 pixels of
    // kerb on each side, and the last check allows a difference of 1 for rounding.
    const int kerbUp = run(road.y - 1 - roadUp, -1, kKerb);
    const int kerbDown = run(road.y + 1 + roadDown, 1, kKerb);
    EXPECT_GT(kerbUp, 0);
    EXPECT_GT(kerbDown, 0);
    EXPECT_LE(std::abs(kerbUp - kerbDown), 1);
}

TEST_F(DeliveryMapDrawTest, TextsShowTheStoredNameOrTheRomanisedReading) {
    CDeliveryMapWriter writer;
    writer.Text(kSceneMesh, 4, 800, 1100, u"東京駅", u"トウキョウエキ");
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 1.0);

    for (const int mode : {DELIVERY_LABEL_NAMES, DELIVERY_LABEL_ROMAJI}) {
        DrawFrame(mode);
        TestCanvas expected(CStepMapScene::kWidth, CStepMapScene::kHeight);
        SetBkMode(expected.dc, TRANSPARENT);
        const CString text = mode == DELIVERY_LABEL_NAMES
                                 ? CString(u"東京駅")
                                 : m_Scene.Common().KatakanaToRomaji(u"トウキョウエキ");
        // The item has a second brush and no label grid: its text is drawn in both phases, in one place.
        DrawExpectedLabel(m_Scene, expected, 4, 800, 1100, text);
        DrawExpectedLabel(m_Scene, expected, 4, 800, 1100, text);
        // Rules out two canvases that agree only because neither has any text.
        EXPECT_GT(expected.Count(kSpotText), 0);
        EXPECT_EQ(DifferingPixels(m_Scene.Canvas(), expected), 0) << "label mode " << mode;
    }
}

TEST_F(DeliveryMapDrawTest, LabelGridKeepsOneTextPerCell) {
    CDeliveryMapWriter writer;
    writer.Text(kSceneMesh, 3, 800, 1000, u"本町", u"ホンマチ");
    writer.Text(kSceneMesh, 3, 820, 1000, u"新町", u"シンマチ"); // 10 units east, the same 400-pixel cell
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 1.0);
    DrawFrame();

    TestCanvas expected(CStepMapScene::kWidth, CStepMapScene::kHeight);
    SetBkMode(expected.dc, TRANSPARENT);
    // Item 3 has no second brush, so its text is drawn once, where item 4 in the test before needs
    // two calls.
    DrawExpectedLabel(m_Scene, expected, 3, 800, 1000, u"本町");
    EXPECT_EQ(DifferingPixels(m_Scene.Canvas(), expected), 0);
}

TEST_F(DeliveryMapDrawTest, MissingAndDamagedMeshesAreLookedForAgainOnlyOnceOutOfView) {
    CDeliveryMapWriter writer;
    writer.Area(kSceneMesh, 1, HalfRect(900, 900, 1000, 1000));
    writer.Write(m_Scene.Device(), kFolder);
    const std::uint32_t east = kSceneMesh + 1;
    const std::uint32_t north = kSceneMesh + 10;
    // The mesh info takes up all 700 bytes and leaves no data, so loading this file fails.
    CDeliveryMapWriter::WriteRaw(m_Scene.Device(), kFolder, north, ByteVector(700, '*')); // damaged
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(475, 475, 0.25);
    DrawFrame();
    EXPECT_EQ(At(950, 950), kBlock);

    // Both files appear or are mended while the meshes stay in view: not opened again.
    CDeliveryMapWriter later;
    // Counted from the scene mesh, this block lies at 2000 + 100 to 2000 + 200 half units east, so
    // it is probed at 2150. The northern one is placed the same way in y.
    later.Area(east, 1, HalfRect(100, 900, 200, 1000));
    later.Area(north, 1, HalfRect(900, 100, 1000, 200));
    later.Write(m_Scene.Device(), kFolder);
    DrawFrame();
    EXPECT_EQ(At(2150, 950), kWhite);
    EXPECT_EQ(At(950, 2150), kWhite);

    // Out of view and back: found.
    m_Scene.ShowMeshPoint(20000, 475, 0.25);
    DrawFrame();
    m_Scene.ShowMeshPoint(475, 475, 0.25);
    DrawFrame();
    EXPECT_EQ(At(2150, 950), kBlock);
    EXPECT_EQ(At(950, 2150), kBlock);
}

TEST_F(DeliveryMapDrawTest, SamplePictureOfADeliveryMeshWithRomanisedLabels) {
    // Blocks between two crossing roads, with the names of the blocks and of a station in romaji.
    CDeliveryMapWriter writer;
    writer.Area(kSceneMesh, 0, HalfRect(0, 0, 2000, 2000));
    writer.Area(kSceneMesh, 1, HalfRect(620, 620, 940, 940));
    writer.Area(kSceneMesh, 1, HalfRect(1060, 620, 1380, 940));
    writer.Area(kSceneMesh, 1, HalfRect(620, 1060, 940, 1380));
    writer.Area(kSceneMesh, 1, HalfRect(1060, 1060, 1380, 1380), 'T');
    writer.Line(kSceneMesh, 2, FitSteps({{500, 1000}, {1500, 1000}}));
    writer.Line(kSceneMesh, 2, FitSteps({{1000, 500}, {1000, 1500}}));
    // Names side by side are 440 half units apart, which is 220 units or 198 pixels at scale 0.9.
    // That is far more than a 40-pixel cell, so neither holds back the other.
    writer.Text(kSceneMesh, 3, 780, 780, u"一丁目", u"イッチョウメ");
    writer.Text(kSceneMesh, 3, 1220, 780, u"二丁目", u"ニチョウメ");
    writer.Text(kSceneMesh, 3, 780, 1220, u"三丁目", u"サンチョウメ");
    writer.Text(kSceneMesh, 4, 1220, 1220, u"中央駅", u"チュウオウエキ");
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(R"(sheet 1 1
pen road #ffffff width=5
pen kerb #a0a0a0 width=9
brush ground #f0f0d0
brush block #d0b090
brush block2 #a08870
font label 14 face=ＭＳ ゴシック
record * * cells=0:40
layer 101
item 0 P brush=ground grid=-1
item 1 P brush=block brush2=block2 grid=-1
item 2 L pen=road pen2=kerb grid=-1
item 3 C font=label text=#203060 grid=0
item 4 C font=label text=#800000 grid=-1
)");
    m_Scene.ShowMeshPoint(500, 500, 0.9);
    DrawFrame(DELIVERY_LABEL_ROMAJI);
    EXPECT_EQ(At(700, 1300), RGB(208, 176, 144));
    // Only the station's item uses this colour, so a pixel of it shows that its name was drawn.
    EXPECT_GT(m_Scene.Canvas().Count(RGB(128, 0, 0)), 0);
    m_Scene.KeepPng("delivery_romaji.png");
}
