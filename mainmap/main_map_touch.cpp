// Touch on the map: a tap moves the centre (or, during guidance, shows the buttons for a while), a press held
// for two seconds scrolls towards the finger until it is lifted, a press on a route flag starts a drag. The
// scale: the zoom buttons, the scale text and the scale choice, and the toll-road check of a map point.
#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/windows/message_box.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"

#include <cmath>

namespace {

// Road-class flags of the nearest-link query.
constexpr std::int16_t kOrdinaryRoads = 0x7E;
// Shares no bit with 0x7E, so the two queries look for separate sets of road classes.
constexpr std::int16_t kHighways = 0x01;

} // namespace

// ---- Press and release

void CDlgMainMap::OnMapPress(UINT flags, int x, int y) {
    // The flags must be exactly the left button; a press with a further key or button flag is
    // ignored.
    if (flags != MK_LBUTTON || m_MapDrawn == 0)
        return;
    if (m_NaviState != NAVI_STATE_NONE && m_NaviState != NAVI_STATE_DEMO_PAUSED &&
        m_NaviState != NAVI_STATE_GUIDANCE_AWAY)
        return;
    const POINT touch{x, y};
    MapPoint hit{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    // The flags are tested in a fixed order, goal, start, way point, registered point, so where
    // they overlap the earlier one is dragged. For goal and start it is the last point of the list
    // that is taken, whichever index was hit.
    if (m_GoalPoint->HitTest(touch) >= 0 && m_GoalPoint->GetCount() > 0) {
        hit = m_GoalPoint->GetPoint(m_GoalPoint->GetCount() - 1);
        m_DragGoal = 1;
    } else if (m_StartPoint->HitTest(touch) >= 0 && m_StartPoint->GetCount() > 0) {
        hit = m_StartPoint->GetPoint(m_StartPoint->GetCount() - 1);
        m_DragStart = 1;
    } else if (m_WayPoint->HitTest(touch) >= 0) {
        hit = m_WayPoint->GetPoint(0);
        m_DragWayPoint = 1;
    } else if (m_RegiFlagsShown == 1) {
        const int k = m_RegiPoint->HitTest(touch);
        // Registered points can be dragged from index m_NewHistoryStart - 1 onwards: with a value
        // of 3, indices 2 and up. A value of -1 rules out dragging them.
        if (k >= 0 && m_NewHistoryStart != -1 && k >= m_NewHistoryStart - 1) {
            hit = m_RegiPoint->GetPoint(k);
            m_DragRegiPoint = 1;
            m_DragRegiIndex = k;
        }
    }
    if (hit.x != MAP_POINT_MISSING_X) {
        POINT screen{};
        m_Engine->MapToScreen(&hit, &screen, 0);
        // Keeps the distance from the flag's screen position to the finger: a press at (110, 95)
        // on a flag at (100, 100) stores (10, -5).
        m_DragOffset = POINT{x - screen.x, y - screen.y};
        return;
    }
    // No flag was hit, so this may become a scroll. The touch is kept for OnMapMoveTimer, and the
    // start timer runs until it fires or OnMapClick kills it on release.
    m_LastTouch = touch;
    if (SetTimer(C_SUCCESS_MAP_MOVE_START_TIMER_ID, MAP_MOVE_START_DELAY_MS) == 0)
        RunNestedLoop([&] {
            ::MessageBox(m_hWnd, u"タイマーの作成に失敗しました。[C_SUCCESS_MAP_MOVE_START_TIMER_ID]",
                         u"エラー", MB_OK);
        });
}

// Second stage of a held press: starts the repeating step timer and ends the delay timer, which
// would otherwise fire again, as window timers repeat.
void CDlgMainMap::OnMapMoveStartTimer() {
    if (SetTimer(C_SUCCESS_MAP_MOVE_TIMER_ID, MAP_MOVE_STEP_MS) == 0)
        RunNestedLoop([&] {
            ::MessageBox(m_hWnd, u"タイマーの作成に失敗しました。[C_SUCCESS_MAP_MOVE_TIMER_ID]", u"エラー",
                         MB_OK);
        });
    KillTimer(C_SUCCESS_MAP_MOVE_START_TIMER_ID);
    // Tells OnMapClick that the coming release ends a scroll and is not a tap, and lets
    // OnMapMoveTimer do its steps.
    m_MapPressed = 1;
}

void CDlgMainMap::OnMapMoveTimer() {
    if (m_MapPressed != 1)
        return;
    // The point under the finger becomes the centre: the map runs towards the finger.
    MapPoint point{};
    // Once the map is redrawn round the new centre, the same screen position stands for a point
    // further on, so each tick moves the map again. If the conversion fails, the centre stays.
    if (m_Engine->ScreenToMap(&m_LastTouch, &point))
        m_MapCenter = point;
    RedrawMapImage();
    RepaintChanged();
}

// Handles the release. The end of a scroll comes first, then the end of a flag drag, and both
// return early; what remains is a tap, whose effect depends on the navigation state and the map
// mode.
void CDlgMainMap::OnMapClick(int x, int y) {
    // Both timers are stopped before anything else, so a short tap never turns into a scroll and a
    // running scroll ends here.
    KillTimer(C_SUCCESS_MAP_MOVE_START_TIMER_ID);
    KillTimer(C_SUCCESS_MAP_MOVE_TIMER_ID);
    if (m_MapPressed == 1) {
        m_MapPressed = 0;
        return;
    }
    // A start or goal flag dropped on a toll road asks which road it stands on.
    const auto askRoad = [&](CPointFile* list, int question, const char16_t* where) {
        const MapPoint p = list->GetPoint(list->GetCount() - 1);
        if (p.x != MAP_POINT_MISSING_X && IsTollRoadPoint(p.x, p.y) == 1) {
            // The question's kind is set before the pop-up is shown.
            m_RoadQuestion = question;
            ShowRoadQuestion(where);
        }
    };
    if (m_DragGoal == 1) {
        m_DragGoal = 0;
        askRoad(m_GoalPoint.get(), ROAD_QUESTION_GOAL_ROAD, u"目的地");
        return;
    }
    if (m_DragStart == 1) {
        m_DragStart = 0;
        askRoad(m_StartPoint.get(), ROAD_QUESTION_START_ROAD, u"出発地");
        return;
    }
    if (m_DragWayPoint == 1) {
        m_DragWayPoint = 0;
        return;
    }
    if (m_DragRegiPoint == 1) {
        m_DragRegiPoint = 0;
        return;
    }

    const POINT tap{x, y};
    // Makes the tapped point the centre. The chosen point's name and text are emptied first, as
    // they belong to the place chosen before.
    const auto move = [&] {
        g_ChosenPointName.Empty();
        g_ChosenPointText.Empty();
        MapPoint point{};
        if (m_Engine->ScreenToMap(&tap, &point))
            m_MapCenter = point;
    };
    const auto endSteps = [&] {
        RepaintChanged();
        RestartAutoHide();
    };
    // The route condition mode is tested along with the state, so in that mode a tap moves the
    // centre in any navigation state.
    if (m_NaviState == NAVI_STATE_NONE || m_MapMode == MAP_MODE_ROUTE_CONDITION) {
        m_Common->PlayClickSound();
        move();
        RedrawMapImage();
        endSteps();
    } else if (m_MapMode == MAP_MODE_ROUTE_INFO) {
        m_Common->PlayClickSound();
        move();
        // The view mode is set from m_BirdView before the redraw, so the new image is drawn with
        // it.
        m_Engine->SetViewMode(m_BirdView);
        RedrawMapImage();
        endSteps();
    } else if (m_NaviState == NAVI_STATE_TRACKING) {
        m_Common->PlayClickSound();
        // While tracking, the first tap brings up the buttons and a second one, made while they
        // are shown, leaves tracking and scrolls to the tapped point. On the first screen a single
        // tap is enough.
        if (m_ShowPanelButtons == 1 || m_FirstScreen == 1) {
            ResetGuidance();
            m_FirstScreen = 0;
            move();
            SetMode(MAP_MODE_SCROLL);
            RedrawMapImage();
        } else {
            ShowButtonsForAWhile();
        }
        m_SkinMapImage->SetDirty(true);
        RepaintChanged();
    } else if (m_NaviState == NAVI_STATE_RESUMING || m_NaviState == NAVI_STATE_RESUME_SEARCH) {
        m_Common->PlayClickSound();
        ResetGuidance();
        // Sets the centre like move(), but leaves the chosen point's name and text as they are.
        MapPoint point{};
        if (m_Engine->ScreenToMap(&tap, &point))
            m_MapCenter = point;
        SetMode(MAP_MODE_SCROLL);
        RedrawMapImage();
        endSteps();
    } else if (m_NaviState == NAVI_STATE_DEMO) {
        ShowButtonsForAWhile();
        m_SkinMapImage->SetDirty(true);
        RepaintChanged();
    } else if (m_NaviState == NAVI_STATE_GUIDANCE) {
        m_Common->PlayClickSound();
        // During guidance the first tap also just shows the buttons. The next one leaves the
        // guidance view, or resets guidance in the current position mode; neither takes the tapped
        // point as the centre here.
        if (m_ShowPanelButtons == 0) {
            ShowButtonsForAWhile();
            m_SkinMapImage->SetDirty(true);
            RepaintChanged();
        } else if (m_MapMode == MAP_MODE_CURRENT_POSITION) {
            ResetGuidance();
        } else {
            LeaveGuidanceView();
            SetMode(MAP_MODE_SCROLL);
            RedrawMapImage();
            RepaintChanged();
        }
    } else if (m_NaviState == NAVI_STATE_DEMO_PAUSED || m_NaviState == NAVI_STATE_GUIDANCE_AWAY) {
        m_Common->PlayClickSound();
        move();
        RedrawMapImage();
        endSteps();
    } else {
        // The states without a branch of their own, such as NAVI_STATE_SEARCH, just prolong the
        // time that the buttons stay up.
        RestartAutoHide();
    }
}

// ---- Buttons shown for a while

BOOL CDlgMainMap::ShowButtonsForAWhile() {
    if (m_ShowPanelButtons != 1) {
        m_ShowPanelButtons = 1;
        // Applying the current mode again is how the changed button flag takes effect; it is
        // skipped when the buttons are already up.
        SetMode(m_MapMode);
    }
    if (m_AutoHideRunning == 1)
        KillTimer(AUTO_HIDE_TIMER_ID);
    const UINT_PTR timer = SetTimer(AUTO_HIDE_TIMER_ID, AUTO_HIDE_DELAY_MS);
    m_AutoHideRunning = 1;
    return timer != 0;
}

void CDlgMainMap::OnAutoHideTimer() {
    if (m_ShowPanelButtons == 0)
        return;
    m_AutoHideRunning = 0;
    // The timer would repeat, so it is ended on its first tick; the next ShowButtonsForAWhile sets
    // it again.
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_ShowPanelButtons = 0;
    SetMode(m_MapMode);
}

void CDlgMainMap::RestartAutoHide() {
    // Prolongs a countdown that is already running, but never starts one: buttons shown without a
    // countdown stay as they are.
    if (m_AutoHideRunning == 0 || m_ShowPanelButtons != 1)
        return;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 1;
    SetTimer(AUTO_HIDE_TIMER_ID, AUTO_HIDE_DELAY_MS);
}

// ---- Toll-road check

int CDlgMainMap::IsTollRoadPoint(int x, int y) {
    // Relies on m_ScaleDistance, which GetScaleText works out, so the scale text must have been
    // brought up to date for the current scale.
    if (m_ScaleDistance > TOLL_ROAD_CHECK_SCALE_DISTANCE)
        return 0;
    // The search radius is a quarter of the scale bar's distance, cut to a whole number: 150 gives
    // 37.
    return HasBothRoadKinds(x, y, -1.0, 0.0, static_cast<int>(m_ScaleDistance * 0.25), 0.0);
}

int CDlgMainMap::HasBothRoadKinds(int x, int y, double heading, double headingWeight, int radius,
                                  double angleLimit) {
    // Just whether a link was found matters; the details that the query fills in are dropped.
    const auto found = [&](std::int16_t classes) {
        std::int32_t mesh = 0, link = 0, segment = 0, offset = 0, roadClass = 0;
        MapPoint point{};
        double direction = 0.0, distance = 0.0, bearing = 0.0;
        return m_Engine->FindNearestLinkXY(x, y, heading, headingWeight, radius, angleLimit, classes, &mesh,
                                           &link, &point, &direction, &distance, &bearing, &segment, &offset,
                                           &roadClass) != 0;
    };
    // The highway query is skipped when no ordinary road is near.
    return found(kOrdinaryRoads) && found(kHighways) ? 1 : 0;
}

// ---- Scale

int CDlgMainMap::ComputeScaleBar(int maxPixels, int minPixels, double scale, int* barPixels,
                                 double* barDistance) {
    // The scale is in pixels per unit of distance, so the span divided by it is the distance that
    // the span covers.
    const int span = maxPixels - minPixels;
    if (scale < 0.0 || span < 1)
        return 0;
    const double raw = span / scale;
    // A scale of zero gives an infinite distance and is turned away here, as is a NaN. On a return
    // of 0 both outputs keep their old values.
    if (!(raw > 0.0) || !std::isfinite(raw))
        return 0;
    // Rounded up to a multiple of half the decade below it: 137 gives 150, 1234 gives 1500, 40 stays 40.
    const double step = 5.0 * std::pow(10.0, std::floor(std::log10(raw)) - 1.0);
    *barDistance = std::floor(raw / step + 0.9999) * step;
    *barPixels = static_cast<int>(std::floor(*barDistance * span / raw));
    return 1;
}

// Besides filling the text, this updates m_ScaleDistance, which the toll-road check reads. The
// bar's pixel length is not used. Returns the caller's own string.
CString* CDlgMainMap::GetScaleText(CString* out) {
    int barPixels = 0;
    ComputeScaleBar(SCALE_BAR_PIXELS, 0, m_Engine->GetScale(m_ScaleNo), &barPixels, &m_ScaleDistance);
    FormatGuideDistance(out, m_ScaleDistance);
    return out;
}

void CDlgMainMap::ShowScaleText() {
    CString text;
    m_SkinBtnChangeScale->SetText(*GetScaleText(&text));
}

namespace {

// The scale index as the zoom buttons leave it; the same index when it is at its end.
int StepScale(int scaleNo, int step) {
    // Valid indices run from 0 to MAIN_MAP_USER_SCALE_COUNT - 1. At index 0 a step of -1 gives -1,
    // so 0 is returned and the callers see that nothing changed.
    const int next = scaleNo + step;
    return next < 0 || next > MAIN_MAP_USER_SCALE_COUNT - 1 ? scaleNo : next;
}

} // namespace

void CDlgMainMap::ZoomIn() {
    // A lower index is a closer view. At the end of the range nothing is applied or saved.
    const int next = StepScale(m_ScaleNo, -1);
    if (next == m_ScaleNo)
        return;
    ApplyScaleNo(next, true);
}

void CDlgMainMap::ZoomOut() {
    const int next = StepScale(m_ScaleNo, +1);
    if (next == m_ScaleNo)
        return;
    ApplyScaleNo(next, true);
}

// Shared by the zoom buttons and the scale choice. The index is not checked here, so callers must
// pass a valid one; the zoom buttons get theirs from StepScale.
void CDlgMainMap::ApplyScaleNo(int scaleNo, bool setEngineScale) {
    // Set first, because the engine calls, the scale text and the saved setting below all read it.
    m_ScaleNo = scaleNo;
    if (HasRoute())
        UpdateRouteShapes(m_ScaleNo);
    // The zoom buttons set the scale itself, while the scale choice selects the layer set for the
    // scale and the day or night colours.
    if (setEngineScale)
        m_Engine->SetScale(m_Engine->GetScale(m_ScaleNo));
    else
        m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
    ShowScaleText();
    if (CConfigFile* config = Config())
        config->SetInt(u"SCALE_NO", m_ScaleNo);
    SaveSettings();
}

void CDlgMainMap::OnZoomUp() {
    m_Common->PlayClickSound();
    ZoomIn();
    AfterZoom();
}

void CDlgMainMap::OnZoomDown() {
    m_Common->PlayClickSound();
    ZoomOut();
    AfterZoom();
}

// Runs after each press of a zoom button, even when the scale was already at its end. On the first
// screen it also switches to the operation mode.
void CDlgMainMap::AfterZoom() {
    if (m_FirstScreen == 1)
        SetMode(MAP_MODE_OPERATION);
    RedrawMapImage();
    RepaintChanged();
}

void CDlgMainMap::OnSetScale(int index) {
    m_Common->PlayClickSound();
    ApplyScaleNo(index, false);
    if (m_ScaleGridShown == 1) {
        // The panel is closed here by hand, so its timer must not fire later and close it again.
        KillTimer(TEMP_PANEL_TIMER_ID);
        m_ScaleGridShown = 0;
        SetMode(m_MapMode);
    }
    RestartAutoHide();
    RedrawMapImage();
    RepaintChanged();
}

// ---- Static callbacks

void CDlgMainMap::OnMapPressCallback(CWnd* owner, WPARAM wParam, int x, int y, int, CSkinControl*) {
    // The owner window is the map itself, and wParam holds the mouse key flags that OnMapPress
    // tests.
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([=] { map->OnMapPress(static_cast<UINT>(wParam), x, y); });
}

void CDlgMainMap::OnClickMapImage(CWnd* owner, WPARAM, int x, int y, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([=] { map->OnMapClick(x, y); });
}

void CDlgMainMap::OnClickZoomUp(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnZoomUp(); });
}

void CDlgMainMap::OnClickZoomDown(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnZoomDown(); });
}

void CDlgMainMap::OnChangeScale(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        // Each button is switched by its own visibility, so a second press hides again what the
        // first one showed.
        map->m_SkinBtnZoomDown->SetVisible(!map->m_SkinBtnZoomDown->IsVisible());
        map->m_SkinBtnZoomUp->SetVisible(!map->m_SkinBtnZoomUp->IsVisible());
        map->RepaintChanged();
    });
}

void CDlgMainMap::OnClickSetScale(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    // The control's user value is the scale index, so one callback can serve several scale
    // buttons.
    map->Guard([=] { map->OnSetScale(userValue); });
}
