// CYamaMap: tile codes, their arithmetic, the tile files' names and the existence tests.
//
// A tile code is made of decimal digit groups: at the levels 102 to 104 the four-digit first-level mesh
// code (row Y1, column X1), a middle pair (Y2, X2: the second-level mesh at 102, the 2 x 2-mesh block at
// 103, 0 at 104), then the tile's row and column inside its file as two digits each; at 105 the first-level
// mesh code alone. Every division truncates.
#include "common/navi_common.h"
#include "terrain/yama_map.h"

namespace {

// Tiles of a level from the west (or south) edge of a first-level mesh: 160 at 102, 80 at 103, 16 at 104.
constexpr std::int64_t kGm1PerMesh = 160;
constexpr std::int64_t kGm2PerMesh = 80;

// The digits are summed unchecked, so tile digits must stay below 100 and middle digits below 10,
// or they carry into the next group. Mesh 53/39, middle 4/5, tile 7/12 gives 5339450712, which is
// more than 32 bits hold.
std::uint64_t JoinTileCode(const YamaTileDigits& d, int mode) {
    if (mode == YAMA_MODE_GM4) {
        return static_cast<std::uint64_t>(d.y1 * 100 + d.x1);
    }
    return static_cast<std::uint64_t>((d.y1 * 100 + d.x1) * 1000000 + (d.y2 * 10 + d.x2) * 10000 +
                                      d.yt * 100 + d.xt);
}

// A global tile column (or row) of the level back into the first-level, middle and tile digits.
void SplitGlobal(std::int64_t global, int mode, std::int64_t* first, std::int64_t* middle,
                 std::int64_t* tile) {
    // Undoes JoinGlobal for non-negative numbers: at 102, 6353 gives mesh 6353 / 160 = 39, middle
    // 113 / 20 = 5 and tile 13. Both callers handle 105 before coming here, so the default case
    // stands for 104.
    switch (mode) {
    case YAMA_MODE_GM1:
        *first = global / kGm1PerMesh;
        *middle = (global % kGm1PerMesh) / 20;
        *tile = global % 20;
        break;
    case YAMA_MODE_GM2:
        *first = global / kGm2PerMesh;
        *middle = (global / 20) % 4;
        *tile = global % 20;
        break;
    default:
        *first = global / 16;
        *middle = 0;
        *tile = global % 16;
        break;
    }
}

// Numbers the tiles of one axis without gaps across mesh edges, so that moves and distances become
// plain addition and subtraction.
std::int64_t JoinGlobal(std::int64_t first, std::int64_t middle, std::int64_t tile, int mode) {
    switch (mode) {
    case YAMA_MODE_GM1:
        return first * kGm1PerMesh + middle * 20 + tile;
    case YAMA_MODE_GM2:
        return (first * 4 + middle) * 20 + tile;
    default:
        return (first + middle) * 16 + tile;
    }
}

} // namespace

// Returns 0 on success; for an unknown mode it returns 1 and leaves the outputs untouched.
int CYamaMap::GetTileCode(int x, int y, int mode, std::uint64_t* code, std::int32_t* remainderX,
                          std::int32_t* remainderY) {
    const YamaTileLevel* level = FindYamaLevel(mode);
    if (level == nullptr) {
        return 1;
    }
    // Widened to 64 bits before the offset is added, so that the sum cannot overflow an int.
    const std::int64_t gx = std::int64_t{x} + MAP_GRID_OFFSET_X;
    const std::int64_t gy = std::int64_t{y} + MAP_GRID_OFFSET_Y;
    YamaTileDigits d;
    d.y1 = gy / MAP_UNITS_PER_MESH1;
    d.x1 = gx / MAP_UNITS_PER_MESH1;
    switch (mode) {
    case YAMA_MODE_GM1:
        d.y2 = (gy / MAP_UNITS_PER_MESH2) % 8;
        d.x2 = (gx / MAP_UNITS_PER_MESH2) % 8;
        break;
    case YAMA_MODE_GM2:
        // A block spans two second-level meshes each way, which leaves four per first-level mesh
        // and digits 0 to 3.
        d.y2 = (gy / (2 * MAP_UNITS_PER_MESH2)) % 4;
        d.x2 = (gx / (2 * MAP_UNITS_PER_MESH2)) % 4;
        break;
    // The middle pair keeps its initial value here. JoinTileCode still adds it in at 104, so it
    // has to be 0.
    default:
        break;
    }
    if (mode != YAMA_MODE_GM4) {
        d.yt = (gy / level->tileEdge) % level->tilesPerSide;
        d.xt = (gx / level->tileEdge) % level->tilesPerSide;
    }
    *code = JoinTileCode(d, mode);
    // The remainders are the position's distance from the tile's west and south edges in map
    // units. They are written only when both pointers are given.
    if (remainderX != nullptr && remainderY != nullptr) {
        *remainderX = static_cast<std::int32_t>(gx % level->tileEdge);
        *remainderY = static_cast<std::int32_t>(gy % level->tileEdge);
    }
    return 0;
}

YamaTileDigits CYamaMap::SplitTileCode(std::uint64_t code, int mode) {
    YamaTileDigits d;
    if (mode == YAMA_MODE_GM4) {
        d.x1 = static_cast<std::int64_t>(code % 100);
        d.y1 = static_cast<std::int64_t>(code / 100);
        return d;
    }
    d.x1 = static_cast<std::int64_t>((code / 1000000) % 100);
    d.y1 = static_cast<std::int64_t>(code / 100000000);
    d.x2 = static_cast<std::int64_t>((code / 10000) % 10);
    d.y2 = static_cast<std::int64_t>((code / 100000) % 10);
    d.xt = static_cast<std::int64_t>(code % 100);
    d.yt = static_cast<std::int64_t>((code / 100) % 100);
    return d;
}

// Counts tiles from the first code to the second, positive to the east and north. Both codes must
// belong to the given mode.
int CYamaMap::GetTileDelta(std::uint64_t codeFrom, std::uint64_t codeTo, int mode, std::int32_t* dx,
                           std::int32_t* dy) {
    if (FindYamaLevel(mode) == nullptr) {
        return 1;
    }
    const YamaTileDigits a = SplitTileCode(codeFrom, mode);
    const YamaTileDigits b = SplitTileCode(codeTo, mode);
    if (mode == YAMA_MODE_GM4) {
        *dx = static_cast<std::int32_t>(b.x1 - a.x1);
        *dy = static_cast<std::int32_t>(b.y1 - a.y1);
    } else {
        *dx = static_cast<std::int32_t>(JoinGlobal(b.x1, b.x2, b.xt, mode) -
                                        JoinGlobal(a.x1, a.x2, a.xt, mode));
        *dy = static_cast<std::int32_t>(JoinGlobal(b.y1, b.y2, b.yt, mode) -
                                        JoinGlobal(a.y1, a.y2, a.yt, mode));
    }
    return 0;
}

// Returns 0 for an unknown mode. The moved tile must keep its mesh digits within 0 to 99, as the
// code has no room for others.
std::uint64_t CYamaMap::OffsetTileCode(std::uint64_t code, int dx, int dy, int mode) {
    if (FindYamaLevel(mode) == nullptr) {
        return 0;
    }
    YamaTileDigits d = SplitTileCode(code, mode);
    if (mode == YAMA_MODE_GM4) {
        d.x1 += dx;
        d.y1 += dy;
        return JoinTileCode(d, mode);
    }
    // Going through the running number carries across files and meshes: at 102, one step east of
    // mesh 39, middle 7, tile 19 is 6399 + 1 = 6400, hence 40, 0, 0.
    SplitGlobal(JoinGlobal(d.x1, d.x2, d.xt, mode) + dx, mode, &d.x1, &d.x2, &d.xt);
    SplitGlobal(JoinGlobal(d.y1, d.y2, d.yt, mode) + dy, mode, &d.y1, &d.y2, &d.yt);
    return JoinTileCode(d, mode);
}

// Tiles of one file share its name, as their row and column drop out. The folder is joined without
// a separator, so it must bring its own. An unknown mode gives an empty name.
CString CYamaMap::GetTileFileName(std::uint64_t code, int mode) const {
    CString name;
    const auto mesh1 = static_cast<int>(code / 1000000);
    switch (mode) {
    case YAMA_MODE_GM1:
        name.Format(u"%s%04d\\%06d.GM1", m_Folder, mesh1, static_cast<int>(code / 10000));
        break;
    case YAMA_MODE_GM2: {
        // Blocks are named by the second-level mesh at their south-west corner, hence the
        // doubling: middle digits 1 and 3 in mesh 5339 give 533926.GM2.
        const YamaTileDigits d = SplitTileCode(code, mode);
        name.Format(u"%s%04d\\%04d%d%d.GM2", m_Folder, mesh1, mesh1, static_cast<int>(2 * d.y2),
                    static_cast<int>(2 * d.x2));
        break;
    }
    case YAMA_MODE_GM3:
        name.Format(u"%s%04d\\%04d.GM3", m_Folder, mesh1, mesh1);
        break;
    case YAMA_MODE_GM4:
        name.Format(u"%s%04d\\%04d.GM4", m_Folder, static_cast<int>(code), static_cast<int>(code));
        break;
    default:
        break;
    }
    return name;
}

// Tests for the file that would hold the tile and does not look inside it. An unknown mode counts
// as absent.
bool CYamaMap::TileExists(int x, int y, int mode) const {
    std::uint64_t code = 0;
    if (GetTileCode(x, y, mode, &code, nullptr, nullptr) != 0) {
        return false;
    }
    return m_Common->FileExists(GetTileFileName(code, mode)) != 0;
}

bool CYamaMap::TileExistsAtLatLon(double latitude, double longitude, int mode) const {
    MapPoint point{};
    m_Common->LatLonToPoint(latitude, longitude, &point);
    return TileExists(point.x, point.y, mode);
}
