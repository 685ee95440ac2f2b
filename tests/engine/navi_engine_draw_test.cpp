// Drawing the map through the engine: background and layers in their passes, a missing layer file, the
// bird's-eye sky, the city map over the base map, the asynchronous form and the engine's end that waits for
// it or is asked by its done callback, the end of the drawing for good, and a drawing that waits for another.
#include "common/image_object.h"
#include "map/base_map.h"
#include "platform/base/clock.h"
#include "route/route_engine.h"
#include "tests/engine/engine_scene.h"
#include "tests/route/route_shape_support.h"
#include "tools/writers/saved_route_writer.h"
#include "tools/writers/vector_map_sample.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace {

// Layer 2's first item (index 0) carries the sky colour; the background is the item of code 0.
constexpr std::string_view kSkySheet = R"(
sheet 1 1
brush sky #87ceeb
brush ground #f2efe6
record 0 0
layer 2
item 99 P brush=sky
item 0 P brush=ground
)";

constexpr COLORREF kSky = RGB(0x87, 0xce, 0xeb);
constexpr COLORREF kGround = RGB(0xf2, 0xef, 0xe6);

class NaviEngineDrawTest : public EngineScene {};

} // namespace

TEST_F(NaviEngineDrawTest, AMissingLayerFileLeavesTheLayerAbsentAndTheMapStillDraws) {
    Start(kSkySheet);
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    EXPECT_FALSE(m_Engine->IsLayerOpen(LAYER_BASE_MAP));
    Show(MapPoint{40000, 30000}, 0.05);
    EXPECT_EQ(Draw(), 1);
    EXPECT_EQ(m_Canvas.Count(kGround), m_Canvas.Width() * m_Canvas.Height());
    EXPECT_EQ(m_Engine->IsDrawing(), 0);
}

TEST_F(NaviEngineDrawTest, TheSkyFillsTheHorizonRowsOnlyInBirdsEyeView) {
    Start(kSkySheet);
    m_Engine->SetBirdsEyeParams(100, 4.0, 1.3);
    Show(MapPoint{40000, 30000}, 0.05, MAP_VIEW_FLAT);
    ASSERT_EQ(Draw(), 1);
    EXPECT_EQ(m_Canvas.Count(kSky), 0);

    Show(MapPoint{40000, 30000}, 0.05, MAP_VIEW_BIRDS_EYE);
    ASSERT_EQ(Draw(), 1);
    EXPECT_EQ(m_Canvas.At(0, 0), kSky);
    EXPECT_EQ(m_Canvas.At(399, 99), kSky);
    EXPECT_EQ(m_Canvas.At(200, 100), kGround);
    EXPECT_EQ(m_Canvas.Count(kSky), 400 * 100);
}

TEST_F(NaviEngineDrawTest, TheCityMapStandsInForTheBaseMapWhereItCoversTheView) {
    SampleBaseMap(533946, 3, 3).Write(m_Device, kBasePath);
    SampleCityMap(533957, 2, 5, 2, 5).Write(m_Device, kCityPath);
    Start(SampleStyleSheet());
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    const COLORREF cityGround = RGB(0xec, 0xe8, 0xe0);
    // Inside the city meshes at street scale: the city map covers the view, no base map is drawn.
    Show(MapPoint{15000, 15000}, 0.2);
    ASSERT_EQ(Draw(), 1);
    const int inside = m_Canvas.Count(cityGround);
    EXPECT_GT(inside, 0);
    // On the edge of the city meshes both draw; every layer gave its lock back.
    Show(MapPoint{17000, 15500}, 0.2);
    ASSERT_EQ(Draw(), 1);
    EXPECT_GT(m_Canvas.Count(cityGround), 0);
    EXPECT_GT(m_Canvas.Count(RGB(0xf2, 0xef, 0xe6)), 0);
    ASSERT_EQ(Draw(), 1);
}

TEST_F(NaviEngineDrawTest, AsynchronousDrawingCallsBackWhenDone) {
    Start(kSkySheet);
    Show(MapPoint{40000, 30000}, 0.05);
    std::promise<void> done;
    m_Engine->SetDrawDoneCallback(
        [](void* argument) { static_cast<std::promise<void>*>(argument)->set_value(); }, &done);
    ASSERT_EQ(m_Engine->DrawMapAsync(&m_Dc, 0), 1);
    done.get_future().wait();
    while (m_Engine->IsAsyncDrawing()) {
        std::this_thread::yield();
    }
    EXPECT_EQ(m_Canvas.Count(kGround), m_Canvas.Width() * m_Canvas.Height());
}

// The engine's end waits for an asynchronous drawing to its thread's end, the done callback included, so that
// nothing goes that the drawing still uses. The callback holds the drawing's end back a while, or until the
// engine is gone, so that an end that did not wait would come before the drawing's; how long it holds back
// changes the test's time, not its answer.
TEST_F(NaviEngineDrawTest, TheEnginesEndWaitsForAnAsynchronousDrawing) {
    Start(kSkySheet);
    Show(MapPoint{40000, 30000}, 0.05);
    struct Drawing {
        std::atomic<bool> called{false};
        std::atomic<bool> ended{false};
        std::mutex mutex;
        std::condition_variable engineGone;
        bool gone = false;
    } drawing;
    m_Engine->SetDrawDoneCallback(
        [](void* argument) {
            auto& d = *static_cast<Drawing*>(argument);
            d.called = true;
            std::unique_lock lock(d.mutex);
            d.engineGone.wait_for(lock, std::chrono::milliseconds(100), [&] { return d.gone; });
            d.ended = true;
        },
        &drawing);
    ASSERT_EQ(m_Engine->DrawMapAsync(&m_Dc, 0), 1);
    while (!drawing.called) {
        std::this_thread::yield();
    }
    m_Engine.reset();
    const bool endedFirst = drawing.ended;
    {
        std::lock_guard lock(drawing.mutex);
        drawing.gone = true;
    }
    drawing.engineGone.notify_all();
    EXPECT_TRUE(endedFirst);
}

// The done callback may end the engine itself, on the drawing thread: the end does not wait for the thread
// it runs on (it would wait for ever), and the thread touches nothing of the engine after the callback.
TEST_F(NaviEngineDrawTest, TheDoneCallbackMayEndTheEngine) {
    Start(kSkySheet);
    Show(MapPoint{40000, 30000}, 0.05);
    struct Ending {
        std::unique_ptr<CNaviEngine>* engine;
        std::promise<void> ended;
    } ending{&m_Engine, {}};
    std::future<void> ended = ending.ended.get_future();
    m_Engine->SetDrawDoneCallback(
        [](void* argument) {
            auto& e = *static_cast<Ending*>(argument);
            e.engine->reset();
            e.ended.set_value();
        },
        &ending);
    ASSERT_EQ(m_Engine->DrawMapAsync(&m_Dc, 0), 1);
    ended.wait();
    EXPECT_EQ(m_Engine, nullptr);
    EXPECT_EQ(m_Canvas.Count(kGround), m_Canvas.Width() * m_Canvas.Height());
}

// The engine's end stops the drawing for good, apart from the cancel that every drawing clears at its
// start: a drawing thread that reaches DrawMap only after the end began draws nothing (the end does not wait
// for a whole frame), nor does any later drawing; one under way, here held on the base map, stops at its
// next check once let go.
TEST_F(NaviEngineDrawTest, AnEndedDrawingIsNotTakenUpAgain) {
    SampleBaseMap(533946, 3, 3).Write(m_Device, kBasePath);
    Start(SampleStyleSheet());
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    Show(MapPoint{15000, 15000}, 0.2);
    CBaseMap* const base = m_Engine->GetBaseMap();
    ASSERT_NE(base, nullptr);

    const std::uint32_t token = base->Lock();
    std::atomic<int> heldResult{-1};
    std::thread held([&] { heldResult = m_Engine->DrawMap(&m_Dc, 0); });
    while (m_Engine->IsDrawing() == 0) {
        std::this_thread::yield();
    }
    m_Engine->EndDrawing();
    EXPECT_EQ(base->Unlock(token), 0);
    held.join();
    EXPECT_EQ(heldResult.load(), 0);

    m_Canvas.Fill(kWhite);
    std::promise<void> done;
    std::future<void> called = done.get_future();
    m_Engine->SetDrawDoneCallback(
        [](void* argument) { static_cast<std::promise<void>*>(argument)->set_value(); }, &done);
    ASSERT_EQ(m_Engine->DrawMapAsync(&m_Dc, 0), 1);
    called.wait();
    EXPECT_EQ(Draw(), 0);
    m_Engine.reset();
    EXPECT_EQ(m_Canvas.Count(kWhite), m_Canvas.Width() * m_Canvas.Height());
}

// A drawing asked for while another runs on another thread asks that one to stop and waits for its end, at
// most half a second of the host's clock and none of the program's. Here the other drawing cannot end in
// time (the test holds the base map, which it waits for), so the call draws nothing; the other drawing, let
// go, stops at its next check, and the next call draws.
TEST_F(NaviEngineDrawTest, ADrawingThatDoesNotEndInTimeIsGivenUpWithoutMovingTheClock) {
    SampleBaseMap(533946, 3, 3).Write(m_Device, kBasePath);
    Start(SampleStyleSheet());
    ASSERT_EQ(m_Engine->SelectLayerSet(0, 0), 0);
    Show(MapPoint{15000, 15000}, 0.2);
    ASSERT_EQ(Draw(), 1);
    CBaseMap* const base = m_Engine->GetBaseMap();
    ASSERT_NE(base, nullptr);

    CVirtualClock clock(1000);
    const std::uint32_t token = base->Lock();
    std::atomic<int> otherResult{-1};
    std::thread other([&] { otherResult = m_Engine->DrawMap(&m_Dc, 0); });
    while (m_Engine->IsDrawing() == 0) {
        std::this_thread::yield();
    }
    EXPECT_EQ(Draw(), 0);
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(base->Unlock(token), 0);
    other.join();
    EXPECT_EQ(otherResult.load(), 0);
    EXPECT_EQ(Draw(), 1);
    EXPECT_EQ(GetTickCount(), 1000u);
}

namespace {

constexpr COLORREF kRouteLine = RGB(220, 30, 30);
constexpr COLORREF kRouteEdge = RGB(30, 30, 200);

class NaviEngineRouteDrawTest : public EngineScene {
protected:
    // The saved route (a straight eastward route through the view's middle) loaded into the route engine,
    // its shape built at the view's scale and handed to the engine with one pen pair for every kind.
    void HoldRoute(double scale) {
        const LeBytes bytes = SavedRouteBytes(StraightRoute(38000, 30000, 9, 500));
        m_Device.WriteFile(u"\\Storage Card\\route.dat",
                           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        ASSERT_EQ(m_Engine->GetRouteEngine()->LoadRoute(CString(u"\\Storage Card\\route.dat")), 1);
        ASSERT_EQ(m_Engine->GetRouteEngine()->MakeRouteShapes(scale, m_Shapes), 0);
        m_Engine->SetRouteShapes(m_Shapes.data(), static_cast<int>(m_Shapes.size()));
        m_Engine->SetRoutePens(1, &m_Line, &m_Edge, &m_Line, &m_Edge, &m_Line, &m_Edge, &m_Line, &m_Edge);
    }

    std::vector<RouteShape> m_Shapes;
    CPen m_Line{PS_SOLID, 3, kRouteLine};
    CPen m_Edge{PS_SOLID, 7, kRouteEdge};
};

} // namespace

TEST_F(NaviEngineRouteDrawTest, TheSelectedRouteIsDrawnInPassLOverTheLayersOnlyWhileRoutesAreVisible) {
    Start(kSkySheet);
    Show(MapPoint{40000, 30000}, 0.05);
    HoldRoute(0.05);
    ASSERT_EQ(Draw(), 1);
    // The route runs along the middle row: the line in the middle, its casing beside it.
    EXPECT_EQ(m_Canvas.At(200, 120), kRouteLine);
    EXPECT_EQ(m_Canvas.At(200, 117), kRouteEdge);
    EXPECT_EQ(m_Canvas.At(200, 60), kGround);

    m_Engine->SetRouteVisible(0);
    ASSERT_EQ(Draw(), 1);
    EXPECT_EQ(m_Canvas.Count(kRouteLine), 0);
    EXPECT_EQ(m_Canvas.Count(kRouteEdge), 0);
}
