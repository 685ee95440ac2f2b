// CDeliveryMap: construction and loading of the mesh files.
#include "map/delivery_map.h"

#include "common/navi_common.h"
#include "map/step_coded_records.h"
#include "map/step_mesh_block.h"
#include "platform/files/cfile.h"

CDeliveryMap::CDeliveryMap(CNaviCommon* common, const CString& folder, const CString& pattern)
    : m_strFolder(folder), m_strPattern(pattern) {
    m_pCommon = common;
    m_nItemKindCount = STEP_MAP_KIND_COUNT;
}

CDeliveryMap::~CDeliveryMap() = default;

CString CDeliveryMap::MeshFilePath(std::uint32_t meshCode) const {
    CString cell;
    cell.Format(u"%d", meshCode / 10000);
    CString mesh;
    mesh.Format(u"%d", meshCode);
    CString name;
    name.Format(m_strPattern, cell, mesh);
    return m_pCommon->ExpandPath(name, m_strFolder);
}

int CDeliveryMap::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    // Most meshes have no delivery map: their missing files are not looked for again while in view.
    CFile file;
    const int opened =
        OpenStepMapFile(file, m_UnusableMeshes, meshCode, [&] { return MeshFilePath(meshCode); });
    if (opened != MESH_LOADED) {
        return opened;
    }
    InitEntry(entry, meshCode, 0, token);
    std::uint64_t length = 0;
    try {
        length = file.GetLength();
    } catch (CFileException& e) {
        e.Delete();
    }
    // A file no longer than its mesh-info records is damaged (it holds no data), as is one that cannot
    // supply its bytes.
    const int result = ReadStepMeshBlock(file, 0, length, length, entry, m_pCommon, u"CDeliveryMap");
    if (result == MESH_READ_ERROR) {
        m_UnusableMeshes.Add(meshCode);
    }
    return result;
}
