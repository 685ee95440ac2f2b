// The guidance panel on the screen: the one dispatcher that (re)draws the panel chosen for the position,
// the hiding of every guidance control, the goal line (arrival clock, remaining distance, current road)
// followed by the voice prompt, the open and close buttons of the three panel groups (and the callbacks of
// the highway list's page buttons) and the expiry of the temporary scale grid.
#include "mainmap/dlg_main_map.h"
#include "platform/base/number_parse.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

// The road label and the road-number marks.
constexpr int kRoadLabelX = 152;
// Label and mark share this width: UpdateGoalInfo moves the label right by the mark's width and
// narrows it by as much, so the right edge stays at 437.
constexpr int kRoadLabelWidth = 285;

} // namespace

// Runs one update in a fixed order: guide items, route position, panel choice, drawing. The choice
// and the distances on the panel both read m_RoutePos, so it has to be fresh before either.
// Outside guidance and demo no panel is chosen, and the present one is shown without a rebuild.
BOOL CDlgMainMap::UpdateGuidanceDisplay(int phase) {
    UpdateGuideItems(phase);
    m_RoutePos = GetRoutePosition();
    BOOL changed = FALSE;
    if (m_NaviState == NAVI_STATE_GUIDANCE || m_NaviState == NAVI_STATE_DEMO)
        changed = SelectGuidancePanel(phase);
    ShowGuidancePanel(changed);
    return changed;
}

// With refresh set, everything is hidden and built anew; without it, the controls in place are
// brought up to date. Every path that draws ends in UpdateGoalInfo, which also chooses the voice
// prompt.
void CDlgMainMap::ShowGuidancePanel(BOOL refresh) {
    // Cleared on each call, so a prompt from an earlier update cannot be played again when no new
    // one is chosen. What was already spoken is remembered separately in m_SpokenStep and
    // m_SpokenLinkId.
    m_LastVoice.Empty();
    m_VoiceStep = -1;
    if (m_MapMode != MAP_MODE_GUIDANCE)
        return;
    if (refresh == TRUE) {
        // Hiding comes first because it also hides the open and close buttons that the next call
        // brings back.
        HideGuidancePanels();
        ShowPanelButtons(m_ShowPanelButtons);
    }
    // A rebuild has already hidden the old panel at this point, but no goal line is written and no
    // prompt is spoken in these two states.
    if (m_NaviState == NAVI_STATE_DEMO_PAUSED || m_NaviState == NAVI_STATE_GUIDANCE_AWAY)
        return;
    // Without a panel the goal line still has to move on.
    if (m_PanelKind == PANEL_NONE || m_GuideList.empty()) {
        UpdateGoalInfo();
        return;
    }
    if (m_OnHighway == 1) {
        // A closed panel draws nothing on the highway; the crossing kinds draw nothing there either.
        if (m_PanelOpen == 1) {
            if (m_PanelKind == PANEL_JCT_BOARD)
                ShowJctInfoBoard(refresh);
            else if (m_PanelKind == PANEL_HIGHWAY_LIST)
                ShowHighWayInfo(refresh);
            else if (m_PanelKind == PANEL_JCT_PICTURE)
                ShowJctPicture(refresh);
        }
        UpdateGoalInfo();
        return;
    }
    // With the entrance picture switched off, the enlarged crossing stands in. The change is kept
    // in the member, so SelectGuidancePanel no longer finds the entrance panel in place at the
    // next update and goes on to its later rules.
    if (m_ShowHighwayEnter == 0 && m_PanelKind == PANEL_HIGHWAY_ENTRANCE)
        m_PanelKind = PANEL_CROSS_ZOOM;
    switch (m_PanelKind) {
    case PANEL_CROSS:
        ShowCrossPanel(refresh);
        break;
    case PANEL_CROSS_ZOOM:
        ShowCrossZoomPanel(refresh);
        break;
    case PANEL_CROSS_SCHEMATIC:
        ShowCrossSchematicPanel(refresh);
        break;
    case PANEL_HIGHWAY_ENTRANCE:
        ShowHighWayEnterPanel(refresh);
        break;
    case PANEL_GRADE_SEPARATION:
        ShowGradePanel(refresh);
        break;
    default:
        break;
    }
    UpdateGoalInfo();
}

// Hides the controls of all panel kinds at once, so the caller need not know which one was up.
void CDlgMainMap::HideGuidancePanels() {
    // Also called while the screen's controls are still being made (guidance reset at start).
    if (!m_SkinMapImage)
        return;
    if (p_clsImgOrbis)
        p_clsImgOrbis->SetVisible(false);
    // Emptying the label and zeroing the shown number makes the comparison in UpdateGoalInfo fail
    // for a road with a name or number, and that is what brings the label and its mark back after
    // a rebuild.
    m_SkinTxtNowRoadName->SetVisible(false);
    m_SkinTxtNowRoadName->SetText(CString());
    m_ShownRoadNo = 0;
    std::vector<CSkinControl*> controls = {
        m_SkinPicKokudoMark,    m_SkinPicKendoMark,     m_SkinImgCrossLaneInfo,  m_SkinPicCrossRoadName,
        m_SkinPicCrossDist,     m_SkinImgNextLaneInfo,  m_SkinPicNextDist,       m_SkinPicCrossInfo,
        m_SkinPicNextCrossInfo, m_SkinBtnOpenCrossInfo, m_SkinBtnCloseCrossInfo, m_SkinImgCrossZoom,
        m_SkinImgBoard,         m_SkinPicMapInfoSep};
    // The highway list has three rows of six controls.
    for (int i = 0; i < 3; ++i) {
        controls.insert(controls.end(),
                        {m_SkinPicHighWayFacilitiesInfo[i], m_SkinPicHighWayFacilitiesArrow[i],
                         m_SkinPicHighWayFacilitiesType[i], m_SkinTxtHighWayFacilitiesDist[i],
                         m_SkinTxtHighWayFacilitiesName[i], m_SkinTxtHighWayFacilitiesTime[i]});
    }
    controls.insert(controls.end(),
                    {m_SkinPicHighWayJctImgInfo, m_SkinPicHighWayJctInfo, m_SkinTxtHighWayJctInfoName,
                     m_SkinTxtHighWayJctInfoDist, m_SkinBtnPrevHighWayInfo, m_SkinBtnNextHighWayInfo,
                     m_SkinBtnNowHighWayInfo, m_SkinBtnOpenHighWayInfo, m_SkinBtnCloseHighWayInfo,
                     m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo, m_SkinImgDirectR, m_SkinImgDirectL,
                     m_SkinImgDirectC, m_SkinCrossDialog, m_SkinHighWayDialog, m_SkinJctDialog,
                     m_SkinPicHighWayInfoEnter});
    for (CSkinControl* control : controls) {
        // An entry may be null while the screen is being built, and is skipped.
        if (control != nullptr)
            control->SetVisible(false);
    }
}

// Writes arrival time, remaining distance and current road, then hands over to the voice prompt.
// The road label and marks are touched only when what they show differs from the current road.
void CDlgMainMap::UpdateGoalInfo() {
    std::int64_t now = 0;
    GetNowTime(&now);
    // The demo leaves the arrival clock alone.
    if (m_NaviState != NAVI_STATE_DEMO) {
        // Until a fix is placed on the route (a new search, or a car still driving to where its route
        // begins) the time left is the whole route's, so the clock moves on with the time and does not
        // keep the previous route's arrival.
        const RoutePosition from = m_RoutePos.index != -1 ? m_RoutePos : RoutePosition{0, 0.0};
        CTimeSpan remaining;
        m_Engine->GetRemainingTime(&remaining, from);
        // The time left is added in seconds: 5400 seconds remaining puts the clock an hour and a
        // half past now.
        m_SkinTxtGoalTime->SetText(ClockText(now + remaining.GetTotalSeconds()));
        m_SkinTxtGoalTime->SetVisible(true);
    }
    const double remaining = GetRemainingDistance();
    // A negative distance means there is none to show, and the text from before stays.
    if (remaining >= 0.0) {
        m_SkinTxtGoalDist->SetVisible(true);
        CString text;
        FormatGuideDistance(text, remaining);
        m_SkinTxtGoalDist->SetText(text);
        // On foot the time field shows the distance between the walker and the last goal point
        // instead of the clock. It has to come after the clock was written, because it overwrites
        // the same control.
        if (m_MoveType == MOVE_TYPE_WALK && m_GoalPoint && m_GoalPoint->GetCount() > 0) {
            MapPoint goal = m_GoalPoint->GetPoint(m_GoalPoint->GetCount() - 1);
            // In the demo the map centre stands for the walker, as there the position does not
            // come from a fix.
            MapPoint from = m_Demo == 1 ? m_MapCenter : GetLastFix().mapPoint;
            FormatGuideDistance(text, m_Common->GetDistance(&from, &goal));
            m_SkinTxtGoalTime->SetText(text);
        }
    }
    // The number is read back from the mark itself; _wtoi gives 0 for an empty text, so a mark not
    // yet filled differs from any numbered road.
    const int kokudoNo = _wtoi(m_SkinPicKokudoMark->GetText().GetString());
    const int kendoNo = _wtoi(m_SkinPicKendoMark->GetText().GetString());
    // Both the controls and the remembered values are compared, because HideGuidancePanels may
    // have emptied the label while the road stayed the same.
    const bool stale =
        m_SkinTxtNowRoadName->GetText() != m_RoadName || (m_RoadClass == 1 && kokudoNo != m_RoadNo) ||
        ((m_RoadClass == 2 || m_RoadClass == 4) && kendoNo != m_RoadNo) || m_RoadName != m_ShownRoadName ||
        m_RoadNo != m_ShownRoadNo || m_RoadClass != m_ShownRoadClass;
    if (stale) {
        m_ShownRoadName = m_RoadName;
        m_ShownRoadNo = m_RoadNo;
        m_ShownRoadClass = m_RoadClass;
        int x = kRoadLabelX;
        int width = kRoadLabelWidth;
        // Both marks go first, so a change from class 1 to class 2 does not leave the former mark
        // standing.
        m_SkinPicKokudoMark->SetVisible(false);
        m_SkinPicKendoMark->SetVisible(false);
        if (m_RoadNo != 0 && (m_RoadClass == 1 || m_RoadClass == 2 || m_RoadClass == 4)) {
            // Class 1 uses one mark, classes 2 and 4 share the other. A road of another class, or
            // with number 0, shows its name alone over the full width.
            CSkinPicture* mark = m_RoadClass == 1 ? m_SkinPicKokudoMark : m_SkinPicKendoMark;
            CString number;
            number.Format(u"%d", static_cast<int>(m_RoadNo));
            mark->SetText(number);
            mark->SetVisible(true);
            // A mark 30 pixels wide moves the label from 152 to 182 and cuts its width from 285 to
            // 255.
            x += mark->GetWidth();
            width -= mark->GetWidth();
        }
        m_SkinTxtNowRoadName->SetX(x);
        m_SkinTxtNowRoadName->SetWidth(width);
        m_SkinTxtNowRoadName->SetText(m_RoadName);
        m_SkinTxtNowRoadName->SetVisible(true);
    }
    ChooseVoicePrompt();
}

// Common to the six open and close buttons. m_PanelOpen has to change before the panel is shown,
// since ShowGuidancePanel decides by it whether a highway panel draws anything.
void CDlgMainMap::PressPanelButton(int open, CSkinButton* pressed, CSkinButton* partner, BOOL refresh) {
    m_PanelOpen = open;
    // Swaps the button for its opposite. With refresh set, ShowGuidancePanel hides both again and
    // leaves them to ShowPanelButtons.
    pressed->SetVisible(false);
    partner->SetVisible(true);
    // The buttons stay up for another ten seconds, when they were going to hide.
    RestartAutoHide();
    // This passes through the voice choice too, but a prompt already spoken for this point and
    // step is not repeated.
    ShowGuidancePanel(refresh);
    // The visible map area changes with the panel.
    RedrawMapImage();
    RepaintChanged();
}

// The crossing buttons pass FALSE: the panel is updated in place, without first hiding every
// guidance control.
void CDlgMainMap::OpenCrossInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(1, m_SkinBtnOpenCrossInfo, m_SkinBtnCloseCrossInfo, FALSE);
}
void CDlgMainMap::CloseCrossInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(0, m_SkinBtnCloseCrossInfo, m_SkinBtnOpenCrossInfo, FALSE);
}
// The highway buttons ask for a rebuild, in contrast to the crossing ones.
void CDlgMainMap::OpenHighWayInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(1, m_SkinBtnOpenHighWayInfo, m_SkinBtnCloseHighWayInfo, TRUE);
}
// The rebuild is what removes the list: a closed panel draws nothing on the highway, so its old
// rows would otherwise stay on the screen.
void CDlgMainMap::CloseHighWayInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(0, m_SkinBtnCloseHighWayInfo, m_SkinBtnOpenHighWayInfo, TRUE);
}
void CDlgMainMap::OpenJctInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(1, m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo, TRUE);
}
// As with the facility list, the board disappears through the rebuild, not through a drawing call.
void CDlgMainMap::CloseJctInfo() {
    m_Common->PlayClickSound();
    PressPanelButton(0, m_SkinBtnCloseJctInfo, m_SkinBtnOpenJctInfo, TRUE);
}

// Does nothing when the grid is not up, so it may be called more than once.
void CDlgMainMap::CloseTempPanel() {
    if (m_ScaleGridShown == 0)
        return;
    // Stopped first, so that a grid closed before its time leaves no timer behind to fire later.
    KillTimer(TEMP_PANEL_TIMER_ID);
    m_ScaleGridShown = 0;
    // Setting the present mode again restores the controls that belong to it; the flag is already
    // clear by then.
    SetMode(m_MapMode);
}

// Needs the nine buttons to exist, as their pointers are used without a test.
void CDlgMainMap::RegisterPanelButtons() {
    m_SkinBtnOpenCrossInfo->SetClickCallback(&CDlgMainMap::OnClickOpenCrossInfo, -1);
    m_SkinBtnCloseCrossInfo->SetClickCallback(&CDlgMainMap::OnClickCloseCrossInfo, -1);
    m_SkinBtnOpenHighWayInfo->SetClickCallback(&CDlgMainMap::OnClickOpenHighWayInfo, -1);
    m_SkinBtnCloseHighWayInfo->SetClickCallback(&CDlgMainMap::OnClickCloseHighWayInfo, -1);
    m_SkinBtnOpenJctInfo->SetClickCallback(&CDlgMainMap::OnClickOpenJctInfo, -1);
    m_SkinBtnCloseJctInfo->SetClickCallback(&CDlgMainMap::OnClickCloseJctInfo, -1);
    m_SkinBtnNextHighWayInfo->SetClickCallback(&CDlgMainMap::OnClickNextHighWayInfo, -1);
    m_SkinBtnPrevHighWayInfo->SetClickCallback(&CDlgMainMap::OnClickPrevHighWayInfo, -1);
    m_SkinBtnNowHighWayInfo->SetClickCallback(&CDlgMainMap::OnClickNowHighWayInfo, -1);
}

// Makes the static function a skin button can call and passes the click on to the member through
// Guard. The cast is unchecked and holds because these buttons are owned by the main map.
#define MAIN_MAP_PANEL_BUTTON(Callback, Member)                                                              \
    void CDlgMainMap::Callback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {                          \
        auto* map = static_cast<CDlgMainMap*>(owner);                                                        \
        map->Guard([map] { map->Member(); });                                                                \
    }
MAIN_MAP_PANEL_BUTTON(OnClickOpenCrossInfo, OpenCrossInfo)
MAIN_MAP_PANEL_BUTTON(OnClickCloseCrossInfo, CloseCrossInfo)
MAIN_MAP_PANEL_BUTTON(OnClickOpenHighWayInfo, OpenHighWayInfo)
MAIN_MAP_PANEL_BUTTON(OnClickCloseHighWayInfo, CloseHighWayInfo)
MAIN_MAP_PANEL_BUTTON(OnClickOpenJctInfo, OpenJctInfo)
MAIN_MAP_PANEL_BUTTON(OnClickCloseJctInfo, CloseJctInfo)
#undef MAIN_MAP_PANEL_BUTTON
