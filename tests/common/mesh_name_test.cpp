/*
 * Checks mesh names, the textual form of the codes with a leading letter, against positions and
 * against each other. A latitude and longitude become a name with a place inside the mesh, or a
 * point; names are moved and compared, and a name is turned back into its corner. Names go into
 * buffers sized by constants, so the tests also watch the bytes behind the terminator.
 */
#include "common/datum_grid.h"

#include <cstring>
#include <gtest/gtest.h>

TEST(MeshNameTest, NameAndPlaceOfAPosition) {
    const CDatumGrid grid;
    char name[MESH_NAME_SIZE];
    std::int16_t localX = -1;
    std::int16_t localY = -1;
    // 35.7 * 1.5 = 53.55 gives row 53, then 0.55 * 8 = 4.4 gives digit 4 and the place 4000 out of
    // 10000. 139.8 - 100 = 39.8 gives column 39, then 6.4 gives digit 6 and again 4000.
    EXPECT_EQ(grid.LatLonToMeshName(35.7, 139.8, name, &localX, &localY), 0);
    EXPECT_STREQ(name, "W533946");
    EXPECT_EQ(localX, 4000);
    EXPECT_EQ(localY, 4000);

    // On the mesh corner the truncated digits fall into the cell below, with a place of 10000.
    grid.LatLonToMeshName(35.0 + 40.0 / 60.0, 139.75, name, &localX, &localY);
    EXPECT_STREQ(name, "W533936");
    EXPECT_EQ(localX, 0);
    EXPECT_EQ(localY, 10000);

    std::int32_t x = -1;
    std::int32_t y = -1;
    EXPECT_EQ(grid.LatLonToPoint(35.0 + 40.0 / 60.0, 139.75, &x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

TEST(MeshNameTest, NameOutsideTheCoveredAreaStaysInsideItsBuffer) {
    const CDatumGrid grid;
    char name[MESH_NAME_SIZE + 4];
    std::memset(name, 'z', sizeof name);
    std::int16_t localX = 0;
    std::int16_t localY = 0;
    grid.LatLonToMeshName(-35.0, -139.0, name, &localX, &localY);
    EXPECT_EQ(std::strlen(name), MESH_NAME_SIZE - 1);
    // The terminator takes the last byte of the declared size, so the first guard byte behind it
    // must still hold its filling.
    EXPECT_EQ(name[MESH_NAME_SIZE], 'z');

    char moved[MESH_NAME_EX_SIZE + 4];
    std::memset(moved, 'z', sizeof moved);
    EXPECT_EQ(grid.MoveMeshName("w53394699", -100000, -2000000, 3, moved), 0);
    EXPECT_EQ(std::strlen(moved), MESH_NAME_EX_SIZE - 1);
    EXPECT_EQ(moved[MESH_NAME_EX_SIZE], 'z');
}

TEST(MeshNameTest, OffsetsReportNamesOfTheWrongLength) {
    const CDatumGrid grid;
    std::int16_t columns = 0;
    std::int16_t rows = 0;
    EXPECT_EQ(grid.GetMeshNameOffset("w533946", "W534040", &columns, &rows), 0);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 0);
    // Result 1 points at the from-name and 2 at the to-name.
    EXPECT_EQ(grid.GetMeshNameOffset("w53394", "w533946", &columns, &rows), 1);
    EXPECT_EQ(grid.GetMeshNameOffset("w533946", "w5339461", &columns, &rows), 2);
    EXPECT_EQ(grid.GetMeshNameOffset("w5339", "w53", &columns, &rows), 2); // the to-name wins
    // A short name is parsed as far as it goes: "w53" is row 53 * 8 and column 0.
    EXPECT_EQ(columns, -39 * 8);
    EXPECT_EQ(rows, 0);

    double latitude = 0.0;
    double longitude = 0.0;
    EXPECT_EQ(grid.MeshNameToLatLon("w533946", &latitude, &longitude), 0);
    EXPECT_NEAR(latitude, 35.0 + 40.0 / 60.0, 1e-12);
    EXPECT_NEAR(longitude, 139.75, 1e-12);
    EXPECT_EQ(grid.MeshNameToLatLon("w53394", &latitude, &longitude), 1);
}

TEST(MeshNameTest, OffsetsAndMovesAtEveryNameLevel) {
    const CDatumGrid grid;
    struct Case {
        const char* from;
        int columns;
        int rows;
        int level;
        const char* to;
    };
    // Level 10 has five cells to a side, so digit 4 is the last: one column east of 53394644 is
    // 53394740, while level 3 carries after 9.
    const Case cases[] = {
        {"w5339", 1, -1, 1, "w5240"},         {"w533947", 1, 0, 2, "w534040"},
        {"w533940", -1, 0, 2, "w533847"},     {"w533976", 0, 1, 2, "w543906"},
        {"w53394699", 1, 1, 3, "w53395700"},  {"w53394600", -1, -1, 3, "w53393599"},
        {"w53394644", 1, 0, 10, "w53394740"}, {"w53394600", -1, -1, 10, "w53393544"},
    };
    for (const Case& c : cases) {
        char moved[MESH_NAME_EX_SIZE];
        EXPECT_EQ(grid.MoveMeshName(c.from, c.columns, c.rows, c.level, moved), 0);
        EXPECT_STREQ(moved, c.to) << c.from << " level " << c.level;
        std::int32_t columns = 0;
        std::int32_t rows = 0;
        EXPECT_EQ(grid.GetMeshNameOffsetEx(c.from, c.to, c.level, &columns, &rows), 0);
        EXPECT_EQ(columns, c.columns) << c.from << " level " << c.level;
        EXPECT_EQ(rows, c.rows) << c.from << " level " << c.level;
    }

    char moved[MESH_NAME_EX_SIZE] = "x";
    // A refused move empties the buffer, while the refused offset below leaves both numbers as
    // they were.
    EXPECT_EQ(grid.MoveMeshName("w533946", 1, 0, 4, moved), 1);
    EXPECT_STREQ(moved, "");
    std::int32_t columns = 5;
    std::int32_t rows = 6;
    EXPECT_EQ(grid.GetMeshNameOffsetEx("w533946", "w533947", 5, &columns, &rows), 1);
    EXPECT_EQ(columns, 5);
    EXPECT_EQ(rows, 6);
}
