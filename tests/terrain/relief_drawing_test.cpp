// The relief frame: the merged grid of the view's meshes, the pixels of level and sloping ground, colour
// blending, the inverse view transform (rotated and bird's-eye), missing data and failed frames.
#include "platform/base/alloc_hook.h"
#include "tests/terrain/terrain_scene.h"

#include <algorithm>
#include <thread>

namespace {

using ReliefDrawingTest = TerrainScene;

// A canvas large enough for points 4000 units from the centre at any rotation.
class ReliefViewTest : public TerrainScene {
protected:
    ReliefViewTest() : TerrainScene(160, 120) {}
};

constexpr COLORREF kUntouched = RGB(1, 2, 3);

// Quadrants of mesh 533946 at four heights: south-west 0 m, south-east 1000 m, north-west 2000 m, north-east
// 3000 m; the border samples belong to the west and south quadrants.
std::uint16_t Quadrants(int row, int column) {
    const int step = (column > 100 ? 1 : 0) + (row > 100 ? 2 : 0);
    return static_cast<std::uint16_t>(1000 + 10000 * step);
}

} // namespace

TEST_F(ReliefDrawingTest, LevelGroundAtSeaLevelInTheFinestGrid) {
    CElevationFileWriter writer(SEA_LEVEL_5_FORM);
    writer.Flat(53394600, 1000);
    auto layer = Open(writer, SEA_LEVEL_5_FORM);
    LoadSheet();
    // Scale 1.0: every sample cell is four pixels wide, every pixel blended from its cell's corners.
    Show({500, 500}, 1.0);
    ASSERT_EQ(layer->BeginDraw(&m_View, m_Sheet.get()), 0);
    EXPECT_EQ(layer->GetGridWidth(), 251);
    EXPECT_EQ(layer->GetGridHeight(), 251);
    EXPECT_EQ(layer->Draw(&m_Dc, &m_View, m_Sheet.get()), 1);
    EXPECT_EQ(layer->EndDraw(), 0);
    EXPECT_EQ(m_Canvas.Count(RGB(83, 83, 166)), m_Canvas.Width() * m_Canvas.Height());
}

TEST_F(ReliefDrawingTest, TableColoursOfLevelGroundAtEveryHeight) {
    LoadSheet();
    const struct {
        const char* legend;
        std::uint16_t sample;
        int entry; // -1: the last
    } cases[] = {
        {"sea level", 1000, 0},    {"below sea level", 400, 0}, {"1234 m", 13340, 1234},
        {"1234.9 m", 13349, 1234}, {"3999 m", 40990, 3999},     {"above the table", 50000, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        CElevationFileWriter writer(SEA_LEVEL_50_FORM);
        writer.Flat(533946, c.sample);
        auto layer = Open(writer, SEA_LEVEL_50_FORM);
        Show({5000, 5000}, 0.02);
        ASSERT_EQ(DrawFrame(*layer), 0);
        const std::vector<ReliefColour>& table = layer->GetColorTable();
        const ReliefColour colour = c.entry < 0 ? table.back() : table[static_cast<std::size_t>(c.entry)];
        // Heights above the table are shaded as level ground at 0.0 m: level all the same.
        const COLORREF expected = Shaded(colour, LevelShade());
        EXPECT_TRUE(NearColour(m_Canvas.At(40, 30), expected)) << std::hex << m_Canvas.At(40, 30);
        EXPECT_EQ(m_Canvas.Count(m_Canvas.At(40, 30)), m_Canvas.Width() * m_Canvas.Height());
    }
}

TEST_F(ReliefDrawingTest, KnownSlopesLitFromTheNorthWest) {
    LoadSheet();
    // Each sample 4 m above its west neighbour and 2 m above or below its south neighbour, 50 units apart.
    const struct {
        int east; // metres a sample
        int north;
    } slopes[] = {{4, 2}, {-4, 2}, {4, -2}, {-4, -2}};
    for (const auto& slope : slopes) {
        SCOPED_TRACE(testing::Message() << slope.east << ", " << slope.north);
        CElevationFileWriter writer(SEA_LEVEL_50_FORM);
        writer.Mesh(533946, [&](int row, int column) {
            return static_cast<std::uint16_t>(11000 +
                                              10 * (slope.east * (column - 100) + slope.north * (row - 100)));
        });
        auto layer = Open(writer, SEA_LEVEL_50_FORM);
        // Scale 1/50: one pixel a sample, no blending. The centre lies in the middle of a cell, so the pixels
        // of the centre row take the samples of row 100, one column each.
        Show({5025, 5025}, 0.02);
        m_Canvas.Fill(kUntouched);
        ASSERT_EQ(DrawFrame(*layer), 0);
        const double shade = ExpectedShade(slope.east, slope.north, 50.0);
        for (const int k : {-30, -7, 0, 12, 35}) {
            const int height = 1000 + slope.east * k; // metres at column 100 + k of row 100
            const COLORREF expected = Shaded(layer->GetColorTable()[static_cast<std::size_t>(height)], shade);
            const COLORREF drawn = m_Canvas.At(40 + k, 30);
            EXPECT_TRUE(NearColour(drawn, expected)) << k << ": " << std::hex << drawn << " for " << expected;
        }
    }
}

TEST_F(ReliefDrawingTest, PixelsInsideACellBlendItsCornerColours) {
    CElevationFileWriter writer(SEA_LEVEL_5_FORM);
    // Level at sea level up to column 90, then rising 1 m a sample to the east, where the colours of the
    // shallows change fast.
    writer.Mesh(53394600, [](int, int column) {
        return static_cast<std::uint16_t>(1000 + 10 * std::max(0, column - 90));
    });
    auto layer = Open(writer, SEA_LEVEL_5_FORM);
    LoadSheet();
    // Scale 1.0 and the centre on sample (column 100, row 100): the centre row runs along row 100 and every
    // fourth pixel lies on a sample column.
    Show({400, 400}, 1.0);
    ASSERT_EQ(layer->BeginDraw(&m_View, m_Sheet.get()), 0);
    layer->Draw(&m_Dc, &m_View, m_Sheet.get());
    float shade = 0.0f;
    std::uint8_t west[3];
    std::uint8_t east[3];
    layer->GetCellColor(100, 100, &shade, west);
    layer->GetCellColor(101, 100, &shade, east);
    layer->EndDraw();
    for (int step = 0; step < 4; ++step) {
        const double t = step / 4.0;
        const auto mix = [t](std::uint8_t a, std::uint8_t b) { return static_cast<int>(a + (b - a) * t); };
        const COLORREF expected = RGB(mix(west[2], east[2]), mix(west[1], east[1]), mix(west[0], east[0]));
        EXPECT_TRUE(NearColour(m_Canvas.At(40 + step, 30), expected)) << step;
    }
    EXPECT_NE(m_Canvas.At(40, 30), m_Canvas.At(44, 30));
}

TEST_F(ReliefViewTest, EveryPixelShowsTheGroundUnderItAtAnyRotationAndInBirdsEyeView) {
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Mesh(533946, Quadrants);
    auto layer = Open(writer, SEA_LEVEL_50_FORM);
    LoadSheet();
    const ReliefColour* table = layer->GetColorTable().data();
    const COLORREF quadrantColours[] = {Shaded(table[0], LevelShade()), Shaded(table[1000], LevelShade()),
                                        Shaded(table[2000], LevelShade()), Shaded(table[3000], LevelShade())};
    // Points well inside each quadrant.
    const struct {
        MapPoint point;
        int quadrant;
    } probes[] = {{{2000, 2500}, 0}, {{3500, 4000}, 0}, {{7500, 2500}, 1}, {{6000, 4200}, 1},
                  {{2500, 7500}, 2}, {{4000, 6000}, 2}, {{7000, 7000}, 3}, {{6200, 8200}, 3}};
    for (const double rotation : {0.0, 30.0, 90.0, 217.0}) {
        for (const int mode : {MAP_VIEW_FLAT, MAP_VIEW_BIRDS_EYE}) {
            SCOPED_TRACE(testing::Message() << "rotation " << rotation << (mode ? " bird's-eye" : " flat"));
            m_View.SetBirdsEyeParams(15, 4.0, 1.3);
            Show({5000, 5000}, 0.012, mode, rotation);
            m_Canvas.Fill(kUntouched);
            ASSERT_EQ(DrawFrame(*layer), 0);
            EXPECT_EQ(m_Canvas.Count(kUntouched), 0);
            int seen = 0;
            for (const auto& probe : probes) {
                POINT screen{};
                m_View.MapToScreen(&probe.point, &screen, BIRDS_EYE_CLIP_NONE);
                if (screen.x < 0 || screen.x >= m_Canvas.Width() || screen.y < 17 ||
                    screen.y >= m_Canvas.Height()) {
                    continue; // off the canvas, or at the horizon of the bird's-eye view
                }
                ++seen;
                EXPECT_TRUE(NearColour(At(probe.point), quadrantColours[probe.quadrant]))
                    << probe.point.x << ", " << probe.point.y << ": " << std::hex << At(probe.point);
            }
            EXPECT_GE(seen, 4);
            if (mode == MAP_VIEW_BIRDS_EYE) {
                // Above the horizon there is no ground.
                EXPECT_EQ(m_Canvas.At(10, 5), kNoDataColour);
            }
        }
    }
}

TEST_F(ReliefDrawingTest, MergedGridJoinsTheMeshesOfTheView) {
    // Four meshes meet at (10000, 10000): 533946 in the south-west, 533947 east of it, 533956 north of it and
    // 533957, which is not in the file.
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Flat(533946, 1100).Flat(533947, 1200).Flat(533956, 1300);
    auto layer = Open(writer, SEA_LEVEL_50_FORM);
    LoadSheet();
    Show({10000, 10000}, 0.02);
    m_Canvas.Fill(kUntouched);
    ASSERT_EQ(layer->BeginDraw(&m_View, m_Sheet.get()), 0);
    ASSERT_EQ(layer->GetGridWidth(), 401);
    ASSERT_EQ(layer->GetGridHeight(), 401);
    const std::vector<std::uint16_t>& grid = layer->GetMergedGrid();
    const auto at = [&grid](int row, int column) {
        return grid[static_cast<std::size_t>(row * 401 + column)];
    };
    EXPECT_EQ(at(0, 0), 1100);
    EXPECT_EQ(at(0, 200), 1200); // the shared edge, written by the eastern mesh after the western one
    EXPECT_EQ(at(199, 200), 1200);
    EXPECT_EQ(at(200, 0), 1300); // written by the northern mesh
    EXPECT_EQ(at(200, 199), 1300);
    EXPECT_EQ(at(200, 200), ELEVATION_VOID_SAMPLE); // the corner of the missing mesh
    EXPECT_EQ(at(0, 400), 1200);
    EXPECT_EQ(at(400, 400), ELEVATION_VOID_SAMPLE);
    layer->Draw(&m_Dc, &m_View, m_Sheet.get());
    layer->EndDraw();
    // The missing mesh is drawn in the colour for missing data, and so are the samples whose east or north
    // neighbour lies in it; the rest is ground.
    EXPECT_EQ(m_Canvas.Count(kUntouched), 0);
    EXPECT_EQ(m_Canvas.At(60, 10), kNoDataColour);
    EXPECT_EQ(m_Canvas.At(39, 29), kNoDataColour); // sample (row 201, column 199): its east one is void
    EXPECT_NE(m_Canvas.At(20, 50), kNoDataColour);
    EXPECT_NE(m_Canvas.At(60, 50), kNoDataColour);
    EXPECT_NE(m_Canvas.At(20, 10), kNoDataColour);
}

TEST_F(ReliefDrawingTest, MissingMeshesAreDrawnInTheLayersNoDataColourOrWhite) {
    CElevationFileWriter writer(SEA_LEVEL_500_FORM);
    writer.Flat(5339, 1000);
    auto layer = Open(writer, SEA_LEVEL_500_FORM);
    const struct {
        const char* legend;
        std::string_view sheet;
        COLORREF expected;
    } cases[] = {
        {"item 0", kTerrainSheet, kNoDataColour},
        {"no item 0", "sheet 1 1\nbrush other #123456\nrecord 0 0\nlayer 21\nitem 5 P brush=other\n",
         RGB(255, 255, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.legend);
        LoadSheet(c.sheet);
        // Far from the mesh in the file: every mesh of the view is missing.
        Show({400000, 400000}, 0.001);
        m_Canvas.Fill(kUntouched);
        ASSERT_EQ(DrawFrame(*layer), 0);
        EXPECT_EQ(m_Canvas.Count(c.expected), m_Canvas.Width() * m_Canvas.Height());
    }
}

TEST_F(ReliefDrawingTest, LayerNotInTheStyleRecordDrawsNothing) {
    CElevationFileWriter writer(SEA_LEVEL_2000_FORM);
    writer.Flat(5339, 1100);
    auto layer = Open(writer, SEA_LEVEL_2000_FORM);
    LoadSheet("sheet 1 1\nbrush land #00ff00\nrecord 0 0\nlayer 2\nitem 0 P brush=land\n");
    Show({-20000, 0}, 0.0005);
    m_Canvas.Fill(kUntouched);
    EXPECT_EQ(DrawFrame(*layer), 1);
    EXPECT_EQ(m_Canvas.Count(kUntouched), m_Canvas.Width() * m_Canvas.Height());
    // The frame gave the lock back: a height query on another thread gets through.
    double height = 0.0;
    std::thread([&] { height = layer->GetHeight(MapPoint{-20000, 0}); }).join();
    EXPECT_DOUBLE_EQ(height, 10.0);
}

TEST_F(ReliefDrawingTest, FrameThatRunsOutOfMemoryDrawsNothingAndEndsCleanly) {
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Flat(533946, 1000).Flat(533947, 1000);
    auto layer = Open(writer, SEA_LEVEL_50_FORM);
    LoadSheet();
    Show({10000, 5000}, 0.02);
    for (long allowed = 0;; ++allowed) {
        m_Canvas.Fill(kUntouched);
        int prepared = -1;
        {
            CAllocationFailureGuard failing(allowed);
            prepared = layer->BeginDraw(&m_View, m_Sheet.get());
        }
        EXPECT_EQ(prepared, 0);
        layer->Draw(&m_Dc, &m_View, m_Sheet.get());
        layer->EndDraw();
        const int untouched = m_Canvas.Count(kUntouched);
        if (untouched == 0) {
            break; // the first frame with all it needs
        }
        EXPECT_EQ(untouched, m_Canvas.Width() * m_Canvas.Height()) << "after " << allowed << " allocations";
        ASSERT_LT(allowed, 1000);
    }
}

TEST_F(ReliefDrawingTest, ViewEdgesOnTheGridEdgesStayInsideTheGrid) {
    // The north edge of mesh 53394600 at the view's top edge, or a rounding away from it: the top pixel row
    // may map onto the merged grid's last sample row or a hair beyond it. The ground is level north-south
    // and goes on in the mesh to the north, so the top row looks like the row below it whether the frame
    // holds that mesh or not.
    CElevationFileWriter writer(SEA_LEVEL_5_FORM);
    const auto ground = [](int, int column) { return static_cast<std::uint16_t>(4000 + 2 * column); };
    writer.Mesh(53394600, ground).Mesh(53394610, ground);
    LoadSheet();
    for (int step = -20; step <= 20; ++step) {
        SCOPED_TRACE(step);
        auto layer = Open(writer, SEA_LEVEL_5_FORM); // buffers of the frame's own size
        // 30 rows above the centre reach y = 1000 at scale 0.3.
        Show({500, 1000 - static_cast<std::int32_t>(30 / (0.3 * 0.8))}, 0.3 * (1.0 + step * 1e-9));
        m_Canvas.Fill(kUntouched);
        ASSERT_EQ(DrawFrame(*layer), 0);
        for (int x = 0; x < m_Canvas.Width(); x += 7) {
            EXPECT_EQ(m_Canvas.At(x, 0), m_Canvas.At(x, 1)) << x;
        }
    }
}
