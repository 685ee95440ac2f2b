// The label grids: cells laid over the frame's map rectangle that keep labels sharing a grid apart.
#include "platform/base/alloc_hook.h"
#include "tests/map/style_sheet_test_support.h"
#include "tools/writers/bmp_writer.h"

namespace {

// Grid 0: 10-pixel cells, grid 1: 20-pixel cells, grid 2 unused; record (0, 1) uses grid 2 only.
constexpr std::string_view kSheet = R"(
sheet 1 2
record 0 0 cells=0:10,1:20
layer 10
item 1 M grid=0
record 0 1 cells=2:10
layer 10
item 1 M grid=2
)";

class LabelGridTest : public StyleSheetTest {
protected:
    void SetUp() override {
        m_info = Load(kSheet);
        ASSERT_EQ(m_info->SelectLayerSet(0, 0), 0);
    }

    // At scale 1 a 10-pixel cell is 10 map units wide and 12 high (the mesh aspect is 0.8).
    void InitFrame(CRect rect = CRect(-25, 100, 95, -30), double scale = 1.0) {
        m_info->InitLabelGrids(rect, scale);
    }

    std::unique_ptr<CLayerInfo> m_info;
};

MapPoint At(int x, int y) {
    return MapPoint{x, y};
}

TEST_F(LabelGridTest, GridsAreLaidOverTheRectangleInWholeCellsFromZero) {
    InitFrame();
    EXPECT_EQ(m_info->GetLabelGridCount(), LABEL_GRID_COUNT);
    EXPECT_EQ(m_info->GetLabelRect(), CRect(-25, 100, 95, -30));
    const LabelGrid* grid = m_info->GetLabelGridData(0);
    EXPECT_EQ(grid->mapWidth, 10);
    EXPECT_EQ(grid->mapHeight, 12);
    EXPECT_EQ(grid->firstColumn, -3); // floor(-25 / 10)
    EXPECT_EQ(grid->lastColumn, 9);
    EXPECT_EQ(grid->firstRow, -3); // floor(-30 / 12)
    EXPECT_EQ(grid->lastRow, 8);
    EXPECT_EQ(grid->columns, 13);
    EXPECT_EQ(grid->rows, 12);
    EXPECT_EQ(m_info->GetLabelGridData(1)->mapWidth, 20);
    EXPECT_EQ(m_info->GetLabelGridData(1)->mapHeight, 25);
    EXPECT_EQ(m_info->GetLabelGridData(2)->cells, nullptr);

    int column;
    int row;
    const MapPoint leftEdge = At(-25, 0);
    m_info->GetLabelCell(0, &leftEdge, &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 3);
    const MapPoint minusOne = At(-1, -1); // cell -1 in both directions, not cell 0
    m_info->GetLabelCell(0, &minusOne, &column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 2);
}

TEST_F(LabelGridTest, LabelsSharingAGridRefuseToOverlap) {
    InitFrame();
    const MapPoint first = At(31, 40);
    const MapPoint sameCell = At(39, 47);
    const MapPoint nextCell = At(40, 47);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &first), 0);
    EXPECT_EQ(m_info->MarkLabelCell(0, &first), 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &first), 1);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &sameCell), 1);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &nextCell), 0);
    // Another grid is not blocked by it.
    EXPECT_EQ(m_info->IsLabelCellUsed(1, &sameCell), 0);
    // The next frame starts empty.
    InitFrame();
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &first), 0);
}

TEST_F(LabelGridTest, PointsOutsideTheCellRangeAnswerMinusOne) {
    InitFrame();
    // Outside the rectangle but inside its edge cells: answered normally.
    const MapPoint beyondLeft = At(-29, 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &beyondLeft), 0);
    EXPECT_EQ(m_info->MarkLabelCell(0, &beyondLeft), 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &beyondLeft), 1);
    const struct {
        MapPoint point;
        const char* where;
    } outside[] = {
        {At(-31, 0), "left of the first column"},
        {At(100, 0), "right of the last column"},
        {At(0, -37), "below the first row"},
        {At(0, 108), "above the last row"},
    };
    for (const auto& c : outside) {
        EXPECT_EQ(m_info->IsLabelCellUsed(0, &c.point), -1) << c.where;
        EXPECT_EQ(m_info->MarkLabelCell(0, &c.point), -1) << c.where;
    }
}

TEST_F(LabelGridTest, UnusedGridsAnswerNotBuiltAndForeignIndexesAnswerFree) {
    InitFrame();
    const MapPoint point = At(0, 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(2, &point), -2);
    EXPECT_EQ(m_info->MarkLabelCell(2, &point), -2);
    EXPECT_EQ(m_info->BuildLabelGrid(1.0, 2), 1);
    for (int grid : {-1, 20, 127}) {
        EXPECT_EQ(m_info->MarkLabelCell(grid, &point), 0) << grid;
        EXPECT_EQ(m_info->IsLabelCellUsed(grid, &point), 0) << grid;
    }
    // A new record brings its own grids: grid 0 is unused there, grid 2 is used.
    ASSERT_EQ(m_info->SelectLayerSet(0, 1), 0);
    InitFrame();
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &point), -2);
    EXPECT_EQ(m_info->IsLabelCellUsed(2, &point), 0);
}

TEST_F(LabelGridTest, LargeScalesStillGiveCellsOfOneMapUnit) {
    InitFrame(CRect(0, 5, 8, 0), 50.0); // 10 / 50 and 10 / 50 / 0.8 truncate to 0
    const LabelGrid* grid = m_info->GetLabelGridData(0);
    EXPECT_EQ(grid->mapWidth, 1);
    EXPECT_EQ(grid->mapHeight, 1);
    EXPECT_EQ(grid->columns, 9);
    EXPECT_EQ(grid->rows, 6);
    const MapPoint a = At(3, 3);
    const MapPoint b = At(4, 3);
    EXPECT_EQ(m_info->MarkLabelCell(0, &a), 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &b), 0);
}

TEST_F(LabelGridTest, CellsThatCannotBeAllocatedLeaveTheGridUnbuilt) {
    {
        CAllocationFailureGuard guard(0);
        EXPECT_EQ(m_info->BuildLabelGrid(1.0, 0), 2);
    }
    const MapPoint point = At(0, 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &point), -2);
    EXPECT_EQ(m_info->MarkLabelCell(0, &point), -2);
    // A rectangle with more cells than memory can hold is refused the same way.
    InitFrame(CRect(-2000000000, 2000000000, 2000000000, -2000000000), 1000.0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &point), -2);
    EXPECT_EQ(m_info->GetLabelGridData(0)->cells, nullptr);
}

TEST_F(LabelGridTest, ClearAndFreeDropTheCells) {
    InitFrame();
    m_info->ClearLabelGrid(0);
    const LabelGrid* grid = m_info->GetLabelGridData(0);
    EXPECT_EQ(grid->cells, nullptr);
    EXPECT_EQ(grid->mapWidth, 0);
    EXPECT_EQ(grid->columns, 0);
    EXPECT_EQ(grid->pixelWidth, 10); // the pixel size stays for the next frame
    m_info->FreeLabelGrids();
    EXPECT_EQ(m_info->GetLabelGridCount(), 0);
    EXPECT_EQ(m_info->GetLabelGridData(0), nullptr);
    const MapPoint point = At(0, 0);
    EXPECT_EQ(m_info->IsLabelCellUsed(0, &point), -2);
}

// Without a grid array (no record selected yet, or no memory for the array) every grid a sheet can name is
// not built; only indexes no sheet can name answer free.
TEST_F(LabelGridTest, WithoutGridsEveryGridOfTheSheetAnswersNotBuilt) {
    const MapPoint point = At(0, 0);
    const auto expectNotBuilt = [&](const CLayerInfo& info, const char* when) {
        for (const int grid : {0, 2, LABEL_GRID_COUNT - 1}) {
            EXPECT_EQ(info.IsLabelCellUsed(grid, &point), -2) << when << ", grid " << grid;
        }
        for (const int grid : {-1, LABEL_GRID_COUNT}) {
            EXPECT_EQ(info.IsLabelCellUsed(grid, &point), 0) << when << ", grid " << grid;
        }
    };
    std::unique_ptr<CLayerInfo> fresh = Load(kSheet);
    expectNotBuilt(*fresh, "no record selected");
    EXPECT_EQ(fresh->MarkLabelCell(0, &point), -2);
    {
        CAllocationFailureGuard guard(0);
        m_info->AllocLabelGrids(LABEL_GRID_COUNT);
    }
    EXPECT_EQ(m_info->GetLabelGridCount(), 0);
    expectNotBuilt(*m_info, "no memory for the grids");
    EXPECT_EQ(m_info->MarkLabelCell(0, &point), -2);
}

// Before it gives up on a grid's cells, the sheet makes both image caches give back their device bitmaps.
TEST_F(StyleSheetTest, GridWithoutMemoryFirstFreesTheDeviceBitmapsOfBothImageCaches) {
    const std::string pattern = WriteBmp(8, 8, 24, [](int, int) { return RGB(0, 0, 255); });
    StyleBlobs blobs{{"pattern", std::vector<std::uint8_t>(pattern.begin(), pattern.end())}};
    auto sheet = Load("bitmap pattern data=pattern\nbrush sea #0000ff bitmap=pattern\nrecord 0 0 cells=0:10\n"
                      "layer 1\nitem 1 P brush=sea\n",
                      blobs);
    ASSERT_EQ(sheet->SelectLayerSet(0, 0), 0);
    ASSERT_NE(sheet->GetFillBrush(0, 0), nullptr);
    CImageObject* own = sheet->GetBitmapRecord(0)->image;
    ASSERT_NE(own, nullptr);
    // The same picture in the program's cache, read through its position in the sheet file.
    CImageObject* shared =
        m_common.m_ImageCache.GetImageAt(sheet->GetFile(), sheet->GetBitmapRecord(0)->offset);
    ASSERT_NE(shared, nullptr);
    CDC screen;
    ASSERT_TRUE(screen.CreateCompatibleDC(nullptr));
    ASSERT_NE(own->GetImageDC(&screen), nullptr);
    ASSERT_NE(shared->GetImageDC(&screen), nullptr);
    {
        CAllocationFailureGuard guard(0);
        EXPECT_EQ(sheet->BuildLabelGrid(1.0, 0), 2);
    }
    EXPECT_EQ(own->GetMemDC(), nullptr);
    EXPECT_EQ(shared->GetMemDC(), nullptr);
    m_common.m_ImageCache.ReleaseImage(shared);
}

} // namespace
