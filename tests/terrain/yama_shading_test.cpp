// Relief shading of raster mountain map tiles: the colour table, the light factor, the height blocks taken
// from the 50-unit grid and its neighbouring meshes, and shaded tiles over flat ground and known slopes.
#include "tests/terrain/yama_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

class YamaShadingTest : public YamaScene {
protected:
    // A 50-unit grid of the meshes the writer holds, at a path of its own.
    std::unique_ptr<CSeaLevel50> OpenHeights(const CElevationFileWriter& writer,
                                             const char16_t* path = kGridPath) {
        writer.Write(m_Device, path);
        return std::make_unique<CSeaLevel50>(&m_Common, CString(path));
    }

    // The tile of the mode holding the map point, loaded into a slot of its own.
    DecodedTile Load(MapPoint at, int mode, CSeaLevel50* heights, int factor = 1) {
        std::uint64_t code = 0;
        CYamaMap::GetTileCode(at.x, at.y, mode, &code, nullptr, nullptr);
        TileCacheSlot slot;
        DecodedTile tile;
        tile.result = m_Yama.LoadTile(code, mode, factor, heights, &slot);
        tile.fileHeader = slot.fileHeader;
        tile.infoHeader = slot.infoHeader;
        tile.pixels = slot.pixels;
        return tile;
    }

    // Block sample (row, column) of the mode's height block.
    std::int16_t Block(int mode, int row, int column) const {
        return m_Yama.GetHeightBlock(
            mode)[static_cast<std::size_t>(row * FindShadeLayout(mode)->blockColumns + column)];
    }

    COLORREF TableColour(int metres) const {
        const ReliefColour& c = m_Yama.GetColourTable().at(static_cast<std::size_t>(metres));
        return RGB(c.red, c.green, c.blue);
    }
};

// A colour brightened (or darkened) by k in every channel.
COLORREF Brightened(COLORREF colour, int k) {
    const auto add = [k](int channel) { return std::clamp(channel + k, 0, 255); };
    return RGB(add(GetRValue(colour)), add(GetGValue(colour)), add(GetBValue(colour)));
}

// The cosine of the angle between the light and ground rising `east` metres a sample east and `north`
// metres a sample north, 50 units apart, the light from the azimuth (degrees clockwise from north) and at
// the altitude given.
double LightOnSlope(double east, double north, double azimuth, double altitude) {
    const double toRadians = std::numbers::pi / 180.0;
    const double n[3] = {-east, -north, 50.0};
    const double l[3] = {std::sin(azimuth * toRadians), std::cos(azimuth * toRadians),
                         std::sin(altitude * toRadians)};
    const double dot = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    return dot /
           std::sqrt((n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) * (l[0] * l[0] + l[1] * l[1] + l[2] * l[2]));
}

// Heights below the encoding's floor (-100 m), where a steep slope runs off the mesh, stay at the floor.
constexpr std::uint16_t Sample(double metres) {
    return static_cast<std::uint16_t>(std::max(0.0, 1000 + metres * 10));
}

// A tile file of mesh 533946 whose tiles (0, 0) and (19, 19) are white but for a sea-coloured half.
CYamaTileFileWriter WhiteTiles() {
    CYamaTileFileWriter writer(YAMA_MODE_GM1, MapPoint{0, 0}, 20, 20);
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{19, 19}}) {
        writer.Tile(column, row, [](int x, int) { return x < 10 ? YAMA_MAP_LAND : YAMA_MAP_SEA; });
    }
    return writer;
}

} // namespace

TEST_F(YamaShadingTest, ColourTableRampsThroughTheHeights) {
    const struct {
        int metres;
        COLORREF colour;
    } entries[] = {
        {0, RGB(200, 240, 240)},    {100, RGB(184, 231, 209)},  {333, RGB(146, 210, 134)},
        {1000, RGB(174, 179, 115)}, {3776, RGB(164, 207, 188)}, {5332, RGB(205, 246, 228)},
    };
    for (const auto& entry : entries) {
        EXPECT_EQ(TableColour(entry.metres), entry.colour) << entry.metres << " m";
    }
    for (int metres = 5333; metres < 8000; ++metres) {
        ASSERT_EQ(TableColour(metres), RGB(200, 240, 240)) << metres << " m";
    }
    ASSERT_EQ(m_Yama.GetColourTable().size(), 8000u);

    // Refused indices and scales write nothing.
    EXPECT_EQ(m_Yama.BuildColourEntry(-1, 15), -1);
    EXPECT_EQ(m_Yama.BuildColourEntry(8000, 15), -1);
    EXPECT_EQ(m_Yama.BuildColourEntry(100, 4), -2);
    EXPECT_EQ(m_Yama.BuildColourEntry(100, 121), -2);
    EXPECT_EQ(TableColour(100), RGB(184, 231, 209));
    // At scale 120 the boundaries are 8 times lower: 700 m is past the top.
    EXPECT_NE(TableColour(700), RGB(200, 240, 240));
    EXPECT_EQ(m_Yama.BuildColourEntry(700, 120), 0);
    EXPECT_EQ(TableColour(700), RGB(200, 240, 240));
}

TEST_F(YamaShadingTest, LightFactorOfFlatGroundAndOfSlopesTowardsAndAwayFromTheLight) {
    for (const int altitude : {25, 60, 90}) {
        const double s = std::sin(altitude * std::numbers::pi / 180.0);
        for (const int azimuth : {0, 45, 200}) {
            EXPECT_NEAR(CYamaMap::ComputeShadeFactor(120, 120, 120, azimuth, altitude),
                        s / std::sqrt(1 + s * s), 1e-12);
        }
    }
    EXPECT_NEAR(CYamaMap::ComputeShadeFactor(0, 0, 0, 45, 25), 0.3893, 1e-4);
    // Light from straight above and to the east (argument 90): ground falling 50 m eastwards in 50 m faces
    // it; ground rising as much stands edge-on; steeper ground turns away.
    EXPECT_NEAR(CYamaMap::ComputeShadeFactor(50, 0, 50, 90, 90), 1.0, 1e-12);
    EXPECT_NEAR(CYamaMap::ComputeShadeFactor(0, 50, 0, 90, 90), 0.0, 1e-12);
    EXPECT_LT(CYamaMap::ComputeShadeFactor(0, 150, 0, 90, 90), 0.0);
}

TEST_F(YamaShadingTest, WithoutHeightsEveryPixelIsLitAsFlatGround) {
    WriteTiles(WhiteTiles());
    m_Yama.SetShading(1);
    // 70 x 0.3893 - 10: every pixel brightened by 17; white first takes the colour of 0 m.
    const DecodedTile tile = Load(MapPoint{0, 0}, YAMA_MODE_GM1, nullptr);
    ASSERT_EQ(tile.result, YAMA_LOAD_OK);
    const COLORREF sea = PaletteColour(SyntheticYamaPalette()[YAMA_MAP_SEA]);
    int wrong = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            wrong += tile.At(x, y) != (x < 10 ? RGB(217, 255, 255) : Brightened(sea, 17));
        }
    }
    EXPECT_EQ(wrong, 0);

    // Bitmap tiles are never shaded.
    WriteBitmap(YamaBitmap(8, 8, [](int, int) { return YAMA_MAP_LAND; }), MapPoint{0, 0});
    const DecodedTile bitmap = Load(MapPoint{0, 0}, YAMA_MODE_GM4, nullptr);
    ASSERT_EQ(bitmap.result, YAMA_LOAD_OK);
    EXPECT_EQ(bitmap.At(3, 3), RGB(255, 255, 255));
}

TEST_F(YamaShadingTest, TilesOverKnownSlopesTakeTheirColourAndLight) {
    WriteTiles(WhiteTiles());
    m_Yama.SetShading(1);
    const struct {
        int east; // metres a sample
        int north;
        std::int16_t azimuth;
        std::int16_t altitude;
    } slopes[] = {{2, 0, 135, 25}, {0, 3, 135, 25}, {4, -3, 135, 25}, {6, 6, 300, 40}, {-5, 0, 90, 10}};
    for (const auto& slope : slopes) {
        SCOPED_TRACE(testing::Message() << slope.east << " m east, " << slope.north << " m north, light from "
                                        << slope.azimuth << " at " << slope.altitude);
        CElevationFileWriter writer(SEA_LEVEL_50_FORM);
        writer.Mesh(533946, [&](int row, int column) {
            return Sample(300 + slope.east * column + slope.north * row);
        });
        const auto heights = OpenHeights(writer);
        m_Yama.SetLightAzimuth(slope.azimuth);
        m_Yama.SetLightAltitude(slope.altitude);
        const DecodedTile tile = Load(MapPoint{0, 0}, YAMA_MODE_GM1, heights.get());
        ASSERT_EQ(tile.result, YAMA_LOAD_OK);

        // One light everywhere on a plane; white pixels take the height of their cell's south-west corner,
        // cells being 2 x 2 pixels.
        const int k = static_cast<int>(
            -10.0 + 70.0 * LightOnSlope(slope.east, slope.north, slope.azimuth, slope.altitude));
        const COLORREF sea = PaletteColour(SyntheticYamaPalette()[YAMA_MAP_SEA]);
        int wrong = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 20; ++x) {
                const int metres = 300 + slope.east * (x / 2) + slope.north * (y / 2);
                wrong += tile.At(x, y) != Brightened(x < 10 ? TableColour(metres) : sea, k);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(YamaShadingTest, BlocksTakeTheirNorthAndEastEdgesFromTheNeighbouringMeshes) {
    // Mesh 533946 at 100 m; the mesh north of it at 300 m but 700 m along its row 1; east 400 m; north-east
    // 500 m.
    CElevationFileWriter all(SEA_LEVEL_50_FORM);
    all.Flat(533946, Sample(100)).Flat(533947, Sample(400)).Flat(533957, Sample(500));
    all.Mesh(533956, [](int row, int) { return Sample(row == 1 ? 700 : 300); });
    const auto heights = OpenHeights(all);

    // The north-eastern tile of the mesh at 102: its last block row and column lie across both edges.
    m_Yama.GatherHeights(YAMA_MODE_GM1, heights.get(), 533946, 19, 19);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 0, 0), 100);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 10, 10), 100);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 0), 700);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 10), 700);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 0, 11), 400);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 10, 11), 400);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 11), 500);

    // Row 9 of the tiles of a mesh at 103, and a tile of the northern half of a mesh at 104 (row 9 of the
    // first-level mesh, column 12: mesh 533946), take one row from the north.
    m_Yama.GatherHeights(YAMA_MODE_GM2, heights.get(), 533946, 0, 9);
    EXPECT_EQ(Block(YAMA_MODE_GM2, 20, 21), 100);
    EXPECT_EQ(Block(YAMA_MODE_GM2, 21, 0), 700);
    m_Yama.GatherHeights(YAMA_MODE_GM3, heights.get(), 533946, 12, 9);
    EXPECT_EQ(Block(YAMA_MODE_GM3, 23, 29), 100);
    EXPECT_EQ(Block(YAMA_MODE_GM3, 24, 0), 700);
    EXPECT_EQ(Block(YAMA_MODE_GM3, 24, 29), 700);

    // Without the neighbouring meshes the edges are at sea level, not at the heights of the block before.
    CElevationFileWriter alone(SEA_LEVEL_50_FORM);
    alone.Flat(533946, Sample(100));
    const auto lonely = OpenHeights(alone, u"\\Storage Card\\map_data\\alone.dat");
    m_Yama.GatherHeights(YAMA_MODE_GM1, lonely.get(), 533946, 19, 19);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 10, 10), 100);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 0), 0);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 0, 11), 0);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 11), 0);

    // Without a grid, or a mesh of its own, the whole block is.
    m_Yama.GatherHeights(YAMA_MODE_GM1, heights.get(), 533946, 19, 19);
    m_Yama.GatherHeights(YAMA_MODE_GM1, nullptr, 533946, 19, 19);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 5, 5), 0);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 11, 11), 0);
    m_Yama.GatherHeights(YAMA_MODE_GM1, heights.get(), 533945, 0, 0);
    EXPECT_EQ(Block(YAMA_MODE_GM1, 5, 5), 0);
}

TEST_F(YamaShadingTest, ShadeIsInterpolatedOnTheEvenRowsAndColumnsAndReusedBetween) {
    WriteTiles(WhiteTiles());
    m_Yama.SetShading(1);
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Mesh(533946, [](int row, int column) { return Sample(300 + 20 * (row % 2) + 10 * (column % 3)); });
    const auto heights = OpenHeights(writer);
    const DecodedTile tile = Load(MapPoint{0, 0}, YAMA_MODE_GM1, heights.get());
    ASSERT_EQ(tile.result, YAMA_LOAD_OK);
    // Pixels of the first column are computed each: here the light changes within a cell.
    ASSERT_NE(tile.At(0, 0), tile.At(0, 1));
    // An odd row takes the shade of the pixel below, an even row's odd column that of the pixel before; each
    // pair lies in one cell, so shares its colour.
    EXPECT_EQ(tile.At(1, 1), tile.At(1, 0));
    EXPECT_EQ(tile.At(1, 2), tile.At(0, 2));
    EXPECT_EQ(tile.At(3, 3), tile.At(3, 2));
    EXPECT_EQ(tile.At(3, 2), tile.At(2, 2));
}
