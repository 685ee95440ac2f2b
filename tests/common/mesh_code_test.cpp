/*
 * Checks the arithmetic that ties map units to numeric mesh codes: a point becomes a code and a
 * remainder, a code is moved by whole cells, two codes are compared as columns and rows, and a
 * code is turned back into a point. The expected numbers put map unit (0, 0) at the south-west
 * corner of mesh 533946, so coordinates west and south of it are negative. Moves are checked
 * against both offsets and the codes of shifted points, so all of these must agree on the cell
 * size of a level.
 */
#include "common/navi_common.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

struct MeshCodeCase {
    int x;
    int y;
    int level;
    std::uint32_t code;
    // Map units from the west edge of the cell, from 0 to the cell size less one even for negative
    // x: -1 at level 2 gives 9999.
    std::int32_t remainderX;
    std::int32_t remainderY;
};

// A packed record with a point at an odd offset, as points sit inside the program's data files.
struct PackedRecord {
    alignas(8) std::array<std::uint8_t, 24> bytes{};
    // The array is aligned to 8, so an odd offset is sure to give a misaligned point; use
    // ReadMapPoint and WriteMapPoint instead of touching its members directly.
    MapPoint* PointAt(std::size_t offset) { return reinterpret_cast<MapPoint*>(bytes.data() + offset); }
};

} // namespace

TEST(MeshCodeTest, CodeAndRemaindersOfMapUnitsAtEveryLevel) {
    const CNaviCommon common;
    // For (80000, 79999) at level 2, the origin's place (60000, 40000) inside mesh 5339 is added
    // first, giving 140000 and 119999. One whole 80000 each way turns 5339 into 5440; the rests
    // 60000 and 39999 give column digit 6 and row digit 3, with remainders 0 and 9999.
    const MeshCodeCase cases[] = {
        {0, 0, 1, 5339, 60000, 40000},      {0, 0, 2, 533946, 0, 0},
        {0, 0, 3, 53394600, 0, 0},          {0, 0, 4, 53394600, 0, 0},
        {0, 0, 5, 53394600, 0, 0},          {-1, -1, 2, 533935, 9999, 9999},
        {-1, -1, 3, 53393599, 999, 999},    {1249, 1250, 4, 53394610, 1249, 0},
        {1250, 0, 4, 53394601, 0, 0},       {-60000, -80000, 1, 5239, 0, 40000},
        {80000, 79999, 2, 544036, 0, 9999}, {9999, 19999, 3, 53395699, 999, 999},
        {-3180000, -4280000, 2, 0, 0, 0},   {19999, 0, 4, 53394707, 1249, 0},
    };
    for (const MeshCodeCase& c : cases) {
        std::uint32_t code = 0;
        std::int32_t remainderX = -1;
        std::int32_t remainderY = -1;
        EXPECT_EQ(common.GetMeshCode(c.x, c.y, c.level, &code, &remainderX, &remainderY), 0);
        EXPECT_EQ(code, c.code) << c.x << "," << c.y << " level " << c.level;
        EXPECT_EQ(remainderX, c.remainderX) << c.x << "," << c.y << " level " << c.level;
        EXPECT_EQ(remainderY, c.remainderY) << c.x << "," << c.y << " level " << c.level;
    }
}

TEST(MeshCodeTest, RemaindersNeedBothPointersAndBadLevelsWriteNothing) {
    const CNaviCommon common;
    std::uint32_t code = 7;
    std::int32_t remainderX = -5;
    // With one remainder pointer null neither remainder is written, but the code still is.
    EXPECT_EQ(common.GetMeshCode(-1, -1, 2, &code, &remainderX, nullptr), 0);
    EXPECT_EQ(code, 533935u);
    EXPECT_EQ(remainderX, -5);

    std::int32_t remainderY = -5;
    for (int level : {0, 6, -1}) {
        code = 7;
        EXPECT_EQ(common.GetMeshCode(0, 0, level, &code, &remainderX, &remainderY), 1);
        EXPECT_EQ(code, 7u);
        EXPECT_EQ(remainderX, -5);
        EXPECT_EQ(remainderY, -5);
        std::int32_t columns = 3;
        std::int32_t rows = 4;
        EXPECT_EQ(common.GetMeshOffset(533946, 534040, level, &columns, &rows), 1);
        EXPECT_EQ(columns, 3);
        EXPECT_EQ(rows, 4);
        // A 0 by itself does not prove a bad level: it is also the level 2 code of the cell at
        // (-3180000, -4280000).
        EXPECT_EQ(common.MoveMeshCode(533946, 1, 0, level), 0u);
    }
}

TEST(MeshCodeTest, MovesCarryAcrossFirstLevelBoundaries) {
    const CNaviCommon common;
    struct MoveCase {
        std::uint32_t code;
        int columns;
        int rows;
        int level;
        std::uint32_t moved;
    };
    // Digits carry at 8 for levels 2 and 4 and at 10 for levels 3 and 5. One column east of
    // 53394777 is 7 * 8 + 7 + 1 = 64, a full first-level mesh, so 39 becomes 40, both column
    // digits become 0 and the row digits 4 and 7 stay.
    const MoveCase cases[] = {
        {533947, 1, 0, 2, 534040},       {533940, -1, 0, 2, 533847},    {533976, 0, 1, 2, 543906},
        {5339, 1, 1, 1, 5440},           {5339, -1, -1, 1, 5238},       {53394699, 1, 1, 3, 53395700},
        {53394699, 1, 1, 5, 53395700},   {53397799, 1, 1, 3, 54400000}, {53394777, 1, 0, 4, 53404070},
        {53394000, -1, -1, 3, 53383799}, {533946, 16, -8, 2, 524146},
    };
    for (const MoveCase& c : cases) {
        EXPECT_EQ(common.MoveMeshCode(c.code, c.columns, c.rows, c.level), c.moved)
            << c.code << " by " << c.columns << "," << c.rows << " level " << c.level;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        ASSERT_EQ(common.GetMeshOffset(c.code, c.moved, c.level, &columns, &rows), 0);
        EXPECT_EQ(columns, c.columns) << c.code << " level " << c.level;
        EXPECT_EQ(rows, c.rows) << c.code << " level " << c.level;
    }
}

TEST(MeshCodeTest, OffsetsBetweenCodes) {
    const CNaviCommon common;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    EXPECT_EQ(common.GetMeshOffset(533946, 534040, 2, &columns, &rows), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(common.GetMeshOffset(53394699, 53394700, 3, &columns, &rows), 0);
    EXPECT_EQ(columns, 1);
    EXPECT_EQ(rows, -9);
    EXPECT_EQ(common.GetMeshOffset(5339, 5241, 1, &columns, &rows), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, -1);
}

TEST(MeshCodeTest, CodesAgreeWithMovesFromThePointsCell) {
    // The code of a point moved by whole cells is the code of the point moved by that many cells' units.
    const CNaviCommon common;
    // Indexed by level, with entry 0 only a filler. Level 4 splits a 10000 mesh into eight cells
    // of 1250, levels 3 and 5 into ten of 1000.
    const int cellSize[] = {0, 80000, 10000, 1000, 1250, 1000};
    for (int level = 1; level <= 5; ++level) {
        for (const MapPoint p :
             {MapPoint{0, 0}, MapPoint{-1, -1}, MapPoint{123456, -234567}, MapPoint{79999, 9999}}) {
            std::uint32_t code = 0;
            ASSERT_EQ(common.GetMeshCode(p.x, p.y, level, &code, nullptr, nullptr), 0);
            for (const auto& [dc, dr] :
                 {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 9}, std::pair{-11, -3}}) {
                std::uint32_t expected = 0;
                common.GetMeshCode(p.x + dc * cellSize[level], p.y + dr * cellSize[level], level, &expected,
                                   nullptr, nullptr);
                EXPECT_EQ(common.MoveMeshCode(code, dc, dr, level), expected)
                    << "level " << level << " point " << p.x << "," << p.y << " move " << dc << "," << dr;
            }
        }
    }
}

TEST(MeshCodeTest, MeshToPointWritesAnUnalignedPoint) {
    const CNaviCommon common;
    PackedRecord record;
    EXPECT_EQ(common.MeshToPoint(533946, 5, 7, record.PointAt(3)), 0);
    MapPoint p = ReadMapPoint(record.PointAt(3));
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 7);
    EXPECT_EQ(record.bytes[2], 0);
    EXPECT_EQ(record.bytes[11], 0);

    common.MeshToPoint(534046, 0, 0, record.PointAt(1));
    p = ReadMapPoint(record.PointAt(1));
    EXPECT_EQ(p.x, 80000);
    EXPECT_EQ(p.y, 0);
    // Row 52 * 8 + 7 = 423 is five below the origin's 53 * 8 + 4 = 428, hence -50000; column digit
    // 7 is one past 6, hence 10000.
    common.MeshToPoint(523977, 9999, 10, record.PointAt(1));
    p = ReadMapPoint(record.PointAt(1));
    EXPECT_EQ(p.x, 10000 + 9999);
    EXPECT_EQ(p.y, -50000 + 10);

    // A code from a damaged file, far beyond the range of map units.
    EXPECT_EQ(common.MeshToPoint(0xFFFFFFFFu, 0, 0, record.PointAt(1)), 1);
    // The result 1 does not mean the point was left alone: y is written, held at the 32-bit
    // maximum.
    p = ReadMapPoint(record.PointAt(1));
    EXPECT_EQ(p.y, INT32_MAX);
}

TEST(MeshCodeTest, CodeOfAnUnalignedPointAndRangeAroundIt) {
    const CNaviCommon common;
    PackedRecord record;
    WriteMapPoint(record.PointAt(5), {5000, 5000});
    std::uint32_t code = 0;
    std::int32_t remainderX = 0;
    std::int32_t remainderY = 0;
    EXPECT_EQ(common.GetMeshCodeOfPoint(record.PointAt(5), 2, &code, &remainderX, &remainderY), 0);
    EXPECT_EQ(code, 533946u);
    EXPECT_EQ(remainderX, 5000);

    std::int32_t columns1 = 0;
    std::int32_t rows1 = 0;
    std::int32_t columns2 = 0;
    std::int32_t rows2 = 0;
    code = 0;
    // The edges are map units on the point's own axes, not distances from it, in the order left,
    // top, right, bottom. So 25000 gives row 2, where 5000 + 25000 would give 3.
    EXPECT_EQ(common.GetMeshRange(record.PointAt(5), -15000, 25000, 12000, -1, 2, &code, &remainderX,
                                  &remainderY, &columns1, &rows1, &columns2, &rows2),
              1);
    EXPECT_EQ(code, 533946u);
    EXPECT_EQ(remainderX, 5000);
    EXPECT_EQ(remainderY, 5000);
    EXPECT_EQ(columns1, -2); // left edge -15000 lies two meshes west
    EXPECT_EQ(rows1, -1);    // bottom -1 lies one mesh south
    EXPECT_EQ(columns2, 1);
    EXPECT_EQ(rows2, 2);

    code = 9;
    columns1 = 77;
    // The result is 1 here as it was for the good level, so only the untouched outputs show that
    // level 7 was refused.
    EXPECT_EQ(common.GetMeshRange(record.PointAt(5), 0, 0, 0, 0, 7, &code, &remainderX, &remainderY,
                                  &columns1, &rows1, &columns2, &rows2),
              1);
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(columns1, 77);
}

TEST(MeshCodeTest, MeshAspect) {
    const CNaviCommon common;
    EXPECT_EQ(common.GetMeshAspect(533946), 0.8);
    EXPECT_NEAR(common.GetMeshAspect(533947), 0.7995, 0.00005);
    EXPECT_EQ(common.GetMeshAspect(53394), 0.0);
    EXPECT_EQ(common.GetMeshAspect(53394600), 0.0);
}
