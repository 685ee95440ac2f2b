/*
 * Runs a dialog that turns values handed in beforehand into button and text labels, and ends with
 * a map point and a code for its caller. SetRouteInfo only stores those values, so it has to come
 * before the screen is filled. CreateControls then builds the controls, and InitScreen writes the
 * stored values into them through ShowRouteInfo. A click goes through a static callback to its
 * handler, which tests the text a button shows and leaves through ShowOnMap. The control pointers
 * are valid only between CreateControls and OnDestroyScreen.
 */
#include "points/dlg_route_info.h"

#include "common/common_services.h"
#include "skin/search_end_codes.h"
#include "skin/skin_button.h"
#include "skin/skin_picture.h"
#include "skin/skin_text.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kFigureColour = RGB(255, 255, 153);
// Compared exactly with the start name; a match makes the start button show coordinates instead of
// the name.
const CString kCurrentPosition = u"現在地";

} // namespace

CDlgRouteInfo::CDlgRouteInfo(CCommonServices* common, CNaviEngine* engine, CWnd* parent)
    : CStoredPointDialog(IDD, common, engine, parent) {}

CDlgRouteInfo::~CDlgRouteInfo() = default;

// A null start or goal is stored as the missing point, with MAP_POINT_MISSING_X in both
// coordinates, so a point from an earlier call never lingers. The controls are not touched here;
// ShowRouteInfo brings the new values to the screen.
void CDlgRouteInfo::SetRouteInfo(CString startName, CString goalName, CString timeText, CString distanceText,
                                 int moveType, int demoMode, int routeKind, const MapPoint* start,
                                 const MapPoint* goal) {
    m_StartName = std::move(startName);
    m_GoalName = std::move(goalName);
    m_TimeText = std::move(timeText);
    m_DistanceText = std::move(distanceText);
    m_MoveType = moveType;
    m_DemoMode = demoMode;
    m_RouteKind = routeKind;
    m_StartPoint = start ? ReadMapPoint(start) : MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    m_GoalPoint = goal ? ReadMapPoint(goal) : MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
}

void CDlgRouteInfo::CreateControls() {
    CreateFrameControls(u"ルート情報", &CSkinDialog::BackButtonCallback);

    m_SkinPicRouteBack =
        AddControl(new CSkinPicture(40, 80, GetWordBitmapPath(u"img_view_route_bk3.bmp"), CString()));

    // Builds both end buttons alike, so they differ only in their row and their callback.
    auto endButton = [&](int y, SkinEventCallback click) {
        auto* button = AddControl(new CSkinButton(135, y, GetBitmapPath(u"img_navi_info.bmp"), CString(),
                                                  GetBitmapPath(u"img_navi_info_dn.bmp"), CString()));
        SetSearchFont(button, 26, 700);
        // A place named by its coordinates ("地点：N35.41.02.000 E139.46.08.000") is too wide for the
        // row in the full font: it takes a narrower one rather than losing its end.
        SetSearchFallbackFont(button, 26, 9, 700);
        button->SetTextColor(kWhite);
        button->SetOutlineColor(kBlack);
        button->SetTextFormat(SEARCH_TEXT_LEFT);
        button->SetMargins(5, 0, 0, 0);
        button->SetClickCallback(click, -1);
        return button;
    };
    m_SkinBtnStart = endButton(263, &CDlgRouteInfo::StartCallback);
    m_SkinBtnGoal = endButton(319, &CDlgRouteInfo::GoalCallback);

    // The box stays 600 by 40 whatever the font; height sets only the size of the letters.
    auto figure = [&](int x, int y, int height) {
        auto* text = AddControl(new CSkinText(x, y, 600, 40));
        SetSearchFont(text, height, 700);
        text->SetTextColor(kFigureColour);
        text->SetOutlineColor(kBlack);
        text->SetTextFormat(SEARCH_TEXT_LEFT);
        text->SetMargins(5, 5, 0, 0);
        return text;
    };
    m_SkinTxtTime = figure(165, 155, 32);
    m_SkinTxtDistance = figure(165, 210, 32);
    m_SkinTxtRouteKind = figure(228, 367, 26);

    m_SkinPicWalk = AddControl(
        new CSkinPicture(68, 102, GetBitmapPath(u"btn_walk_on.bmp"), GetBitmapPath(u"btn_walk_on_mask.bmp")));

    m_SkinBtnRouteDisp =
        AddControl(new CSkinButton(513, 203, GetWordBitmapPath(u"btn_route_disp.bmp"), CString(),
                                   GetWordBitmapPath(u"btn_route_disp_dn.bmp"), CString()));
    m_SkinBtnRouteDisp->SetClickCallback(&CDlgRouteInfo::RouteDisplayCallback, -1);

    FinishFrameControls();
}

// The controls must exist by now, as ShowRouteInfo uses their pointers without a null check.
void CDlgRouteInfo::InitScreen() {
    ShowRouteInfo();
}

// Clearing the pointers lets the text getters and IsWalkShown answer with empty text or false once
// the controls are gone.
void CDlgRouteInfo::OnDestroyScreen() {
    m_SkinPicRouteBack = nullptr;
    m_SkinBtnStart = nullptr;
    m_SkinBtnGoal = nullptr;
    m_SkinTxtTime = nullptr;
    m_SkinTxtDistance = nullptr;
    m_SkinTxtRouteKind = nullptr;
    m_SkinPicWalk = nullptr;
    m_SkinBtnRouteDisp = nullptr;
}

// The point is turned into latitude and longitude on the Tokyo datum, then shifted to JGD. A
// shifted result of 35.68956 and 139.69171 reads "緯度35.6896/経度139.6917".
CString CDlgRouteInfo::CurrentPositionText(const MapPoint& point) const {
    double latitude = 0.0;
    double longitude = 0.0;
    m_Common->PointToLatLon(&point, &latitude, &longitude);
    double jgdLatitude = latitude;
    double jgdLongitude = longitude;
    m_Common->TokyoToJgd(latitude, longitude, &jgdLatitude, &jgdLongitude);
    CString text;
    text.Format(u"緯度%.04f/経度%.04f", jgdLatitude, jgdLongitude);
    return text;
}

void CDlgRouteInfo::ShowRouteInfo() {
    ShowFrameControls(true);
    // The casts give the list one element type, which the differing control classes would not. The
    // walking picture is left out because its visibility depends on the move type, set further
    // down.
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicRouteBack), static_cast<CSkinControl*>(m_SkinBtnStart),
          static_cast<CSkinControl*>(m_SkinBtnGoal), static_cast<CSkinControl*>(m_SkinTxtTime),
          static_cast<CSkinControl*>(m_SkinTxtDistance), static_cast<CSkinControl*>(m_SkinTxtRouteKind),
          static_cast<CSkinControl*>(m_SkinBtnRouteDisp)})
        control->SetVisible(true);

    // An empty time text stands for no route: the message takes its place here, and the route kind
    // is blanked below.
    m_SkinTxtTime->SetText(m_TimeText.IsEmpty() ? CString(u"ルート検索されていません") : m_TimeText);
    m_SkinTxtDistance->SetText(m_DistanceText);
    m_SkinBtnStart->SetText(m_StartName == kCurrentPosition ? CurrentPositionText(m_StartPoint)
                                                            : m_StartName);
    m_SkinBtnGoal->SetText(m_GoalName);

    // Indexed by the route kind, so the order must follow the ROUTE_INFO_KIND constants; the range
    // test below keeps the index within these four. Kind 1 with demo mode 1 gives "(デモ)高速道路優先".
    static const char16_t* const kKinds[] = {u"一般道路優先", u"高速道路優先", u"推奨ルート",
                                             u"最短距離ルート"};
    if (m_TimeText.IsEmpty()) {
        m_SkinTxtRouteKind->SetText(CString());
    } else if (m_RouteKind >= ROUTE_INFO_KIND_ORDINARY && m_RouteKind <= ROUTE_INFO_KIND_SHORTEST) {
        m_SkinTxtRouteKind->SetText(CString(m_DemoMode == 1 ? u"(デモ)" : u"") + kKinds[m_RouteKind]);
    }
    m_SkinPicWalk->SetVisible(m_MoveType == ROUTE_INFO_MOVE_WALK);
    m_Canvas->Redraw(SKIN_REDRAW_ALL);
}

// The result point is set before EndDialog, so it is in place when the caller receives the code.
void CDlgRouteInfo::ShowOnMap(const MapPoint& point, int code) {
    m_ResultPoint = point;
    m_Canvas->Redraw(SKIN_REDRAW_CHANGED);
    ShowWaitIcon();
    EndDialog(code);
}

// The test is on the text shown, not on m_StartName, so a start given as coordinates counts too.
void CDlgRouteInfo::OnStartButton() {
    PlayClickSound();
    if (!m_SkinBtnStart->GetText().IsEmpty())
        ShowOnMap(m_StartPoint, SEARCH_END_SHOW_ROUTE_POINT);
}

void CDlgRouteInfo::OnGoalButton() {
    PlayClickSound();
    if (!m_SkinBtnGoal->GetText().IsEmpty())
        ShowOnMap(m_GoalPoint, SEARCH_END_SHOW_ROUTE_POINT);
}

// The destination's text decides whether there is a route to show, though the point handed over is
// the start.
void CDlgRouteInfo::OnRouteDisplayButton() {
    PlayClickSound();
    // The whole route is shown from its start.
    if (!m_SkinBtnGoal->GetText().IsEmpty())
        ShowOnMap(m_StartPoint, SEARCH_END_SHOW_ROUTE);
}

// Gives the text as shown, which may be coordinates rather than the stored name.
CString CDlgRouteInfo::GetStartText() const {
    return m_SkinBtnStart ? m_SkinBtnStart->GetText() : CString();
}
CString CDlgRouteInfo::GetGoalText() const {
    return m_SkinBtnGoal ? m_SkinBtnGoal->GetText() : CString();
}
// Without a route this returns the message shown in place of the time, not an empty string.
CString CDlgRouteInfo::GetTimeText() const {
    return m_SkinTxtTime ? m_SkinTxtTime->GetText() : CString();
}
CString CDlgRouteInfo::GetRouteKindText() const {
    return m_SkinTxtRouteKind ? m_SkinTxtRouteKind->GetText() : CString();
}
bool CDlgRouteInfo::IsWalkShown() const {
    return m_SkinPicWalk != nullptr && m_SkinPicWalk->IsVisible();
}

// Static, so that it can serve as a plain function pointer; the dialog comes in as owner, and
// RunGuarded calls the member on it.
void CDlgRouteInfo::StartCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRouteInfo::OnStartButton);
}
void CDlgRouteInfo::GoalCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRouteInfo::OnGoalButton);
}
void CDlgRouteInfo::RouteDisplayCallback(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    RunGuarded(owner, &CDlgRouteInfo::OnRouteDisplayButton);
}
