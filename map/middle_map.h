// CMiddleMap: the middle map layer (layer id 3), the vector map of the middle scales from one single-file
// vector map ("map_data\japanall.mw1" by default) whose meshes are first-level meshes of 80000 x 80000 map
// units and whose records hold 32-bit coordinates from their mesh's south-west corner.
//
// The engine facade draws it where the base map has no data. A mesh of the view that cannot be loaded is
// covered by its whole square, filled in phase 0 of the item of code 0 with that item's second pen and
// brush (the sea, as a rule); a loaded mesh gets no square.
#pragma once

#include "map/wide_scale_map.h"

constexpr VectorMapForm MIDDLE_MAP_FORM{MESH_INFO_SIZE, u"CMiddleMap", false};
constexpr int MIDDLE_MAP_MESH_LEVEL = 1;
constexpr std::int32_t MIDDLE_MAP_MESH_SIDE = 80000;

class CMiddleMap : public CWideScaleMapLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read.
    CMiddleMap(CNaviCommon* common, const CString& path);
    ~CMiddleMap() override = default;

    // Locks the layer for the frame, requests the first-level meshes of the view and lays out their draw
    // records, south-west to north-east. 0 prepared; 1 the current style record does not list layer id 3
    // (nothing requested, so the frame's end releases every cached mesh).
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet);
    // Releases the meshes the frame did not request and unlocks. Result 0.
    int EndDraw();

protected:
    void DrawItemBlocks(const ItemPhase& phase) override;
};
