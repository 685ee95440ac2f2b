// The buttons that launch guidance from the route-condition panel (real guidance and the demonstration
// drive), the three buttons of a running demonstration (pause and resume, end, speed), the buttons that
// centre the map on the route's start and goal, and the walk button: the last walking route outside
// guidance, the map turned in 30-degree steps during real guidance.
//
// The demonstration drive itself is the one-second tick of DEMO_STEP_TIMER_ID (main_map_timers.cpp), which
// moves the controller's simulated position m_DemoSpeed × m_DemoStepDistance metres along the route.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"

#include <thread>

namespace {

constexpr int kDemoSpeedSteps = 5;
constexpr double kWalkTurnDegrees = 30.0;
constexpr UINT kAutoHidePeriodMs = 10000;
constexpr int kMissingPointMessageMs = 3000;
// The speed button stays pressed a moment, so that the tap is seen.
constexpr auto kSpeedButtonPause = std::chrono::milliseconds(200);

const CString kLastWalkRoute = u"LastRouteWalkData.dat";

} // namespace

// ---- Launching guidance

void CDlgMainMap::OnNaviCondDemo() {
    m_Common->PlayClickSound();
    if (m_SkinBtnNaviCondStart->GetText().IsEmpty() || m_SkinBtnNaviCondGoal->GetText().IsEmpty()) {
        ShowPointsMissing(u"\n出発地又は、目的地が\nセットされていません。");
        return;
    }
    LaunchGuidance(1);
}

void CDlgMainMap::OnNaviCondReal() {
    m_Common->PlayClickSound();
    // Real guidance starts from the GPS position: only the goal must be set.
    if (m_SkinBtnNaviCondGoal->GetText().IsEmpty()) {
        ShowPointsMissing(u"\n目的地がセット\nされていません。");
        return;
    }
    LaunchGuidance(0);
}

void CDlgMainMap::ShowPointsMissing(const CString& message) {
    ShowTimedPopup(400, 150, u"確認", message, CString(), CString(), CString(), nullptr, CString(), CString(),
                   CString(), nullptr, CString(), CString(), CString(), nullptr,
                   SkinPath(u"img_dialog_frame2.bmp"), CString(), TRUE, kMissingPointMessageMs);
}

void CDlgMainMap::LaunchGuidance(int demo) {
    // The search gets the memory that the map and the controls can give back.
    m_Engine->ReleaseAll();
    m_Canvas->CompactMemory();
    m_Demo = demo;
    StartRouteRequest(m_RouteKind, FALSE);
    SetMode(MAP_MODE_CURRENT_POSITION);
    RedrawMapImage();
    RepaintChanged();
}

// ---- The demonstration's buttons

void CDlgMainMap::OnDemoSpeedChange() {
    m_Common->PlayClickSound();
    m_DemoSpeed = m_DemoSpeed >= kDemoSpeedSteps ? 1 : m_DemoSpeed + 1;
    if (m_AutoHideRunning != 0 && m_ShowPanelButtons == 1) {
        KillTimer(AUTO_HIDE_TIMER_ID);
        SetTimer(AUTO_HIDE_TIMER_ID, kAutoHidePeriodMs);
        m_AutoHideRunning = 1;
    }
    m_SkinBtnDemoSpeedChange->SetText(DemoSpeedText());
    std::this_thread::sleep_for(kSpeedButtonPause);
}

void CDlgMainMap::OnDemoStop() {
    m_Common->PlayClickSound();
    if (m_NaviState == NAVI_STATE_DEMO_PAUSED) {
        // The controller's simulated position was left alone: the run goes on where it stopped.
        EnterDemoState();
        m_NaviMenuOpen = 0;
        m_ShowPanelButtons = 1;
        SetMode(MAP_MODE_GUIDANCE);
        ShowGuidancePanel(TRUE);
    } else {
        PauseDemoGuidance();
        SetMode(MAP_MODE_SCROLL);
    }
    RedrawMapImage();
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

void CDlgMainMap::OnDemoEnd() {
    m_Common->PlayClickSound();
    HideGuidancePanels();
    ResetGuidance();
    SetMode(MAP_MODE_SCROLL);
    RedrawMapImage();
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

// ---- Start, goal and walk

void CDlgMainMap::OnShowStartPoint() {
    m_Common->PlayClickSound();
    if (m_SkinBtnRouteStart->IsVisible() && m_SkinBtnRouteStart->GetText() == CString(u"現在地")) {
        // The route starts at the current position: the map centre at the time of the request.
        m_MapCenter = m_ChosenPoint = m_RouteInfoStartPoint;
        ShowMapAgain();
    } else {
        ShowFirstEntry(m_StartPoint.get());
    }
}

void CDlgMainMap::OnShowGoalPoint() {
    m_Common->PlayClickSound();
    ShowFirstEntry(m_GoalPoint.get());
}

void CDlgMainMap::ShowFirstEntry(CPointFile* file) {
    MapPoint point{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    // Without an entry the map stays where it is rather than jump to the missing-point mark.
    if (!file || file->QueryPoint(0, &point) != TRUE)
        return;
    m_MapCenter = m_ChosenPoint = point;
    m_ShowChosenPoint = 0;
    const CString name = file->GetName(0);
    g_ChosenPointName = g_ChosenPointText = m_ChosenPointName = m_ChosenPointText = name;
    ShowMapAgain();
}

void CDlgMainMap::ShowMapAgain() {
    SetMode(m_MapMode);
    RedrawMapImage();
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

void CDlgMainMap::OnWalkOn() {
    if (m_NaviState == NAVI_STATE_GUIDANCE) {
        // During real guidance on foot the button turns a heading-up map by 30 degrees; the next position
        // update draws it.
        if (m_Revolve != 0) {
            m_CarHeading += kWalkTurnDegrees;
            if (m_CarHeading >= 360.0)
                m_CarHeading = 0.0;
            TurnMapHeading(&m_MapHeading, m_CarHeading);
        }
        return;
    }
    if (m_NaviState == NAVI_STATE_DEMO)
        return;
    m_Common->PlayClickSound();
    // The walking route is read once per run of the map; later the engine's route is shown as it is.
    if (m_WalkRouteLoaded == 0) {
        if (m_Engine->LoadRoute(m_Common->GetTmpPath() + kLastWalkRoute) == 1)
            UpdateRouteShapes(m_ScaleNo);
        m_WalkRouteLoaded = 1;
    }
    MapPoint first{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    if (m_Engine->GetRoutePoint(0, &first) == 1)
        m_MapCenter = first;
    m_Engine->SetRouteVisible(1);
    SetMode(MAP_MODE_OPERATION);
    RedrawMapImage();
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

// ---- Callbacks

void CDlgMainMap::WireDemoControls() {
    m_SkinBtnNaviCondDemo->SetClickCallback(&CDlgMainMap::OnClickNaviCondDemo, -1);
    m_SkinBtnNaviCondReal->SetClickCallback(&CDlgMainMap::OnClickNaviCondReal, -1);
    m_SkinBtnNaviCondStart->SetClickCallback(&CDlgMainMap::OnClickShowStartPoint, -1);
    m_SkinBtnRouteStart->SetClickCallback(&CDlgMainMap::OnClickShowStartPoint, -1);
    m_SkinBtnNaviCondGoal->SetClickCallback(&CDlgMainMap::OnClickShowGoalPoint, -1);
    m_SkinBtnRouteGoal->SetClickCallback(&CDlgMainMap::OnClickShowGoalPoint, -1);
    m_SkinBtnWalkOn->SetClickCallback(&CDlgMainMap::OnClickWalkOn, -1);
    m_SkinBtnDemoStop->SetClickCallback(&CDlgMainMap::OnClickDemoStop, -1);
    m_SkinBtnDemoEnd->SetClickCallback(&CDlgMainMap::OnClickDemoEnd, -1);
    m_SkinBtnDemoSpeedChange->SetClickCallback(&CDlgMainMap::OnClickDemoSpeedChange, -1);
}

#define MAIN_MAP_DEMO_BUTTON(Callback, Member)                                                               \
    void CDlgMainMap::Callback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {                          \
        auto* map = static_cast<CDlgMainMap*>(owner);                                                        \
        map->Guard([map] { map->Member(); });                                                                \
    }
MAIN_MAP_DEMO_BUTTON(OnClickNaviCondDemo, OnNaviCondDemo)
MAIN_MAP_DEMO_BUTTON(OnClickNaviCondReal, OnNaviCondReal)
MAIN_MAP_DEMO_BUTTON(OnClickShowStartPoint, OnShowStartPoint)
MAIN_MAP_DEMO_BUTTON(OnClickShowGoalPoint, OnShowGoalPoint)
MAIN_MAP_DEMO_BUTTON(OnClickWalkOn, OnWalkOn)
MAIN_MAP_DEMO_BUTTON(OnClickDemoStop, OnDemoStop)
MAIN_MAP_DEMO_BUTTON(OnClickDemoEnd, OnDemoEnd)
MAIN_MAP_DEMO_BUTTON(OnClickDemoSpeedChange, OnDemoSpeedChange)
#undef MAIN_MAP_DEMO_BUTTON
