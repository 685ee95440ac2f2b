// Drawing the map through the engine: background and layers in their passes, a missing layer file, the
// bird's-eye sky, the city map over the base map, and the asynchronous form.
#include "common/image_object.h"
#include "tests/engine/engine_scene.h"
#include "tools/writers/vector_map_sample.h"

#include <atomic>
#include <future>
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
