// CDlgMainMap: the main map screen, shown from the end of start-up until the program quits. One modal dialog
// that is at once the framework's dialog, the navigation controller (whose hooks it overrides) and a skin
// screen (whose canvas holds every control). The guidance display's operations are members of the same class
// (guidance/). Files by concern:
// - dlg_main_map.cpp: construction, initialisation, destruction, message routing, closing;
// - main_map_settings.cpp: the settings load into the dialog, the controller and the engine;
// - main_map_skin.cpp: the control set and its callbacks;
// - main_map_modes.cpp: the eight screen modes and their layouts;
// - main_map_view.cpp: map drawing, view modes, route lines, compass and painting;
// - main_map_day_night.cpp: the clock, the sky picture, the information bar and the day/night check;
// - main_map_timers.cpp: the window timers and the timed and wait pop-ups;
// - main_map_route_points.cpp: the goal, start and way points at the map centre, the toll-road question,
//   the destination history, going home and dragging flags (main_map_toll_road.cpp: the toll-road check);
// - main_map_route_request.cpp: the route-condition panel and the route requests handed to the controller;
// - main_map_route_result.cpp: the search pop-up, the search result, the route summary and route choice;
// - main_map_guidance.cpp: guidance start, reset, stop, the guidance view left and regained, resuming after
//   a restart and arrival;
// - main_map_demo.cpp: the real-guidance and demonstration buttons, the demonstration's pause, end and speed
//   buttons, the start and goal buttons and the walk button;
// - main_map_fix_update.cpp: the controller's hooks of following a route: each position update, the next
//   guide point, the re-route announcement and the wait for the first usable fix;
// - guidance/map_overlays.cpp: the vehicle mark, the route flags and the point name boxes over the map;
// - guidance/highway_facility_list.cpp, highway_facility_images.cpp: the highway facility list, its page
//   buttons and its icon names;
// - guidance/junction_picture_panels.cpp: the entrance, grade-separation and junction pictures and the
//   junction board;
// - guidance/direction_board*.cpp: the direction boards of a junction and the layout of their names;
// - guidance/intersection_schematic*.cpp: the drawn schematic of a crossing with its names and road numbers.
//
// Every handler, hook and control callback runs on the user-interface thread inside a guard: a framework
// exception is discarded and the screen is put back on its feet (the map shown, taps allowed, a repaint),
// so that one failing action never closes the program or leaves the map hidden.
#pragma once

#include "common/common_services.h"
#include "engine/navi_engine.h"
#include "guidance/direction_board_text.h"
#include "mainmap/gps_log.h"
#include "platform/base/exceptions.h"
#include "platform/draw/gdi_objects.h"
#include "platform/windows/dialog.h"
#include "points/point_file.h"
#include "road/direction_names.h"
#include "road/junction_images.h"
#include "road/lane_info.h"
#include "route/navi_controller.h"
#include "skin/skin_dialog_base.h"
#include "skin/skin_picture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CSkinButton;
class CSkinImage;
class CSkinPicture;
class CSkinProgressBar;
class CSkinText;
class CSkinToggle;
class CImageObject;
class CDlgMainMenu;

// Screen modes.
constexpr int MAP_MODE_SCROLL = 0;
constexpr int MAP_MODE_ROUTE_CONDITION = 1;
constexpr int MAP_MODE_DIALOG = 2;
constexpr int MAP_MODE_OPERATION = 3;
constexpr int MAP_MODE_CURRENT_POSITION = 4;
constexpr int MAP_MODE_SEARCHING = 5;
constexpr int MAP_MODE_ROUTE_INFO = 6;
constexpr int MAP_MODE_GUIDANCE = 7;

// Navigation states of the main map.
constexpr int NAVI_STATE_NONE = 0;
constexpr int NAVI_STATE_TRACKING = 1;
constexpr int NAVI_STATE_DEMO = 2;
constexpr int NAVI_STATE_DEMO_PAUSED = 3;
constexpr int NAVI_STATE_GUIDANCE = 4;
constexpr int NAVI_STATE_GUIDANCE_AWAY = 5;
constexpr int NAVI_STATE_RESUMING = 6;
constexpr int NAVI_STATE_RESUME_SEARCH = 7;
constexpr int NAVI_STATE_SEARCH = 8;

constexpr int RESUME_STATE_NONE = 1;
constexpr int RESUME_STATE_PENDING = 2;

constexpr int MOVE_TYPE_CAR = 1;
constexpr int MOVE_TYPE_WALK = 3;

// Route conditions of a request.
constexpr int NAVI_COND_NORMAL = 0;
constexpr int NAVI_COND_HIGHWAY = 1;
constexpr int NAVI_COND_RECOMMEND = 2;
constexpr int NAVI_COND_DIST = 3;
constexpr int NAVI_COND_PLURAL = 4;
constexpr int NAVI_COND_WALK = 5;

// Guidance panel kinds.
constexpr int PANEL_NONE = 0;
constexpr int PANEL_CROSS = 1;
constexpr int PANEL_CROSS_ZOOM = 2;
constexpr int PANEL_CROSS_SCHEMATIC = 3;
constexpr int PANEL_HIGHWAY_ENTRANCE = 4;
constexpr int PANEL_GRADE_SEPARATION = 5;
constexpr int PANEL_JCT_PICTURE = 6;
constexpr int PANEL_HIGHWAY_LIST = 7;
constexpr int PANEL_JCT_BOARD = 8;

// Window timers of the main map (the skin base runs 200, 301 and 1001 on the same window).
constexpr UINT_PTR SEARCH_WAIT_TIMER_ID = 3;
constexpr UINT_PTR C_SUCCESS_MAP_MOVE_START_TIMER_ID = 6;
constexpr UINT_PTR C_SUCCESS_MAP_MOVE_TIMER_ID = 7;
constexpr UINT_PTR POPUP_CLOSE_TIMER_ID = 8;
constexpr UINT_PTR PROGRESS_ANIMATION_TIMER_ID = 10;
constexpr UINT_PTR GPS_WAIT_TIMER_ID = 11;
constexpr UINT_PTR DEMO_STEP_TIMER_ID = 13;
constexpr UINT_PTR SWITCH_DAY_NIGHT_TIMER_ID = 14;
constexpr UINT_PTR TEMP_PANEL_TIMER_ID = 15;
constexpr UINT_PTR AUTO_HIDE_TIMER_ID = 16;
constexpr UINT_PTR START_GUIDANCE_TIMER_ID = 20;

// The route search worker's completion message.
constexpr UINT WM_ROUTE_SEARCH_DONE = WM_USER + 1;

// The pop-up action that the highway-use notice leaves pending until its time-out.
constexpr int POPUP_ACTION_HIGHWAY_NOTICE = 18;

// The map area: the centre stays inside it (map units, both ends included).
constexpr std::int32_t MAP_AREA_MIN_X = -1373000;
constexpr std::int32_t MAP_AREA_MAX_X = 1200000;
constexpr std::int32_t MAP_AREA_MIN_Y = -1800000;
constexpr std::int32_t MAP_AREA_MAX_Y = 1204000;

// The scale table: 12 scales the user chooses among, and the enlarged crossing map's.
constexpr int MAIN_MAP_SCALE_COUNT = 13;
constexpr int MAIN_MAP_USER_SCALE_COUNT = 12;
constexpr int MAIN_MAP_CROSS_ZOOM_SCALE = 12;
// The registered points' name boxes are drawn at the detailed scales only.
constexpr int MAIN_MAP_LABEL_SCALE_LIMIT = 6;

// What a pending toll-road question is about.
constexpr int ROAD_QUESTION_SET_START = 0;
constexpr int ROAD_QUESTION_START_ROAD = 1;
constexpr int ROAD_QUESTION_SET_GOAL = 2;
constexpr int ROAD_QUESTION_GOAL_ROAD = 3;

// A held press scrolls after this long, in steps of the second period.
constexpr UINT MAP_MOVE_START_DELAY_MS = 2000;
constexpr UINT MAP_MOVE_STEP_MS = 100;
// Buttons shown by a tap during guidance hide again after this long.
constexpr UINT AUTO_HIDE_DELAY_MS = 10000;
// The scale text tells the map units that this many pixels stand for.
constexpr int SCALE_BAR_PIXELS = 50;
// At or below this scale distance a start or goal is asked whether it lies on a toll road.
constexpr double TOLL_ROAD_CHECK_SCALE_DISTANCE = 250.0;

constexpr int VEHICLE_MARK_SECTORS = 16;
constexpr int LABEL_KIND_COUNT = 20;
constexpr int MAP_FONT_CLASS_COUNT = 5;

// Road type of a route point: any road, on a toll road or highway, on an ordinary road.
constexpr int POINT_ROAD_ANY = 0;
constexpr int POINT_ROAD_HIGHWAY = 1;
constexpr int POINT_ROAD_NORMAL = 2;

// The most via points a route request carries.
constexpr int ROUTE_REQUEST_MAX_VIA = 10;

// One route request, built from the route point files for one hand-over to the controller.
struct RouteRequest {
    MapPoint goal{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::int32_t goalRoadType = 0;
    MapPoint start{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::int32_t startRoadType = 0;
    MapPoint via[ROUTE_REQUEST_MAX_VIA] = {};
    std::int32_t viaRoadTypes[ROUTE_REQUEST_MAX_VIA] = {};
    std::int32_t viaCount = 0;
    std::vector<SearchCondition> conditions;
};

// The view that the map image shows: what its last drawing was made for. The part of the screen drawn and
// the screen point of the centre come with it, so that the same picture can be made again.
struct MapImageView {
    CRect rect;
    CPoint anchor;
    MapPoint centre{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    // Pixels per map unit; below 0 while nothing has been drawn.
    double scale = -1.0;
    double heading = 0.0;
    int birdView = 0;
    int night = 0;
};

// The texts of the point last taken from a search screen; emptied when the goal or route is cleared.
extern CString g_ChosenPointName;
extern CString g_ChosenPointText;

class CDlgMainMap : public CDialog, public CNaviController, public CSkinDialogBase {
public:
    static constexpr UINT IDD = 136;

    // Throws the framework's memory exception, after the system-error notice, when an owned object cannot
    // be made.
    CDlgMainMap(CCommonServices* common, CNaviEngine* engine, CWnd* parent);
    ~CDlgMainMap() override;

    void ResetResumeState() { m_ResumeState = RESUME_STATE_NONE; }
    // The factory reset before this map could not remove the user's files: the map says so when it shows.
    void TellResetNotDone() { m_TellResetNotDone = true; }

    // ---- Dialog (dlg_main_map.cpp)
    BOOL OnInitDialog() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // Ends the dialog (DoModal answers 1) only while m_Closing is 1.
    void OnCancel() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* dc) override;
    void OnKeyUp(UINT key, UINT repeatCount, UINT flags) override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override;

    // The orderly end of the map: settings saved and backed up, then WM_CLOSE with m_Closing set.
    void CloseMainMap();
    // Copies the working settings file to its scrambled stored copy; false when the copy failed.
    bool BackupSettings();
    void EndPopupInput();

    // ---- Settings (main_map_settings.cpp)
    // 1 when day/night, the label density or the font sizes changed.
    int LoadSettings();

    // ---- Control set (main_map_skin.cpp)
    void SetSkin();
    CString& GetSkinBitmapPath(CString* out, const CString& name);
    void OnClickNaviMode(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);

    // ---- Screen modes (main_map_modes.cpp)
    void SetMode(int mode);
    void ShowPanelButtons(BOOL show);
    void ShowNaviMenu(BOOL open);
    void ShowScaleGrid(BOOL show);
    void ShowStatusControls(int ignored);
    void ShowViewModeButton(BOOL show, int viewMode, int revolveMode);
    void ShowRouteConditionPanel(BOOL show);
    void ShowRouteInfoPanel(BOOL show);
    void ApplyLayoutScroll();
    void ApplyLayoutRouteCondition();
    void ApplyLayoutDialog();
    void ApplyLayoutOperation();
    void ApplyLayoutCurrentPosition();
    void ApplyLayoutRouteInfo();
    void ApplyLayoutGuidance();

    // ---- Map view (main_map_view.cpp)
    int RedrawMap(CDC* dc, int x, int y);
    // RedrawMap into m_SkinMapImage around m_MapCenter, the image marked changed.
    void RedrawMapImage();
    void DrawMapWide(CDC* dc);
    void DrawRouteOverview(CDC* dc);
    void DrawMapCentred(CDC* dc);
    void DrawGuidanceMap(CDC* dc);
    void DrawGuidanceMapCross(CDC* dc);
    void DrawGuidanceMapHighway(CDC* dc);
    void DrawGuidanceMapJunction(CDC* dc);
    void DrawDestLine(CDC* dc);
    void ApplyViewMode(int birdView, int revolve);
    void OnBirdViewMode();
    void OnHeadingUpMode();
    void OnNorthUpMode();
    static void TurnMapHeading(double* heading, double target);
    int UpdateRouteShapes(int scaleIndex);
    void SetRoutePens(int night);
    void DrawCompass(CDC* dc, RECT rect);
    static void DrawCompassNeedle(CDC* dc, int x, int y, int width, int height, double heading);

    // ---- Clock, sky and information bar (main_map_day_night.cpp)
    // The current time as a Japan time (common/japan_clock.h): the receiver's while it gives one, else the
    // device's clock corrected by the last known difference. 1 when it is the receiver's time or corrected by
    // it, 0 when it is the device's clock alone.
    int GetNowTime(std::int64_t* out);
    // "hh:mm" of a Japan time, with -1 for each when it cannot be broken down.
    static CString ClockText(std::int64_t japanTime);
    int CheckDayNight();
    int UpdateSkyImage(int hour);
    int UpdateInfoBar(int hour);

    // ---- Touch, scrolling and scale (main_map_touch.cpp)
    void OnMapPress(UINT flags, int x, int y);
    void OnMapClick(int x, int y);
    // Ticks of the two scroll timers.
    void OnMapMoveStartTimer();
    void OnMapMoveTimer();
    BOOL ShowButtonsForAWhile();
    void OnAutoHideTimer();
    void RestartAutoHide();
    int IsTollRoadPoint(int x, int y);
    int HasBothRoadKinds(int x, int y, double heading, double headingWeight, int radius, double angleLimit);
    CString* GetScaleText(CString* out);
    // The scale text of m_ScaleNo on the scale button (and m_ScaleDistance with it).
    void ShowScaleText();
    static int ComputeScaleBar(int maxPixels, int minPixels, double scale, int* barPixels,
                               double* barDistance);
    void ZoomIn();
    void ZoomOut();
    void OnZoomUp();
    void OnZoomDown();
    void OnSetScale(int index);
    // The one distance text of the screen: metres below 1 km, tenths of a km below 10 km, then whole km.
    static void FormatGuideDistance(CString& out, double metres);
    static void FormatGuideDistance(CString* out, double metres) { FormatGuideDistance(*out, metres); }
    static void OnMapPressCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void OnClickMapImage(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void OnClickZoomUp(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickZoomDown(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void OnChangeScale(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickSetScale(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);

    // ---- Status bar and GPS fixes (main_map_status_bar.cpp)
    static void OnGpsFix(void* context, void* fix);
    void UpdateStatusBar(const GpsFix* fix);

    // ---- Main menu and screen hand-offs (main_map_menu.cpp)
    void OnMenu();
    void OpenMenuFeature(int kind);
    void RegisterPoint();
    void OpenGpsInfo();
    void OpenNaviMenu();
    void CloseNaviMenu();
    void OnOneseg();
    void ShowChosenPoint(MapPoint point, const CString& name, const CString& text);
    void BackToCurrentPosition();
    static void OnClickMenu(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickNearby(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickRegistPoint(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void OnClickGpsInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void OnClickSubMenu(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void OnClickSubMenuHide(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void OnClickOneseg(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);

    // ---- Timers and pop-ups (main_map_timers.cpp)
    void ShowTimedPopup(int width, int height, CString title, CString message, CString leftImage,
                        CString leftPressed, CString leftMask, SkinEventCallback leftCallback,
                        CString centreImage, CString centrePressed, CString centreMask,
                        SkinEventCallback centreCallback, CString rightImage, CString rightPressed,
                        CString rightMask, SkinEventCallback rightCallback, CString frameImage,
                        CString frameMask, BOOL timed, int timeoutMs);
    void CloseTimedPopup();
    void StartWaitAnimation();
    void CloseWaitPopup();

    // ---- Overlays (guidance/map_overlays.cpp)
    void DrawMapOverlays(CDC* dc, RECT rect);
    void DrawCrossZoomOverlay(CDC* dc, RECT rect);
    void DrawRegisteredPoints(CDC* dc);
    void DrawChosenPoint(CDC* dc, CSprite* sprite, const CString& name, MapPoint point);
    void DrawRoutePointFlags(CDC* dc);
    void DrawPositionMark(CDC* dc, MapPoint point, int mode, int state, int viewKind, int grey,
                          double heading, double mapHeading);
    void DrawVehicleMark(CDC* dc, MapPoint point, int viewKind, int grey, double heading, double mapHeading);
    void DrawCarIcon(CDC* dc, MapPoint point, int viewKind, int grey, double relativeHeading);
    void DrawDefaultCarMark(CDC* dc, MapPoint point, int viewKind, int grey, double heading);
    // The registered point drawn at the screen point in the last overlay drawing; -1 when none. A point
    // that the last drawing left out (too wide a scale, off the screen, a history entry) is never found.
    int FindRegisteredPointAt(POINT point) const;

    // ---- Highway facility list (guidance/highway_facility_list.cpp, highway_facility_images.cpp)
    void ShowHighWayInfo(BOOL refresh);
    int GetHighWayFacilityImages(int style, int kind, const CString& directionCode, CString& icon,
                                 CString& iconMask, CString& arrow);
    // The page buttons: one facility on (filling the list further first), one back, and between the
    // nearest and the last facility of the highway.
    void NextHighWayInfo();
    void NowHighWayInfo();
    static void OnClickNextHighWayInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void OnClickPrevHighWayInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void OnClickNowHighWayInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    void ShowFacilityRow(int row, bool shown);
    // What every page button does after its own step: the buttons kept up, the panel rebuilt and repainted.
    void EndHighWayPageButton();
    // The route distance from the current position to a guide point, 0 for one behind it.
    double GetDistanceAhead(const GuideItem& item);
    // The junction strip's name and distance; a junction without a name leaves them as they are.
    void ShowJunctionStripText(const GuideItem& junction);

    // ---- Junction pictures and boards (guidance/junction_picture_panels.cpp)
    void ShowHighWayEnterPanel(BOOL refresh);
    void ShowGradePanel(BOOL refresh);
    void ShowJctPicture(BOOL refresh);
    void ShowJctInfoBoard(BOOL refresh);
    void ShowCrossPicturePanel(BOOL refresh, bool grade);
    // The road picture of that name from the folder (u"E\\" or u"G\\" under "ROAD\\") in the crossing panel's
    // picture area, which is left in the background colour without one.
    void DrawJunctionPicture(const CString& name, const char16_t* folder);
    void ShowJunctionPanel(BOOL refresh, bool board);
    void ShowJunctionBoards(GuideItem& junction, bool board);

    // ---- Guidance display: the guide points ahead, the panel choice, the voice prompts, the crossing
    // panels and the panel dispatcher (guidance/guide_list.cpp, panel_selection.cpp, voice_prompt_choice.cpp,
    // crossing_panel.cpp, panel_display.cpp)
    // The guidance display's share of one position update: the guide list, the route position, the panel
    // choice and the dispatcher with the goal texts and the voice prompt. Answers the choice's result.
    BOOL UpdateGuidanceDisplay(int phase);
    void UpdateGuideItems(int phase);
    // Moves the guide points at or behind the route position off the front of the list; the last of them
    // becomes the passed guide point.
    void DropPassedGuideItems(RoutePosition position);
    void ClearGuidanceInfo(int keepRoadName);
    int FindJunctionItem() const;
    int BuildJunctionData(int index);
    int GetJunctionSide(const GuideItem& item, const LaneInfo& lanes, const DirectionInfo& directions) const;
    int GetLaneInfoAt(const GuideItem& item, RoutePosition from, LaneInfo* out);
    int GetDirectionInfoAt(const GuideItem& item, RoutePosition from, DirectionInfo* out);
    int GetGuideLaneInfo(const GuideItem& item, LaneInfo* out);
    int GetGuideDirectionInfo(const GuideItem& item, DirectionInfo* out);
    int FindBranchPicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out);
    // Whether a junction record bounded by [first, end) on the route belongs to the guide point: the point
    // lies in it, or, with an open end, the record's first point is no farther from F than the point.
    bool AcceptJunctionRecord(const GuideItem& item, RoutePosition from, int first, int end);
    // A branch or grade picture record found by the lookup: stored with its key when it belongs to the guide
    // point; 1 when it names a picture that the archive holds.
    int TakeJunctionPicture(const GuideItem& item, RoutePosition from, bool lookedUp,
                            const JunctionImageInfo& found, int first, int* key, const char16_t* folder,
                            JunctionImageInfo* out);
    static int GetTurnGroup(const GuideItem& item);
    static int GetLaneTurnGroup(const GuideItem& item, const LaneInfo& lanes);
    double GetDistanceToGuideItem(const GuideItem& item);
    // F of the lookups: the guide point passed last, or the route position while none was passed.
    RoutePosition GuideSearchStart() const;
    BOOL SelectGuidancePanel(int phase);
    int FindEnterPicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out);
    int FindGradePicture(const GuideItem& item, RoutePosition from, JunctionImageInfo* out);
    void ChooseVoicePrompt();
    void ShowCrossPanel(BOOL refresh);
    void ShowCrossZoomPanel(BOOL refresh);
    // The content of a full refresh of the crossing panels (name, arrows, lanes) and the two distance texts.
    void FillCrossPanel();
    void UpdateCrossDistances();
    void LayoutCrossPanel();
    // The frame the crossing and picture panels share: the name, distance and info shown, the panel area
    // cleared to the guidance background, the zoom area and panel shown while the panel is open, the board
    // hidden, all laid out.
    void ShowCrossFrame();
    void SetCrossArrow();
    void SetNextCrossArrow();
    void DrawLaneRow(CDC* dc, const LaneInfo& lanes, int areaLeft, int top, int laneWidth, int laneHeight,
                     int areaWidth, int areaHeight);
    void DrawLaneFrame(CDC* dc, int kind, int previousKind, BOOL first, BOOL last, int left, int top,
                       int right, int bottom);
    void DrawLaneArrow(CDC* dc, double angle, int shaftWidth, COLORREF colour, int pivotX, int pivotY,
                       int left, int top, int right, int bottom);
    void DrawCrossZoomMap(CDC* dc, int left, int top, int right, int bottom, int scaleIndex);
    void GetCrossingName(CString& out, GuideItem item);

    // ---- Direction boards (guidance/direction_boards.cpp, direction_board_layout.cpp)
    // 0 none, 1 straight on, 2 right, 3 left: the way the route leaves the junction, from the lanes the paths
    // use, else from the item's direction code.
    static int GetBoardTurnGroup(const GuideItem& item, const LaneInfo& lanes,
                                 const DirectionInfo& directions);
    // Two boards: the route's direction highlighted, the others grey; the texts in the images' own
    // coordinates.
    void ShowDirectionBoards(CSkinImage* left, CSkinImage* right, const GuideItem& item,
                             const LaneInfo& lanes, const DirectionInfo& directions, int leftX, int rightX,
                             int leftY, int rightY, int width, int height);
    // Three boards in the layouts A and B; they place the images and write the turn into the item's code.
    void ShowTripleBoardsA(CSkinImage* left, CSkinImage* right, CSkinImage* centre, GuideItem& item,
                           const LaneInfo& lanes, const DirectionInfo& directions);
    void ShowTripleBoardsB(CSkinImage* left, CSkinImage* right, CSkinImage* centre, GuideItem& item,
                           const LaneInfo& lanes, const DirectionInfo& directions);
    // The names of the paths whose route flag equals the flag, on one board.
    void DrawBoardTexts(CDC* dc, const DirectionInfo& directions, int side, int x, int y, int width,
                        int height, COLORREF colour, int flag);
    void RenderBoardTexts(CDC* dc, BoardTextBlock& block);

    // ---- Intersection schematic (guidance/intersection_schematic.cpp, intersection_schematic_labels.cpp)
    void ShowCrossSchematicPanel(BOOL refresh);
    void DrawCrossSchematic(CDC* dc, const DirectionInfo& info, int x, int y, int width, int height);
    // One road from (x, y), angle in degrees clockwise from straight up, with a head when asked.
    void DrawSchematicRoad(CDC* dc, double angle, int x, int y, int halfWidth, int length, BOOL head,
                           COLORREF colour, double headLengthFactor, double headWidthFactor);
    void DrawSchematicLabels(CDC* dc, int fontHeight, SchematicLabelGroup& group);
    // The sign image with the digits on it; nothing when the sign has no picture.
    void DrawRoadNumberSign(CDC* dc, CString digits, CSprite* sign, int left, int top, int right, int bottom);
    void DrawBoxedLabel(CDC* dc, CString text, int left, int top, int right, int bottom);
    // The first run of digits of the text (full-width digits too) in ASCII digits; empty without one.
    static CString GetRoadNumberDigits(CString text);
    // The sign image of a road-number kind: the first for kinds 3 and 13, the second for the others.
    CSprite* RoadNumberSignFor(int kind) const;
    void ShowGuidancePanel(BOOL refresh);
    void HideGuidancePanels();
    void UpdateGoalInfo();
    void OpenCrossInfo();
    void CloseCrossInfo();
    void OpenHighWayInfo();
    void CloseHighWayInfo();
    void OpenJctInfo();
    void CloseJctInfo();
    void CloseTempPanel();
    // The steps every panel button takes: the flag, the button pair, the auto-hide timer, the panel, the map.
    void PressPanelButton(int open, CSkinButton* pressed, CSkinButton* partner, BOOL refresh);
    // Registers the six panel buttons' click callbacks (called by SetSkin).
    void RegisterPanelButtons();
    static void OnClickOpenCrossInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void OnClickCloseCrossInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void OnClickOpenHighWayInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void OnClickCloseHighWayInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void OnClickOpenJctInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                   CSkinControl* control);
    static void OnClickCloseJctInfo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);

    // ---- Guidance display state
    RoutePosition m_RoutePos{0, 0.0};
    int m_HighwayListComplete = 0;
    int m_JunctionIndex = -1;
    int m_JunctionKind = 0;
    LaneInfo m_LaneInfo;
    LaneInfo m_NextLaneInfo;
    DirectionInfo m_DirectionInfo;
    JunctionImageInfo m_BranchImage;
    JunctionImageInfo m_EnterImage;
    JunctionImageInfo m_GradeImage;
    int m_LaneInfoKey = -1;
    int m_NextLaneInfoKey = -1;
    int m_DirectionInfoKey = -1;
    int m_CrossDirectionKey = -1;
    int m_EnterImageKey = -1;
    int m_BranchImageKey = -1;
    int m_GradeImageKey = -1;
    int m_NextCrossShown = 0;
    int m_CrossZoomShown = 0;
    int m_HighwayListPage = 0;
    int m_VoiceStep = -1;
    int m_SpokenLinkId = -1;
    int m_SpokenStep = -1;
    int m_RoadClass = 0;
    std::uint16_t m_RoadNo = 0;
    CString m_RoadName;
    int m_ShownRoadClass = 0;
    std::uint16_t m_ShownRoadNo = 0;
    CString m_ShownRoadName;
    // The route at full detail for the enlarged crossing map.
    std::vector<RouteShape> m_ZoomRouteShapes;
    int m_ZoomRouteShapeCount = 0;
    // ---- Route points (main_map_route_points.cpp)
    // Move the last entry of the file to the point with the road type as memo; FALSE without an entry.
    // Every way of setting the goal moves or adds its entry through SetGoalPoint or AddGoalFlag, which end
    // the guidance that a restart would resume (EndResumableGuidance).
    BOOL SetGoalPoint(const MapPoint* point, int roadType);
    BOOL SetStartPoint(const MapPoint* point, int roadType);
    BOOL SetWayPoint(const MapPoint* point, int index);
    BOOL GetStartPoint(MapPoint* out);
    BOOL GetWayPoint(int index, MapPoint* out);
    // Add the entry when the file is empty; the last entry's flag then stands on the point.
    BOOL AddGoalFlag(const MapPoint* point, const CString& icon, const CString& mask, int roadType);
    BOOL AddStartFlag(const MapPoint* point, const CString& icon, const CString& mask, int roadType);
    void UpdateGoalText(BOOL nearChosenPoint);
    void UpdateStartText(BOOL nearChosenPoint);
    void SetGoal(int roadType);
    void SetStart(int roadType);
    void OnSetGoal();
    static void OnSetStart(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    void OnRoadTypeAnswer(int roadType);
    void OnAnswerNormalRoad();
    void OnAnswerHighway();
    void OnReturnHome();
    void OnMouseMove(UINT flags, CPoint point) override;

    // ---- Route conditions and requests (main_map_route_request.cpp)
    void OnOpenNaviCond();
    void OnNaviCondNormal();
    void OnNaviCondHighWay();
    void OnNaviCondRecommend();
    void OnNaviCondDist();
    void OnNaviCondPlural();
    void ResetNaviCondButtons();
    int GetCheckedNaviCond();
    SearchCondition* MakeCondNormal(SearchCondition* out);
    SearchCondition* MakeCondHighway(SearchCondition* out);
    SearchCondition* MakeCondDist(SearchCondition* out);
    SearchCondition* MakeCondWalk(SearchCondition* out);
    void BuildSearchConditions(int condition, std::vector<SearchCondition>& conditions);
    void BuildRouteRequest(int condition, RouteRequest* request);
    BOOL RequestCarGuidance(RouteRequest* request, BOOL resumed);
    BOOL RequestWalkGuidance(RouteRequest* request);
    BOOL RequestDemoCar(RouteRequest* request);
    BOOL RequestDemoWalk(RouteRequest* request);
    void StartRouteRequest(int condition, BOOL resumed);
    void ShowHighwayUseNotice();
    // The end of the highway-use notice: the request again as a recommended route.
    void OnHighwayNoticeTimeout();
    void OnReqReroute();
    void ContinueResumedGuidance();

    // ---- Search results and route choice (main_map_route_result.cpp)
    void OnSearchStarted(std::int32_t kind, std::int32_t subKind, std::int32_t async) override;
    std::int32_t OnSearchFinished(std::int32_t kind, std::int32_t subKind, std::int32_t async,
                                  std::int32_t result) override;
    void OnCancelSearch();
    void ShowRouteSummary(BOOL fit, int candidate);
    void UpdateRouteChoice(int candidate);
    void FitRouteToScreen();
    static void OnSelectRoute(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    void ShowProgressComplete();

    // ---- Guidance control (main_map_guidance.cpp)
    void StartGuidance(BOOL withPrompts);
    void OnStartNavi();
    void ResetGuidance();
    void ResetToTracking();
    void EnterGuidanceState();
    void EnterDemoState();
    void OnNowPos();
    static void OnClickBack(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    void LeaveGuidanceView();
    void PauseDemoGuidance();
    void AskResumeGuidance();
    void OnResumeAccepted();
    void OnResumeDeclined();
    void OnResumeCheck(std::int32_t onRoute) override;
    void OnGuidanceEnded(std::int32_t kind, std::int32_t subKind, MatchedPosition* matched) override;
    int CheckWalkArrival(const MatchedPosition* matched);

    // ---- Demonstration and walking modes (main_map_demo.cpp)
    void OnNaviCondDemo();
    void OnNaviCondReal();
    void OnShowStartPoint();
    void OnShowGoalPoint();
    void OnWalkOn();
    void OnDemoStop();
    void OnDemoEnd();
    void OnDemoSpeedChange();
    // Registers the click callbacks of the demonstration, start, goal and walk buttons (called by SetSkin).
    void WireDemoControls();
    static void OnClickNaviCondDemo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void OnClickNaviCondReal(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void OnClickShowStartPoint(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void OnClickShowGoalPoint(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void OnClickWalkOn(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickDemoStop(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void OnClickDemoEnd(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void OnClickDemoSpeedChange(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);

    // ---- Per-fix guidance update and the controller's hooks (main_map_fix_update.cpp)
    void OnWaitForGps() override;
    std::int32_t OnGpsFixed(GpsFix fix) override;
    void OnPositionUpdated(std::int32_t kind, std::int32_t subKind, std::int32_t phase,
                           MatchedPosition* matched, GpsFix fix) override;
    void OnNextGuidance(std::int32_t kind, std::int32_t subKind, std::int32_t phase,
                        GuideItem* next) override;
    void OnRerouteStarting(GpsFix fix) override;
    // 1 when the map must be drawn again around the position: the vehicle moved by a pixel or turned by more
    // than 2 degrees since the map was last drawn for it, or the panel changed (refresh 1).
    int IsMapRedrawNeeded(MapPoint position, double heading, int refresh);
    // The centre button of the GPS wait pop-up: gives up waiting.
    void OnCancelGpsWait();
    static void OnClickCancelGpsWait(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);

    // ---- Static callbacks of the controls: each forwards to one member operation.
    static void OnClickHeadingUp(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                 CSkinControl* control);
    static void OnClickNorth(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickBirdView(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    static void OnClickNaviModeCallback(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void OnClickSetGoal(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                               CSkinControl* control);
    static void OnClickReturnHome(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void OnClickAnswerNormalRoad(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control);
    static void OnClickAnswerHighway(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                     CSkinControl* control);
    static void OnClickOpenNaviCond(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void OnClickNaviCondNormal(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void OnClickNaviCondHighWay(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                       CSkinControl* control);
    static void OnClickNaviCondRecommend(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                         CSkinControl* control);
    static void OnClickNaviCondDist(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void OnClickNaviCondPlural(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void OnClickReqReroute(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                  CSkinControl* control);
    static void OnClickCancelSearch(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                    CSkinControl* control);
    static void OnClickUseRouteSelect(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                      CSkinControl* control);
    static void OnClickStartNavi(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                 CSkinControl* control);
    static void OnClickNowPos(CWnd* owner, WPARAM wParam, int x, int y, int userValue, CSkinControl* control);
    static void OnClickResumeYes(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                 CSkinControl* control);
    static void OnClickResumeNo(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                CSkinControl* control);
    // Registers the click callbacks of the route and guidance controls (main_map_route_points.cpp).
    void WireRouteControls();
    static void OnDrawCompass(CWnd* owner, CDC* dc, RECT rect, int userValue, CSkinControl* control);
    static void OnDrawMapImage(CWnd* owner, CDC* dc, RECT rect, int userValue, CSkinControl* control);
    static void OnDrawCrossZoom(CWnd* owner, CDC* dc, RECT rect, int userValue, CSkinControl* control);

    // ---- Shared state
    CNaviEngine* m_Engine;
    CString m_IconFolder;

    std::unique_ptr<CPointFile> m_GoalPoint;
    std::unique_ptr<CPointFile> m_StartPoint;
    std::unique_ptr<CPointFile> m_WayPoint;
    std::unique_ptr<CPointFile> m_RegiPoint;
    int m_GoalPointCount = 0;
    int m_StartPointCount = 0;
    int m_WayPointCount = 0;

    CFont m_FontLarge;
    CFont m_FontBold;
    std::unique_ptr<CSprite> m_IconNowPos0;
    std::unique_ptr<CSprite> m_IconNowPos1;
    std::unique_ptr<CSprite> m_IconSearchResult;
    std::unique_ptr<CSprite> m_IconWalker;
    std::unique_ptr<CSprite> m_IconRoadNo1;
    std::unique_ptr<CSprite> m_IconRoadNo2;
    std::array<std::unique_ptr<CSprite>, VEHICLE_MARK_SECTORS> m_IconCar;
    std::array<std::unique_ptr<CSprite>, VEHICLE_MARK_SECTORS> m_IconCar3D;
    CImageObject* m_SkyImage = nullptr;
    CImageObject* m_SkyMask = nullptr;

    int m_NaviState = NAVI_STATE_NONE;
    int m_SavedNaviState = 0;
    int m_MapMode = MAP_MODE_SEARCHING;
    int m_SavedMapMode = 0;
    int m_ResumeState = 0;
    int m_Closing = 0;
    int m_FirstScreen = 0;
    int m_PopupAction = 0;
    MapPoint m_MapCenter{0, 0};
    int m_ScaleNo = 0;
    int m_BirdView = 0;
    int m_Revolve = 0;
    int m_Night = 0;
    COLORREF m_NaviBackColor = 0;
    int m_Demo = 0;
    int m_MoveType = 0;
    int m_NaviCond = NAVI_COND_RECOMMEND;
    int m_RouteKind = 2;
    int m_PanelKind = PANEL_CROSS;
    int m_PanelOpen = 1;
    int m_ShowPanelButtons = 1;
    int m_AutoHideRunning = 0;
    int m_OnHighway = 0;
    std::vector<GuideItem> m_GuideList;
    GuideItem m_PassedGuideItem;
    CString m_LastVoice;
    CString m_ChosenPointName;
    CString m_ChosenPointText;
    MapPoint m_ChosenPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    int m_ShowChosenPoint = 0;
    int m_NaviMenuOpen = 0;
    int m_ScaleGridShown = 0;
    int m_DemoSpeed = 1;
    double m_DemoStepDistance = 30.0;

    // The view kept when a route search starts, restored when the found route's screen is left.
    int m_SavedScaleNo = 0;
    MapPoint m_SavedMapCenter{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};

    // The vehicle as the last position update placed it.
    MapPoint m_CarPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    double m_CarHeading = -1.0;
    double m_LastCarHeading = -1.0;
    int m_CarMarkGrey = 0;

    // ---- Settings (main_map_settings.cpp)
    int m_MapRedraw = 1;
    std::uint8_t m_AutoDayNight = 0;
    int m_SkyPhase = -1;
    int m_DestDirectLine = 0;
    int m_CrossZoomMapMode = 0;
    int m_SavedBirdView = 0;
    int m_GeoType = 1;
    int m_ZoomCrossDistFar = 0;
    int m_ShowNaviBoardDist = 0;
    int m_ShowNaviJctDist = 0;
    int m_SearchNextJctDist = 0;
    int m_SearchNextLaneDist = 0;
    int m_HighWayEnterDist = 0;
    int m_MaxRegistGoalCnt = 20;
    int m_AutoHighwayUseDist = 0;
    int m_ShowBranch = 0;
    int m_ShowBranchDist = -1;
    int m_ShowGrade = 0;
    int m_ShowGradeDist = -1;
    int m_ShowHighwayEnter = 0;
    int m_EtcUse = 0;
    CString m_MyDisplayType;
    CString m_MapIconVolume;
    CString m_MapFontSize;
    // The stored texts start empty, which is also a value: these tell the first load to apply both tables.
    bool m_LabelCellsApplied = false;
    bool m_FontSizesApplied = false;
    // Label cell sizes by kind: many, single, middle; font sizes by class: large, small, middle.
    std::array<std::array<int, LABEL_KIND_COUNT>, 3> m_LabelCellTables{};
    std::array<std::array<int, MAP_FONT_CLASS_COUNT>, 3> m_FontSizeTables{};

    // ---- Map view (main_map_view.cpp)
    // The heading the map turns to; 0 whenever the view is north up (m_Revolve 0).
    double m_MapHeading = 0.0;
    // The view the map image was last drawn for: the compass needle and the vehicle mark show their
    // directions on the map as it is drawn, and a picture that no longer shows the view is drawn again.
    MapImageView m_MapImageView;
    std::vector<RouteShape> m_RouteShapes;
    int m_RouteShapeCount = 0;
    // Four pairs (inner, outer) for the selected route, then four for the other routes.
    std::array<std::unique_ptr<CPen>, 16> m_RoutePens;

    // ---- Status bar (main_map_day_night.cpp)
    int m_InfoBarPhase = -1;
    // The receiver's time minus the device's clock at the last fix with a time, and whether one came: a
    // difference of 0 is a device clock that agrees with the receiver, not a time never seen.
    std::int64_t m_TimeOffset = 0;
    bool m_GpsTimeSeen = false;

    // ---- Timers and pop-ups (main_map_timers.cpp)
    int m_TimedPopupShown = 0;
    int m_TimedPopupTimed = 0;
    int m_WaitFrame = 0;
    int m_StartWithPrompts = 0;

    // ---- Touch, scrolling and scale (main_map_touch.cpp)
    POINT m_LastTouch{0, 0};
    int m_MapPressed = 0;
    double m_ScaleDistance = 0.0;
    int m_DragGoal = 0;
    int m_DragStart = 0;
    int m_DragWayPoint = 0;
    int m_DragRegiPoint = 0;
    int m_DragRegiIndex = -1;
    POINT m_DragOffset{0, 0};

    // ---- Status bar and track log (main_map_status_bar.cpp)
    int m_GpsLevel = 0;
    MapPoint m_GpsPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    std::unique_ptr<CGpsLog> m_GpsLog;
    std::uint8_t m_GpsLogRunning = 0;

    // ---- Main menu (main_map_menu.cpp)
    std::unique_ptr<CDlgMainMenu> m_MainMenu;

    // ---- Overlays (guidance/map_overlays.cpp)
    int m_MapDrawn = 0;
    int m_RegiFlagsShown = 0;
    // How many guarded handler bodies run on this message loop level (Guard).
    int m_GuardDepth = 0;
    // Set when a handler failed (CloseAfterFailure): a handler that ran a nested screen stops when it is
    // back.
    int m_HandlerFailed = 0;

    // ---- Route points (main_map_route_points.cpp)
    int m_RoadQuestion = ROAD_QUESTION_SET_GOAL;
    // The entry count of the registered points after the first history entry of this run; -1 before.
    int m_NewHistoryStart = -1;
    // A history entry of this run that the flash does not hold yet.
    bool m_HistoryUnsaved = false;
    // Whether the goal, start and way points of the last route request stand on the flash (those read at
    // the map's start do).
    bool m_RoutePointsStored = true;
    // Set by the start-up after a factory reset that could not remove the user's files.
    bool m_TellResetNotDone = false;
    // The notices of saves the flash did not take that wait to be shown, one bit a kind
    // (CCommonServices::UnsavedKind).
    unsigned m_WaitingNotices = 0;

    // ---- Route requests and results (main_map_route_request.cpp, main_map_route_result.cpp)
    int m_RerouteRequested = 0;
    int m_Rerouting = 0;
    int m_SavedRevolve = 0;
    // What the main menu's route information screen shows of the last search.
    int m_RouteInfoMoveType = 0;
    CString m_RouteInfoStartName;
    MapPoint m_RouteInfoStartPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    CString m_RouteInfoGoalName;
    MapPoint m_RouteInfoGoalPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};

    // ---- Guidance control (main_map_guidance.cpp)
    MapPoint m_DrawnVehiclePos{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    double m_DrawnHeading = -1.0;
    int m_WalkRouteLoaded = 0;

    // ---- Per-fix update (main_map_fix_update.cpp)
    // The route position at the last road-name check and the guide point whose road name was read last.
    RoutePosition m_RoadNamePos{-1, 0.0};
    int m_RoadNamePoint = -1;
    // Set when the next guide point moved on: the next car update redraws the panel whole.
    int m_PanelRefreshPending = 0;

    // ---- Controls, owned by the canvas
    // The information bar, made by the constructor and handed to the canvas by SetSkin.
    std::unique_ptr<CSkinPicture> m_PendingInfoBar;
    CSkinImage* m_SkinMapImage = nullptr;
    CSkinImage* m_SkinCrossDialog = nullptr;
    CSkinImage* m_SkinHighWayDialog = nullptr;
    CSkinImage* m_SkinJctDialog = nullptr;
    CSkinImage* m_SkinOperationBg = nullptr;
    CSkinPicture* m_SkinPicInfoBar = nullptr;
    CSkinPicture* m_SkinPicSep[2] = {nullptr, nullptr};
    CSkinPicture* m_SkinPicKokudoMark = nullptr;
    CSkinPicture* m_SkinPicKendoMark = nullptr;
    CSkinPicture* m_SkinPicGoalTime = nullptr;
    CSkinPicture* m_SkinPicGoalDist = nullptr;
    CSkinPicture* m_SkinPicNowTime = nullptr;
    CSkinText* m_SkinTxtGoalTime = nullptr;
    CSkinText* m_SkinTxtGoalDist = nullptr;
    CSkinText* m_SkinTxtNowRoadName = nullptr;
    CSkinButton* m_SkinBtnMenu = nullptr;
    CSkinButton* m_SkinBtnOneseg = nullptr;
    CSkinButton* m_SkinBtnSubMenu = nullptr;
    CSkinButton* m_SkinBtnSubMenuHide = nullptr;
    CSkinButton* m_SkinBtnWalkOn = nullptr;
    CSkinButton* m_SkinBtnNowPos = nullptr;
    CSkinButton* m_SkinBtnNaviEnd = nullptr;
    CSkinButton* m_SkinBtnResumeNavi = nullptr;
    CSkinButton* m_SkinBtnReqReroute = nullptr;
    CSkinButton* m_SkinBtnHeadingUp = nullptr;
    CSkinButton* m_SkinBtnNorth = nullptr;
    CSkinButton* m_SkinBirdView = nullptr;
    CSkinButton* m_SkinBtnGpsQuality = nullptr;
    CSkinButton* m_SkinBtnTestNavi = nullptr;
    CSkinButton* m_SkinBtnZoomDown = nullptr;
    CSkinButton* m_SkinBtnChangeScale = nullptr;
    CSkinButton* m_SkinBtnZoomUp = nullptr;
    CSkinButton* m_SkinBtnBack = nullptr;
    CSkinPicture* m_SkinPicMapInfoSep = nullptr;
    CSkinPicture* p_clsImgOrbis = nullptr;
    CSkinToggle* m_SkinBtnSetScale[MAIN_MAP_USER_SCALE_COUNT] = {};
    CSkinPicture* m_SkinPicNaviMenu = nullptr;
    CSkinButton* m_SkinBtnOpenNaviCond = nullptr;
    CSkinButton* m_SkinBtnSetStart = nullptr;
    CSkinButton* m_SkinBtnSetGoal = nullptr;
    CSkinButton* m_SkinBtnRegistPoint = nullptr;
    CSkinButton* m_SkinBtnSearchNearFacilities = nullptr;
    CSkinButton* m_SkinBtnReturnHome = nullptr;
    CSkinPicture* m_SkinPicNaviCondBack = nullptr;
    CSkinButton* m_SkinBtnNaviCondStart = nullptr;
    CSkinButton* m_SkinBtnNaviCondGoal = nullptr;
    CSkinButton* m_SkinBtnNaviCondRecommend = nullptr;
    CSkinButton* m_SkinBtnNaviCondNormal = nullptr;
    CSkinButton* m_SkinBtnNaviCondHighWay = nullptr;
    CSkinButton* m_SkinBtnNaviCondDist = nullptr;
    CSkinButton* m_SkinBtnNaviCondPlural = nullptr;
    CSkinToggle* m_SkinBtnNaviCondNaviMode[2] = {nullptr, nullptr};
    CSkinButton* m_SkinBtnNaviCondCancel = nullptr;
    CSkinButton* m_SkinBtnNaviCondReal = nullptr;
    CSkinButton* m_SkinBtnNaviCondDemo = nullptr;
    CSkinButton* m_SkinBtnNaviCondRealWalk = nullptr;
    CSkinPicture* m_SkinPicRouteInfoBk = nullptr;
    CSkinToggle* m_SkinBtnUseRouteSelect[3] = {nullptr, nullptr, nullptr};
    CSkinPicture* m_SkinPicRunTimeInfo = nullptr;
    CSkinPicture* m_SkinPicGoalDistInfo = nullptr;
    CSkinButton* m_SkinBtnRouteStart = nullptr;
    CSkinButton* m_SkinBtnRouteGoal = nullptr;
    CSkinButton* m_SkinBtnRouteInfoCancel = nullptr;
    CSkinButton* m_SkinBtnStartNavi = nullptr;
    CSkinButton* m_SkinBtnOpenCrossInfo = nullptr;
    CSkinPicture* m_SkinPicCrossRoadName = nullptr;
    CSkinImage* m_SkinImgCrossZoom = nullptr;
    CSkinImage* m_SkinImgCrossLaneInfo = nullptr;
    CSkinImage* m_SkinImgNextLaneInfo = nullptr;
    CSkinPicture* m_SkinPicNextDist = nullptr;
    CSkinImage* m_SkinImgBoard = nullptr;
    CSkinPicture* m_SkinPicNextCrossInfo = nullptr;
    CSkinButton* m_SkinBtnCloseCrossInfo = nullptr;
    CSkinPicture* m_SkinPicHighWayInfoEnter = nullptr;
    CSkinPicture* m_SkinPicCrossDist = nullptr;
    CSkinPicture* m_SkinPicCrossInfo = nullptr;
    CSkinPicture* m_SkinPicHighWayFacilitiesInfo[3] = {};
    CSkinPicture* m_SkinPicHighWayFacilitiesType[3] = {};
    CSkinPicture* m_SkinPicHighWayFacilitiesArrow[3] = {};
    CSkinText* m_SkinTxtHighWayFacilitiesDist[3] = {};
    CSkinText* m_SkinTxtHighWayFacilitiesTime[3] = {};
    CSkinText* m_SkinTxtHighWayFacilitiesName[3] = {};
    CSkinButton* m_SkinBtnNowHighWayInfo = nullptr;
    CSkinButton* m_SkinBtnPrevHighWayInfo = nullptr;
    CSkinButton* m_SkinBtnNextHighWayInfo = nullptr;
    CSkinButton* m_SkinBtnOpenHighWayInfo = nullptr;
    CSkinButton* m_SkinBtnCloseHighWayInfo = nullptr;
    CSkinPicture* m_SkinPicHighWayJctInfo = nullptr;
    CSkinText* m_SkinTxtHighWayJctInfoDist = nullptr;
    CSkinText* m_SkinTxtHighWayJctInfoName = nullptr;
    CSkinPicture* m_SkinPicHighWayJctImgInfo = nullptr;
    CSkinButton* m_SkinBtnOpenJctInfo = nullptr;
    CSkinButton* m_SkinBtnCloseJctInfo = nullptr;
    CSkinImage* m_SkinImgDirectL = nullptr;
    CSkinImage* m_SkinImgDirectR = nullptr;
    CSkinImage* m_SkinImgDirectC = nullptr;
    CSkinButton* m_SkinBtnDemoEnd = nullptr;
    CSkinButton* m_SkinBtnDemoStop = nullptr;
    CSkinButton* m_SkinBtnDemoSpeedChange = nullptr;
    CSkinProgressBar* m_SkinProgressBar = nullptr;
    CSkinPicture* m_SkinProgressBar2 = nullptr;

protected:
    // ---- Controller hooks that the main map answers itself
    void OnRoadTypeMismatch(std::int32_t which) override {}
    // ---- Skin base notifications that the main map leaves empty
    void OnAutoRepeat(int phase, int parameter) override {}
    void OnPowerOffDialog(BOOL opening) override {}
    // Back from the power-off countdown: the map as it was, drawn again.
    void OnPowerOffDialogClosed(int result) override;

    // Runs a handler's body. A framework exception ends the map (CloseAfterFailure): what the handler had
    // half changed is not trusted any further. A body guarded inside another one on the same message loop
    // leaves the exception to the outer handler, so that nothing of the outer one runs on after it.
    template <class Body>
    void Guard(Body body);
    // Runs a nested screen's modal loop: the handlers that its loop dispatches to the map guard themselves.
    // When one of them failed, the screens opened in that loop have ended (CloseAfterFailure) and the
    // handler that opened the screen stops here as failed too, so that nothing of it runs on a map that
    // closes (the map shown again, what the screen handed back taken).
    template <class Body>
    void RunNestedLoop(Body body);
    // A handler failed: the map closes and with it the program, the settings saved on the way out. The
    // screens and boxes that run inside the map's modal loop end first, at any depth.
    void CloseAfterFailure();
    // The settings store; null while no file is bound.
    CConfigFile* Config() const { return m_Common ? m_Common->m_Config : nullptr; }
    void SaveSettings();
    // The settings store's entries as "key=value" texts, to tell what a screen changed.
    std::vector<CString> SettingsSnapshot() const;
    // Saves what a screen changed in the settings since the snapshot; a flash that does not take it is told
    // to the user, once a run.
    void SaveScreenSettings(const std::vector<CString>& before);
    // Repaints the changed controls, when the canvas exists.
    void RepaintChanged();

private:
    // Construction steps (dlg_main_map.cpp).
    void MakePointLists();
    void MakeSprites();
    void InitEngineView();
    void InitVehicleMarkShape();
    void FillLabelAndFontTables();
    // Settings steps (main_map_settings.cpp).
    void ApplyDayNightCondition(const CString& condition, int* changed);
    void SetSkyPhase(int phase, const CString& picture);
    void LoadVehicleMarks();
    void ApplyLabelCellSizes();
    void ApplyFontSizes();
    // The scale index read from the settings, held to the user's scales.
    static int ClampScaleNo(int scaleNo);
    // Common drawing step of the map routines (main_map_view.cpp).
    int DrawMapView(CDC* dc, const CRect& rect, CPoint centre, double heading);
    // The routine that draws the map in the current navigation state, screen mode and panel; none where the
    // state leaves the picture as it is.
    using MapDrawRoutine = void (CDlgMainMap::*)(CDC* dc);
    MapDrawRoutine ChooseMapRoutine() const;
    // Whether the map image still shows the scale, centre, heading, view and colours of the screen.
    bool MapImageShowsView() const;
    int GuidanceCentreY(const CRect& rect) const;
    void DrawGuidanceMapBeside(CDC* dc, bool flags);
    void OnViewModeButton(int birdView, int revolve, bool northUp);
    // Shows one of the panel-button pairs (main_map_modes.cpp).
    void ApplyLayoutCommon(bool goalGroup, BOOL conditionPanel, BOOL routeInfoPanel);
    void ShowPanelButtonPair(CSkinButton* open, CSkinButton* close);
    void PaintOperationBackground(int width, int height, COLORREF colour, bool line);
    CString DemoSpeedText() const;
    // Full paths of skin bitmaps: as named, and with the language prefix (main_map_route_points.cpp).
    CString SkinPath(const CString& name);
    CString LangSkinPath(const CString& name);
    // Route points' steps (main_map_route_points.cpp).
    BOOL MoveLastEntry(CPointFile* file, int count, const MapPoint* point, int roadType);
    BOOL AddFlagEntry(CPointFile* file, int* count, const MapPoint* point, const CString& icon,
                      const CString& mask, const CString& category, int roadType);
    void AddDestinationHistory(int roadType);
    // Saves the registered points with the destination history; a save that loses a history entry of this
    // run tells the user, once a run.
    void SaveHistory();
    // Tells the user, the first time in the run, that a save of the kind failed: at once, or when the map
    // shows again and no other timed notice is up.
    void TellUnsaved(CCommonServices::UnsavedKind kind);
    // Shows the next notice that waits, one at a time, each closing by itself (main_map_timers.cpp). The
    // notice comes unasked, over whatever the user is doing: it stands where it covers none of the controls
    // that take taps, and a tap passes through it, so it never takes a tap meant for the screen.
    void ShowWaitingNotice();
    // Where a notice covers none of the controls that take taps, nearest the middle of the screen; the
    // middle when no place is free.
    CRect NoticePlace() const;
    // Saves the route that guidance follows, for a restart to resume, only when the goal, start and way
    // points it was searched for stand on the flash; otherwise, or when the route's save fails, removes the
    // route saved before, so that a restart never resumes towards points other than its own.
    void SaveGuidedRoute(const CString& name);
    CString RoutePointText(BOOL nearChosenPoint);
    void ShowRoadQuestion(const CString& what);
    void HandOverToRouteCondition();
    void PreselectRecommended();
    void PlayPrompt(const char16_t* name, bool wait);
    // Route requests' steps (main_map_route_request.cpp).
    void SelectNaviCondButton(CSkinButton* button, const char16_t* baseName, int condition, bool freeMemory);
    void BeginRequest();
    // Guidance control's steps (main_map_guidance.cpp): the vehicle redrawn at the next update in a state.
    void EnterNaviState(int state);
    // The end of real guidance, written and kept: the resume marker "NO". Where the flash does not take it,
    // the saved route that a restart would resume goes instead; where even that fails, the user is told.
    void WriteGuidanceEnded();
    // A new goal: the guidance that a restart would resume leads to the goal it was searched for, so it ends
    // (its saved route removed, the resume marker "NO") and no restart leads to a goal the map no longer
    // names. Nothing while no guidance is to be resumed.
    void EndResumableGuidance();
    void ShowDemoButtons(bool show);
    // Demonstration and walking steps (main_map_demo.cpp): the map centred on the first entry of a point file
    // and shown again in the current layout.
    void ShowFirstEntry(CPointFile* file);
    void ShowMapAgain();
    // The message that a point for the launch is missing; the request of real guidance (0) or the
    // demonstration (1) with the map memory given back first.
    void ShowPointsMissing(const CString& message);
    void LaunchGuidance(int demo);
    // Touch and scale steps (main_map_touch.cpp).
    void ApplyScaleNo(int scaleNo, bool setEngineScale);
    void AfterZoom();
    // Status bar steps (main_map_status_bar.cpp).
    static void GpsLevelImages(int level, const char16_t** normal, const char16_t** pressed);
    // Shows the receiver's reception level on the reception icon; true when the icon changed.
    bool ShowGpsLevel();
    // Menu steps (main_map_menu.cpp).
    void OnMenuResult(int result, int settingsChanged);
    void ShowMapAfterScreen();
    void SwitchNaviMenu(bool open);
};

template <class Body>
void CDlgMainMap::Guard(Body body) {
    if (m_GuardDepth > 0) {
        body();
        return;
    }
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(m_GuardDepth);
    try {
        body();
    } catch (CException& e) {
        e.Delete();
        CloseAfterFailure();
    }
}

template <class Body>
void CDlgMainMap::RunNestedLoop(Body body) {
    struct Saved {
        int& depth;
        const int saved;
        explicit Saved(int& d) : depth(d), saved(d) { depth = 0; }
        ~Saved() { depth = saved; }
        Saved(const Saved&) = delete;
        Saved& operator=(const Saved&) = delete;
    } saved(m_GuardDepth);
    body();
    if (m_HandlerFailed == 1)
        AfxThrowUserException();
}
