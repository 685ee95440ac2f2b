/*
 * Checks the conversion between positions and map codes in both directions, the text forms of
 * codes, and the loading of the zone table. GoogleTest builds a new fixture for each test, so each
 * starts with a converter that has read a table of five zones written to a temporary device.
 * ToCode turns a position into a Code, and CodeToLatLon leads back from its numbers. The last two
 * tests load other tables into the same converter, so what it answers there depends on which load
 * came last and whether it succeeded.
 */
#include "engine/map_code.h"
#include "platform/base/alloc_hook.h"
#include "platform/base/exceptions.h"
#include "tests/fixtures/temp_device.h"
#include "tools/writers/map_code_zone_writer.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

constexpr const char16_t* TABLE_PATH = u"\\Storage Card\\mapcode\\MC_Zone.tbl";
// One second of arc in degrees. A zone is 900 of them on each side, which is 0.25 degrees.
constexpr double SECOND = 1.0 / 3600.0;

// No valid field is -9, not even a missing digit, which is -1, so a field still at -9 was never
// written. An expected Code of {} therefore matches only output that was left alone.
struct Code {
    int zone = -9;
    int part1 = -9;
    int part2 = -9;
    int digit1 = -9;
    int digit2 = -9;
    bool operator==(const Code&) const = default;
};

// GoogleTest finds this function through the namespace of Code, so the two must stay together;
// otherwise a failed comparison prints raw bytes.
void PrintTo(const Code& c, std::ostream* out) {
    *out << c.zone << " " << c.part1 << " " << c.part2 << " * " << c.digit1 << c.digit2;
}

// Four zones in two rows from 35 N 139 E (zones 0 and 1 south, 2 and 3 north), then one more that
// overlaps them from 35.125 N 139.125 E.
class MapCodeTest : public testing::Test {
protected:
    MapCodeTest() {
        std::vector<MapCodeZone> zones = MapCodeZoneGrid(35.0, 139.0, 2, 2);
        // Zone 4 reaches to 35.375 N 139.375 E, wholly inside the area of the first four, so each
        // position in it also lies in an earlier zone.
        zones.push_back({35.125, 139.125});
        // The table must be written before the converter is made, because the constructor loads it
        // and throws when it cannot.
        WriteMapCodeZoneTable(m_Device, TABLE_PATH, zones);
        m_Converter = std::make_unique<CMapCode>(nullptr, TABLE_PATH);
    }

    // -1 for a position outside every zone, with the code left as it was.
    int ToCode(double latitude, double longitude, Code* code) const {
        return m_Converter->LatLonToCode(latitude, longitude, &code->zone, &code->part1, &code->part2,
                                         &code->digit1, &code->digit2);
    }

    // Declared before the converter, so the device is destroyed after it.
    CTempDevice m_Device;
    std::unique_ptr<CMapCode> m_Converter;
};

TEST_F(MapCodeTest, PositionsConvertToCodesAndBackInsideTheirCells) {
    // Positions spread over the four zones, in seconds from the grid's corner.
    for (int i = 0; i < 400; ++i) {
        // The steps wrap at 1800 seconds, two zones. The thousandths of a second always end in 3
        // here and in 9 for the longitude, so no position falls on a cell edge, where rounding
        // could decide the cell.
        const double latitude = 35.0 + std::fmod(i * 7.31 + 0.173, 1800.0) * SECOND;
        const double longitude = 139.0 + std::fmod(i * 11.77 + 0.419, 1800.0) * SECOND;
        SCOPED_TRACE(testing::Message() << "position " << i);
        Code code;
        ASSERT_EQ(ToCode(latitude, longitude, &code), 0);
        // Without digits: the south-west corner of the 1-second cell.
        double back[2] = {};
        ASSERT_EQ(m_Converter->CodeToLatLon(code.zone, code.part1, code.part2, -1, -1, &back[0], &back[1]),
                  0);
        EXPECT_GE(latitude - back[0], -1e-9);
        EXPECT_LT(latitude - back[0], SECOND);
        EXPECT_GE(longitude - back[1], -1e-9);
        EXPECT_LT(longitude - back[1], SECOND);
        // With digits: a point inside the position's 1/9-second cell, whose code is the same.
        ASSERT_EQ(m_Converter->CodeToLatLon(code.zone, code.part1, code.part2, code.digit1, code.digit2,
                                            &back[0], &back[1]),
                  0);
        EXPECT_LT(std::abs(latitude - back[0]), SECOND / 9);
        EXPECT_LT(std::abs(longitude - back[1]), SECOND / 9);
        // The distance checks alone would also accept a point in a neighbouring cell; converting
        // back to the same code rules that out.
        Code again;
        ASSERT_EQ(ToCode(back[0], back[1], &again), 0);
        EXPECT_EQ(again, code);
    }
}

TEST_F(MapCodeTest, PartsAndDigitsOfAPosition) {
    // Example for 100.4 and 200.7 seconds: the 30-second cell is row 3, column 6, so part1 is 3 x
    // 30 + 6 = 96. The rest, 10.4 and 20.7, gives part2 = 10 x 30 + 20 = 320. The fractions 0.4
    // and 0.7 lie in thirds 1 and 2, cell 5, digit 1; within that third both fall in the first
    // ninth, cell 0, digit 5.
    struct Case {
        const char* legend;
        double latSeconds; // from 35 N
        double lonSeconds; // from 139 E
        Code code;
    };
    // Digit table A: cell (latitude third x 3 + longitude third) 0..8 is digit 5 6 7 8 0 1 2 3 4.
    const Case cases[] = {
        {"the grid's south-west corner", 0.0, 0.0, {0, 0, 0, 5, 5}},
        {"30-second cells and 1-second cells", 100.4, 200.7, {0, 96, 320, 1, 5}},
        {"middle thirds", 1.5, 1.5, {0, 0, 31, 0, 0}},
        {"northern and eastern thirds", 2.95, 2.95, {0, 0, 62, 4, 4}},
        {"north-west third", 0.8, 0.1, {0, 0, 0, 2, 8}},
        {"last cell of zone 0", 899.5, 899.5, {0, 899, 899, 0, 0}},
        {"zone 1 east of zone 0", 0.0, 900.0, {1, 0, 0, 5, 5}},
        {"zone 3, north-east", 1000.5, 1000.5, {3, 93, 310, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Code code;
        ASSERT_EQ(ToCode(35.0 + c.latSeconds * SECOND, 139.0 + c.lonSeconds * SECOND, &code), 0);
        EXPECT_EQ(code, c.code);
    }
    // Without both digit pointers no digits are computed.
    int zone = -9, part1 = -9, part2 = -9, digit1 = -9;
    EXPECT_EQ(m_Converter->LatLonToCode(35.0, 139.0, &zone, &part1, &part2, &digit1, nullptr), 0);
    EXPECT_EQ(zone, 0);
    EXPECT_EQ(digit1, -9);
}

TEST_F(MapCodeTest, APositionOnAnEdgeBelongsToOneZoneOnly) {
    struct Case {
        const char* legend;
        double latitude;
        double longitude;
        int result;
        Code code;
    };
    // Edges are exact binary fractions, so that the seconds they make are exact.
    const double justBelow = std::nextafter(35.25, 0.0);
    // The largest double below the edge still belongs to the zone: a zone includes its south and
    // west edges but not its north and east ones.
    const double justWest = std::nextafter(139.5, 0.0);
    // In the overlap, 35.1875 N is 675 seconds into zone 0: row 22 with 15 left, and the same
    // eastwards, so 22 x 30 + 22 = 682 and 15 x 30 + 15 = 465. Zone 4 would give 225 seconds and
    // other parts.
    const Case cases[] = {
        {"north edge of zone 0 starts zone 2", 35.25, 139.125, 0, {2, 15, 0, 5, 5}},
        {"east edge of zone 0 starts zone 1", 35.125, 139.25, 0, {1, 450, 0, 5, 5}},
        {"the corner of four zones is zone 3's", 35.25, 139.25, 0, {3, 0, 0, 5, 5}},
        {"just inside zone 1's north-east corner", justBelow, justWest, 0, {1, 899, 899, 4, 4}},
        {"north edge of the covered area", 35.5, 139.125, -1, {}},
        {"east edge of the covered area", 35.125, 139.5, -1, {}},
        {"south of every zone", 34.99, 139.1, -1, {}},
        {"overlapping zones: the first in the table", 35.1875, 139.1875, 0, {0, 682, 465, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.legend);
        Code code;
        ASSERT_EQ(ToCode(c.latitude, c.longitude, &code), c.result);
        EXPECT_EQ(code, c.code);
        if (c.result == 0) {
            // Every code answered converts back.
            double latitude = 0.0;
            double longitude = 0.0;
            EXPECT_EQ(m_Converter->CodeToLatLon(code.zone, code.part1, code.part2, code.digit1, code.digit2,
                                                &latitude, &longitude),
                      0);
        }
    }
}

TEST_F(MapCodeTest, CodesOutOfRangeAreRefusedFieldByField) {
    struct Case {
        Code code;
        int result;
    };
    // Fields are checked in order and the first bad one sets the result: with part1 -1 and part2
    // 900 the answer is -2, not -3. Parts run from 0 to 899 and digits from -1 to 8.
    const Case cases[] = {
        {{MAP_CODE_ZONE_COUNT - 1, 899, 899, 8, 8}, 0},
        {{0, 0, 0, -1, 5}, 0},
        {{MAP_CODE_ZONE_COUNT, 0, 0, 0, 0}, -1},
        {{-1, 0, 0, 0, 0}, -1},
        {{0, 900, 0, 0, 0}, -2},
        {{0, -1, 900, 0, 0}, -2},
        {{0, 0, 900, 9, 0}, -3},
        {{0, 0, 0, 9, 0}, -4},
        {{0, 0, 0, -2, 9}, -4},
        {{0, 0, 0, 0, 9}, -5},
        {{0, 0, 0, 0, -2}, -5},
    };
    for (const Case& c : cases) {
        // Marker values that show whether a refused code wrote to the outputs.
        double latitude = 123.0;
        double longitude = 456.0;
        EXPECT_EQ(m_Converter->CodeToLatLon(c.code.zone, c.code.part1, c.code.part2, c.code.digit1,
                                            c.code.digit2, &latitude, &longitude),
                  c.result)
            << testing::PrintToString(c.code);
        if (c.result != 0) {
            EXPECT_EQ(latitude, 123.0);
            EXPECT_EQ(longitude, 456.0);
        }
    }
    // One missing digit: the corner of the 1-second cell, no digit offset.
    double latitude = 0.0;
    double longitude = 0.0;
    // Part1 31 is row 1, column 1 of the 30-second cells and part2 62 is row 2, column 2 of the
    // 1-second cells, so both offsets are 30 + 2 = 32 seconds.
    ASSERT_EQ(m_Converter->CodeToLatLon(0, 31, 62, -1, 5, &latitude, &longitude), 0);
    EXPECT_DOUBLE_EQ(latitude, 35.0 + 32 * SECOND);
    EXPECT_DOUBLE_EQ(longitude, 139.0 + 32 * SECOND);
}

TEST_F(MapCodeTest, TextFormsWriteZoneZeroWithoutItsNumber) {
    CString text;
    m_Converter->FormatCode(text, 0, 12, 345);
    EXPECT_EQ(text, u"012 345");
    m_Converter->FormatCode(text, 7, 12, 345);
    EXPECT_EQ(text, u"7 012 345");
    // Parts are padded to three digits, the zone number is not.
    m_Converter->FormatCode(text, 1203, 899, 5);
    EXPECT_EQ(text, u"1203 899 005");
    m_Converter->FormatCodeWithDigits(text, 7, 12, 345, 3, 0);
    EXPECT_EQ(text, u"7 012 345 * 30");
    m_Converter->FormatCodeWithDigits(text, 0, 12, 345, 3, 0);
    EXPECT_EQ(text, u"012 345 * 30");
}

TEST_F(MapCodeTest, ZoneTablesThatCannotBeLoaded) {
    EXPECT_THROW(CMapCode(nullptr, u"\\Storage Card\\mapcode\\missing.tbl"), CUserException);
    WriteMapCodeZoneTable(m_Device, u"\\Storage Card\\short.tbl", {}, MAP_CODE_ZONE_COUNT - 1);
    EXPECT_THROW(CMapCode(nullptr, u"\\Storage Card\\short.tbl"), CUserException);

    // The constructor reports a failure by throwing, LoadZoneTable by its result: -1 when the file
    // cannot be opened, -3 when it is too short.
    EXPECT_EQ(m_Converter->LoadZoneTable(u"\\Storage Card\\mapcode\\missing.tbl"), -1);
    EXPECT_EQ(m_Converter->LoadZoneTable(u"\\Storage Card\\short.tbl"), -3);
    // A failed load keeps no table.
    Code code;
    // This position was in zone 0 of the fixture's table, so -1 shows that the earlier table is
    // gone too.
    EXPECT_EQ(ToCode(35.1, 139.1, &code), -1);

    // A longer table is read up to its last zone: the zones after it are not there.
    WriteMapCodeZoneTable(m_Device, u"\\Storage Card\\long.tbl", MapCodeZoneGrid(40.0, 140.0, 1, 2),
                          MAP_CODE_ZONE_COUNT + 10);
    ASSERT_EQ(m_Converter->LoadZoneTable(u"\\Storage Card\\long.tbl"), 0);
    // The grid has one row of two zones; 140.3 E is past the border at 140.25, hence zone 1.
    ASSERT_EQ(ToCode(40.1, 140.3, &code), 0);
    EXPECT_EQ(code.zone, 1);
    double latitude = 0.0;
    double longitude = 0.0;
    EXPECT_EQ(m_Converter->CodeToLatLon(MAP_CODE_ZONE_COUNT, 0, 0, -1, -1, &latitude, &longitude), -1);
}

TEST_F(MapCodeTest, RunningOutOfMemoryIsToldApartFromAMissingTable) {
    bool sawNoMemory = false;
    // Each round allows one more allocation, so the failure moves step by step through the load
    // until one succeeds, which is the only normal way out of the loop.
    for (long allowed = 0;; ++allowed) {
        // Built before the guard and moved into the call, so that making the path does not use up
        // the allowed allocations.
        CString path(TABLE_PATH);
        int result = 0;
        {
            CAllocationFailureGuard failing(allowed);
            result = m_Converter->LoadZoneTable(std::move(path));
        }
        if (result == 0) {
            break;
        }
        // Until the table's memory is there the load fails, opening (-1) or allocating the table (-2).
        ASSERT_TRUE(result == -1 || result == -2) << result;
        sawNoMemory = sawNoMemory || result == -2;
    }
    // Without this the test would pass even if only opening the file had ever failed.
    EXPECT_TRUE(sawNoMemory);
    Code code;
    // The load that succeeded after all the failures leaves a usable table.
    EXPECT_EQ(ToCode(35.1, 139.1, &code), 0);
}

} // namespace
