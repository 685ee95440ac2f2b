// The map view: RedrawMap chooses from the navigation state, the screen mode and the guidance panel which
// routine draws the map and where its centre point lies; the three view modes with their buttons and
// settings; the map heading's smoothing; the route lines and pens; the compass; painting.
#include "common/config_file.h"
#include "mainmap/dlg_main_map.h"
#include "platform/draw/gdi_region.h"
#include "platform/windows/window_dc.h"
#include "skin/skin_button.h"
#include "skin/skin_canvas.h"
#include "skin/skin_image.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Client x where an open guidance panel begins. DrawGuidanceMapBeside clips the map here and
// centres it between the client's left edge and this column, so with a left edge of 0 the map
// centre sits at x = 200.
constexpr int kPanelLeft = 400;

struct PenSpec {
    int width;
    // A COLORREF holds blue in its high byte and red in its low one, so in the tables below
    // 0xFF0000 is pure blue and 0x0000FF pure red.
    COLORREF colour;
};

// Selected route: (inner, outer) per segment kind.
constexpr PenSpec kSelectedPens[4][2] = {{{8, 0xFFA000}, {14, 0xFF0000}},
                                         {{8, 0xFFA000}, {14, 0x0000FF}},
                                         {{8, 0x915A00}, {14, 0xFF0000}},
                                         {{8, 0x6A0000}, {14, 0x0000FF}}};
// The other routes, the same for every kind: by day and by night.
constexpr PenSpec kOtherPens[2][2] = {{{6, 0x848484}, {12, 0x505050}}, {{6, 0x646464}, {12, 0x9B9B9B}}};

} // namespace

// The drawing routines take the centre from m_MapCenter, not from x and y. These two reach only
// SetCenter and are written back to the member only when clamped, so a caller has to store a new
// centre in m_MapCenter before it calls. The return value is that of SetCenter and says nothing
// about whether a picture was drawn.
int CDlgMainMap::RedrawMap(CDC* dc, int x, int y) {
    if (x < MAP_AREA_MIN_X || x > MAP_AREA_MAX_X) {
        x = std::clamp(x, MAP_AREA_MIN_X, MAP_AREA_MAX_X);
        m_MapCenter.x = x;
    }
    if (y < MAP_AREA_MIN_Y || y > MAP_AREA_MAX_Y) {
        y = std::clamp(y, MAP_AREA_MIN_Y, MAP_AREA_MAX_Y);
        m_MapCenter.y = y;
    }
    const MapPoint centre{x, y};
    const int result = m_Engine->SetCenter(&centre);
    // The choice has to come before m_MapRedraw is cleared below, because some modes draw only
    // while that request stands.
    MapDrawRoutine routine = ChooseMapRoutine();
    // The states that leave the picture as it is (the map waits for a fix or a route, or follows the
    // vehicle) still take zooms, view changes, scrolls and the switch of day and night: a picture that no
    // longer shows the view the screen tells of is drawn again, as a requested redraw draws it.
    if (routine == nullptr && !MapImageShowsView())
        routine = &CDlgMainMap::DrawMapWide;
    if (routine != nullptr)
        (this->*routine)(dc);
    // A request serves one call only and is dropped even when no routine ran.
    m_MapRedraw = 0;
    return result;
}

// Returns the routine for the present state, or null when the existing picture is to stay. It
// changes nothing itself; RedrawMap may still replace a null by DrawMapWide.
CDlgMainMap::MapDrawRoutine CDlgMainMap::ChooseMapRoutine() const {
    // In guidance the panel kind decides how much of the window the map gets: a panel that is
    // closed leaves it the full width. For a kind not listed here a demo still draws the full map,
    // while live guidance keeps its picture.
    const auto byPanel = [this](bool demo) -> MapDrawRoutine {
        const bool open = m_PanelOpen == 1;
        switch (m_PanelKind) {
        case PANEL_NONE:
        case PANEL_CROSS:
            return &CDlgMainMap::DrawGuidanceMap;
        case PANEL_CROSS_ZOOM:
        case PANEL_CROSS_SCHEMATIC:
        case PANEL_HIGHWAY_ENTRANCE:
        case PANEL_GRADE_SEPARATION:
            return open ? &CDlgMainMap::DrawGuidanceMapCross : &CDlgMainMap::DrawGuidanceMap;
        case PANEL_HIGHWAY_LIST:
            return open ? &CDlgMainMap::DrawGuidanceMapHighway : &CDlgMainMap::DrawGuidanceMap;
        case PANEL_JCT_PICTURE:
        case PANEL_JCT_BOARD:
            return open ? &CDlgMainMap::DrawGuidanceMapJunction : &CDlgMainMap::DrawGuidanceMap;
        default:
            return demo ? &CDlgMainMap::DrawGuidanceMap : nullptr;
        }
    };
    switch (m_NaviState) {
    case NAVI_STATE_NONE:
    case NAVI_STATE_DEMO_PAUSED:
    case NAVI_STATE_GUIDANCE_AWAY:
    case NAVI_STATE_RESUMING:
    case NAVI_STATE_RESUME_SEARCH:
        return &CDlgMainMap::DrawMapWide;
    case NAVI_STATE_TRACKING:
    case NAVI_STATE_GUIDANCE:
        if (m_MapMode == MAP_MODE_OPERATION)
            return &CDlgMainMap::DrawMapCentred;
        // In this mode the map is drawn on request only; without one the state falls through to
        // null and the picture stays.
        if (m_MapMode == MAP_MODE_CURRENT_POSITION && m_MapRedraw == 1)
            return &CDlgMainMap::DrawMapWide;
        if (m_MapMode == MAP_MODE_GUIDANCE)
            return byPanel(false);
        return nullptr;
    case NAVI_STATE_DEMO:
        return m_MapMode == MAP_MODE_GUIDANCE ? byPanel(true) : nullptr;
    case NAVI_STATE_SEARCH:
        if (m_MapMode == MAP_MODE_ROUTE_CONDITION)
            return &CDlgMainMap::DrawMapWide;
        if ((m_MapMode == MAP_MODE_CURRENT_POSITION || m_MapMode == MAP_MODE_SEARCHING) && m_MapRedraw == 1)
            return &CDlgMainMap::DrawMapWide;
        if (m_MapMode == MAP_MODE_ROUTE_INFO)
            return &CDlgMainMap::DrawRouteOverview;
        return nullptr;
    default:
        return nullptr;
    }
}

// The doubles can be compared without a tolerance because DrawMapView recorded them from the same
// sources, including the heading of 0 for a north-up view. After a route overview, drawn at 0, a
// turning view with m_MapHeading at 90 therefore counts as changed and is drawn again. The window
// part and the screen point of the centre are not compared.
bool CDlgMainMap::MapImageShowsView() const {
    const MapImageView& drawn = m_MapImageView;
    const double heading = m_Revolve == 1 ? m_MapHeading : 0.0;
    return drawn.scale == m_Engine->GetScale(m_ScaleNo) && drawn.centre.x == m_MapCenter.x &&
           drawn.centre.y == m_MapCenter.y && drawn.heading == heading && drawn.birdView == m_BirdView &&
           drawn.night == m_Night;
}

// Draws into the skin image's own DC and marks the image dirty; the window shows the result when
// the canvas next paints. While the image does not exist yet the call does nothing, and a pending
// m_MapRedraw stays set.
void CDlgMainMap::RedrawMapImage() {
    if (m_SkinMapImage == nullptr)
        return;
    RedrawMap(m_SkinMapImage->GetDrawDC(), m_MapCenter.x, m_MapCenter.y);
    m_SkinMapImage->SetDirty(true);
}

// The draw routines of this class all end here, so that the engine's view and the record in
// m_MapImageView cannot part. SetView has to precede DrawMap, which is given no view of its own.
int CDlgMainMap::DrawMapView(CDC* dc, const CRect& rect, CPoint centre, double heading) {
    // A north-up view is drawn unturned, whatever heading a caller kept.
    if (m_Revolve != 1)
        heading = 0.0;
    const double scale = m_Engine->GetScale(m_ScaleNo);
    m_Engine->SetView(&rect, &centre, &m_MapCenter, scale, heading);
    // This compares with the previous picture, so it must stay ahead of the assignment to
    // m_MapImageView below.
    if (heading != m_MapImageView.heading) {
        // The needle follows the map at the same repaint.
        if (m_SkinBtnHeadingUp)
            m_SkinBtnHeadingUp->SetDirty(true);
    }
    m_MapImageView = MapImageView{rect, centre, m_MapCenter, scale, heading, m_BirdView, m_Night};
    return m_Engine->DrawMap(dc, 0);
}

// Screen row for the map centre. A turning view puts it below the middle, leaving more map ahead.
// With top 0 and bottom 480, the turning view gives 415 in bird's-eye and 295 flat; north up gives
// 384 and 240.
int CDlgMainMap::GuidanceCentreY(const CRect& rect) const {
    const int sum = rect.top + rect.bottom;
    if (m_Revolve == 1)
        return m_BirdView == 1 ? (sum + 350) / 2 : (sum + 110) / 2;
    return m_BirdView == 1 ? static_cast<int>(sum * 0.8) : sum / 2;
}

void CDlgMainMap::DrawMapWide(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    int sx = (client.left + client.right) / 2;
    // With the operation panel showing, the centre moves to the middle of the strip between 70
    // pixels from the left edge and the panel. For a panel at x = 600 and a left edge of 0 that is
    // 335, and 405 in bird's-eye view.
    if (m_SkinOperationBg && m_SkinOperationBg->IsVisible())
        sx = (m_SkinOperationBg->GetX() + client.left + 70) / 2 + (m_BirdView == 1 ? 70 : 0);
    const int sy = m_BirdView == 1 ? static_cast<int>((client.top + client.bottom) * 0.8)
                                   : (client.top + client.bottom) / 2;
    DrawMapView(dc, client, CPoint(sx, sy), m_MapHeading);
}

// Passes a heading of 0 but leaves m_MapHeading alone, so the next ordinary view turns back to the
// heading it had.
void CDlgMainMap::DrawRouteOverview(CDC* dc) {
    CRect client;
    GetClientRect(&client);
    int sx = (client.left + client.right) / 2;
    if (m_SkinOperationBg && m_SkinOperationBg->IsVisible())
        sx = (m_SkinOperationBg->GetX() + client.left + 70) / 2;
    const int sy = m_BirdView == 1 ? static_cast<int>((client.top + client.bottom) * 0.8)
                                   : (client.top + client.bottom) / 2;
    DrawMapView(dc, client, CPoint(sx, sy), 0.0);
}

void CDlgMainMap::DrawMapCentred(CDC* dc) {
    CloseWaitPopup();
    CRect client;
    GetClientRect(&client);
    DrawMapView(dc, client, CPoint((client.left + client.right) / 2, GuidanceCentreY(client)), m_MapHeading);
}

// The route is switched on before the map is drawn, and the line to the destination comes
// afterwards so that it lies on top.
void CDlgMainMap::DrawGuidanceMap(CDC* dc) {
    CloseWaitPopup();
    CRect client;
    GetClientRect(&client);
    m_Engine->SetRouteVisible(1);
    DrawMapView(dc, client, CPoint((client.left + client.right) / 2, GuidanceCentreY(client)), m_MapHeading);
    if (m_DestDirectLine == 1)
        DrawDestLine(dc);
}

// The guidance map beside an open panel: the left part only, clipped; the route flags over it when asked.
void CDlgMainMap::DrawGuidanceMapBeside(CDC* dc, bool flags) {
    CloseWaitPopup();
    CRect client;
    GetClientRect(&client);
    const CRect left(client.left, client.top, kPanelLeft, client.bottom);
    // SelectClipRgn works with a copy of the region, so this local object may go at the end of the
    // function.
    CRgn clip;
    clip.CreateRectRgnIndirect(&left);
    dc->SelectClipRgn(&clip);
    m_Engine->SetRouteVisible(1);
    DrawMapView(dc, left, CPoint((left.left + kPanelLeft) / 2, GuidanceCentreY(left)), m_MapHeading);
    if (m_DestDirectLine == 1)
        DrawDestLine(dc);
    if (flags)
        DrawRoutePointFlags(dc);
    // The DC is used again for later pictures; a clip left in it would cut a full-width map off at
    // the panel's edge.
    dc->SelectClipRgn(nullptr);
}

// Of the three panel variants this is the one that also draws the route point flags.
void CDlgMainMap::DrawGuidanceMapCross(CDC* dc) {
    DrawGuidanceMapBeside(dc, true);
}

void CDlgMainMap::DrawGuidanceMapHighway(CDC* dc) {
    DrawGuidanceMapBeside(dc, false);
}

void CDlgMainMap::DrawGuidanceMapJunction(CDC* dc) {
    DrawGuidanceMapBeside(dc, false);
}

// The last entry of m_GoalPoint is taken as the destination; with no entries nothing is drawn. A
// solid white line of width 4 goes down first and the red dashes of width 2 over it, so they keep
// a white edge and white gaps.
void CDlgMainMap::DrawDestLine(CDC* dc) {
    if (!m_GoalPoint || m_GoalPoint->GetCount() == 0)
        return;
    const MapPoint goal = m_GoalPoint->GetPoint(m_GoalPoint->GetCount() - 1);
    {
        CPen white(PS_SOLID, 4, 0xFFFFFF);
        CPen* old = dc->SelectObject(&white);
        m_Engine->DrawLine(dc, &m_MapCenter, &goal);
        // The old pen goes back before the block ends, since a pen must not be destroyed while it
        // is selected in a DC.
        dc->SelectObject(old);
    }
    CPen red(PS_SOLID, 2, 0x0000FF);
    CPen* old = dc->SelectObject(&red);
    m_Engine->DrawDashedLine(dc, &m_MapCenter, &goal, 3, 6);
    dc->SelectObject(old);
}

// ---- View modes

void CDlgMainMap::ApplyViewMode(int birdView, int revolve) {
    m_Engine->SetViewMode(birdView);
    CConfigFile* config = Config();
    const auto store = [config](const char16_t* view, const char16_t* revolves) {
        if (config) {
            config->SetString(u"MAP_VIEW_MODE", view);
            config->SetString(u"MAP_REVOLVES_MODE", revolves);
        }
    };
    // Bird's-eye view turns with the heading whatever revolve says: (1, 0) still stores YES and
    // sets m_Revolve to 1. In the flat view a revolve other than 0 or 1 leaves both the settings
    // and m_Revolve as they were. m_BirdView is not set here; the caller does that.
    if (birdView == 1) {
        store(u"BIRDVIEW", u"YES");
        m_Revolve = 1;
    } else if (revolve == 0) {
        store(u"2D", u"NO");
        m_Revolve = 0;
    } else if (revolve == 1) {
        store(u"2D", u"YES");
        m_Revolve = 1;
    }
    // North up: the map stands unturned, and turns again from there when the view turns with the heading.
    if (m_Revolve == 0)
        m_MapHeading = 0.0;
}

// Both m_BirdView and m_Revolve have to be set before RedrawMapImage, because the centre point,
// the heading and the record of the picture depend on them. RepaintChanged follows so that it
// finds the new image and the switched buttons.
void CDlgMainMap::OnViewModeButton(int birdView, int revolve, bool northUp) {
    m_Common->PlayClickSound();
    if (m_FirstScreen == 1)
        SetMode(MAP_MODE_OPERATION);
    m_BirdView = birdView;
    ApplyViewMode(birdView, revolve);
    // The three handlers pass (1, 1), (0, 0) and (0, 1), and for each of these exactly one of the
    // three buttons ends up visible.
    m_SkinBirdView->SetVisible(birdView == 1);
    m_SkinBtnHeadingUp->SetVisible(birdView == 0 && revolve == 1);
    m_SkinBtnNorth->SetVisible(birdView == 0 && revolve == 0);
    if (northUp)
        m_MapHeading = 0.0;
    // A press while the auto-hide timer runs starts its ten seconds afresh, so the buttons do not
    // vanish in the middle of use.
    if (m_AutoHideRunning != 0 && m_ShowPanelButtons == 1) {
        KillTimer(AUTO_HIDE_TIMER_ID);
        m_AutoHideRunning = 1;
        SetTimer(AUTO_HIDE_TIMER_ID, 10000);
    }
    RedrawMapImage();
    RepaintChanged();
    SaveSettings();
}

void CDlgMainMap::OnBirdViewMode() {
    OnViewModeButton(1, 1, false);
}

void CDlgMainMap::OnNorthUpMode() {
    OnViewModeButton(0, 0, true);
}

void CDlgMainMap::OnHeadingUpMode() {
    OnViewModeButton(0, 1, false);
}

// Moves the heading one step towards the target, so repeated calls are needed for a larger turn.
// Both angles are expected within 0 to 360; a target of -1 means no heading is known and leaves
// the map as it is.
void CDlgMainMap::TurnMapHeading(double* heading, double target) {
    if (target == *heading || target == -1.0)
        return;
    // The difference is brought to the shorter way round: from 350 to 10 it is -340, which becomes
    // 20, and from 10 to 350 it is 340, which becomes -20.
    double d = target - *heading;
    if (d > 180.0)
        d = (target - 360.0) - *heading;
    else if (d < -180.0)
        d = (360.0 - *heading) + target;
    // The last few degrees are taken at once; steps of 80 per cent alone would approach the target
    // without reaching it.
    if (std::fabs(d) <= 4.0) {
        *heading = target;
        return;
    }
    // A difference of 20 gives a step of 16, and the remaining 4 are closed by the next call.
    // Larger steps are capped: a difference of 50 gives 40, cut to 25, and one of 120 gives 96,
    // cut to 45.
    double step = d * 0.8;
    if (step > 90.0)
        step = 45.0;
    else if (step > 25.0)
        step = 25.0;
    else if (step < -90.0)
        step = -45.0;
    else if (step < -25.0)
        step = -25.0;
    *heading += step;
    // A step may cross north: 350 plus 16 is 366, kept as 6.
    while (*heading >= 360.0)
        *heading -= 360.0;
    while (*heading < 0.0)
        *heading += 360.0;
}

// Returns 1 only when new shapes were handed to the engine. Without a route, or when making them
// fails, the earlier shapes stay in place.
int CDlgMainMap::UpdateRouteShapes(int scaleIndex) {
    if (m_Engine->HasRoute() != 1)
        return 0;
    const double scale = m_Engine->GetScale(scaleIndex);
    // Index 0 is kept out of the division and uses the scale as it is. For index 4 and a scale of
    // 800 the value is 800 / 8 = 100.
    const double value = scaleIndex > 0 ? scale / (2.0 * scaleIndex) : scale;
    std::vector<RouteShape> shapes;
    if (m_Engine->MakeRouteShapes(value, shapes) != 0)
        return 0;
    m_RouteShapes = std::move(shapes);
    m_RouteShapeCount = static_cast<int>(m_RouteShapes.size());
    // The engine gets a raw pointer into the member vector, which outlives this call but ends when
    // m_RouteShapes is next replaced.
    m_Engine->SetRouteShapes(m_RouteShapes.data(), m_RouteShapeCount);
    return 1;
}

// Slots 0 to 7 hold the selected route's pens and 8 to 15 those of the others, each as inner then
// outer per kind: the outer pen of kind 2 is slot 5, or 13 for the others. Only the others change
// with night.
void CDlgMainMap::SetRoutePens(int night) {
    std::array<std::unique_ptr<CPen>, 16> pens;
    for (int kind = 0; kind < 4; ++kind) {
        for (int side = 0; side < 2; ++side) {
            const PenSpec selected = kSelectedPens[kind][side];
            const PenSpec other = kOtherPens[night == 1 ? 1 : 0][side];
            pens[kind * 2 + side] = std::make_unique<CPen>(PS_SOLID, selected.width, selected.colour);
            pens[8 + kind * 2 + side] = std::make_unique<CPen>(PS_SOLID, other.width, other.colour);
        }
    }
    m_Engine->SetRoutePens(1, pens[0].get(), pens[1].get(), pens[2].get(), pens[3].get(), pens[4].get(),
                           pens[5].get(), pens[6].get(), pens[7].get());
    m_Engine->SetRoutePens(0, pens[8].get(), pens[9].get(), pens[10].get(), pens[11].get(), pens[12].get(),
                           pens[13].get(), pens[14].get(), pens[15].get());
    // The old pens are freed here, after the engine has been given the new ones. Moving the array
    // keeps the pen objects at their addresses, so the pointers just passed stay good.
    m_RoutePens = std::move(pens);
}

// ---- Compass

void CDlgMainMap::DrawCompass(CDC* dc, RECT rect) {
    if (m_SkinBtnNorth->IsVisible())
        return;
    if (!m_SkinBtnHeadingUp->IsPressed() && m_Revolve == 0)
        return;
    CRgn clip;
    clip.CreateRectRgnIndirect(&rect);
    dc->SelectClipRgn(&clip);
    // North on the map as drawn: the route overview stands north up, a map not drawn again since the heading
    // moved on shows its old heading.
    if (m_SkinBtnHeadingUp->IsVisible())
        DrawCompassNeedle(dc, 5, 63, 40, 40, m_MapImageView.heading);
    dc->SelectClipRgn(nullptr);
}

void CDlgMainMap::DrawCompassNeedle(CDC* dc, int x, int y, int width, int height, double heading) {
    while (heading >= 360.0)
        heading -= 360.0;
    while (heading < 0.0)
        heading += 360.0;
    // The needle turns against the map's heading. With heading 90 the sine is -1 and the tip lies
    // to the left of the centre: for the 40 by 40 box at (5, 63), r is 17 and the tip is at (8,
    // 83).
    const double a = heading * -std::numbers::pi / 180.0;
    const double s = std::sin(a);
    const double c = std::cos(a);
    const int cx = width / 2;
    const int cy = height / 2;
    const double r = std::min(cx, cy) - 3;
    const auto at = [&](double dx, double dy) {
        return POINT{x + cx + static_cast<LONG>(dx), y + cy + static_cast<LONG>(dy)};
    };
    const POINT north = at(r * s, -r * c);
    const POINT south = at(-r * s, r * c);
    // The needle's two side corners, 6 pixels from the centre and at right angles to its length.
    const POINT p = at(6 * c, 6 * s);
    const POINT q = at(-6 * c, -6 * s);
    const POINT centre = at(0, 0);
    const struct {
        POINT a, b;
        COLORREF colour;
    } faces[4] = {{p, north, 0x302EB3}, {south, p, 0xB3B3B3}, {north, q, 0x3833EE}, {q, south, 0xFFFFFF}};
    // Each face joins one half edge to the centre, two reds for the north half and grey and white
    // for the south. Pen and brush are deselected before they are destroyed at the end of each
    // pass.
    for (const auto& face : faces) {
        CPen pen(PS_SOLID, 1, face.colour);
        CBrush brush(face.colour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        const POINT triangle[3] = {face.a, face.b, centre};
        dc->Polygon(triangle, 3);
        dc->SelectObject(oldPen);
        dc->SelectObject(oldBrush);
    }
}

// ---- Painting

void CDlgMainMap::OnPaint() {
    Guard([&] {
        PAINTSTRUCT paint{};
        // BeginPaint validates the update region; without it Windows would keep sending paint
        // messages.
        BeginPaint(&paint);
        if (m_Canvas)
            m_Canvas->Paint();
        EndPaint(&paint);
        // Set ahead of RedrawMapImage, which clears it again, so that the modes drawing only on
        // request are drawn too.
        m_MapRedraw = 1;
        // The panels are built afresh with the screen (colours, pictures, what is hidden while away).
        ShowGuidancePanel(TRUE);
        RedrawMapImage();
        ShowWindow(SW_SHOW);
        if (m_Canvas)
            m_Canvas->Redraw(SKIN_REDRAW_ALL);
    });
}
