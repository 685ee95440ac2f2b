// The names of one branch of the intersection schematic, laid out in its rectangle along the top (one centred
// row) or against the right or left edge (boxed names on the bottom line, a column of road-number signs at
// the edge, place names in lines beside it, growing upwards); and the three pieces the direction boards
// share: the road-number sign, the boxed name label and the digits of a road number.
#include "common/map_drawing_primitives.h"
#include "mainmap/dlg_main_map.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kLabelBox = 0x00C800;
constexpr COLORREF kLabelOutline = 0x006600;
constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// Puts back the drawing state of the DC as the caller had it, also when the drawing ends by an exception.
class CDrawingStateKeeper {
public:
    explicit CDrawingStateKeeper(CDC* dc)
        : m_dc(dc), m_pen(dc->GetCurrentPen()), m_brush(dc->GetCurrentBrush()), m_font(dc->GetCurrentFont()),
          m_text(dc->GetTextColor()), m_mode(dc->GetBkMode()) {}
    ~CDrawingStateKeeper() {
        m_dc->SelectObject(m_pen);
        m_dc->SelectObject(m_brush);
        m_dc->SelectObject(m_font);
        m_dc->SetTextColor(m_text);
        m_dc->SetBkMode(m_mode);
    }
    CDrawingStateKeeper(const CDrawingStateKeeper&) = delete;
    CDrawingStateKeeper& operator=(const CDrawingStateKeeper&) = delete;

private:
    CDC* m_dc;
    CPen* m_pen;
    CBrush* m_brush;
    CFont* m_font;
    COLORREF m_text;
    int m_mode;
};

void DrawWhiteText(CDC* dc, const CString& text, int left, int top, int right, int bottom) {
    CRect box(left, top, right, bottom);
    dc->SetTextColor(kWhite);
    dc->DrawText(text, &box, kCentred);
}

} // namespace

CSprite* CDlgMainMap::RoadNumberSignFor(int kind) const {
    return IsFirstSignKind(kind) ? m_IconRoadNo1.get() : m_IconRoadNo2.get();
}

void CDlgMainMap::DrawSchematicLabels(CDC* dc, int fontHeight, SchematicLabelGroup& group) {
    // The font is made before the keeper so that it outlives the keeper's putting back the caller's one.
    CFont font;
    font.CreateFont(fontHeight, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ ゴシック");
    const CDrawingStateKeeper keeper(dc);
    dc->SetBkMode(TRANSPARENT);
    dc->SelectObject(&font);
    const int L = group.rect.left;
    const int T = group.rect.top;
    const int R = group.rect.right;
    const int B = group.rect.bottom;
    const int h = dc->GetTextExtent(CString(u" ")).cy;
    // All sign slots have the size of the first sign; without its picture no road number is shown and the
    // top row is one text line high.
    const int sw = m_IconRoadNo1->GetWidth();
    const bool signs = sw > 0;
    const int sh = signs ? m_IconRoadNo1->GetHeight() : h;
    const BoardTextArray noNumbers;
    const BoardTextArray& A = group.boxed;
    const BoardTextArray& N = signs ? group.roadNumbers : noNumbers;
    const BoardTextArray& P = group.placeNames;
    const auto width = [&](const CString& text) { return dc->GetTextExtent(text).cx; };
    const auto sign = [&](const BoardText& entry, int left, int top, int right, int bottom) {
        const CString digits = GetRoadNumberDigits(entry.text);
        if (digits.IsEmpty())
            return false;
        DrawRoadNumberSign(dc, digits, RoadNumberSignFor(entry.kind), left, top, right, bottom);
        return true;
    };

    if (group.side == SCHEMATIC_SIDE_TOP) {
        // One row, centred: what fits of the boxed names, the road numbers and the place names, in this order
        // (only the first boxed name and the first road number when there are several place names).
        std::vector<BoardText> boxed;
        std::vector<BoardText> numbers;
        std::vector<BoardText> places;
        const bool firstOnly = P.GetSize() > 1;
        int acc = 0;
        for (int i = 0; i < A.GetSize() && acc + width(A[i].text) < R - L; ++i) {
            boxed.push_back(A[i]);
            acc += width(A[i].text) + 9;
            if (firstOnly)
                break;
        }
        for (int i = 0; i < N.GetSize() && acc + sw < R - L; ++i) {
            numbers.push_back(N[i]);
            acc += sw + 5;
            if (firstOnly)
                break;
        }
        for (int i = 0; i < P.GetSize() && acc + width(P[i].text) < R - L; ++i) {
            places.push_back(P[i]);
            acc += width(P[i].text) + 5;
        }
        int x = L + ((R - L) - acc) / 2;
        const int rowTop = T + 3;
        const int rowBottom = T + 3 + sh;
        for (const BoardText& entry : numbers) {
            if (sign(entry, x, rowTop, x + sw, rowBottom))
                x += sw + 5;
        }
        for (const BoardText& entry : places) {
            const int w = width(entry.text);
            DrawWhiteText(dc, entry.text, x, rowTop, x + w, rowBottom);
            x += w + 5;
        }
        const int boxTop = rowTop + (sh - h) / 2 - 2;
        const int boxBottom = boxTop + h + 2;
        x += 1;
        for (const BoardText& entry : boxed) {
            const int w = width(entry.text);
            DrawBoxedLabel(dc, entry.text, x, boxTop, x + w + 2, boxBottom);
            x += w + 7;
        }
        return;
    }

    // Against the right edge, or mirrored against the left one.
    const bool toRight = group.side == SCHEMATIC_SIDE_RIGHT;
    {
        // The boxed names on the bottom line, from the edge inwards.
        const int top = B - h - 2;
        int edge = toRight ? R : L;
        for (int i = 0; i < A.GetSize(); ++i) {
            const int w = width(A[i].text);
            if (w >= R - L)
                continue;
            const int inner = toRight ? edge - w - 3 : edge + w + 3;
            if (toRight ? inner < L : inner > R)
                break;
            DrawBoxedLabel(dc, A[i].text, toRight ? inner : edge, top, toRight ? edge : inner, B);
            edge = toRight ? inner - 5 : inner + 5;
        }
    }
    const int columnLeft = toRight ? R - sw : L;
    {
        // The road numbers in a column at the edge, upwards from the bottom (or from above the boxed names).
        int bottom = A.IsEmpty() ? B : B - h - 9;
        for (int i = 0; i < N.GetSize(); ++i) {
            if (sw >= R - L)
                continue;
            const int top = bottom - sh;
            if (!sign(N[i], columnLeft, top, columnLeft + sw, bottom))
                continue;
            bottom = top;
            if (bottom < T)
                break;
        }
    }
    // The place names in lines beside the column, from the edge inwards and upwards.
    const bool column = !N.IsEmpty() && sw < R - L;
    const int edge = column ? (toRight ? R - sw - 2 : L + sw + 2) : (toRight ? R : L);
    int bottom = A.IsEmpty() ? B : B - h - 4;
    int top = A.IsEmpty() ? B - h : bottom - h - 3;
    int cursor = edge;
    for (int i = 0; i < P.GetSize(); ++i) {
        const CSize extent = dc->GetTextExtent(P[i].text);
        const int w = extent.cx;
        const int t = extent.cy;
        if (w >= (R - L) - (column ? sw : 0))
            continue;
        int inner = toRight ? cursor - w : cursor + w;
        if (toRight ? inner < L : inner > R) {
            bottom = bottom - t - 2;
            top = bottom - t;
            cursor = edge;
            inner = toRight ? cursor - w : cursor + w;
            if (top < T)
                break;
        }
        DrawWhiteText(dc, P[i].text, toRight ? inner : cursor, top, toRight ? cursor : inner, bottom);
        cursor = toRight ? inner - 5 : inner + 5;
    }
}

void CDlgMainMap::DrawRoadNumberSign(CDC* dc, CString digits, CSprite* sign, int left, int top, int right,
                                     int bottom) {
    // A sign whose picture is missing is left out, digits and all.
    if (sign == nullptr || sign->GetWidth() <= 0)
        return;
    CFont font;
    font.CreateFont(18, 0, 0, 0, FW_BOLD, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 5, 0, u"ＭＳ Ｐゴシック");
    const CDrawingStateKeeper keeper(dc);
    dc->SetBkMode(TRANSPARENT);
    sign->Draw(dc, left, top);
    dc->SelectObject(&font);
    const int w = dc->GetTextExtent(digits).cx;
    const int x = left + ((right - w) - left) / 2 + 1;
    CRect box(x, top - 3, x + w, bottom);
    DrawOutlinedText(dc, digits, &box, kCentred, kWhite, kBlack);
}

void CDlgMainMap::DrawBoxedLabel(CDC* dc, CString text, int left, int top, int right, int bottom) {
    CPen frame(PS_SOLID, 1, kWhite);
    CBrush fill(kLabelBox);
    const CDrawingStateKeeper keeper(dc);
    dc->SetBkMode(TRANSPARENT);
    // The name in a green box with a white frame, two pixels round the text's rectangle.
    dc->SelectObject(&frame);
    dc->SelectObject(&fill);
    dc->Rectangle(left - 2, top - 2, right + 2, bottom + 2);
    CRect box(left, top - 1, right + 1, bottom + 1);
    DrawOutlinedText(dc, text, &box, kCentred, kWhite, kLabelOutline);
}

CString CDlgMainMap::GetRoadNumberDigits(CString text) {
    CString digits;
    try {
        for (int i = 0; i < text.GetLength(); ++i) {
            const char16_t ch = text[i];
            int value = -1;
            if (ch >= u'0' && ch <= u'9')
                value = ch - u'0';
            else if (ch >= u'０' && ch <= u'９')
                value = ch - u'０';
            if (value >= 0)
                digits += static_cast<char16_t>(u'0' + value);
            else if (!digits.IsEmpty())
                break;
        }
    } catch (CException& e) {
        // Out of memory: the digits collected so far.
        e.Delete();
    }
    return digits;
}
