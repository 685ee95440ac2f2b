// The main menu's feature dispatcher: makes the screen of a kind, hands it what it needs, runs it, copies
// its result back and answers its end code.
#include "app/dlg_main_menu.h"
#include "common/common_services.h"
#include "skin/search_end_codes.h"
#include "skin/skin_canvas.h"

#include <utility>

namespace {

constexpr int kFeatureKinds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15};

// The settings and GPS information screens have no result to read back.
bool ReadsResult(int kind) {
    return kind != SEARCH_KIND_SETTING && kind != SEARCH_KIND_GPS_INFO;
}

} // namespace

void CDlgMainMenu::SetCenterPoint(MapPoint point) {
    m_CenterPoint = point;
}

void CDlgMainMenu::SetRouteInfo(CString startName, CString startText, CString destinationName,
                                CString destinationText, int routeState, int demonstration, int routeKind,
                                const MapPoint* start, const MapPoint* destination) {
    m_RouteInfo.startName = std::move(startName);
    m_RouteInfo.startText = std::move(startText);
    m_RouteInfo.destinationName = std::move(destinationName);
    m_RouteInfo.destinationText = std::move(destinationText);
    m_RouteInfo.routeState = routeState;
    m_RouteInfo.demonstration = demonstration;
    m_RouteInfo.routeKind = routeKind;
    m_RouteInfo.start = start ? *start : MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
    m_RouteInfo.destination = destination ? *destination : MapPoint{MAP_POINT_MISSING_X, MAP_POINT_MISSING_X};
}

BOOL CDlgMainMenu::GetResult(MapPoint* point, CString* name, CString* text) const {
    *point = m_ResultPoint;
    *name = m_ResultName;
    *text = m_ResultText;
    return point->x != MAP_POINT_MISSING_X ? TRUE : FALSE;
}

void CDlgMainMenu::SetFeatureScreenMaker(int kind, FeatureScreenMaker maker) {
    if (kind >= 0 && kind <= SEARCH_KIND_LAST)
        m_ScreenMakers[kind] = maker;
}

int CDlgMainMenu::KeptSlotOf(int kind) {
    return kind == SEARCH_KIND_STATION ? SEARCH_KIND_FACILITY : kind;
}

int CDlgMainMenu::OpenFeature(int kind, CWnd* parent) {
    int result = SEARCH_END_BACK;
    if (parent != nullptr)
        m_Common->RestoreViewRect(parent);
    FeatureContext context;
    context.common = m_Common;
    context.engine = m_Engine;
    context.parent = parent != nullptr ? parent : this;
    context.centre = m_CenterPoint;
    context.route = &m_RouteInfo;

    // The screens kept from earlier dispatches go in the order of the kinds: those of lower kinds before
    // the new screen is made, those of higher kinds after it has closed.
    for (const int k : kFeatureKinds) {
        std::unique_ptr<CFeatureScreen>& kept = m_KeptScreens[KeptSlotOf(k)];
        kept.reset();
        if (k != kind)
            continue;
        const FeatureScreenMaker maker = m_ScreenMakers[kind];
        std::unique_ptr<CFeatureScreen> screen = maker ? maker(context) : nullptr;
        if (!screen)
            return SEARCH_END_BACK;
        kept = std::move(screen);
        result = static_cast<int>(kept->DoModal());
        if (GetSafeHwnd() != nullptr)
            m_Common->RestoreWindowRect(this);
        EndWaitCursor();
        if (ReadsResult(kind))
            kept->GetResult(&m_ResultPoint, &m_ResultName, &m_ResultText);
    }
    if (result != SEARCH_END_BACK && GetSafeHwnd() != nullptr)
        ShowWindow(SW_HIDE);
    if (parent == nullptr && GetSafeHwnd() != nullptr && m_Canvas != nullptr)
        m_Canvas->Redraw(SKIN_REDRAW_ALL);
    return result;
}
