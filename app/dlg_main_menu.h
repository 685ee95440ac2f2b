// The main menu: twelve feature buttons in a grid of four columns and three rows, the GPS information and
// end buttons, the back and current-position buttons of the header, the battery icon and the wait icon.
// The main map makes one menu and keeps it for its whole life; before each showing it hands the menu the
// centre point and the route information. A feature button opens its screen through the dispatcher
// OpenFeature while the menu stays beneath it; when the screen ends with any code but SEARCH_END_BACK the
// menu ends with that code. The main map also calls OpenFeature directly for its nearby search.
//
// Every showing builds the screen anew; what the dispatcher keeps (centre point, route information, the
// result and the screens it made) lives as long as the menu object.
#pragma once

#include "app/feature_screen.h"
#include "app/search_kinds.h"
#include "app/shell_screen.h"

#include <array>
#include <memory>

class CNaviEngine;
class CSkinButton;
class CSkinPicture;

constexpr int MAIN_MENU_FEATURE_BUTTONS = 12;

class CDlgMainMenu : public CShellScreen {
public:
    static constexpr UINT IDD = 103;

    CDlgMainMenu(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    // Deletes every screen the dispatcher keeps.
    ~CDlgMainMenu() override;

    BOOL OnInitDialog() override;
    // Builds the canvas with the controls, stores the sound switch under SOUND, and adds the battery icon
    // and the wait icon.
    void SetSkin();
    void OnDestroy() override;

    // ---- The dispatcher

    // The position the nearby search and the latitude-longitude entry start from; x = 999999: none.
    void SetCenterPoint(MapPoint point);
    // The nine values that the route information screen shows, stored as they are.
    void SetRouteInfo(CString startName, CString startText, CString destinationName, CString destinationText,
                      int routeState, int demonstration, int routeKind, const MapPoint* start,
                      const MapPoint* destination);
    // Opens the screen of the kind (a SEARCH_KIND_*) and answers its end code. parent: the window the
    // screen is opened over, which is placed on the screen first; null opens it over the menu. A kind
    // without a screen, or a screen that cannot be allocated, answers SEARCH_END_BACK.
    int OpenFeature(int kind, CWnd* parent);
    // The point and texts that the last screen with a result left; TRUE when the point is not missing.
    BOOL GetResult(MapPoint* point, CString* name, CString* text) const;

    // Replaces the screen of a kind (for tests, and for a program that brings a screen of its own).
    void SetFeatureScreenMaker(int kind, FeatureScreenMaker maker);

    // ---- Button handlers

    // A feature button or the GPS information button: the click, then the dispatcher.
    void OnFeatureButton(int kind);
    // Click sound, the wait icon, and the menu ends with the code.
    void OnEndWith(int code);
    static void FeatureButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void BackButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void EndButtonCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);

    // The kind of each feature button, in the order the buttons are added (btn_menu_01 .. 12).
    static const std::array<int, MAIN_MENU_FEATURE_BUTTONS> kFeatureButtonKinds;

protected:
    // Where the screen of a kind is kept: one place per kind, the facility and station searches share one.
    static int KeptSlotOf(int kind);
    // The kind of a button of this showing; 0 for another control.
    int KindOfButton(const CSkinControl* control) const;

    CNaviEngine* m_Engine;
    MapPoint m_CenterPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    MapPoint m_ResultPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    CString m_ResultName;
    CString m_ResultText;
    MainMenuRouteInfo m_RouteInfo;
    std::array<std::unique_ptr<CFeatureScreen>, SEARCH_KIND_LAST + 1> m_KeptScreens;
    std::array<FeatureScreenMaker, SEARCH_KIND_LAST + 1> m_ScreenMakers{};

    CSkinPicture* m_SkinPicBack = nullptr;
    CSkinPicture* m_SkinPicTitle = nullptr;
    CSkinButton* m_SkinBtnJumpNowPos = nullptr;
    CSkinButton* m_SkinBtnBack = nullptr;
    std::array<CSkinButton*, MAIN_MENU_FEATURE_BUTTONS> m_SkinBtnMenu{};
    CSkinButton* m_SkinBtnEnd = nullptr;
    CSkinButton* m_SkinBtnGpsInfo = nullptr;
};
