// The route points of the main map: the goal and the start set at the map centre (the cross-hair), with the
// question whether the point lies on a toll road, the destination history that every goal from a search
// leaves among the registered points, the texts that describe the two points on the route panels, the
// go-home button and the dragging of flags. Each point lives in its point file and survives restarts.
#include "common/config_file.h"
#include "common/japan_clock.h"
#include "mainmap/dlg_main_map.h"
#include "platform/base/code_page.h"
#include "platform/base/text_format.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_toggle.h"

#include <cstdlib>
#include <vector>

// These two sit outside the unnamed namespace and so are visible to other files. SetGoal writes a
// history entry when either has text. They are separate from the members of similar name that
// RoutePointText reads.
CString g_ChosenPointName;
CString g_ChosenPointText;

namespace {

// The pixel of the flag pictures that stands on the point.
constexpr int kFlagHotSpotX = 8;
// A point drawn at screen (100, 100) puts the flag's top left corner at (92, 66).
constexpr int kFlagHotSpotY = 34;
// The history name's room in the system's multibyte code page, terminator included.
constexpr int kHistoryNameBytes = 512;

const CString kGoalIcon = u"img_flag_goal.bmp";
const CString kGoalMask = u"img_flag_goal_mask.bmp";
const CString kStartIcon = u"img_flag_start.bmp";
const CString kStartMask = u"img_flag_start_mask.bmp";
const CString kRoadQuestion = u"地点の道路は\n有料道路上ですか？\n";

// An entry has no field for the road type, so it travels as decimal digits in the memo.
CString RoadTypeMemo(int roadType) {
    return CString(FormatText(u"%d", roadType));
}

// The text as the multibyte code page holds it: characters it cannot hold are lost.
CString ThroughCodePage(const CString& text, int bufferBytes) {
    // The size counts the terminator. A failed conversion, reported as 0, gives an empty text.
    std::vector<char> buffer(static_cast<std::size_t>(bufferBytes), '\0');
    if (CNaviCommon::ToMultiByte(text, buffer.data(), bufferBytes) == 0)
        return CString();
    return AnsiToString(buffer.data());
}

// The history name "<chosen name>||<date>" cut at the chosen name so that it fits its buffer whole: the
// date that the history screen splits off is always kept.
CString FittedHistoryName(const CString& chosen, const CString& date) {
    CString name = chosen;
    // The date always takes 16 bytes, the two bars 2 and the terminator 1, which leaves 512 - 19 =
    // 493 bytes for the name, or 246 characters of two bytes each. The length is measured again
    // after each dropped character, because characters differ in size. An empty name ends the
    // loop.
    while (!name.IsEmpty() && CNaviCommon::GetMultiByteLength(name + u"||" + date) + 1 > kHistoryNameBytes)
        name = name.Left(name.GetLength() - 1);
    return ThroughCodePage(name + u"||" + date, kHistoryNameBytes);
}

} // namespace

// ---- Moving and adding flags

BOOL CDlgMainMap::MoveLastEntry(CPointFile* file, int count, const MapPoint* point, int roadType) {
    // FALSE means there is no flag to move, and SetGoal, SetStart and OnReturnHome then fall back
    // to adding one.
    if (!file || count < 1)
        return FALSE;
    file->SetPoint(count - 1, *point);
    // The road type is rewritten with every move, since it describes the place the flag stood on.
    file->SetMemo(count - 1, RoadTypeMemo(roadType));
    return TRUE;
}

BOOL CDlgMainMap::AddFlagEntry(CPointFile* file, int* count, const MapPoint* point, const CString& icon,
                               const CString& mask, const CString& category, int roadType) {
    if (!file)
        return FALSE;
    // An entry is added only to an empty list, and the count is then read back from the file. With
    // a flag already there, its position and memo stay untouched and only the hot spot is set.
    if (*count == 0) {
        file->Add(point->x, point->y, icon, mask, CString(), category, RoadTypeMemo(roadType));
        *count = file->GetCount();
    }
    if (CSprite* sprite = file->GetSprite(*count - 1))
        sprite->SetHotSpot(kFlagHotSpotX, kFlagHotSpotY);
    return TRUE;
}

BOOL CDlgMainMap::SetGoalPoint(const MapPoint* point, int roadType) {
    // Changing the goal ends a guidance that could still be resumed. Moving the start or a way
    // point does not.
    if (m_GoalPoint)
        EndResumableGuidance();
    return MoveLastEntry(m_GoalPoint.get(), m_GoalPointCount, point, roadType);
}

BOOL CDlgMainMap::SetStartPoint(const MapPoint* point, int roadType) {
    return MoveLastEntry(m_StartPoint.get(), m_StartPointCount, point, roadType);
}

BOOL CDlgMainMap::SetWayPoint(const MapPoint* point, int index) {
    if (!m_WayPoint || m_WayPointCount < 1)
        return FALSE;
    m_WayPoint->SetPoint(index, *point);
    return TRUE;
}

BOOL CDlgMainMap::GetStartPoint(MapPoint* out) {
    if (!m_StartPoint || m_StartPointCount < 1)
        return FALSE;
    return m_StartPoint->QueryPoint(m_StartPointCount - 1, out);
}

BOOL CDlgMainMap::GetWayPoint(int index, MapPoint* out) {
    if (!m_WayPoint || m_WayPointCount < 1 || index > m_WayPointCount - 1)
        return FALSE;
    return m_WayPoint->QueryPoint(index, out);
}

BOOL CDlgMainMap::AddGoalFlag(const MapPoint* point, const CString& icon, const CString& mask, int roadType) {
    if (m_GoalPoint)
        EndResumableGuidance();
    // The goal flag carries the category "GOAL", the start flag an empty one.
    return AddFlagEntry(m_GoalPoint.get(), &m_GoalPointCount, point, icon, mask, u"GOAL", roadType);
}

BOOL CDlgMainMap::AddStartFlag(const MapPoint* point, const CString& icon, const CString& mask,
                               int roadType) {
    return AddFlagEntry(m_StartPoint.get(), &m_StartPointCount, point, icon, mask, CString(), roadType);
}

// ---- Point texts

CString CDlgMainMap::RoutePointText(BOOL nearChosenPoint) {
    const bool japanese = m_Common->GetLanguage() == 0;
    // The nearness is measured as the flat view shows it, so that every view mode names a point alike: the
    // bird's-eye view would put a far chosen point, or none at all, on its horizon or just above the
    // screen, a few hundred pixels off the centre.
    if (nearChosenPoint) {
        // Both points go through the same flat projection, so the distance below is measured on
        // the screen and not on the ground.
        POINT a{};
        POINT b{};
        m_Engine->MapToFlatScreen(&m_ChosenPoint, &a);
        m_Engine->MapToFlatScreen(&m_MapCenter, &b);
        const MapPoint sa{a.x, a.y};
        const MapPoint sb{b.x, b.y};
        // Only distances under 1000 are named; a point far off lands at the ends of the screen's range.
        const double distance = m_Engine->GetScreenDistance(&sa, &sb);
        // Clamped before the conversion, because turning a double that does not fit into an int is
        // undefined behaviour.
        const int d = distance < 1000.0 ? static_cast<int>(distance) : 1000;
        // Rounds up to the next full hundred: 0 to 99 give 100, 250 gives 300 and 999 gives 1000.
        // The clamped 1000 gives 1100, which passes both tests below and ends in the coordinates.
        const int r = (d / 100 + 1) * 100;
        // In the nearest step the point counts as the chosen place itself and gets its bare name.
        if (r <= 100)
            return japanese ? m_ChosenPointName : m_ChosenPointText;
        if (r <= 1000) {
            if (!japanese)
                return m_ChosenPointText + CString(FormatText(u" (%dm)", r));
            // A name that is itself a coordinate text, as the last line of this method builds it,
            // gets no distance added.
            if (m_ChosenPointName.Find(u"地点：N") >= 0)
                return m_ChosenPointName;
            return m_ChosenPointName + CString(FormatText(u" (%dm圏内)", r));
        }
    }
    // Reached when nearness was not asked for or the chosen point is too far away: the map centre
    // is then described by its own latitude and longitude.
    double latitude = 0.0;
    double longitude = 0.0;
    m_Common->PointToLatLon(&m_MapCenter, &latitude, &longitude);
    const CString position = u"N" + m_Common->FormatDms(latitude) + u" E" + m_Common->FormatDms(longitude);
    return japanese ? u"地点：" + position : position;
}

void CDlgMainMap::UpdateGoalText(BOOL nearChosenPoint) {
    const CString text = RoutePointText(nearChosenPoint);
    m_SkinBtnNaviCondGoal->SetText(text);
    m_SkinBtnRouteGoal->SetText(text);
    // The text is also kept as the entry's name, so SetGoal has to save the file after this call
    // and not before.
    if (m_GoalPoint)
        m_GoalPoint->SetName(m_GoalPointCount - 1, text);
}

void CDlgMainMap::UpdateStartText(BOOL nearChosenPoint) {
    const CString text = RoutePointText(nearChosenPoint);
    m_SkinBtnNaviCondStart->SetText(text);
    m_SkinBtnRouteStart->SetText(text);
    if (m_StartPoint)
        m_StartPoint->SetName(m_StartPointCount - 1, text);
}

// ---- Setting the goal and the start

void CDlgMainMap::PlayPrompt(const char16_t* name, bool wait) {
    // Flags of 0 are passed when the caller wants to wait for the voice; the goal and start
    // prompts play alongside the code that follows.
    m_Common->PlayVoice(m_Common->GetVoicePath(m_Common->GetLanguage(), name), wait ? 0 : VOICE_PLAY_ASYNC);
}

void CDlgMainMap::AddDestinationHistory(int roadType) {
    if (!m_RegiPoint)
        return;
    // Dated by the device's calendar, Japan's, as the status bar's clock reads it on any host.
    CalendarFields now;
    JapanFieldsOf(JapanTimeNow(), &now);
    const CString date(
        FormatText(u"%04d/%02d/%02d %02d:%02d", now.year, now.month, now.day, now.hour, now.minute));
    // The picture names take the same trip through the code page as the entry's name.
    const CString icon = ThroughCodePage(kGoalIcon, kHistoryNameBytes);
    const CString mask = ThroughCodePage(kGoalMask, kHistoryNameBytes);
    const CString name = FittedHistoryName(g_ChosenPointName, date);

    int oldest = -1;
    int counted = 0;
    // New entries go to the end, so the first "GOAL" entry found is the oldest. Entries of other
    // categories are neither counted nor removed.
    for (int i = 0; i < m_RegiPoint->GetCount(); ++i) {
        if (m_RegiPoint->GetCategory(i) != CString(u"GOAL"))
            continue;
        if (oldest < 0)
            oldest = i;
        const MapPoint point = m_RegiPoint->GetPoint(i);
        if (point.x == m_MapCenter.x && point.y == m_MapCenter.y) {
            // A goal at exactly the same coordinates is replaced by the new entry. The loop must
            // end here, as the removal has shifted the indices behind it.
            m_RegiPoint->Remove(i);
            break;
        }
        ++counted;
    }
    // With a limit of 5 and five other goals, counted is 5, the oldest goes and the new one makes
    // five again. If the third of five was the duplicate, the loop stopped with counted at 2, so
    // nothing more is removed.
    if (counted >= m_MaxRegistGoalCnt && oldest >= 0)
        m_RegiPoint->Remove(oldest);
    m_RegiPoint->Add(m_MapCenter.x, m_MapCenter.y, icon, mask, name, u"GOAL", RoadTypeMemo(roadType));
    m_HistoryUnsaved = true;
    // The hot spot belongs to the sprite, which Add has just created, so it is set on the last
    // entry.
    if (CSprite* sprite = m_RegiPoint->GetSprite(m_RegiPoint->GetCount() - 1))
        sprite->SetHotSpot(kFlagHotSpotX, kFlagHotSpotY);
    // Records the list's length after the first addition only; -1 marks that none has been made
    // yet, and later additions leave the value alone.
    if (m_NewHistoryStart == -1)
        m_NewHistoryStart = m_RegiPoint->GetCount();
}

void CDlgMainMap::SetGoal(int roadType) {
    Guard([&] {
        // An existing goal flag is moved; only when there is none is a new one added.
        if (!SetGoalPoint(&m_MapCenter, roadType))
            AddGoalFlag(&m_MapCenter, kGoalIcon, kGoalMask, roadType);
        PlayPrompt(u"menu76.wav", false);
        if (!g_ChosenPointName.IsEmpty() || !g_ChosenPointText.IsEmpty())
            AddDestinationHistory(roadType);
        // The goal flag now stands exactly on the chosen point, so the chosen point's own marker
        // is switched off.
        if (m_ChosenPoint.x == m_MapCenter.x && m_ChosenPoint.y == m_MapCenter.y)
            m_ShowChosenPoint = 0;
        UpdateGoalText(TRUE);
        m_SkinMapImage->SetDirty(true);
        // The screen is brought up to date before the files are written, so the user sees the flag
        // without waiting for the saves.
        RepaintChanged();
        if (m_GoalPoint)
            m_GoalPoint->Save();
        // The flag stays set after a failed save, so the next goal tries to write the history
        // again.
        if (m_HistoryUnsaved)
            SaveHistory();
    });
}

// Runs like SetGoal but without a destination history, which is kept for goals only.
void CDlgMainMap::SetStart(int roadType) {
    Guard([&] {
        if (!SetStartPoint(&m_MapCenter, roadType))
            AddStartFlag(&m_MapCenter, kStartIcon, kStartMask, roadType);
        PlayPrompt(u"menu77.wav", false);
        if (m_ChosenPoint.x == m_MapCenter.x && m_ChosenPoint.y == m_MapCenter.y)
            m_ShowChosenPoint = 0;
        UpdateStartText(TRUE);
        m_SkinMapImage->SetDirty(true);
        RepaintChanged();
        if (m_StartPoint)
            m_StartPoint->Save();
    });
}

void CDlgMainMap::TellUnsaved(CCommonServices::UnsavedKind kind) {
    // Only the first failure of a kind is reported, so repeated saves do not repeat the notice.
    if (!m_Common->FirstSaveFailure(kind))
        return;
    // Each kind has its own bit, so notices of several kinds can wait together: a kind with the
    // value 2 sets bit 4.
    m_WaitingNotices |= 1u << static_cast<unsigned>(kind);
    ShowWaitingNotice();
}

void CDlgMainMap::SaveHistory() {
    if (!m_RegiPoint)
        return;
    // The unsaved mark is cleared by a successful save alone. A failure is told only while an
    // entry is really waiting to be written.
    if (m_RegiPoint->Save())
        m_HistoryUnsaved = false;
    else if (m_HistoryUnsaved)
        TellUnsaved(CCommonServices::UnsavedKind::History);
}

// ---- Buttons and the toll-road question

CString CDlgMainMap::SkinPath(const CString& name) {
    CString path;
    return GetSkinBitmapPath(&path, name);
}

CString CDlgMainMap::LangSkinPath(const CString& name) {
    return SkinPath(m_Common->GetLanguagePrefix() + name);
}

// The first button answers for a normal road and the third for a toll road; the middle slot stays
// empty. m_RoadQuestion has to be set beforehand, since both answers end in OnRoadTypeAnswer,
// which uses it to tell what was asked.
void CDlgMainMap::ShowRoadQuestion(const CString& what) {
    ShowConfirmPopup(
        400, 230, u"確認", what + kRoadQuestion,
        SkinPopupButton{LangSkinPath(u"btn_dialog_normal.bmp"), LangSkinPath(u"btn_dialog_normal_dn.bmp"),
                        CString(), &CDlgMainMap::OnClickAnswerNormalRoad},
        SkinPopupButton{},
        SkinPopupButton{LangSkinPath(u"btn_dialog_highway.bmp"), LangSkinPath(u"btn_dialog_highway_dn.bmp"),
                        CString(), &CDlgMainMap::OnClickAnswerHighway},
        SkinPath(u"img_dialog_frame.bmp"), CString(), 0x11);
    RepaintChanged();
}

void CDlgMainMap::HandOverToRouteCondition() {
    // SetMode reads m_ShowPanelButtons and m_NaviMenuOpen, so both are set before it is called.
    // Otherwise the navigation menu would still be drawn open over the route condition panel.
    m_ShowPanelButtons = 1;
    // The timer and its running mark are cleared together, so that the mark never claims a timer
    // that no longer exists.
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
    m_NaviMenuOpen = 0;
    m_SkinBtnSubMenu->SetEnabled(false);
    SetMode(MAP_MODE_ROUTE_CONDITION);
    RedrawMapImage();
    RepaintChanged();
}

void CDlgMainMap::OnSetGoal() {
    m_Common->PlayClickSound();
    ResetGuidance();
    PreselectRecommended();
    // On a toll road nothing is set yet: the method only asks, and OnRoadTypeAnswer sets the goal
    // once the user has replied.
    if (IsTollRoadPoint(m_MapCenter.x, m_MapCenter.y) == 1) {
        m_RoadQuestion = ROAD_QUESTION_SET_GOAL;
        ShowRoadQuestion(u"目的地");
        return;
    }
    // The pop-up first, as after the toll-road question: a notice that setting the goal shows (a history
    // entry the flash did not take) finds its place beside the pop-up's controls.
    HandOverToRouteCondition();
    SetGoal(POINT_ROAD_ANY);
}

// Unlike a new goal, a new start neither resets the guidance nor leaves the current mode.
void CDlgMainMap::OnSetStart(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] {
        map->m_Common->PlayClickSound();
        if (map->IsTollRoadPoint(map->m_MapCenter.x, map->m_MapCenter.y) == 1) {
            map->m_RoadQuestion = ROAD_QUESTION_SET_START;
            map->ShowRoadQuestion(u"出発地");
            return;
        }
        map->SetStart(POINT_ROAD_ANY);
    });
}

void CDlgMainMap::OnRoadTypeAnswer(int roadType) {
    m_Common->PlayClickSound();
    // The question goes first: a notice that setting the point shows takes its place.
    HideConfirmPopup();
    // m_RoadQuestion tells which request the answer completes. The two set cases place the flag
    // now; the two road cases only rewrite the road type of a flag that already stands.
    switch (m_RoadQuestion) {
    case ROAD_QUESTION_SET_START:
        SetStart(roadType);
        break;
    case ROAD_QUESTION_START_ROAD:
        if (m_StartPoint)
            m_StartPoint->SetMemo(m_StartPointCount - 1, RoadTypeMemo(roadType));
        break;
    case ROAD_QUESTION_SET_GOAL:
        // The same order as in OnSetGoal: the panel first, then the goal.
        HandOverToRouteCondition();
        SetGoal(roadType);
        PreselectRecommended();
        break;
    case ROAD_QUESTION_GOAL_ROAD:
        if (m_GoalPoint)
            m_GoalPoint->SetMemo(m_GoalPointCount - 1, RoadTypeMemo(roadType));
        break;
    default:
        break;
    }
    RepaintChanged();
}

void CDlgMainMap::OnAnswerNormalRoad() {
    OnRoadTypeAnswer(POINT_ROAD_NORMAL);
}

void CDlgMainMap::OnAnswerHighway() {
    OnRoadTypeAnswer(POINT_ROAD_HIGHWAY);
}

void CDlgMainMap::OnReturnHome() {
    m_Common->PlayClickSound();
    MapPoint home{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    bool found = false;
    // Without a registered list the loop never starts. It ends at the first entry in the home
    // category whose point could be read, and home is written for such entries only.
    for (int i = 0; m_RegiPoint && i < m_RegiPoint->GetCount() && !found; ++i)
        found = m_RegiPoint->GetCategory(i) == CString(u"自宅") && m_RegiPoint->QueryPoint(i, &home);
    // With no home registered the method stops after the message, before the guidance or the goal
    // is touched.
    if (!found) {
        ShowTimedPopup(400, 150, u"確認", u"\n自宅が登録されていません。", CString(), CString(), CString(),
                       nullptr, CString(), CString(), CString(), nullptr, CString(), CString(), CString(),
                       nullptr, SkinPath(u"img_dialog_frame2.bmp"), CString(), TRUE, 3000);
        RepaintChanged();
        return;
    }
    ResetGuidance();
    // The centre moves before RedrawMapImage below, so the map is drawn around the home.
    m_MapCenter = home;
    // This path goes past SetGoal: going home asks no toll-road question and leaves no destination
    // history.
    if (!SetGoalPoint(&home, POINT_ROAD_NORMAL))
        AddGoalFlag(&home, kGoalIcon, kGoalMask, POINT_ROAD_NORMAL);
    PlayPrompt(u"menu76.wav", false);
    m_ShowPanelButtons = 1;
    KillTimer(AUTO_HIDE_TIMER_ID);
    m_AutoHideRunning = 0;
    m_NaviMenuOpen = 0;
    PreselectRecommended();
    // The fixed label is set directly, because UpdateGoalText would put the chosen point's name or
    // the coordinates there.
    m_SkinBtnNaviCondGoal->SetText(u"自宅");
    m_SkinBtnRouteGoal->SetText(u"自宅");
    if (m_GoalPoint)
        m_GoalPoint->SetName(m_GoalPointCount - 1, u"自宅");
    SetMode(MAP_MODE_ROUTE_CONDITION);
    RedrawMapImage();
    RepaintChanged();
}

// ---- Dragging

void CDlgMainMap::OnMouseMove(UINT flags, CPoint point) {
    Guard([&] {
        // Takes off the offset between the finger and the flag's point, so the flag does not jump:
        // a touch at (105, 90) with an offset of (5, -10) gives (100, 100).
        const POINT screen{point.x - m_DragOffset.x, point.y - m_DragOffset.y};
        MapPoint p{0, 0};
        bool acted = true;
        // The flags are tested in this order and the first one set wins, so a single move shifts
        // one flag at most.
        if (m_DragGoal == 1) {
            m_Engine->ScreenToMap(&screen, &p);
            // A dragged goal or start falls back to the "any" road type, so an earlier answer to
            // the toll-road question does not stick to the new place.
            SetGoalPoint(&p, POINT_ROAD_ANY);
        } else if (m_DragStart == 1) {
            m_Engine->ScreenToMap(&screen, &p);
            SetStartPoint(&p, POINT_ROAD_ANY);
        } else if (m_DragWayPoint == 1) {
            m_Engine->ScreenToMap(&screen, &p);
            SetWayPoint(&p, 0);
        } else if (m_DragRegiPoint == 1) {
            m_Engine->ScreenToMap(&screen, &p);
            if (m_RegiPoint)
                m_RegiPoint->SetPoint(m_DragRegiIndex, p);
        } else {
            acted = false;
        }
        if (acted && m_SkinMapImage) {
            m_SkinMapImage->SetDirty(true);
            RepaintChanged();
        }
        // Keeps the raw position without the drag offset, whether or not a flag was moved.
        if (m_MapPressed == 1)
            m_LastTouch = POINT{point.x, point.y};
    });
    // Called outside the guarded block and with the point unchanged, so the base class handles the
    // move as it arrived.
    CDialog::OnMouseMove(flags, point);
}

// ---- Callbacks

void CDlgMainMap::WireRouteControls() {
    // The controls must have been created before this runs. Most buttons have a handler of their
    // own and pass -1 as the index.
    m_SkinBtnSetGoal->SetClickCallback(&CDlgMainMap::OnClickSetGoal, -1);
    m_SkinBtnSetStart->SetClickCallback(&CDlgMainMap::OnSetStart, -1);
    m_SkinBtnReturnHome->SetClickCallback(&CDlgMainMap::OnClickReturnHome, -1);
    m_SkinBtnOpenNaviCond->SetClickCallback(&CDlgMainMap::OnClickOpenNaviCond, -1);
    m_SkinBtnNaviCondNormal->SetClickCallback(&CDlgMainMap::OnClickNaviCondNormal, -1);
    m_SkinBtnNaviCondHighWay->SetClickCallback(&CDlgMainMap::OnClickNaviCondHighWay, -1);
    m_SkinBtnNaviCondRecommend->SetClickCallback(&CDlgMainMap::OnClickNaviCondRecommend, -1);
    m_SkinBtnNaviCondDist->SetClickCallback(&CDlgMainMap::OnClickNaviCondDist, -1);
    m_SkinBtnNaviCondPlural->SetClickCallback(&CDlgMainMap::OnClickNaviCondPlural, -1);
    m_SkinBtnReqReroute->SetClickCallback(&CDlgMainMap::OnClickReqReroute, -1);
    // The three route toggles share one handler, and the index tells them apart.
    for (int i = 0; i < 3; ++i)
        m_SkinBtnUseRouteSelect[i]->SetClickCallback(&CDlgMainMap::OnClickUseRouteSelect, i);
    m_SkinBtnStartNavi->SetClickCallback(&CDlgMainMap::OnClickStartNavi, -1);
    // All three lead to the same action, so a change in OnClickNowPos also affects ending and
    // resuming the guidance.
    for (CSkinButton* button : {m_SkinBtnNowPos, m_SkinBtnNaviEnd, m_SkinBtnResumeNavi})
        button->SetClickCallback(&CDlgMainMap::OnClickNowPos, -1);
    for (CSkinButton* button : {m_SkinBtnBack, m_SkinBtnNaviCondCancel, m_SkinBtnRouteInfoCancel})
        button->SetClickCallback(&CDlgMainMap::OnClickBack, -1);
}

// A callback is a static function, so the dialog comes in as its owner and is cast back. The cast
// is unchecked and holds only for controls owned by this dialog. The work itself runs inside
// Guard, like the other click handlers here.
void CDlgMainMap::OnClickSetGoal(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnSetGoal(); });
}

void CDlgMainMap::OnClickReturnHome(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnReturnHome(); });
}

// Not wired with the other buttons: ShowRoadQuestion hands this and the next callback to the
// pop-up each time it opens.
void CDlgMainMap::OnClickAnswerNormalRoad(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnAnswerNormalRoad(); });
}

void CDlgMainMap::OnClickAnswerHighway(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnAnswerHighway(); });
}
