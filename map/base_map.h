// CBaseMap: the base map layer, the detailed vector map of second-level meshes (10000 x 10000 map units)
// from a single-file vector map whose mesh-info records are 9 bytes wide and whose records hold 16-bit
// coordinates in map units. The engine facade keeps two instances, layer ids 2 and 32, each with a file of
// its own; the id given to PrepareDraw chooses the instance's place in the style record.
#pragma once

#include "map/vector_map_file.h"
#include "map/vector_map_items.h"

class CDC;

constexpr VectorMapForm BASE_MAP_FORM{BASE_MESH_INFO_SIZE, u"CBaseMap", false};
constexpr int BASE_MAP_MESH_LEVEL = 2;
constexpr std::int32_t BASE_MAP_MESH_SIDE = 10000;

class CBaseMap : public CSingleFileMapLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read (always
    // for an empty path).
    CBaseMap(CNaviCommon* common, const CString& path);
    ~CBaseMap() override = default;

    // Locks the layer for the frame and requests the meshes of the view for the layer id (2 or 32).
    // 0 prepared; 1 some mesh of the view is not in the file; 2 the style record does not list the id.
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet, int layerId);
    // Draws the items of one pass: every item's phase 0 (second pen and brush), then every item's phase 1
    // (first pen, brush and font, shifted 2 pixels up and left when the item has a second brush). With the
    // fill flag 1 an item of code 0 fills the squares of meshes that cannot be loaded in phase 0. The
    // label mode is not read. Result 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode, char pass,
                int fillFlag);
    // Releases the meshes the frame did not request and unlocks. Result 0.
    int EndDraw();

private:
    struct ItemPhase;
    void DrawMesh(const ItemPhase& phase, MeshDrawRecord& record, CShadowShift& shadow);
    void DrawAreas(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record);
    void DrawLines(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record);
    void DrawMarks(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record);
    void DrawTexts(const ItemPhase& phase, const MeshKind& kind, const MeshDrawRecord& record);
};
