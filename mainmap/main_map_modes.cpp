// The eight screen modes: each a fixed arrangement of the control set, followed by four groups that follow
// the dialog's flags rather than the mode (scale grid, status controls, navigation menu, panel buttons).
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"
#include "skin/skin_toggle.h"

namespace {

// The sub-menu button's state in a layout.
enum class SubMenu { Unchanged, Enabled, Disabled };

// Unchanged lets a layout keep whatever enabled state an earlier mode or handler gave the button.
void SetEnabledBy(CSkinButton* button, SubMenu state) {
    if (state != SubMenu::Unchanged)
        button->SetEnabled(state == SubMenu::Enabled);
}

} // namespace

// The mode picks one layout, and the dialog's flags then adjust the groups that the layouts leave
// open. Everything below relies on the controls being there, since none of the pointers is
// checked.
void CDlgMainMap::SetMode(int mode) {
    Guard([&] {
        // Stored before anything is laid out, because ShowPanelButtons reads m_MapMode at the end
        // of this same call.
        m_MapMode = mode;
        // The cast turns a negative mode into a very large number, so one comparison catches both
        // ends: -1 becomes 4294967295 and returns. The controls then stay as they are, while
        // m_MapMode already holds the value passed in.
        if (static_cast<unsigned>(mode) > MAP_MODE_GUIDANCE)
            return;
        switch (mode) {
        case MAP_MODE_SCROLL:
            ApplyLayoutScroll();
            break;
        case MAP_MODE_ROUTE_CONDITION:
            ApplyLayoutRouteCondition();
            break;
        case MAP_MODE_DIALOG:
            ApplyLayoutDialog();
            break;
        case MAP_MODE_OPERATION:
            ApplyLayoutOperation();
            break;
        case MAP_MODE_CURRENT_POSITION:
        case MAP_MODE_SEARCHING:
            ApplyLayoutCurrentPosition();
            break;
        case MAP_MODE_ROUTE_INFO:
            ApplyLayoutRouteInfo();
            break;
        default:
            ApplyLayoutGuidance();
            break;
        }
        // These calls have to follow the layout. ApplyLayoutCommon has just hidden every scale
        // button, and ShowScaleGrid brings them back when m_ScaleGridShown is 1; the other way
        // round an open grid would vanish at each mode change.
        ShowScaleGrid(m_ScaleGridShown);
        ShowStatusControls(m_ShowPanelButtons);
        ShowNaviMenu(m_NaviMenuOpen);
        ShowPanelButtons(m_ShowPanelButtons);
    });
}

// ---- Pieces shared by the layouts

void CDlgMainMap::PaintOperationBackground(int width, int height, COLORREF colour, bool line) {
    // Without a drawing context nothing is painted and the control is not marked dirty.
    CDC* dc = m_SkinOperationBg->GetDrawDC();
    if (dc == nullptr)
        return;
    dc->FillSolidRect(0, 0, width, height, colour);
    if (line) {
        CPen pen(PS_SOLID, 2, 0xFFFFFF);
        CPen* old = dc->SelectObject(&pen);
        // The separator spans the full 376 pixels of the route condition background, the one
        // layout that asks for a line, and divides its 216 rows at 156.
        dc->MoveTo(0, 156);
        dc->LineTo(376, 156);
        // The earlier pen goes back in before the local one is destroyed, since a GDI pen must not
        // be deleted while a device context still has it selected.
        dc->SelectObject(old);
    }
    m_SkinOperationBg->SetDirty(true);
}

// A speed of 4 reads "x4".
CString CDlgMainMap::DemoSpeedText() const {
    return CString(FormatText(u"x%d", m_DemoSpeed));
}

void CDlgMainMap::ShowDemoButtons(bool show) {
    // The label is refreshed just when the buttons appear, so a speed changed while they were
    // hidden is picked up here.
    if (show)
        m_SkinBtnDemoSpeedChange->SetText(DemoSpeedText());
    m_SkinBtnDemoStop->SetVisible(show);
    m_SkinBtnDemoEnd->SetVisible(show);
    m_SkinBtnDemoSpeedChange->SetVisible(show);
}

// What every layout sets the same way: the map shown, the back button and the scale grid hidden, and the two
// panels and the goal group as the mode wants them.
void CDlgMainMap::ApplyLayoutCommon(bool goalGroup, BOOL conditionPanel, BOOL routeInfoPanel) {
    m_SkinMapImage->SetVisible(true);
    m_SkinBtnBack->SetVisible(false);
    // Hidden for the moment only: SetMode calls ShowScaleGrid after the layout and decides their
    // final state.
    for (CSkinToggle* scale : m_SkinBtnSetScale)
        scale->SetVisible(false);
    ShowRouteConditionPanel(conditionPanel);
    ShowRouteInfoPanel(routeInfoPanel);
    // The casts give the list a single element type. Pictures and texts are different classes, and
    // a braced list of mixed pointers would not compile in a range-for.
    for (CSkinControl* goal :
         {static_cast<CSkinControl*>(m_SkinPicGoalDist), static_cast<CSkinControl*>(m_SkinPicGoalTime),
          static_cast<CSkinControl*>(m_SkinTxtGoalDist), static_cast<CSkinControl*>(m_SkinTxtGoalTime)})
        goal->SetVisible(goalGroup);
}

void CDlgMainMap::ApplyLayoutScroll() {
    m_SkinOperationBg->SetVisible(false);
    // In any other navigation state the sub-menu button keeps the state it had before scrolling
    // began.
    if (m_NaviState == NAVI_STATE_DEMO_PAUSED || m_NaviState == NAVI_STATE_GUIDANCE_AWAY)
        SetEnabledBy(m_SkinBtnSubMenu, SubMenu::Enabled);
    ApplyLayoutCommon(false, 0, 0);
    // Only a paused demonstration keeps its stop, end and speed buttons while the map is scrolled.
    ShowDemoButtons(m_NaviState == NAVI_STATE_DEMO_PAUSED);
}

void CDlgMainMap::ApplyLayoutRouteCondition() {
    // The panel ends at x = 424 + 376 = 800. Its width and height are repeated in the paint call
    // below, so change both together or part of the background stays unpainted.
    m_SkinOperationBg->SetRect(424, 77, 376, 216);
    PaintOperationBackground(376, 216, m_NaviBackColor, true);
    m_SkinOperationBg->SetVisible(true);
    SetEnabledBy(m_SkinBtnSubMenu, SubMenu::Disabled);
    ApplyLayoutCommon(false, 1, 0);
    ShowDemoButtons(false);
}

void CDlgMainMap::ApplyLayoutDialog() {
    m_SkinOperationBg->SetRect(192, 42, 294, 188);
    PaintOperationBackground(294, 188, m_NaviBackColor, false);
    m_SkinOperationBg->SetVisible(true);
    // No other layout here gives the canvas an input barrier. This one also leaves the sub-menu
    // button's enabled state alone.
    m_Canvas->SetInputBarrier(m_SkinOperationBg);
    ApplyLayoutCommon(false, 0, 0);
    ShowDemoButtons(false);
}

void CDlgMainMap::ApplyLayoutOperation() {
    m_SkinOperationBg->SetVisible(false);
    SetEnabledBy(m_SkinBtnSubMenu, SubMenu::Enabled);
    ApplyLayoutCommon(false, 0, 0);
    ShowDemoButtons(false);
}

void CDlgMainMap::ApplyLayoutCurrentPosition() {
    m_SkinOperationBg->SetRect(424, 77, 376, 216);
    m_SkinOperationBg->SetVisible(false);
    // This layout serves both the current position and the searching mode. With m_FirstScreen at 1
    // the sub-menu button keeps its state; otherwise it is disabled.
    SetEnabledBy(m_SkinBtnSubMenu, m_FirstScreen == 1 ? SubMenu::Unchanged : SubMenu::Disabled);
    ApplyLayoutCommon(false, 0, 0);
    ShowDemoButtons(false);
}

void CDlgMainMap::ApplyLayoutRouteInfo() {
    m_SkinOperationBg->SetRect(586, 228, 214, 199);
    // A fixed colour instead of m_NaviBackColor. COLORREF keeps red in the low byte, so 0x401D11
    // is red 17, green 29, blue 64, a dark blue.
    PaintOperationBackground(214, 199, 0x401D11, false);
    m_SkinOperationBg->SetVisible(true);
    SetEnabledBy(m_SkinBtnSubMenu, SubMenu::Disabled);
    ApplyLayoutCommon(false, 0, 1);
    ShowDemoButtons(false);
}

void CDlgMainMap::ApplyLayoutGuidance() {
    m_SkinOperationBg->SetVisible(false);
    SetEnabledBy(m_SkinBtnSubMenu, SubMenu::Disabled);
    // The one layout that shows the goal group. It has to run before the check at the end, because
    // it makes all four goal controls visible and would bring back an arrival time hidden earlier.
    ApplyLayoutCommon(true, 0, 0);
    const bool demo = m_NaviState == NAVI_STATE_DEMO;
    ShowDemoButtons(demo);
    // A car demonstration shows the goal distance but no arrival time.
    if (demo && m_MoveType != MOVE_TYPE_WALK)
        m_SkinTxtGoalTime->SetVisible(false);
}

// ---- The panels of the layouts

void CDlgMainMap::ShowRouteConditionPanel(BOOL show) {
    // Only the value 1 shows this panel; any other non-zero value hides it. ShowRouteInfoPanel
    // differs, as it takes every non-zero value as "show".
    const bool shown = show == 1;
    for (CSkinControl* control : {static_cast<CSkinControl*>(m_SkinPicNaviCondBack),
                                  static_cast<CSkinControl*>(m_SkinBtnNaviCondStart),
                                  static_cast<CSkinControl*>(m_SkinBtnNaviCondGoal),
                                  static_cast<CSkinControl*>(m_SkinBtnNaviCondDemo),
                                  static_cast<CSkinControl*>(m_SkinBtnNaviCondReal),
                                  static_cast<CSkinControl*>(m_SkinBtnNaviCondCancel)})
        control->SetVisible(shown);
    // The pictures and enabled states are renewed even when the panel is being hidden. Every
    // layout comes through here, so they follow m_MoveType at each mode change.
    const CString lang = m_Common->GetLanguagePrefix();
    CString image, pressed, mask;
    GetSkinBitmapPath(&mask, u"btn_navi_real_mask.bmp");
    const bool walk = m_MoveType == MOVE_TYPE_WALK;
    GetSkinBitmapPath(&image, lang + (walk ? u"btn_navi_real_walk.bmp" : u"btn_navi_real.bmp"));
    GetSkinBitmapPath(&pressed, lang + (walk ? u"btn_navi_real_walk_dn.bmp" : u"btn_navi_real_dn.bmp"));
    // One mask without a language prefix serves both the normal and the pressed picture, so the
    // walking and driving pictures of every language have to share its outline.
    m_SkinBtnNaviCondReal->SetImages(image, mask, pressed, mask);
    m_SkinBtnNaviCondReal->SetDirty(true);
    // On foot these three conditions cannot be picked; the recommended and the distance condition
    // stay available.
    m_SkinBtnNaviCondNormal->SetEnabled(!walk);
    m_SkinBtnNaviCondHighWay->SetEnabled(!walk);
    m_SkinBtnNaviCondPlural->SetEnabled(!walk);
    m_SkinBtnNaviCondRealWalk->SetVisible(walk && shown);
    for (CSkinButton* button : {m_SkinBtnNaviCondHighWay, m_SkinBtnNaviCondNormal, m_SkinBtnNaviCondRecommend,
                                m_SkinBtnNaviCondDist, m_SkinBtnNaviCondPlural})
        button->SetVisible(shown);
}

void CDlgMainMap::ShowRouteInfoPanel(BOOL show) {
    // Hiding returns early, so the pictures, rectangle and texts below are worked out only when
    // the panel is about to be seen.
    if (show == 0) {
        for (CSkinControl* control : {static_cast<CSkinControl*>(m_SkinBtnStartNavi),
                                      static_cast<CSkinControl*>(m_SkinPicGoalDistInfo),
                                      static_cast<CSkinControl*>(m_SkinPicRunTimeInfo),
                                      static_cast<CSkinControl*>(m_SkinPicRouteInfoBk),
                                      static_cast<CSkinControl*>(m_SkinBtnRouteInfoCancel),
                                      static_cast<CSkinControl*>(m_SkinBtnRouteStart),
                                      static_cast<CSkinControl*>(m_SkinBtnRouteGoal)})
            control->SetVisible(false);
        for (CSkinToggle* select : m_SkinBtnUseRouteSelect)
            select->SetVisible(false);
        return;
    }
    const CString lang = m_Common->GetLanguagePrefix();
    CString path;
    // Several routes to choose from: the tall panel with the three route toggles.
    const bool plural = m_NaviCond == NAVI_COND_PLURAL;
    // The tall panel runs from y 77 to 427 and the short one from 116 to 426, so both keep nearly
    // the same lower edge.
    m_SkinPicRouteInfoBk->SetRect(480, plural ? 77 : 116, 320, plural ? 350 : 310);
    m_SkinPicRouteInfoBk->SetImages(
        GetSkinBitmapPath(&path, lang + (plural ? u"img_view_route_bk2.bmp" : u"img_view_route_bk1.bmp")),
        CString());
    m_SkinPicRouteInfoBk->SetDirty(true);
    for (CSkinToggle* select : m_SkinBtnUseRouteSelect)
        select->SetVisible(plural);
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicRouteInfoBk),
          static_cast<CSkinControl*>(m_SkinBtnRouteInfoCancel),
          static_cast<CSkinControl*>(m_SkinBtnRouteStart), static_cast<CSkinControl*>(m_SkinBtnRouteGoal)})
        control->SetVisible(true);
    // The demonstration is tested first and so wins over walking. Walking without it takes
    // "btn_navi_walk_start", which becomes the language prefix, the stem and ".bmp", or "_dn.bmp"
    // when pressed.
    const char16_t* stem = m_Demo == 1                    ? u"btn_navi_demo_start"
                           : m_MoveType == MOVE_TYPE_WALK ? u"btn_navi_walk_start"
                                                          : u"btn_navi_real_start";
    CString image, pressed;
    GetSkinBitmapPath(&image, lang + stem + u".bmp");
    GetSkinBitmapPath(&pressed, lang + stem + u"_dn.bmp");
    m_SkinBtnStartNavi->SetImages(image, CString(), pressed, CString());
    // A demonstration starts at the chosen start point, whose text the condition panel's start
    // button already carries. Otherwise the label reads "current position".
    m_SkinBtnRouteStart->SetText(m_Demo == 1 ? m_SkinBtnNaviCondStart->GetText() : CString(u"現在地"));
    m_SkinBtnStartNavi->SetDirty(true);
    m_SkinBtnStartNavi->SetVisible(true);
    m_SkinPicGoalDistInfo->SetVisible(true);
    m_SkinPicRunTimeInfo->SetVisible(true);
}

// ---- The four groups that follow the flags

void CDlgMainMap::ShowScaleGrid(BOOL show) {
    for (int i = 0; i < MAIN_MAP_USER_SCALE_COUNT; ++i) {
        // While the grid is shown exactly the button at index m_ScaleNo is checked, or none when
        // that number lies outside the grid. Hiding leaves the check marks alone.
        m_SkinBtnSetScale[i]->SetVisible(show == 1);
        if (show == 1)
            m_SkinBtnSetScale[i]->SetCheck(i == m_ScaleNo);
    }
}

// The argument is ignored: these controls are set the same way whatever SetMode passes.
void CDlgMainMap::ShowStatusControls(int) {
    m_SkinBtnMenu->SetVisible(true);
    m_SkinBtnNowPos->SetVisible(true);
    UpdateInfoBar(m_Night == 1 ? 0 : 12);
    if (m_NaviState == NAVI_STATE_DEMO)
        m_SkinBtnTestNavi->SetVisible(true);
    else
        m_SkinBtnGpsQuality->SetVisible(true);
    m_SkinBtnChangeScale->SetVisible(true);
    m_SkinPicNowTime->SetVisible(false);
    // Passing the current members back in leaves m_BirdView as it was and just reapplies the view
    // and its button.
    ShowViewModeButton(1, m_BirdView, m_Revolve);
}

void CDlgMainMap::ShowViewModeButton(BOOL show, int viewMode, int revolveMode) {
    // The view mode is stored even when the buttons are being hidden, but ApplyViewMode runs only
    // when they are shown.
    m_BirdView = viewMode;
    if (show != 1) {
        m_SkinBirdView->SetVisible(false);
        m_SkinBtnNorth->SetVisible(false);
        m_SkinBtnHeadingUp->SetVisible(false);
        return;
    }
    ApplyViewMode(viewMode, revolveMode);
    // The bird's-eye view takes precedence over the rotation. In the flat view 0 shows the north
    // button and 1 the heading-up button; any other rotation leaves all three as they were.
    if (viewMode == 1) {
        m_SkinBirdView->SetVisible(true);
        m_SkinBtnNorth->SetVisible(false);
        m_SkinBtnHeadingUp->SetVisible(false);
    } else if (revolveMode == 0 || revolveMode == 1) {
        m_SkinBirdView->SetVisible(false);
        m_SkinBtnNorth->SetVisible(revolveMode == 0);
        m_SkinBtnHeadingUp->SetVisible(revolveMode == 1);
    }
}

void CDlgMainMap::ShowNaviMenu(BOOL open) {
    const bool shown = open == 1;
    m_SkinPicNaviMenu->SetVisible(shown);
    // The button that opens the menu and the one that hides it replace each other, so exactly one
    // of the two is visible.
    m_SkinBtnSubMenu->SetVisible(!shown);
    m_SkinBtnSubMenuHide->SetVisible(shown);
    for (CSkinButton* button : {m_SkinBtnSearchNearFacilities, m_SkinBtnReturnHome, m_SkinBtnOpenNaviCond,
                                m_SkinBtnSetGoal, m_SkinBtnSetStart, m_SkinBtnRegistPoint})
        button->SetVisible(shown);
}

void CDlgMainMap::ShowPanelButtonPair(CSkinButton* open, CSkinButton* close) {
    // Exactly one button of the pair is visible after the call: the closing one while m_PanelOpen
    // is 1, the opening one otherwise.
    open->SetVisible(m_PanelOpen != 1);
    close->SetVisible(m_PanelOpen == 1);
}

void CDlgMainMap::ShowPanelButtons(BOOL show) {
    if (show != 1) {
        for (CSkinButton* button : {m_SkinBtnOpenCrossInfo, m_SkinBtnCloseCrossInfo, m_SkinBtnOpenHighWayInfo,
                                    m_SkinBtnCloseHighWayInfo, m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo})
            button->SetVisible(false);
        return;
    }
    // Outside guidance the buttons are left as they are, not hidden. Only a call with show other
    // than 1 clears all six.
    if (m_MapMode != MAP_MODE_GUIDANCE)
        return;
    // Several panel kinds share one pair of buttons. Only the pair of the current kind is touched;
    // the other two keep their visibility.
    switch (m_PanelKind) {
    case PANEL_CROSS_ZOOM:
    case PANEL_CROSS_SCHEMATIC:
    case PANEL_HIGHWAY_ENTRANCE:
    case PANEL_GRADE_SEPARATION:
        ShowPanelButtonPair(m_SkinBtnOpenCrossInfo, m_SkinBtnCloseCrossInfo);
        break;
    case PANEL_HIGHWAY_LIST:
        ShowPanelButtonPair(m_SkinBtnOpenHighWayInfo, m_SkinBtnCloseHighWayInfo);
        break;
    case PANEL_JCT_PICTURE:
    case PANEL_JCT_BOARD:
        ShowPanelButtonPair(m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo);
        break;
    default:
        break;
    }
}
