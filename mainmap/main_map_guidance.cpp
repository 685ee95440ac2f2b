// Guidance control of the main map: starting guidance on a found route with its prompts, the reset that
// stops everything, position tracking without a route, the stop, back and resume buttons, leaving and
// regaining the guidance view, the offer to resume guidance that a restart interrupted (from the route saved
// at the start) and the two ends of guidance: arrival and the end of the demonstration drive.
//
// The resume marker END_NAVI_PROCESSING is "YES" while real guidance runs and "NO" once it has really ended,
// so that a power loss at any moment of guidance offers to resume it at the next start.
#include "common/config_file.h"
#include "common/safe_file_save.h"
#include "mainmap/dlg_main_map.h"
#include "platform/files/file_system.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_text.h"

namespace {

const CString kLastRoute = u"LastRouteData.dat";
const CString kLastWalkRoute = u"LastRouteWalkData.dat";
// On foot the goal counts as reached within this straight distance, in map units, or with less than this
// (metres) of the route left.
constexpr double kWalkArrivalDistance = 20.0;

} // namespace

// ---- Starting guidance

void CDlgMainMap::StartGuidance(BOOL withPrompts) {
    m_PanelOpen = 1;
    std::vector<GuideItem>().swap(m_GuideList);
    m_PassedGuideItem.pointIndex = -1;
    m_PanelKind = PANEL_NONE;
    m_ShowPanelButtons = 1;
    m_Engine->SetRouteVisible(1);
    if (HasRoute() == 1) {
        UpdateRouteShapes(m_ScaleNo);
        if (m_Engine->HasRoute() == 1 && m_Engine->GetRoutePointCount() > 0) {
            m_Engine->MakeRouteShapes(1.0, m_ZoomRouteShapes);
            m_ZoomRouteShapeCount = static_cast<int>(m_ZoomRouteShapes.size());
        }
    }
    SetMode(MAP_MODE_GUIDANCE);
    ShowGuidancePanel(FALSE);

    const char16_t* second = u"NAVI01.wav";
    if (m_Demo != 1) {
        EnterGuidanceState();
        m_ResumeState = RESUME_STATE_PENDING;
        if (CConfigFile* config = Config()) {
            config->SetString(u"END_NAVI_PROCESSING", u"YES");
            config->SetInt(u"NAVI_COND_MODEG", m_RouteKind);
        }
        SaveSettings();
        BackupSettings();
        SaveGuidedRoute(kLastRoute);
        m_SkinBtnNowPos->SetVisible(false);
        m_SkinBtnNaviEnd->SetVisible(true);
        m_SkinBtnResumeNavi->SetVisible(false);
        m_SkinBtnReqReroute->SetVisible(m_Rerouting != 1);
        if (m_GpsPoint.x != MAP_POINT_MISSING_X) {
            m_MapCenter = m_GpsPoint;
            RedrawMapImage();
            RepaintChanged();
        }
        TurnMapHeading(&m_MapHeading, 0.0);
        m_MapHeading = 0.0;
        if (m_MoveType == MOVE_TYPE_WALK) {
            SaveGuidedRoute(kLastWalkRoute);
            m_WalkRouteLoaded = 1;
            m_IconWalker->SetImages(m_IconFolder + u"img_walker.bmp", m_IconFolder + u"img_walker_mask.bmp");
            const CString mask = SkinPath(u"btn_walk_on_mask.bmp");
            m_SkinBtnWalkOn->SetImages(SkinPath(u"btn_walk_on2.bmp"), mask, SkinPath(u"btn_walk_on_dn.bmp"),
                                       mask);
            m_SkinBtnWalkOn->SetDirty(true);
        }
    } else {
        EnterDemoState();
        MapPoint first{0, 0};
        MapPoint next{0, 0};
        m_Engine->GetRoutePoint(0, &first);
        m_Engine->GetRoutePoint(1, &next);
        m_MapCenter = first;
        m_CarHeading = m_Common->GetBearing(&first, &next);
        if (m_MoveType == MOVE_TYPE_WALK) {
            MapPoint goal{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
            if (m_GoalPoint && m_GoalPointCount > 0)
                goal = m_GoalPoint->GetPoint(m_GoalPointCount - 1);
            CString text;
            FormatGuideDistance(text, m_Common->GetDistance(&first, &goal));
            m_SkinTxtGoalTime->SetText(text);
        }
        // A north-up map stays unturned.
        m_MapHeading = m_Revolve == 1 ? m_CarHeading : 0.0;
        RedrawMapImage();
        RepaintChanged();
        second = u"NAVI03.wav";
        if (m_MoveType == MOVE_TYPE_WALK) {
            SaveGuidedRoute(kLastWalkRoute);
            m_WalkRouteLoaded = 1;
            m_IconWalker->SetImages(m_IconFolder + u"img_walker.bmp", m_IconFolder + u"img_walker_mask.bmp");
        }
    }
    if (withPrompts == 1) {
        PlayPrompt(u"NAVI05.wav", true);
        if (m_MoveType == MOVE_TYPE_CAR)
            PlayPrompt(second, true);
        else if (m_MoveType == MOVE_TYPE_WALK)
            PlayPrompt(u"NAVI02.wav", true);
    }
}

void CDlgMainMap::SaveGuidedRoute(const CString& name) {
    const CString path = m_Common->GetTmpPath() + name;
    // A restart resumes the saved route towards the goal of the goal file, or searches anew from its start
    // and way points: a route whose points the flash did not take, or that it did not take itself, must
    // leave no earlier route to be resumed towards the earlier points, nor the new route towards them.
    if (!m_RoutePointsStored || m_Engine->SaveRoute(path) != 1)
        DeleteWithTemporaryTwin(path);
}

void CDlgMainMap::OnStartNavi() {
    m_Common->PlayClickSound();
    m_ScaleNo = m_SavedScaleNo;
    m_BirdView = m_SavedBirdView;
    m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
    ShowScaleText();
    m_Revolve = m_SavedRevolve;
    ApplyViewMode(m_BirdView, m_Revolve);
    AdoptSelectedRoute();
    StartGuidance(TRUE);
}

void CDlgMainMap::EnterNaviState(int state) {
    if (m_DrawnVehiclePos.x != MAP_POINT_MISSING_X)
        m_MapCenter = m_DrawnVehiclePos;
    m_DrawnHeading = -1.0;
    m_NaviState = state;
    m_DrawnVehiclePos.x = MAP_POINT_MISSING_X;
}

void CDlgMainMap::EnterGuidanceState() {
    EnterNaviState(NAVI_STATE_GUIDANCE);
}

void CDlgMainMap::EnterDemoState() {
    EnterNaviState(NAVI_STATE_DEMO);
}

// ---- Reset and tracking

void CDlgMainMap::ResetGuidance() {
    Guard([&] {
        Stop();
        m_Engine->EnableGpsPolling(1);
        EndWaitCursor();
        for (const UINT_PTR id :
             {GPS_WAIT_TIMER_ID, DEMO_STEP_TIMER_ID, SEARCH_WAIT_TIMER_ID, AUTO_HIDE_TIMER_ID})
            KillTimer(id);
        // The guide data of the route that ends: a new route looks up and announces everything again.
        m_LaneInfoKey = m_NextLaneInfoKey = m_DirectionInfoKey = m_CrossDirectionKey = -1;
        m_EnterImageKey = m_BranchImageKey = m_GradeImageKey = -1;
        m_SpokenLinkId = m_SpokenStep = -1;
        m_RoutePos = RoutePosition{0, 0.0};
        m_RoadNamePos = RoutePosition{-1, 0.0};
        m_RoadNamePoint = -1;
        m_CarMarkGrey = 0;
        // A running track log ends with the guidance and is kept.
        if (m_GpsLogRunning != 0) {
            m_GpsLog->StopLog(1);
            m_GpsLogRunning = 0;
        }
        m_ShowPanelButtons = 1;
        m_AutoHideRunning = 0;
        m_SkinBtnSubMenu->SetEnabled(true);
        for (CSkinControl* control :
             {static_cast<CSkinControl*>(m_SkinBtnDemoStop), static_cast<CSkinControl*>(m_SkinBtnDemoEnd),
              static_cast<CSkinControl*>(m_SkinBtnDemoSpeedChange)})
            control->SetVisible(false);
        m_SkinBtnNowPos->SetVisible(true);
        m_SkinBtnNaviEnd->SetVisible(false);
        m_SkinBtnResumeNavi->SetVisible(false);
        m_SkinBtnReqReroute->SetVisible(false);
        m_NaviState = NAVI_STATE_NONE;
        HideGuidancePanels();
        ClearGuidanceInfo(0);
        std::vector<GuideItem>().swap(m_GuideList);
        m_PassedGuideItem.pointIndex = -1;
        m_PanelKind = PANEL_NONE;
        m_SkinBtnTestNavi->SetVisible(false);
        m_SkinTxtGoalDist->SetVisible(false);
        m_SkinTxtGoalTime->SetVisible(false);
        const CString mask = SkinPath(u"btn_walk_on_mask.bmp");
        m_SkinBtnWalkOn->SetImages(SkinPath(u"btn_walk_on.bmp"), mask, SkinPath(u"btn_walk_on_dn.bmp"), mask);
        m_Engine->SetRouteVisible(0);
        m_Canvas->SetInputBarrier(nullptr);
        m_ResumeState = RESUME_STATE_NONE;
        EndPopupInput();
        CloseWaitPopup();
    });
}

void CDlgMainMap::ResetToTracking() {
    Guard([&] {
        g_ChosenPointName.Empty();
        g_ChosenPointText.Empty();
        m_DrawnHeading = -1.0;
        m_NaviState = NAVI_STATE_TRACKING;
        m_DrawnVehiclePos.x = MAP_POINT_MISSING_X;
        m_ShowPanelButtons = 1;
        m_NaviMenuOpen = 0;
        m_RerouteRequested = 0;
        StartPositionTracking(1);
    });
}

void CDlgMainMap::WriteGuidanceEnded() {
    CConfigFile* config = Config();
    if (config)
        config->SetString(u"END_NAVI_PROCESSING", u"NO");
    const bool saved = config && config->Save() == 1;
    const bool backedUp = BackupSettings();
    // A flash too full for the settings keeps the marker "YES" of the guidance: the next start would offer
    // it again. Removing the route it would resume needs no room.
    if ((!saved || !backedUp) && !DeleteWithTemporaryTwin(m_Common->GetTmpPath() + kLastRoute))
        TellUnsaved(CCommonServices::UnsavedKind::Settings);
}

void CDlgMainMap::EndResumableGuidance() {
    const CConfigFile* config = Config();
    if (!config || config->GetString(u"END_NAVI_PROCESSING") != CString(u"YES"))
        return;
    // The route goes whatever the marker does: guidance that goes on in this run (the goal flag dragged while
    // the map looks elsewhere) may write "YES" again, and must not lead a restart to the old goal.
    DeleteWithTemporaryTwin(m_Common->GetTmpPath() + kLastRoute);
    WriteGuidanceEnded();
}

// ---- The buttons

void CDlgMainMap::OnNowPos() {
    m_Common->PlayClickSound();
    if (m_AutoHideRunning != 0 && m_ShowPanelButtons == 1) {
        SetTimer(AUTO_HIDE_TIMER_ID, 10000);
        m_AutoHideRunning = 1;
    }
    if (m_NaviState == NAVI_STATE_GUIDANCE_AWAY) {
        // Back to the guidance, which goes on: the resume marker stays "YES".
        m_ShowPanelButtons = 1;
        m_NaviState = m_SavedNaviState;
        m_NaviMenuOpen = 0;
        EnterGuidanceState();
        if (m_SavedMapMode == MAP_MODE_CURRENT_POSITION)
            OnWaitForGps();
        m_SkinBtnNowPos->SetVisible(false);
        m_SkinBtnNaviEnd->SetVisible(true);
        m_SkinBtnResumeNavi->SetVisible(false);
        m_SkinBtnReqReroute->SetVisible(m_Rerouting != 1);
        SetMode(m_SavedMapMode);
        // The panel hidden while away shows again at once, not only with the next fix.
        ShowGuidancePanel(TRUE);
        RedrawMapImage();
        m_SkinMapImage->SetDirty(true);
        RepaintChanged();
        if (CConfigFile* config = Config())
            config->SetString(u"END_NAVI_PROCESSING", u"YES");
        SaveSettings();
        BackupSettings();
        return;
    }
    ResetGuidance();
    HideGuidancePanels();
    ResetToTracking();
    SetMode(MAP_MODE_CURRENT_POSITION);
    if (m_GpsPoint.x != MAP_POINT_MISSING_X) {
        m_MapCenter = m_GpsPoint;
        RedrawMapImage();
    }
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
    WriteGuidanceEnded();
}

void CDlgMainMap::OnClickBack(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        map->ResetGuidance();
        if (map->m_MapMode == MAP_MODE_ROUTE_INFO) {
            map->m_RouteKind = map->GetCheckedNaviCond();
            map->m_ScaleNo = map->m_SavedScaleNo;
            map->m_MapCenter = map->m_SavedMapCenter;
            map->m_BirdView = map->m_SavedBirdView;
            map->m_Revolve = map->m_SavedRevolve;
            map->m_Engine->SelectLayerSet(map->m_Night, map->m_ScaleNo);
            map->ShowScaleText();
            map->SetMode(MAP_MODE_ROUTE_CONDITION);
            map->RedrawMapImage();
        } else if (map->m_MapMode == MAP_MODE_ROUTE_CONDITION) {
            map->SetMode(MAP_MODE_SCROLL);
            map->RedrawMapImage();
            map->WriteGuidanceEnded();
        }
        map->RepaintChanged();
    });
}

void CDlgMainMap::LeaveGuidanceView() {
    if (m_NaviState != NAVI_STATE_GUIDANCE_AWAY) {
        m_SavedMapMode = m_MapMode;
        m_SavedNaviState = m_NaviState;
        m_NaviState = NAVI_STATE_GUIDANCE_AWAY;
    }
    HideGuidancePanels();
    m_SkinBtnNowPos->SetVisible(false);
    m_SkinBtnNaviEnd->SetVisible(false);
    m_SkinBtnResumeNavi->SetVisible(true);
    m_SkinBtnReqReroute->SetVisible(false);
    m_ShowPanelButtons = 1;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
}

void CDlgMainMap::PauseDemoGuidance() {
    m_NaviState = NAVI_STATE_DEMO_PAUSED;
    HideGuidancePanels();
    m_ShowPanelButtons = 1;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
}

// ---- Resuming after a restart

void CDlgMainMap::AskResumeGuidance() {
    const CString mask = LangSkinPath(u"btn_menu3_mask.bmp");
    ShowConfirmPopup(
        400, 230, CString(), u"\n前回の案内が中断されています\n案内を継続しますか？",
        SkinPopupButton{LangSkinPath(u"btn_dialog_ok.bmp"), LangSkinPath(u"btn_dialog_ok_dn.bmp"), mask,
                        &CDlgMainMap::OnClickResumeYes},
        SkinPopupButton{},
        SkinPopupButton{LangSkinPath(u"btn_dialog_cancel.bmp"), LangSkinPath(u"btn_dialog_cancel_dn.bmp"),
                        mask, &CDlgMainMap::OnClickResumeNo},
        SkinPath(u"img_dialog_frame.bmp"), CString(), 0x11);
}

void CDlgMainMap::OnResumeAccepted() {
    m_Common->PlayClickSound();
    HideConfirmPopup();
    m_Engine->LoadRoute(m_Common->GetTmpPath() + kLastRoute);
    if (HasRoute() == 1)
        UpdateRouteShapes(m_ScaleNo);
    m_NaviState = NAVI_STATE_RESUMING;
    ResumeGuidance();
    RepaintChanged();
}

void CDlgMainMap::OnResumeDeclined() {
    m_Common->PlayClickSound();
    HideConfirmPopup();
    ResetToTracking();
    WriteGuidanceEnded();
    m_MapMode = MAP_MODE_CURRENT_POSITION;
    RepaintChanged();
}

void CDlgMainMap::OnResumeCheck(std::int32_t onRoute) {
    Guard([&] {
        if (onRoute == 1) {
            ContinueResumedGuidance();
            if (m_GpsPoint.x != MAP_POINT_MISSING_X)
                m_MapCenter = m_GpsPoint;
        } else {
            ResetGuidance();
            m_NaviState = NAVI_STATE_RESUME_SEARCH;
            m_RouteKind = Config() ? Config()->GetInt(u"NAVI_COND_MODEG") : NAVI_COND_RECOMMEND;
            StartRouteRequest(m_RouteKind, TRUE);
        }
        RedrawMapImage();
        RepaintChanged();
    });
}

// ---- The end of guidance

void CDlgMainMap::OnGuidanceEnded(std::int32_t kind, std::int32_t, MatchedPosition*) {
    Guard([&] {
        int mode = MAP_MODE_OPERATION;
        if (kind == GUIDANCE_KIND_TEST_RUN) {
            PlayPrompt(u"navi65.wav", false);
            ResetGuidance();
            mode = MAP_MODE_SCROLL;
        } else {
            if (CConfigFile* config = Config()) {
                config->SetInt(u"LAST_VIEW_X", m_MapCenter.x);
                config->SetInt(u"LAST_VIEW_Y", m_MapCenter.y);
            }
            PlayPrompt(u"navi63.wav", true);
            PlayPrompt(u"navi89.wav", false);
            HideGuidancePanels();
            ResetGuidance();
            ResetToTracking();
        }
        SetMode(mode);
        WriteGuidanceEnded();
        RedrawMapImage();
        RepaintChanged();
    });
}

int CDlgMainMap::CheckWalkArrival(const MatchedPosition* matched) {
    MapPoint goal{0, 0};
    const bool nearGoal = m_GoalPoint && m_GoalPointCount >= 1 &&
                          m_GoalPoint->QueryPoint(m_GoalPointCount - 1, &goal) &&
                          m_Common->GetDistance(&goal, &matched->point) < kWalkArrivalDistance;
    // A goal off the walkable ways is reached where its route ends, as by car: the walker has been placed
    // on the route (the point of it nearest them) and little of it is left.
    const double remaining = GetRoutePosition().index != -1 ? GetRemainingDistance() : -1.0;
    const bool atRouteEnd = remaining >= 0.0 && remaining < kWalkArrivalDistance;
    if (!nearGoal && !atRouteEnd)
        return 0;
    if (CConfigFile* config = Config()) {
        config->SetInt(u"LAST_VIEW_X", m_MapCenter.x);
        config->SetInt(u"LAST_VIEW_Y", m_MapCenter.y);
    }
    PlayPrompt(u"navi63.wav", true);
    HideGuidancePanels();
    ResetGuidance();
    ResetToTracking();
    SetMode(MAP_MODE_OPERATION);
    WriteGuidanceEnded();
    return 1;
}

// ---- Callbacks

void CDlgMainMap::OnClickStartNavi(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnStartNavi(); });
}

void CDlgMainMap::OnClickNowPos(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNowPos(); });
}

void CDlgMainMap::OnClickResumeYes(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnResumeAccepted(); });
}

void CDlgMainMap::OnClickResumeNo(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnResumeDeclined(); });
}
