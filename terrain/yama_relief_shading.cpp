// CYamaMap: relief shading of decoded tiles of the modes 102 to 104.
//
// A block of heights in whole metres covering the tile is taken from the 50-unit elevation grid; each cell
// between block corners gets a light factor from the slope there and the light's direction, and every
// pixel is brightened or darkened by the factor interpolated at its place. White pixels first take the
// hypsometric colour of the height from the colour table.
#include "common/navi_common.h"
#include "terrain/sea_level.h"
#include "terrain/yama_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int kGridSide = 201; // samples per side of a 50-unit grid
constexpr int kGridLast = kGridSide - 1;
constexpr int kColourCount = 8000;
// Map units between the samples of the block, as the slope takes them.
constexpr double kSampleSpacing = 50.0;

// The mesh samples that make a block's rows (columns): all of them from the block's origin at 102 and 103;
// at 104, of the 102 samples from the origin, those below 3, above 98 or a multiple of `every`.
std::vector<int> SourceSamples(int mode, int count, int every) {
    std::vector<int> samples;
    if (mode != YAMA_MODE_GM3) {
        for (int i = 0; i < count; ++i) {
            samples.push_back(i);
        }
        return samples;
    }
    for (int i = 0; i < 102; ++i) {
        if (i < 3 || i > 98 || i % every == 0) {
            samples.push_back(i);
        }
    }
    return samples;
}

// One segment of the colour ramp: from the boundary of `from` metres on, base plus t x change.
struct ColourSegment {
    int from; // the K of the boundary b(K), 0 for the first
    int base[3];
    int change[3];
};

constexpr ColourSegment kSegments[] = {
    {0, {200, 240, 240}, {-54, -30, -106}}, {500, {146, 210, 134}, {14, -11, -25}},
    {1000, {160, 199, 109}, {28, -41, 13}}, {2000, {188, 158, 122}, {-30, 8, 20}},
    {3000, {158, 166, 142}, {-49, -3, -8}}, {4000, {109, 163, 134}, {67, 54, 65}},
    {6000, {176, 217, 199}, {30, 30, 30}},
};
constexpr int kLastBoundary = 8000;
constexpr ReliefColour kRampEnds{200, 240, 240};

std::uint8_t ClampChannel(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

} // namespace

const YamaShadeLayout* FindShadeLayout(int mode) {
    for (const YamaShadeLayout& layout : YAMA_SHADE_LAYOUTS) {
        if (layout.mode == mode) {
            return &layout;
        }
    }
    return nullptr;
}

std::vector<std::int16_t>& CYamaMap::HeightBlock(int mode) {
    return m_HeightBlocks[static_cast<std::size_t>(mode - YAMA_MODE_GM1)];
}

std::span<const std::int16_t> CYamaMap::GetHeightBlock(int mode) const {
    if (!IsCompressedYamaMode(mode)) {
        return {};
    }
    return m_HeightBlocks[static_cast<std::size_t>(mode - YAMA_MODE_GM1)];
}

std::int16_t CYamaMap::HeightToMetres(std::uint16_t sample) {
    if (sample == ELEVATION_VOID_SAMPLE) {
        return 0;
    }
    return static_cast<std::int16_t>((static_cast<int>(sample) - ELEVATION_SEA_LEVEL_SAMPLE) * 0.1);
}

int CYamaMap::BuildColourEntry(int index, int scale) {
    if (index < 0 || index >= kColourCount) {
        return -1;
    }
    if (scale < 5 || scale > 120) {
        return -2;
    }
    const auto boundary = [scale](int k) { return static_cast<int>(static_cast<double>(k) / scale * 10.0); };
    ReliefColour colour = kRampEnds;
    if (index > 0 && index < boundary(kLastBoundary)) {
        // The last segment whose boundary the index has reached.
        std::size_t s = 0;
        while (s + 1 < std::size(kSegments) && index >= boundary(kSegments[s + 1].from)) {
            ++s;
        }
        const int low = boundary(kSegments[s].from);
        const int high =
            s + 1 < std::size(kSegments) ? boundary(kSegments[s + 1].from) : boundary(kLastBoundary);
        const double t = static_cast<double>(index - low) / (high - low);
        const auto channel = [&](int c) {
            return ClampChannel(kSegments[s].base[c] + static_cast<int>(kSegments[s].change[c] * t));
        };
        colour = ReliefColour{channel(0), channel(1), channel(2)};
    }
    m_ColourTable[static_cast<std::size_t>(index)] = colour;
    return 0;
}

void CYamaMap::GatherHeights(int mode, CSeaLevel50* heights, std::uint32_t mesh, int column, int row) {
    const YamaShadeLayout* layout = FindShadeLayout(mode);
    if (layout == nullptr) {
        return;
    }
    std::vector<std::int16_t>& block = HeightBlock(mode);
    // Whatever the grid cannot give stays at sea level, never at the heights of the tile before.
    std::fill(block.begin(), block.end(), std::int16_t{0});

    // The block's origin in the mesh grid, for a position inside the mesh (or the first-level mesh at 104).
    int originRow = 0;
    int originColumn = 0;
    int positions = 0;
    switch (mode) {
    case YAMA_MODE_GM1:
        originRow = row * 10, originColumn = column * 10, positions = 20;
        break;
    case YAMA_MODE_GM2:
        originRow = row * 20, originColumn = column * 20, positions = 10;
        break;
    default:
        originRow = (row % 2) * 100, originColumn = (column % 2) * 100, positions = 16;
        break;
    }
    if (heights == nullptr || column < 0 || column >= positions || row < 0 || row >= positions) {
        return;
    }
    const std::vector<int> sourceRows = SourceSamples(mode, layout->blockRows, 5);
    const std::vector<int> sourceColumns = SourceSamples(mode, layout->blockColumns, 4);

    // Samples past the mesh's north (east) edge come from the mesh beyond, whose row (column) 0 repeats the
    // edge already taken.
    const auto fillFrom = [&](bool north, bool east) {
        for (int r = 0; r < layout->blockRows; ++r) {
            const int gridRow = originRow + sourceRows[static_cast<std::size_t>(r)];
            if ((gridRow > kGridLast) != north) {
                continue;
            }
            for (int c = 0; c < layout->blockColumns; ++c) {
                const int gridColumn = originColumn + sourceColumns[static_cast<std::size_t>(c)];
                if ((gridColumn > kGridLast) != east) {
                    continue;
                }
                const int sampleRow = north ? gridRow - kGridLast : gridRow;
                const int sampleColumn = east ? gridColumn - kGridLast : gridColumn;
                block[static_cast<std::size_t>(r * layout->blockColumns + c)] = HeightToMetres(
                    m_MeshHeights[static_cast<std::size_t>(sampleRow * kGridSide + sampleColumn)]);
            }
        }
    };
    const bool passesNorth = originRow + sourceRows.back() > kGridLast;
    const bool passesEast = originColumn + sourceColumns.back() > kGridLast;
    if (heights->CopyMeshHeights(mesh, m_MeshHeights.data()) == 0) {
        return;
    }
    fillFrom(false, false);
    if (passesNorth &&
        heights->CopyMeshHeights(m_Common->MoveMeshCode(mesh, 0, 1, 2), m_MeshHeights.data())) {
        fillFrom(true, false);
    }
    if (passesEast && heights->CopyMeshHeights(m_Common->MoveMeshCode(mesh, 1, 0, 2), m_MeshHeights.data())) {
        fillFrom(false, true);
    }
    if (passesNorth && passesEast &&
        heights->CopyMeshHeights(m_Common->MoveMeshCode(mesh, 1, 1, 2), m_MeshHeights.data())) {
        fillFrom(true, true);
    }
}

double CYamaMap::ComputeShadeFactor(std::int16_t h0, std::int16_t h1, std::int16_t h2, int azimuthArgument,
                                    int altitude) {
    const double d = kSampleSpacing;
    const double dz1 = static_cast<double>(h1) - h0;
    const double dz2 = static_cast<double>(h2) - h0;
    const double n[3] = {-d * dz1, -d * dz2, d * d};
    const double a = (90.0 - azimuthArgument) * std::numbers::pi / 180.0;
    const double b = altitude * std::numbers::pi / 180.0;
    const double l[3] = {d * std::cos(a), d * std::sin(a), d * std::sin(b)};
    const double cross[3] = {n[1] * l[2] - n[2] * l[1], n[2] * l[0] - n[0] * l[2], n[0] * l[1] - n[1] * l[0]};
    const double dot = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    return std::cos(std::atan2(std::hypot(cross[0], cross[1], cross[2]), dot));
}

int CYamaMap::ShadeTile(int mode, std::vector<std::uint8_t>& pixels, int azimuth, int altitude, int offset) {
    TileHeader header;
    const YamaShadeLayout* layout = FindShadeLayout(mode);
    if (layout == nullptr || !ParseTileHeader(mode, &header)) {
        return 0;
    }
    const int width = header.width;
    const int height = header.height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    if (pixels.size() < stride * static_cast<std::size_t>(height)) {
        return 0;
    }
    const std::vector<std::int16_t>& block = HeightBlock(mode);
    const int columns = layout->blockColumns;
    const auto heightAt = [&](int i, int j) { return block[static_cast<std::size_t>(i * columns + j)]; };

    // The light factor of every block corner but the last row and column.
    const int factorRows = layout->blockRows - 1;
    const int factorColumns = layout->blockColumns - 1;
    std::vector<double>& factors = m_Factors[static_cast<std::size_t>(mode - YAMA_MODE_GM1)];
    for (int i = 0; i < factorRows; ++i) {
        for (int j = 0; j < factorColumns; ++j) {
            factors[static_cast<std::size_t>(i * factorColumns + j)] = ComputeShadeFactor(
                heightAt(i + 1, j), heightAt(i + 1, j + 1), heightAt(i, j), 180 - azimuth, altitude);
        }
    }
    const auto factor = [&](int i, int j) {
        return factors[static_cast<std::size_t>(i * factorColumns + j)];
    };

    // Pixels past the last whole cell stay in it, at its far edge.
    const int cellWidth = width / layout->cellColumns;
    const int cellHeight = height / layout->cellRows;
    std::vector<double> columnShade(static_cast<std::size_t>(width), 0.0);
    for (int y = 0; y < height; ++y) {
        const int i = std::min(y / cellHeight, layout->cellRows - 1);
        const double fy = std::min(y - i * cellHeight, cellHeight);
        double shade = 0.0;
        std::uint8_t* pixel = &pixels[static_cast<std::size_t>(y) * stride];
        for (int x = 0; x < width; ++x, pixel += 3) {
            const int j = std::min(x / cellWidth, layout->cellColumns - 1);
            // The interpolation runs for about a quarter of the pixels: the first row and column and the
            // even rows' even columns. An odd row takes the shade above, an even row the one to the left.
            if (x == 0 || y == 0 || (x % 2 == 0 && y % 2 == 0)) {
                const double fx = std::min(x - j * cellWidth, cellWidth);
                const double f00 = factor(i, j);
                const double f01 = factor(i, j + 1);
                const double f10 = factor(i + 1, j);
                const double f11 = factor(i + 1, j + 1);
                const double u = fx / cellWidth;
                const double v = fy / cellHeight;
                shade = offset + 70.0 * (f00 + (f01 - f00) * u + (f10 - f00) * v +
                                         ((f11 - f10) - (f01 - f00)) * u * v);
            } else if (y % 2 == 1) {
                shade = columnShade[static_cast<std::size_t>(x)];
            }
            columnShade[static_cast<std::size_t>(x)] = shade;

            if (pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255) {
                const int metres = heightAt(i, j);
                const ReliefColour& colour =
                    m_ColourTable[metres >= 0 && metres < kColourCount ? static_cast<std::size_t>(metres)
                                                                       : 0];
                pixel[0] = colour.blue;
                pixel[1] = colour.green;
                pixel[2] = colour.red;
            }
            const int k = static_cast<int>(shade);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = ClampChannel(pixel[c] + k);
            }
        }
    }
    return 0;
}
