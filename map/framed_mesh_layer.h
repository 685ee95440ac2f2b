// The frame protocol of the map layers that draw the meshes of the view from draw records: PrepareDraw
// takes the lock for the whole frame and lays out one record per mesh in view, DrawMap draws each pass from
// the records, EndDraw releases the meshes the frame did not request and gives the lock back. The single-file
// vector maps and the building map share it.
#pragma once

#include "map/mesh_layer.h"
#include "map/vector_map_records.h"

#include <cstddef>
#include <cstdint>

class CLayerInfo;
class CMapViewport;

// One mesh of the view in a frame, kept in the base's draw-record array in view order (rows south to north,
// inside a row columns west to east).
struct MeshDrawRecord {
    // The part of the mesh's square inside the view's map rectangle, from the mesh's south-west corner in
    // the units of the layer's records (map units; halves of a map unit for the building map).
    std::int32_t clipLeft;
    std::int32_t clipTop;
    std::int32_t clipRight;
    std::int32_t clipBottom;
    // The mesh's south-west corner relative to the map centre, in map units.
    std::int32_t originX;
    std::int32_t originY;
    std::uint32_t meshCode;
    // The mesh's cache entry, by its index in the cache table, once loaded in this frame; -1 before. An
    // index rather than a pointer: the table may move or be emptied by a later load that runs out of memory.
    std::int32_t entryIndex;
};

// Whether a record's bounding box (in the record units of the draw record) meets the visible part of its
// mesh; edges count as inside.
inline bool BoxInClip(const ShortBox& box, const MeshDrawRecord& record) {
    return box.maxX >= record.clipLeft && box.minX <= record.clipRight && box.maxY >= record.clipBottom &&
           box.minY <= record.clipTop;
}

class CFramedMeshLayer : public CMeshLayer {
public:
    int GetLayerPosition() const { return m_nLayerPosition; }
    int GetDrawRecordCount() const { return m_nDrawRecordCount; }
    const MeshDrawRecord* GetDrawRecords() const { return DrawRecords(); }

protected:
    // Takes the lock for the frame, finds the layer's place in the style record and, when it is listed,
    // requests every mesh of the view at the mesh level (squares of meshSide map units) and lays out the
    // draw records, their clip rectangles in clipScale record units per map unit. 0 prepared; 1 prepared,
    // but a mesh of the view is missing from the layer's data; 2 the layer is not in the record (nothing
    // requested). When the draw records cannot be allocated the frame has none.
    int PrepareFrame(CMapViewport* view, CLayerInfo* sheet, int layerId, int meshLevel, std::int32_t meshSide,
                     int clipScale = 1);
    // Frees the meshes the frame did not request and gives the lock back. Result 0.
    int EndFrame();
    // The frame of a layer whose one block stays cached between frames: no mesh is requested and no draw
    // record laid out. BeginFrame takes the lock and finds the layer's place in the style record; false
    // when the record does not list the layer. LeaveFrame gives the lock back and releases nothing.
    bool BeginFrame(CLayerInfo* sheet, int layerId);
    void LeaveFrame();
    // The record's loaded entry, looked up in the cache at most once per frame while it stays valid; null
    // when the mesh cannot be loaded.
    MeshCacheEntry* RecordEntry(MeshDrawRecord& record);
    MeshDrawRecord* DrawRecords() const { return static_cast<MeshDrawRecord*>(m_pDrawRecords); }
    // Whether the layer's data lacks a mesh (PrepareFrame then answers 1). By default nothing is missing.
    virtual bool IsMeshMissing(std::uint32_t /*meshCode*/) const { return false; }

    // The frame, set by PrepareFrame.
    std::int32_t m_nLayerPosition = -1; // in the current style record; -1 when not listed
    std::uint32_t m_dwCenterMesh = 0;   // mesh holding the map centre
    std::int32_t m_nCenterOffsetX = 0;  // the map centre inside it, from its south-west corner
    std::int32_t m_nCenterOffsetY = 0;
    std::int32_t m_nFirstColumn = 0; // offsets from the centre mesh of the south-western mesh of the view
    std::int32_t m_nFirstRow = 0;
    std::int32_t m_nLastColumn = 0; // and of the north-eastern
    std::int32_t m_nLastRow = 0;
    std::uint32_t m_dwFrameToken = 0;
    std::int32_t m_nDrawRecordCount = 0;

private:
    std::size_t m_nDrawRecordCapacity = 0;
};
