// Search requests: real searches over a drawn road, on the calling thread and on the worker with its
// completion message in a running message loop, and scripted searches for the retries, the slots, a long
// search that is cancelled and the queries asked meanwhile, and a cancel of a search on another thread.
#include "platform/windows/message_queue.h"
#include "tests/platform/windows/window_test_support.h"
#include "tests/route/route_test_support.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A crossing of two roads: A-B-C west to east, D-B-E south to north.
const CRoadSketch& Crossing() {
    static const CRoadSketch sketch(R"(
            E
            |
        A---B---C
            |
            D
    )",
                                    R"(
        ABC class=2 name=Main
        DBE class=4 name=Side
    )");
    return sketch;
}

// An engine whose single searches a test may script: each call answers script(call) when it gives a
// value, else runs the real search.
class CScriptedEngine : public CTestRouteEngine {
public:
    using CTestRouteEngine::CTestRouteEngine;
    // The script lives here: a running search stops before it goes.
    ~CScriptedEngine() override { CancelSearch(); }

    struct Call {
        double heading;
        std::int32_t areaMode;
        std::int32_t condition;
        bool withOldRoute;
    };
    std::function<std::optional<std::int32_t>(const Call&, SearchNetwork*)> script;
    std::vector<Call> calls;

    std::int32_t SearchOne(const MapPoint* start, std::int32_t startRoadType, const MapPoint* goal,
                           std::int32_t goalRoadType, double heading, std::int32_t matchRadius,
                           double matchMaxAngle, RouteRecord* oldRoute, SearchNetwork* network) override {
        const Call call{heading, m_AreaMode, network->currentCondition, oldRoute != nullptr};
        calls.push_back(call);
        if (script) {
            if (const std::optional<std::int32_t> result = script(call, network)) {
                network->areaModeUsed = m_AreaMode;
                return *result;
            }
        }
        return CRouteEngine::SearchOne(start, startRoadType, goal, goalRoadType, heading, matchRadius,
                                       matchMaxAngle, oldRoute, network);
    }
};

class SearchRequestsTest : public WindowLayerTest {
protected:
    SearchRequestsTest() {
        Crossing().Write(m_device);
        m_road = std::make_unique<CRoadNetwork>(&m_common, CString(kRoadDataPath), CString(kRoadNamePath));
    }

    std::int32_t Search(std::vector<SearchCondition> conditions, double heading = -1.0) {
        const MapPoint start = Crossing().Point("A");
        const MapPoint goal = Crossing().Point("E");
        return m_engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, heading,
                                     ROUTE_MOVE_CAR, conditions, 0);
    }
    // Runs the message loop until the completion message arrives: its result code.
    std::int32_t AwaitCompletion(CProbeWnd& window) {
        std::optional<std::int32_t> result;
        window.react = [&](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (message == ROUTE_COMPLETE_MSG) {
                EXPECT_EQ(lParam, ROUTE_COMPLETE_TAG);
                result = static_cast<std::int32_t>(wParam);
                return 0;
            }
            return std::nullopt;
        };
        MSG msg;
        while (!result && GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
        }
        window.react = nullptr;
        return result.value_or(1);
    }

    CTempDevice m_device;
    CNaviCommon m_common;
    std::unique_ptr<CRoadNetwork> m_road;
    CScriptedEngine m_engine{&m_common};
    const SearchCondition m_time{.costMode = 2};
    const SearchCondition m_length{.costMode = 1};
};

TEST_F(SearchRequestsTest, AThreadedSearchPostsItsResultIntoTheMessageLoop) {
    CProbeWnd window;
    ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
    const MapPoint start = Crossing().Point("A");
    const MapPoint goal = Crossing().Point("E");
    ASSERT_EQ(m_engine.StartSearch(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                   ROUTE_MOVE_CAR, {m_time, m_length}, 0, window.m_hWnd),
              0);
    EXPECT_EQ(AwaitCompletion(window), 0);
    EXPECT_FALSE(m_engine.IsSearching());
    EXPECT_EQ(m_engine.GetRouteCount(), 2);
    EXPECT_EQ(m_engine.GetSelectedIndex(), 0);
    EXPECT_EQ(m_engine.m_Routes[1].condition.costMode, 1);
    ASSERT_EQ(m_engine.HasRoute(), 1);
    MapPoint last{};
    ASSERT_EQ(m_engine.GetPoint(m_engine.GetPointCount() - 1, &last), 1);
    EXPECT_EQ(last.x, goal.x);
    EXPECT_EQ(last.y, goal.y);
    EXPECT_GT(m_engine.GetRemainingDistance({0, 0.0}), 0.0);
}

TEST_F(SearchRequestsTest, ALongSearchIsInvisibleToQueriesAndStopsWhenCancelled) {
    ASSERT_EQ(Search({m_time}), 0);
    CProbeWnd window;
    ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
    std::atomic<bool> started{false};
    m_engine.script = [&](const CScriptedEngine::Call&, SearchNetwork*) -> std::optional<std::int32_t> {
        started = true;
        while (m_engine.m_CancelFlag.load() == 0) {
            std::this_thread::yield();
        }
        return ROUTE_ERR_CANCELLED;
    };
    const MapPoint start = Crossing().Point("D");
    const MapPoint goal = Crossing().Point("C");
    ASSERT_EQ(m_engine.StartSearch(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                   ROUTE_MOVE_CAR, {m_time}, 0, window.m_hWnd),
              0);
    while (!started) {
        std::this_thread::yield();
    }
    // The old route is out of sight while the worker rebuilds the slots; a second request is refused.
    EXPECT_EQ(m_engine.HasRoute(), 0);
    EXPECT_EQ(m_engine.GetPointCount(), 0);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
    EXPECT_EQ(m_engine.GetSelectedIndex(), -1);
    EXPECT_EQ(m_engine.SelectRoute(0), 1);
    GuideItem item;
    EXPECT_EQ(m_engine.GetNextGuidance(m_road.get(), {0, 0.0}, &item), -1);
    EXPECT_EQ(m_engine.StartSearch(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                   ROUTE_MOVE_CAR, {m_time}, 0, window.m_hWnd),
              ROUTE_ERR_BUSY);
    EXPECT_EQ(m_engine.CancelSearch(), 1);
    EXPECT_FALSE(m_engine.IsSearching());
    EXPECT_EQ(m_engine.m_WorkerThread, nullptr);
    EXPECT_EQ(m_engine.m_CancelFlag.load(), 1);
    EXPECT_EQ(AwaitCompletion(window), ROUTE_ERR_CANCELLED);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
}

// A search or re-route that runs on another thread's call is waited for by a cancel: on the cancel's return
// the search has returned, having left its result (no route at all), so that whoever cancelled may free
// what it used. The search holds its end back a while after it sees the cancel, or until the cancel has
// returned, so that a cancel that did not wait would come back before the search's end; how long it holds
// back changes the test's time, not its answer.
TEST_F(SearchRequestsTest, ACancelWaitsForASearchRunningOnAnotherThreadsCall) {
    for (const bool reroute : {false, true}) {
        SCOPED_TRACE(reroute ? "re-route" : "search");
        ASSERT_EQ(Search({m_time}), 0);
        std::atomic<bool> started{false};
        std::mutex mutex;
        std::condition_variable cancelReturned;
        bool returned = false;
        m_engine.script = [&](const CScriptedEngine::Call&, SearchNetwork*) -> std::optional<std::int32_t> {
            started = true;
            while (m_engine.m_CancelFlag.load() == 0) {
                std::this_thread::yield();
            }
            std::unique_lock lock(mutex);
            cancelReturned.wait_for(lock, std::chrono::milliseconds(100), [&] { return returned; });
            return ROUTE_ERR_CANCELLED;
        };
        std::atomic<std::int32_t> result{-1};
        std::thread caller([&] {
            const MapPoint start = Crossing().Point("D");
            const MapPoint goal = Crossing().Point("C");
            result = reroute ? m_engine.Reroute(m_road.get(), &start, 0, nullptr, nullptr, 0, -1.0, 0)
                             : m_engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0,
                                                     -1.0, ROUTE_MOVE_CAR, {m_time}, 0);
        });
        while (!started) {
            std::this_thread::yield();
        }
        EXPECT_EQ(m_engine.CancelSearch(), 1);
        const bool searching = m_engine.IsSearching();
        const std::int32_t slots = m_engine.GetRouteCount();
        {
            std::lock_guard lock(mutex);
            returned = true;
        }
        cancelReturned.notify_all();
        caller.join();
        EXPECT_FALSE(searching);
        EXPECT_EQ(slots, 0) << "the old route, or the search's empty slot, is still there";
        EXPECT_EQ(result.load(), ROUTE_ERR_CANCELLED);
        m_engine.script = nullptr;
    }
}

// A cancel asked from inside a running search, on the searching thread itself (from a hook or callback the
// search calls), cannot wait for the search it runs in: it returns at once, the search still owning the
// engine, and the search stops cancelled at its next check, with no route left; on the worker and on the
// thread of a search or re-route called directly.
TEST_F(SearchRequestsTest, ACancelFromInsideASearchOnItsOwnThreadReturnsAndStopsTheSearch) {
    const struct {
        const char* name;
        bool onWorker;
        bool reroute;
    } cases[] = {{"search on the caller's thread", false, false},
                 {"re-route on the caller's thread", false, true},
                 {"search on the worker", true, false},
                 {"re-route on the worker", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine.script = nullptr;
        ASSERT_EQ(Search({m_time}), 0);
        std::optional<std::int32_t> cancelled;
        bool searchingAfterCancel = false;
        m_engine.script = [&](const CScriptedEngine::Call&, SearchNetwork*) -> std::optional<std::int32_t> {
            if (!cancelled) {
                cancelled = m_engine.CancelSearch();
                searchingAfterCancel = m_engine.IsSearching();
            }
            return std::nullopt;
        };
        const MapPoint from = Crossing().Point("D");
        const MapPoint to = Crossing().Point("C");
        std::int32_t result = -1;
        if (c.onWorker) {
            CProbeWnd window;
            ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
            ASSERT_EQ(c.reroute ? m_engine.StartReroute(m_road.get(), &from, 0, nullptr, nullptr, 0, -1.0, 0,
                                                        window.m_hWnd)
                                : m_engine.StartSearch(m_road.get(), &from, 0, &to, 0, nullptr, nullptr, 0,
                                                       -1.0, ROUTE_MOVE_CAR, {m_time}, 0, window.m_hWnd),
                      0);
            result = AwaitCompletion(window);
            // The worker's thread has left the engine: a cancel from here waits for its end.
            EXPECT_EQ(m_engine.CancelSearch(), 1);
            EXPECT_EQ(m_engine.m_WorkerThread, nullptr);
        } else {
            result = c.reroute ? m_engine.Reroute(m_road.get(), &from, 0, nullptr, nullptr, 0, -1.0, 0)
                               : m_engine.SearchRoutes(m_road.get(), &from, 0, &to, 0, nullptr, nullptr, 0,
                                                       -1.0, ROUTE_MOVE_CAR, {m_time}, 0);
        }
        EXPECT_EQ(cancelled, 1);
        EXPECT_TRUE(searchingAfterCancel);
        EXPECT_EQ(result, ROUTE_ERR_CANCELLED);
        EXPECT_FALSE(m_engine.IsSearching());
        EXPECT_EQ(m_engine.GetRouteCount(), 0);
    }
    m_engine.script = nullptr;
}

TEST_F(SearchRequestsTest, AReRouteAfterACancelIsNotStoppedByIt) {
    ASSERT_EQ(Search({m_time}), 0);
    EXPECT_EQ(m_engine.CancelSearch(), 1); // nothing runs: at once, the flag left set
    EXPECT_EQ(m_engine.m_CancelFlag.load(), 1);
    CProbeWnd window;
    ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
    const MapPoint position = Crossing().Point("D");
    ASSERT_EQ(m_engine.StartReroute(m_road.get(), &position, 0, nullptr, nullptr, 0, -1.0, 0, window.m_hWnd),
              0);
    EXPECT_EQ(AwaitCompletion(window), 0);
    ASSERT_EQ(m_engine.GetRouteCount(), 1);
    EXPECT_EQ(m_engine.calls.back().withOldRoute, true);
    MapPoint first{};
    ASSERT_EQ(m_engine.GetPoint(0, &first), 1);
    EXPECT_EQ(first.x, position.x);
    EXPECT_EQ(m_engine.m_Routes[0].goal.requestedPoint.x, Crossing().Point("E").x);
}

TEST_F(SearchRequestsTest, AFailedReRouteDropsTheOldRoute) {
    ASSERT_EQ(Search({m_time}), 0);
    m_engine.script = [](const CScriptedEngine::Call&, SearchNetwork*) { return ROUTE_ERR_NO_ROAD_AT_START; };
    const MapPoint position = Crossing().Point("D");
    EXPECT_EQ(m_engine.Reroute(m_road.get(), &position, 0, nullptr, nullptr, 0, -1.0, 0),
              ROUTE_ERR_NO_ROAD_AT_START);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
    EXPECT_EQ(m_engine.Reroute(m_road.get(), &position, 0, nullptr, nullptr, 0, -1.0, 0),
              ROUTE_ERR_NO_CURRENT_ROUTE);
}

TEST_F(SearchRequestsTest, AStuckStartIsSearchedAgainWithoutHeading) {
    m_engine.script = [](const CScriptedEngine::Call& call,
                         SearchNetwork* network) -> std::optional<std::int32_t> {
        if (call.heading != -1.0) {
            network->startLink = -1; // a search that placed the car on no link: no retry over the streets
            return ROUTE_ERR_STUCK_AT_START;
        }
        return std::nullopt;
    };
    EXPECT_EQ(Search({m_time, m_length}, 270.0), 0);
    // Each condition starts with the heading, as it would alone, and drops it when stuck.
    ASSERT_EQ(m_engine.calls.size(), 4U);
    EXPECT_EQ(m_engine.calls[0].heading, 270.0);
    EXPECT_EQ(m_engine.calls[1].heading, -1.0);
    EXPECT_EQ(m_engine.calls[2].heading, 270.0);
    EXPECT_EQ(m_engine.calls[3].heading, -1.0);
    EXPECT_EQ(m_engine.GetRouteCount(), 2);
    EXPECT_EQ(m_engine.m_Routes[0].start.heading, -1.0);
}

TEST_F(SearchRequestsTest, NoRoomIsTriedOnceMoreInTheWideArea) {
    m_engine.script = [](const CScriptedEngine::Call&, SearchNetwork*) { return ROUTE_ERR_NO_MEMORY; };
    EXPECT_EQ(Search({m_time}), ROUTE_ERR_NO_MEMORY);
    ASSERT_EQ(m_engine.calls.size(), 2U);
    EXPECT_EQ(m_engine.calls[0].areaMode, 0);
    EXPECT_EQ(m_engine.calls[1].areaMode, 4);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
    EXPECT_EQ(m_engine.GetSelectedIndex(), -1);
}

TEST_F(SearchRequestsTest, SlotsKeepTheOrderOfTheConditionsAndTheFirstRouteIsSelected) {
    m_engine.script = [](const CScriptedEngine::Call& call, SearchNetwork*) -> std::optional<std::int32_t> {
        if (call.condition != 1) {
            return ROUTE_ERR_GOAL_ONE_WAY;
        }
        return std::nullopt;
    };
    const SearchCondition third{.costMode = 2, .roadPreference = 2};
    EXPECT_EQ(Search({m_time, m_length, third}), 0);
    ASSERT_EQ(m_engine.GetRouteCount(), 3);
    EXPECT_EQ(m_engine.GetSelectedIndex(), 1);
    EXPECT_TRUE(m_engine.m_Routes[0].IsEmpty());
    EXPECT_TRUE(m_engine.m_Routes[2].IsEmpty());
    EXPECT_FALSE(m_engine.m_Routes[1].IsEmpty());
    EXPECT_EQ(m_engine.m_Routes[2].condition.roadPreference, 2);
    EXPECT_EQ(m_engine.m_Routes[2].goal.requestedPoint.x, Crossing().Point("E").x);
    EXPECT_EQ(m_engine.m_Routes[0].moveType, ROUTE_MOVE_CAR);
    // No condition gives a route: no slots, the last code.
    m_engine.script = [](const CScriptedEngine::Call& call, SearchNetwork*) {
        return call.condition == 0 ? ROUTE_ERR_GOAL_ONE_WAY : ROUTE_ERR_NO_ROAD_AT_GOAL;
    };
    EXPECT_EQ(Search({m_time, m_length}), ROUTE_ERR_NO_ROAD_AT_GOAL);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
}

TEST_F(SearchRequestsTest, ARequestWithViaPointsAnswersItsOwnCode) {
    ASSERT_EQ(Search({m_time}), 0);
    const MapPoint start = Crossing().Point("A");
    const MapPoint goal = Crossing().Point("E");
    const MapPoint via = Crossing().Point("C");
    const std::int32_t viaType = 0;
    EXPECT_EQ(m_engine.SearchRoutes(m_road.get(), &start, 0, &goal, 0, &via, &viaType, 1, -1.0,
                                    ROUTE_MOVE_CAR, {m_time}, 0),
              ROUTE_ERR_VIA_POINTS);
    EXPECT_EQ(m_engine.GetRouteCount(), 0);
    EXPECT_FALSE(m_engine.IsSearching());
}

TEST_F(SearchRequestsTest, AnEngineDestroyedDuringASearchWaitsForItsWorker) {
    CProbeWnd window;
    ASSERT_TRUE(window.CreateTop(CRect(0, 0, 100, 100)));
    {
        CScriptedEngine engine(&m_common);
        std::atomic<bool> started{false};
        engine.script = [&](const CScriptedEngine::Call&, SearchNetwork*) -> std::optional<std::int32_t> {
            started = true;
            while (engine.m_CancelFlag.load() == 0) {
                std::this_thread::yield();
            }
            return ROUTE_ERR_CANCELLED;
        };
        const MapPoint start = Crossing().Point("A");
        const MapPoint goal = Crossing().Point("E");
        ASSERT_EQ(engine.StartSearch(m_road.get(), &start, 0, &goal, 0, nullptr, nullptr, 0, -1.0,
                                     ROUTE_MOVE_CAR, {m_time}, 0, window.m_hWnd),
                  0);
        while (!started) {
            std::this_thread::yield();
        }
    }
    EXPECT_EQ(AwaitCompletion(window), ROUTE_ERR_CANCELLED);
}

} // namespace
