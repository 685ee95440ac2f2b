/*
 * Draws a layer of vector map data, mesh by mesh, in the style of a layer sheet. DrawMap walks the
 * sheet's items and their phases, selects the drawing objects for each, and passes the frame's
 * mesh records to DrawMesh. That fills the mesh's ground where needed, finds the records of the
 * item's code and hands them to the routine for areas, lines, marks or texts. These place mesh
 * coordinates on the screen through a shared point buffer, so its contents last only until the
 * next record. PrepareDraw and EndDraw pass the start and end of a frame to the base class.
 */
#include "map/base_map.h"

#include "common/navi_common.h"
#include "common/sprite.h"
#include "map/item_phases.h"
#include "map/kept_draw_objects.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"
#include "map/vector_map_drawing.h"

namespace {

// Marks above this flat screen row are not drawn in bird's-eye view.
constexpr int BIRDS_EYE_MARK_TOP = -10;

// Mesh coordinates grow upwards, so clipBottom is the smaller y. Points on the edge count as
// inside.
bool PointInClip(std::int32_t x, std::int32_t y, const MeshDrawRecord& record) {
    return x >= record.clipLeft && x <= record.clipRight && y >= record.clipBottom && y <= record.clipTop;
}

} // namespace

// One phase of one style item while it is drawn over the meshes of the view, with the caller's fill flag.
struct CBaseMap::ItemPhase : StyleItemPhase {
    int fillFlag;
};

CBaseMap::CBaseMap(CNaviCommon* common, const CString& path)
    : CSingleFileMapLayer(common, path, BASE_MAP_FORM) {}

int CBaseMap::PrepareDraw(CMapViewport* view, CLayerInfo* sheet, int layerId) {
    return PrepareFrame(view, sheet, layerId, BASE_MAP_MESH_LEVEL, BASE_MAP_MESH_SIDE);
}

int CBaseMap::EndDraw() {
    return EndFrame();
}

int CBaseMap::DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int /*labelMode*/,
                      char pass, int fillFlag) {
    // SelectStockObject returns the object it displaces, so this holds the caller's pen, brush and
    // font.
    const CKeptDrawObjects kept(dc, dc->SelectStockObject(NULL_PEN), dc->SelectStockObject(NULL_BRUSH),
                                dc->SelectStockObject(SYSTEM_FONT));
    const int pos = m_nLayerPosition;
    // Meshes form the inner loop: one phase of an item is finished across the whole view before
    // the next begins, so its neighbours' later phases lie over it at mesh borders too.
    ForEachItemPhase(*sheet, pos, pass, [&](int item, int phase) {
        ItemPhase drawing{MakeItemPhase(*dc, *view, *sheet, pos, item, phase, viewMode), fillFlag};
        if (!SelectSheetObjects(*this, pass, drawing)) {
            // Leaves only this phase of this item; the walk goes on with the next.
            return;
        }
        CShadowShift shadow(*view, phase == 1 && sheet->GetSecondBrush(pos, item) != nullptr);
        MeshDrawRecord* records = DrawRecords();
        for (std::int32_t i = 0; i < m_nDrawRecordCount; ++i) {
            DrawMesh(drawing, records[i], shadow);
        }
    });
    return 1;
}

void CBaseMap::DrawMesh(const ItemPhase& phase, MeshDrawRecord& record, CShadowShift& shadow) {
    const MeshCacheEntry* entry = RecordEntry(record);
    // Code 0 is the ground of the mesh: its whole square, at the true position. A mesh that cannot be
    // loaded gets it in phase 0 when the caller asks for the fill; a loaded one under its records in phase 1.
    const bool fillSquare = phase.code == 0 && phase.objects.brush != nullptr &&
                            (entry == nullptr ? phase.fillFlag == 1 && phase.phase == 0 : phase.phase == 1);
    if (fillSquare) {
        POINT* buffer = GetPointBuffer(4);
        // Without a buffer the ground is left out, but the records of the mesh are still drawn.
        if (buffer != nullptr) {
            shadow.Suspend();
            FillMeshSquare(phase.dc, phase.view,
                           CMeshPlacement(phase.view, record.originX, record.originY, 0), BASE_MAP_MESH_SIDE,
                           buffer);
            // The shift object is shared by all meshes of this phase, so it has to be in force
            // again for this mesh's records and for the meshes that follow.
            shadow.Resume();
        }
    }
    MeshKind kind{};
    // The null test comes first because the calls after it use the entry. A mesh without this code
    // ends here as well.
    if (entry == nullptr ||
        !GetMeshKind(entry, BASE_MESH_INFO_SIZE, m_nKindCount, GetDataSize(entry), phase.code, &kind)) {
        return;
    }
    switch (kind.letter) {
    case GEOMETRY_AREA:
        DrawAreas(phase, kind, record);
        break;
    case GEOMETRY_LINE:
        DrawLines(phase, kind, record);
        break;
    case GEOMETRY_MARK:
        DrawMarks(phase, kind, record);
        break;
    case GEOMETRY_TEXT:
        DrawTexts(phase, kind, record);
        break;
    default:
        break;
    }
}

void CBaseMap::DrawAreas(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record) {
    const CMeshPlacement place(phase.view, record.originX, record.originY, 0);
    CShortRecordReader records(kind);
    ShortArea area{};
    while (records.NextArea(area)) {
        // Testing the box first spares records outside the clip the placing of their vertices.
        if (!BoxInClip(area.box, record)) {
            continue;
        }
        POINT* buffer = GetPointBuffer(area.vertexCount);
        if (buffer != nullptr) {
            DrawAreaRecord(phase.dc, phase.view, place, VertexPrecision::Flat, area, phase.objects.pen,
                           buffer);
        }
    }
}

void CBaseMap::DrawLines(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record) {
    const CMeshPlacement place(phase.view, record.originX, record.originY, 0);
    CShortRecordReader records(kind);
    ShortLine line{};
    while (records.NextLine(line)) {
        if (!BoxInClip(line.box, record)) {
            continue;
        }
        POINT* buffer = GetPointBuffer(line.pointCount);
        if (buffer == nullptr) {
            continue;
        }
        // The count returned here, not line.pointCount, tells how many points of the buffer are to
        // be drawn.
        const int count = PlaceLineRecord(phase.view, place, VertexPrecision::Flat, line, buffer);
        DrawStyledLine(phase.dc, *m_pCommon, phase.view, buffer, count, phase.objects.penStyle,
                       phase.objects.penPattern);
    }
}

void CBaseMap::DrawMarks(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record) {
    POINT* buffer = m_pPointBuffer;
    // The buffer is used at its present size, not enlarged. One slot is the least needed, as the
    // mark's own position is written to slot 0.
    if (buffer == nullptr || m_nPointCapacity < 1) {
        return;
    }
    const CMeshPlacement place(phase.view, record.originX, record.originY, 0);
    CSprite* symbol = IsArrowMarkCode(phase.code) ? nullptr : phase.sheet.GetSymbol(phase.pos, phase.item);
    CShortRecordReader records(kind);
    ShortMark mark{};
    while (records.NextMark(mark)) {
        const MapPoint at = place.Absolute(mark.x, mark.y);
        // A mark with a label cell is kept to the frame's grid; one without, to the view.
        if (phase.grid < 0 ? !PointInClip(mark.x, mark.y, record)
                           : phase.sheet.IsLabelCellUsed(phase.grid, &at) != 0) {
            continue;
        }
        const POINT flat = place.Flat(mark.x, mark.y);
        buffer[0] = flat;
        // A row of -11 is skipped and -10 still drawn. The test precedes MarkLabelCell, so a mark
        // that is not drawn takes no cell.
        if (phase.view.IsBirdsEye() && flat.y < BIRDS_EYE_MARK_TOP) {
            continue;
        }
        if (IsArrowMarkCode(phase.code)) {
            // The arrow gets the slots after the first, and the capacity is lowered by one to
            // match.
            DrawArrowMark(phase.dc, phase.view, flat, mark.heading, buffer + 1, m_nPointCapacity - 1);
        } else if (symbol != nullptr) {
            DrawMarkSymbol(phase.dc, phase.sheet, *symbol, WarpForLabel(phase.view, flat));
        }
        // Marking the cell makes later marks that fall into it drop out at the test above, which
        // thins crowded marks.
        if (phase.grid >= 0) {
            phase.sheet.MarkLabelCell(phase.grid, &at);
        }
    }
}

void CBaseMap::DrawTexts(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record) {
    const CMeshPlacement place(phase.view, record.originX, record.originY, 0);
    // The style depends on the phase alone, so it is worked out once for all texts of the mesh.
    const TextLabelStyle style = LabelStyleOf(phase);
    CShortRecordReader records(kind);
    ShortText text{};
    while (records.NextText(text)) {
        // Only the anchor point is tested: a label anchored outside the clip is left out even if
        // its letters would reach in.
        if (PointInClip(text.x, text.y, record)) {
            DrawTextLabel(*this, phase.dc, phase.view, style, place.Flat(text.x, text.y),
                          place.Absolute(text.x, text.y), text.text, text.byteLength);
        }
    }
}
