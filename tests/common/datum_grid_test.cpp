#include "common/datum_grid.h"
#include "common/navi_common.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/datum_table_writer.h"

#include <gtest/gtest.h>

namespace {

// The geodetic datum origin of Japan on both datums, as published: 35°39'17.5148" N 139°44'40.5020" E on
// the Tokyo datum is 35°39'29.1572" N 139°44'28.8759" E on JGD2000.
constexpr double ORIGIN_TOKYO_LAT = 35.0 + 39.0 / 60 + 17.5148 / 3600;
constexpr double ORIGIN_TOKYO_LON = 139.0 + 44.0 / 60 + 40.5020 / 3600;
constexpr double ORIGIN_JGD_LAT = 35.0 + 39.0 / 60 + 29.1572 / 3600;
constexpr double ORIGIN_JGD_LON = 139.0 + 44.0 / 60 + 28.8759 / 3600;
constexpr double ORIGIN_SHIFT_LAT = 29.1572 - 17.5148;
constexpr double ORIGIN_SHIFT_LON = 28.8759 - 40.5020;
constexpr std::int32_t ORIGIN_KEY = 533935;

constexpr double ARC_SECOND = 1.0 / 3600;

constexpr const char16_t* TABLE_PATH = u"\\Storage Card\\map_data\\TKY2JGD.TBL";

// Tables are written as files on a temporary device and read back through the file load.
class DatumGridTest : public testing::Test {
protected:
    bool Load(CDatumGrid& grid, std::vector<DatumShift> meshes, const DatumTableOptions& options = {}) {
        WriteDatumTable(m_Device, TABLE_PATH, std::move(meshes), options);
        grid.Load(TABLE_PATH);
        return grid.GetCount() > 0;
    }
    bool LoadBytes(CDatumGrid& grid, const std::vector<std::uint8_t>& bytes) {
        m_Device.WriteFile(TABLE_PATH, std::string(bytes.begin(), bytes.end()));
        grid.Load(TABLE_PATH);
        return grid.GetCount() > 0;
    }

    CTempDevice m_Device;
};

} // namespace

TEST_F(DatumGridTest, MeshKeysAndNeighbours) {
    const CDatumGrid grid;
    std::uint32_t key = 0;
    double north = -1;
    double east = -1;
    EXPECT_EQ(grid.GetMeshKey(35.7, 139.8, &key, &north, &east), 0);
    EXPECT_EQ(key, 533946u);
    EXPECT_NEAR(north, 0.0, 1e-6); // 35.7 N is 128520 seconds, on a third-level edge
    EXPECT_NEAR(east, 0.0, 1e-6);
    // The corner given as doubles lands a hair south of 128400 seconds, in the mesh to the south.
    grid.GetMeshKey(35.0 + 40.0 / 60, 139.75, &key, &north, &east);
    EXPECT_EQ(key, 533936u);
    grid.GetMeshKey(ORIGIN_TOKYO_LAT, ORIGIN_TOKYO_LON, &key, &north, &east);
    EXPECT_EQ(key, static_cast<std::uint32_t>(ORIGIN_KEY));
    EXPECT_NEAR(north, 17.5148 - 0.0, 1e-6); // 128357.5148 s: 17.5148 s into its 30 s cell
    EXPECT_NEAR(east, 25.502, 1e-6);         // 503080.502 s: 25.502 s into its 45 s cell

    struct Case {
        int columns;
        int rows;
        std::int32_t key;
        std::int32_t neighbour;
    };
    const Case cases[] = {
        {1, 0, 533947, 534040},   {-1, 0, 534040, 533947}, {0, 1, 533976, 543906}, {0, -1, 543906, 533976},
        {-1, -1, 533900, 523877}, {1, 1, 533977, 544000},  {0, 0, 533946, 533946},
    };
    for (const Case& c : cases) {
        std::int32_t neighbour = 0;
        EXPECT_EQ(grid.GetNeighbourKey(c.columns, c.rows, c.key, &neighbour), 0);
        EXPECT_EQ(neighbour, c.neighbour) << c.key << " by " << c.columns << "," << c.rows;
    }
}

TEST_F(DatumGridTest, LookupEndsOnTheFirstKeyNotBelowTheOneAskedFor) {
    CDatumGrid grid;
    double lat = -7;
    double lon = -7;
    EXPECT_EQ(grid.Lookup(533946, &lat, &lon), 0); // no table: nothing written
    EXPECT_EQ(lat, -7);

    ASSERT_TRUE(Load(grid, {{533946, 11.5, -11.25}, {533947, 11.75, -11.5}, {534040, 12.0, -12.0}}));
    EXPECT_EQ(grid.GetCount(), 4);
    EXPECT_EQ(grid.Lookup(533947, &lat, &lon), 1);
    EXPECT_DOUBLE_EQ(lat, 11.75);
    EXPECT_DOUBLE_EQ(lon, -11.5);
    EXPECT_EQ(grid.Lookup(533950, &lat, &lon), 0); // the next record's shifts are still written
    EXPECT_DOUBLE_EQ(lat, 12.0);
    EXPECT_EQ(grid.Lookup(999999, &lat, &lon), 0); // above the largest key: the last record
    EXPECT_DOUBLE_EQ(lon, -12.0);
    EXPECT_EQ(grid.Lookup(0, &lat, &lon), 1); // the header's key word is searched with the records
    EXPECT_DOUBLE_EQ(lat, 0.0);
}

TEST_F(DatumGridTest, FilesThatCannotBeReadLeaveNoTable) {
    CDatumGrid grid;
    const std::vector<DatumShift> meshes = {{533946, 11.5, -11.25}, {533947, 11.75, -11.5}};
    std::vector<std::uint8_t> shortHeader = DatumTableBytes(meshes);
    shortHeader.resize(11);
    std::vector<std::uint8_t> shortRecord = DatumTableBytes(meshes);
    shortRecord.pop_back();
    struct Case {
        const char* legend;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty file", {}},
        {"header cut short", shortHeader},
        {"last record cut short", shortRecord},
        {"more records declared than written", DatumTableBytes(meshes, {.declaredCount = 4})},
        {"no records declared", DatumTableBytes(meshes, {.declaredCount = 0})},
        {"negative count", DatumTableBytes(meshes, {.declaredCount = -1})},
        {"count beyond any memory", DatumTableBytes(meshes, {.declaredCount = 0x7fffffff})},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(grid, meshes));
        EXPECT_FALSE(LoadBytes(grid, c.bytes)) << c.legend;
        EXPECT_EQ(grid.GetCount(), 0) << c.legend;
    }

    // A missing file replaces the table held with none.
    ASSERT_TRUE(Load(grid, meshes));
    grid.Load(u"\\Storage Card\\map_data\\MISSING.TBL");
    EXPECT_EQ(grid.GetCount(), 0);

    // Fewer records declared than written: only those are read.
    EXPECT_TRUE(Load(grid, meshes, {.declaredCount = 2}));
    EXPECT_EQ(grid.GetCount(), 2);
    // The name is found without regard to case, as on the device.
    grid.Load(u"\\storage card\\MAP_DATA\\tky2jgd.tbl");
    EXPECT_EQ(grid.GetCount(), 2);
}

TEST_F(DatumGridTest, OutOfMemoryNeverLeavesAPartTable) {
    // Every allocation of the load fails in turn: the load reports the framework's memory exception or
    // leaves no table, until enough memory gives the whole table.
    const std::vector<DatumShift> meshes = {
        {533946, 11.5, -11.25}, {533947, 11.75, -11.5}, {534040, 12.0, -12.0}};
    WriteDatumTable(m_Device, TABLE_PATH, meshes);
    CDatumGrid grid;
    bool refusedQuietly = false;
    for (long allowed = 0; allowed < 100; ++allowed) {
        bool thrown = false;
        {
            const CAllocationFailureGuard failure(allowed);
            try {
                grid.Load(TABLE_PATH);
            } catch (CMemoryException& e) {
                e.Delete();
                thrown = true;
            }
        }
        if (!thrown && grid.GetCount() != 0) {
            EXPECT_EQ(grid.GetCount(), 4);
            break;
        }
        EXPECT_EQ(grid.GetCount(), 0) << allowed;
        refusedQuietly = refusedQuietly || !thrown;
    }
    EXPECT_EQ(grid.GetCount(), 4);
    EXPECT_TRUE(refusedQuietly); // the table's own allocation failed without an exception
}

TEST_F(DatumGridTest, TableShiftsBothWays) {
    CDatumGrid grid;
    ASSERT_TRUE(Load(grid, {{ORIGIN_KEY, ORIGIN_SHIFT_LAT, ORIGIN_SHIFT_LON}}));
    double lat = 0;
    double lon = 0;
    EXPECT_EQ(grid.TokyoToJgd(ORIGIN_TOKYO_LAT, ORIGIN_TOKYO_LON, &lat, &lon), 1);
    EXPECT_NEAR(lat, ORIGIN_JGD_LAT, 1e-9);
    EXPECT_NEAR(lon, ORIGIN_JGD_LON, 1e-9);
    EXPECT_EQ(grid.JgdToTokyo(ORIGIN_JGD_LAT, ORIGIN_JGD_LON, &lat, &lon), 1);
    EXPECT_NEAR(lat, ORIGIN_TOKYO_LAT, 1e-9);
    EXPECT_NEAR(lon, ORIGIN_TOKYO_LON, 1e-9);
}

TEST_F(DatumGridTest, PointBetweenTableMeshesTakesTheFirstNeighbourInVisitingOrder) {
    // A hole at 533946 with its west and north-east neighbours, and a second hole at 533966 ringed by
    // meshes: the south row is visited first, west to east.
    CDatumGrid grid;
    ASSERT_TRUE(Load(grid, {
                               {533945, 1.0, -1.0}, // west of 533946
                               {533957, 2.0, -2.0}, // north-east of 533946, south-east of 533966
                               {533955, 3.0, -3.0}, // south-west of 533966
                               {533956, 4.0, -4.0}, // south of 533966
                               {533975, 5.0, -5.0}, // north-west of 533966
                           }));
    double lat = 0;
    double lon = 0;
    const double hole1Lat = 35.7;
    const double hole1Lon = 139.8; // mesh 533946
    EXPECT_EQ(grid.TokyoToJgd(hole1Lat, hole1Lon, &lat, &lon), 1);
    EXPECT_NEAR(lat, hole1Lat + 1.0 * ARC_SECOND, 1e-12);
    EXPECT_NEAR(lon, hole1Lon - 1.0 * ARC_SECOND, 1e-12);

    const double hole2Lat = 35.0 + 40.0 / 60 + 12.5 / 60; // mesh 533966, 2.5 minutes into it
    const double hole2Lon = 139.8;
    std::uint32_t key = 0;
    double north = 0;
    double east = 0;
    grid.GetMeshKey(hole2Lat, hole2Lon, &key, &north, &east);
    ASSERT_EQ(key, 533966u);
    EXPECT_EQ(grid.JgdToTokyo(hole2Lat, hole2Lon, &lat, &lon), 1);
    EXPECT_NEAR(lat, hole2Lat - 3.0 * ARC_SECOND, 1e-12);
    EXPECT_NEAR(lon, hole2Lon + 3.0 * ARC_SECOND, 1e-12);
}

TEST_F(DatumGridTest, HeaderOnlyTableFallsBackToTheGeocentricShift) {
    CDatumGrid grid;
    ASSERT_TRUE(Load(grid, {}));
    EXPECT_EQ(grid.GetCount(), 1);
    double lat = 0;
    double lon = 0;
    EXPECT_EQ(grid.TokyoToJgd(ORIGIN_TOKYO_LAT, ORIGIN_TOKYO_LON, &lat, &lon), 0);
    EXPECT_NEAR(lat, ORIGIN_JGD_LAT, 0.05 * ARC_SECOND);
    EXPECT_NEAR(lon, ORIGIN_JGD_LON, 0.05 * ARC_SECOND);
}

TEST_F(DatumGridTest, WithoutATableTheGeocentricShiftMatchesTheTable) {
    // With no table loaded a position must not collapse to 0 N 0 E: the geocentric shift stands in and
    // agrees with the table within a metre or two.
    const CDatumGrid empty;
    CDatumGrid table;
    ASSERT_TRUE(Load(table, {{ORIGIN_KEY, ORIGIN_SHIFT_LAT, ORIGIN_SHIFT_LON}}));

    double byTableLat = 0;
    double byTableLon = 0;
    double byShiftLat = 0;
    double byShiftLon = 0;
    ASSERT_EQ(table.TokyoToJgd(ORIGIN_TOKYO_LAT, ORIGIN_TOKYO_LON, &byTableLat, &byTableLon), 1);
    EXPECT_EQ(empty.TokyoToJgd(ORIGIN_TOKYO_LAT, ORIGIN_TOKYO_LON, &byShiftLat, &byShiftLon), 0);
    EXPECT_NEAR(byShiftLat, byTableLat, 0.05 * ARC_SECOND);
    EXPECT_NEAR(byShiftLon, byTableLon, 0.05 * ARC_SECOND);

    ASSERT_EQ(table.JgdToTokyo(ORIGIN_JGD_LAT, ORIGIN_JGD_LON, &byTableLat, &byTableLon), 1);
    EXPECT_EQ(empty.JgdToTokyo(ORIGIN_JGD_LAT, ORIGIN_JGD_LON, &byShiftLat, &byShiftLon), 0);
    EXPECT_NEAR(byShiftLat, byTableLat, 0.05 * ARC_SECOND);
    EXPECT_NEAR(byShiftLon, byTableLon, 0.05 * ARC_SECOND);
}

TEST_F(DatumGridTest, GeocentricShiftRoundTrip) {
    const CDatumGrid grid;
    for (const auto& [lat, lon] : {std::pair{35.0, 139.0}, std::pair{43.06, 141.35}, std::pair{26.21, 127.68},
                                   std::pair{20.42, 136.08}, std::pair{10.0, 170.0}}) {
        double tokyoLat = 0;
        double tokyoLon = 0;
        double backLat = 0;
        double backLon = 0;
        grid.JgdToTokyo(lat, lon, &tokyoLat, &tokyoLon);
        grid.TokyoToJgd(tokyoLat, tokyoLon, &backLat, &backLon);
        EXPECT_NEAR(backLat, lat, 1e-9) << lat << "," << lon;
        EXPECT_NEAR(backLon, lon, 1e-9) << lat << "," << lon;
        // The datums lie some hundreds of metres apart, never more than a minute of arc.
        EXPECT_GT(std::abs(tokyoLat - lat) + std::abs(tokyoLon - lon), 1.0 * ARC_SECOND);
        EXPECT_LT(std::abs(tokyoLat - lat) + std::abs(tokyoLon - lon), 60.0 * ARC_SECOND);
    }
}

TEST_F(DatumGridTest, JgdPositionToMapUnitsAndBackReturnsTheSameUnit) {
    // The chain of the GPS receiver and the screens: JGD2000 in, map units, JGD2000 out for display, and
    // in again; with a table and with the geocentric shift alone.
    CNaviCommon noTable;
    CDatumGrid table;
    ASSERT_TRUE(Load(
        table,
        {{ORIGIN_KEY, ORIGIN_SHIFT_LAT, ORIGIN_SHIFT_LON}, {533936, 11.6, -11.7}, {533946, 11.65, -11.6}}));
    const std::pair<double, double> positions[] = {
        {ORIGIN_JGD_LAT, ORIGIN_JGD_LON}, {35.681236, 139.767125}, {35.6, 139.70}};
    for (const auto& [lat, lon] : positions) {
        for (const bool useTable : {true, false}) {
            const auto toTokyo = [&](double la, double lo, double* tla, double* tlo) {
                return useTable ? table.JgdToTokyo(la, lo, tla, tlo) : noTable.JgdToTokyo(la, lo, tla, tlo);
            };
            const auto toJgd = [&](double la, double lo, double* jla, double* jlo) {
                return useTable ? table.TokyoToJgd(la, lo, jla, jlo) : noTable.TokyoToJgd(la, lo, jla, jlo);
            };
            double tokyoLat = 0;
            double tokyoLon = 0;
            toTokyo(lat, lon, &tokyoLat, &tokyoLon);
            MapPoint unit{};
            noTable.LatLonToPoint(tokyoLat, tokyoLon, &unit);

            double shownLat = 0;
            double shownLon = 0;
            noTable.PointToLatLon(&unit, &tokyoLat, &tokyoLon);
            toJgd(tokyoLat, tokyoLon, &shownLat, &shownLon);
            toTokyo(shownLat, shownLon, &tokyoLat, &tokyoLon);
            MapPoint again{};
            noTable.LatLonToPoint(tokyoLat, tokyoLon, &again);
            EXPECT_EQ(again.x, unit.x) << lat << "," << lon << (useTable ? " table" : " shift");
            EXPECT_EQ(again.y, unit.y) << lat << "," << lon << (useTable ? " table" : " shift");
        }
    }
}
