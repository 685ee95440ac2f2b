/*
 * Draws the one block that holds the whole map, fetching it from the cache with the frame's token.
 */
#include "map/top_map.h"

#include "map/layer_info.h"
#include "map/map_viewport.h"

CTopMap::CTopMap(CNaviCommon* common, const CString& path)
    : CWideScaleMapLayer(common, path, TOP_MAP_FORM, true) {}

int CTopMap::PrepareDraw(CMapViewport* /*view*/, CLayerInfo* sheet) {
    return BeginFrame(sheet, LAYER_TOP_MAP) ? 0 : 1;
}

int CTopMap::EndDraw() {
    LeaveFrame();
    return 0;
}

void CTopMap::DrawItemBlocks(const ItemPhase& phase) {
    const MeshCacheEntry* block = GetMeshData(TOP_MAP_BLOCK_KEY, m_dwFrameToken);
    if (block != nullptr) {
        // Absolute coordinates: the origin of every record point is the map centre's opposite.
        const MapPoint& centre = phase.view.m_Center;
        // With the centre at x = 500000 the origin is -500000, so a record at 500100 lies 100
        // units from the centre. INT32_MIN has no 32-bit opposite, hence the 64-bit negation and
        // the saturation.
        DrawBlock(phase, *block, SaturateToInt32(-static_cast<std::int64_t>(centre.x)),
                  SaturateToInt32(-static_cast<std::int64_t>(centre.y)));
    }
}
