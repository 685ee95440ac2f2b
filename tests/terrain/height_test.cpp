// Heights: at sample points, between samples and at mesh edges in every grid; the rules for samples without
// data; copying a mesh's grid.
#include "tests/terrain/terrain_scene.h"
#include "tools/writers/synthetic_terrain.h"

#include <algorithm>
#include <utility>

namespace {

using HeightTest = TerrainScene;

// A sample value that rises 0.7 m a column east and 0.3 m a row north, so that the height anywhere in the
// mesh is (0.7 column + 0.3 row) in samples from the south-west corner: bilinear interpolation keeps it.
std::uint16_t Ramp(int row, int column) {
    return static_cast<std::uint16_t>(1000 + 7 * column + 3 * row);
}

constexpr std::uint16_t kVoid = ELEVATION_VOID_SAMPLE;

} // namespace

TEST_F(HeightTest, HeightsAtAndBetweenSamplesUpToTheMeshEdges) {
    for (const ElevationGridForm& form : kAllGrids) {
        SCOPED_TRACE(GridName(form));
        // The mesh holding the map origin, and its east neighbour, all at 100.0 m.
        const MapPoint sw = SouthWestOf(form, 0, 0);
        const std::int32_t m = form.meshSize;
        const std::int32_t s = form.spacing;
        CElevationFileWriter writer(form);
        writer.Mesh(MeshAt(form, 0, 0), Ramp).Flat(MeshAt(form, sw.x + m, sw.y), 2000);
        auto layer = Open(writer, form);

        const struct {
            std::int32_t xr; // from the mesh's south-west corner
            std::int32_t yr;
        } points[] = {
            {0, 0},                 // the corner sample
            {s, 2 * s},             // a sample inside
            {s / 2, s / 2},         // the middle of the first cell
            {3 * s + 1, 5 * s + 3}, // off the samples
            {m - 1, m - 1},         // the last cell, next to the east and north edges
            {m - s, 0},             // the last sample column
            {m - 1, 0},             // just inside the east edge
        };
        for (const auto& p : points) {
            const double expected = (0.7 * p.xr + 0.3 * p.yr) / s;
            EXPECT_NEAR(layer->GetHeight(MapPoint{sw.x + p.xr, sw.y + p.yr}), expected, 1e-9)
                << p.xr << ", " << p.yr;
        }
        // The east edge belongs to the next mesh; the north edge to a mesh that is not in the file.
        EXPECT_DOUBLE_EQ(layer->GetHeight(MapPoint{sw.x + m, sw.y + s}), 100.0);
        EXPECT_EQ(layer->GetHeight(MapPoint{sw.x + s, sw.y + m}), ELEVATION_NO_HEIGHT);
        // A point west of the first mesh column of the map units has no mesh at all.
        EXPECT_EQ(layer->GetHeight(MapPoint{-MAP_GRID_OFFSET_X - 1, 0}), ELEVATION_NO_HEIGHT);
    }
}

TEST_F(HeightTest, SeaLevelDepthsAndTheMiddleOfACell) {
    for (const ElevationGridForm& form : kAllGrids) {
        SCOPED_TRACE(GridName(form));
        const MapPoint sw = SouthWestOf(form, 0, 0);
        const std::int32_t s = form.spacing;
        CElevationFileWriter writer(form);
        writer.Flat(MeshAt(form, sw.x, sw.y), 1000)
            .Set(MeshAt(form, sw.x, sw.y), 0, 0, 1100)
            .Flat(MeshAt(form, sw.x, sw.y + form.meshSize), 0);
        auto layer = Open(writer, form);
        // 10.0 m at the south-west corner only: a quarter of it in the middle of the cell.
        EXPECT_DOUBLE_EQ(layer->GetHeight(MapPoint{sw.x + s / 2, sw.y + s / 2}), 2.5);
        EXPECT_DOUBLE_EQ(layer->GetHeight(MapPoint{sw.x + 5 * s + 1, sw.y + 7 * s + 1}), 0.0);
        EXPECT_DOUBLE_EQ(layer->GetHeight(MapPoint{sw.x + 5 * s + 1, sw.y + form.meshSize + 1}), -100.0);
    }
}

TEST_F(HeightTest, SamplesWithoutDataFollowTheGridsRule) {
    // The four corners of the first cell, sample values: h00 south-west, h01 north-west, h10 south-east,
    // h11 north-east; 41000 is 4000.0 m, above the highest height, and counts as no data as 65535 does.
    struct Case {
        const char* legend;
        bool pairCopy;
        std::uint16_t h00, h01, h10, h11;
        double tx, ty;
        double expected;
    };
    const Case cases[] = {
        // Pair copy: a void pair takes the heights of the pair across the cell.
        {"west pair void", true, kVoid, kVoid, 1100, 1300, 0.25, 0.5, 20.0},
        {"west pair too high", true, 41000, 41000, 1100, 1300, 0.75, 0.25, 15.0},
        {"south pair void", true, kVoid, 1300, kVoid, 1500, 0.5, 0.25, 40.0},
        {"three void", true, kVoid, kVoid, kVoid, 1200, 0.25, 0.75, 20.0},
        {"three void, at the void corner", true, kVoid, kVoid, kVoid, 1200, 0.0, 0.0, 20.0},
        // One void corner, or two opposite ones, take their row neighbour's height (never 6453.5 m).
        {"south-west alone void", true, kVoid, 1000, 1100, 1000, 0.0, 0.0, 10.0},
        {"south-west alone void, middle", true, kVoid, 1000, 1100, 1000, 0.5, 0.5, 5.0},
        {"north-east alone void", true, 1000, 1300, 1000, kVoid, 0.5, 1.0 - 0.25, 22.5},
        {"opposite corners void", true, kVoid, 1300, 1100, kVoid, 0.25, 0.5, 20.0},
        {"all void, pair copy", true, kVoid, kVoid, kVoid, kVoid, 0.5, 0.5, ELEVATION_NO_HEIGHT},
        // Zero: every void sample counts as 0.0 m, so a coast slopes down to sea level.
        {"south-west void", false, kVoid, 1100, 1100, 1100, 0.5, 0.5, 7.5},
        {"south-west void, at it", false, kVoid, 1100, 1100, 1100, 0.0, 0.0, 0.0},
        {"opposite corners too high", false, 1100, 41000, 41000, 1300, 0.5, 0.5, 10.0},
        {"all void, zero", false, kVoid, kVoid, kVoid, kVoid, 0.5, 0.5, ELEVATION_NO_HEIGHT},
    };
    for (const Case& c : cases) {
        for (const ElevationGridForm& form : kAllGrids) {
            if (form.pairCopy != c.pairCopy) {
                continue;
            }
            SCOPED_TRACE(std::string(c.legend) + " in " + GridName(form));
            const std::uint32_t mesh = MeshAt(form, 0, 0);
            const MapPoint sw = SouthWestOf(form, 0, 0);
            CElevationFileWriter writer(form);
            writer.Flat(mesh, 1000)
                .Set(mesh, 0, 0, c.h00)
                .Set(mesh, 1, 0, c.h01)
                .Set(mesh, 0, 1, c.h10)
                .Set(mesh, 1, 1, c.h11);
            auto layer = Open(writer, form);
            const MapPoint p{sw.x + static_cast<std::int32_t>(c.tx * form.spacing),
                             sw.y + static_cast<std::int32_t>(c.ty * form.spacing)};
            EXPECT_DOUBLE_EQ(layer->GetHeight(p), c.expected);
        }
    }
}

TEST_F(HeightTest, SyntheticTerrainAtItsSamplesAndBetweenThem) {
    // The hill, the valley, the sea and the gap without data, written at each grid's spacing.
    const MapPoint points[] = {{2000, 9000}, {7000, 2000}, {0, -9000}, {-5000, 5000}, {14000, 15000}};
    for (const ElevationGridForm& form : kAllGrids) {
        SCOPED_TRACE(GridName(form));
        CElevationFileWriter writer(form);
        std::vector<MapPoint> sampled;
        for (const MapPoint& p : points) {
            // The sample south-west of the point, and the meshes of the sample's cell.
            const MapPoint sample{p.x - (p.x % form.spacing + form.spacing) % form.spacing,
                                  p.y - (p.y % form.spacing + form.spacing) % form.spacing};
            writer.SyntheticTerrain(
                m_Common, MapRect{sample.x, sample.y + form.spacing, sample.x + form.spacing, sample.y});
            sampled.push_back(sample);
        }
        auto layer = Open(writer, form);
        for (const MapPoint& sample : sampled) {
            const TerrainPoint truth = SyntheticTerrainAt(sample.x, sample.y);
            const double height = layer->GetHeight(sample);
            if (truth.surface == TerrainSurface::Void) {
                // The gap is wider than every spacing: all four samples around its corner inside are void.
                EXPECT_EQ(height, ELEVATION_NO_HEIGHT) << sample.x << ", " << sample.y;
                continue;
            }
            EXPECT_NEAR(height, truth.metres, 0.05) << sample.x << ", " << sample.y;
            // Half-way to the sample north-east of it: the mean of the four samples of the cell.
            double sum = 0.0;
            for (const auto& [dx, dy] :
                 {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                sum += ElevationSampleMetres(ElevationSampleOf(
                    SyntheticTerrainAt(sample.x + dx * form.spacing, sample.y + dy * form.spacing)));
            }
            EXPECT_NEAR(layer->GetHeight(MapPoint{sample.x + form.spacing / 2, sample.y + form.spacing / 2}),
                        sum / 4.0, 1e-9)
                << sample.x << ", " << sample.y;
        }
    }
}

TEST_F(HeightTest, CopyMeshHeightsCopiesTheWholeGridOfAMeshInTheFile) {
    CElevationFileWriter writer(SEA_LEVEL_50_FORM);
    writer.Mesh(533946, Ramp).Set(533946, 200, 200, kVoid);
    writer.Write(m_Device, kGridPath);
    CSeaLevel50 layer(&m_Common, CString(kGridPath));

    std::vector<std::uint16_t> heights(SEA_LEVEL_50_FORM.SampleCount(), 7);
    EXPECT_EQ(layer.CopyMeshHeights(533946, heights.data()), 1);
    EXPECT_EQ(heights[0], Ramp(0, 0));
    EXPECT_EQ(heights[201 * 3 + 5], Ramp(3, 5));
    EXPECT_EQ(heights[201 * 201 - 2], Ramp(200, 199));
    EXPECT_EQ(heights.back(), kVoid);

    std::vector<std::uint16_t> untouched(SEA_LEVEL_50_FORM.SampleCount(), 7);
    EXPECT_EQ(layer.CopyMeshHeights(533947, untouched.data()), 0);
    EXPECT_EQ(std::count(untouched.begin(), untouched.end(), 7), static_cast<long>(untouched.size()));
}
