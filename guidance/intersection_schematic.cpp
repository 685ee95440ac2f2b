// The intersection schematic of an ordinary-road crossing whose direction record carries a pattern: a blue
// board with the crossing's roads as white arrows, the route's road in yellow, and the names of each branch
// beside its road; shown on the right half with the crossing panel's name, arrows, lanes and distances.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"
#include "skin/skin_image.h"
#include "skin/skin_picture.h"

#include <cmath>

using namespace guidance_tables;

namespace {

// Draws a schematic of an intersection and shows the panel around it. The panel method clears and
// lays out its controls, then on a refresh passes the direction record to the drawing method. That
// method sorts the record's names into branch slots, picks a font size, paints the board, and lets
// the pattern number choose the road pieces. Each road is an arrow polygon, named branches getting
// a head, and later pieces cover earlier ones, so drawing order decides which colour stays visible
// where they overlap. Finally each shown slot gets a rectangle beside its road and its names are
// drawn there.
constexpr COLORREF kBoardBlue = 0xFF0000;
constexpr COLORREF kOtherRoad = 0xFFFFFF;
// COLORREF keeps blue in the high byte and red in the low one, so this value is red plus green,
// which is yellow.
constexpr COLORREF kRouteRoad = 0x00FFFF;
// The approach and curve pieces below have this 8 written out in their offsets, so a new width has
// to be changed there too or the pieces no longer meet.
constexpr int kRoadHalfWidth = 8;
// In patterns 1 to 3 slot 0 is the road ahead, slot 1 the right one and slot 2 the left one.
// Patterns 4 to 7 use slots 0 and 1 only, and their sides depend on the pattern.
constexpr int kSlotCount = 3;
constexpr int kMaxPattern = 7;

// The board of the panel, in the board image's own coordinates.
constexpr int kBoardWidth = 395;
constexpr int kBoardHeight = 310;

int Floor(double value) {
    return static_cast<int>(std::floor(value));
}

// A polygon filled and framed in one colour.
void FillPolygon(CDC* dc, const std::vector<POINT>& points, COLORREF colour) {
    // The pen paints the outline as well, because the filling of a GDI polygon leaves out its
    // right and bottom edges. Pen and brush are local objects, so the caller's ones must be
    // selected back before these are destroyed.
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* previousPen = dc->SelectObject(&pen);
    CBrush* previousBrush = dc->SelectObject(&brush);
    dc->Polygon(points.data(), static_cast<int>(points.size()));
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
}

// The fixed pieces of the crossing around its centre (cx, cy) on a board whose bottom is b.
struct SchematicFrame {
    int cx;
    int cy;
    int bottom;

    // The approach from the board's bottom up to the given top.
    std::vector<POINT> Approach(int top) const {
        // The foot stays 8 pixels above the board's bottom, leaving a blue margin, and the corners
        // run round the outline so that the sides do not cross.
        return {{cx - 8, bottom - 8}, {cx + 8, bottom - 8}, {cx + 8, top}, {cx - 8, top}};
    }
    // This ends at the upper edge of a crossing road, which covers cy - 8 to cy + 8.
    std::vector<POINT> FullApproach() const { return Approach(cy - 8); }
    // This stops where the foot of the curve begins, so that approach and curve join into one band
    // when both are yellow.
    std::vector<POINT> ShortApproach() const { return Approach(cy + 20); }
    std::vector<POINT> ForkApproach() const { return Approach(cy - 4); }
    // From the approach round to the road 28 pixels left of the centre.
    std::vector<POINT> Curve() const {
        // The offsets run along the inner edge from the approach to (-20, -8), then back along the
        // outer edge from (-36, -8). The upper end is therefore 16 wide and centred on -28, where
        // the roads starting at cx - 28 take over.
        static constexpr POINT kOffsets[] = {{8, 20},   {-8, 20},  {-10, 19}, {-13, 18}, {-18, 14}, {-19, 10},
                                             {-20, 8},  {-20, -8}, {-36, -8}, {-36, 8},  {-35, 12}, {-32, 22},
                                             {-21, 32}, {-12, 35}, {-8, 36},  {8, 36}};
        std::vector<POINT> points;
        for (const POINT& offset : kOffsets)
            points.push_back(POINT{cx + offset.x, cy + offset.y});
        return points;
    }
};

} // namespace

void CDlgMainMap::ShowCrossSchematicPanel(BOOL refresh) {
    for (CSkinControl* control :
         {static_cast<CSkinControl*>(m_SkinPicCrossRoadName), static_cast<CSkinControl*>(m_SkinPicCrossDist),
          static_cast<CSkinControl*>(m_SkinPicCrossInfo)})
        control->SetVisible(true);
    CDC* back = m_SkinCrossDialog->GetDrawDC();
    back->FillSolidRect(0, 0, m_SkinCrossDialog->GetWidth(), m_SkinCrossDialog->GetHeight(), m_NaviBackColor);
    m_SkinImgCrossZoom->SetVisible(false);
    const bool open = m_PanelOpen == 1;
    m_SkinImgBoard->SetVisible(open);
    m_SkinCrossDialog->SetVisible(open);
    m_SkinPicMapInfoSep->SetVisible(open);
    LayoutCrossPanel();
    // With no guide point the panel stays cleared and laid out, but nothing is drawn and no
    // distances are updated.
    if (m_GuideList.empty())
        return;
    // The board is redrawn only on a refresh; other calls go on to update just the distances.
    if (refresh == TRUE) {
        DrawCrossSchematic(m_SkinImgBoard->GetDrawDC(), m_DirectionInfo, 0, 0, kBoardWidth, kBoardHeight);
        FillCrossPanel();
    }
    UpdateCrossDistances();
}

void CDlgMainMap::DrawCrossSchematic(CDC* dc, const DirectionInfo& info, int x, int y, int width,
                                     int height) {
    // The route's path must be one of the record's paths (a damaged index draws nothing, as a missing one).
    const int routePath = RoutePath(info);
    // The two early exits differ: a missing route or a pattern above 7 leaves the DC untouched,
    // while a pattern below 1 still gets the empty blue board further down.
    const int pattern = info.junctionValue;
    if (routePath < 0 || pattern > kMaxPattern)
        return;

    // The names of each branch; a branch slot outside the board's three has no group and no road.
    SchematicLabelGroup groups[kSlotCount];
    int counts[kSlotCount] = {};
    int longest[kSlotCount] = {};
    BOOL named[kSlotCount] = {};
    for (int path = 0; path < PathCount(info); ++path) {
        const int slot = info.wayOutValue[path];
        if (slot < 0 || slot >= kSlotCount)
            continue;
        counts[slot] = 0;
        longest[slot] = 0;
        const int names = NameCount(info, path);
        // A first kind of -1 marks a branch without names. Its slot stays unnamed, and its road is
        // later drawn without an arrow head.
        if (names <= 0 || info.textKind[path][0] == -1)
            continue;
        named[slot] = TRUE;
        for (int k = 0; k < names; ++k) {
            const BoardText entry{info.signText[path][k], info.secondText[path][k], info.textKind[path][k]};
            if (IsBoxedNameKind(entry.kind))
                groups[slot].boxed.Add(entry);
            else if (IsPlaceNameKind(entry.kind))
                groups[slot].placeNames.Add(entry);
            else if (entry.kind != 0)
                groups[slot].roadNumbers.Add(entry);
            // An entry counts towards the font size even when its kind puts it in none of the
            // groups.
            longest[slot] = std::max(longest[slot], entry.text.GetLength());
            ++counts[slot];
        }
    }
    // One crowded branch shrinks the text of the whole board: a single name of 5 characters, or a
    // fourth name in one slot, gives height 20 everywhere instead of 24.
    bool small = true;
    for (int slot = 0; slot < kSlotCount; ++slot)
        small = small && counts[slot] <= 3 && longest[slot] <= 4;
    const int fontHeight = small ? 24 : 20;

    CRect client;
    GetClientRect(&client);
    if (x + width > client.right)
        x = client.right - width - 20;
    if (y + height > client.bottom)
        y = client.bottom - height - 20;
    // The edges are taken only now, because the checks above may have moved x and y to keep the
    // board inside the window.
    const int L = x;
    const int T = y;
    const int R = x + width;
    const int B = y + height;
    {
        // The inner block ends the brush's life right after the old one is selected back. The
        // white stock pen gives the board its border.
        CBrush blue(kBoardBlue);
        CGdiObject* previousPen = dc->SelectStockObject(WHITE_PEN);
        CBrush* previousBrush = dc->SelectObject(&blue);
        dc->Rectangle(L, T, R, B);
        dc->SelectObject(previousBrush);
        dc->SelectObject(previousPen);
    }
    if (pattern < 1)
        return;

    const int W = R - L;
    const int H = B - T;
    const int cx = L + Floor(W * 0.5);
    // Patterns 6 and 7 put the centre at half height, the others lower down, which leaves more
    // room for a road ahead. On the 395 x 310 board at the origin, cx is 197 and cy is 217, or 155
    // for patterns 6 and 7.
    const int cy = T + Floor(H * (pattern == 6 || pattern == 7 ? 0.5 : 0.7));
    // U is the reach of a road ahead, S that of a side road and Ht the height kept for the top
    // names. With cy = 217 they are 151, 177 and 65, so a full road ahead ends at 217 - 151 = 66,
    // just below the top band.
    const int U = Floor((cy - T) * 0.7);
    const int S = Floor((W / 2) * 0.9);
    const int Ht = Floor((cy - T) * 0.3);
    const SchematicFrame frame{cx, cy, B};
    // This slot is not limited to 0 to 2 here; the cases below draw no branch in yellow for a
    // value they do not handle.
    const int r = info.wayOutValue[routePath];

    const auto road = [&](double angle, int rx, int ry, int length, int slot, COLORREF colour) {
        DrawSchematicRoad(dc, angle, rx, ry, kRoadHalfWidth, length, named[slot], colour, 2.0, 2.0);
    };
    const auto polygon = [&](const std::vector<POINT>& points, COLORREF colour) {
        FillPolygon(dc, points, colour);
    };
    switch (pattern) {
    case 1:
        if (r == 0) {
            // In pattern 1 the crossing road runs unbroken through the centre, and the road ahead
            // starts at cy - 16. That leaves a blue gap above the crossing road's edge at cy - 8.
            road(90, cx, cy, S, 1, kOtherRoad);
            road(-90, cx, cy, S, 2, kOtherRoad);
            polygon(frame.Curve(), kOtherRoad);
            road(0, cx, cy - 16, U - 24, 0, kRouteRoad);
            polygon(frame.FullApproach(), kRouteRoad);
        } else if (r == 1) {
            road(0, cx, cy - 16, U - 24, 0, kOtherRoad);
            road(-90, cx, cy, S, 2, kOtherRoad);
            polygon(frame.FullApproach(), kOtherRoad);
            // The route to the right first turns left through the curve, then crosses the centre.
            // Starting 28 pixels further left with 28 more length keeps the tip at cx + S.
            road(90, cx - 28, cy, S + 28, 1, kRouteRoad);
            polygon(frame.Curve(), kRouteRoad);
            polygon(frame.ShortApproach(), kRouteRoad);
        } else if (r == 2) {
            road(0, cx, cy - 16, U - 24, 0, kOtherRoad);
            road(90, cx, cy, S, 1, kOtherRoad);
            road(-90, cx, cy, S, 2, kOtherRoad);
            // Both left roads end at cx - S, so the yellow one covers the white one except for the
            // piece between the curve and the centre.
            road(-90, cx - 28, cy, S - 28, 2, kRouteRoad);
            polygon(frame.FullApproach(), kOtherRoad);
            polygon(frame.Curve(), kRouteRoad);
            polygon(frame.ShortApproach(), kRouteRoad);
        }
        break;
    case 2:
        if (r == 0) {
            // Pattern 2 is the reverse of pattern 1: the road ahead is unbroken, and the side
            // roads start 16 pixels from the centre, leaving a blue gap on each side of it.
            road(90, cx + 16, cy, S - 16, 1, kOtherRoad);
            road(-90, cx - 16, cy, S - 16, 2, kOtherRoad);
            road(0, cx, cy, U - 8, 0, kRouteRoad);
            polygon(frame.Curve(), kOtherRoad);
            polygon(frame.FullApproach(), kRouteRoad);
        } else if (r == 1) {
            road(0, cx, cy, U - 8, 0, kOtherRoad);
            road(-90, cx - 28, cy, S - 28, 2, kOtherRoad);
            road(90, cx + 16, cy, S - 16, 1, kRouteRoad);
            // The short piece between the right road and the curve, its corners put in order.
            polygon({{cx - 20, cy - 8}, {cx - 16, cy - 8}, {cx - 16, cy + 8}, {cx - 20, cy + 8}}, kRouteRoad);
            polygon(frame.FullApproach(), kOtherRoad);
            polygon(frame.Curve(), kRouteRoad);
            polygon(frame.ShortApproach(), kRouteRoad);
        } else if (r == 2) {
            road(0, cx, cy, U - 8, 0, kOtherRoad);
            road(90, cx + 16, cy, S - 16, 1, kOtherRoad);
            // A stub from cx - 16 to cx - 20 fills the space up to the curve in white. Its zero
            // factors keep it a plain bar even when the branch has names, since the head belongs
            // to the yellow road.
            DrawSchematicRoad(dc, -90, cx - 16, cy, kRoadHalfWidth, 4, named[2], kOtherRoad, 0.0, 0.0);
            road(-90, cx - 28, cy, S - 28, 2, kRouteRoad);
            polygon(frame.FullApproach(), kOtherRoad);
            polygon(frame.Curve(), kRouteRoad);
            polygon(frame.ShortApproach(), kRouteRoad);
        }
        break;
    case 3:
        if (r >= 0 && r < kSlotCount) {
            // The other two roads white, then the route's yellow.
            const struct {
                double angle;
                int length;
            } roads[kSlotCount] = {{0, U}, {90, S}, {-90, S}};
            for (int slot = 0; slot < kSlotCount; ++slot) {
                if (slot != r)
                    road(roads[slot].angle, cx, cy, roads[slot].length, slot, kOtherRoad);
            }
            road(roads[r].angle, cx, cy, roads[r].length, r, kRouteRoad);
        }
        // The approach is part of any route, so it is yellow whichever branch is taken, and drawn
        // last to cover the feet of the white roads.
        polygon(frame.FullApproach(), kRouteRoad);
        break;
    case 4:
    case 5:
    case 6:
    case 7: {
        // Two branches: slot 0 and slot 1 at their angles, the route's in yellow.
        const double side = pattern == 4 ? -90 : pattern == 5 ? 90 : pattern == 6 ? -65 : -90;
        const double ahead = pattern == 6 ? 65 : pattern == 7 ? 90 : 0;
        const int aheadLength = pattern == 6 || pattern == 7 ? S : U;
        // The route's road comes second so that yellow wins where the two overlap at the centre.
        if (r == 0) {
            road(side, cx, cy, S, 1, kOtherRoad);
            road(ahead, cx, cy, aheadLength, 0, kRouteRoad);
        } else if (r == 1) {
            road(ahead, cx, cy, aheadLength, 0, kOtherRoad);
            road(side, cx, cy, S, 1, kRouteRoad);
        }
        if (pattern == 6) {
            polygon(frame.ForkApproach(), kRouteRoad);
            CPen pen(PS_SOLID, 1, kRouteRoad);
            CBrush brush(kRouteRoad);
            CPen* previousPen = dc->SelectObject(&pen);
            CBrush* previousBrush = dc->SelectObject(&brush);
            // The slanted roads leave a notch where their square feet meet, and this disc rounds
            // it off. GDI excludes the right and bottom bounds, so the + 9 centres it on (cx, cy).
            dc->Ellipse(cx - 8, cy - 8, cx + 9, cy + 9);
            dc->SelectObject(previousBrush);
            dc->SelectObject(previousPen);
        } else {
            polygon(frame.FullApproach(), kRouteRoad);
        }
        break;
    }
    default:
        break;
    }

    // The names of each branch beside its road.
    const int half = Floor(W * 0.5);
    const CRect topBand(pattern == 1 ? L + 16 : L + 8, T + 3, R - 8, T + Ht);
    // The side bands end at cy - 20, clear of an arrow head that reaches 16 pixels above the
    // road's middle. On the standard board this one is (213, 73) to (379, 197).
    const CRect rightBand(L + half + 16, T + Ht + 8, R - 16, cy - 20);
    const CRect leftBand(L + 16, T + Ht + 8, L + half - 16, cy - 20);
    const auto place = [&](int slot, const CRect& rect, int side) {
        groups[slot].rect = rect;
        groups[slot].side = side;
    };
    int shown = 0;
    switch (pattern) {
    case 1:
    case 2:
    case 3:
        place(0, topBand, SCHEMATIC_SIDE_TOP);
        place(1, rightBand, SCHEMATIC_SIDE_RIGHT);
        place(2, leftBand, SCHEMATIC_SIDE_LEFT);
        shown = 3;
        break;
    case 4:
    case 5:
        place(0, topBand, SCHEMATIC_SIDE_TOP);
        place(1, pattern == 4 ? leftBand : rightBand,
              pattern == 4 ? SCHEMATIC_SIDE_LEFT : SCHEMATIC_SIDE_RIGHT);
        shown = 2;
        break;
    case 6:
        // The branches of pattern 6 slant upwards, so their names go below the centre.
        place(0, CRect(L + half + 16, cy + 8, R - 16, B - 20), SCHEMATIC_SIDE_RIGHT);
        place(1, CRect(L + 16, cy + 8, L + half - 16, B - 20), SCHEMATIC_SIDE_LEFT);
        shown = 2;
        break;
    case 7:
        place(0, CRect(L + half + 16, T + 8, R - 16, cy - 20), SCHEMATIC_SIDE_RIGHT);
        place(1, CRect(L + 16, T + 8, L + half - 16, cy - 20), SCHEMATIC_SIDE_LEFT);
        shown = 2;
        break;
    default:
        break;
    }
    // Only slots that were given a rectangle are drawn. The try is inside the loop, so a failure
    // in one branch still lets the next ones be drawn.
    for (int slot = 0; slot < shown; ++slot) {
        try {
            DrawSchematicLabels(dc, fontHeight, groups[slot]);
        } catch (CException& e) {
            // Out of memory: this branch's names end here, the board stays as drawn.
            e.Delete();
        }
    }
}

// Builds an arrow pointing straight up with its foot at the origin, turns it clockwise by the
// angle and moves it to (x, y), the middle of the foot.
void CDlgMainMap::DrawSchematicRoad(CDC* dc, double angle, int x, int y, int halfWidth, int length, BOOL head,
                                    COLORREF colour, double headLengthFactor, double headWidthFactor) {
    const int w = halfWidth;
    const int n = length;
    // The head lies within the length: with w = 8, both factors 2.0 and n = 177, the shaft ends at
    // 161 and the head widens to 16 on each side before the tip at 177. Without a head both values
    // are 0 and the shape is a plain bar.
    const int hl = head == 1 ? static_cast<int>(w * headLengthFactor) : 0;
    const int hw = head == 1 ? static_cast<int>(w * headWidthFactor) : 0;
    // One turn is added or taken off so that -90 becomes 270 and matches the exact comparisons
    // below.
    if (angle < 0.0)
        angle += 360.0;
    else if (angle >= 360.0)
        angle -= 360.0;
    double s = 0.0;
    double c = 1.0;
    // Right angles get exact factors because the casts below cut off fractions. The computed
    // cosine of 90 degrees is slightly above 0, so a corner at 8 could come out as 7.99… and land
    // on 7.
    if (angle == 90.0) {
        s = 1.0;
        c = 0.0;
    } else if (angle == 180.0) {
        c = -1.0;
    } else if (angle == 270.0) {
        s = -1.0;
        c = 0.0;
    } else if (angle != 0.0) {
        s = std::sin(angle * M_PI / 180.0);
        c = std::cos(angle * M_PI / 180.0);
    }
    const POINT local[7] = {{w, 0}, {w, hl - n}, {hw, hl - n}, {0, -n}, {-hw, hl - n}, {-w, hl - n}, {-w, 0}};
    std::vector<POINT> points;
    for (const POINT& p : local)
        points.push_back(
            POINT{x + static_cast<int>(p.x * c - p.y * s), y + static_cast<int>(p.x * s + p.y * c)});
    FillPolygon(dc, points, colour);
}
