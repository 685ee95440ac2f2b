// CWideScaleMapLayer: what the middle and top map layers share. Both draw the wide scales from single-file
// vector maps whose records hold 32-bit coordinates in whole map units (map/vector_map_records.h), with the
// same drawing objects per pass, the same two phases and the same drawing of areas, lines and texts. They
// differ in where the records lie: the middle map's in first-level meshes, relative to each mesh's corner;
// the top map's in one block, in absolute map units.
#pragma once

#include "map/vector_map_file.h"
#include "map/vector_map_items.h"

class CDC;

class CWideScaleMapLayer : public CSingleFileMapLayer {
public:
    ~CWideScaleMapLayer() override = default;

    // Draws the items of one pass ("PLplMmCc"): every item's phase 0 with its second pen and brush, then
    // every item's phase 1 with its first pen, brush and font, drawn 2 pixels up and left when the item has
    // a second brush. Texts have no phase 0; marks take only the phase's pen. "*" draws every item in both
    // phases with the objects already selected. The label mode is not read. Result 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode, char pass);

protected:
    // secondLetters: besides "P" and "L", "T" marks areas and "l" lines.
    CWideScaleMapLayer(CNaviCommon* common, const CString& path, const VectorMapForm& form,
                       bool secondLetters);

    using ItemPhase = StyleItemPhase;
    // Draws an item's phase over the blocks of records of the frame.
    virtual void DrawItemBlocks(const ItemPhase& phase) = 0;
    // Draws an item's records of one loaded block; a record point (x, y) lies at (x + originX, y + originY)
    // from the map centre.
    void DrawBlock(const ItemPhase& phase, const MeshCacheEntry& entry, std::int32_t originX,
                   std::int32_t originY);

private:
    // Selects the objects of an item's phase for the pass; false when the phase has nothing to draw.
    bool SelectPhaseObjects(char pass, ItemPhase& phase);
    void DrawAreas(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    void DrawLines(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);
    void DrawTexts(const ItemPhase& phase, const MeshKind& kind, std::int32_t originX, std::int32_t originY);

    bool m_bSecondLetters;
};
