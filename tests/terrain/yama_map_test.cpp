// Drawing the raster mountain map: tiles stretched onto their places around the view's centre, missing
// places grey with their notice, the tile cache over views of more tiles than its 16 slots, and the
// settings that empty it.
#include "tests/terrain/yama_scene.h"

#include <filesystem>

namespace {

// Fifteen colours that tell neighbouring tiles apart, none of them the brown the switches recolour.
std::array<YamaPaletteEntry, 16> TilePalette() {
    std::array<YamaPaletteEntry, 16> palette{};
    for (int i = 0; i < 16; ++i) {
        palette[static_cast<std::size_t>(i)] = {static_cast<std::int16_t>(i * 16),
                                                static_cast<std::int16_t>(40 + i * 8),
                                                static_cast<std::int16_t>((i * 37) % 200)};
    }
    return palette;
}

std::uint8_t TileIndex(int column, int row) {
    return static_cast<std::uint8_t>(1 + (column + 3 * row) % 15);
}

// Every tile of the mesh-533946 file in its own colour.
CYamaTileFileWriter ColouredTiles(int width, int height) {
    CYamaTileFileWriter writer(YAMA_MODE_GM1, MapPoint{0, 0}, width, height);
    writer.palette = TilePalette();
    for (int row = 0; row < 20; ++row) {
        for (int column = 0; column < 20; ++column) {
            writer.Fill(column, row, TileIndex(column, row));
        }
    }
    return writer;
}

COLORREF TileColour(int column, int row) {
    return PaletteColour(TilePalette()[TileIndex(column, row)]);
}

class YamaMapTest : public YamaScene {
protected:
    void RemoveTiles() const { std::filesystem::remove(HostTilePath(u"5339\\533946.GM1")); }

    // Whether the middle of a tile of mesh 533946 shows the tile's colour, for a view of the 200 x 160 canvas
    // around the centre at the scale; true off the canvas.
    bool ShowsTile(int column, int row, MapPoint centre, double scale) const {
        const int x = 100 + static_cast<int>((column * 500 + 250 - centre.x) * scale);
        const int y = 80 - static_cast<int>((row * 500 + 250 - centre.y) * scale * 0.8);
        return x < 0 || x >= 200 || y < 0 || y >= 160 || m_Canvas.At(x, y) == TileColour(column, row);
    }
};

class YamaFullScreenTest : public YamaScene {
protected:
    YamaFullScreenTest() : YamaScene(800, 480) {}
};

} // namespace

TEST_F(YamaMapTest, TilesLieAroundTheViewCentre) {
    WriteTiles(ColouredTiles(20, 16));
    // 20 x 16 pixels a tile, as the images are: the centre (1750, 3600) lies 250 units (10 pixels) east and
    // 100 units (3 pixels) north of the south-west corner of tile row 7, column 3.
    DrawYama(MapPoint{1750, 3600}, 0.04, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.At(90, 82), TileColour(3, 7));
    EXPECT_EQ(m_Canvas.At(109, 67), TileColour(3, 7));
    EXPECT_EQ(m_Canvas.At(89, 82), TileColour(2, 7));
    EXPECT_EQ(m_Canvas.At(90, 83), TileColour(3, 6));
    EXPECT_EQ(m_Canvas.At(110, 66), TileColour(4, 8));
    // Every tile of the view at the screen point of its middle.
    for (int row = 3; row <= 11; ++row) {
        for (int column = 0; column <= 7; ++column) {
            EXPECT_TRUE(ShowsTile(column, row, MapPoint{1750, 3600}, 0.04)) << column << ", " << row;
        }
    }
    // West of x = 0 lies the next mesh, whose file is not there.
    EXPECT_EQ(m_Canvas.BoundsOf(kMissingGrey).right, 29); // and their white right line at x = 29
}

TEST_F(YamaFullScreenTest, AnEightHundredByFourHundredEightyViewHasItsCentreAt400By240) {
    WriteTiles(ColouredTiles(100, 80));
    // The centre on the south-west corner of tile row 10, column 10: that tile's first pixel is (400, 239).
    DrawYama(MapPoint{5000, 5000}, 0.2, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.At(400, 239), TileColour(10, 10));
    EXPECT_EQ(m_Canvas.At(399, 239), TileColour(9, 10));
    EXPECT_EQ(m_Canvas.At(400, 240), TileColour(10, 9));
    EXPECT_EQ(m_Canvas.Count(kMissingGrey), 0);
}

TEST_F(YamaMapTest, MissingPlacesAreGreyWithAWhiteTopAndRightLineAndANoticeWhereThereIsRoom) {
    // A whole first-level mesh a tile: 160 x 128 pixels, the centre tile's place (20, 16) to (180, 144).
    DrawYama(MapPoint{-20000, 0}, 0.002, YAMA_MODE_GM4);
    EXPECT_EQ(m_Canvas.At(20, 16), kWhite);
    EXPECT_EQ(m_Canvas.At(179, 16), kWhite);
    EXPECT_EQ(m_Canvas.At(179, 143), kWhite);
    EXPECT_EQ(m_Canvas.At(20, 17), kMissingGrey);
    EXPECT_EQ(m_Canvas.At(20, 143), kMissingGrey);
    EXPECT_EQ(m_Canvas.At(178, 143), kMissingGrey);
    // The notice in the middle of the centre tile; none in the 20-pixel strips of the tiles beside it, grey
    // as they are.
    EXPECT_GT(CountDarkIn(RECT{21, 17, 179, 143}), 50);
    EXPECT_EQ(m_Canvas.At(5, 80), kMissingGrey);
    EXPECT_EQ(CountDarkIn(RECT{0, 0, 20, 160}), 0);
    EXPECT_EQ(CountDarkIn(RECT{180, 0, 200, 160}), 0);

    // Small places have no room for it.
    m_Canvas.Fill(kWhite);
    DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
    EXPECT_GT(m_Canvas.Count(kMissingGrey), 200 * 160 / 2);
    EXPECT_EQ(CountDarkIn(RECT{0, 0, 200, 160}), 0);

    // A tile that was missing is looked for again by the next draw.
    WriteTiles(ColouredTiles(20, 16));
    m_Canvas.Fill(kWhite);
    DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.Count(kMissingGrey), 0);
}

TEST_F(YamaMapTest, AViewOfMoreTilesThanTheCacheHoldsShowsThemAllAndLoadsEachOnce) {
    WriteTiles(ColouredTiles(20, 16));
    // 11 x 11 tiles.
    DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.Count(kMissingGrey), 0);
    EXPECT_EQ(m_Canvas.Count(kWhite), 0);
    EXPECT_GE(m_Yama.GetCacheSlots().size(), 121u);
    const std::vector<COLORREF> first = CanvasPixels();

    // Drawn again without the file: every tile comes from the cache.
    RemoveTiles();
    m_Canvas.Fill(kWhite);
    DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
    EXPECT_EQ(CanvasPixels(), first);

    // A view of fewer tiles gives the slots back down to 16.
    DrawYama(MapPoint{5000, 5000}, 0.2, YAMA_MODE_GM1);
    EXPECT_EQ(m_Yama.GetCacheSlots().size(), YAMA_CACHE_SLOTS);
}

TEST_F(YamaMapTest, AViewBeyondTheLargestCacheIsDrawnInParts) {
    WriteTiles(ColouredTiles(20, 16));
    // 17 x 17 tiles of 12 x 10 pixels.
    DrawYama(MapPoint{5000, 5000}, 0.025, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.Count(kMissingGrey), 0);
    EXPECT_EQ(m_Yama.GetCacheSlots().size(), YAMA_MAX_TILE_SLOTS);
    for (const auto& [column, row] : {std::pair{2, 2}, std::pair{10, 10}, std::pair{17, 17}}) {
        EXPECT_TRUE(ShowsTile(column, row, MapPoint{5000, 5000}, 0.025)) << column << ", " << row;
    }
}

TEST_F(YamaMapTest, EverySettingEmptiesTheCacheEvenUnchanged) {
    const struct {
        const char* legend;
        std::function<void(CYamaMap&)> set;
    } settings[] = {
        {"shading", [](CYamaMap& map) { map.SetShading(0); }},
        {"second switch", [](CYamaMap& map) { map.SetFlag2(1); }},
        {"azimuth", [](CYamaMap& map) { map.SetLightAzimuth(135); }},
        {"altitude", [](CYamaMap& map) { map.SetLightAltitude(25); }},
        {"reset", [](CYamaMap& map) { map.ResetCache(); }},
    };
    const CYamaTileFileWriter tiles = ColouredTiles(20, 16);
    const std::vector<std::uint8_t> bytes = tiles.Bytes();
    for (const auto& setting : settings) {
        SCOPED_TRACE(setting.legend);
        m_Device.WriteFile(std::u16string(kTileFolder) + tiles.RelativePath(),
                           std::string(bytes.begin(), bytes.end()));
        DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
        ASSERT_EQ(m_Canvas.Count(kMissingGrey), 0);
        RemoveTiles();
        setting.set(m_Yama);
        DrawYama(MapPoint{5000, 5000}, 0.04, YAMA_MODE_GM1);
        EXPECT_EQ(m_Canvas.Count(kMissingGrey), 200 * 160 - m_Canvas.Count(kWhite));
    }
    // The switches take the argument's low byte.
    m_Yama.SetShading(0x101);
    EXPECT_EQ(m_Yama.GetShading(), 1);
    m_Yama.SetShading(2);
    EXPECT_EQ(m_Yama.GetShading(), 0);
    m_Yama.SetFlag2(0x100);
    EXPECT_EQ(m_Yama.GetFlag2(), 0);
}

TEST_F(YamaMapTest, ATileWantedWithAnotherFactorIsReloadedIntoItsSlot) {
    WriteBitmap(SyntheticYamaBitmap(MapPoint{-20000, 0}, 100, 80), MapPoint{-20000, 0});
    const auto slotOf = [this]() {
        const auto& slots = m_Yama.GetCacheSlots();
        return std::find_if(slots.begin(), slots.end(),
                            [](const TileCacheSlot& slot) { return slot.code == 5339; }) -
               slots.begin();
    };
    DrawYama(MapPoint{-20000, 0}, 0.002, YAMA_MODE_GM4, 1);
    const auto first = slotOf();
    ASSERT_LT(first, 16);
    EXPECT_EQ(m_Yama.GetCacheSlots()[static_cast<std::size_t>(first)].infoHeader.biWidth, 100);
    DrawYama(MapPoint{-20000, 0}, 0.002, YAMA_MODE_GM4, 2);
    EXPECT_EQ(slotOf(), first);
    const TileCacheSlot& slot = m_Yama.GetCacheSlots()[static_cast<std::size_t>(first)];
    EXPECT_EQ(slot.factor, 2);
    EXPECT_EQ(slot.infoHeader.biWidth, 50);
    EXPECT_EQ(slot.infoHeader.biHeight, 40);
}

TEST_F(YamaMapTest, NothingIsDrawnForOtherModesOrTilesUnderAPixel) {
    WriteTiles(ColouredTiles(20, 16));
    DrawYama(MapPoint{5000, 5000}, 0.04, 101);
    DrawYama(MapPoint{5000, 5000}, 0.04, 106);
    DrawYama(MapPoint{5000, 5000}, 0.0019, YAMA_MODE_GM1);
    DrawYama(MapPoint{5000, 5000}, -0.04, YAMA_MODE_GM1);
    DrawYama(MapPoint{5000, 5000}, 1e9, YAMA_MODE_GM1);
    EXPECT_EQ(m_Canvas.Count(kWhite), 200 * 160);
}
