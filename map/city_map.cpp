/*
 * Draws the current style record's items from the meshes that the frame preparation has requested.
 * DrawMap walks item, phase and mesh in that order, selects the pen, brush or font once per phase,
 * and hands each mesh to DrawMesh, which finds the records of the item's code and passes them to
 * the drawer for their geometry. PrepareDraw has to come before the passes, because they rely on
 * the layer position and draw records of the frame, and EndDraw closes the frame after the last
 * pass. The area and line drawers place their points in the layer's shared point buffer, so its
 * contents last only for one record.
 */
#include "map/city_map.h"

#include "common/navi_common.h"
#include "common/sprite.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/vector_map_drawing.h"

CCityMap::CCityMap(CNaviCommon* common, const CString& path)
    : CSingleFileMapLayer(common, path, CITY_MAP_FORM) {}

int CCityMap::PrepareDraw(CMapViewport* view, CLayerInfo* sheet) {
    return PrepareFrame(view, sheet, LAYER_CITY_MAP, CITY_MAP_MESH_LEVEL, CITY_MAP_MESH_SIDE);
}

int CCityMap::EndDraw() {
    return EndFrame();
}

// Phase 1 takes the item's first objects, phase 0 its second ones. What is chosen is both selected
// into the device context and left in objects, where the drawers read the pen, pen style and pen
// pattern again.
bool CCityMap::SelectPhaseObjects(CDC& dc, CLayerInfo& sheet, char pass, int pos, int item, int phase,
                                  PhaseObjects& objects) {
    const bool primary = phase == 1;
    switch (pass) {
    case 'P':
    case 'p':
    case 'M':
    case 'm':
        objects.pen = primary ? sheet.GetPen(pos, item) : sheet.GetSecondPen(pos, item);
        objects.brush = primary ? sheet.GetFillBrush(pos, item) : sheet.GetSecondBrush(pos, item);
        // Areas need a pen or a brush; marks draw their symbols whatever is selected.
        if ((pass == 'P' || pass == 'p') && objects.pen == nullptr && objects.brush == nullptr) {
            return false;
        }
        // A missing pen or brush is replaced by the null stock object; otherwise the one selected
        // for an earlier phase or item would still be used.
        objects.pen != nullptr ? dc.SelectObject(objects.pen) : dc.SelectStockObject(NULL_PEN);
        objects.brush != nullptr ? dc.SelectObject(objects.brush) : dc.SelectStockObject(NULL_BRUSH);
        return true;
    case 'L':
    case 'l':
        objects.pen = primary ? sheet.GetPen(pos, item) : sheet.GetSecondPen(pos, item);
        // A line without a pen has nothing to show, so the phase is dropped. The brush is left
        // alone, as open lines are not filled.
        if (objects.pen == nullptr) {
            return false;
        }
        objects.penStyle = primary ? sheet.GetPenStyle(pos, item) : sheet.GetSecondPenStyle(pos, item);
        objects.penPattern = primary ? sheet.GetPenPattern(pos, item) : sheet.GetSecondPenPattern(pos, item);
        dc.SelectObject(objects.pen);
        return true;
    case 'C':
    case 'c':
        if (!primary) {
            return false; // texts have no second font
        }
        objects.font = sheet.GetFont(pos, item);
        if (objects.font == nullptr) {
            return false;
        }
        objects.brush = sheet.GetFillBrush(pos, item);
        dc.SelectObject(objects.font);
        objects.brush != nullptr ? dc.SelectObject(objects.brush) : dc.SelectStockObject(NULL_BRUSH);
        return true;
    default:
        return true; // "*": every item, with the objects already selected
    }
}

int CCityMap::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*labelMode*/,
                      char pass) {
    // SelectStockObject returns the object it replaces, so kept receives the caller's pen, brush
    // and font while the neutral stock objects take their place.
    const CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                                dc->SelectStockObject(SYSTEM_FONT));
    const int pos = m_nLayerPosition;
    // A negative position means that the style record does not list the layer; the loop then ends
    // before GetItemCount is asked about it.
    for (int item = 0; pos >= 0 && item < sheet->GetItemCount(pos); ++item) {
        // Both phases of an item are drawn before the next item.
        for (int phase = 0; phase < 2; ++phase) {
            // The test does not depend on the phase, so a failure ends the item and not just this
            // phase.
            if (!IsDrawnInPass(sheet, pos, item, pass)) {
                break;
            }
            CBrush* secondBrush = sheet->GetSecondBrush(pos, item);
            if (phase == 0 && secondBrush == nullptr && sheet->GetSecondPen(pos, item) == nullptr) {
                continue;
            }
            // Built anew for each phase, so objects chosen for phase 0 cannot carry over into
            // phase 1.
            ItemPhase drawing = MakeItemPhase(*dc, *view, *sheet, pos, item, phase, viewMode);
            if (!SelectPhaseObjects(*dc, *sheet, pass, pos, item, phase, drawing.objects)) {
                continue;
            }
            // Lives until the phase has gone through its meshes. With meshes A and B the order is
            // A phase 0, B phase 0, A phase 1, B phase 1, so a neighbour's phase 0 cannot cover
            // phase 1 of the same item.
            CShadowShift shadow(*view, phase == 1 && secondBrush != nullptr);
            MeshDrawRecord* records = DrawRecords();
            for (std::int32_t i = 0; i < m_nDrawRecordCount; ++i) {
                DrawMesh(drawing, records[i], shadow);
            }
        }
    }
    return 1;
}

void CCityMap::DrawMesh(const ItemPhase& phase, MeshDrawRecord& record, CShadowShift& shadow) {
    const MeshCacheEntry* entry = RecordEntry(record);
    if (entry == nullptr) {
        return;
    }
    // Code 0 is the ground of the mesh: its whole square, filled at the true position under the records.
    if (phase.code == 0 && phase.phase == 1 && phase.objects.brush != nullptr && m_nPointCapacity >= 4) {
        // The placement uses shift 0 because the side of 1250 is in whole map units, while record
        // coordinates need shift 3. The buffer must hold the square's four corners. The shift is
        // resumed at once, since the records of the same phase still need it.
        shadow.Suspend();
        FillMeshSquare(phase.dc, phase.view, CMeshPlacement(phase.view, record.originX, record.originY, 0),
                       CITY_MAP_MESH_SIDE, m_pPointBuffer);
        shadow.Resume();
    }
    MeshKind kind{};
    // Comes after the ground fill, so a loaded mesh without records of code 0 still gets its
    // ground.
    if (!GetMeshKind(entry, MESH_INFO_SIZE, m_nKindCount, GetDataSize(entry), phase.code, &kind)) {
        return;
    }
    switch (kind.letter) {
    case GEOMETRY_AREA:
        DrawAreas(phase, kind, record.originX, record.originY);
        break;
    case GEOMETRY_LINE:
        DrawLines(phase, kind, record.originX, record.originY);
        break;
    case GEOMETRY_MARK:
        DrawMarks(phase, kind, record.originX, record.originY);
        break;
    case GEOMETRY_TEXT:
        DrawTexts(phase, kind, record.originX, record.originY);
        break;
    default:
        break;
    }
}

// Origins are relative to the map centre, so adding the centre gives map coordinates; the sums are
// 64-bit so that they cannot overflow. Box values are eighths: with origin -500, centre 10000 and
// maxX 4000 the right edge is 9500 + 500 = 10000. A box that only touches the view counts as
// inside. Map y grows upwards, so top is the larger bound.
bool CCityMap::BoxInView(const CMapViewport& view, const ShortBox& box, std::int32_t originX,
                         std::int32_t originY) const {
    const std::int64_t baseX = static_cast<std::int64_t>(originX) + view.m_Center.x;
    const std::int64_t baseY = static_cast<std::int64_t>(originY) + view.m_Center.y;
    const MapRect& area = view.m_MapRect;
    return baseX + box.maxX / 8 >= area.left && baseX + box.minX / 8 <= area.right &&
           baseY + box.maxY / 8 >= area.bottom && baseY + box.minY / 8 <= area.top;
}

void CCityMap::DrawAreas(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                         std::int32_t originY) {
    // Shift 3 divides by 8, turning the records' eighths into map units.
    const CMeshPlacement place(phase.view, originX, originY, 3);
    CShortRecordReader records(kind);
    ShortArea area{};
    while (records.NextArea(area)) {
        if (!BoxInView(phase.view, area.box, originX, originY)) {
            continue;
        }
        // Asked for only after the box test, so records out of view cost no buffer. Without a
        // buffer just this area is left out and the reader goes on to the next.
        POINT* buffer = GetPointBuffer(area.vertexCount);
        if (buffer != nullptr) {
            DrawAreaRecord(phase.dc, phase.view, place, VertexPrecision::Fine, area, phase.objects.pen,
                           buffer);
        }
    }
}

void CCityMap::DrawLines(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                         std::int32_t originY) {
    const CMeshPlacement place(phase.view, originX, originY, 3);
    CShortRecordReader records(kind);
    ShortLine line{};
    while (records.NextLine(line)) {
        if (!BoxInView(phase.view, line.box, originX, originY)) {
            continue;
        }
        POINT* buffer = GetPointBuffer(line.pointCount);
        if (buffer == nullptr) {
            continue;
        }
        // The count returned here, not the record's own point count, tells DrawStyledLine how many
        // points to use.
        const int count = PlaceLineRecord(phase.view, place, VertexPrecision::Fine, line, buffer);
        DrawStyledLine(phase.dc, *m_pCommon, phase.view, buffer, count, phase.objects.penStyle,
                       phase.objects.penPattern);
    }
}

void CCityMap::DrawMarks(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                         std::int32_t originY) {
    POINT* buffer = m_pPointBuffer;
    if (buffer == nullptr || m_nPointCapacity < 1) {
        return;
    }
    const CMeshPlacement place(phase.view, originX, originY, 3);
    // Looked up once for the mesh, as it depends only on the item. Arrow codes draw their shape
    // from the heading and need no symbol.
    CSprite* symbol = IsArrowMarkCode(phase.code) ? nullptr : phase.sheet.GetSymbol(phase.pos, phase.item);
    CShortRecordReader records(kind);
    ShortMark mark{};
    while (records.NextMark(mark)) {
        const POINT flat = place.Flat(mark.x, mark.y);
        buffer[0] = flat;
        // A mark is a single point, so it is tested on the screen instead of by a box. PtInRect
        // leaves out the right and bottom edges.
        if (!PtInRect(&phase.view.m_ScreenRect, flat)) {
            continue;
        }
        const MapPoint at = place.Absolute(mark.x, mark.y);
        // With a label grid the first mark in a cell wins and later ones there are skipped; a
        // negative grid turns this thinning off.
        if (phase.grid >= 0 && phase.sheet.IsLabelCellUsed(phase.grid, &at) != 0) {
            continue;
        }
        if (IsArrowMarkCode(phase.code)) {
            // The first buffer point holds the mark's position, so the arrow gets the rest and a
            // capacity one smaller.
            DrawArrowMark(phase.dc, phase.view, flat, mark.heading, buffer + 1, m_nPointCapacity - 1);
        } else if (symbol != nullptr) {
            DrawMarkSymbol(phase.dc, phase.sheet, *symbol, WarpForLabel(phase.view, flat));
        }
        if (phase.grid >= 0) {
            phase.sheet.MarkLabelCell(phase.grid, &at);
        }
    }
}

void CCityMap::DrawTexts(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX,
                         std::int32_t originY) {
    const CMeshPlacement place(phase.view, originX, originY, 3);
    const TextLabelStyle style = LabelStyleOf(phase);
    CShortRecordReader records(kind);
    ShortText text{};
    while (records.NextText(text)) {
        // Each text goes with two positions, the flat screen point and the absolute map point. No
        // view test is made here before the call.
        DrawTextLabel(*this, phase.dc, phase.view, style, place.Flat(text.x, text.y),
                      place.Absolute(text.x, text.y), text.text, text.byteLength);
    }
}
