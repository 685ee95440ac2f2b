// Text mesh names of CDatumGrid: "w" (or "W") followed by the digits YYXX, YYXXyx or YYXXyxVU.
#include "common/datum_grid.h"
#include "common/map_point.h"
#include "common/truncate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

constexpr std::size_t MESH_NAME_LENGTH = 7;

// Value of the decimal digits at [first, first + count) of a name. Reading stops at the end of the name or
// at a character that is not a digit, so a name of the wrong length is parsed without running past it.
int NameField(std::string_view name, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count && i < name.size(); ++i) {
        const char ch = name[i];
        if (ch < '0' || ch > '9') {
            break;
        }
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Column and row of a named cell at a name level: 1 (first-level), 2 (second-level), 3 (third-level,
// 10 x 10 in a second-level mesh) or 10 (5 x 5 in a second-level mesh). False for another level.
bool NameCell(std::string_view name, int level, std::int32_t* column, std::int32_t* row) {
    const int yy = NameField(name, 1, 2);
    const int xx = NameField(name, 3, 2);
    const int y = NameField(name, 5, 1);
    const int x = NameField(name, 6, 1);
    const int v = NameField(name, 7, 1);
    const int u = NameField(name, 8, 1);
    switch (level) {
    case 1:
        *column = xx;
        *row = yy;
        return true;
    case 2:
        *column = xx * 8 + x;
        *row = yy * 8 + y;
        return true;
    case 3:
        *column = xx * 80 + x * 10 + u;
        *row = yy * 80 + y * 10 + v;
        return true;
    case 10:
        *column = xx * 40 + x * 5 + u;
        *row = yy * 40 + y * 5 + v;
        return true;
    default:
        return false;
    }
}

// Formats a name and writes it to out cut to size bytes with the terminating NUL: fields outside their digit
// counts (positions outside the covered area) make a longer text that must not run past the buffer.
template <typename... Fields>
void FormatName(char* out, std::size_t size, const char* format, Fields... fields) {
    char text[96];
    const int length = std::snprintf(text, sizeof text, format, fields...);
    const std::size_t kept = std::min(static_cast<std::size_t>(std::max(length, 0)), size - 1);
    std::memcpy(out, text, kept);
    out[kept] = '\0';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char ch) {
            return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

int CDatumGrid::LatLonToMeshName(double latitude, double longitude, char* name, std::int16_t* localX,
                                 std::int16_t* localY) const {
    const double degrees = std::trunc(longitude);
    const double minutes = std::trunc((longitude - degrees) * 60.0);
    const double seconds = (longitude - degrees - minutes / 60.0) * 3600.0;
    const double secondsInDegree = minutes * 60.0 + seconds;

    const double latSeconds = latitude * 3600.0;
    const double yy = std::trunc(latSeconds / 2400.0);
    const double secondsInMesh1 = latSeconds - yy * 2400.0;

    const double x = std::trunc(secondsInDegree / 450.0);
    const double y = std::trunc(secondsInMesh1 / 300.0);
    *localX =
        static_cast<std::int16_t>(TruncateToInt32((secondsInDegree - x * 450.0) / 450.0 * 10000.0 + 0.5));
    *localY =
        static_cast<std::int16_t>(TruncateToInt32((secondsInMesh1 - y * 300.0) / 300.0 * 10000.0 + 0.5));

    FormatName(name, MESH_NAME_SIZE, "W%04d%02d", TruncateToInt32(yy * 100.0 + degrees - 100.0),
               TruncateToInt32(y * 10.0 + x));
    return 0;
}

int CDatumGrid::LatLonToPoint(double latitude, double longitude, std::int32_t* x, std::int32_t* y) const {
    char name[MESH_NAME_SIZE];
    std::int16_t localX = 0;
    std::int16_t localY = 0;
    LatLonToMeshName(latitude, longitude, name, &localX, &localY);
    *x = localX;
    *y = localY;
    if (EqualsIgnoringCase(name, ORIGIN_MESH_NAME)) {
        return 0;
    }
    std::int16_t columns = 0;
    std::int16_t rows = 0;
    const int result = GetMeshNameOffset(ORIGIN_MESH_NAME, name, &columns, &rows);
    *x += columns * MAP_UNITS_PER_MESH2;
    *y += rows * MAP_UNITS_PER_MESH2;
    return result;
}

int CDatumGrid::GetMeshNameOffset(const char* fromName, const char* toName, std::int16_t* columns,
                                  std::int16_t* rows) const {
    const std::string_view from(fromName);
    const std::string_view to(toName);
    std::int32_t fromColumn = 0;
    std::int32_t fromRow = 0;
    std::int32_t toColumn = 0;
    std::int32_t toRow = 0;
    NameCell(from, 2, &fromColumn, &fromRow);
    NameCell(to, 2, &toColumn, &toRow);
    *columns = static_cast<std::int16_t>(toColumn - fromColumn);
    *rows = static_cast<std::int16_t>(toRow - fromRow);
    if (to.size() != MESH_NAME_LENGTH) {
        return 2;
    }
    return from.size() != MESH_NAME_LENGTH ? 1 : 0;
}

int CDatumGrid::MeshNameToLatLon(const char* name, double* latitude, double* longitude) const {
    const std::string_view text(name);
    const int yy = NameField(text, 1, 2);
    const int xx = NameField(text, 3, 2);
    const int y = NameField(text, 5, 1);
    const int x = NameField(text, 6, 1);
    // The small addition keeps the corner from falling a rounding step into the mesh to the south-west.
    *latitude = (yy * 2400.0 + y * 300.0 + 1e-11) / 3600.0;
    *longitude = ((xx + 100) * 3600.0 + x * 450.0 + 1e-11) / 3600.0;
    return text.size() != MESH_NAME_LENGTH ? 1 : 0;
}

int CDatumGrid::PointToLatLon(const char* name, int x, int y, double* latitude, double* longitude) const {
    const int result = MeshNameToLatLon(name, latitude, longitude);
    // A third of a unit north and a fifth east of the unit's south-west corner (0.01 arc-seconds each), so
    // that converting the position back lands in the same unit.
    *latitude += (y + 0.3333333333) / 120000.0;
    *longitude += (x + 0.2222222222) / 80000.0;
    return result;
}

int CDatumGrid::GetMeshNameOffsetEx(const char* fromName, const char* toName, int level,
                                    std::int32_t* columns, std::int32_t* rows) const {
    std::int32_t fromColumn = 0;
    std::int32_t fromRow = 0;
    std::int32_t toColumn = 0;
    std::int32_t toRow = 0;
    if (!NameCell(fromName, level, &fromColumn, &fromRow)) {
        return 1;
    }
    NameCell(toName, level, &toColumn, &toRow);
    *columns = toColumn - fromColumn;
    *rows = toRow - fromRow;
    return 0;
}

int CDatumGrid::MoveMeshName(const char* name, int columns, int rows, int level, char* outName) const {
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (!NameCell(name, level, &column, &row)) {
        outName[0] = '\0';
        return 1;
    }
    column += columns;
    row += rows;
    switch (level) {
    case 1:
        FormatName(outName, MESH_NAME_EX_SIZE, "w%02d%02d", row, column);
        break;
    case 2:
        FormatName(outName, MESH_NAME_EX_SIZE, "w%02d%02d%01d%01d", row / 8, column / 8, row % 8, column % 8);
        break;
    default: {
        // Levels 3 and 10: a first-level mesh of 8 second-level meshes of `side` cells each way.
        const int side = level == 3 ? 10 : 5;
        const int perMesh1 = side * 8;
        FormatName(outName, MESH_NAME_EX_SIZE, "w%02d%02d%01d%01d%01d%01d", row / perMesh1, column / perMesh1,
                   (row % perMesh1) / side, (column % perMesh1) / side, row % side, column % side);
        break;
    }
    }
    return 0;
}
