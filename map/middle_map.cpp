#include "map/middle_map.h"

#include "map/vector_map_drawing.h"

CMiddleMap::CMiddleMap(CNaviCommon* common, const CString& path)
    : CWideScaleMapLayer(common, path, MIDDLE_MAP_FORM, false) {}

int CMiddleMap::PrepareDraw(CMapViewport* view, CLayerInfo* sheet) {
    // Meshes missing from the file are not this layer's concern: they get the fill square.
    return PrepareFrame(view, sheet, LAYER_MIDDLE_MAP, MIDDLE_MAP_MESH_LEVEL, MIDDLE_MAP_MESH_SIDE) == 2 ? 1
                                                                                                         : 0;
}

int CMiddleMap::EndDraw() {
    return EndFrame();
}

void CMiddleMap::DrawItemBlocks(const ItemPhase& phase) {
    MeshDrawRecord* records = DrawRecords();
    for (std::int32_t i = 0; i < m_nDrawRecordCount; ++i) {
        MeshDrawRecord& record = records[i];
        const MeshCacheEntry* entry = RecordEntry(record);
        if (entry != nullptr) {
            DrawBlock(phase, *entry, record.originX, record.originY);
            continue;
        }
        // Only an area pass selects a brush in phase 0, the item's second one.
        if (phase.code == 0 && phase.phase == 0 && phase.objects.brush != nullptr) {
            POINT* buffer = GetPointBuffer(4);
            if (buffer != nullptr) {
                FillMeshSquare(phase.dc, phase.view,
                               CMeshPlacement(phase.view, record.originX, record.originY, 0),
                               MIDDLE_MAP_MESH_SIDE, buffer);
            }
        }
    }
}
