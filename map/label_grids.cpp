// The label grids: occupancy grids laid over the frame's map rectangle, one cell per label, so that items
// sharing a grid draw at most one label per cell while items on different grids do not block each other.
#include "common/navi_common.h"
#include "map/layer_info.h"

#include <algorithm>
#include <new>

namespace {

// Cells counted in whole cells from map coordinate 0, negative coordinates in negative cells.
std::int32_t FloorDiv(std::int32_t value, std::int32_t size) {
    return value >= 0 ? value / size : (value + 1) / size - 1;
}

std::int32_t CellSize(double mapUnits) {
    // Truncated toward zero; a grid always has cells of at least one map unit.
    const double truncated = mapUnits < 2147483647.0 ? mapUnits : 2147483647.0;
    const auto size = static_cast<std::int32_t>(truncated >= 0.0 ? truncated : 0.0);
    return size > 0 ? size : 1;
}

// More cells than one allocation of 32-bit integers can hold on the device.
constexpr std::int64_t MAX_CELLS = 0x7FFFFFFF / static_cast<std::int64_t>(sizeof(std::int32_t));

// The cells of a grid, or null when memory is short or the count is out of range.
std::unique_ptr<std::int32_t[]> AllocateCells(std::int64_t count) {
    if (count <= 0 || count > MAX_CELLS) {
        return nullptr;
    }
    return std::unique_ptr<std::int32_t[]>(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]);
}

} // namespace

LabelGrid* CLayerInfo::GridAt(int grid) {
    return grid >= 0 && grid < m_nLabelGridCount ? &m_LabelGrids[static_cast<std::size_t>(grid)] : nullptr;
}

const LabelGrid* CLayerInfo::GridAt(int grid) const {
    return grid >= 0 && grid < m_nLabelGridCount ? &m_LabelGrids[static_cast<std::size_t>(grid)] : nullptr;
}

const LabelGrid* CLayerInfo::GetLabelGridData(int grid) const {
    return GridAt(grid);
}

void CLayerInfo::AllocLabelGrids(int count) {
    FreeLabelGrids();
    if (count <= 0) {
        return;
    }
    try {
        m_LabelGrids.resize(static_cast<std::size_t>(count));
        m_nLabelGridCount = count;
    } catch (CMemoryException& e) {
        // Without grids the queries answer "not built" for every grid a sheet can name.
        e.Delete();
    }
}

void CLayerInfo::SetLabelGridSize(int grid, int pixelWidth, int pixelHeight) {
    if (LabelGrid* target = GridAt(grid)) {
        target->pixelWidth = pixelWidth;
        target->pixelHeight = pixelHeight;
    }
}

int CLayerInfo::InitLabelGrids(CRect mapRect, double scale) {
    m_LabelRect = mapRect;
    m_LabelBoxes.Clear();
    for (int grid = 0; grid < m_nLabelGridCount; ++grid) {
        BuildLabelGrid(scale, grid);
    }
    return 0;
}

int CLayerInfo::BuildLabelGrid(double scale, int grid) {
    LabelGrid* target = GridAt(grid);
    if (!target || target->pixelWidth < 1 || target->pixelHeight <= 0) {
        return 1;
    }
    const double aspect = m_pCommon->GetMeshAspect(static_cast<int>(MAP_ORIGIN_MESH2));
    ClearLabelGrid(grid);
    target->mapWidth = CellSize(target->pixelWidth / scale);
    target->mapHeight = CellSize(target->pixelHeight / scale / aspect);
    target->firstColumn = FloorDiv(m_LabelRect.left, target->mapWidth);
    target->firstRow = FloorDiv(m_LabelRect.bottom, target->mapHeight);
    target->lastColumn = FloorDiv(m_LabelRect.right, target->mapWidth);
    target->lastRow = FloorDiv(m_LabelRect.top, target->mapHeight);
    const std::int64_t columns = std::int64_t{target->lastColumn} - target->firstColumn + 1;
    const std::int64_t rows = std::int64_t{target->lastRow} - target->firstRow + 1;
    // Neither factor exceeds 2^32, so a product beyond the cell limit is seen without overflow.
    const std::int64_t count = columns > 0 && rows > 0 && columns <= MAX_CELLS / rows ? columns * rows : -1;
    std::unique_ptr<std::int32_t[]> cells = AllocateCells(count);
    if (!cells && count > 0) {
        // Give back the device bitmaps of both image caches and try once more.
        ReleaseImageMemory();
        cells = AllocateCells(count);
    }
    if (!cells) {
        return 2;
    }
    std::fill_n(cells.get(), count, 0);
    target->columns = static_cast<std::int32_t>(columns);
    target->rows = static_cast<std::int32_t>(rows);
    target->cells = std::move(cells);
    return 0;
}

void CLayerInfo::ClearLabelGrid(int grid) {
    if (LabelGrid* target = GridAt(grid)) {
        target->cells.reset();
        target->mapWidth = 0;
        target->mapHeight = 0;
        target->firstColumn = 0;
        target->firstRow = 0;
        target->lastColumn = 0;
        target->lastRow = 0;
        target->columns = 0;
        target->rows = 0;
    }
}

void CLayerInfo::FreeLabelGrids() {
    m_LabelGrids.clear();
    m_LabelGrids.shrink_to_fit();
    m_nLabelGridCount = 0;
}

void CLayerInfo::GetLabelCell(int grid, const MapPoint* point, int* column, int* row) const {
    const LabelGrid* target = GridAt(grid);
    if (!target || target->mapWidth < 1 || target->mapHeight < 1) {
        *column = -1;
        *row = -1;
        return;
    }
    const MapPoint p = ReadMapPoint(point);
    *column = FloorDiv(p.x, target->mapWidth) - target->firstColumn;
    *row = FloorDiv(p.y, target->mapHeight) - target->firstRow;
}

// 0 with the point's cell; -1 outside the grid; -2 grid not built; 1 no such grid.
int CLayerInfo::LocateLabelCell(int grid, const MapPoint* point, std::int32_t** cell) const {
    const LabelGrid* target = GridAt(grid);
    if (!target) {
        // Without the grid array (no record selected yet, or no memory for it) a grid a sheet can name is
        // not built; only an index no sheet can name has no grid.
        return grid >= 0 && grid < LABEL_GRID_COUNT ? -2 : 1;
    }
    if (!target->cells) {
        return -2;
    }
    int column;
    int row;
    GetLabelCell(grid, point, &column, &row);
    if (column < 0 || column >= target->columns || row < 0 || row >= target->rows) {
        return -1;
    }
    *cell =
        &target->cells[static_cast<std::size_t>(column) + static_cast<std::size_t>(row) * target->columns];
    return 0;
}

int CLayerInfo::IsLabelCellUsed(int grid, const MapPoint* point) const {
    std::int32_t* cell = nullptr;
    const int found = LocateLabelCell(grid, point, &cell);
    if (found != 0) {
        return found == 1 ? 0 : found;
    }
    return *cell == 1 ? 1 : 0;
}

int CLayerInfo::MarkLabelCell(int grid, const MapPoint* point) {
    std::int32_t* cell = nullptr;
    const int found = LocateLabelCell(grid, point, &cell);
    if (found != 0) {
        return found == 1 ? 0 : found;
    }
    *cell = 1;
    return 0;
}
