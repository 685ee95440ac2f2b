// The route-condition panel and the route requests: the five condition buttons, the search conditions each
// route condition asks for, the request built from the route point files and its hand-over to the
// navigation controller for car or walking guidance or for the demonstration drive, the notice that a long
// demonstration may use highways, the re-route button and the continuation of a resumed guidance.
#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/number_parse.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"

namespace {

// Search conditions: cost mode, road preference, ordinary-road speed set, turn costs, option; the goal side
// is left free.
constexpr SearchCondition kNormalRoadsFirst{
    .costMode = 2, .roadPreference = 0, .roadSpeedSet = 1, .turnSet = 1, .option = 0, .goalSide = 0};
// Differs from kNormalRoadsFirst only in the road preference, 2 instead of 0. The option given
// here is a placeholder: MakeCondHighway overwrites it with m_EtcUse.
constexpr SearchCondition kHighwayFirst{
    .costMode = 2, .roadPreference = 2, .roadSpeedSet = 1, .turnSet = 1, .option = 0, .goalSide = 0};
// Cost mode 1 goes without a speed set and without turn costs, both 0. As with kHighwayFirst, the
// option is replaced by m_EtcUse before use.
constexpr SearchCondition kShortest{
    .costMode = 1, .roadPreference = 2, .roadSpeedSet = 0, .turnSet = 0, .option = 0, .goalSide = 0};
// The same as kShortest except for road preference 0, and here the option stays 0 because
// MakeCondWalk does not touch it.
constexpr SearchCondition kWalking{
    .costMode = 1, .roadPreference = 0, .roadSpeedSet = 0, .turnSet = 0, .option = 0, .goalSide = 0};

// Both steps belong to the timer period below: at one tick per 1000 ms the demonstration is given
// a step of 30 for a car and 10 for a walker.
constexpr double kDemoCarStep = 30.0;
constexpr double kDemoWalkStep = 10.0;
constexpr UINT kDemoStepPeriodMs = 1000;

// The road type kept in a route point's memo; an empty memo is any road.
int MemoRoadType(const CString& memo) {
    // _wtoi yields 0 for text that does not begin with a number, so only a truly empty memo
    // becomes POINT_ROAD_ANY by the first branch.
    return memo.IsEmpty() ? POINT_ROAD_ANY : _wtoi(memo.GetString());
}

} // namespace

// ---- The panel and its condition buttons

void CDlgMainMap::ResetNaviCondButtons() {
    // The base names tie three places together: this table, the callers of SelectNaviCondButton
    // and the table in GetCheckedNaviCond. Changing a name in one of them alone breaks the
    // detection of the selected button.
    const std::pair<CSkinButton*, const char16_t*> buttons[] = {
        {m_SkinBtnNaviCondHighWay, u"btn_navi_route3"},
        {m_SkinBtnNaviCondRecommend, u"btn_navi_route4"},
        {m_SkinBtnNaviCondDist, u"btn_navi_route1"},
        {m_SkinBtnNaviCondNormal, u"btn_navi_route2"},
        {m_SkinBtnNaviCondPlural, u"btn_navi_route0"}};
    for (const auto& [button, base] : buttons) {
        // Putting the plain image back also removes an earlier "_on" image, and with it the mark
        // by which GetCheckedNaviCond recognises a selection.
        button->SetImages(LangSkinPath(CString(base) + u".bmp"), CString(),
                          LangSkinPath(CString(base) + u"_dn.bmp"), CString());
        button->SetDirty(true);
    }
}

// Makes one condition the selected one: every button is reset first, then this one gets its "_on"
// image, so no two buttons show as selected. Nothing is painted here; the buttons are only marked
// dirty and the caller has to finish with RepaintChanged.
void CDlgMainMap::SelectNaviCondButton(CSkinButton* button, const char16_t* baseName, int condition,
                                       bool freeMemory) {
    // Asked for only by the shortest-distance and the plural button. The engine's and the canvas's
    // memory is given back before the button images are set again.
    if (freeMemory) {
        m_Engine->ReleaseAll();
        m_Canvas->CompactMemory();
    }
    ResetNaviCondButtons();
    button->SetImages(LangSkinPath(CString(baseName) + u"_on.bmp"), CString(),
                      LangSkinPath(CString(baseName) + u"_dn.bmp"), CString());
    button->SetDirty(true);
    // Only the choice on the panel is noted here. m_NaviCond, which a re-route repeats, changes
    // later, when BuildRouteRequest runs.
    m_RouteKind = condition;
}

void CDlgMainMap::PreselectRecommended() {
    SelectNaviCondButton(m_SkinBtnNaviCondRecommend, u"btn_navi_route4", NAVI_COND_RECOMMEND, false);
}

// The selection is read back from the image a button shows, not from m_RouteKind. A button showing
// btn_navi_route1_on.bmp, for example, gives NAVI_COND_DIST.
int CDlgMainMap::GetCheckedNaviCond() {
    const std::pair<CSkinButton*, std::pair<const char16_t*, int>> buttons[] = {
        {m_SkinBtnNaviCondRecommend, {u"btn_navi_route4_on.bmp", NAVI_COND_RECOMMEND}},
        {m_SkinBtnNaviCondHighWay, {u"btn_navi_route3_on.bmp", NAVI_COND_HIGHWAY}},
        {m_SkinBtnNaviCondNormal, {u"btn_navi_route2_on.bmp", NAVI_COND_NORMAL}},
        {m_SkinBtnNaviCondDist, {u"btn_navi_route1_on.bmp", NAVI_COND_DIST}},
        {m_SkinBtnNaviCondPlural, {u"btn_navi_route0_on.bmp", NAVI_COND_PLURAL}}};
    for (const auto& [button, selected] : buttons) {
        // The names match only if SelectNaviCondButton built its path through LangSkinPath in the
        // same way, so both sides must keep using it.
        if (button->GetImageName() == LangSkinPath(selected.first))
            return selected.second;
    }
    // Reached when no button carries an "_on" image, as after ResetNaviCondButtons alone.
    return NAVI_COND_RECOMMEND;
}

// Opening the panel ends a running guidance and starts again from the recommended condition,
// whatever was selected before. The repaint comes last so that the reset, the hand-over and the
// new button images appear together.
void CDlgMainMap::OnOpenNaviCond() {
    m_Common->PlayClickSound();
    ResetGuidance();
    HandOverToRouteCondition();
    PreselectRecommended();
    RepaintChanged();
}

void CDlgMainMap::OnNaviCondNormal() {
    m_Common->PlayClickSound();
    SelectNaviCondButton(m_SkinBtnNaviCondNormal, u"btn_navi_route2", NAVI_COND_NORMAL, false);
    RepaintChanged();
}

void CDlgMainMap::OnNaviCondHighWay() {
    m_Common->PlayClickSound();
    SelectNaviCondButton(m_SkinBtnNaviCondHighWay, u"btn_navi_route3", NAVI_COND_HIGHWAY, false);
    RepaintChanged();
}

void CDlgMainMap::OnNaviCondRecommend() {
    m_Common->PlayClickSound();
    SelectNaviCondButton(m_SkinBtnNaviCondRecommend, u"btn_navi_route4", NAVI_COND_RECOMMEND, false);
    RepaintChanged();
}

void CDlgMainMap::OnNaviCondDist() {
    m_Common->PlayClickSound();
    SelectNaviCondButton(m_SkinBtnNaviCondDist, u"btn_navi_route1", NAVI_COND_DIST, true);
    RepaintChanged();
}

void CDlgMainMap::OnNaviCondPlural() {
    m_Common->PlayClickSound();
    SelectNaviCondButton(m_SkinBtnNaviCondPlural, u"btn_navi_route0", NAVI_COND_PLURAL, true);
    RepaintChanged();
}

// ---- Search conditions

SearchCondition* CDlgMainMap::MakeCondNormal(SearchCondition* out) {
    SetMoveType(m_MoveType);
    *out = kNormalRoadsFirst;
    return out;
}

SearchCondition* CDlgMainMap::MakeCondHighway(SearchCondition* out) {
    SetMoveType(m_MoveType);
    *out = kHighwayFirst;
    // Set after the whole record has been copied from the constant; the other way round the copy
    // would put the option back to 0.
    out->option = m_EtcUse;
    return out;
}

SearchCondition* CDlgMainMap::MakeCondDist(SearchCondition* out) {
    SetMoveType(m_MoveType);
    *out = kShortest;
    out->option = m_EtcUse;
    return out;
}

// Like its siblings it overwrites the whole record and returns the same pointer, which lets the
// caller reuse one record and copy it straight into the list.
SearchCondition* CDlgMainMap::MakeCondWalk(SearchCondition* out) {
    SetMoveType(MOVE_TYPE_WALK);
    *out = kWalking;
    return out;
}

// Appends to the list without clearing it, so the caller passes an empty one. A single condition
// adds one record and the plural condition three. One local record is enough because push_back
// stores a copy.
void CDlgMainMap::BuildSearchConditions(int condition, std::vector<SearchCondition>& conditions) {
    SearchCondition record{};
    if (condition == NAVI_COND_WALK) {
        // The walking condition also switches the map's own move type. StartRouteRequest relies on
        // this: it looks at m_MoveType only after the request is built, and so takes the walking
        // branch.
        m_MoveType = MOVE_TYPE_WALK;
        SetMoveType(MOVE_TYPE_WALK);
        conditions.push_back(*MakeCondWalk(&record));
        return;
    }
    SetMoveType(m_MoveType);
    switch (condition) {
    case NAVI_COND_NORMAL:
        conditions.push_back(*MakeCondNormal(&record));
        break;
    case NAVI_COND_HIGHWAY:
    // The recommended route is searched with exactly the same record as the highway route; the two
    // differ only in the condition number that is remembered.
    case NAVI_COND_RECOMMEND:
        conditions.push_back(*MakeCondHighway(&record));
        break;
    case NAVI_COND_DIST:
        conditions.push_back(*MakeCondDist(&record));
        break;
    case NAVI_COND_PLURAL:
        // The route choice relies on this order: highway first, ordinary roads first, shortest distance.
        conditions.push_back(*MakeCondHighway(&record));
        conditions.push_back(*MakeCondNormal(&record));
        conditions.push_back(*MakeCondDist(&record));
        break;
    // An unknown condition adds nothing, so the request keeps an empty list.
    default:
        break;
    }
}

// ---- The request

void CDlgMainMap::BuildRouteRequest(int condition, RouteRequest* request) {
    // The request takes the entries whose flags and texts the user sees: the last of each file.
    if (m_GoalPoint && m_GoalPointCount > 0) {
        // The count is one more than the last index: with three entries, entry 2 is used. Without
        // a file or an entry the goal keeps the value the request was constructed with.
        request->goal = m_GoalPoint->GetPoint(m_GoalPointCount - 1);
        request->goalRoadType = MemoRoadType(m_GoalPoint->GetMemo(m_GoalPointCount - 1));
    }
    if (m_StartPoint && m_StartPointCount > 0) {
        request->start = m_StartPoint->GetPoint(m_StartPointCount - 1);
        request->startRoadType = MemoRoadType(m_StartPoint->GetMemo(m_StartPointCount - 1));
    }
    // Set before the test, so that without a configuration, with the setting off or without a way
    // point the request has no via point.
    request->viaCount = 0;
    CConfigFile* config = Config();
    if (config && config->GetString(u"USE_WAY_POINT") == CString(u"YES") && m_WayPoint &&
        m_WayPointCount > 0) {
        // At most one via point is passed on and, unlike goal and start, it is the first entry of
        // its file. Its memo is not read: any road type will do.
        request->via[0] = m_WayPoint->GetPoint(0);
        request->viaRoadTypes[0] = POINT_ROAD_ANY;
        request->viaCount = 1;
    }
    BuildSearchConditions(condition, request->conditions);
    // Remembered for later: OnReqReroute and ContinueResumedGuidance build their request from it,
    // and ShowRouteSummary checks it for the plural condition.
    m_NaviCond = condition;
}

// The common beginning of all four requests. The guidance reset has to come first, because it also
// ends the track log that is started right after it. The callers set m_NaviState only after this
// returns.
void CDlgMainMap::BeginRequest() {
    ResetGuidance();
    // The track log of this guidance: every fix from now on until the guidance reset keeps it.
    CConfigFile* config = Config();
    if (config && config->GetString(u"GET_GPS_LOG") == CString(u"YES") && m_GpsLog) {
        m_GpsLog->StartLog(m_GeoType != 0 ? 1 : 0, 1);
        m_GpsLogRunning = 1;
    }
    m_ShowPanelButtons = 1;
    m_NaviMenuOpen = 0;
    m_SkinBtnSubMenu->SetEnabled(false);
}

// A resumed request differs only in its state. OnSearchFinished sees NAVI_STATE_RESUME_SEARCH and
// goes on to guidance without showing the route-information panel, so the state is set before the
// search is started.
BOOL CDlgMainMap::RequestCarGuidance(RouteRequest* request, BOOL resumed) {
    BeginRequest();
    m_NaviState = resumed ? NAVI_STATE_RESUME_SEARCH : NAVI_STATE_SEARCH;
    StartCarGuidance(&request->goal, request->goalRoadType, request->via, request->viaRoadTypes,
                     request->viaCount, &request->conditions, 1, 1);
    return TRUE;
}

BOOL CDlgMainMap::RequestWalkGuidance(RouteRequest* request) {
    BeginRequest();
    m_NaviState = NAVI_STATE_SEARCH;
    StartWalkGuidance(&request->goal, request->goalRoadType, request->via, request->viaRoadTypes,
                      request->viaCount, &request->conditions, 1, 0);
    return TRUE;
}

// The demonstration needs the start point of the request as well, which the real guidance requests
// do not pass on. Its step timer is already running while the search is still under way.
BOOL CDlgMainMap::RequestDemoCar(RouteRequest* request) {
    BeginRequest();
    m_NaviState = NAVI_STATE_SEARCH;
    StartTestRun(request->start, request->startRoadType, request->goal, request->goalRoadType, request->via,
                 request->viaRoadTypes, request->viaCount, &request->conditions, 1);
    m_SkinBtnTestNavi->SetVisible(true);
    m_DemoStepDistance = kDemoCarStep;
    SetTimer(DEMO_STEP_TIMER_ID, kDemoStepPeriodMs);
    return TRUE;
}

BOOL CDlgMainMap::RequestDemoWalk(RouteRequest* request) {
    BeginRequest();
    m_NaviState = NAVI_STATE_SEARCH;
    StartTestRun(request->start, request->startRoadType, request->goal, request->goalRoadType, request->via,
                 request->viaRoadTypes, request->viaCount, &request->conditions, 1);
    // Must be set for each demonstration, since car and walker share this member and the timer;
    // otherwise the step of the previous run would remain.
    m_DemoStepDistance = kDemoWalkStep;
    SetTimer(DEMO_STEP_TIMER_ID, kDemoStepPeriodMs);
    m_IconWalker->SetImages(m_IconFolder + u"img_walker.bmp", m_IconFolder + u"img_walker_mask.bmp");
    return TRUE;
}

// Remembers the view, holds back a long demonstration on ordinary roads for the highway notice,
// and otherwise builds the request, stores its points and hands it to one of four starters.
void CDlgMainMap::StartRouteRequest(int condition, BOOL resumed) {
    Guard([&] {
        // The view to return to: a failed or cancelled search restores the map centre, the highway
        // notice restores all three values.
        m_SavedScaleNo = m_ScaleNo;
        m_SavedBirdView = m_BirdView;
        m_SavedMapCenter = m_MapCenter;
        m_RouteInfoStartPoint = m_MapCenter;
        m_FirstScreen = 0;
        // Only a demonstration knows its start point beforehand, so only there can the distance be
        // checked before the search.
        if (m_Demo == 1 && m_GoalPoint && m_StartPoint && m_GoalPointCount > 0 && m_StartPointCount > 0) {
            const MapPoint goal = m_GoalPoint->GetPoint(m_GoalPointCount - 1);
            const MapPoint start = m_StartPoint->GetPoint(m_StartPointCount - 1);
            // Metres become kilometres: 65000 m give 65.0, which reaches a limit of 60. A distance
            // equal to the limit counts as well.
            const double km = m_Common->GetDistance(&goal, &start) * 0.001;
            if (m_AutoHighwayUseDist <= km && condition == NAVI_COND_NORMAL) {
                // The return after this leaves before anything is built or stored.
                // OnHighwayNoticeTimeout calls this method again with the recommended condition,
                // which fails the test above, so the notice cannot repeat itself.
                ShowHighwayUseNotice();
                return;
            }
        }
        RouteRequest request;
        // Has to run before m_MoveType is tested below, because the walking condition changes it.
        BuildRouteRequest(condition, &request);
        // The points of the request are stored with it; a resumed request takes them from the flash.
        bool stored = true;
        // One failed save does not stop the others or the request; it only clears the flag. A file
        // that does not exist counts as stored.
        for (CPointFile* file : {m_GoalPoint.get(), m_StartPoint.get(), m_WayPoint.get()})
            if (file && !file->Save())
                stored = false;
        // A resumed request leaves the flag as it was.
        if (resumed == 0)
            m_RoutePointsStored = stored;
        SaveHistory();
        g_ChosenPointName.Empty();
        g_ChosenPointText.Empty();
        EndPopupInput();
        // The move type and the demonstration flag choose the starter. Whether the request is
        // resumed matters only for car guidance; any move type other than car is handled as
        // walking.
        if (m_MoveType == MOVE_TYPE_CAR) {
            if (m_Demo == 0)
                RequestCarGuidance(&request, resumed);
            else
                RequestDemoCar(&request);
        } else if (m_Demo == 0) {
            RequestWalkGuidance(&request);
        } else {
            RequestDemoWalk(&request);
        }
    });
}

// With a limit of 60 the text says that from 60 km on highways may be used. The search is
// cancelled and the guidance reset while the notice is up; the request is made anew when the
// notice times out.
void CDlgMainMap::ShowHighwayUseNotice() {
    const CString text(FormatText(u"%dkm以上は高速道路を\n使用することがあります。", m_AutoHighwayUseDist));
    m_Canvas->SetInputBarrier(m_SkinPicInfoBar);
    m_Engine->CancelSearch();
    ResetGuidance();
    ShowTimedPopup(400, 150, u"確認", text, CString(), CString(), CString(), nullptr, CString(), CString(),
                   CString(), nullptr, CString(), CString(), CString(), nullptr,
                   SkinPath(u"img_dialog_frame2.bmp"), CString(), TRUE, 3000);
    // Marks the pop-up just shown as the highway notice.
    m_PopupAction = POPUP_ACTION_HIGHWAY_NOTICE;
    RepaintChanged();
}

// Repeats the last request with the condition kept in m_NaviCond. m_RerouteRequested tells the
// search hooks to play the re-route prompt and to go straight to guidance instead of the
// route-information panel.
void CDlgMainMap::OnReqReroute() {
    m_Common->PlayClickSound();
    m_RerouteRequested = 1;
    ResetGuidance();
    m_SkinProgressBar->Stop();
    RedrawMapImage();
    RouteRequest request;
    BuildRouteRequest(m_NaviCond, &request);
    g_ChosenPointName.Empty();
    g_ChosenPointText.Empty();
    // Leaving the guidance mode matters here: OnSearchStarted shows no wait pop-up in
    // MAP_MODE_GUIDANCE, and OnSearchFinished would treat the result as a re-route made while
    // guiding.
    m_MapMode = MAP_MODE_SEARCHING;
    m_Engine->ReleaseAll();
    m_Canvas->CompactMemory();
    if (m_MoveType == MOVE_TYPE_CAR)
        RequestCarGuidance(&request, FALSE);
    else
        RequestWalkGuidance(&request);
}

// The request is built as usual for its via point and conditions, then loses its goal. The goal
// must be cleared after BuildRouteRequest, which fills it in from the goal file.
void CDlgMainMap::ContinueResumedGuidance() {
    Guard([&] {
        RouteRequest request;
        BuildRouteRequest(m_NaviCond, &request);
        EnterGuidanceState();
        g_ChosenPointName.Empty();
        g_ChosenPointText.Empty();
        EndPopupInput();
        // No goal: the controller follows the route loaded for resuming instead of searching.
        request.goal.x = MAP_POINT_MISSING_X;
        if (m_MoveType == MOVE_TYPE_CAR)
            RequestCarGuidance(&request, FALSE);
        else
            RequestWalkGuidance(&request);
        // Guidance starts at once here, without waiting for the result of a search.
        StartGuidance(TRUE);
    });
}

// ---- Callbacks

void CDlgMainMap::OnClickOpenNaviCond(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    // The owner is cast without a check, so these callbacks may only be attached to controls owned
    // by a CDlgMainMap. The work runs inside Guard, like the other entry points here.
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnOpenNaviCond(); });
}

void CDlgMainMap::OnClickNaviCondNormal(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNaviCondNormal(); });
}

void CDlgMainMap::OnClickNaviCondHighWay(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNaviCondHighWay(); });
}

void CDlgMainMap::OnClickNaviCondRecommend(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNaviCondRecommend(); });
}

void CDlgMainMap::OnClickNaviCondDist(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNaviCondDist(); });
}

void CDlgMainMap::OnClickNaviCondPlural(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnNaviCondPlural(); });
}

void CDlgMainMap::OnClickReqReroute(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnReqReroute(); });
}

// The saved view has to be restored before the new request, because StartRouteRequest saves the
// current view again at its start. The recommended condition allows highways, as the notice
// announced, and this second call stores the points that the first one left unsaved.
void CDlgMainMap::OnHighwayNoticeTimeout() {
    CloseTimedPopup();
    m_BirdView = m_SavedBirdView;
    m_ScaleNo = m_SavedScaleNo;
    m_MapCenter = m_SavedMapCenter;
    StartRouteRequest(NAVI_COND_RECOMMEND, FALSE);
    SetMode(MAP_MODE_CURRENT_POSITION);
}
