/*
 * Gathers what one phase of a style item needs for drawing, and draws styled lines, mark symbols
 * and text labels from it. The phase is made first and its objects are selected next; the label
 * style is taken from it only after that, since it copies the fill brush found by the selection.
 * Symbols and labels meet through the sheet, which holds the label boxes and the used grid cells,
 * so the order of drawing decides which later labels still find room.
 */
#include "map/vector_map_items.h"

#include "common/navi_common.h"
#include "common/sprite.h"
#include "map/layer_info.h"
#include "map/mesh_layer.h"
#include "map/vector_map_drawing.h"

#include <string>

namespace {

constexpr int PEN_STYLE_DASHES = 4;
constexpr int PEN_STYLE_TICKS = 5;

} // namespace

void DrawStyledLine(CDC& dc, CNaviCommon& common, const CMapViewport& view, const POINT* points, int count,
                    int penStyle, int penPattern) {
    if (count < 2) {
        return;
    }
    // The pattern packs two numbers of 0 to 15: 0x53 gives low 3 and high 5, so dashes run 3 on
    // and 3 off, while ticks have half-length 5 and stand 3 apart.
    const int low = penPattern & 0x0F;
    const int high = (penPattern >> 4) & 0x0F;
    const RECT clip = view.m_ScreenRect;
    switch (penStyle) {
    case PEN_STYLE_DASHES:
        common.DrawDashedPolyline(&dc, points, count, low, low, &clip);
        break;
    case PEN_STYLE_TICKS:
        common.DrawTickedPolyline(&dc, points, count, high, low, &clip);
        break;
    default:
        dc.Polyline(points, count);
        break;
    }
}

CString RecordText(const std::uint8_t* bytes, int byteLength) {
    // Halving drops an odd last byte: a length of 5 gives 2 characters.
    std::u16string characters(static_cast<std::size_t>(byteLength / 2), u'\0');
    for (std::size_t i = 0; i < characters.size(); ++i) {
        characters[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return CString(std::move(characters));
}

StyleItemPhase MakeItemPhase(CDC& dc, CMapViewport& view, CLayerInfo& sheet, int pos, int item, int phase,
                             int viewMode) {
    return {
        dc,       view, sheet, pos, item, phase, sheet.GetItemCode(pos, item), sheet.GetLabelGrid(pos, item),
        viewMode, {}};
}

bool SelectSheetObjects(CMeshLayer& layer, char pass, StyleItemPhase& phase) {
    PhaseObjects& objects = phase.objects;
    std::int8_t pattern = 0;
    if (layer.SelectDrawObjects(&phase.sheet, pass, &phase.dc, phase.pos, phase.item, phase.phase,
                                &objects.pen, &objects.brush, &objects.font, 0, &objects.penStyle,
                                &pattern) == 0) {
        return false;
    }
    // Going through an unsigned byte keeps the pattern within 0 to 255; 0x83 becomes 131, not
    // -125.
    objects.penPattern = static_cast<std::uint8_t>(pattern);
    return true;
}

void DrawMarkSymbol(CDC& dc, CLayerInfo& sheet, CSprite& symbol, POINT screen) {
    symbol.Draw(&dc, screen.x, screen.y);
    RECT box;
    // The box is filled only on success, so a symbol without one is drawn but reserves no space.
    if (CMeshLayer::GetSymbolBox(&symbol, screen, &box)) {
        sheet.GetLabelBoxes().Add(box, LabelBoxKind::Symbol);
    }
}

TextLabelStyle LabelStyleOf(const StyleItemPhase& phase) {
    return {&phase.sheet,        phase.pos,     phase.item,
            phase.grid,          phase.phase,   phase.sheet.GetSymbol(phase.pos, phase.item),
            phase.objects.brush, phase.viewMode};
}

void DrawTextLabel(CMeshLayer& layer, CDC& dc, const CMapViewport& view, const TextLabelStyle& style,
                   POINT flat, MapPoint at, const std::uint8_t* text, int byteLength) {
    // The cell is tested by map point before any warping or text conversion, so a taken cell ends
    // the work early.
    if (style.grid >= 0 && style.sheet->IsLabelCellUsed(style.grid, &at) != 0) {
        return;
    }
    POINT screen = WarpForLabel(view, flat);
    if (!layer.DrawClearLabel(style.sheet, &dc, style.pos, style.item, style.boxFlag, style.symbol,
                              style.boxBrush, RecordText(text, byteLength), &screen, style.placement,
                              IsLabelGridIndex(style.grid))) {
        return;
    }
    // The cell is marked only once the label is drawn; a refused label leaves it free for a later
    // record.
    if (style.grid >= 0) {
        style.sheet->MarkLabelCell(style.grid, &at);
    }
}
