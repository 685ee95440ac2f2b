// The relief's colour tables and hill shading.
#include "tests/terrain/terrain_scene.h"

#include <utility>
#include <vector>

namespace {

using ReliefShadingTest = TerrainScene;

} // namespace

TEST_F(ReliefShadingTest, ColourTablesRampThroughTheirTellingEntries) {
    using Entries = std::vector<std::pair<std::size_t, ReliefColour>>;
    // Tenths of a metre in the finest grid, whole metres in the others.
    const Entries tenths = {{0, {128, 128, 255}},   {249, {253, 191, 193}},  {250, {255, 192, 192}},
                            {500, {192, 255, 0}},   {5000, {0, 190, 0}},     {15000, {200, 190, 0}},
                            {25000, {220, 100, 0}}, {39990, {254, 254, 254}}};
    const Entries metres = {{0, {200, 255, 200}},  {250, {101, 223, 101}}, {500, {0, 190, 0}},
                            {1500, {200, 190, 0}}, {2500, {220, 100, 0}},  {3999, {254, 254, 254}}};
    for (const ElevationGridForm& form : kAllGrids) {
        SCOPED_TRACE(GridName(form));
        const auto layer = Open(CElevationFileWriter(form), form);
        const std::vector<ReliefColour>& table = layer->GetColorTable();
        ASSERT_EQ(table.size(), form.tenthsColourIndex ? 39991u : 4000u);
        for (const auto& [index, colour] : form.tenthsColourIndex ? tenths : metres) {
            EXPECT_EQ(table[index], colour) << index;
        }
    }
}

TEST_F(ReliefShadingTest, SlopesFacingTheLightAreBrighter) {
    const auto layer = Open(CElevationFileWriter(SEA_LEVEL_50_FORM), SEA_LEVEL_50_FORM);
    float shade = -1.0f;
    layer->CalcShade(120.0f, 120.0f, 120.0f, 315.0f, 60.0f, &shade);
    EXPECT_NEAR(shade, LevelShade(), 1e-6);
    EXPECT_NEAR(LevelShade(), 0.6547, 1e-4);

    // Rises in metres to the east and north neighbours, one sample (50 units) away.
    const struct {
        float east;
        float north;
    } slopes[] = {{0, 0}, {-50, 50}, {50, -50}, {30, 0}, {0, -30}, {-200, 200}, {12.5, 7.25}};
    for (const auto& slope : slopes) {
        layer->CalcShade(100.0f, 100.0f + slope.east, 100.0f + slope.north, 315.0f, 60.0f, &shade);
        EXPECT_NEAR(shade, ExpectedShade(slope.east, slope.north, 50.0), 1e-6)
            << slope.east << ", " << slope.north;
    }
    // Ground falling towards the north-west faces the light; ground falling to the south-east turns away.
    float towards = 0.0f;
    float away = 0.0f;
    layer->CalcShade(100.0f, 130.0f, 70.0f, 315.0f, 60.0f, &towards);
    layer->CalcShade(100.0f, 70.0f, 130.0f, 315.0f, 60.0f, &away);
    EXPECT_GT(towards, LevelShade());
    EXPECT_LT(away, LevelShade());
}
