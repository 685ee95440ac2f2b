// The search parameters set from outside the engine: the area radii, a move type's cost table and the road
// weight.
#include "tests/route/route_test_support.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineParametersTest, TheRoadWeightIsTakenOnlyInItsRange) {
    CNaviCommon common;
    CTestRouteEngine engine(&common);
    const double before = engine.m_RoadWeight;
    for (double refused : {0.0, -0.5, 1.6}) {
        EXPECT_EQ(engine.SetRoadWeight(refused), 0) << refused;
        EXPECT_EQ(engine.m_RoadWeight, before);
    }
    for (double taken : {1.5, 0.01}) {
        EXPECT_EQ(engine.SetRoadWeight(taken), 1) << taken;
        EXPECT_EQ(engine.m_RoadWeight, taken);
    }
}

TEST(EngineParametersTest, ACostTableReplacesThatOfItsMoveTypeForTheNextSearch) {
    CNaviCommon common;
    CTestRouteEngine engine(&common);
    const std::int32_t entries[COST_TABLE_ENTRIES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const auto tables = engine.m_CostTables;
    // Neither 4 nor 0 selects a table here: the entries of all tables must stay as they were, so a
    // wrong move type cannot spill into a neighbour.
    engine.SetCostTable(4, entries, 2.0);
    engine.SetCostTable(0, entries, 2.0);
    for (std::size_t t = 0; t < tables.size(); ++t) {
        EXPECT_TRUE(std::equal(std::begin(tables[t].entries), std::end(tables[t].entries),
                               std::begin(engine.m_CostTables[t].entries)));
    }
    // Walking has its table at index 2; the table at index 0 keeps its first entry.
    engine.SetCostTable(ROUTE_MOVE_WALK, entries, 2.0);
    EXPECT_EQ(engine.m_CostTables[2].entries[13], 14);
    EXPECT_EQ(engine.m_CostTables[2].weight, 2.0);
    EXPECT_EQ(engine.m_CostTables[0].entries[0], tables[0].entries[0]);
    // SetupCosts is what brings the stored table into m_ActiveCostTable, where entry 5 then reads
    // 6.
    engine.SetupCosts(ROUTE_MOVE_WALK, SearchCondition{.costMode = 2});
    EXPECT_EQ(engine.m_ActiveCostTable.entries[5], 6);
}

TEST(EngineParametersTest, TheAreaRadiiAreSet) {
    CNaviCommon common;
    CTestRouteEngine engine(&common);
    engine.SetAreaParams(1000, 5000, 30000);
    EXPECT_EQ(engine.m_DetailRadius, 1000);
    EXPECT_EQ(engine.m_MiddleRadius, 5000);
    EXPECT_EQ(engine.m_FarDistance, 30000);
}

} // namespace
