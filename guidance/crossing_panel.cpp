// The crossing panels of ordinary roads: the next crossing's name, turn arrow, distance and lane row, the
// guide point after it, and the enlarged map around the crossing on the right half of the screen; with the
// one distance text of the screen.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"
#include "platform/draw/gdi_region.h"
#include "skin/skin_button.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"

#include <cmath>

using namespace guidance_tables;

namespace {

// The kinds tell DrawLaneFrame which edge of a lane is stepped: an extra right lane has the step
// at its right edge, an extra left lane at its left edge, and a normal lane has straight edges.
constexpr int LANE_KIND_NORMAL = 0;
constexpr int LANE_KIND_EXTRA_RIGHT = 1;
constexpr int LANE_KIND_EXTRA_LEFT = 2;

// COLORREF holds its bytes as 0x00BBGGRR, so 0x00FFFF is yellow, not cyan.
constexpr COLORREF kRouteLaneArrow = 0x00FFFF;
constexpr COLORREF kOtherLaneArrow = 0xC8C8C8;
constexpr COLORREF kArrowShadow = 0x000000;
constexpr COLORREF kLaneEdge = 0xFFFFFF;

// The arrow bitmap (without ".bmp") of a direction code, empty when the code has none.
CString CrossArrowName(const CString& code) {
    if (code == u"R" || code == u"RB" || code == u"RW")
        return u"01";
    if (code == u"RD")
        return u"02";
    if (code == u"L" || code == u"LB" || code == u"LW")
        return u"03";
    if (code == u"LD")
        return u"04";
    // Callers take an empty name as "leave the picture as it is", so an unknown code keeps the
    // arrow set before.
    return IsStraightCode(code) ? CString(u"00") : CString();
}

// The arrow number of a guide point that may lead onto a highway; empty for the empty code.
CString EntranceArrowName(const CString& code) {
    if (code.IsEmpty())
        return CString();
    // A non-empty code that is neither right nor left gets 05, so there is an arrow here even for
    // a code that CrossArrowName does not know.
    return IsRightCode(code) ? u"06" : IsLeftCode(code) ? u"07" : u"05";
}

} // namespace

void CDlgMainMap::GetCrossingName(CString& out, GuideItem item) {
    if (!item.name.IsEmpty()) {
        out = item.name;
        return;
    }
    // Only an item of turn group 2 or 3 borrows the road name; an unnamed item of another group,
    // or one without a road name, gets the general word for a crossing.
    const int group = GetTurnGroup(item);
    out = (group == 2 || group == 3) && !item.roadName.IsEmpty() ? item.roadName : CString(u"交差点");
}

void CDlgMainMap::LayoutCrossPanel() {
    // The size test excludes only a list of exactly one item. ShowCrossPanel and ShowCrossFrame
    // call this before their callers test for an empty list, so nothing here may read an item.
    const bool withNext = m_GuideList.size() != 1 && m_NextCrossShown != 0;
    if (withNext) {
        m_SkinImgCrossLaneInfo->SetY(50);
        m_SkinPicCrossRoadName->SetY(0);
        m_SkinPicCrossDist->SetY(0);
        m_SkinPicCrossInfo->SetY(42);
        m_SkinBtnOpenCrossInfo->SetY(107);
    }
    m_SkinPicNextCrossInfo->SetVisible(withNext);
    m_SkinImgNextLaneInfo->SetVisible(withNext);
    m_SkinPicNextDist->SetVisible(withNext);
}

// Needs a non-empty guide list, since it reads the front item; the callers of FillCrossPanel test
// that first.
void CDlgMainMap::SetCrossArrow() {
    const GuideItem& item = m_GuideList.front();
    CString path;
    CString mask;
    if (const CString number = CrossArrowName(item.directionCode); !number.IsEmpty())
        m_SkinPicCrossInfo->SetImages(GetSkinBitmapPath(&path, u"img_cross_allow_" + number + u".bmp"),
                                      GetSkinBitmapPath(&mask, u"img_cross_allow_" + number + u"_mask.bmp"));
    // For kind 1 a second picture replaces the one just set. Code "R", for example, first sets
    // arrow 01, then 06 if IsRightCode accepts it. With an empty code the second step is skipped.
    if (item.guideKind != 1)
        return;
    if (const CString number = EntranceArrowName(item.directionCode); !number.IsEmpty()) {
        const CString prefix = m_Common->GetLanguagePrefix();
        m_SkinPicCrossInfo->SetImages(
            GetSkinBitmapPath(&path, prefix + u"img_cross_allow_" + number + u".bmp"),
            GetSkinBitmapPath(&mask, prefix + u"img_cross_allow_" + number + u"_mask.bmp"));
    }
}

void CDlgMainMap::SetNextCrossArrow() {
    if (m_GuideList.size() < 2)
        return;
    const GuideItem& item = m_GuideList[1];
    // The number is settled before any picture is set, so the entrance arrow takes the place of
    // the plain one and SetImages runs once at most. These file names carry no language prefix,
    // unlike those of the entrance arrow in SetCrossArrow.
    CString number = CrossArrowName(item.directionCode);
    if (item.guideKind == 1 && !EntranceArrowName(item.directionCode).IsEmpty())
        number = EntranceArrowName(item.directionCode);
    if (number.IsEmpty())
        return;
    CString path;
    CString mask;
    m_SkinPicNextCrossInfo->SetImages(
        GetSkinBitmapPath(&path, u"img_cross_allow_next_" + number + u".bmp"),
        GetSkinBitmapPath(&mask, u"img_cross_allow_next_" + number + u"_mask.bmp"));
}

// With refresh TRUE the name, arrows and lane rows are filled again; otherwise only the two
// distances are renewed, which is the cheap path for a change of position. Outside guidance and
// demo nothing is touched.
void CDlgMainMap::ShowCrossPanel(BOOL refresh) {
    if (m_NaviState != NAVI_STATE_GUIDANCE && m_NaviState != NAVI_STATE_DEMO)
        return;
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicCrossRoadName), static_cast<CSkinControl*>(m_SkinPicCrossDist),
          static_cast<CSkinControl*>(m_SkinPicCrossInfo)})
        control->SetVisible(true);
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinCrossDialog), static_cast<CSkinControl*>(m_SkinImgCrossZoom),
          static_cast<CSkinControl*>(m_SkinImgBoard), static_cast<CSkinControl*>(m_SkinPicMapInfoSep)})
        control->SetVisible(false);
    LayoutCrossPanel();
    if (m_GuideList.empty())
        return;
    if (refresh == TRUE)
        FillCrossPanel();
    UpdateCrossDistances();
}

void CDlgMainMap::FillCrossPanel() {
    SetCrossArrow();
    CString name;
    GetCrossingName(name, m_GuideList.front());
    m_SkinPicCrossRoadName->SetText(name);
    // The row image is hidden only when neither crossing has lanes. If just the next one has some,
    // the image stays visible and DrawLaneRow adds no lane to it, because its loops run zero
    // times.
    if (LaneCount(m_LaneInfo) < 1 && LaneCount(m_NextLaneInfo) < 1) {
        m_SkinImgCrossLaneInfo->SetVisible(false);
    } else {
        m_SkinPicHighWayInfoEnter->SetY(112);
        m_SkinImgCrossLaneInfo->SetVisible(true);
        // At 36 pixels a lane, the 216 pixel area holds six lanes; the smaller row below holds six
        // as well, at 20 pixels in 120.
        DrawLaneRow(m_SkinImgCrossLaneInfo->GetDrawDC(), m_LaneInfo, 50, 5, 36, 46, 216, 46);
        m_SkinImgCrossLaneInfo->SetDirty(true);
    }
    CDC* next = m_SkinImgNextLaneInfo->GetDrawDC();
    if (LaneCount(m_NextLaneInfo) >= 1 && m_NextCrossShown == 1)
        DrawLaneRow(next, m_NextLaneInfo, 13, 30, 20, 20, 120, 20);
    m_SkinImgNextLaneInfo->SetDirty(true);
    if (m_GuideList.size() > 1)
        SetNextCrossArrow();
}

// Reads the front item without a test, so callers must return on an empty list first. The second
// distance is written only when a second guide point exists.
void CDlgMainMap::UpdateCrossDistances() {
    try {
        CString text;
        FormatGuideDistance(text, GetDistanceToGuideItem(m_GuideList.front()));
        m_SkinPicCrossDist->SetText(text);
        if (m_GuideList.size() > 1) {
            FormatGuideDistance(text, GetDistanceToGuideItem(m_GuideList[1]));
            m_SkinPicNextDist->SetText(text);
        }
    } catch (CException& e) {
        // Out of memory while formatting: the screen closes, as on any failure it cannot go on from.
        e.Delete();
        // Set before the message is sent, because SendMessage runs the WM_CLOSE handler before it
        // returns and the flag must already stand by then.
        m_Closing = 1;
        SendMessage(WM_CLOSE);
    }
}

void CDlgMainMap::ShowCrossFrame() {
    for (CSkinControl* control :
         std::initializer_list<CSkinControl*>{m_SkinPicCrossRoadName, m_SkinPicCrossDist, m_SkinPicCrossInfo})
        control->SetVisible(true);
    m_SkinCrossDialog->GetDrawDC()->FillSolidRect(0, 0, m_SkinCrossDialog->GetWidth(),
                                                  m_SkinCrossDialog->GetHeight(), m_NaviBackColor);
    // A folded panel keeps the crossing's name, arrow and distance.
    const bool open = m_PanelOpen == 1;
    // The zoom map, its frame and the separator follow the fold state together, while the three
    // controls shown above stay visible either way.
    m_SkinImgCrossZoom->SetVisible(open);
    m_SkinCrossDialog->SetVisible(open);
    m_SkinPicMapInfoSep->SetVisible(open);
    m_SkinImgBoard->SetVisible(false);
    LayoutCrossPanel();
}

void CDlgMainMap::ShowCrossZoomPanel(BOOL refresh) {
    ShowCrossFrame();
    if (m_GuideList.empty())
        return;
    if (refresh == TRUE) {
        FillCrossPanel();
        // Drawn on refresh even while the panel is folded. The call also sets the engine's view
        // for the main map again, so it affects more than this image.
        DrawCrossZoomMap(m_SkinImgCrossZoom->GetDrawDC(), 0, 0, 390, 368, MAIN_MAP_CROSS_ZOOM_SCALE);
    }
    m_SkinImgCrossZoom->SetDirty(true);
    UpdateCrossDistances();
}

void CDlgMainMap::DrawLaneRow(CDC* dc, const LaneInfo& lanes, int areaLeft, int top, int laneWidth,
                              int laneHeight, int areaWidth, int /*areaHeight*/) {
    const int n = LaneCount(lanes);
    for (int i = 0; i < n; ++i) {
        // One lane with none of the low 15 bits set cancels the whole row. The test runs over all
        // lanes before anything is drawn, so no partial row can appear.
        if ((lanes.laneMask[i] & 0x7FFF) == 0)
            return;
    }
    dc->SetBkMode(TRANSPARENT);
    const int w = laneWidth;
    const int h = laneHeight;
    // Centres the row in its area: three lanes of 36 in 216 pixels from 50 give 50 + (216 - 108) /
    // 2 = 104. More lanes than fit would make the offset negative and spread the row evenly past
    // both ends.
    const int rowLeft = areaLeft + static_cast<int>(std::floor((areaWidth - n * w) * 0.5));
    const int shaft = static_cast<int>(std::floor(w * 0.2));
    const int bottom = top + h - 1;
    int previousKind = LANE_KIND_NORMAL;
    for (int i = 0; i < n; ++i) {
        const int left = rowLeft + i * w;
        const int right = left + w;
        int kind = LANE_KIND_NORMAL;
        // The first leftOutLow lanes are extra left lanes and the last leftOutHigh lanes extra
        // right ones. With four lanes and leftOutHigh 1, only i = 3 passes, as 4 - 3 <= 1. A lane
        // in both ranges counts as left, since that test comes first.
        if (lanes.leftOutLow > 0 && i < lanes.leftOutLow)
            kind = LANE_KIND_EXTRA_LEFT;
        else if (lanes.leftOutHigh > 0 && n - i <= lanes.leftOutHigh)
            kind = LANE_KIND_EXTRA_RIGHT;
        DrawLaneFrame(dc, kind, i == 0 ? LANE_KIND_NORMAL : previousKind, i == 0, i == n - 1, left, top,
                      right, bottom);
        previousKind = kind;

        const std::uint16_t mask = lanes.laneMask[i];
        // Bits 0 to 7 are directions in steps of 45 degrees clockwise from straight ahead, so bit
        // 2 is right and bit 6 left. The diagonals ahead, bits 1 and 7, count both as forward and
        // as a side.
        const bool forward = (mask & 0x83) != 0;
        const bool rightward = (mask & 0x0E) != 0;
        const bool leftward = (mask & 0xE0) != 0;
        // A forward arrow needs room above the pivot, so the pivot sits lower: for h = 46 it is 23
        // pixels below the top, otherwise 14.
        const int pivotY = top + static_cast<int>(std::floor(forward ? (h - 3) * 5.0 / 9.0 : (h - 3) / 3.0));
        int pivotX = left + static_cast<int>(std::floor(w * 0.5));
        // Arrows to one side only start from the far third of the lane to gain length: for w = 36
        // the pivot is at 12 for right and at 24 for left, instead of 18.
        if (rightward && !leftward)
            pivotX = left + static_cast<int>(std::floor(w / 3.0));
        else if (leftward && !rightward)
            pivotX = left + 2 * static_cast<int>(std::floor(w / 3.0));
        const COLORREF colour = (mask & LANE_MASK_ROUTE) != 0 ? kRouteLaneArrow : kOtherLaneArrow;
        // All shadows, 3 pixels lower, are drawn before any coloured arrow; in a single loop the
        // shadow of a later direction would cover the arrow of an earlier one.
        for (int bit = 0; bit < 8; ++bit) {
            if ((mask & (1U << bit)) != 0)
                DrawLaneArrow(dc, 45.0 * bit, shaft, kArrowShadow, pivotX, pivotY + 3, left, top + 3, right,
                              bottom);
        }
        for (int bit = 0; bit < 8; ++bit) {
            if ((mask & (1U << bit)) != 0)
                DrawLaneArrow(dc, 45.0 * bit, shaft, colour, pivotX, pivotY, left, top, right, bottom - 3);
        }
    }
}

void CDlgMainMap::DrawLaneFrame(CDC* dc, int kind, int previousKind, BOOL first, BOOL last, int left, int top,
                                int right, int bottom) {
    const int dx = static_cast<int>(std::floor((right - left) * 0.1));
    const int dy = static_cast<int>(std::floor((bottom - top) / 6.0));
    CPen solid(PS_SOLID, 2, kLaneEdge);
    // The dotted pen must stay 1 pixel wide, as GDI draws a wider PS_DOT pen as a solid line. The
    // transparent background mode keeps the gaps between the dots unpainted.
    CPen dotted(PS_DOT, 1, kLaneEdge);
    dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(left + 1, top, right - (left + 1), bottom - top, m_NaviBackColor);
    CPen* previous = dc->SelectObject(&solid);
    auto line = [&](bool isSolid, int x1, int y1, int x2, int y2) {
        dc->SelectObject(isSolid ? &solid : &dotted);
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
    };
    auto step = [&](bool isSolid, const POINT(&points)[4]) {
        dc->SelectObject(isSolid ? &solid : &dotted);
        dc->Polyline(points, 4);
    };
    if (kind == LANE_KIND_EXTRA_RIGHT) {
        // The outer border of the last lane lies one pixel further right, at the same right + 1
        // that the other kinds use for theirs.
        const int shift = last ? 1 : 0;
        const POINT points[4] = {{right + shift, top},
                                 {right + shift, bottom - dy},
                                 {right - 4 * dx + shift, bottom - dy},
                                 {right - 4 * dx + shift, bottom}};
        step(last == TRUE, points);
        // A neighbour of the same kind has already drawn its stepped right edge at this x, and a
        // straight line here would run through the step.
        if (previousKind != LANE_KIND_EXTRA_RIGHT)
            line(first == TRUE, left, top, left, bottom);
    } else if (kind == LANE_KIND_EXTRA_LEFT) {
        const POINT points[4] = {
            {left, top}, {left, bottom - dy}, {left + 4 * dx, bottom - dy}, {left + 4 * dx, bottom}};
        step(first == TRUE, points);
        if (last)
            line(true, right + 1, top, right + 1, bottom);
    } else {
        // Each lane draws its left edge, which also serves as the right edge of the lane before
        // it; only the last lane has to close the row.
        line(first == TRUE, left, top, left, bottom);
        if (last)
            line(true, right + 1, top, right + 1, bottom);
    }
    // The local pens must be out of the device context before they are destroyed at the end of the
    // method.
    dc->SelectObject(previous);
}

void CDlgMainMap::DrawLaneArrow(CDC* dc, double angle, int shaftWidth, COLORREF colour, int pivotX,
                                int pivotY, int left, int top, int right, int bottom) {
    const int half = std::max(1, static_cast<int>(std::floor(shaftWidth * 0.5)));
    // The sideways reach is measured to the farther lane edge, less 3 pixels. In a 36 pixel lane a
    // pivot at 12 or at 24 gives 21, a centred one 15.
    const int reachX = pivotX - left > (right - left) / 2 ? pivotX - left - 3 : right - pivotX - 3;
    const int reachY = std::abs(pivotY - top) - 1;
    const double a = angle * M_PI / 180.0;
    // The angle runs clockwise from straight up, hence sine for x and a subtracted cosine for y,
    // as y grows downwards on the screen.
    const int tipX = pivotX + static_cast<int>(reachX * std::sin(a));
    const int tipY = pivotY - static_cast<int>(reachY * std::cos(a));
    m_Common->DrawArrow(dc, pivotX, pivotY, tipX, tipY, half, 0, colour, 2 * half, 2 * half);

    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* previousPen = dc->SelectObject(&pen);
    CBrush* previousBrush = dc->SelectObject(&brush);
    // The stem from the lane's bottom to the pivot is the same for every direction, so the arrows
    // of a lane with several directions share one shaft.
    const POINT stem[4] = {{pivotX - half, bottom - 1},
                           {pivotX + half, bottom - 1},
                           {pivotX + half, pivotY},
                           {pivotX - half, pivotY}};
    dc->Polygon(stem, 4);
    POINT joint[33];
    // A small disc rounds the bend where stem and arrow meet. Its 32 points go in steps of 11
    // degrees up to 341, and the copied first point closes it. With half = 1 the radius is 0 and
    // the disc shrinks to a point.
    const double r = half - 1;
    for (int k = 0; k < 32; ++k) {
        const double theta = 11.0 * k * M_PI / 180.0;
        const double c = k == 0 ? 1.0 : std::cos(theta);
        const double s = k == 0 ? 0.0 : std::sin(theta);
        joint[k] = POINT{pivotX + static_cast<int>(r * c - r * s), pivotY + static_cast<int>(r * c + r * s)};
    }
    joint[32] = joint[0];
    dc->Polygon(joint, 33);
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
}

// Borrows the engine that also draws the main map: sets a flat view on the crossing, draws, then
// puts back the view mode, layer set, view and route shapes of the main map. A new engine setting
// made here has to be restored in the same way.
void CDlgMainMap::DrawCrossZoomMap(CDC* dc, int left, int top, int right, int bottom, int scaleIndex) {
    CloseWaitPopup();
    CRgn clip;
    clip.CreateRectRgn(left, top, right, bottom);
    dc->SelectClipRgn(&clip);
    if (m_GuideList.empty()) {
        dc->SelectClipRgn(nullptr);
        return;
    }
    const GuideItem& crossing = m_GuideList.front();
    // The crossing sits 20 pixels above the middle: for 390 by 368 the anchor is (195, 164).
    CPoint anchor((left + right) / 2, (top + bottom - 40) / 2);
    m_Engine->SetViewMode(0);
    // The approach: the first route point at least 10 m before the crossing.
    std::int32_t approach = crossing.pointIndex - 1;
    // Points closer than 10 m are passed over so that the heading is not taken from a very short
    // piece of road. The loop may run down to -1 when the crossing lies near the start of the
    // route; the clamp below then uses point 0.
    while (approach >= 0 &&
           m_Engine->GetRouteDistance(RoutePosition{approach, 0.0}, PointOf(crossing)) < 10.0)
        --approach;
    approach = std::max(approach, 0);
    MapPoint from{0, 0};
    m_Engine->GetRoutePoint(approach, &from);
    MapPoint centre = crossing.point;
    const double heading = m_Common->GetBearing(&from, &centre);
    const CRect rect(left, top, right, bottom);
    m_Engine->SetView(&rect, &anchor, &centre, m_Engine->GetScale(scaleIndex), heading);
    m_Engine->SetRouteVisible(1);
    m_Engine->SetRouteShapes(m_ZoomRouteShapes.empty() ? nullptr : m_ZoomRouteShapes.data(),
                             m_ZoomRouteShapeCount);
    m_Engine->DrawMap(dc, 0);
    DrawRoutePointFlags(dc);
    m_Engine->SetViewMode(m_BirdView);
    dc->SelectClipRgn(nullptr);

    // The main map's own view for the left half of the screen.
    CRect client;
    GetClientRect(&client);
    client.right = 400;
    const int sum = client.top + client.bottom;
    // For a client area from 0 to 480 the anchor is at 240 by default, 384 in bird view alone, 295
    // with m_Revolve alone and 415 with both.
    int anchorY = sum / 2;
    if (m_Revolve == 0 && m_BirdView == 1)
        anchorY = static_cast<int>(sum * 0.8);
    else if (m_Revolve == 1 && m_BirdView == 0)
        anchorY = (sum + 110) / 2;
    else if (m_Revolve == 1 && m_BirdView == 1)
        anchorY = (sum + 350) / 2;
    const CPoint mainAnchor((client.left + 400) / 2, anchorY);
    m_Engine->SelectLayerSet(m_Night, m_ScaleNo);
    m_Engine->SetView(&client, &mainAnchor, &m_MapCenter, m_Engine->GetScale(m_ScaleNo), m_MapHeading);
    // Has to follow DrawMap, which still needs the zoom shapes set above.
    m_Engine->SetRouteShapes(m_RouteShapes.empty() ? nullptr : m_RouteShapes.data(), m_RouteShapeCount);
}
