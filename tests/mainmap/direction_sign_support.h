// What the tests of the direction boards and the intersection schematic share: direction and lane records
// made up from a short description, the bitmap a board image was given, and the boxed names found on a
// drawing by their green boxes.
#pragma once

#include "guidance/direction_board_text.h"
#include "platform/draw/cdc.h"
#include "platform/draw/gdi_font.h"
#include "road/direction_names.h"
#include "road/lane_info.h"
#include "skin/skin_image.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace main_map_test {

constexpr COLORREF kBoxGreen = 0x00C800;
constexpr COLORREF kSchematicBlue = 0xFF0000;
constexpr COLORREF kSchematicWhite = 0xFFFFFF;
constexpr COLORREF kSchematicYellow = 0x00FFFF;

struct SignName {
    int kind;
    const char16_t* text;
};
// One way out of a junction: its branch slot, whether the route takes it, its names.
struct SignPath {
    int slot;
    int route;
    std::vector<SignName> names;
};

// A direction record of the junction at route points 3 (junction) to 4 (exit).
inline DirectionInfo MakeSigns(int pattern, const std::vector<SignPath>& paths) {
    DirectionInfo info;
    info.junctionValue = pattern;
    info.junctionIndex = 3;
    info.exitIndex = 4;
    info.pathCount = static_cast<int>(paths.size());
    for (int p = 0; p < info.pathCount; ++p) {
        const SignPath& path = paths[static_cast<std::size_t>(p)];
        info.pathKey[p].Format(u"k%d", p);
        info.wayOutValue[p] = path.slot;
        info.routeFlag[p] = path.route;
        if (path.route == 1)
            info.routePath = p;
        info.textCount[p] = static_cast<int>(path.names.size());
        for (int k = 0; k < info.textCount[p]; ++k) {
            info.textKind[p][k] = path.names[static_cast<std::size_t>(k)].kind;
            info.signText[p][k] = path.names[static_cast<std::size_t>(k)].text;
        }
    }
    return info;
}

// A lane record: for each path the lanes it uses ('1'), all of the same count; the route's path, -1 none.
inline LaneInfo MakeLanes(const std::vector<std::string>& paths, int routePath, int first = 2, int end = 4) {
    LaneInfo lanes;
    lanes.pathCount = static_cast<int>(paths.size());
    lanes.laneCount = paths.empty() ? 0 : static_cast<int>(paths.front().size());
    for (int p = 0; p < lanes.pathCount; ++p) {
        for (int l = 0; l < lanes.laneCount; ++l)
            lanes.laneFlag[p][l] = paths[static_cast<std::size_t>(p)][static_cast<std::size_t>(l)] == '1';
    }
    lanes.routePath = routePath;
    lanes.approachIndex = first;
    lanes.exitIndex = end;
    return lanes;
}

// The names sorted into the lists of a board or a schematic branch by their kinds, in the rectangle.
template <class Block>
Block MakeNameBlock(const CRect& rect, const std::vector<SignName>& names) {
    Block block;
    block.rect = rect;
    for (const SignName& name : names) {
        BoardTextArray& list = IsBoxedNameKind(name.kind)   ? block.boxed
                               : IsPlaceNameKind(name.kind) ? block.placeNames
                                                            : block.roadNumbers;
        list.Add(BoardText{name.text, CString(), name.kind});
    }
    return block;
}

// The size of a text in the font of the boards' and labels' names, 24 pixels high.
inline CSize NameExtent(CDC* dc, const CString& text) {
    CFont font;
    font.CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
    CFont* previous = dc->SelectObject(&font);
    const CSize extent = dc->GetTextExtent(text);
    dc->SelectObject(previous);
    return extent;
}

// The background bitmap a board image was last given.
struct BoardImageAccess : CSkinImage {
    static constexpr auto kName = &BoardImageAccess::m_BgImageName;
};
inline CString BoardBitmap(CSkinImage* image) {
    const CString path = image->*BoardImageAccess::kName;
    const int slash = path.ReverseFind(u'\\');
    return slash >= 0 ? path.Mid(slash + 1) : path;
}

// A picture's pixels: of a DC, or of the screen.
using PixelReader = std::function<COLORREF(int x, int y)>;
inline PixelReader PixelsOf(HDC dc) {
    return [dc](int x, int y) { return GetPixel(dc, x, y); };
}

// The runs of box green along a row: one per boxed name crossing the row.
inline int GreenRuns(const PixelReader& pixel, int y, int left, int right) {
    int runs = 0;
    bool inside = false;
    for (int x = left; x < right; ++x) {
        const bool green = pixel(x, y) == kBoxGreen;
        runs += green && !inside ? 1 : 0;
        inside = green;
    }
    return runs;
}

// The leftmost and rightmost column and the lowest row of box green in a rectangle; -1 when none.
struct GreenExtent {
    int left = -1;
    int right = -1;
    int bottom = -1;
};
inline GreenExtent FindGreen(const PixelReader& pixel, int left, int top, int right, int bottom) {
    GreenExtent found;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (pixel(x, y) != kBoxGreen)
                continue;
            found.left = found.left < 0 ? x : std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.bottom = std::max(found.bottom, y);
        }
    }
    return found;
}

} // namespace main_map_test

namespace main_map_test {

// Whether a colour shows anywhere in the rectangle.
inline bool ShowsColour(const PixelReader& pixel, COLORREF colour, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

} // namespace main_map_test
