/*
 * Tests the table of vehicle marks that CMeshLayer keeps for each heading: building the default
 * arrow, replacing it with a caller's polygons, placing a mark at a point and freeing. The table
 * is static and shared by the whole process, so the fixture empties it before and after each test.
 * Building has to come first, or reshaping returns FALSE and placing returns 0. Failed allocations
 * and a second drawing thread then check that a change of shape happens completely or not at all.
 */
#include "common/static_objects.h"
#include "map/mesh_layer.h"
#include "platform/base/alloc_hook.h"

#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// Must stand outside the unnamed namespace: std::vector, std::array and gtest find it through the
// namespace of POINT.
static bool operator==(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

namespace {

// A caller's shape: the same n points for every heading, each heading's points shifted by the heading so
// that a copy from the wrong heading shows.
class CCallerShape {
public:
    // Heading d starts at element d x n of one block: with n = 4, point 3 of heading 7 is element
    // 31 and holds (7, 1003). The vector is never resized, so the table's pointers stay valid.
    explicit CCallerShape(int n) : m_Points(VEHICLE_MARK_HEADINGS * static_cast<std::size_t>(n)) {
        for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
            m_Table[d] = &m_Points[static_cast<std::size_t>(d) * n];
            for (int i = 0; i < n; ++i) {
                m_Table[d][i] = POINT{d, 1000 + i};
            }
        }
    }
    POINT** Table() { return m_Table.data(); }

private:
    std::vector<POINT> m_Points;
    std::array<POINT*, VEHICLE_MARK_HEADINGS> m_Table{};
};

class VehicleMarkTest : public testing::Test {
protected:
    void SetUp() override { CMeshLayer::FreeVehicleMarks(); }
    void TearDown() override { CMeshLayer::FreeVehicleMarks(); }

    static POINT** Table() {
        POINT** table = nullptr;
        int count = -1;
        CMeshLayer::GetVehicleMarks(&table, &count);
        return table;
    }
    static int Count() {
        POINT** table = nullptr;
        // Starts at -1, so a count left unset cannot pass for the 0 of an empty table.
        int count = -1;
        CMeshLayer::GetVehicleMarks(&table, &count);
        return count;
    }
};

} // namespace

TEST_F(VehicleMarkTest, DefaultArrowPointsAlongItsHeading) {
    CMeshLayer::BuildVehicleMarks();
    ASSERT_NE(Table(), nullptr);
    ASSERT_EQ(Count(), VEHICLE_MARK_DEFAULT_POINTS);
    POINT** marks = Table();

    // Heading 0 points to screen up; rounding v + 0.5 toward zero makes the tip -9.
    const std::vector<POINT> up(marks[0], marks[0] + 7);
    EXPECT_EQ(up, (std::vector<POINT>{{0, -9}, {5, 0}, {1, 0}, {1, 9}, {-1, 9}, {-1, 0}, {-5, 0}}));
    struct Tip {
        int heading;
        POINT tip;
    } const tips[] = {{90, {9, 0}}, {180, {0, 9}}, {270, {-9, 0}}};
    for (const Tip& t : tips) {
        EXPECT_EQ(marks[t.heading][0], t.tip) << "heading " << t.heading;
    }
    // Every quarter is an exact quarter turn of the first.
    for (int d = 0; d < 90; ++d) {
        for (int i = 0; i < 7; ++i) {
            const POINT p = marks[d][i];
            // With y growing downward, (x, y) to (-y, x) is a quarter turn clockwise: the tip (0,
            // -9) goes to (9, 0). Rounding each heading by itself would break this, as 7.07 gives
            // 7 but -7.07 gives -6.
            ASSERT_EQ(marks[d + 90][i], (POINT{-p.y, p.x})) << d;
            ASSERT_EQ(marks[d + 180][i], (POINT{-p.x, -p.y})) << d;
            ASSERT_EQ(marks[d + 270][i], (POINT{p.y, -p.x})) << d;
        }
    }
    // 45 degrees: the tip lies up and to the right.
    EXPECT_EQ(marks[45][0], (POINT{7, -6}));
}

TEST_F(VehicleMarkTest, ReshapeBeforeBuildingChangesNothingAndBuildingTwiceKeepsTheTable) {
    CCallerShape shape(4);
    EXPECT_FALSE(CMeshLayer::SetVehicleMarkShape(shape.Table(), 4));
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(Count(), 0);

    CMeshLayer::BuildVehicleMarks();
    POINT** built = Table();
    ASSERT_TRUE(CMeshLayer::SetVehicleMarkShape(shape.Table(), 4));
    EXPECT_EQ(Table(), built) << "the table keeps its address";
    EXPECT_EQ(Count(), 4);
    for (int d = 0; d < VEHICLE_MARK_HEADINGS; ++d) {
        for (int i = 0; i < 4; ++i) {
            ASSERT_EQ(built[d][i], (POINT{d, 1000 + i}));
        }
    }
    EXPECT_NE(built[0], shape.Table()[0]) << "the caller keeps its own polygons";

    // A second build finds the table present and leaves the caller's 4 points in place.
    CMeshLayer::BuildVehicleMarks();
    EXPECT_EQ(Table(), built);
    EXPECT_EQ(Count(), 4);
    EXPECT_EQ(built[7][3], (POINT{7, 1003}));

    CMeshLayer::FreeVehicleMarks();
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(Count(), 0);
}

TEST_F(VehicleMarkTest, DrawingReadsTheCurrentCountAndAnyHeading) {
    CMeshLayer::BuildVehicleMarks();
    const int keptCount = Count(); // what a layer built now would keep
    CCallerShape shape(3);
    ASSERT_TRUE(CMeshLayer::SetVehicleMarkShape(shape.Table(), 3));

    std::array<POINT, 16> out{};
    const POINT at{100, 200};
    // The old count serves only as the room in out. Point 2 of heading 10 is (10, 1002), moved by
    // (100, 200) to (110, 1202).
    EXPECT_EQ(CMeshLayer::PlaceVehicleMark(10, at, out.data(), keptCount), 3) << "not the kept 7";
    EXPECT_EQ(out[2], (POINT{110, 1202}));

    struct Case {
        int heading;
        int index;
    } const cases[] = {{0, 0},     {359, 359}, {360, 0},    {-1, 359},
                       {-90, 270}, {725, 5},   {-725, 355}, {INT32_MIN, 232}};
    // Headings wrap into 0 to 359: -725 + 3 x 360 = 355. INT32_MIN leaves -128 after division by
    // 360, which gives 232; negating it first would overflow.
    for (const Case& c : cases) {
        ASSERT_EQ(CMeshLayer::PlaceVehicleMark(c.heading, at, out.data(), 16), 3);
        EXPECT_EQ(out[0].x, 100 + c.index) << "heading " << c.heading;
    }
    EXPECT_EQ(CMeshLayer::PlaceVehicleMark(0, at, out.data(), 2), 0) << "does not fit";
    CMeshLayer::FreeVehicleMarks();
    EXPECT_EQ(CMeshLayer::PlaceVehicleMark(0, at, out.data(), 16), 0);
}

TEST_F(VehicleMarkTest, ShortMemoryLeavesTheTableAsItWas) {
    {
        CAllocationFailureGuard failing(20);
        CMeshLayer::BuildVehicleMarks();
    }
    EXPECT_EQ(Table(), nullptr);
    EXPECT_EQ(Count(), 0);

    CMeshLayer::BuildVehicleMarks();
    POINT** built = Table();
    // A copy of the point, not a pointer, so that overwriting the polygon in place would show.
    const POINT tip = built[90][0];
    CCallerShape shape(12);
    BOOL reshaped = TRUE;
    {
        CAllocationFailureGuard failing(200);
        reshaped = CMeshLayer::SetVehicleMarkShape(shape.Table(), 12);
    }
    EXPECT_FALSE(reshaped);
    EXPECT_EQ(Count(), VEHICLE_MARK_DEFAULT_POINTS);
    EXPECT_EQ(Table(), built);
    EXPECT_EQ(built[90][0], tip);
}

TEST_F(VehicleMarkTest, ReshapingWhileAnotherThreadDrawsNeverMixesShapes) {
    CMeshLayer::BuildVehicleMarks();
    std::array<POINT, 7> defaultMark{};
    ASSERT_EQ(CMeshLayer::PlaceVehicleMark(0, POINT{0, 0}, defaultMark.data(), 7), 7);
    CCallerShape small(3);
    std::atomic<bool> reshaping{true};
    std::atomic<int> mixed{0};

    std::thread drawer([&] {
        std::array<POINT, 7> out{};
        while (reshaping.load()) {
            const int n = CMeshLayer::PlaceVehicleMark(0, POINT{0, 0}, out.data(), 7);
            // Count and points are checked together, since the count of one shape with the points
            // of the other is the mixture looked for.
            const bool isDefault = n == 7 && out == defaultMark;
            const bool isSmall = n == 3 && out[0] == (POINT{0, 1000}) && out[2] == (POINT{0, 1002});
            if (!isDefault && !isSmall) {
                mixed.fetch_add(1);
            }
        }
    });
    // One polygon serves all headings, because the drawer uses only heading 0 and reshaping copies
    // the points.
    POINT* defaultTable[VEHICLE_MARK_HEADINGS];
    for (POINT*& polygon : defaultTable) {
        polygon = defaultMark.data();
    }
    for (int round = 0; round < 300; ++round) {
        CMeshLayer::SetVehicleMarkShape(small.Table(), 3);
        CMeshLayer::SetVehicleMarkShape(defaultTable, 7);
    }
    // The flag must fall before the join, or the drawer would never leave its loop.
    reshaping.store(false);
    drawer.join();
    EXPECT_EQ(mixed.load(), 0);
}
