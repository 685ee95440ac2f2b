// The direction boards of a junction: which way the route leaves it, the board bitmaps of the two-board and
// the two three-board layouts, and the names of each board collected from the junction's direction record.
// A board whose bitmap is missing is hidden and gets no names; the other boards are drawn as usual.
#include "guidance/guidance_tables.h"
#include "mainmap/dlg_main_map.h"
#include "skin/skin_image.h"

using namespace guidance_tables;

namespace {

constexpr COLORREF kRouteBoard = RGB(255, 255, 0);
constexpr COLORREF kOtherBoard = RGB(220, 220, 220);

// Marks of the paths by the side their lanes lie on.
constexpr int kStraightPath = 0;
constexpr int kRightPath = 1;
constexpr int kLeftPath = 2;
constexpr int kUnmarked = -1;

// Where the wide margin of a board lies (the arrow's side of the bitmap): side values above 180 keep it left.
constexpr int kMarginLeft = 333;
constexpr int kMarginRight = 27;
constexpr int kMarginRightSingle = 0;
constexpr int kMarginLeftCentre = 360;

// One board of a three-board layout: its place, and its bitmap and whether it carries the route's names for
// the straight-on and the turning route.
struct BoardPlace {
    int x;
    int y;
    int width;
    int height;
};

struct TripleBoard {
    BoardPlace place;
    int side;
    const char16_t* straightBitmap;
    bool straightRoute;
    const char16_t* turnBitmap;
    bool turnRoute;
};

struct TripleLayout {
    TripleBoard left;
    TripleBoard centre;
    TripleBoard right;
};

constexpr TripleLayout kLayoutA = {
    {{403, 66, 155, 118}, kMarginLeft, u"img_direct_bg_09.bmp", false, u"img_direct_bg_08.bmp", true},
    {{565, 66, 155, 118}, kMarginRightSingle, u"img_direct_bg_12.bmp", true, u"img_direct_bg_13.bmp", false},
    {{727, 66, 60, 118}, kMarginRight, u"img_direct_bg_11.bmp", false, u"img_direct_bg_10.bmp", true}};
constexpr TripleLayout kLayoutB = {
    {{403, 66, 60, 118}, kMarginLeft, u"img_direct_bg_17.bmp", false, u"img_direct_bg_16.bmp", true},
    {{470, 66, 155, 118}, kMarginLeftCentre, u"img_direct_bg_18.bmp", true, u"img_direct_bg_19.bmp", false},
    {{632, 66, 155, 118}, kMarginRight, u"img_direct_bg_15.bmp", false, u"img_direct_bg_14.bmp", true}};

} // namespace

int CDlgMainMap::GetBoardTurnGroup(const GuideItem& item, const LaneInfo& lanes,
                                   const DirectionInfo& directions) {
    if (directions.junctionIndex < 0)
        return 0;
    int marks[JUNCTION_MAX_WAYS];
    std::fill(std::begin(marks), std::end(marks), kUnmarked);
    bool left = false;
    bool right = false;
    const int laneCount = LaneCount(lanes);
    const int paths = PathCount(lanes);
    // A record without lanes has no first and last lane to tell the sides by.
    if (lanes.approachIndex != -1 && paths > 0 && laneCount > 0) {
        const auto first = [&](int path) { return lanes.laneFlag[path][0] == 1; };
        const auto last = [&](int path) { return lanes.laneFlag[path][laneCount - 1] == 1; };
        for (int path = 0; path < paths; ++path) {
            if (first(path) && !last(path)) {
                marks[path] = kLeftPath;
                left = true;
            } else if (!first(path) && last(path)) {
                marks[path] = kRightPath;
                right = true;
            }
        }
        // Paths over every lane: straight on when no side was found; when one side was, the other side
        // (the scan takes what it has found so far into account).
        const bool anySide = left || right;
        if (!anySide || left != right) {
            for (int path = 0; path < paths; ++path) {
                if (marks[path] != kUnmarked || !first(path) || !last(path))
                    continue;
                if (!anySide) {
                    marks[path] = kStraightPath;
                } else if (left) {
                    marks[path] = kRightPath;
                    right = true;
                } else {
                    marks[path] = kLeftPath;
                    left = true;
                }
            }
        }
    }
    const int group = GetTurnGroup(item);
    if (lanes.exitIndex == -1 || directions.exitIndex == -1) {
        if (lanes.approachIndex != directions.junctionIndex)
            return group;
        return right ? 2 : left ? 3 : group;
    }
    const int routePath = RoutePath(lanes);
    switch (routePath >= 0 ? marks[routePath] : kUnmarked) {
    case kStraightPath:
        return 1;
    case kRightPath:
        return 2;
    case kLeftPath:
        return 3;
    default:
        return group;
    }
}

namespace {

// A board image with its bitmap, kept at the place its caller gave it (a board not yet placed takes the
// bitmap's size), and shown; hidden when the bitmap is missing. Answers whether it shows.
bool SetBoardBitmap(CCommonServices* common, CSkinImage* image, const CString& path) {
    if (!PictureExists(common, path)) {
        image->SetVisible(false);
        return false;
    }
    const CRect place(image->GetX(), image->GetY(), image->GetWidth(), image->GetHeight());
    image->SetBackgroundImages(path, CString());
    if (place.right > 0 && place.bottom > 0)
        image->SetRect(place.left, place.top, place.right, place.bottom);
    image->SetVisible(true);
    return true;
}

} // namespace

void CDlgMainMap::ShowDirectionBoards(CSkinImage* left, CSkinImage* right, const GuideItem& item,
                                      const LaneInfo& lanes, const DirectionInfo& directions, int leftX,
                                      int rightX, int leftY, int rightY, int width, int height) {
    if (directions.junctionIndex < 0)
        return;
    const auto board = [&](CSkinImage* image, const char16_t* bitmap, int side, int x, int y, bool route) {
        CString path;
        if (!SetBoardBitmap(m_Common, image, GetSkinBitmapPath(&path, bitmap)))
            return;
        DrawBoardTexts(image->GetDrawDC(), directions, side, x, y, width, height,
                       route ? kRouteBoard : kOtherBoard, route ? 1 : 0);
    };
    switch (GetBoardTurnGroup(item, lanes, directions)) {
    case 1:
        board(left, u"img_direct_bg_05.bmp", kMarginRightSingle, leftX, leftY, true);
        right->SetVisible(false);
        break;
    case 3:
        board(left, u"img_direct_bg_04.bmp", kMarginLeft, leftX, leftY, true);
        board(right, u"img_direct_bg_02.bmp", kMarginRight, rightX, rightY, false);
        break;
    case 2:
        board(left, u"img_direct_bg_06.bmp", kMarginLeft, leftX, leftY, false);
        board(right, u"img_direct_bg_00.bmp", kMarginRight, rightX, rightY, true);
        break;
    default:
        break;
    }
}

namespace {

void ShowTripleBoards(CDlgMainMap& map, const TripleLayout& layout, CSkinImage* left, CSkinImage* right,
                      CSkinImage* centre, GuideItem& item, const LaneInfo& lanes,
                      const DirectionInfo& directions, CCommonServices* common) {
    if (directions.junctionIndex < 0)
        return;
    const std::pair<CSkinImage*, const TripleBoard*> boards[] = {
        {left, &layout.left}, {centre, &layout.centre}, {right, &layout.right}};
    for (const auto& [image, board] : boards)
        image->SetRect(board->place.x, board->place.y, board->place.width, board->place.height);
    const int group = CDlgMainMap::GetLaneTurnGroup(item, lanes);
    if (group == 0)
        return;
    item.directionCode = group == 1 ? u"SW" : group == 3 ? u"LW" : u"RW";
    for (const auto& [image, board] : boards) {
        const bool straight = group == 1;
        const bool route = straight ? board->straightRoute : board->turnRoute;
        CString path;
        if (!SetBoardBitmap(
                common, image,
                map.GetSkinBitmapPath(&path, straight ? board->straightBitmap : board->turnBitmap)))
            continue;
        // The bitmap is drawn over the board's own size, whatever size the picture has.
        image->SetRect(board->place.x, board->place.y, board->place.width, board->place.height);
        map.DrawBoardTexts(image->GetDrawDC(), directions, board->side, 0, 0, board->place.width,
                           board->place.height, route ? kRouteBoard : kOtherBoard, route ? 1 : 0);
    }
}

} // namespace

void CDlgMainMap::ShowTripleBoardsA(CSkinImage* left, CSkinImage* right, CSkinImage* centre, GuideItem& item,
                                    const LaneInfo& lanes, const DirectionInfo& directions) {
    ShowTripleBoards(*this, kLayoutA, left, right, centre, item, lanes, directions, m_Common);
}

void CDlgMainMap::ShowTripleBoardsB(CSkinImage* left, CSkinImage* right, CSkinImage* centre, GuideItem& item,
                                    const LaneInfo& lanes, const DirectionInfo& directions) {
    ShowTripleBoards(*this, kLayoutB, left, right, centre, item, lanes, directions, m_Common);
}

void CDlgMainMap::DrawBoardTexts(CDC* dc, const DirectionInfo& directions, int side, int x, int y, int width,
                                 int height, COLORREF colour, int flag) {
    BoardTextBlock block;
    block.rect = CRect(x, y, x + width, y + height);
    if (side > 180) {
        block.rect.left += 52;
        block.rect.right -= 5;
    } else {
        block.rect.left += 6;
        block.rect.right -= 52;
    }
    block.rect.top += 5;
    block.rect.bottom -= 5;
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    bool visited = false;
    for (int path = 0; path < PathCount(directions); ++path) {
        if (directions.routeFlag[path] != flag)
            continue;
        for (int name = 0; name < NameCount(directions, path); ++name) {
            visited = true;
            const BoardText entry{directions.signText[path][name], directions.secondText[path][name],
                                  directions.textKind[path][name]};
            if (IsBoxedNameKind(entry.kind))
                block.boxed.Add(entry);
            else if (IsRoadNumberKind(entry.kind))
                block.roadNumbers.Add(entry);
            else if (IsPlaceNameKind(entry.kind))
                block.placeNames.Add(entry);
        }
    }
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* previousPen = dc->SelectObject(&pen);
    CBrush* previousBrush = dc->SelectObject(&brush);
    const COLORREF previousText = dc->SetTextColor(colour);
    if (visited)
        RenderBoardTexts(dc, block);
    dc->SetTextColor(previousText);
    dc->SelectObject(previousBrush);
    dc->SelectObject(previousPen);
    dc->SetBkMode(previousMode);
}
