// The screens opened from the main map: the main menu, the nearby search, the point registration and the GPS
// information screen, each a nested modal loop with the map hidden (or left beneath), and what the map does
// with each end code. Also the buttons that open and close the navigation menu column and the one-seg button.
#include "app/dlg_gps_info.h"
#include "app/dlg_main_menu.h"
#include "mainmap/dlg_main_map.h"
#include "points/dlg_regist_point.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"

// ---- Results shown on the map

void CDlgMainMap::ShowChosenPoint(MapPoint point, const CString& name, const CString& text) {
    m_MapCenter = point;
    m_ChosenPoint = point;
    m_ShowChosenPoint = 1;
    g_ChosenPointName = name;
    m_ChosenPointName = name;
    g_ChosenPointText = text;
    m_ChosenPointText = text;
    m_NaviMenuOpen = 1;
    if (m_NaviState == NAVI_STATE_GUIDANCE || m_NaviState == NAVI_STATE_GUIDANCE_AWAY)
        LeaveGuidanceView();
    else if (m_NaviState == NAVI_STATE_DEMO || m_NaviState == NAVI_STATE_DEMO_PAUSED)
        PauseDemoGuidance();
    else
        ResetGuidance();
    SetMode(MAP_MODE_SCROLL);
}

void CDlgMainMap::BackToCurrentPosition() {
    SetMode(MAP_MODE_SCROLL);
    RedrawMapImage();
    ResetGuidance();
    ResetToTracking();
    SetMode(MAP_MODE_CURRENT_POSITION);
}

void CDlgMainMap::ShowMapAfterScreen() {
    m_Closing = 0;
    // The reception may have changed while the screen covered the map, and with a receiver gone no further
    // fix comes to show it.
    ShowGpsLevel();
    ShowWindow(SW_SHOW);
    m_SkinMapImage->SetDirty(true);
    ShowWaitingNotice();
    RepaintChanged();
}

// ---- The main menu

void CDlgMainMap::OnMenu() {
    m_Common->PlayClickSound();
    m_Closing = 1;
    m_NaviMenuOpen = 0;
    ShowNaviMenu(FALSE);
    for (CSkinButton* button : {m_SkinBtnOpenCrossInfo, m_SkinBtnCloseCrossInfo, m_SkinBtnOpenHighWayInfo,
                                m_SkinBtnCloseHighWayInfo, m_SkinBtnOpenJctInfo, m_SkinBtnCloseJctInfo})
        button->SetVisible(false);
    // The menu's screens read and write the same point file: they start from what the map holds, and the
    // map takes back what they changed.
    SaveHistory();
    ShowWindow(SW_HIDE);
    const bool following = m_NaviState == NAVI_STATE_TRACKING || m_NaviState == NAVI_STATE_GUIDANCE ||
                           m_NaviState == NAVI_STATE_RESUMING || m_NaviState == NAVI_STATE_RESUME_SEARCH;
    m_MainMenu->SetCenterPoint(following ? MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X} : m_MapCenter);
    m_MainMenu->SetRouteInfo(m_RouteInfoStartName, m_RouteInfoGoalName, m_SkinPicRunTimeInfo->GetText(),
                             m_SkinPicGoalDistInfo->GetText(), m_RouteInfoMoveType, m_Demo, m_RouteKind,
                             &m_RouteInfoStartPoint, &m_RouteInfoGoalPoint);
    const std::vector<CString> settings = SettingsSnapshot();
    int result = 0;
    RunNestedLoop([&] { result = static_cast<int>(m_MainMenu->DoModal()); });
    // A reset removes the settings: nothing is written before it.
    if (result != SEARCH_END_FACTORY_RESET)
        SaveScreenSettings(settings);
    if (result != SEARCH_END_QUIT)
        RepaintChanged();
    // No guidance to resume after a restart.
    if (result == SEARCH_END_CURRENT_POSITION)
        WriteGuidanceEnded();
    const int settingsChanged = LoadSettings();
    BackupSettings();
    // What the flash did not take of the history is gone with the reload.
    if (m_RegiPoint && m_RegiPoint->Reload())
        m_HistoryUnsaved = false;
    // The settings screen may have switched day and night: the enlarged crossing map takes the colours.
    if (m_PanelKind == PANEL_CROSS_ZOOM &&
        (m_NaviState == NAVI_STATE_GUIDANCE || m_NaviState == NAVI_STATE_DEMO))
        ShowGuidancePanel(TRUE);
    OnMenuResult(result, settingsChanged);
}

void CDlgMainMap::OnMenuResult(int result, int settingsChanged) {
    switch (result) {
    case SEARCH_END_QUIT:
        ResetGuidance();
        SaveSettings();
        BackupSettings();
        m_Closing = 1;
        SendMessage(WM_CLOSE);
        return;
    case SEARCH_END_BACK:
        RestartAutoHide();
        SetMode(m_MapMode);
        if (settingsChanged == 1)
            RedrawMapImage();
        m_SkinMapImage->SetDirty(true);
        break;
    case SEARCH_END_SHOW_POINT:
    case SEARCH_END_SHOW_ROUTE_POINT:
    case SEARCH_END_SHOW_ROUTE: {
        MapPoint point{};
        CString name, text;
        if (m_MainMenu->GetResult(&point, &name, &text)) {
            ShowChosenPoint(point, name, text);
            if (result != SEARCH_END_SHOW_POINT)
                m_ShowChosenPoint = 0;
            if (result == SEARCH_END_SHOW_ROUTE)
                m_Engine->SetRouteVisible(1);
            RedrawMapImage();
        }
        break;
    }
    case SEARCH_END_CURRENT_POSITION:
        BackToCurrentPosition();
        break;
    case SEARCH_END_FACTORY_RESET:
        CloseMainMap();
        EndDialog(SEARCH_END_FACTORY_RESET);
        return;
    default:
        break;
    }
    ShowMapAfterScreen();
}

// ---- The nearby search

void CDlgMainMap::OpenMenuFeature(int kind) {
    m_Closing = 1;
    if (kind == SEARCH_KIND_NEARBY)
        m_MainMenu->SetCenterPoint(m_MapCenter);
    const std::vector<CString> settings = SettingsSnapshot();
    int result = 0;
    RunNestedLoop([&] { result = m_MainMenu->OpenFeature(kind, this); });
    if (result != SEARCH_END_FACTORY_RESET)
        SaveScreenSettings(settings);
    if (result == SEARCH_END_SHOW_POINT || result == SEARCH_END_SHOW_ROUTE_POINT) {
        MapPoint point{};
        CString name, text;
        if (m_MainMenu->GetResult(&point, &name, &text))
            ShowChosenPoint(point, name, text);
    } else if (result == SEARCH_END_CURRENT_POSITION) {
        SetMode(MAP_MODE_SCROLL);
        ResetGuidance();
        ResetToTracking();
        SetMode(MAP_MODE_CURRENT_POSITION);
    }
    RedrawMapImage();
    ShowMapAfterScreen();
}

// ---- Point registration

void CDlgMainMap::RegisterPoint() {
    m_Common->PlayVoice(m_Common->GetVoicePath(m_Common->GetLanguage(), u"menu75.wav"), 0);
    std::unique_ptr<CDlgRegistPoint> screen(
        new (std::nothrow) CDlgRegistPoint(m_Common, m_Engine, this, REGIST_MODE_REGISTER));
    if (screen) {
        // The screen starts from the stored points and the map takes back what it stored.
        SaveHistory();
        screen->SetRegisterPoint(m_MapCenter, g_ChosenPointName);
        int result = 0;
        RunNestedLoop([&] { result = static_cast<int>(screen->DoModal()); });
        m_Common->RestoreWindowRect(this);
        if (result == SEARCH_END_SHOW_POINT) {
            // The point now has its own flag.
            if (m_ChosenPoint.x == m_MapCenter.x && m_ChosenPoint.y == m_MapCenter.y)
                m_ShowChosenPoint = 0;
            if (m_RegiPoint)
                m_RegiPoint->Reload();
        } else if (result == SEARCH_END_CURRENT_POSITION) {
            BackToCurrentPosition();
        }
    }
    m_SkinMapImage->SetDirty(true);
}

// ---- GPS information

void CDlgMainMap::OpenGpsInfo() {
    m_Common->PlayClickSound();
    m_Closing = 1;
    std::unique_ptr<CDlgGpsInfo> screen(new (std::nothrow) CDlgGpsInfo(m_Common, m_Engine, this));
    if (!screen) {
        m_Common->ShowSystemError(u"メモリが足りません[MAIN_MAP][CDlgGpsInfo]");
        AfxThrowMemoryException();
    }
    int result = 0;
    RunNestedLoop([&] { result = static_cast<int>(screen->DoModal()); });
    if (result == SEARCH_END_CURRENT_POSITION)
        BackToCurrentPosition();
    screen.reset();
    RestartAutoHide();
    ShowMapAfterScreen();
}

// ---- Navigation menu column and the one-seg button

void CDlgMainMap::OpenNaviMenu() {
    SwitchNaviMenu(true);
}

void CDlgMainMap::CloseNaviMenu() {
    SwitchNaviMenu(false);
}

void CDlgMainMap::SwitchNaviMenu(bool open) {
    m_Common->PlayClickSound();
    m_NaviMenuOpen = open ? 1 : 0;
    // One of the two buttons stands at the column's corner: open shows the hide button.
    m_SkinBtnSubMenu->SetVisible(!open);
    m_SkinBtnSubMenuHide->SetVisible(open);
    SetMode(m_MapMode);
    RestartAutoHide();
    RepaintChanged();
}

void CDlgMainMap::OnOneseg() {
    m_Common->PlayClickSound();
    RestartAutoHide();
}

// ---- Back from the power-off countdown

void CDlgMainMap::OnPowerOffDialogClosed(int) {
    Guard([&] {
        RestartAutoHide();
        SetMode(m_MapMode);
        RedrawMapImage();
        RepaintChanged();
    });
}

// ---- Static callbacks

void CDlgMainMap::OnClickMenu(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnMenu(); });
}

void CDlgMainMap::OnClickNearby(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        map->OpenMenuFeature(SEARCH_KIND_NEARBY);
    });
}

void CDlgMainMap::OnClickRegistPoint(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        map->RegisterPoint();
        map->RepaintChanged();
    });
}

void CDlgMainMap::OnClickGpsInfo(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OpenGpsInfo(); });
}

void CDlgMainMap::OnClickSubMenu(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OpenNaviMenu(); });
}

void CDlgMainMap::OnClickSubMenuHide(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->CloseNaviMenu(); });
}

void CDlgMainMap::OnClickOneseg(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnOneseg(); });
}
