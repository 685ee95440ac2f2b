// The frame protocol of the layers drawn from draw records: the meshes of the view, their records and the
// entries the records keep through the frame; or, for a layer of one cached block, only the lock and the
// layer's place in the style record.
#include "map/framed_mesh_layer.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/layer_info.h"
#include "map/map_viewport.h"

#include <algorithm>

bool CFramedMeshLayer::BeginFrame(CLayerInfo* sheet, int layerId) {
    m_dwFrameToken = Lock();
    m_nDrawRecordCount = 0;
    m_nLayerPosition = sheet->GetLayerPosition(layerId);
    if (m_nLayerPosition < 0) {
        m_nLayerPosition = -1;
        return false;
    }
    GetPointBuffer(100);
    return true;
}

void CFramedMeshLayer::LeaveFrame() {
    m_nDrawRecordCount = 0;
    Unlock(m_dwFrameToken);
}

int CFramedMeshLayer::PrepareFrame(CMapViewport* view, CLayerInfo* sheet, int layerId, int meshLevel,
                                   std::int32_t meshSide, int clipScale) {
    if (!BeginFrame(sheet, layerId)) {
        return 2; // nothing requested: the frame's end releases every mesh of the layer
    }
    GetVisibleMeshRange(view, meshLevel, &m_dwCenterMesh, &m_nCenterOffsetX, &m_nCenterOffsetY,
                        &m_nFirstColumn, &m_nFirstRow, &m_nLastColumn, &m_nLastRow, 0, 0, 0, 0);

    bool missing = false;
    for (std::int32_t row = m_nFirstRow; row <= m_nLastRow; ++row) {
        for (std::int32_t column = m_nFirstColumn; column <= m_nLastColumn; ++column) {
            const std::uint32_t code = m_pCommon->MoveMeshCode(m_dwCenterMesh, column, row, meshLevel);
            RequestMesh(code, m_dwFrameToken);
            if (IsMeshMissing(code)) {
                missing = true;
            }
        }
    }

    const std::int64_t columns = static_cast<std::int64_t>(m_nLastColumn) - m_nFirstColumn + 1;
    const std::int64_t rows = static_cast<std::int64_t>(m_nLastRow) - m_nFirstRow + 1;
    const std::int64_t count = columns > 0 && rows > 0 ? columns * rows : 0;
    const auto bytes = static_cast<std::size_t>(count) * sizeof(MeshDrawRecord);
    if (bytes > m_nDrawRecordCapacity) {
        void* grown = ResizeBlock(m_pDrawRecords, 0, bytes);
        if (grown == nullptr) {
            return missing ? 1 : 0; // no records: this frame draws nothing
        }
        m_pDrawRecords = grown;
        m_nDrawRecordCapacity = bytes;
    }

    // Each mesh's square cut to the view's map rectangle, in the mesh's own coordinates and record units.
    const MapRect& area = view->m_MapRect;
    const auto inRecordUnits = [clipScale](std::int64_t mapUnits) {
        return SaturateToInt32(mapUnits * clipScale);
    };
    MeshDrawRecord* record = DrawRecords();
    for (std::int32_t row = m_nFirstRow; row <= m_nLastRow; ++row) {
        for (std::int32_t column = m_nFirstColumn; column <= m_nLastColumn; ++column, ++record) {
            const std::int64_t originX = static_cast<std::int64_t>(column) * meshSide - m_nCenterOffsetX;
            const std::int64_t originY = static_cast<std::int64_t>(row) * meshSide - m_nCenterOffsetY;
            const std::int64_t left = view->m_Center.x + originX;
            const std::int64_t bottom = view->m_Center.y + originY;
            record->clipLeft = inRecordUnits(std::max<std::int64_t>(left, area.left) - left);
            record->clipRight = inRecordUnits(std::min<std::int64_t>(left + meshSide, area.right) - left);
            record->clipBottom = inRecordUnits(std::max<std::int64_t>(bottom, area.bottom) - bottom);
            record->clipTop = inRecordUnits(std::min<std::int64_t>(bottom + meshSide, area.top) - bottom);
            record->originX = SaturateToInt32(originX);
            record->originY = SaturateToInt32(originY);
            record->meshCode = m_pCommon->MoveMeshCode(m_dwCenterMesh, column, row, meshLevel);
            record->entryIndex = -1;
        }
    }
    m_nDrawRecordCount = static_cast<std::int32_t>(count);
    return missing ? 1 : 0;
}

int CFramedMeshLayer::EndFrame() {
    ReleaseUnused(m_dwFrameToken);
    LeaveFrame();
    return 0;
}

MeshCacheEntry* CFramedMeshLayer::RecordEntry(MeshDrawRecord& record) {
    // The kept entry holds while it is still this mesh's loaded entry; a load that ran out of memory may
    // have emptied it since.
    if (record.entryIndex >= 0 && record.entryIndex < m_nEntryCount) {
        MeshCacheEntry& kept = m_pEntries[record.entryIndex];
        if (kept.meshCode == record.meshCode && kept.pData != nullptr) {
            return &kept;
        }
    }
    MeshCacheEntry* entry = GetMeshData(record.meshCode, m_dwFrameToken);
    record.entryIndex = entry != nullptr ? static_cast<std::int32_t>(entry - m_pEntries) : -1;
    return entry;
}
