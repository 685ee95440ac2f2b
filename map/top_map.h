// CTopMap: the top map layer (layer id 4), the map of the widest scales from one single-file vector map
// ("map_data\japanall.mw2" by default) that holds the whole map in one block: the layer reads the block of
// the first directory entry, whatever its mesh code, and keeps it cached for its whole life. Its records
// hold 32-bit absolute map coordinates; besides "P" and "L", "T" marks areas and "l" lines.
#pragma once

#include "map/wide_scale_map.h"

constexpr VectorMapForm TOP_MAP_FORM{MESH_INFO_SIZE, u"CTopMap", true};
// The block's key in the mesh cache. Not a mesh code of any level, and not 0, which marks a free entry.
constexpr std::uint32_t TOP_MAP_BLOCK_KEY = 0xFFFFFFFFu;

class CTopMap : public CWideScaleMapLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read.
    CTopMap(CNaviCommon* common, const CString& path);
    ~CTopMap() override = default;

    // Locks the layer for the frame. 0 prepared; 1 the current style record does not list layer id 4. No
    // mesh is requested: the block stays cached between frames.
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet);
    // Unlocks, releasing nothing. Result 0.
    int EndDraw();

protected:
    // The block, loaded by the first item that needs it. When it cannot be loaded (a file without a
    // directory entry, an empty or damaged block) the cache keeps the failure and nothing is drawn.
    void DrawItemBlocks(const ItemPhase& phase) override;
};
