// CDeliveryMap: the delivery maps, layer id 101: detailed maps kept as one small file per level-3 mesh,
// grouped in one folder per first-level cell ("%s\W%s.MAP": 5339\W53394567.MAP). A mesh without a file has
// no delivery map. A file holds one mesh block: 100 mesh-info records of 7 bytes, then the step-coded records
// of map/step_coded_records.h (areas, lines and texts with a name and its katakana reading).
//
// The layer has no frame of its own: every DrawMap takes the lock, requests the meshes around the view (one
// mesh more on every side), draws one pass, releases the meshes it did not request and gives the lock back.
// It selects its drawing objects itself and draws its texts outlined, as stored or romanised.
#pragma once

#include "map/mesh_layer.h"
#include "map/unusable_files.h"
#include "platform/base/cstring.h"

#include <cstdint>

class CDC;
class CLayerInfo;
class CMapViewport;
class CMeshPlacement;
struct StepText;

constexpr int LAYER_DELIVERY_MAP = 101;

// Label modes of DrawMap.
constexpr int DELIVERY_LABEL_NAMES = 0;
constexpr int DELIVERY_LABEL_ROMAJI = 1;

class CDeliveryMap : public CMeshLayer {
public:
    // Opens nothing: the folder (relative to the application folder) and the pattern with two "%s", the
    // cell's four digits and the mesh code, are kept for the loads.
    CDeliveryMap(CNaviCommon* common, const CString& folder, const CString& pattern);
    ~CDeliveryMap() override;

    // Draws one pass ("*": every pass) of the meshes around the view under the layer's own lock. Texts are
    // the stored names in label mode 0, the romanised readings in label mode 1 (any other mode shows the
    // names). 0 when the style record does not list the layer (nothing is touched), else 1.
    int DrawMap(CDC* dc, CMapViewport* view, CLayerInfo* sheet, int viewMode, int labelMode, char pass);

    // MESH_LOADED; MESH_READ_ERROR when the mesh has no file, or its file cannot be read or holds no more
    // than its mesh-info records; MESH_OUT_OF_MEMORY; MESH_WRONG_TOKEN. The entry's size field holds the
    // size of pData.
    int LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) override;

private:
    struct MeshRange;
    struct ItemPhase;
    CString MeshFilePath(std::uint32_t meshCode) const;
    // Forgets the unusable files of meshes outside the range, so they are tried again when they come back.
    void ForgetUnusableOutside(const MeshRange& range);
    // One phase of one item over every mesh of the range, with the phase's objects selected.
    void DrawItemPhase(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const MeshRange& range,
                       const ItemPhase& what);
    void DrawMesh(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const MeshCacheEntry& entry,
                  std::int32_t originX, std::int32_t originY, const ItemPhase& what);
    void DrawLabelText(CDC* dc, const CMapViewport& view, CLayerInfo* sheet, const StepText& text,
                       const CMeshPlacement& place, const ItemPhase& what);

    CString m_strFolder;
    CString m_strPattern;
    std::uint32_t m_dwFrameToken = 0;
    CUnusableFiles m_UnusableMeshes; // meshes in range whose file is missing or damaged
};
