// The map image shows the view that the screen tells of, in every state a user reaches: after each zoom,
// view change, held scroll and switch of day and night, the picture in the map image is a drawing at the
// scale that the scale button reads, around the map centre, as a drawing made afresh for that view shows it.
// The states: the map as it opens; the GPS wait pop-up after the current-position button and after a route
// request, with the other view modes and at night; the message of a missing home; the route-condition and
// route-information panels; guidance; the demonstration running and paused; the navigation menu open;
// tracking after a fix.
// Pictures of the states go to MAPLARK_SAMPLE_DIR when it is set.
#include "platform/base/datetime.h"
#include "platform/windows/window_input.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "tests/fixtures/bitmap_dc.h"
#include "tests/fixtures/host_clock.h"
#include "tests/mainmap/guided_drive_scene.h"

#include <functional>
#include <ostream>
#include <vector>

using namespace main_map_test;

namespace {

// A point of the map clear of every control.
constexpr POINT kOpenMap = {420, 200};
constexpr const char16_t* kGpsWait = u"GPS衛星を捕捉中です。\n少々お待ちください。";
constexpr const char16_t* kHomeMissing = u"\n自宅が登録されていません。";

// Where the user's steps lead before the row's actions.
enum class From {
    // The map as it opens, waiting for its first fix without a word.
    OpeningScreen,
    GpsWaitAfterNowPos,
    GpsWaitOfRouteRequest,
    HomeMissingMessage,
    RouteConditionPanel,
    RouteInformationPanel,
    Guidance,
    DemoRunning,
    DemoPaused,
    NaviMenuOpen,
    TrackingAfterFix,
};

// What the user does there; after each, the map image is checked against the view.
enum class Act {
    ZoomOut,
    ZoomIn,
    // The view-mode button shown: north up, heading up and bird's-eye in turn.
    ViewButton,
    // A finger held on the map until it scrolls, checked while held and after the release.
    HoldMap,
    // The clock passes into the night; the day/night timer switches the map.
    Night,
    // The pop-up's centre button: the picture beside the pop-up is the one left when it closes.
    CancelWait,
};

struct DrawnViewCase {
    const char* name;
    From from;
    int naviState;
    int mapMode;
    // The pop-up message shown when the actions begin; null: none.
    const char16_t* popup;
    // What the scale button reads at the end; null where the route's screen chose the scale.
    const char16_t* scaleText;
    std::vector<Act> acts;
    bool byClock = false;
};

void PrintTo(const DrawnViewCase& c, std::ostream* out) {
    *out << c.name;
}

// The pop-up's buttons of the skin base: left, centre and right.
struct PopupButtons : CDlgMainMap {
    static constexpr auto kButtons = &PopupButtons::m_SkinBtnPopup;
};

// The map image's own surface: the map is drawn into it, the overlays only onto the screen.
struct MapSurface : CSkinImage {
    static constexpr auto kDC = &MapSurface::m_MemDC;
};

class MapDrawnViewTest : public GuidedDriveScene, public testing::WithParamInterface<DrawnViewCase> {
protected:
    MapDrawnViewTest() {
        // The straight line to the goal is drawn over the map image; without it the image holds the map
        // alone, which a drawing made afresh can match pixel for pixel.
        Set(u"DEST_DIRECT_LINE_MODE", u"NO");
        Set(u"SWITCH_DAY_NIGHT_MODE", GetParam().byClock ? u"YES" : u"NO");
        SetClock(12, 0);
    }
    ~MapDrawnViewTest() override { SetCalendarTimeSource({}); }

    // The device's clock at a time of day in Japan.
    static void SetClock(int hour, int minute) { SetDeviceClockToJapanTime({2026, 1, 5, hour, minute, 0}); }

    // A tap in the middle of the control, which must be shown; then a pause, as a finger takes.
    void TapOn(std::function<const CSkinControl*()> control) {
        fe.Then([control] {
            const CSkinControl* shown = control();
            ASSERT_TRUE(shown->IsVisible());
            const RECT& r = *shown->GetRect();
            InjectMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            InjectMouseUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        fe.Wait(600);
    }
    template <class Control>
    void TapOn(Control* CDlgMainMap::*member) {
        TapOn([this, member]() -> const CSkinControl* { return (*m_Map).*member; });
    }
    void TapMap() {
        fe.Tap(kOpenMap.x, kOpenMap.y);
        fe.Wait(600);
    }
    void AwaitRouteInformation() {
        fe.Then([this] { ASSERT_TRUE(PumpUntil([&] { return m_Map->m_MapMode == MAP_MODE_ROUTE_INFO; })); });
    }

    // The user's steps to the state; the first tap on the map leaves the silent wait for the first fix
    // that the map opens with.
    void Reach(From from) {
        if (from == From::OpeningScreen)
            return;
        TapMap();
        StepsTo(from);
    }
    void StepsTo(From from) {
        switch (from) {
        case From::OpeningScreen:
            break;
        case From::GpsWaitAfterNowPos:
            TapOn(&CDlgMainMap::m_SkinBtnNowPos);
            break;
        case From::GpsWaitOfRouteRequest:
            StepsTo(From::RouteConditionPanel);
            TapOn(&CDlgMainMap::m_SkinBtnNaviCondReal);
            break;
        case From::HomeMissingMessage:
            TapOn(&CDlgMainMap::m_SkinBtnSubMenu);
            TapOn(&CDlgMainMap::m_SkinBtnReturnHome);
            break;
        case From::RouteConditionPanel:
            fe.Then([this] { SetGoalAt(kCityGoal); });
            break;
        case From::RouteInformationPanel:
            StepsTo(From::GpsWaitOfRouteRequest);
            fe.Then([this] { FixesAt(kCityStart, 3); });
            AwaitRouteInformation();
            break;
        case From::Guidance:
            StepsTo(From::RouteInformationPanel);
            TapOn(&CDlgMainMap::m_SkinBtnStartNavi);
            break;
        case From::DemoRunning:
            fe.Then([this] { SetStartAndGoal(kCityStart, kCityGoal); });
            TapOn(&CDlgMainMap::m_SkinBtnNaviCondDemo);
            AwaitRouteInformation();
            TapOn(&CDlgMainMap::m_SkinBtnStartNavi);
            break;
        case From::DemoPaused:
            StepsTo(From::DemoRunning);
            TapOn(&CDlgMainMap::m_SkinBtnDemoStop);
            break;
        case From::NaviMenuOpen:
            TapOn(&CDlgMainMap::m_SkinBtnSubMenu);
            break;
        case From::TrackingAfterFix:
            TapOn(&CDlgMainMap::m_SkinBtnNowPos);
            fe.Then([this] { FixesAt(kCityStart, 2); });
            break;
        }
    }

    void Do(Act act, int step) {
        const std::string label = "step " + std::to_string(step);
        switch (act) {
        case Act::ZoomOut:
            TapOn(&CDlgMainMap::m_SkinBtnZoomDown);
            break;
        case Act::ZoomIn:
            TapOn(&CDlgMainMap::m_SkinBtnZoomUp);
            break;
        case Act::ViewButton:
            TapOn([this]() -> const CSkinControl* {
                for (const CSkinButton* button :
                     {m_Map->m_SkinBtnNorth, m_Map->m_SkinBtnHeadingUp, m_Map->m_SkinBirdView})
                    if (button->IsVisible())
                        return button;
                return m_Map->m_SkinBtnNorth;
            });
            break;
        case Act::HoldMap:
            fe.Press(kOpenMap.x, kOpenMap.y);
            fe.Wait(2600);
            fe.Then([this, label] {
                EXPECT_EQ(m_Map->m_MapPressed, 1) << label;
                ExpectImageShowsView(label + ", held");
            });
            fe.Release(kOpenMap.x, kOpenMap.y);
            fe.Wait(600);
            break;
        case Act::Night:
            fe.Then([] { SetClock(20, 0); });
            fe.Wait(1100);
            fe.Then([this, label] { EXPECT_EQ(m_Map->m_Night, 1) << label; });
            break;
        case Act::CancelWait:
            fe.Then([this] { m_Before = ImagePixels(m_Map->m_MapImageView.rect); });
            TapOn([this]() -> const CSkinControl* { return ((*m_Map).*PopupButtons::kButtons)[1]; });
            fe.Then([this, label] {
                EXPECT_FALSE(PopupShown()) << label;
                EXPECT_TRUE(ImagePixels(m_Map->m_MapImageView.rect) == m_Before)
                    << label << ": the picture changed when the pop-up closed";
            });
            break;
        }
        fe.Then([this, label] { ExpectImageShowsView(label); });
    }

    // The scale button reads the scale that the map image was drawn at, around the map centre, and the
    // image holds what a drawing made afresh at the button's scale and the centre holds.
    void ExpectImageShowsView(const std::string& label) {
        const CDlgMainMap& map = *m_Map;
        const MapImageView& drawn = map.m_MapImageView;
        const double scale = m_Engine->GetScale(map.m_ScaleNo);
        EXPECT_EQ(drawn.scale, scale) << label;
        EXPECT_EQ(map.m_SkinBtnChangeScale->GetText(), ScaleText(drawn.scale)) << label;
        EXPECT_EQ(drawn.centre.x, map.m_MapCenter.x) << label;
        EXPECT_EQ(drawn.centre.y, map.m_MapCenter.y) << label;
        EXPECT_EQ(drawn.birdView, map.m_BirdView) << label;
        EXPECT_EQ(drawn.night, map.m_Night) << label;
        BitmapDC fresh(800, 480);
        CDC* dc = CDC::FromHandle(fresh.dc);
        m_Engine->SetView(&drawn.rect, &drawn.anchor, &map.m_MapCenter, scale, drawn.heading);
        m_Engine->DrawMap(dc, 0);
        const std::vector<COLORREF> image = ImagePixels(drawn.rect);
        const std::vector<COLORREF> expected = Pixels(*dc, drawn.rect);
        int differing = 0;
        for (std::size_t i = 0; i < image.size(); ++i)
            differing += image[i] != expected[i] ? 1 : 0;
        EXPECT_EQ(differing, 0) << label << ": pixels of the map image unlike a drawing of the view";
    }
    static CString ScaleText(double scale) {
        int pixels = 0;
        double distance = 0.0;
        CDlgMainMap::ComputeScaleBar(SCALE_BAR_PIXELS, 0, scale, &pixels, &distance);
        CString text;
        CDlgMainMap::FormatGuideDistance(text, distance);
        return text;
    }
    // Every second pixel of every second row of the part.
    static std::vector<COLORREF> Pixels(const CDC& dc, const CRect& part) {
        std::vector<COLORREF> pixels;
        for (int y = part.top; y < part.bottom; y += 2)
            for (int x = part.left; x < part.right; x += 2)
                pixels.push_back(dc.GetPixel(x, y));
        return pixels;
    }
    std::vector<COLORREF> ImagePixels(const CRect& part) const {
        return Pixels((*m_Map->m_SkinMapImage).*MapSurface::kDC, part);
    }

    CPictureFolder m_Folder{"main_map_drawn_view"};
    std::vector<COLORREF> m_Before;
};

} // namespace

TEST_P(MapDrawnViewTest, TheMapImageShowsTheScaleAndCentreOfTheScreen) {
    const DrawnViewCase& c = GetParam();
    Run([&] {
        Reach(c.from);
        fe.Then([&] {
            EXPECT_EQ(m_Map->m_NaviState, c.naviState);
            EXPECT_EQ(m_Map->m_MapMode, c.mapMode);
            EXPECT_EQ(PopupShown(), c.popup != nullptr);
            if (c.popup) {
                EXPECT_EQ(PopupMessage(), CString(c.popup));
            }
            ExpectImageShowsView("reached");
        });
        for (std::size_t i = 0; i < c.acts.size(); ++i) {
            // The pop-up as the user leaves it.
            if (c.acts[i] == Act::CancelWait) {
                fe.Then([&] {
                    EXPECT_TRUE(fe.SaveScreenPng((m_Folder / (std::string(c.name) + ".png")).string()));
                });
            }
            Do(c.acts[i], static_cast<int>(i + 1));
        }
        fe.Then([&] {
            if (c.scaleText) {
                EXPECT_EQ(m_Map->m_SkinBtnChangeScale->GetText(), CString(c.scaleText));
            }
            EXPECT_TRUE(fe.SaveScreenPng((m_Folder / (std::string(c.name) + "_end.png")).string()));
        });
    });
}

using A = Act;
template <class... Steps>
std::vector<Act> Acts(Steps... steps) {
    return {steps...};
}
const DrawnViewCase kCases[] = {
    {"opening_screen", From::OpeningScreen, NAVI_STATE_TRACKING, MAP_MODE_CURRENT_POSITION, nullptr, u"250m",
     Acts(A::ZoomOut, A::ViewButton, A::ZoomOut)},
    // The scale button reads 1.0km after four taps: so does the map beside the pop-up.
    {"gps_wait_after_now_pos", From::GpsWaitAfterNowPos, NAVI_STATE_TRACKING, MAP_MODE_CURRENT_POSITION,
     kGpsWait, u"1.0km", Acts(A::ZoomOut, A::ZoomOut, A::ZoomOut, A::ZoomOut, A::CancelWait)},
    {"gps_wait_views", From::GpsWaitAfterNowPos, NAVI_STATE_TRACKING, MAP_MODE_CURRENT_POSITION, kGpsWait,
     u"100m", Acts(A::ViewButton, A::ZoomIn, A::ViewButton, A::ZoomOut, A::ZoomOut, A::ViewButton)},
    {"gps_wait_night", From::GpsWaitAfterNowPos, NAVI_STATE_TRACKING, MAP_MODE_CURRENT_POSITION, kGpsWait,
     u"100m", Acts(A::Night, A::ZoomOut), true},
    {"gps_wait_of_route_request", From::GpsWaitOfRouteRequest, NAVI_STATE_SEARCH, MAP_MODE_CURRENT_POSITION,
     kGpsWait, u"250m", Acts(A::ZoomOut, A::ZoomOut, A::ViewButton)},
    // The message's back stops the taps: the zoom buttons beneath it take none.
    {"home_missing_message", From::HomeMissingMessage, NAVI_STATE_NONE, MAP_MODE_SCROLL, kHomeMissing, u"50m",
     Acts(A::ZoomOut, A::ZoomOut)},
    {"route_condition_panel", From::RouteConditionPanel, NAVI_STATE_NONE, MAP_MODE_ROUTE_CONDITION, nullptr,
     u"50m", Acts(A::ZoomOut, A::ViewButton, A::ZoomIn)},
    {"route_information_panel", From::RouteInformationPanel, NAVI_STATE_SEARCH, MAP_MODE_ROUTE_INFO, nullptr,
     nullptr, Acts(A::ZoomOut, A::ZoomOut, A::ZoomIn)},
    {"guidance", From::Guidance, NAVI_STATE_GUIDANCE, MAP_MODE_GUIDANCE, nullptr, u"50m",
     Acts(A::ZoomOut, A::ViewButton, A::ZoomIn)},
    {"demonstration_running", From::DemoRunning, NAVI_STATE_DEMO, MAP_MODE_GUIDANCE, nullptr, u"250m",
     Acts(A::ZoomOut, A::ZoomOut)},
    {"demonstration_paused", From::DemoPaused, NAVI_STATE_DEMO_PAUSED, MAP_MODE_SCROLL, nullptr, u"50m",
     Acts(A::ZoomOut, A::HoldMap, A::ZoomIn)},
    {"navigation_menu_open", From::NaviMenuOpen, NAVI_STATE_NONE, MAP_MODE_SCROLL, nullptr, u"250m",
     Acts(A::ZoomOut, A::HoldMap, A::ViewButton, A::ZoomOut)},
    {"tracking_after_fix", From::TrackingAfterFix, NAVI_STATE_TRACKING, MAP_MODE_OPERATION, nullptr, u"50m",
     Acts(A::ZoomOut, A::ViewButton, A::ZoomIn)},
};
INSTANTIATE_TEST_SUITE_P(States, MapDrawnViewTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DrawnViewCase>& info) {
                             return std::string(info.param.name);
                         });
