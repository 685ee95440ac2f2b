/*
 * Draws wide-scale vector maps by walking a sheet's items, selecting the drawing objects of an
 * item's phase and handing that phase to the derived class, which knows where the blocks of
 * records lie. DrawBlock takes one loaded block, finds the records for the item's code and sends
 * them by geometry letter to the area, line or text drawing. The chosen pen, pen style and pattern
 * travel in the ItemPhase, so SelectPhaseObjects has to run before a block is drawn.
 */
#include "map/wide_scale_map.h"

#include "map/item_phases.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/vector_map_drawing.h"

namespace {

// Whether a record's box, moved from its origin to absolute map units, meets the view's map rectangle.
bool BoxInView(const CMapViewport& view, const LongBox& box, std::int32_t originX, std::int32_t originY) {
    // The sums are 64-bit because origin, centre and box corner together can pass the 32-bit
    // range: 2,000,000,000 + 500,000,000 already does. A box that only touches the view's edge
    // counts as inside, and top is the larger y.
    const std::int64_t baseX = static_cast<std::int64_t>(originX) + view.m_Center.x;
    const std::int64_t baseY = static_cast<std::int64_t>(originY) + view.m_Center.y;
    const MapRect& area = view.m_MapRect;
    return baseX + box.maxX >= area.left && baseX + box.minX <= area.right &&
           baseY + box.maxY >= area.bottom && baseY + box.minY <= area.top;
}

} // namespace

CWideScaleMapLayer::CWideScaleMapLayer(CNaviCommon* common, const CString& path, const VectorMapForm& form,
                                       bool secondLetters)
    : CSingleFileMapLayer(common, path, form), m_bSecondLetters(secondLetters) {}

bool CWideScaleMapLayer::SelectPhaseObjects(char pass, ItemPhase& phase) {
    if (pass == 'M' || pass == 'm') {
        // The phase's pen alone, in both phases; the brush stays as the items before left it.
        CPen*& pen = phase.objects.pen;
        // The reference writes the choice into the phase, where DrawAreas reads it again. A
        // missing pen selects NULL_PEN; otherwise the pen of the item before would stay in use.
        pen = phase.phase == 1 ? phase.sheet.GetPen(phase.pos, phase.item)
                               : phase.sheet.GetSecondPen(phase.pos, phase.item);
        pen != nullptr ? phase.dc.SelectObject(pen) : phase.dc.SelectStockObject(NULL_PEN);
        return true;
    }
    return SelectSheetObjects(*this, pass, phase);
}

int CWideScaleMapLayer::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode,
                                int /*labelMode*/, char pass) {
    // Each SelectStockObject call returns the object selected before it, and these three go to
    // kept. They concern different kinds of object, so the order in which the arguments are
    // evaluated does not matter.
    const CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                                dc->SelectStockObject(SYSTEM_FONT));
    const int pos = m_nLayerPosition;
    ForEachItemPhase(*sheet, pos, pass, [&](int item, int phase) {
        ItemPhase drawing = MakeItemPhase(*dc, *view, *sheet, pos, item, phase, viewMode);
        if (!SelectPhaseObjects(pass, drawing)) {
            return;
        }
        // Shares its scope with the drawing below and ends with this call of the lambda, so the
        // shift is decided anew for each item and phase.
        const CShadowShift shadow(*view, phase == 1 && sheet->GetSecondBrush(pos, item) != nullptr);
        DrawItemBlocks(drawing);
    });
    return 1;
}

void CWideScaleMapLayer::DrawBlock(const ItemPhase& phase, const MeshCacheEntry& entry, std::int32_t originX,
                                   std::int32_t originY) {
    MeshKind kind{};
    if (!GetMeshKind(&entry, MESH_INFO_SIZE, m_nKindCount, GetDataSize(&entry), phase.code, &kind)) {
        return;
    }
    switch (kind.letter) {
    case GEOMETRY_AREA:
        DrawAreas(phase, kind, originX, originY);
        break;
    case GEOMETRY_LINE:
        DrawLines(phase, kind, originX, originY);
        break;
    case GEOMETRY_TEXT:
        DrawTexts(phase, kind, originX, originY);
        break;
    case GEOMETRY_AREA_2:
        // Without second letters these records are passed over, although the lookup found them.
        if (m_bSecondLetters) {
            DrawAreas(phase, kind, originX, originY);
        }
        break;
    case GEOMETRY_LINE_2:
        if (m_bSecondLetters) {
            DrawLines(phase, kind, originX, originY);
        }
        break;
    default:
        break;
    }
}

void CWideScaleMapLayer::DrawAreas(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                                   std::int32_t originY) {
    const CMeshPlacement place(phase.view, originX, originY, 0);
    CLongRecordReader records(kind);
    LongArea area{};
    while (records.NextArea(area)) {
        if (!BoxInView(phase.view, area.box, originX, originY)) {
            continue;
        }
        POINT* buffer = GetPointBuffer(area.vertexCount);
        // Without a buffer only this record is skipped; the reader has already moved past it.
        if (buffer != nullptr) {
            DrawAreaRecord(phase.dc, phase.view, place, area, phase.objects.pen, buffer);
        }
    }
}

void CWideScaleMapLayer::DrawLines(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                                   std::int32_t originY) {
    const CMeshPlacement place(phase.view, originX, originY, 0);
    CLongRecordReader records(kind);
    LongLine line{};
    while (records.NextLine(line)) {
        if (!BoxInView(phase.view, line.box, originX, originY)) {
            continue;
        }
        POINT* buffer = GetPointBuffer(line.pointCount);
        if (buffer == nullptr) {
            continue;
        }
        // The count drawn is the one PlaceLineRecord returns; the record's pointCount only sizes
        // the buffer.
        const int count = PlaceLineRecord(phase.view, place, line, buffer);
        DrawStyledLine(phase.dc, *m_pCommon, phase.view, buffer, count, phase.objects.penStyle,
                       phase.objects.penPattern);
    }
}

void CWideScaleMapLayer::DrawTexts(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                                   std::int32_t originY) {
    // Texts are not held to the view: a label whose anchor lies outside may still reach into it.
    const CMeshPlacement place(phase.view, originX, originY, 0);
    const TextLabelStyle style = LabelStyleOf(phase);
    CLongRecordReader records(kind);
    LongText text{};
    while (records.NextText(text)) {
        DrawTextLabel(*this, phase.dc, phase.view, style, place.FlatOffset(text.x, text.y),
                      place.Absolute(text.x, text.y), text.text, text.byteLength);
    }
}
