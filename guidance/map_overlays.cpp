// What the main map puts on top of the engine's map each time the canvas paints the map image: the name
// boxes of the registered points, the chosen point, the flags of the route points and the position mark
// (a plain mark, the pedestrian, a vehicle icon by heading or the drawn arrow); and the vehicle mark on the
// enlarged crossing map.
//
// Every sprite remembers where it was drawn last, and the map's press handler hit-tests those places: the
// places are forgotten before each drawing, so a point that is not drawn now (too wide a scale, off the
// screen, a history entry) can never be hit, dragged or saved.
#include "common/map_drawing_primitives.h"
#include "mainmap/dlg_main_map.h"
#include "platform/draw/gdi_region.h"
#include "platform/draw/gdi_text.h"

#include <algorithm>

namespace {

// The name text is drawn in transparent mode, so this fill is the background seen behind it.
constexpr COLORREF kBoxFill = RGB(204, 204, 255);
// DT_VCENTER works only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in a name
// from being taken as an underline mark.
constexpr UINT kNameFormat = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
// Sizes both the table and the buffers that receive the transformed points, so the two stay
// equally long.
constexpr int kArrowPoints = 17;

// The arrow mark, tip up; points 9 to 16 are the outline, 0 to 8 the shaded faces.
constexpr POINT kArrow[kArrowPoints] = {{0, 0},    {-3, 6}, {-12, 30}, {-11, 31}, {0, 21}, {11, 31},
                                        {12, 30},  {3, 6},  {0, 21},   {0, -3},   {-5, 5}, {-15, 33},
                                        {-10, 33}, {0, 24}, {10, 33},  {15, 33},  {5, 5}};

// One shaded part of the arrow. The indices refer to the arrow's points after the engine has
// turned them, so a face follows the heading without a table of its own.
struct Face {
    int points[4];
    // How many of the four indices count; in a three-point face the last index is filler and is
    // not read.
    int count;
    COLORREF red;
    COLORREF grey;
};
// All five faces meet at point 8, (0, 21), which gives the folded look. The first face is the
// middle strip (0,0), (-3,6), (0,21), (3,6); the next two lie left of it and the darker last two
// right of it.
constexpr Face kFaces[5] = {{{0, 1, 8, 7}, 4, RGB(192, 0, 0), RGB(176, 176, 176)},
                            {{1, 2, 8, 0}, 3, RGB(255, 0, 0), RGB(224, 224, 224)},
                            {{2, 3, 8, 0}, 3, RGB(192, 0, 0), RGB(176, 176, 176)},
                            {{5, 6, 8, 0}, 3, RGB(64, 0, 0), RGB(64, 64, 64)},
                            {{6, 7, 8, 0}, 3, RGB(128, 0, 0), RGB(128, 128, 128)}};

// Draws a filled polygon and leaves the DC with the pen and brush it came with.
void FillPolygon(CDC* dc, const POINT* points, int count, COLORREF penColour, COLORREF brushColour) {
    CPen pen(PS_SOLID, 1, penColour);
    CBrush brush(brushColour);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(points, count);
    // The old objects go back before the local pen and brush are destroyed, because GDI must not
    // delete an object that is still selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

// The name boxes' pen, brush, font and text settings for as long as it lives.
class CNameBoxTools {
public:
    // The DC state is saved in the initialiser list, before the body selects anything, so the
    // saved level holds the caller's pen, brush, font and text settings. The font is borrowed and
    // must outlive this object.
    CNameBoxTools(CDC* dc, CFont* font)
        : m_Dc(dc), m_Pen(PS_SOLID, 2, RGB(0, 0, 0)), m_Brush(kBoxFill), m_Level(dc->SaveDC()) {
        dc->SelectObject(&m_Pen);
        dc->SelectObject(&m_Brush);
        dc->SelectObject(font);
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
    }
    // The destructor body runs before the members are destroyed, so the pen and brush are out of
    // the DC by the time they are deleted.
    ~CNameBoxTools() { m_Dc->RestoreDC(m_Level); }
    // A copy would restore the same saved level a second time, hence none is allowed.
    CNameBoxTools(const CNameBoxTools&) = delete;
    CNameBoxTools& operator=(const CNameBoxTools&) = delete;

private:
    CDC* m_Dc;
    CPen m_Pen;
    CBrush m_Brush;
    // What SaveDC returned; restoring to this level also drops any state saved after it.
    int m_Level;
};

} // namespace

// Paints from the bottom up: registered points, chosen point, route flags, then the position mark,
// which therefore stays visible where they overlap. The drawn places of all four lists are reset
// before the first drawing call, since drawing fills them in again.
void CDlgMainMap::DrawMapOverlays(CDC* dc, RECT rect) {
    CRgn clip;
    clip.CreateRectRgnIndirect(&rect);
    // The DC keeps a copy of the region, so the local object may go away at the end of the method.
    dc->SelectClipRgn(&clip);
    for (CPointFile* list : {m_RegiPoint.get(), m_WayPoint.get(), m_StartPoint.get(), m_GoalPoint.get()})
        for (int i = 0; list && i < list->GetCount(); ++i)
            if (CSprite* sprite = list->GetSprite(i))
                sprite->ResetDrawnRect();
    DrawRegisteredPoints(dc);
    // Comes after the registered points because both methods write m_RegiFlagsShown, and the later
    // one decides what FindRegisteredPointAt sees.
    if (m_ShowChosenPoint == 1)
        DrawChosenPoint(dc, m_IconSearchResult.get(), m_ChosenPointName, m_ChosenPoint);
    DrawRoutePointFlags(dc);
    // The heading of the painted map image goes in as the map heading, so the vehicle icon is
    // chosen to suit the picture under it.
    DrawPositionMark(dc, m_MapCenter, m_MapMode, m_NaviState, m_BirdView, m_CarMarkGrey, m_CarHeading,
                     m_MapImageView.heading);
    m_Engine->SetViewMode(m_BirdView);
    // A null region removes the clipping, so later drawing on this DC is not cut to the map's
    // rectangle.
    dc->SelectClipRgn(nullptr);
    // Opens the gate in FindRegisteredPointAt, which refuses every press until the overlays have
    // been painted once.
    m_MapDrawn = 1;
}

// Draws the icon and the name box beside it for the points that can be placed inside the window.
// From the scale limit upwards it returns at once, and the sprites keep the empty places
// DrawMapOverlays gave them.
void CDlgMainMap::DrawRegisteredPoints(CDC* dc) {
    if (m_ScaleNo >= MAIN_MAP_LABEL_SCALE_LIMIT || !m_RegiPoint)
        return;
    CRect client;
    GetClientRect(&client);
    // Selected before the loop because GetTextExtent measures with the DC's current font; the box
    // sizes depend on the bold font being in place.
    const CNameBoxTools tools(dc, &m_FontBold);
    // Cleared first and set again by the first box drawn, so it stays 0 when no point reaches the
    // screen.
    m_RegiFlagsShown = 0;
    for (int i = 0; i < m_RegiPoint->GetCount(); ++i) {
        // Entries of this category are passed over whatever their letter case, and so have no
        // place that a press could hit.
        if (m_RegiPoint->GetCategory(i).CompareNoCase(u"GOAL") == 0)
            continue;
        const MapPoint point = m_RegiPoint->GetPoint(i);
        POINT screen{};
        CSprite* sprite = m_RegiPoint->GetSprite(i);
        // The sprite is tested first, then the projection, whose result must be 1 before the
        // screen position is used. PtInRect counts the right and bottom edges as outside.
        if (sprite == nullptr || m_Engine->MapToScreen(&point, &screen, 1) != 1 ||
            !client.PtInRect(CPoint(screen.x, screen.y)))
            continue;
        sprite->Draw(dc, screen.x, screen.y);
        int hotX = 0, hotY = 0;
        sprite->GetHotSpot(hotX, hotY);
        const int w = m_RegiPoint->GetIconWidth(i);
        const int h = m_RegiPoint->GetIconHeight(i);
        CString name;
        m_RegiPoint->CopyName(i, name);
        const CSize extent = dc->GetTextExtent(name);
        // The box starts at the icon's right edge. With the point at (200, 150), hot spot x 8, a
        // 24 by 32 icon and a 60 by 16 name, right is 216 and the box runs from (216, 120) to
        // (280, 140), which is 4 pixels larger than the text both ways.
        const int right = screen.x - hotX + w;
        CRect box(right, screen.y - h + 2, right + extent.cx + 4, screen.y - h + extent.cy + 6);
        dc->Rectangle(&box);
        m_RegiFlagsShown = 1;
        // Done after the frame is drawn, so only the text moves: the two-pixel pen takes room at
        // the left edge.
        box.left += 2;
        dc->DrawText(name, &box, kNameFormat);
    }
}

// Draws the name box above the point and then the icon over it. Unlike the registered points, the
// position is not tested against the window; a successful projection is enough.
void CDlgMainMap::DrawChosenPoint(CDC* dc, CSprite* sprite, const CString& name, MapPoint point) {
    {
        // The inner block ends the life of these tools before the icon is drawn, so the engine
        // gets the DC in its former state.
        const CNameBoxTools tools(dc, &m_FontBold);
        m_RegiFlagsShown = 0;
        POINT screen{};
        if (m_Engine->MapToScreen(&point, &screen, 1) == 1) {
            const CSize extent = dc->GetTextExtent(name);
            // Without a sprite the size is zero and the box is placed from the point itself.
            const int w = sprite ? sprite->GetWidth() : 0;
            const int h = sprite ? sprite->GetHeight() : 0;
            // The box begins at the icon's left edge, taking the icon as centred on the point. For
            // a point at (200, 150), a 24 by 32 icon and a 60 by 16 name it runs from (188, 102)
            // to (254, 123), so its lower edge reaches 5 pixels into the icon's top.
            CRect box(screen.x - w / 2, screen.y - extent.cy - h, screen.x - w / 2 + extent.cx + 6,
                      screen.y - h + 5);
            dc->Rectangle(&box);
            m_RegiFlagsShown = 1;
            box.left += 2;
            DrawOutlinedText(dc, name, &box, kNameFormat, RGB(0, 0, 0), RGB(255, 255, 255));
        }
    }
    if (sprite)
        m_Engine->DrawSpriteAt(dc, sprite, &point);
}

// Draws way points, then start, then goal, so a goal flag covers a way point's flag at the same
// spot.
void CDlgMainMap::DrawRoutePointFlags(CDC* dc) {
    // The pointers are borrowed from the members, and each list is paired with the count kept
    // beside it.
    const std::pair<CPointFile*, int> lists[3] = {{m_WayPoint.get(), m_WayPointCount},
                                                  {m_StartPoint.get(), m_StartPointCount},
                                                  {m_GoalPoint.get(), m_GoalPointCount}};
    for (const auto& [list, count] : lists) {
        if (list == nullptr)
            continue;
        // The member count may run ahead of the list; only entries that exist are drawn.
        const int drawn = std::min(count, list->GetCount());
        for (int i = 0; i < drawn; ++i) {
            MapPoint point{};
            CSprite* sprite = list->GetSprite(i);
            // An entry can exist without a usable position: the query must succeed and x must not
            // be the missing mark, otherwise the flag is left out.
            if (sprite == nullptr || list->QueryPoint(i, &point) != 1 || point.x == MAP_POINT_MISSING_X)
                continue;
            // Set before each draw, so the sprite's pixel (8, 34) is the one that lies on the map
            // point.
            sprite->SetHotSpot(8, 34);
            m_Engine->DrawSpriteAt(dc, sprite, &point);
        }
    }
}

// Returns the index of the registered point under the press, or -1 when there is none to test:
// nothing painted yet, no name box shown or no list.
int CDlgMainMap::FindRegisteredPointAt(POINT point) const {
    if (m_MapDrawn != 1 || m_RegiFlagsShown != 1 || !m_RegiPoint)
        return -1;
    return m_RegiPoint->HitTest(point);
}

// Serves both the main map and the enlarged crossing, which is why view kind and headings are
// parameters rather than members. A sprite choice is left in mark and drawn at the end;
// DrawVehicleMark paints by itself and leaves mark null, so nothing is drawn twice.
void CDlgMainMap::DrawPositionMark(CDC* dc, MapPoint point, int mode, int state, int viewKind, int grey,
                                   double heading, double mapHeading) {
    CSprite* mark = nullptr;
    const bool walk = m_MoveType == MOVE_TYPE_WALK;
    switch (mode) {
    case MAP_MODE_SCROLL:
    case MAP_MODE_ROUTE_CONDITION:
    case MAP_MODE_DIALOG:
    case MAP_MODE_ROUTE_INFO:
        mark = m_IconNowPos0.get();
        break;
    case MAP_MODE_OPERATION:
    case MAP_MODE_CURRENT_POSITION:
    case MAP_MODE_SEARCHING:
    case MAP_MODE_GUIDANCE:
        switch (state) {
        case NAVI_STATE_DEMO:
            // The demo passes 0 for grey, so its vehicle mark keeps its colours whatever the
            // caller gave.
            if (walk)
                mark = m_IconWalker.get();
            else
                DrawVehicleMark(dc, point, viewKind, 0, heading, mapHeading);
            break;
        case NAVI_STATE_TRACKING:
        case NAVI_STATE_GUIDANCE:
        case NAVI_STATE_RESUMING:
        case NAVI_STATE_RESUME_SEARCH:
            if (walk)
                mark = m_IconWalker.get();
            else if (heading != -1.0)
                DrawVehicleMark(dc, point, viewKind, grey, heading, mapHeading);
            else
                mark = m_IconNowPos1.get();
            break;
        case NAVI_STATE_SEARCH:
            mark = m_IconNowPos1.get();
            break;
        default:
            mark = m_IconNowPos0.get();
            break;
        }
        break;
    // Any other mode shows no position mark at all.
    default:
        break;
    }
    if (mark)
        m_Engine->DrawSpriteAt(dc, mark, &point);
}

// The car icons are pictures already turned, so they need the heading relative to the map; the
// arrow is turned by the engine and gets the heading itself.
void CDlgMainMap::DrawVehicleMark(CDC* dc, MapPoint point, int viewKind, int grey, double heading,
                                  double mapHeading) {
    double relative = heading - mapHeading;
    // With both angles from 0 up to 360, one added turn is enough: heading 10 on a map turned to
    // 350 gives -340, then 20.
    if (relative < 0.0)
        relative += 360.0;
    if (m_MyDisplayType == CString(u"ICON_01") || m_MyDisplayType == CString(u"ICON_02"))
        DrawCarIcon(dc, point, viewKind, grey, relative);
    else
        DrawDefaultCarMark(dc, point, viewKind, grey, heading);
}

void CDlgMainMap::DrawCarIcon(CDC* dc, MapPoint point, int viewKind, int grey, double relativeHeading) {
    // Half a sector is added so that sector 0 is centred on straight ahead. A relative heading of
    // 20 gives 31.25 and sector 1; 350 gives 361.25, which wraps to sector 0.
    double a = relativeHeading + 11.25;
    if (a >= 360.0)
        a = 0.0;
    // Still negative means the heading was out of range even after the added turn, and the plain
    // mark replaces an index below zero.
    if (a < 0.0) {
        m_Engine->DrawSpriteAt(dc, m_IconNowPos1.get(), &point);
        return;
    }
    // Held to the table: a heading far beyond a turn still names one of the sixteen sectors.
    const int sector = std::min(static_cast<int>(a / 22.5), VEHICLE_MARK_SECTORS - 1);
    // Stays null for a view kind other than 0 or 1, and then nothing is drawn.
    CSprite* icon = nullptr;
    if (viewKind == 0)
        icon = m_IconCar[sector].get();
    else if (viewKind == 1)
        icon = m_IconCar3D[sector].get();
    if (icon)
        m_Engine->DrawSpriteAt(dc, icon, &point);
}

// Turns the arrow's points into screen points through the engine, in whole numbers for the flat
// view and in floats for the other, then paints outline and faces from the same result.
void CDlgMainMap::DrawDefaultCarMark(CDC* dc, MapPoint point, int viewKind, int grey, double heading) {
    POINT screen[kArrowPoints];
    if (viewKind == 0) {
        // Shifts the shape up by 5 before it is turned, so the turning centre lies inside the
        // arrow, a little below its tip.
        for (int i = 0; i < kArrowPoints; ++i)
            screen[i] = POINT{kArrow[i].x, kArrow[i].y - 5};
        m_Engine->TransformShape(&point, heading, screen, kArrowPoints);
    } else {
        // The shape is shrunk to 0.4 here, and floats keep what whole numbers would lose: 33
        // becomes 13.2.
        float xs[kArrowPoints];
        float ys[kArrowPoints];
        for (int i = 0; i < kArrowPoints; ++i) {
            xs[i] = static_cast<float>(kArrow[i].x) * 0.4f;
            // Point 13 is the notch in the outline's tail; it is taken at 26 instead of the
            // table's 24, giving 10.4 after scaling.
            ys[i] = static_cast<float>(i == 13 ? 26 : kArrow[i].y) * 0.4f;
        }
        m_Engine->TransformShapeF(&point, heading, xs, ys, screen, kArrowPoints);
        screen[4].y -= 5;
    }
    // The white outline with its black edge goes first, because the faces are painted over its
    // middle. Points 9 to 16 are the eight that follow the faces' points.
    FillPolygon(dc, screen + 9, 8, RGB(0, 0, 0), RGB(255, 255, 255));
    for (const Face& face : kFaces) {
        POINT points[4];
        for (int i = 0; i < face.count; ++i)
            points[i] = screen[face.points[i]];
        // Pen and brush get the same colour, so no line shows where two faces meet.
        const COLORREF colour = grey == 1 ? face.grey : face.red;
        FillPolygon(dc, points, face.count, colour, colour);
    }
}

// Borrows the engine's view for the crossing panel and hands it back set for the main map. It does
// nothing unless a guide point exists, the enlarged crossing is the chosen panel and the rectangle
// starts at x 403.
void CDlgMainMap::DrawCrossZoomOverlay(CDC* dc, RECT rect) {
    if (m_GuideList.empty() || m_PanelKind != PANEL_CROSS_ZOOM || rect.left != 403)
        return;
    CRgn clip;
    clip.CreateRectRgnIndirect(&rect);
    dc->SelectClipRgn(&clip);
    const MapPoint junction = m_GuideList.front().point;
    // Taking 40 off the bottom raises the centre by 20 pixels: for a panel from 0 to 480 it is at
    // 220, not 240.
    const CPoint centre((rect.left + rect.right) / 2, (rect.top + rect.bottom - 40) / 2);
    m_Engine->SetViewMode(0);
    // The approach: the route point at least 10 m before the junction's.
    const int last = m_GuideList.front().pointIndex - 1;
    // Walks back along the route from the point before the junction. With points 4 m apart and a
    // junction at index 8, it starts at 7 and stops at 4, the first one 10 m or more from 7; index
    // 0 ends the walk in any case.
    int i = last;
    while (i > 0 && m_Engine->GetRouteDistance(RoutePosition{i, 0.0}, RoutePosition{last, 0.0}) < 10.0)
        --i;
    MapPoint approach = junction;
    // A junction at index 0 makes i -1, so the index is held at 0.
    m_Engine->GetRoutePoint(std::max(i, 0), &approach);
    // The direction of the approach serves both as the view's heading and as the map heading for
    // the vehicle mark; the two must be the same angle or the icon would be turned wrongly.
    const double angle = m_Common->GetBearing(&approach, &junction);
    const CRect panel(rect);
    // Must precede the position mark, which the engine places by its current view.
    m_Engine->SetView(&panel, &centre, &junction, m_Engine->GetScale(MAIN_MAP_CROSS_ZOOM_SCALE), angle);
    DrawPositionMark(dc, m_CarPoint, m_MapMode, m_NaviState, 0, m_CarMarkGrey, m_LastCarHeading, angle);
    // Puts the main map's view mode back before the main view itself is set again below.
    m_Engine->SetViewMode(m_BirdView);
    dc->SelectClipRgn(nullptr);

    CRect client;
    GetClientRect(&client);
    // The main map keeps the part left of x 400 while the crossing is shown. Its centre, scale and
    // heading are set again here, since later conversions between map and screen would otherwise
    // use the crossing's view.
    const CRect left(client.left, client.top, 400, client.bottom);
    const CPoint mapCentre((left.left + 400) / 2, GuidanceCentreY(left));
    m_Engine->SetView(&left, &mapCentre, &m_MapCenter, m_Engine->GetScale(m_ScaleNo), m_MapHeading);
}
