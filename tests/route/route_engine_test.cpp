// The route engine object: its defaults, its route slots and the selection, and a cancel and its destruction
// while a search runs.
#include "common/navi_common.h"
#include "platform/base/clock.h"
#include "tests/route/route_test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

class RouteEngineTest : public testing::Test {
protected:
    // Three slots from a search: the slot of condition i has i + 1 links and a goal on link 10 + i.
    void FillThreeSlots(CTestRouteEngine& engine) {
        // The reset comes first because it makes the slots that the loop then fills.
        engine.ResetRoutes(3);
        for (int i = 0; i < 3; ++i) {
            RouteRecord& slot = engine.m_Routes[static_cast<std::size_t>(i)];
            // A route of n links has n + 1 nodes. Slot 2 gets 4 nodes, so 3 links, along with 5
            // points and a goal on link 12; no two slots agree in any of these.
            slot.nodes.resize(static_cast<std::size_t>(i + 2));
            slot.points.resize(static_cast<std::size_t>(i + 3));
            slot.goal.linkIndex = 10 + i;
            slot.condition.costMode = i;
        }
    }

    CNaviCommon m_common;
};

TEST_F(RouteEngineTest, ANewEngineHasItsDefaults) {
    const CTestRouteEngine engine(&m_common);
    EXPECT_EQ(engine.m_pCommon, &m_common);
    EXPECT_TRUE(engine.m_CorridorPath.IsEmpty());
    EXPECT_TRUE(engine.m_RevisionPath.IsEmpty());
    EXPECT_EQ(engine.m_pRevisionFile, nullptr);
    EXPECT_EQ(engine.m_CancelFlag.load(), 0);
    EXPECT_TRUE(engine.m_IntList.empty());
    EXPECT_EQ(engine.m_CostVariant, 1);
    EXPECT_EQ(engine.m_RoadWeight, 1.0);
    EXPECT_EQ(engine.m_MatchRadius, 500);
    EXPECT_EQ(engine.m_MatchMaxAngle, 30.0);
    // In the three memo indexes -1 means that nothing is remembered, since 0 would already name a
    // list.
    EXPECT_EQ(engine.m_NetworkMemo.meshListIndex, -1);
    EXPECT_EQ(engine.m_NetworkMemo.nodeListIndex, -1);
    EXPECT_EQ(engine.m_NetworkMemo.linkListIndex, -1);
    EXPECT_EQ(engine.m_WorkerThread, nullptr);
    EXPECT_EQ(engine.m_Running.load(), 0);
    EXPECT_EQ(engine.GetRouteCount(), 0);
    // No selection is the pair of index -1 and a null pointer.
    EXPECT_EQ(engine.GetSelectedIndex(), -1);
    EXPECT_EQ(engine.m_SelectedRoute, nullptr);
    EXPECT_EQ(engine.m_AreaMode, 0);
    EXPECT_EQ(engine.m_DetailRadius, 0);
    EXPECT_EQ(engine.m_MiddleRadius, 0);
    EXPECT_EQ(engine.m_FarDistance, 20000);
    EXPECT_EQ(engine.m_RegulationTimeMode, 0);
    EXPECT_EQ(engine.m_FallbackRadius, 2000);
    EXPECT_EQ(engine.m_JoinDistance, 20000);
    EXPECT_EQ(engine.m_FixCount, 0);
    EXPECT_EQ(engine.m_FixHistory[19].time, 0);
    EXPECT_EQ(engine.m_MatchCount, 0);
    // A history entry that was never filled is recognised by these values, so the whole array has
    // to hold them from the start, not just the first entry.
    for (const MatchedPosition& entry : engine.m_MatchHistory) {
        EXPECT_EQ(entry.point.x, MAP_POINT_MISSING_X);
        EXPECT_EQ(entry.heading, -1.0);
        EXPECT_EQ(entry.speedClass, 4);
        EXPECT_EQ(entry.accelerationClass, 3);
        EXPECT_EQ(entry.turnClass, 4);
    }
    EXPECT_EQ(engine.m_Matched.speed, -1.0);
    EXPECT_EQ(engine.m_DistrustCount, 0);
    EXPECT_EQ(engine.m_UseGpsCourse, 0);
    // The travel-time tables of car, move type 2 and walking.
    EXPECT_EQ(engine.m_CostTables[0].entries[5], 60);
    EXPECT_EQ(engine.m_CostTables[0].entries[13], 25);
    EXPECT_EQ(engine.m_CostTables[1].entries[3], 5);
    EXPECT_EQ(engine.m_CostTables[2].entries[0], 0);
    EXPECT_EQ(engine.m_CostTables[2].entries[2], 2);
    EXPECT_EQ(engine.m_CostTables[2].weight, 1.0);
}

TEST_F(RouteEngineTest, SettersOfPathsAndVariant) {
    CTestRouteEngine engine(&m_common);
    engine.SetCorridorFile(CString(u"\\Storage Card\\ROAD\\ROADROUTE.DAT"));
    // The default is 1, so 2 shows that the setter took effect.
    engine.SetCostVariant(2);
    EXPECT_EQ(engine.m_CorridorPath, CString(u"\\Storage Card\\ROAD\\ROADROUTE.DAT"));
    EXPECT_EQ(engine.m_CostVariant, 2);
}

TEST_F(RouteEngineTest, AResetLeavesEmptySlotsAndNoSelection) {
    CTestRouteEngine engine(&m_common);
    FillThreeSlots(engine);
    ASSERT_EQ(engine.SelectRoute(1), 0);
    // The count stays at 3 on purpose: a reset that only resized the list would leave the old
    // nodes and goals in place.
    engine.ResetRoutes(3);
    EXPECT_EQ(engine.GetRouteCount(), 3);
    EXPECT_EQ(engine.GetSelectedIndex(), -1);
    // The pointer led into slot 1 of the old contents, so it has to be dropped along with the
    // index.
    EXPECT_EQ(engine.m_SelectedRoute, nullptr);
    for (const RouteRecord& slot : engine.m_Routes) {
        EXPECT_TRUE(slot.IsEmpty());
        EXPECT_EQ(slot.NodeCount(), 0);
        EXPECT_EQ(slot.goal.linkIndex, -1);
    }
    engine.ResetRoutes(0);
    EXPECT_EQ(engine.GetRouteCount(), 0);
}

TEST_F(RouteEngineTest, SelectingASlot) {
    CTestRouteEngine engine(&m_common);
    FillThreeSlots(engine);
    EXPECT_EQ(engine.SelectRoute(2), 0);
    EXPECT_EQ(engine.GetSelectedIndex(), 2);
    EXPECT_EQ(engine.m_SelectedRoute, &engine.m_Routes[2]);
    // These are the nearest numbers outside the valid range 0 to 2.
    for (const std::int32_t bad : {-1, 3}) {
        EXPECT_EQ(engine.SelectRoute(bad), 1) << bad;
        EXPECT_EQ(engine.GetSelectedIndex(), 2) << "the old selection stays";
        EXPECT_EQ(engine.m_SelectedRoute, &engine.m_Routes[2]);
    }
}

TEST_F(RouteEngineTest, KeepingOneSlotMovesItToTheFrontAndSelectsIt) {
    for (const std::int32_t kept : {0, 1, 2}) {
        SCOPED_TRACE(kept);
        CTestRouteEngine engine(&m_common);
        FillThreeSlots(engine);
        // Another slot than the kept one is selected first, for example slot 0 when 2 is kept, so
        // the selection has to change and cannot be right by chance.
        engine.SelectRoute((kept + 1) % 3);
        EXPECT_EQ(engine.KeepOnlyRoute(kept), 0);
        ASSERT_EQ(engine.GetRouteCount(), 1);
        EXPECT_EQ(engine.GetSelectedIndex(), 0);
        // The pointer has to follow the route to its new place at the front; it is asserted
        // because the next lines read through it.
        ASSERT_EQ(engine.m_SelectedRoute, &engine.m_Routes[0]);
        // For kept = 2 this is link 12, with 4 nodes and 5 points, so the whole record has moved
        // and not just its goal.
        EXPECT_EQ(engine.m_SelectedRoute->goal.linkIndex, 10 + kept);
        EXPECT_EQ(engine.m_SelectedRoute->NodeCount(), kept + 2);
        EXPECT_EQ(engine.m_SelectedRoute->PointCount(), kept + 3);
    }
    CTestRouteEngine engine(&m_common);
    FillThreeSlots(engine);
    engine.SelectRoute(1);
    for (const std::int32_t bad : {-1, 3}) {
        EXPECT_EQ(engine.KeepOnlyRoute(bad), 1);
        EXPECT_EQ(engine.GetRouteCount(), 3) << "nothing changes";
        EXPECT_EQ(engine.GetSelectedIndex(), 1);
    }
}

TEST_F(RouteEngineTest, MeshCodesSortAsSignedNumbers) {
    // Compared as unsigned numbers, -5 would come last. Comparing by subtraction would fail too,
    // as 2147483647 - (-5) overflows. The repeated code covers equality.
    std::int32_t codes[] = {533947, -5, 533946, 0, 533946, 2147483647};
    std::qsort(codes, std::size(codes), sizeof codes[0], &CRouteEngine::CompareMeshCodes);
    EXPECT_TRUE(std::equal(std::begin(codes), std::end(codes),
                           std::begin({-5, 0, 533946, 533946, 533947, 2147483647})));
    const std::int32_t a = 7;
    const std::int32_t b = 9;
    // The results are exactly -1, 1 and 0, which is stricter than the sign that qsort needs.
    EXPECT_EQ(CRouteEngine::CompareMeshCodes(&a, &b), -1);
    EXPECT_EQ(CRouteEngine::CompareMeshCodes(&b, &a), 1);
    EXPECT_EQ(CRouteEngine::CompareMeshCodes(&a, &a), 0);
}

TEST_F(RouteEngineTest, CancellingWithoutASearchReturnsAtOnceAndLeavesTheFlagSet) {
    CTestRouteEngine engine(&m_common);
    // There is no thread to wait for, yet the answer is 1, the same as after stopping a running
    // search.
    EXPECT_EQ(engine.CancelSearch(), 1);
    EXPECT_EQ(engine.m_CancelFlag.load(), 1);
    EXPECT_EQ(engine.m_Running.load(), 0);
}

// An engine whose worker can be started on any procedure.
class CWorkerEngine : public CTestRouteEngine {
public:
    using CRouteEngine::StartWorker;
    using CTestRouteEngine::CTestRouteEngine;
};

// The engine's flags that the worker's "search" below reads and clears, taken before it starts (the
// engine may already be in its destructor while the search runs), and whether it has ended.
std::atomic<std::int32_t>* g_cancelFlag = nullptr;
std::atomic<std::int32_t>* g_running = nullptr;
// Kept outside the engine so that it can still be read once the engine is deleted; atomic because
// the worker writes it and the test reads it.
std::atomic<bool> g_searchEnded{false};

// Goes on until it is asked to stop, as a search checks the cancel flag between its steps, and takes a
// moment more to reach its end.
UINT SearchUntilCancelled(LPVOID) {
    while (g_cancelFlag->load() == 0) {
        std::this_thread::yield();
    }
    // The pause in real time holds the worker back after it has seen the flag. A cancel that set
    // the flag without waiting would return while g_searchEnded is still false.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Set before the running flag is cleared, so whoever sees the search as no longer running also
    // sees it as ended.
    g_searchEnded = true;
    g_running->store(0);
    return 0;
}

// A cancel, and the engine's end, wait for the worker thread's end, which takes none of the program's time:
// the virtual clock stays where it is.
TEST_F(RouteEngineTest, CancellingAndDeletingTheEngineWaitForTheRunningSearch) {
    CVirtualClock clock(7000);
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "deleting the engine" : "cancelling");
        // Without this the true left by the first round would let the second one pass unchecked.
        g_searchEnded = false;
        auto engine = std::make_unique<CWorkerEngine>(&m_common);
        FillThreeSlots(*engine);
        // Set by hand before the thread starts, since no real search is launched here; the worker
        // clears it as its last act.
        engine->m_Running = 1;
        // Both pointers lead into this round's engine. When it is deleted the worker still uses
        // them, which works only because the destructor waits for the thread before the members
        // go.
        g_cancelFlag = &engine->m_CancelFlag;
        g_running = &engine->m_Running;
        ASSERT_EQ(engine->StartWorker(&SearchUntilCancelled), 0);
        const CWinThread* const worker = engine->m_WorkerThread;
        EXPECT_NE(worker, nullptr);
        if (deleting) {
            // Runs the destructor while the worker is still spinning. No engine is left
            // afterwards, so only the globals and the clock are checked for this round.
            engine.reset();
        } else {
            EXPECT_EQ(engine->CancelSearch(), 1);
            EXPECT_FALSE(engine->IsSearching());
            EXPECT_EQ(engine->m_WorkerThread, nullptr);
        }
        EXPECT_TRUE(g_searchEnded.load());
        // The worker's 20 milliseconds are real time; waiting for it must not move the virtual
        // clock.
        EXPECT_EQ(clock.Now(), 7000u);
    }
}

} // namespace
