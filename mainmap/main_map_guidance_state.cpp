// The guidance state changes that the map's taps and screen hand-offs make: everything stopped, back to
// following the position, and the guidance view left (real guidance) or paused (demonstration) while the
// map shows another place.
#include "mainmap/dlg_main_map.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_text.h"

// Each function here moves m_NaviState to a new value and sets the panel flags and auto-hide timer
// to match. ResetGuidance ends in NAVI_STATE_NONE, so a caller that goes back to following the
// position runs ResetToTracking after it; the other order would wipe the tracking state. No
// function here calls SetMode or repaints, which is left to the caller.
void CDlgMainMap::ResetGuidance() {
    Stop();
    m_Engine->EnableGpsPolling(1);
    for (const UINT_PTR id :
         {GPS_WAIT_TIMER_ID, DEMO_STEP_TIMER_ID, SEARCH_WAIT_TIMER_ID, AUTO_HIDE_TIMER_ID})
        KillTimer(id);
    m_CarMarkGrey = 0;
    // The flag is cleared with the stop, so a second reset in a row does not stop the log again.
    if (m_GpsLogRunning != 0) {
        m_GpsLog->StopLog(1);
        m_GpsLogRunning = 0;
    }
    m_ShowPanelButtons = 1;
    m_AutoHideRunning = 0;
    m_SkinBtnSubMenu->SetEnabled(true);
    for (CSkinButton* button :
         {m_SkinBtnDemoStop, m_SkinBtnDemoEnd, m_SkinBtnDemoSpeedChange, m_SkinBtnNaviEnd,
          m_SkinBtnResumeNavi, m_SkinBtnReqReroute, m_SkinBtnTestNavi})
        button->SetVisible(false);
    m_SkinBtnNowPos->SetVisible(true);
    m_NaviState = NAVI_STATE_NONE;
    m_PanelKind = PANEL_NONE;
    m_SkinTxtGoalDist->SetVisible(false);
    m_SkinTxtGoalTime->SetVisible(false);
    CString image, mask, pressed;
    GetSkinBitmapPath(&image, u"btn_walk_on.bmp");
    GetSkinBitmapPath(&mask, u"btn_walk_on_mask.bmp");
    GetSkinBitmapPath(&pressed, u"btn_walk_on_dn.bmp");
    m_SkinBtnWalkOn->SetImages(image, mask, pressed, mask);
    m_Engine->SetRouteVisible(0);
    if (m_Canvas)
        m_Canvas->SetInputBarrier(nullptr);
    m_ResumeState = RESUME_STATE_NONE;
    EndPopupInput();
    CloseWaitPopup();
}

void CDlgMainMap::ResetToTracking() {
    g_ChosenPointName.Empty();
    g_ChosenPointText.Empty();
    m_NaviState = NAVI_STATE_TRACKING;
    m_ShowPanelButtons = 1;
    m_NaviMenuOpen = 0;
    StartPositionTracking(1);
}

void CDlgMainMap::LeaveGuidanceView() {
    // Only the first call saves. The caller switches to scroll mode afterwards, so saving again
    // while away would replace the guidance mode and state to return to with scroll mode and the
    // away state.
    if (m_NaviState != NAVI_STATE_GUIDANCE_AWAY) {
        m_SavedMapMode = m_MapMode;
        m_SavedNaviState = m_NaviState;
        m_NaviState = NAVI_STATE_GUIDANCE_AWAY;
    }
    m_SkinBtnNowPos->SetVisible(false);
    m_SkinBtnNaviEnd->SetVisible(false);
    m_SkinBtnResumeNavi->SetVisible(true);
    m_SkinBtnReqReroute->SetVisible(false);
    m_ShowPanelButtons = 1;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
}

// Unlike LeaveGuidanceView this saves no mode or state, so repeating it changes nothing more.
void CDlgMainMap::PauseDemoGuidance() {
    m_NaviState = NAVI_STATE_DEMO_PAUSED;
    m_ShowPanelButtons = 1;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
}
