/*
 * Draws first-level mesh tiles as 8-bit bitmaps and names them. A point is first shifted to the
 * grid's origin, where whole meshes can be found by division; the tile's corner and its path both
 * come from that same grid position, so they agree for one point. Pixels are then sampled from the
 * synthetic map.
 */
#include "tools/writers/yama_bitmap_writer.h"

#include "platform/base/cstring.h"
#include "tools/writers/synthetic_yama_map.h"

namespace {

// The south-west corner of the first-level mesh holding the point, in map units.
MapPoint MeshSouthWest(MapPoint inside) {
    // Widened to 64 bits before adding, so the offset cannot overflow a 32-bit coordinate.
    const std::int64_t gx = std::int64_t{inside.x} + MAP_GRID_OFFSET_X;
    const std::int64_t gy = std::int64_t{inside.y} + MAP_GRID_OFFSET_Y;
    return MapPoint{static_cast<std::int32_t>(gx - gx % MAP_UNITS_PER_MESH1 - MAP_GRID_OFFSET_X),
                    static_cast<std::int32_t>(gy - gy % MAP_UNITS_PER_MESH1 - MAP_GRID_OFFSET_Y)};
}

} // namespace

std::vector<RGBQUAD> YamaBitmapPalette() {
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    const auto palette = SyntheticYamaPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // RGBQUAD holds blue first, then green and red, so the channels are given in that order.
        table[i] = RGBQUAD{static_cast<BYTE>(palette[i].blue), static_cast<BYTE>(palette[i].green),
                           static_cast<BYTE>(palette[i].red), 0};
    }
    return table;
}

BmpFileDesc YamaBitmap(int width, int height, const std::function<std::uint8_t(int x, int y)>& index) {
    return MakeBmp(
        width, height, 8, [&](int x, int y) { return std::uint32_t{index(x, y)}; }, YamaBitmapPalette());
}

BmpFileDesc SyntheticYamaBitmap(MapPoint inside, int width, int height) {
    const MapPoint sw = MeshSouthWest(inside);
    const double pixelWidth = static_cast<double>(MAP_UNITS_PER_MESH1) / width;
    const double pixelHeight = static_cast<double>(MAP_UNITS_PER_MESH1) / height;
    // Samples at pixel centres. Map y grows northwards while rows count down from the top, so with
    // height 4 row 0 lies 3.5 pixel heights above the south edge and row 3 lies 0.5 above it.
    return YamaBitmap(width, height, [&](int x, int y) {
        // y counts from the top row, the north edge.
        return SyntheticYamaIndexAt(sw.x + (x + 0.5) * pixelWidth, sw.y + (height - y - 0.5) * pixelHeight,
                                    pixelWidth, pixelHeight);
    });
}

std::u16string YamaBitmapRelativePath(MapPoint inside) {
    const std::int64_t gx = std::int64_t{inside.x} + MAP_GRID_OFFSET_X;
    const std::int64_t gy = std::int64_t{inside.y} + MAP_GRID_OFFSET_Y;
    // Mesh row times 100 plus mesh column: row 53 and column 39 give 5339.
    const auto mesh1 = static_cast<int>((gy / MAP_UNITS_PER_MESH1) * 100 + gx / MAP_UNITS_PER_MESH1);
    CString path;
    path.Format(u"%04d\\%04d.GM4", mesh1, mesh1);
    return path.Str();
}
