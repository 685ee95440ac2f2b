// What the main map does with each position the navigation controller hands back, from a GPS fix or a
// demonstration step: the vehicle kept, the guide list filled, the road being driven named, the map turned,
// the guidance panel chosen and shown, and the map drawn again only when the vehicle moved on screen or
// turned. Also the controller's other hooks of following a route: the next guide point moved on, a re-route
// begins, and the wait for the first usable fix with its pop-up, its prompt and the highway-use check.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"

#include <cmath>

namespace {

// The GPS wait pop-up repeats its prompt this often.
constexpr UINT kGpsWaitPeriodMs = 15000;
// The re-route message closes itself after this long.
constexpr int kRerouteMessageMs = 3000;
// A turn of the vehicle by more than this many degrees draws the map again.
constexpr double kRedrawHeadingDegrees = 2.0;

} // namespace

// ---- The position update

void CDlgMainMap::OnPositionUpdated(std::int32_t, std::int32_t, std::int32_t phase, MatchedPosition* matched,
                                    GpsFix fix) {
    Guard([&] {
        if (matched == nullptr || matched->point.x == MAP_POINT_MISSING_X) {
            m_GpsPoint = fix.mapPoint;
            return;
        }
        m_GpsPoint = matched->point;
        if (m_NaviState == NAVI_STATE_DEMO_PAUSED || m_NaviState == NAVI_STATE_GUIDANCE_AWAY ||
            m_Closing == 1)
            return;
        const bool guiding = m_NaviState == NAVI_STATE_GUIDANCE || m_NaviState == NAVI_STATE_DEMO;
        // A list that still has points is rebuilt by the next-guide-point event, not here.
        if (m_GuideList.empty() && ((m_NaviState == NAVI_STATE_GUIDANCE && (phase == 2 || phase == 4)) ||
                                    m_NaviState == NAVI_STATE_DEMO))
            UpdateGuideItems(phase);
        m_RoutePos = GetRoutePosition();

        // The road being driven: read again only when the route position reached another guide point.
        if (guiding && m_RoutePos.index != -1 && m_RoadNamePos.index < m_RoutePos.index) {
            const int guidePoint = m_Engine->GetGuidePointIndex(m_RoutePos.index);
            if (guidePoint != m_RoadNamePoint) {
                std::uint16_t number = 0;
                CString name;
                std::int32_t roadClass = 0;
                if (m_Engine->GetRoadNameAt(m_RoutePos.index, &number, &name, &roadClass) == 1) {
                    m_RoadClass = roadClass;
                    m_RoadNo = number;
                    m_RoadName = name;
                }
                m_RoadNamePoint = guidePoint;
            }
            m_RoadNamePos = m_RoutePos;
        }

        if (matched->heading != -1.0) {
            m_LastCarHeading = m_CarHeading = matched->heading;
            TurnMapHeading(&m_MapHeading, m_Revolve == 1 ? matched->heading : 0.0);
        }

        int refresh = 0;
        if (HasRoute() == 1) {
            if (m_MoveType == MOVE_TYPE_WALK) {
                if (m_NaviState == NAVI_STATE_GUIDANCE && CheckWalkArrival(matched) == 1)
                    refresh = 1;
                ShowGuidancePanel(refresh);
            } else if (guiding) {
                refresh = SelectGuidancePanel(phase) == TRUE ? 1 : 0;
                if (m_PanelRefreshPending == 1) {
                    m_PanelRefreshPending = 0;
                    refresh = 1;
                }
                ShowGuidancePanel(refresh);
            }
        }
        SetMode(m_MapMode);

        int redraw = IsMapRedrawNeeded(matched->point, m_MapHeading, refresh);
        // The enlarged crossing map follows every update.
        if (m_CrossZoomShown != 0)
            redraw = 1;
        if (guiding) {
            // The mark is grey while the position is carried along the route without GPS.
            const int grey = matched->deadReckoning == 1 ? 1 : 0;
            if (grey != m_CarMarkGrey)
                redraw = 1;
            m_CarMarkGrey = grey;
        }
        if (redraw == 1) {
            m_MapCenter = m_CarPoint = matched->point;
            RedrawMapImage();
        }
        RepaintChanged();
    });
}

int CDlgMainMap::IsMapRedrawNeeded(MapPoint position, double heading, int refresh) {
    if (m_DrawnVehiclePos.x == MAP_POINT_MISSING_X) {
        m_DrawnVehiclePos = position;
        m_DrawnHeading = heading;
        return 1;
    }
    if (refresh == 1)
        return 1;
    POINT now{0, 0};
    POINT drawn{0, 0};
    m_Engine->MapToScreen(&position, &now, 1);
    m_Engine->MapToScreen(&m_DrawnVehiclePos, &drawn, 1);
    const double turned = std::fabs(m_Common->GetAngleDiff(m_DrawnHeading, heading));
    const bool moved = now.x != drawn.x || now.y != drawn.y;
    // A heading that appears after none was known also counts as a turn.
    if (moved || turned > kRedrawHeadingDegrees || (m_DrawnHeading == -1.0 && heading != -1.0)) {
        m_DrawnVehiclePos = position;
        m_DrawnHeading = heading;
        return 1;
    }
    return 0;
}

// ---- The next guide point and re-routing

void CDlgMainMap::OnNextGuidance(std::int32_t, std::int32_t, std::int32_t phase, GuideItem* next) {
    Guard([&] {
        m_PanelRefreshPending = 1;
        if (next == nullptr || next->pointIndex == -1) {
            // The vehicle reached the last guide point: it leaves the list here, as each earlier one left
            // it when the list was rebuilt for the next, or the panel choice of the next update would
            // bring its panel back (at 0 m) until the vehicle passed the route point after it.
            const RoutePosition position = GetRoutePosition();
            if (position.index != -1)
                DropPassedGuideItems(position);
            m_PanelKind = PANEL_NONE;
            return;
        }
        const bool running = (m_NaviState == NAVI_STATE_GUIDANCE && (phase == 2 || phase == 4)) ||
                             m_NaviState == NAVI_STATE_DEMO;
        // On foot the guide list is not rebuilt.
        if (running && m_MoveType != MOVE_TYPE_WALK) {
            ClearGuidanceInfo(1);
            UpdateGuideItems(phase);
            m_RoutePos = GetRoutePosition();
        }
    });
}

void CDlgMainMap::OnRerouteStarting(GpsFix) {
    Guard([&] {
        m_SkinBtnReqReroute->SetVisible(false);
        m_SkinBtnReqReroute->SetDirty(true);
        m_Rerouting = 1;
        ShowTimedPopup(400, 150, CString(), u"\n\nルートを再検索します。", CString(), CString(), CString(),
                       nullptr, CString(), CString(), CString(), nullptr, CString(), CString(), CString(),
                       nullptr, SkinPath(u"img_dialog_frame2.bmp"), CString(), TRUE, kRerouteMessageMs);
        m_Canvas->SetInputBarrier(m_SkinPicInfoBar);

        // The guide data of the old route goes; the announcement keys stay, so that a prompt already spoken
        // for a guide point of the new route is not repeated.
        std::vector<GuideItem>().swap(m_GuideList);
        m_PassedGuideItem.pointIndex = -1;
        m_HighwayListComplete = 0;
        m_JunctionIndex = -1;
        m_HighwayListPage = 0;
        m_LaneInfoKey = m_NextLaneInfoKey = m_DirectionInfoKey = m_CrossDirectionKey = -1;
        m_EnterImageKey = m_BranchImageKey = m_GradeImageKey = -1;
        ClearGuidanceInfo(0);
        m_RoutePos = RoutePosition{0, 0.0};
        m_RoadNamePos = RoutePosition{-1, 0.0};
        m_RoadNamePoint = -1;
        m_PanelKind = PANEL_NONE;
        HideGuidancePanels();

        // The re-route searches on the worker while the map is drawn: memory is freed for it first.
        m_Engine->ReleaseAll();
        m_Canvas->CompactMemory();
        RedrawMapImage();
        RepaintChanged();
        PlayPrompt(u"navi87.wav", false);
    });
}

// ---- Waiting for the first usable fix

void CDlgMainMap::OnWaitForGps() {
    Guard([&] {
        // Right after the map opened the wait is silent: the position simply shows when it comes.
        if (m_FirstScreen != 1) {
            ShowConfirmPopup(
                400, 230, CString(), u"GPS衛星を捕捉中です。\n少々お待ちください。", SkinPopupButton{},
                SkinPopupButton{LangSkinPath(u"btn_cancel_flag.bmp"), LangSkinPath(u"btn_cancel_flag_dn.bmp"),
                                LangSkinPath(CString()), &CDlgMainMap::OnClickCancelGpsWait},
                SkinPopupButton{}, SkinPath(u"img_dialog_frame.bmp"), CString(), 0x11);
            StartWaitAnimation();
            m_Canvas->SetInputBarrier(m_SkinPicInfoBar);
            SetTimer(GPS_WAIT_TIMER_ID, kGpsWaitPeriodMs);
        }
        SetMode(MAP_MODE_CURRENT_POSITION);
        RepaintChanged();
    });
}

std::int32_t CDlgMainMap::OnGpsFixed(GpsFix fix) {
    std::int32_t goOn = 1;
    Guard([&] {
        if (m_FirstScreen == 0) {
            KillTimer(GPS_WAIT_TIMER_ID);
            CloseWaitPopup();
        } else {
            m_FirstScreen = 0;
        }
        m_MapCenter = fix.mapPoint;
        if (m_NaviState == NAVI_STATE_TRACKING) {
            SetMode(MAP_MODE_OPERATION);
            RedrawMapImage();
        } else {
            SetMode(MAP_MODE_SEARCHING);
            // Far goals on ordinary roads first are told that highways may be used. Without a goal (or, in a
            // demonstration, without a start) there is no distance to measure, and nothing is shown.
            MapPoint goal{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
            MapPoint start = fix.mapPoint;
            const bool haveGoal =
                m_GoalPoint && m_GoalPoint->QueryPoint(m_GoalPoint->GetCount() - 1, &goal) == 1;
            const bool haveStart =
                m_Demo == 0 ||
                (m_StartPoint && m_StartPoint->QueryPoint(m_StartPoint->GetCount() - 1, &start) == 1);
            if (haveGoal && haveStart && start.x != MAP_POINT_MISSING_X && m_NaviCond == NAVI_COND_NORMAL &&
                m_AutoHighwayUseDist <= m_Common->GetDistance(&goal, &start) * 0.001) {
                m_Canvas->SetInputBarrier(nullptr);
                ShowHighwayUseNotice();
                goOn = 0;
                return;
            }
        }
        m_Canvas->SetInputBarrier(nullptr);
        RepaintChanged();
    });
    return goOn;
}

void CDlgMainMap::OnCancelGpsWait() {
    m_Common->PlayClickSound();
    CloseWaitPopup();
    ResetGuidance();
    SetMode(MAP_MODE_SCROLL);
    RedrawMapImage();
    RepaintChanged();
}

void CDlgMainMap::OnClickCancelGpsWait(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnCancelGpsWait(); });
}
