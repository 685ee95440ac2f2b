// CBuildMap: building outlines and footprints, layer id 5.
//
// The data is split into one file per first-level cell (80000 x 80000 map units), named by the file-name
// pattern with the cell's four digits ("D%s.MAP": D5339.MAP) in the layer's folder. A file holds an 80-byte
// header, a slot table of 6400 16-byte slots, one per level-3 mesh of the cell ({i32 block offset, i32
// block size, 8 spare bytes}), and the mesh blocks of the meshes that have buildings: 100 mesh-info records
// of 7 bytes, then the step-coded records of map/step_coded_records.h. The slot of mesh YYXXyxVU is
// (y x 8 + x) x 100 + V x 10 + U.
//
// Per frame: PrepareDraw (takes the lock for the frame and requests the meshes in view), DrawMap for each
// pass, EndDraw (releases the meshes no longer in view and gives the lock back). Each load opens, reads and
// closes the cell's file; a cell whose file cannot be used is not tried again within the frame.
#pragma once

#include "map/framed_mesh_layer.h"
#include "map/unusable_files.h"
#include "platform/base/cstring.h"

#include <cstdint>

class CDC;
class CFile;
class CLayerInfo;
class CMapViewport;

constexpr int LAYER_BUILD_MAP = 5;

constexpr std::uint32_t BUILD_FILE_HEADER_SIZE = 80;
constexpr std::uint32_t BUILD_SLOT_SIZE = 16;
constexpr std::uint32_t BUILD_SLOT_COUNT = 6400;

class CBuildMap : public CFramedMeshLayer {
public:
    // Opens nothing: the folder (relative to the application folder) and the pattern with one "%s" for the
    // cell's four digits are kept for the loads.
    CBuildMap(CNaviCommon* common, const CString& folder, const CString& pattern);
    ~CBuildMap() override;

    // MESH_LOADED; MESH_NOT_IN_FILE for a mesh whose slot holds no buildings (no buffers are kept);
    // MESH_READ_ERROR when the cell's file is missing, damaged or cannot supply the block;
    // MESH_OUT_OF_MEMORY; MESH_WRONG_TOKEN.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;

    // Takes the lock for the frame (in every case), then requests the meshes in view and prepares their
    // draw records. 0; 1 when the style record does not list the layer (nothing is requested).
    int PrepareDraw(CMapViewport* view, CLayerInfo* sheet);
    // Draws one pass ("*": every pass): each item's phase 0 with its second objects, then each item's phase
    // 1 with its first objects, 2 pixels left of and above phase 0 when the item has a second brush. The
    // label mode is not used. Result 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode, char pass);
    // Releases the meshes the frame did not request and gives the lock back. Result 0.
    int EndDraw();

    // Slot of a level-3 mesh in its cell's slot table; -1 for a code whose digits name no mesh of a cell.
    static int GetSlotIndex(std::uint32_t meshCode);

private:
    // Path of the file of the mesh's cell.
    CString CellFilePath(std::uint32_t meshCode) const;
    int ReadMeshBlock(CFile& file, std::uint32_t meshCode, MeshCacheEntry* entry);
    void DrawItem(CDC* dc, const CMapViewport& view, bool birdsEye, int itemCode);
    void DrawMesh(CDC* dc, const CMapViewport& view, bool birdsEye, const MeshDrawRecord& record,
                  const MeshCacheEntry& entry, int itemCode);

    CString m_strFolder;
    CString m_strPattern;
    CUnusableFiles m_UnusableCells; // cells whose file could not be used in this frame
};
