// The route information: the current route's start (by name, or by latitude and longitude when it starts at
// the current position), its destination, the time and distance that the map shows for it, its kind, a
// demonstration mark and a walking mark. The start and destination buttons show that end on the map; the
// route button shows the whole route from its start. The values come from the main map through the main
// menu before every run; the screen keeps no data of its own and writes nothing.
#pragma once

#include "points/stored_point_dialog.h"

class CSkinText;

// The route kinds the screen names.
constexpr int ROUTE_INFO_KIND_ORDINARY = 0;
constexpr int ROUTE_INFO_KIND_HIGHWAY = 1;
constexpr int ROUTE_INFO_KIND_RECOMMENDED = 2;
constexpr int ROUTE_INFO_KIND_SHORTEST = 3;
// The move type of a route on foot.
constexpr int ROUTE_INFO_MOVE_WALK = 3;

class CDlgRouteInfo : public CStoredPointDialog {
public:
    static constexpr UINT IDD = 160;

    CDlgRouteInfo(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgRouteInfo() override;

    // The nine values the main map recorded for its route, before the screen runs.
    void SetRouteInfo(CString startName, CString goalName, CString timeText, CString distanceText,
                      int moveType, int demoMode, int routeKind, const MapPoint* start, const MapPoint* goal);

    // Each plays the click sound first and acts only when its button shows a name.
    void OnStartButton();
    void OnGoalButton();
    void OnRouteDisplayButton();

    // What the controls show, for the tests.
    CString GetStartText() const;
    CString GetGoalText() const;
    CString GetTimeText() const;
    CString GetRouteKindText() const;
    bool IsWalkShown() const;

    // The start button's text for a route from the current position: "緯度" latitude "/経度" longitude on
    // JGD2000, four decimals each.
    CString CurrentPositionText(const MapPoint& point) const;

protected:
    void CreateControls() override;
    void InitScreen() override;
    void OnDestroyScreen() override;

    void ShowRouteInfo();
    // Keeps the point as the result and ends with the code.
    void ShowOnMap(const MapPoint& point, int code);

    static void StartCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void GoalCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);
    static void RouteDisplayCallback(CWnd*, WPARAM, int, int, int, CSkinControl*);

    CString m_StartName;
    CString m_GoalName;
    CString m_TimeText;
    CString m_DistanceText;
    int m_MoveType = 0;
    int m_DemoMode = 0;
    int m_RouteKind = 0;
    MapPoint m_StartPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    MapPoint m_GoalPoint = {MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};

    CSkinPicture* m_SkinPicRouteBack = nullptr;
    CSkinButton* m_SkinBtnStart = nullptr;
    CSkinButton* m_SkinBtnGoal = nullptr;
    CSkinText* m_SkinTxtTime = nullptr;
    CSkinText* m_SkinTxtDistance = nullptr;
    CSkinText* m_SkinTxtRouteKind = nullptr;
    CSkinPicture* m_SkinPicWalk = nullptr;
    CSkinButton* m_SkinBtnRouteDisp = nullptr;
};
