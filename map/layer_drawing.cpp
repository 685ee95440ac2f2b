// The drawing helpers that every map layer shares: the GDI objects of a style item for a pass, labels next
// to their symbols, and the meshes that cover the visible map.
#include "common/map_drawing_primitives.h"
#include "common/navi_common.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/mesh_layer.h"
#include "platform/draw/cdc.h"

namespace {

void SelectPenOrNone(CDC* dc, CPen* pen) {
    if (pen) {
        dc->SelectObject(pen);
    } else {
        dc->SelectStockObject(NULL_PEN);
    }
}

void SelectBrushOrNone(CDC* dc, CBrush* brush) {
    if (brush) {
        dc->SelectObject(brush);
    } else {
        dc->SelectStockObject(NULL_BRUSH);
    }
}

// Label text is centred in its rectangle and never takes '&' for a mnemonic.
constexpr UINT LABEL_FORMAT = DT_CENTER | DT_NOPREFIX;

} // namespace

bool CMeshLayer::IsDrawnInPass(const CLayerInfo* sheet, int pos, int item, char pass) {
    return (pass == '*' || sheet->GetItemPass(pos, item) == pass) && sheet->IsItemVisible(pos, item) != 0;
}

int CMeshLayer::SelectDrawObjects(CLayerInfo* sheet, char pass, CDC* dc, int pos, int item, int primary,
                                  CPen** pen, CBrush** brush, CFont** font, int /*unused*/, int* penStyle,
                                  std::int8_t* penPattern) {
    switch (pass) {
    case 'P':
    case 'p': { // areas
        CPen* areaPen = primary ? sheet->GetPen(pos, item) : sheet->GetSecondPen(pos, item);
        CBrush* areaBrush = primary ? sheet->GetFillBrush(pos, item) : sheet->GetSecondBrush(pos, item);
        *pen = areaPen;
        *brush = areaBrush;
        if (!areaPen && !areaBrush) {
            return 0;
        }
        SelectPenOrNone(dc, areaPen);
        SelectBrushOrNone(dc, areaBrush);
        return 1;
    }
    case 'L':
    case 'l': { // lines
        CPen* linePen = primary ? sheet->GetPen(pos, item) : sheet->GetSecondPen(pos, item);
        *pen = linePen;
        *penStyle = primary ? sheet->GetPenStyle(pos, item) : sheet->GetSecondPenStyle(pos, item);
        *penPattern = static_cast<std::int8_t>(primary ? sheet->GetPenPattern(pos, item)
                                                       : sheet->GetSecondPenPattern(pos, item));
        if (!linePen) {
            return 0;
        }
        dc->SelectObject(linePen);
        return 1;
    }
    case 'M':
    case 'm': { // marks: drawn once, with the first pen and brush
        if (!primary) {
            return 0;
        }
        *pen = sheet->GetPen(pos, item);
        *brush = sheet->GetFillBrush(pos, item);
        SelectPenOrNone(dc, *pen);
        SelectBrushOrNone(dc, *brush);
        return 1;
    }
    case 'C':
    case 'c': { // texts: the font only in the primary phase
        CFont* textFont = primary ? sheet->GetFont(pos, item) : nullptr;
        *font = textFont;
        *brush = primary ? sheet->GetFillBrush(pos, item) : sheet->GetSecondBrush(pos, item);
        if (!textFont) {
            return 0;
        }
        dc->SelectObject(textFont);
        SelectBrushOrNone(dc, *brush);
        return 1;
    }
    default:
        return 1;
    }
}

int CMeshLayer::PlaceLabel(CLayerInfo* sheet, int pos, int item, int width, int height, CSprite* symbol,
                           POINT* anchor, int which, RECT* out) {
    const int code = sheet->GetLabelPlacement(pos, item, which == 1 ? 1 : 0);
    if (code < 0) {
        return 0;
    }
    int symbolWidth = 0;
    int symbolHeight = 0;
    int hotX = 0;
    int hotY = 0;
    if (symbol) {
        symbolWidth = symbol->GetWidth();
        symbolHeight = symbol->GetHeight();
        symbol->GetHotSpot(hotX, hotY);
    }
    // Worked out in 64 bits: an anchor projected far beyond the screen may lie at the integer limits.
    const std::int64_t boxLeft = std::int64_t{anchor->x} - hotX;
    const std::int64_t boxTop = std::int64_t{anchor->y} - hotY;
    std::int64_t left;
    switch (code % 10) { // against the symbol's box: left of, left-aligned, centred, right-aligned, right of
    case 1:
        left = boxLeft - width;
        break;
    case 2:
        left = boxLeft;
        break;
    case 3:
        left = boxLeft + symbolWidth / 2 - width / 2;
        break;
    case 4:
        left = boxLeft + symbolWidth - width;
        break;
    case 5:
        left = boxLeft + symbolWidth;
        break;
    default:
        return 0;
    }
    std::int64_t top;
    switch (code / 10) { // below, bottom-aligned, centred, top-aligned, above
    case 1:
        top = boxTop + symbolHeight;
        break;
    case 2:
        top = boxTop + symbolHeight - height;
        break;
    case 3:
        top = boxTop + symbolHeight / 2 - height / 2;
        break;
    case 4:
        top = boxTop;
        break;
    case 5:
        top = boxTop - height;
        break;
    default:
        return 0;
    }
    // A label whose rectangle leaves the range of screen coordinates is not placed (nothing shows it).
    return RectInRange(left, top, width, height, out) ? 1 : 0;
}

namespace {

// The box filled behind a label's rectangle: 3 pixels more to the left, 2 upward, 1 to the right and 1
// downward. False when it leaves the range of screen coordinates.
bool LabelFillBox(const CRect& rect, RECT* out) {
    return RectInRange(std::int64_t{rect.left} - 3, std::int64_t{rect.top} - 2,
                       std::int64_t{rect.Width()} + 4, std::int64_t{rect.Height()} + 3, out);
}

// A placed label: its box when boxFlag is 1 and a box brush is given, then the text, outlined when the
// item's font is.
void DrawPlacedLabel(CLayerInfo* sheet, CDC* dc, int pos, int item, int boxFlag, CBrush* boxBrush,
                     const CString& text, CRect rect) {
    RECT box;
    if (boxFlag == 1 && boxBrush && LabelFillBox(rect, &box)) {
        ::FillRect(dc->GetSafeHdc(), &box, static_cast<HBRUSH>(boxBrush->GetSafeHandle()));
    }
    if (sheet->IsOutlinedFont(pos, item) != 0) {
        DrawOutlinedText(dc, text, &rect, LABEL_FORMAT, sheet->GetTextColor(pos, item),
                         sheet->GetOutlineColor(pos, item));
    } else {
        dc->SetTextColor(sheet->GetTextColor(pos, item));
        dc->DrawText(text, &rect, LABEL_FORMAT);
    }
}

} // namespace

bool CMeshLayer::PlaceLabelText(CLayerInfo* sheet, CDC* dc, int pos, int item, CSprite* symbol,
                                const CString& text, POINT* anchor, int which, RECT* out) {
    if (text.IsEmpty()) {
        return false;
    }
    const CSize extent = dc->GetTextExtent(text);
    return PlaceLabel(sheet, pos, item, extent.cx, extent.cy, symbol, anchor, which, out) != 0;
}

bool CMeshLayer::GetSymbolBox(CSprite* symbol, POINT at, RECT* out) {
    if (symbol == nullptr) {
        return false;
    }
    int hotX = 0;
    int hotY = 0;
    symbol->GetHotSpot(hotX, hotY);
    return RectInRange(std::int64_t{at.x} - hotX, std::int64_t{at.y} - hotY, symbol->GetWidth(),
                       symbol->GetHeight(), out);
}

bool CMeshLayer::DrawClearLabel(CLayerInfo* sheet, CDC* dc, int pos, int item, int boxFlag, CSprite* symbol,
                                CBrush* boxBrush, const CString& text, POINT* anchor, int which,
                                bool keepClear) {
    RECT symbolBox{};
    const bool hasSymbol = GetSymbolBox(symbol, *anchor, &symbolBox);
    CRect rect;
    const bool hasName = PlaceLabelText(sheet, dc, pos, item, symbol, text, anchor, which, &rect);
    // The name covers its rectangle, or the box filled behind it.
    RECT nameBox = rect;
    RECT fill;
    if (hasName && boxFlag == 1 && boxBrush && LabelFillBox(rect, &fill)) {
        nameBox = fill;
    }
    CLabelBoxes& boxes = sheet->GetLabelBoxes();
    if (keepClear && ((hasSymbol && !boxes.IsClear(symbolBox)) || (hasName && !boxes.IsClear(nameBox)))) {
        return false;
    }
    if (symbol != nullptr) {
        symbol->Draw(dc, anchor->x, anchor->y);
    }
    if (hasName) {
        DrawPlacedLabel(sheet, dc, pos, item, boxFlag, boxBrush, text, rect);
        boxes.Add(nameBox, LabelBoxKind::Name);
    }
    if (hasSymbol) {
        boxes.Add(symbolBox, LabelBoxKind::Symbol);
    }
    return true;
}

void CMeshLayer::DrawLabel(CLayerInfo* sheet, CDC* dc, int pos, int item, int boxFlag, CSprite* symbol,
                           CBrush* boxBrush, CString text, POINT* anchor, int which) {
    CRect rect;
    if (PlaceLabelText(sheet, dc, pos, item, symbol, text, anchor, which, &rect)) {
        DrawPlacedLabel(sheet, dc, pos, item, boxFlag, boxBrush, text, rect);
    }
}

int CMeshLayer::GetVisibleMeshRange(CMapViewport* view, int level, std::uint32_t* centreMesh, std::int32_t* x,
                                    std::int32_t* y, std::int32_t* minColumn, std::int32_t* minRow,
                                    std::int32_t* maxColumn, std::int32_t* maxRow, int xMargin,
                                    int /*unused1*/, int /*unused2*/, int yMargin) {
    const MapRect& map = view->m_MapRect;
    MapRect& grown = view->m_GrownMapRect;
    grown = MapRect{map.left - xMargin, map.top + yMargin, map.right + xMargin, map.bottom - yMargin};
    const CNaviCommon* common = m_pCommon ? m_pCommon : view->m_pCommon;
    common->GetMeshRange(&view->m_Center, grown.left, grown.top, grown.right, grown.bottom, level, centreMesh,
                         x, y, minColumn, minRow, maxColumn, maxRow);
    return 1;
}
