// CCityMap: the city map layer (layer id 1), the detailed areas, lines, marks and labels of built-up
// districts, from the single-file vector map "map_data\city.map". Its meshes are level-4 meshes of 1250 x
// 1250 map units; its records hold 16-bit coordinates in eighths of a map unit.
//
// Where every mesh of the view is in the file the city map stands in for the base map: PrepareDraw answers
// 0 and the engine facade leaves the base map layers out of that frame.
#pragma once

#include "map/vector_map_file.h"
#include "map/vector_map_items.h"

class CDC;

constexpr VectorMapForm CITY_MAP_FORM{MESH_INFO_SIZE, u"CCityMap", false};
constexpr int CITY_MAP_MESH_LEVEL = 4;
constexpr std::int32_t CITY_MAP_MESH_SIDE = 1250;

class CCityMap : public CSingleFileMapLayer {
public:
    // Opens the map file; throws CUserException when it cannot be opened or its directory read.
    CCityMap(CNaviCommon* common, const CString& path);
    ~CCityMap() override = default;

    // Locks the layer for the frame and requests the meshes of the view. 0 every mesh of the view is in the
    // file; 1 some mesh is not; 2 the current style record does not list layer id 1.
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet);
    // Draws the items of one pass ("PLplMmCc", or "*" for every item), each in phase 0 (second pen and
    // brush, only for an item that has one of them) and then phase 1 (first pen, brush and font, shifted
    // 2 pixels up and left when the item has a second brush). The label mode is not read. Result 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode, char pass);
    // Releases the meshes the frame did not request and unlocks. Result 0.
    int EndDraw();

private:
    // Selects the objects of an item's phase for the pass; false when the phase has nothing to draw.
    static bool SelectPhaseObjects(CDC& dc, CLayerInfo& sheet, char pass, int pos, int item, int phase,
                                   PhaseObjects& objects);
    using ItemPhase = StyleItemPhase;
    void DrawMesh(const ItemPhase& phase, MeshDrawRecord& record, CShadowShift& shadow);
    void DrawAreas(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    void DrawLines(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    void DrawMarks(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    void DrawTexts(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    // Whether a record's box, in whole map units, meets the view's map rectangle.
    bool BoxInView(const CMapViewport& view, const ShortBox& box, std::int32_t originX,
                   std::int32_t originY) const;
};
