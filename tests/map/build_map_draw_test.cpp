#include "map/base_map.h"
#include "map/build_map.h"
#include "map/step_coded_records.h"
#include "platform/base/alloc_hook.h"
#include "tests/map/step_map_scene.h"
#include "tools/writers/build_map_writer.h"
#include "tools/writers/vector_map_sample.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr std::u16string_view kFolder = u"\\Storage Card\\map_data\\buildmap\\";

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRoof = RGB(208, 128, 64);
constexpr COLORREF kShade = RGB(96, 96, 96);
constexpr COLORREF kWire = RGB(0, 0, 255);
constexpr COLORREF kWall = RGB(0, 160, 0);

// The layer with what the tests look at.
class CBuildMapProbe : public CBuildMap {
public:
    explicit CBuildMapProbe(CNaviCommon* common) : CBuildMap(common, u"map_data\\buildmap\\", u"D%s.MAP") {}
    int PointCapacity() const { return m_nPointCapacity; }
    int EntryCount() const { return m_nEntryCount; }
};

// Items: 0 roofs (areas, pass P), 1 wires (lines, pass L), 2 shaded roofs (second brush), 3 walls (pass p).
constexpr std::string_view kStyle = R"(sheet 1 1
pen wire #0000ff
brush roof #d08040
brush shade #606060
brush wall #00a000
record * *
layer 5
item 0 P brush=roof
item 1 L pen=wire
item 2 P brush=roof brush2=shade
item 3 p brush=wall
item 4 P brush=wall hidden
)";

class BuildMapDrawTest : public testing::Test {
protected:
    // A whole frame of every pass, or of one pass letter.
    void DrawFrame(char pass = 0, CBuildMap* layer = nullptr) {
        CBuildMap& target = layer != nullptr ? *layer : m_Layer;
        m_Scene.Canvas().Fill(kWhite);
        target.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
        const std::string_view passes =
            pass == 0 ? std::string_view(STYLE_PASS_LETTERS) : std::string_view(&pass, 1);
        for (const char letter : passes) {
            target.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), m_Scene.View().GetMode(), 0,
                           letter);
        }
        target.EndDraw();
    }
    COLORREF At(int hx, int hy) {
        const POINT p = m_Scene.ScreenOf(hx, hy);
        return m_Scene.Canvas().At(p.x, p.y);
    }
    // The screen box of a half-unit rectangle of the scene mesh.
    RECT ScreenBox(int left, int bottom, int right, int top) {
        const POINT a = m_Scene.ScreenOf(left, top);
        const POINT b = m_Scene.ScreenOf(right, bottom);
        return RECT{a.x, a.y, b.x, b.y};
    }

    CStepMapScene m_Scene;
    CBuildMapProbe m_Layer{&m_Scene.Common()};
};

} // namespace

TEST_F(BuildMapDrawTest, DrawRecordsCoverTheVisiblePartOfEachMesh) {
    m_Scene.LoadStyle(kStyle);
    // 400 x 300 pixels at 0.4 pixels per unit (0.32 in y) around the north-east corner of the scene mesh:
    // 1000 x 936 map units, the north-eastern half of it and parts of three neighbours.
    m_Scene.ShowMeshPoint(1000, 1000, 0.4);
    ASSERT_EQ(m_Layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet()), 0);
    ASSERT_EQ(m_Layer.GetDrawRecordCount(), 4);
    const MeshDrawRecord* records = m_Layer.GetDrawRecords();
    struct Expected {
        std::uint32_t mesh;
        std::int32_t originX, originY, left, top, right, bottom;
    };
    const Expected expected[] = {
        {53394567, -1000, -1000, 1000, 2000, 2000, 1064}, // south-west first
        {53394568, 0, -1000, 0, 2000, 1000, 1064},
        {53394577, -1000, 0, 1000, 936, 2000, 0},
        {53394578, 0, 0, 0, 936, 1000, 0},
    };
    for (int i = 0; i < 4; ++i) {
        const MeshDrawRecord& r = records[i];
        const Expected& e = expected[i];
        EXPECT_EQ(r.meshCode, e.mesh) << i;
        EXPECT_EQ(r.originX, e.originX) << i;
        EXPECT_EQ(r.originY, e.originY) << i;
        EXPECT_EQ(r.clipLeft, e.left) << i;
        EXPECT_EQ(r.clipTop, e.top) << i;
        EXPECT_EQ(r.clipRight, e.right) << i;
        EXPECT_EQ(r.clipBottom, e.bottom) << i;
        EXPECT_EQ(r.entryIndex, -1) << i;
    }
    EXPECT_EQ(m_Layer.EntryCount(), 4); // every mesh in view requested
    EXPECT_EQ(m_Layer.EndDraw(), 0);

    // A style record without the layer: nothing requested, the last view's meshes freed by EndDraw.
    m_Scene.LoadStyle("sheet 1 1\nrecord * *\nlayer 2\n");
    EXPECT_EQ(m_Layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet()), 1);
    EXPECT_EQ(m_Layer.GetLayerPosition(), -1);
    EXPECT_EQ(m_Layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, 'P'), 1);
    EXPECT_EQ(m_Layer.EndDraw(), 0);
    EXPECT_EQ(m_Layer.EntryCount(), 0);
}

TEST_F(BuildMapDrawTest, HiddenAndTooSmallAreasAreNotDrawnLinesAlwaysAre) {
    CBuildMapWriter writer(5339);
    writer.Area(kSceneMesh, 0, HalfRect(850, 850, 950, 950));
    writer.Area(kSceneMesh, 0, HalfRect(1050, 850, 1150, 950), BUILDING_HIDDEN_AREA);
    writer.Area(kSceneMesh, 0, HalfRect(1000, 1000, 1030, 1030)); // 30 x 30 half units
    writer.Line(kSceneMesh, 1, {{850, 1100}, {950, 1100}}, BUILDING_HIDDEN_AREA);
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);

    // 2 pixels per unit, 1.6 in y: the small area is 30 x 24 pixels.
    m_Scene.ShowMeshPoint(500, 500, 2.0);
    DrawFrame();
    EXPECT_EQ(At(900, 900), kRoof);
    EXPECT_EQ(At(1100, 900), kWhite); // hidden
    EXPECT_EQ(At(1015, 1015), kRoof);
    EXPECT_EQ(At(900, 1100), kWire); // the flag hides areas only

    // 1 pixel per unit, 0.8 in y: 15 x 12 pixels, too small to draw.
    m_Scene.ShowMeshPoint(500, 500, 1.0);
    DrawFrame();
    EXPECT_EQ(At(900, 900), kRoof);
    EXPECT_EQ(At(1015, 1015), kWhite);
}

TEST_F(BuildMapDrawTest, SecondBrushShowsAsShadowUnderEveryItem) {
    CBuildMapWriter writer(5339);
    writer.Area(kSceneMesh, 2, HalfRect(900, 900, 1000, 1000)); // shaded roof
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 2.0);
    const CPoint centerScreen = m_Scene.View().m_CenterScreen;
    DrawFrame('P');
    EXPECT_EQ(m_Scene.View().m_CenterScreen, centerScreen);

    // Phase 0 draws the shadow in place, phase 1 the roof 2 pixels up and left: the shadow shows as a
    // strip right of and below the roof.
    const RECT shade = m_Scene.Canvas().BoundsOf(kShade);
    RECT roof = m_Scene.Canvas().BoundsOf(kRoof);
    ASSERT_GT(roof.right - roof.left, 10);
    OffsetRect(&roof, 2, 2);
    EXPECT_EQ(shade, roof);
    EXPECT_EQ(m_Scene.Canvas().At(shade.right - 1, (shade.top + shade.bottom) / 2), kShade);

    // A plain roof (item 0, listed first) over the shadow's right strip: every item's phase 0 comes first,
    // so the plain roof covers the shadow.
    writer.Area(kSceneMesh, 0, HalfRect(990, 900, 1100, 1000));
    writer.Write(m_Scene.Device(), kFolder);
    CBuildMapProbe fresh(&m_Scene.Common());
    DrawFrame('P', &fresh);
    EXPECT_EQ(m_Scene.Canvas().At(shade.right - 1, (shade.top + shade.bottom) / 2), kRoof);
}

TEST_F(BuildMapDrawTest, PassLetterChoosesTheItems) {
    CBuildMapWriter writer(5339);
    writer.Area(kSceneMesh, 0, HalfRect(850, 850, 950, 950));
    writer.Line(kSceneMesh, 1, {{850, 1100}, {950, 1100}});
    writer.Area(kSceneMesh, 3, HalfRect(1050, 850, 1150, 950), 0, 'T');
    writer.Area(kSceneMesh, 4, HalfRect(1050, 1050, 1150, 1150));
    // A wall of 130 points, to see whether the pass "*" decodes it.
    std::vector<ShortXY> ring;
    for (int i = 0; i < 130; ++i) {
        ring.push_back({static_cast<std::int16_t>(1160 + i % 2 * 30), static_cast<std::int16_t>(850 + i)});
    }
    writer.Area(kSceneMesh, 3, ring, 0, 'T');
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 2.0);

    struct Case {
        char pass;
        COLORREF roof, wire, wall;
    };
    for (const Case& c : {Case{'P', kRoof, kWhite, kWhite}, Case{'L', kWhite, kWire, kWhite},
                          Case{'p', kWhite, kWhite, kWall}, Case{'l', kWhite, kWhite, kWhite}}) {
        DrawFrame(c.pass);
        EXPECT_EQ(At(900, 900), c.roof) << c.pass;
        EXPECT_EQ(At(900, 1100), c.wire) << c.pass;
        EXPECT_EQ(At(1100, 900), c.wall) << c.pass;
        EXPECT_EQ(At(1100, 1100), kWhite) << c.pass; // item 4 is hidden
    }
    EXPECT_EQ(m_Layer.PointCapacity(), 130);

    // "*" takes every visible item but selects nothing of its own: everything is drawn with the stock
    // null pen and brush.
    CBuildMapProbe star(&m_Scene.Common());
    DrawFrame('*', &star);
    EXPECT_EQ(m_Scene.Canvas().Count(kWhite), CStepMapScene::kWidth * CStepMapScene::kHeight);
    EXPECT_EQ(star.PointCapacity(), 130);
}

TEST_F(BuildMapDrawTest, BuildingsOutsideTheVisiblePartOfAMeshAreNotDecoded) {
    // A long wire in the western half of the scene mesh and one in its eastern half.
    std::vector<ShortXY> west;
    std::vector<ShortXY> east;
    for (int i = 0; i < 150; ++i) {
        west.push_back({static_cast<std::int16_t>(100 + i % 2 * 100), static_cast<std::int16_t>(1100 + i)});
        if (i < 120) {
            east.push_back(
                {static_cast<std::int16_t>(1600 + i % 2 * 100), static_cast<std::int16_t>(1100 + i)});
        }
    }
    CBuildMapWriter writer(5339);
    writer.Line(kSceneMesh, 1, west);
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(1000, 1000, 0.4); // the view starts 500 units east of the mesh's west edge
    DrawFrame();
    EXPECT_EQ(m_Layer.PointCapacity(), 100); // the wire's 150 points were never decoded

    writer.Line(kSceneMesh, 1, east);
    writer.Write(m_Scene.Device(), kFolder);
    CBuildMapProbe fresh(&m_Scene.Common());
    fresh.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
    fresh.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, 'L');
    fresh.EndDraw();
    EXPECT_EQ(fresh.PointCapacity(), 120);
}

TEST_F(BuildMapDrawTest, MissingCellFileIsLookedForAgainInTheNextFrame) {
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(500, 500, 2.0);
    m_Layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
    m_Layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, 'P');

    CBuildMapWriter writer(5339);
    writer.Area(kSceneMesh, 0, HalfRect(850, 850, 950, 950));
    writer.Write(m_Scene.Device(), kFolder);
    // Within the frame the cell stays missing.
    m_Layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, 'P');
    m_Layer.EndDraw();
    EXPECT_EQ(At(900, 900), kWhite);

    DrawFrame();
    EXPECT_EQ(At(900, 900), kRoof);
}

TEST_F(BuildMapDrawTest, MemoryShortageInTheMiddleOfAFrameNeverDrawsFromReleasedMeshes) {
    CBuildMapWriter writer(5339);
    for (const std::uint32_t mesh : {53394567u, 53394568u, 53394577u, 53394578u}) {
        writer.Area(mesh, 0, HalfRect(100, 100, 1900, 1900));
        writer.Area(mesh, 2, HalfRect(800, 800, 1200, 1200));
        writer.Line(mesh, 1, {{0, 1000}, {100, 1000}});
    }
    writer.Write(m_Scene.Device(), kFolder);
    m_Scene.LoadStyle(kStyle);
    m_Scene.ShowMeshPoint(1000, 1000, 0.4);
    DrawFrame();
    const COLORREF whole = At(1500, 1500);
    EXPECT_EQ(whole, kRoof);

    for (long allowed = 0; allowed < 60; ++allowed) {
        CBuildMapProbe layer(&m_Scene.Common());
        {
            CAllocationFailureGuard failing(allowed);
            layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
            for (const char letter : std::string_view(STYLE_PASS_LETTERS)) {
                layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, letter);
            }
            layer.EndDraw();
        }
        // Memory is back: the next frame draws everything.
        m_Scene.Canvas().Fill(kWhite);
        layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
        layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), 0, 0, 'P');
        layer.EndDraw();
        EXPECT_EQ(At(1500, 1500), kRoof) << allowed;
    }
}

TEST_F(BuildMapDrawTest, SamplePictureOfHousesOverTheBaseMap) {
    // Rows of houses along two streets, a large hall with a courtyard line, a hidden outline (kept in the
    // data, never drawn) and sheds too small to show at this scale, over the sample town of the base map.
    CBuildMapWriter writer(5339);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 6; ++column) {
            const auto left = static_cast<std::int16_t>(620 + column * 70 + row % 2 * 20);
            const auto bottom = static_cast<std::int16_t>(1060 + row * 80);
            writer.Area(kSceneMesh, 2,
                        HalfRect(left, bottom, static_cast<std::int16_t>(left + 50),
                                 static_cast<std::int16_t>(bottom + 56)));
        }
    }
    writer.Area(kSceneMesh, 0,
                FitSteps({{700, 700}, {1100, 700}, {1100, 820}, {1300, 820}, {1300, 980}, {700, 980}}));
    writer.Line(kSceneMesh, 1, FitSteps({{760, 760}, {1040, 760}, {1040, 920}, {760, 920}, {760, 760}}));
    writer.Area(kSceneMesh, 0, HalfRect(1150, 1100, 1350, 1300), BUILDING_HIDDEN_AREA);
    for (int i = 0; i < 5; ++i) {
        writer.Area(kSceneMesh, 0,
                    HalfRect(static_cast<std::int16_t>(1180 + i * 30), 700,
                             static_cast<std::int16_t>(1190 + i * 30), 712));
    }
    writer.Write(m_Scene.Device(), kFolder);
    SampleBaseMap(533945, 1, 1).Write(m_Scene.Device(), u"\\Storage Card\\map_data\\japanall.map");
    m_Scene.LoadStyle(R"(sheet 1 1
pen edge #7a6a5a
pen riverpen #4a90d9 width=4
pen roadcase #806040 width=5
pen road #f8d070 width=3
pen rail #404040 style=ticks pattern=0x35
pen wire #0000ff
brush ground #f2efe6
brush water #aad3f0
brush park #b8e0a0
brush block #e0d6c8
brush shade #606060
brush roof #d08040
record * * cells=0:64
layer 2
item 0 P brush=ground
item 1 P brush=water
item 2 P brush=park
item 3 P pen=edge brush=block
item 4 L pen=riverpen
item 5 L pen=road pen2=roadcase
item 6 L pen=rail
layer 5
item 0 P brush=roof
item 1 L pen=wire
item 2 P brush=roof brush2=shade
)");
    m_Scene.ShowMeshPoint(480, 500, 1.0);
    CBaseMap base(&m_Scene.Common(), u"\\Storage Card\\map_data\\japanall.map");
    m_Scene.Canvas().Fill(kWhite);
    base.PrepareDraw(&m_Scene.View(), m_Scene.Sheet(), LAYER_BASE_MAP);
    m_Layer.PrepareDraw(&m_Scene.View(), m_Scene.Sheet());
    for (const char pass : std::string_view(STYLE_PASS_LETTERS)) {
        base.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), MAP_VIEW_FLAT, 0, pass, 1);
        m_Layer.DrawMap(m_Scene.Dc(), &m_Scene.View(), m_Scene.Sheet(), MAP_VIEW_FLAT, 0, pass);
    }
    m_Layer.EndDraw();
    base.EndDraw();

    EXPECT_EQ(At(900, 900), kRoof);                   // the hall
    EXPECT_NE(At(1250, 1200), kRoof);                 // the hidden outline
    EXPECT_EQ(At(1250, 1200), RGB(0xf2, 0xef, 0xe6)); // the base map's ground shows through it
    EXPECT_GT(m_Scene.Canvas().Count(kShade), 0);
    m_Scene.KeepPng("buildings.png");
}
