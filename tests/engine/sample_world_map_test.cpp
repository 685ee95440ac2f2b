// What makes the sample world's map readable: its style sheet (names outlined in the row's colours and
// placed flat and in bird's-eye view, a sky colour apart from the ground), the river's mouth on the shore,
// and the sample points of interest kept out of the sample town's lakes.
#include "map/layer_info.h"
#include "platform/draw/gdi_region.h"
#include "tests/engine/engine_scene.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/vector_map_sample.h"

#include <vector>

namespace {

constexpr int kDayRow = 0;
constexpr int kNightRow = 1;
constexpr int kReliefRow = 2;

int Luminance(COLORREF colour) {
    return (299 * GetRValue(colour) + 587 * GetGValue(colour) + 114 * GetBValue(colour)) / 1000;
}

class SampleWorldMapTest : public EngineScene {};

} // namespace

TEST_F(SampleWorldMapTest, EveryNameIsOutlinedInItsRowsColoursAndPlacedFlatAndInBirdsEyeView) {
    Start(SampleWorldStyleSheet(), SamplePoiSymbols());
    for (const int row : {kDayRow, kNightRow, kReliefRow}) {
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
            ASSERT_EQ(m_Engine->SelectLayerSet(row, column), 0);
            CLayerInfo& sheet = *m_Engine->GetLayerInfo();
            int names = 0;
            for (int pos = 0; pos < sheet.GetLayerCount(); ++pos) {
                for (int item = 0; item < sheet.GetItemCount(pos); ++item) {
                    const int pass = sheet.GetItemPass(pos, item);
                    if ((pass != 'C' && pass != 'c') || sheet.GetFontIndex(pos, item) < 0)
                        continue;
                    SCOPED_TRACE(testing::Message() << "row " << row << " column " << column << " layer "
                                                    << sheet.GetLayerId(pos) << " item " << item);
                    ++names;
                    EXPECT_NE(sheet.IsOutlinedFont(pos, item), 0);
                    EXPECT_GE(sheet.GetLabelPlacement(pos, item, 0), 0);
                    EXPECT_GE(sheet.GetLabelPlacement(pos, item, 1), 0);
                    const int text = Luminance(sheet.GetTextColor(pos, item));
                    const int halo = Luminance(sheet.GetOutlineColor(pos, item));
                    if (row == kNightRow) {
                        EXPECT_GT(text, halo + 150);
                    } else {
                        EXPECT_LT(text + 150, halo);
                    }
                }
            }
            EXPECT_GT(names, 0) << row << " " << column;
            // The sky above the bird's-eye horizon is not the ground's colour.
            const int ground = sheet.FindItem(0, 0);
            ASSERT_GE(ground, 0);
            EXPECT_NE(sheet.GetBrushColor(0, 0), sheet.GetBrushColor(0, ground)) << row << " " << column;
        }
    }
}

TEST(SampleWorldGeographyTest, TheRiverEndsOnTheShoreAndItsWaterReachesTheSea) {
    const std::vector<LongXY> river = SampleRiverLine();
    ASSERT_GE(river.size(), 2u);
    for (const LongXY& p : river) {
        EXPECT_GE(p.x, SampleCoastX(p.y)) << p.x << " " << p.y;
    }
    EXPECT_EQ(river.back().x, SampleCoastX(river.back().y));
    // The band of water runs past the mouth into the sea, so no strip of land closes the mouth.
    bool inTheSea = false;
    for (const LongXY& p : SampleRiverBand(70)) {
        inTheSea |= p.x < SampleCoastX(p.y) - 200;
    }
    EXPECT_TRUE(inTheSea);
}

TEST(SamplePoiTest, NoPointStandsInALakeOfTheSampleTown) {
    const std::vector<std::vector<LongXY>> lakes = SampleBaseMapLakes(533946, 3, 3);
    ASSERT_EQ(lakes.size(), 9u);
    const CPoiDataWriter data = SamplePoiData(533946, 3, 3, 120);
    ASSERT_EQ(data.Points().size(), 9u * 120u);
    for (const std::vector<LongXY>& lake : lakes) {
        std::vector<POINT> ring;
        for (const LongXY& p : lake)
            ring.push_back({p.x, p.y});
        CRgn water;
        ASSERT_TRUE(water.CreatePolygonRgn(ring.data(), static_cast<int>(ring.size()), ALTERNATE));
        for (const PoiPoint& point : data.Points()) {
            EXPECT_FALSE(water.PtInRegion(point.position.x, point.position.y))
                << point.position.x << " " << point.position.y;
        }
    }
}
