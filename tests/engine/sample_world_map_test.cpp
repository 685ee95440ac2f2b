// What makes the sample world's map readable: its style sheet (names outlined in the row's colours and
// placed flat and in bird's-eye view, a sky colour apart from the ground, the railway apart from every
// ground), the river's mouth on the shore, and the sample points of interest kept out of the sample town's
// lakes.
#include "map/delivery_map.h"
#include "map/layer_info.h"
#include "platform/draw/gdi_region.h"
#include "tests/engine/colour_contrast.h"
#include "tests/engine/engine_scene.h"
#include "tools/writers/poi_sample.h"
#include "tools/writers/sample_world.h"
#include "tools/writers/sample_world_geography.h"
#include "tools/writers/vector_map_sample.h"

#include <algorithm>
#include <string>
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

// Every name of the night map reads on every ground of its record (each area's fill and second brush):
// its text or its outline keeps a contrast of 4.5 : 1 with that ground, and the text keeps 7 : 1 with its
// outline, which at the names' small sizes is what the thin strokes are seen against. The delivery maps
// outline their names in the colour of their layer's first brush, not the item's outline.
TEST_F(SampleWorldMapTest, EveryNightNameStandsOutFromEveryGroundItCanLieOn) {
    Start(SampleWorldStyleSheet(), SamplePoiSymbols());
    for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
        ASSERT_EQ(m_Engine->SelectLayerSet(kNightRow, column), 0);
        CLayerInfo& sheet = *m_Engine->GetLayerInfo();
        std::vector<COLORREF> grounds;
        for (int pos = 0; pos < sheet.GetLayerCount(); ++pos) {
            for (int item = 0; item < sheet.GetItemCount(pos); ++item) {
                if (sheet.GetItemPass(pos, item) != 'P')
                    continue;
                for (const int brush :
                     {sheet.GetBrushIndex(pos, item), sheet.GetSecondBrushIndex(pos, item)}) {
                    const BrushRecord* record = brush >= 0 ? sheet.GetBrushRecord(brush) : nullptr;
                    if (record != nullptr)
                        grounds.push_back(record->colour);
                }
            }
        }
        ASSERT_FALSE(grounds.empty()) << column;
        for (int pos = 0; pos < sheet.GetLayerCount(); ++pos) {
            for (int item = 0; item < sheet.GetItemCount(pos); ++item) {
                const int pass = sheet.GetItemPass(pos, item);
                if ((pass != 'C' && pass != 'c') || sheet.GetFontIndex(pos, item) < 0)
                    continue;
                const COLORREF text = sheet.GetTextColor(pos, item);
                const COLORREF outline = sheet.GetLayerId(pos) == LAYER_DELIVERY_MAP
                                             ? sheet.GetBrushColor(pos, 0)
                                             : sheet.GetOutlineColor(pos, item);
                SCOPED_TRACE(testing::Message()
                             << "column " << column << " layer " << sheet.GetLayerId(pos) << " item " << item
                             << " text " << Hex(text) << " outline " << Hex(outline));
                EXPECT_GE(ContrastRatio(text, outline), 7.0);
                for (const COLORREF ground : grounds) {
                    EXPECT_GE(std::max(ContrastRatio(text, ground), ContrastRatio(outline, ground)), 4.5)
                        << "on " << Hex(ground);
                }
            }
        }
    }
}

// The railway (the sheet's one ticked line) stands out from every ground of every record it is drawn in, by
// day, by night and in relief: its thin ticks keep a contrast of 3 : 1, the mark for lines and symbols, with
// each area's fill and second brush, the sky above the bird's-eye horizon included.
TEST_F(SampleWorldMapTest, TheRailwayStandsOutFromEveryGroundItCanCross) {
    Start(SampleWorldStyleSheet(), SamplePoiSymbols());
    for (const int row : {kDayRow, kNightRow, kReliefRow}) {
        for (int column = 0; column < SAMPLE_WORLD_SCALE_COUNT; ++column) {
            ASSERT_EQ(m_Engine->SelectLayerSet(row, column), 0);
            CLayerInfo& sheet = *m_Engine->GetLayerInfo();
            std::vector<COLORREF> grounds;
            std::vector<COLORREF> rails;
            for (int pos = 0; pos < sheet.GetLayerCount(); ++pos) {
                for (int item = 0; item < sheet.GetItemCount(pos); ++item) {
                    const int pass = sheet.GetItemPass(pos, item);
                    if (pass == 'L' && sheet.GetPenStyle(pos, item) == STYLE_PEN_TICKS)
                        rails.push_back(sheet.GetPenColor(pos, item));
                    if (pass != 'P')
                        continue;
                    for (const int brush :
                         {sheet.GetBrushIndex(pos, item), sheet.GetSecondBrushIndex(pos, item)}) {
                        if (const BrushRecord* record = brush >= 0 ? sheet.GetBrushRecord(brush) : nullptr)
                            grounds.push_back(record->colour);
                    }
                }
            }
            EXPECT_FALSE(rails.empty()) << row << " " << column;
            for (const COLORREF rail : rails) {
                for (const COLORREF ground : grounds) {
                    EXPECT_GE(ContrastRatio(rail, ground), 3.0)
                        << "row " << row << " column " << column << " " << Hex(rail) << " on " << Hex(ground);
                }
            }
        }
    }
}
