// Mesh codes of levels 1 to 5 as numbers: the code of a point, offsets and moves by whole cells, and the
// map units of a place inside a second-level mesh.
#include "common/navi_common.h"

#include <cstdio>

namespace {

// Cell side in map units per level (index 1..5).
constexpr std::int64_t CELL_SIZE[] = {0, 80000, 10000, 1000, 1250, 1000};

// Cells per first-level mesh side and per second-level mesh side at a level of 2 or more.
struct LevelGrid {
    std::int64_t perMesh1;
    std::int64_t perMesh2;
};

constexpr bool IsMeshLevel(int level) {
    return level >= 1 && level <= 5;
}

constexpr LevelGrid GridOf(int level) {
    switch (level) {
    case 2:
        return {8, 1};
    case 4:
        return {64, 8};
    default: // 3 and 5
        return {80, 10};
    }
}

// The code of the cell at (column, row) of a level; signed arithmetic throughout, as the cells of the
// covered area have non-negative columns and rows.
std::uint32_t EncodeCell(std::int64_t column, std::int64_t row, int level) {
    if (level == 1) {
        return static_cast<std::uint32_t>(row * 100 + column);
    }
    const LevelGrid grid = GridOf(level);
    const std::int64_t yy = row / grid.perMesh1;
    const std::int64_t xx = column / grid.perMesh1;
    const std::int64_t y = (row / grid.perMesh2) % 8;
    const std::int64_t x = (column / grid.perMesh2) % 8;
    if (level == 2) {
        return static_cast<std::uint32_t>(yy * 10000 + xx * 100 + y * 10 + x);
    }
    const std::int64_t v = row % grid.perMesh2;
    const std::int64_t u = column % grid.perMesh2;
    return static_cast<std::uint32_t>(yy * 1000000 + xx * 10000 + y * 1000 + x * 100 + v * 10 + u);
}

// Column and row of a code from its decimal digits.
void DecodeCell(std::uint32_t code, int level, std::int64_t* column, std::int64_t* row) {
    if (level == 1) {
        *column = code % 100;
        *row = code / 100;
        return;
    }
    const LevelGrid grid = GridOf(level);
    if (level == 2) {
        *column = (code / 100 % 100) * grid.perMesh1 + code % 10;
        *row = (code / 10000) * grid.perMesh1 + code / 10 % 10;
        return;
    }
    *column = (code / 10000 % 100) * grid.perMesh1 + (code / 100 % 10) * grid.perMesh2 + code % 10;
    *row = (code / 1000000) * grid.perMesh1 + (code / 1000 % 10) * grid.perMesh2 + code / 10 % 10;
}

} // namespace

int CNaviCommon::GetMeshCode(int x, int y, int level, std::uint32_t* code, std::int32_t* remainderX,
                             std::int32_t* remainderY) const {
    if (!IsMeshLevel(level)) {
        return 1;
    }
    const std::int64_t gridX = static_cast<std::int64_t>(x) + MAP_GRID_OFFSET_X;
    const std::int64_t gridY = static_cast<std::int64_t>(y) + MAP_GRID_OFFSET_Y;
    const std::int64_t cell = CELL_SIZE[level];
    *code = EncodeCell(gridX / cell, gridY / cell, level);
    if (remainderX != nullptr && remainderY != nullptr) {
        *remainderX = static_cast<std::int32_t>(gridX % cell);
        *remainderY = static_cast<std::int32_t>(gridY % cell);
    }
    return 0;
}

int CNaviCommon::GetMeshCodeOfPoint(const MapPoint* point, int level, std::uint32_t* code,
                                    std::int32_t* remainderX, std::int32_t* remainderY) const {
    const MapPoint p = ReadMapPoint(point);
    return GetMeshCode(p.x, p.y, level, code, remainderX, remainderY);
}

int CNaviCommon::GetMeshOffset(std::uint32_t fromCode, std::uint32_t toCode, int level, std::int32_t* columns,
                               std::int32_t* rows) const {
    if (!IsMeshLevel(level)) {
        return 1;
    }
    std::int64_t fromColumn = 0;
    std::int64_t fromRow = 0;
    std::int64_t toColumn = 0;
    std::int64_t toRow = 0;
    DecodeCell(fromCode, level, &fromColumn, &fromRow);
    DecodeCell(toCode, level, &toColumn, &toRow);
    *columns = static_cast<std::int32_t>(toColumn - fromColumn);
    *rows = static_cast<std::int32_t>(toRow - fromRow);
    return 0;
}

std::uint32_t CNaviCommon::MoveMeshCode(std::uint32_t code, int columns, int rows, int level) const {
    if (!IsMeshLevel(level)) {
        return 0;
    }
    std::int64_t column = 0;
    std::int64_t row = 0;
    DecodeCell(code, level, &column, &row);
    return EncodeCell(column + columns, row + rows, level);
}

int CNaviCommon::MeshToPoint(std::uint32_t code, int localX, int localY, MapPoint* point) const {
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    int result = GetMeshOffset(MAP_ORIGIN_MESH2, code, 2, &columns, &rows);
    // A code read from a damaged file may lie beyond the range of map units: its place is held at the edge
    // of the range and reported as not computed.
    const auto units = [&result](std::int32_t meshes, int local) {
        const std::int64_t value = static_cast<std::int64_t>(meshes) * MAP_UNITS_PER_MESH2 + local;
        if (value < INT32_MIN || value > INT32_MAX) {
            result = 1;
            return static_cast<std::int32_t>(value < 0 ? INT32_MIN : INT32_MAX);
        }
        return static_cast<std::int32_t>(value);
    };
    WriteMapPoint(point, {units(columns, localX), units(rows, localY)});
    return result;
}

int CNaviCommon::GetMeshRange(const MapPoint* point, int left, int top, int right, int bottom, int level,
                              std::uint32_t* code, std::int32_t* remainderX, std::int32_t* remainderY,
                              std::int32_t* columns1, std::int32_t* rows1, std::int32_t* columns2,
                              std::int32_t* rows2) const {
    std::uint32_t centre = 0;
    if (GetMeshCodeOfPoint(point, level, &centre, remainderX, remainderY) != 0) {
        return 1;
    }
    *code = centre;
    std::uint32_t corner = 0;
    GetMeshCode(left, bottom, level, &corner, nullptr, nullptr);
    GetMeshOffset(centre, corner, level, columns1, rows1);
    GetMeshCode(right, top, level, &corner, nullptr, nullptr);
    GetMeshOffset(centre, corner, level, columns2, rows2);
    return 1;
}

double CNaviCommon::GetMeshAspect(int code) const {
    if (code == static_cast<int>(MAP_ORIGIN_MESH2)) {
        return 0.8;
    }
    char name[16];
    std::snprintf(name, sizeof name, "w%d", code);
    double aspect = 0.0;
    m_DatumGrid.GetMeshAspect(name, &aspect);
    return aspect;
}
