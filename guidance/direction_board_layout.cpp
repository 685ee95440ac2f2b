// The names of one direction board laid out in its text rectangle, on three lines at most: the boxed names
// first, each where it fits the rest of a line; then one row of road-number signs; then the place names on
// what lines remain (one after a row of signs). A name wider than the board, or one that finds no room, is
// left out without notice.
#include "common/map_drawing_primitives.h"
#include "mainmap/dlg_main_map.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kPlaceNameOutline = RGB(0, 102, 0);
constexpr int kMaxLines = 3;

// The line being filled and, at the end, how many lines were used and whether the last one holds a name.
struct BoardLine {
    int top;
    int bottom;
    int x;
    int used = 0;
    bool drawn = false;
};

// Places the names of the list on up to maxLines lines from the given first line: each name where it fits
// the rest of the line (later names may fill a gap that an earlier one left), a new line when every
// remaining name was tried. Names are taken out of the list as they are drawn or dropped. Answers false when
// a line would pass the rectangle's bottom: the whole rendering ends there.
template <class Draw>
bool FillBoardLines(CDC* dc, BoardTextArray& list, const CRect& rect, int lineHeight, int maxLines,
                    BoardLine& line, Draw draw) {
    if (line.bottom > rect.bottom)
        return false;
    int number = 1;
    int position = 0;
    line.drawn = false;
    while (!list.IsEmpty()) {
        if (position >= list.GetSize()) {
            if (number == maxLines) {
                line.used = number;
                return true;
            }
            ++number;
            line.top = line.bottom + 5;
            line.bottom = line.top + lineHeight + 5;
            line.x = rect.left + 4;
            line.drawn = false;
            position = 0;
            if (line.bottom > rect.bottom)
                return false;
            continue;
        }
        const CString text = list[position].text;
        const int width = dc->GetTextExtent(text).cx;
        if (width + 6 > rect.Width()) {
            list.RemoveAt(position);
            continue;
        }
        if (line.x + width + 2 > rect.right) {
            ++position;
            continue;
        }
        draw(text, line.x, line.top, line.x + width + 2, line.bottom);
        list.RemoveAt(position);
        line.x += width + 7;
        line.drawn = true;
    }
    line.used = line.drawn ? number : number - 1;
    return true;
}

} // namespace

void CDlgMainMap::RenderBoardTexts(CDC* dc, BoardTextBlock& block) {
    CFont font;
    font.CreateFont(24, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
    CFont* previousFont = dc->SelectObject(&font);
    const COLORREF previousText = dc->SetTextColor(kWhite);
    // Ends early when a line would pass the board's bottom: nothing more fits.
    const auto render = [&] {
        const CRect& rect = block.rect;
        const int h = dc->GetTextExtent(CString(u" ")).cy;
        int used = 0;
        int top = rect.top + 3;
        if (!block.boxed.IsEmpty()) {
            BoardLine line{rect.top + 3, rect.top + h + 5, rect.left + 4};
            const bool goOn = FillBoardLines(dc, block.boxed, rect, h, kMaxLines, line,
                                             [&](const CString& text, int l, int t, int r, int b) {
                                                 DrawBoxedLabel(dc, text, l, t, r, b);
                                             });
            if (!goOn)
                return;
            used = line.used;
            top = line.drawn ? line.bottom + 5 : line.top;
        }
        int placeLines = kMaxLines - used;
        const int signWidth = m_IconRoadNo1->GetWidth();
        // Without the sign picture the road numbers are left out.
        if (!block.roadNumbers.IsEmpty() && used < kMaxLines && signWidth > 0) {
            const int bottom = top + m_IconRoadNo1->GetHeight();
            int x = rect.left + 5;
            for (int i = 0; i < block.roadNumbers.GetSize() && x + signWidth < rect.right; ++i) {
                const BoardText& entry = block.roadNumbers[i];
                const CString digits = GetRoadNumberDigits(entry.text);
                if (digits.IsEmpty())
                    continue;
                DrawRoadNumberSign(dc, digits, RoadNumberSignFor(entry.kind), x, top, x + signWidth, bottom);
                x += signWidth;
            }
            top = bottom + 2;
            placeLines = 1;
        }
        if (!block.placeNames.IsEmpty() && placeLines > 0) {
            BoardLine line{top, top + h, rect.left + 2};
            FillBoardLines(dc, block.placeNames, rect, h, placeLines, line,
                           [&](const CString& text, int l, int t, int r, int b) {
                               CRect box(l, t, r, b);
                               DrawOutlinedText(dc, text, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                                                kWhite, kPlaceNameOutline);
                           });
        }
    };
    try {
        render();
    } catch (CException& e) {
        // The rendering of this board ends here; the board keeps what was drawn.
        e.Delete();
    }
    dc->SetTextColor(previousText);
    dc->SelectObject(previousFont);
}
