// Tile codes of the raster mountain map at each level, their arithmetic across first-level meshes, the tile
// files' names and the existence tests.
#include "tests/terrain/yama_scene.h"

#include <cstdlib>
#include <filesystem>

namespace {

using YamaTileCodeTest = YamaScene;

constexpr int kModes[] = {YAMA_MODE_GM1, YAMA_MODE_GM2, YAMA_MODE_GM3, YAMA_MODE_GM4};

std::uint64_t CodeAt(std::int32_t x, std::int32_t y, int mode) {
    std::uint64_t code = 0;
    EXPECT_EQ(CYamaMap::GetTileCode(x, y, mode, &code, nullptr, nullptr), 0);
    return code;
}

} // namespace

TEST_F(YamaTileCodeTest, CodesRemaindersAndFileNamesAtEachLevel) {
    const struct {
        std::int32_t x;
        std::int32_t y;
        int mode;
        std::uint64_t code;
        std::int32_t remainderX;
        std::int32_t remainderY;
        const char16_t* file;
    } cases[] = {
        // The origin is the south-west corner of second-level mesh 533946: its tile row 0, column 0.
        {0, 0, YAMA_MODE_GM1, 5339'46'00'00, 0, 0, u"5339\\533946.GM1"},
        {1750, 3600, YAMA_MODE_GM1, 5339'46'07'03, 250, 100, u"5339\\533946.GM1"},
        // On a boundary a point belongs to the tile north and east of it.
        {500, 1000, YAMA_MODE_GM1, 5339'46'02'01, 0, 0, u"5339\\533946.GM1"},
        {499, 999, YAMA_MODE_GM1, 5339'46'01'00, 499, 499, u"5339\\533946.GM1"},
        // A point of mesh 533957 (row 5, column 7) lies in block row 2, column 3 of the 2 x 2-mesh blocks,
        // whose file is named by its south-west mesh 533946.
        {15000, 12000, YAMA_MODE_GM2, 5339'23'12'15, 0, 0, u"5339\\533946.GM2"},
        {-1, -1, YAMA_MODE_GM2, 5339'12'19'19, 999, 999, u"5339\\533924.GM2"},
        {0, 0, YAMA_MODE_GM3, 5339'00'08'12, 0, 0, u"5339\\5339.GM3"},
        {20000, 39999, YAMA_MODE_GM3, 5340'00'15'00, 0, 4999, u"5340\\5340.GM3"},
        {0, 0, YAMA_MODE_GM4, 5339, 60000, 40000, u"5339\\5339.GM4"},
        {-60001, 40000, YAMA_MODE_GM4, 5438, 79999, 0, u"5438\\5438.GM4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.x << ", " << c.y);
        std::uint64_t code = 0;
        std::int32_t rx = -1;
        std::int32_t ry = -1;
        ASSERT_EQ(CYamaMap::GetTileCode(c.x, c.y, c.mode, &code, &rx, &ry), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(rx, c.remainderX);
        EXPECT_EQ(ry, c.remainderY);
        EXPECT_EQ(m_Yama.GetTileFileName(code, c.mode), CString(kTileFolder) + CString(c.file));
    }

    // Other modes write nothing.
    for (const int mode : {0, 101, 106}) {
        std::uint64_t code = 7;
        std::int32_t rx = 7;
        std::int32_t ry = 7;
        EXPECT_EQ(CYamaMap::GetTileCode(0, 0, mode, &code, &rx, &ry), 1);
        EXPECT_EQ(code, 7u);
        EXPECT_EQ(rx, 7);
        EXPECT_EQ(m_Yama.GetTileFileName(5339460000, mode), CString());
        std::int32_t dx = 7;
        EXPECT_EQ(CYamaMap::GetTileDelta(5339460000, 5339460101, mode, &dx, &dx), 1);
        EXPECT_EQ(dx, 7);
        EXPECT_EQ(CYamaMap::OffsetTileCode(5339460000, 1, 1, mode), 0u);
    }
}

TEST_F(YamaTileCodeTest, OffsetsAndDeltasAgreeWithPositionsAcrossFirstLevelMeshes) {
    // The south-east tile of the western neighbour of mesh 5339 is one column west of 5339's south-west tile.
    EXPECT_EQ(CYamaMap::OffsetTileCode(5339'00'00'00, -1, 0, YAMA_MODE_GM1), 5338'07'00'19u);
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    ASSERT_EQ(CYamaMap::GetTileDelta(5338'07'00'19, 5339'00'00'00, YAMA_MODE_GM1, &dx, &dy), 0);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, 0);

    // From points at and near the corners of first-level mesh 5339 (x -60000 .. 20000, y -40000 .. 40000),
    // moving by whole tiles must give the code of the point moved by as many tile edges.
    const MapPoint starts[] = {{0, 0}, {-60000, -40000}, {19999, 39999}, {-40001, 20123}};
    const std::pair<int, int> moves[] = {{1, 0}, {0, 1}, {-1, -1}, {-17, 23}, {41, -39}, {161, 0}, {0, -161}};
    for (const int mode : kModes) {
        const std::int32_t edge = FindYamaLevel(mode)->tileEdge;
        for (const MapPoint start : starts) {
            for (const auto& [mx, my] : moves) {
                if (mode == YAMA_MODE_GM4 && std::abs(mx) + std::abs(my) > 2) {
                    continue; // a few first-level meshes are as far as map units reach
                }
                SCOPED_TRACE(testing::Message()
                             << mode << " from " << start.x << ", " << start.y << " by " << mx << ", " << my);
                const std::uint64_t from = CodeAt(start.x, start.y, mode);
                const std::uint64_t to = CodeAt(start.x + mx * edge, start.y + my * edge, mode);
                EXPECT_EQ(CYamaMap::OffsetTileCode(from, mx, my, mode), to);
                ASSERT_EQ(CYamaMap::GetTileDelta(from, to, mode, &dx, &dy), 0);
                EXPECT_EQ(dx, mx);
                EXPECT_EQ(dy, my);
            }
        }
    }
}

TEST_F(YamaTileCodeTest, TileExistsTestsTheFileOfThePosition) {
    CYamaTileFileWriter writer(YAMA_MODE_GM1, MapPoint{0, 0}, 10, 10);
    writer.Fill(7, 3, YAMA_MAP_LAND);
    WriteTiles(writer);
    std::filesystem::create_directories(HostTilePath(u"5339\\5339.GM3")); // a folder of a tile file's name

    // Any tile of the file's mesh, whether or not the file holds data for it.
    EXPECT_TRUE(m_Yama.TileExists(1750, 3600, YAMA_MODE_GM1));
    EXPECT_TRUE(m_Yama.TileExists(9999, 9999, YAMA_MODE_GM1));
    EXPECT_FALSE(m_Yama.TileExists(10000, 0, YAMA_MODE_GM1));
    EXPECT_FALSE(m_Yama.TileExists(-1, 0, YAMA_MODE_GM1));
    EXPECT_FALSE(m_Yama.TileExists(0, 0, YAMA_MODE_GM2));
    EXPECT_FALSE(m_Yama.TileExists(0, 0, YAMA_MODE_GM3));
    for (const int mode : {101, 106}) {
        EXPECT_FALSE(m_Yama.TileExists(1750, 3600, mode));
    }

    double latitude = 0.0;
    double longitude = 0.0;
    const MapPoint inside{1750, 3600};
    m_Common.PointToLatLon(&inside, &latitude, &longitude);
    EXPECT_TRUE(m_Yama.TileExistsAtLatLon(latitude, longitude, YAMA_MODE_GM1));
    EXPECT_FALSE(m_Yama.TileExistsAtLatLon(latitude, longitude, YAMA_MODE_GM4));
    EXPECT_FALSE(m_Yama.TileExistsAtLatLon(latitude, longitude, 101));
}
