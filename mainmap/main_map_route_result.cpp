// What the main map does while a route search runs and when it ends: the wait pop-up with its cancel
// button, the failure message with the route engine's code, the found routes shown with their remaining
// time and distance on the route-information panel, the whole route fitted into the map and the choice
// between the three routes of a plural search. Re-routes while guiding only save and redraw the route.
#include "mainmap/dlg_main_map.h"
#include "platform/base/text_format.h"
#include "route/route_errors.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"
#include "skin/skin_progress_bar.h"
#include "skin/skin_toggle.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The wait timer is started with the pop-up and stopped when a result arrives outside guidance.
constexpr UINT kSearchWaitPeriodMs = 15000;
// Guidance is started from a timer message, so the search hook can finish its redraw and return
// first.
constexpr UINT kStartGuidanceDelayMs = 100;
constexpr int kLastProgressFrame = 10;
// The map area beside the route-information panel, in pixels.
constexpr double kFitWidth = 586.0;
constexpr double kFitHeight = 480.0;
// At most this many route points are looked at when fitting: longer routes are sampled.
constexpr int kFitSampleLimit = 500;
// A COLORREF holds blue, green and red from the high byte down, so 0x00FFFF is yellow; the
// captions of the routes not chosen are white.
constexpr COLORREF kChosenCaption = 0x00FFFF;
constexpr COLORREF kOtherCaption = 0xFFFFFF;

// The scale index for a box of this corner distance when no scale of the table is small enough.
int ScaleForCornerDistance(double d) {
    // The limits must stay in descending order, since the first one exceeded decides. A distance
    // of 30000 passes 25000 and gives index 8; exactly 25000 does not exceed that limit and gives
    // 7. Up to 250 the result is 1.
    constexpr std::pair<double, int> steps[] = {{400000, 11}, {200000, 10}, {50000, 9}, {25000, 8},
                                                {20000, 7},   {12000, 6},   {3000, 5},  {1500, 4},
                                                {750, 3},     {250, 2}};
    for (const auto& [limit, index] : steps)
        if (d > limit)
            return index;
    return 1;
}

} // namespace

// Cuts off instead of rounding, with coarser steps as the distance grows: 437.8 gives 437m, 768
// gives 760m, 1234 gives 1.2km and 15999 gives 15km. A negative distance would be printed as
// metres, so ShowRouteSummary checks for it beforehand.
void CDlgMainMap::FormatGuideDistance(CString& out, double metres) {
    if (metres < 500.0)
        out = FormatText(u"%dm", static_cast<int>(metres));
    else if (metres < 1000.0)
        out = FormatText(u"%dm", static_cast<int>(metres * 0.1) * 10);
    else if (metres < 10000.0)
        out = FormatText(u"%.1fkm", static_cast<int>(metres * 0.01) * 0.1);
    else
        out = FormatText(u"%dkm", static_cast<int>(metres * 0.001));
}

// ---- The search hooks

void CDlgMainMap::OnSearchStarted(std::int32_t, std::int32_t, std::int32_t) {
    Guard([&] {
        // Stopped even when guiding, so that the wait of an earlier search does not run on.
        KillTimer(SEARCH_WAIT_TIMER_ID);
        // A re-route while guiding gets no pop-up and keeps its mode, by which OnSearchFinished
        // recognises it later.
        if (m_MapMode == MAP_MODE_GUIDANCE)
            return;
        if (m_RerouteRequested == 1)
            PlayPrompt(u"navi87.wav", false);
        // Only the middle one of the three buttons is filled in; it leads to OnCancelSearch.
        ShowConfirmPopup(400, 230, CString(), u"ルート検索中です。\n少々お待ちください。", SkinPopupButton{},
                         SkinPopupButton{LangSkinPath(u"btn_cancel_flag.bmp"),
                                         LangSkinPath(u"btn_cancel_flag_dn.bmp"), CString(),
                                         &CDlgMainMap::OnClickCancelSearch},
                         SkinPopupButton{}, SkinPath(u"img_dialog_frame.bmp"), CString(), 0x11);
        StartWaitAnimation();
        SetTimer(SEARCH_WAIT_TIMER_ID, kSearchWaitPeriodMs);
        SetMode(MAP_MODE_SEARCHING);
        RepaintChanged();
    });
}

// Puts the bar on its last picture, img_progress_10.bmp, whatever frame the animation had reached.
void CDlgMainMap::ShowProgressComplete() {
    m_SkinProgressBar2->SetImages(SkinPath(CString(FormatText(u"img_progress_%02d.bmp", kLastProgressFrame))),
                                  CString());
    m_SkinProgressBar2->SetDirty(true);
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

// Sorts the end of a search into cases, in this order: a re-route while guiding, a call of kind 0,
// a failure, a resumed guidance, an automatic re-route and a new route. The order matters, because
// the first two must leave before the wait pop-up is closed and the mode changes.
std::int32_t CDlgMainMap::OnSearchFinished(std::int32_t kind, std::int32_t, std::int32_t,
                                           std::int32_t result) {
    Guard([&] {
        ShowProgressComplete();
        // The early returns below repaint only if something visible has changed; the other paths
        // repaint in any case.
        bool repaintOwed = false;
        if (m_TimedPopupShown == 1) {
            CloseTimedPopup();
            repaintOwed = true;
        }
        // What the main menu's route information shows of this search.
        m_RouteInfoMoveType = m_MoveType;
        // The points are those of the request: the last entries, whose flags the map shows.
        if (m_Demo == 1 && m_StartPoint) {
            m_RouteInfoStartName = m_StartPoint->GetName(m_StartPointCount - 1);
            m_RouteInfoStartPoint = m_StartPoint->GetPoint(m_StartPointCount - 1);
        } else {
            // Without a demonstration the route begins where the map is centred, shown under the
            // name for the current position.
            m_RouteInfoStartName = u"現在地";
            m_RouteInfoStartPoint = m_MapCenter;
        }
        if (m_GoalPoint) {
            m_RouteInfoGoalName = m_GoalPoint->GetName(m_GoalPointCount - 1);
            m_RouteInfoGoalPoint = m_GoalPoint->GetPoint(m_GoalPointCount - 1);
        }

        if (m_MapMode == MAP_MODE_GUIDANCE) {
            // A re-route while guiding: the guidance display stays; the new route is kept for a restart.
            if (m_NaviState != NAVI_STATE_GUIDANCE_AWAY) {
                m_Rerouting = 0;
                m_SkinBtnReqReroute->SetVisible(true);
                repaintOwed = true;
            }
            SaveGuidedRoute(u"LastRouteData.dat");
            UpdateRouteShapes(m_ScaleNo);
            if (m_Engine->HasRoute() == 1) {
                // The count is a copy of the vector's size and has to be renewed whenever the
                // shapes are.
                m_Engine->MakeRouteShapes(1.0, m_ZoomRouteShapes);
                m_ZoomRouteShapeCount = static_cast<int>(m_ZoomRouteShapes.size());
            }
            if (repaintOwed)
                RepaintChanged();
            return;
        }
        // Outside guidance a call of this kind only completes the progress bar and the route
        // information. The wait pop-up and its timer go on.
        if (kind == 0) {
            if (repaintOwed)
                RepaintChanged();
            return;
        }
        KillTimer(SEARCH_WAIT_TIMER_ID);
        CloseWaitPopup();
        const CString frame2 = SkinPath(u"img_dialog_frame2.bmp");
        if (result != 0) {
            // When a re-route finds no road at its start, the existing route is kept: it is made
            // visible again and guidance goes on through the timer, with only a short message.
            if (result == ROUTE_ERR_NO_ROAD_AT_START && m_Rerouting == 1) {
                ShowTimedPopup(400, 150, u"確認", u"\n選択された道路がありません。", CString(), CString(),
                               CString(), nullptr, CString(), CString(), CString(), nullptr, CString(),
                               CString(), CString(), nullptr, frame2, CString(), TRUE, 3000);
                m_Rerouting = 0;
                m_SkinBtnReqReroute->SetVisible(true);
                m_Engine->SetRouteVisible(1);
                RedrawMapImage();
                RepaintChanged();
                SetTimer(START_GUIDANCE_TIMER_ID, kStartGuidanceDelayMs);
                return;
            }
            // Any other failure ends the guidance. The message carries the engine's code in
            // brackets on a line of its own.
            PlayPrompt(u"navi85.wav", false);
            CloseWaitPopup();
            ShowTimedPopup(400, 150, u"確認",
                           CString(u"\nルート検索できません。") + CString(FormatText(u"\n[%d]", result)),
                           CString(), CString(), CString(), nullptr, CString(), CString(), CString(), nullptr,
                           CString(), CString(), CString(), nullptr, frame2, CString(), TRUE, 3000);
            HideGuidancePanels();
            ResetGuidance();
            m_MapCenter = m_SavedMapCenter;
            // After a failed re-route only the map is redrawn; after a failed new search the user
            // returns to the condition panel to choose again.
            if (m_Rerouting == 1) {
                RedrawMapImage();
                m_Rerouting = 0;
            } else {
                SetMode(MAP_MODE_ROUTE_CONDITION);
            }
            RepaintChanged();
            return;
        }
        // A resumed guidance is never a demonstration. After a search it starts through the timer,
        // with m_StartWithPrompts set; in the NAVI_STATE_RESUMING state it starts directly.
        if (m_NaviState == NAVI_STATE_RESUMING || m_NaviState == NAVI_STATE_RESUME_SEARCH) {
            m_Demo = 0;
            if (m_NaviState == NAVI_STATE_RESUME_SEARCH) {
                SetTimer(START_GUIDANCE_TIMER_ID, kStartGuidanceDelayMs);
                m_StartWithPrompts = 1;
            } else {
                StartGuidance(TRUE);
            }
            EnterGuidanceState();
        } else if (m_Rerouting == 1) {
            m_Rerouting = 0;
            SetTimer(START_GUIDANCE_TIMER_ID, kStartGuidanceDelayMs);
        } else {
            m_ShowPanelButtons = 1;
            // A re-route asked for by button skips the summary and the panel; its guidance is
            // started by the timer at the end of this method.
            if (m_RerouteRequested != 1) {
                if (m_NaviState == NAVI_STATE_GUIDANCE_AWAY) {
                    // No fitting here, so the map section and scale stay as they are.
                    ShowRouteSummary(FALSE, 0);
                } else {
                    ShowRouteSummary(TRUE, 0);
                    // Comes after the summary because fitting the route may have changed
                    // m_ScaleNo, for which the shapes are made.
                    UpdateRouteShapes(m_ScaleNo);
                    // Kept before the view is switched to the flat map, so that the rotation can
                    // be put back later.
                    m_SavedRevolve = m_Revolve;
                    m_BirdView = 0;
                    ApplyViewMode(0, 1);
                    m_SkinBtnHeadingUp->SetVisible(true);
                    m_SkinBirdView->SetVisible(false);
                    m_SkinBtnNorth->SetVisible(false);
                    SetMode(MAP_MODE_ROUTE_INFO);
                }
            }
        }
        m_Engine->SetRouteVisible(1);
        RedrawMapImage();
        RepaintChanged();
        if (m_RerouteRequested == 1)
            SetTimer(START_GUIDANCE_TIMER_ID, kStartGuidanceDelayMs);
    });
    return 0;
}

// A cancelled new search returns to the condition panel with the old map centre. A cancelled
// re-route ends guidance and goes to the operation mode.
void CDlgMainMap::OnCancelSearch() {
    m_Common->PlayClickSound();
    CloseWaitPopup();
    PlayPrompt(u"navi88.wav", false);
    m_Engine->CancelSearch();
    ResetGuidance();
    m_MapCenter = m_SavedMapCenter;
    if (m_RerouteRequested == 0) {
        SetMode(MAP_MODE_ROUTE_CONDITION);
    } else {
        HideGuidancePanels();
        ResetToTracking();
        SetMode(MAP_MODE_OPERATION);
        // Without a position fix the x coordinate holds the missing marker, and the map stays at
        // the saved centre.
        if (m_GpsPoint.x != MAP_POINT_MISSING_X) {
            m_MapCenter = m_GpsPoint;
            RedrawMapImage();
        }
    }
    m_SkinMapImage->SetDirty(true);
    RepaintChanged();
}

// ---- Summary, choice and fitting

void CDlgMainMap::ShowRouteSummary(BOOL fit, int candidate) {
    // Must come first: it selects the route in the engine from which the time, the distance and
    // the fitting below are taken.
    if (m_NaviCond == NAVI_COND_PLURAL)
        UpdateRouteChoice(candidate);
    CTimeSpan remaining;
    double distance = -1.0;
    // A demonstration counts from its present route position, any other route from its very
    // beginning.
    if (m_Demo == 1) {
        const RoutePosition position = GetRoutePosition();
        m_Engine->GetRemainingTime(&remaining, position);
        distance = GetRemainingDistance();
    } else {
        const RoutePosition start{0, 0.0};
        m_Engine->GetRemainingTime(&remaining, start);
        distance = m_Engine->GetRemainingDistance(start);
    }
    const std::int64_t seconds = remaining.GetTotalSeconds();
    const std::uint64_t hours = static_cast<std::uint64_t>(seconds / 3600);
    // Takes the full hours out of the total minutes: 7500 seconds are 125 minutes, that is 2 hours
    // and 5 minutes. Leftover seconds are dropped.
    const int minutes = static_cast<int>(seconds / 60 - static_cast<std::int64_t>(hours) * 60);
    m_SkinPicRunTimeInfo->SetText(CString(FormatText(u"%02I64u時間 %02d分", hours, minutes)));
    // The value stays at -1 when no distance is known; the panel then keeps its previous text.
    if (distance >= 0.0) {
        CString text;
        FormatGuideDistance(text, distance);
        m_SkinPicGoalDistInfo->SetText(text);
    }
    if (fit)
        FitRouteToScreen();
}

// Asks the engine for each of the three routes in turn and sets its button. If the wanted route is
// empty, the choice moves on to the next: with candidate 0 empty and route 1 found, button 0 is
// disabled and button 1 is checked.
void CDlgMainMap::UpdateRouteChoice(int candidate) {
    int chosen = candidate;
    for (int i = 0; i < 3; ++i) {
        m_Engine->SelectRoute(i);
        const bool empty = m_Engine->GetRoutePointCount() < 1;
        if (empty && i == chosen)
            chosen = i + 1;
        CSkinToggle* toggle = m_SkinBtnUseRouteSelect[i];
        toggle->SetEnabled(!empty);
        toggle->SetCheck(i == chosen);
        toggle->SetTextColor(i == chosen ? kChosenCaption : kOtherCaption);
        toggle->SetVisible(true);
    }
    // Needed because the loop leaves the engine on the last route it asked about.
    m_Engine->SelectRoute(chosen);
}

// Sets centre, scale and layer set from the box around the route, but does not redraw; that is
// left to the caller. Without a readable point centre and scale stay unchanged.
void CDlgMainMap::FitRouteToScreen() {
    const int count = m_Engine->GetRoutePointCount();
    // Whole-number division: up to 999 points every point is read, from 1000 on every second one.
    // The lower bound of 1 keeps the loop moving for short routes.
    const int step = std::max(1, count / kFitSampleLimit);
    std::int32_t minX = std::numeric_limits<std::int32_t>::max();
    std::int32_t minY = std::numeric_limits<std::int32_t>::max();
    std::int32_t maxX = std::numeric_limits<std::int32_t>::min();
    std::int32_t maxY = std::numeric_limits<std::int32_t>::min();
    bool any = false;
    for (int i = 0; i < count; i += step) {
        MapPoint p{0, 0};
        if (m_Engine->GetRoutePoint(i, &p) != 1)
            continue;
        any = true;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    if (!any)
        return;
    // Adding half the width to the lower edge avoids the sum of both edges, which could exceed 32
    // bits.
    m_MapCenter = MapPoint{minX + (maxX - minX) / 2, minY + (maxY - minY) / 2};
    const double w = maxX - minX;
    const double h = maxY - minY;
    // A box that is a single point, or a line along one axis, is fitted by its other side; a point takes
    // the most detailed scale.
    double wanted = std::numeric_limits<double>::infinity();
    if (w > 0.0 || h > 0.0) {
        // The side that fills its share of the map area more decides. A box of 1172 by 480 takes
        // twice the width but just the height, so the width decides and the wanted scale is 0.5.
        if (h > 0.0 && (w <= 0.0 || w / kFitWidth < h / kFitHeight))
            wanted = kFitHeight / h;
        else
            wanted = kFitWidth / w;
    }
    int scaleNo = -1;
    for (int i = 0; i < MAIN_MAP_USER_SCALE_COUNT; ++i) {
        // The first scale of the table below the wanted value is taken; an equal one is passed
        // over, which leaves a margin.
        if (m_Engine->GetScale(i) < wanted) {
            scaleNo = i;
            break;
        }
    }
    if (scaleNo < 0) {
        const MapPoint low{minX, minY};
        const MapPoint high{maxX, maxY};
        scaleNo = ScaleForCornerDistance(m_Common->GetDistance(&low, &high));
    }
    m_ScaleNo = scaleNo;
    // Depends on the scale index just stored, so it must follow that assignment.
    m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
    ShowScaleText();
}

// ---- Callbacks

void CDlgMainMap::OnSelectRoute(CWnd* owner, WPARAM, int, int, int userValue, CSkinControl*) {
    // The button's user value is the number of the route. The summary is refreshed without
    // fitting, so the user can compare the routes on the same map section.
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map, userValue] {
        map->m_Common->PlayClickSound();
        map->ShowRouteSummary(FALSE, userValue);
        // Has to follow the order in which BuildSearchConditions adds the plural conditions. Only
        // m_RouteKind changes; m_NaviCond stays plural, so the three buttons keep being updated.
        constexpr int kinds[3] = {NAVI_COND_HIGHWAY, NAVI_COND_NORMAL, NAVI_COND_DIST};
        if (userValue >= 0 && userValue < 3)
            map->m_RouteKind = kinds[userValue];
        map->RedrawMapImage();
        map->m_SkinMapImage->SetDirty(true);
        map->RepaintChanged();
    });
}

void CDlgMainMap::OnClickUseRouteSelect(CWnd* owner, WPARAM wParam, int x, int y, int userValue,
                                        CSkinControl* control) {
    OnSelectRoute(owner, wParam, x, y, userValue, control);
}

void CDlgMainMap::OnClickCancelSearch(CWnd* owner, WPARAM, int, int, int, CSkinControl*) {
    auto* map = static_cast<CDlgMainMap*>(owner);
    map->Guard([map] { map->OnCancelSearch(); });
}
