// CElevationGridLayer: the elevation file, its index, mesh loads and the height lookups.
#include "terrain/elevation_grid_layer.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"

#include <new>

CElevationGridLayer::CElevationGridLayer(CNaviCommon* common, const CString& path,
                                         const ElevationGridForm& form)
    : m_Form(form) {
    m_pCommon = common;
    m_MemoryDC.CreateCompatibleDC(nullptr);
    InitColorTable();
    if (OpenFile(path) == nullptr) {
        AfxThrowUserException();
    }
}

CElevationGridLayer::~CElevationGridLayer() {
    DeleteSurface(); // a frame left open
    if (m_File.IsOpen()) {
        CloseFile(&m_File);
    }
}

// ---- The file

CBoundedFile* CElevationGridLayer::OpenFile(const CString& path) {
    std::uint8_t count[4];
    if (!m_File.Open(path) || !m_File.ReadAt(ELEVATION_HEADER_SIZE, count, sizeof count)) {
        CloseFile(&m_File);
        return nullptr;
    }
    // The index must lie in the file: its count is checked against the file's length before anything is
    // allocated for it.
    const std::uint32_t entries = ReadUInt32Le(count);
    if (!m_File.Holds(ELEVATION_INDEX_START, entries, ELEVATION_INDEX_ENTRY_SIZE)) {
        CloseFile(&m_File);
        return nullptr;
    }
    try {
        std::vector<std::uint8_t> raw(std::size_t{entries} * ELEVATION_INDEX_ENTRY_SIZE);
        if (!m_File.ReadAt(ELEVATION_INDEX_START, raw.data(), raw.size())) {
            CloseFile(&m_File);
            return nullptr;
        }
        m_Index.clear();
        m_Index.reserve(entries);
        for (std::size_t at = 0; at < raw.size(); at += ELEVATION_INDEX_ENTRY_SIZE) {
            m_Index.push_back(ElevationIndexEntry{ReadUInt32Le(&raw[at]), ReadUInt32Le(&raw[at + 4])});
        }
    } catch (std::bad_alloc&) {
        CloseFile(&m_File);
        return nullptr;
    }
    return &m_File;
}

void CElevationGridLayer::CloseFile(CBoundedFile* file) {
    if (file != nullptr) {
        file->Close();
    }
    m_Index.clear();
    m_Index.shrink_to_fit();
}

std::int32_t CElevationGridLayer::FindMesh(std::uint32_t meshCode) const {
    if (m_Index.empty()) {
        return -1;
    }
    // Lower bound: the first entry whose code is not below the one sought.
    std::size_t lo = 0;
    std::size_t hi = m_Index.size() - 1;
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (m_Index[mid].meshCode < meshCode) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return m_Index[lo].meshCode == meshCode ? static_cast<std::int32_t>(lo) : -1;
}

int CElevationGridLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    const std::int32_t index = FindMesh(meshCode);
    if (index < 0) {
        return MESH_NOT_IN_FILE;
    }
    InitEntry(entry, meshCode, index, token);
    const std::size_t blockBytes = m_Form.BlockBytes();
    // A block the file cannot hold whole is a read error, found before anything is allocated for it.
    const std::int64_t offset = m_Index[static_cast<std::size_t>(index)].offset;
    if (!m_File.Holds(offset, 1, blockBytes)) {
        return MESH_READ_ERROR;
    }
    entry->pData = AllocateBlock(blockBytes);
    if (entry->pData == nullptr) {
        return MESH_OUT_OF_MEMORY;
    }
    if (!m_File.ReadAt(offset, entry->pData, blockBytes)) {
        return MESH_READ_ERROR; // the cache frees the entry with its block
    }
    return MESH_LOADED;
}

std::uint16_t CElevationGridLayer::BlockSample(const MeshCacheEntry& entry, int row, int column) const {
    const auto index = static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Form.SamplesPerSide()) +
                       static_cast<std::size_t>(column);
    return ReadUInt16Le(static_cast<const std::uint8_t*>(entry.pData) + 2 * index);
}

// ---- Heights

bool CElevationGridLayer::FillVoidCorners(double& h00, double& h01, double& h10, double& h11) const {
    const auto isVoid = [](double h) { return h > ELEVATION_HIGHEST_METRES; };
    if (isVoid(h00) && isVoid(h01) && isVoid(h10) && isVoid(h11)) {
        return false;
    }
    if (!m_Form.pairCopy) {
        for (double* h : {&h00, &h01, &h10, &h11}) {
            if (isVoid(*h)) {
                *h = 0.0;
            }
        }
        return true;
    }
    // A void pair on one side of the cell takes the heights of the pair across the cell; two passes spread
    // a single valid corner over the whole cell.
    for (int pass = 0; pass < 2; ++pass) {
        if (isVoid(h00) && isVoid(h01)) {
            h00 = h10;
            h01 = h11;
        } else if (isVoid(h10) && isVoid(h11)) {
            h10 = h00;
            h11 = h01;
        } else if (isVoid(h00) && isVoid(h10)) {
            h00 = h01;
            h10 = h11;
        } else if (isVoid(h01) && isVoid(h11)) {
            h01 = h00;
            h11 = h10;
        }
    }
    // What the pairs leave void, one corner alone or two opposite corners, has a valid neighbour in its row
    // across the cell: its height is taken the same way.
    if (isVoid(h00)) {
        h00 = h10;
    }
    if (isVoid(h10)) {
        h10 = h00;
    }
    if (isVoid(h01)) {
        h01 = h11;
    }
    if (isVoid(h11)) {
        h11 = h01;
    }
    return true;
}

double CElevationGridLayer::GetHeight(MapPoint point) {
    const std::uint32_t token = Lock();
    double result = ELEVATION_NO_HEIGHT;
    std::uint32_t meshCode = 0;
    std::int32_t xr = -1;
    std::int32_t yr = -1;
    m_pCommon->GetMeshCodeOfPoint(&point, m_Form.meshLevel, &meshCode, &xr, &yr);
    // Points west or south of the grid of mesh codes have no mesh (their offsets come out negative).
    const bool inMesh = xr >= 0 && yr >= 0 && xr < m_Form.meshSize && yr < m_Form.meshSize;
    const MeshCacheEntry* entry = inMesh ? GetMeshData(meshCode, token) : nullptr;
    if (entry != nullptr) {
        const double fx = static_cast<double>(xr) / m_Form.spacing;
        const double fy = static_cast<double>(yr) / m_Form.spacing;
        const int ix = static_cast<int>(fx);
        const int iy = static_cast<int>(fy);
        const double tx = fx - ix;
        const double ty = fy - iy;
        double h00 = ElevationSampleMetres(BlockSample(*entry, iy, ix));
        double h01 = ElevationSampleMetres(BlockSample(*entry, iy + 1, ix));
        double h10 = ElevationSampleMetres(BlockSample(*entry, iy, ix + 1));
        double h11 = ElevationSampleMetres(BlockSample(*entry, iy + 1, ix + 1));
        if (FillVoidCorners(h00, h01, h10, h11)) {
            result = h00 + (h10 - h00) * tx + (h01 - h00) * ty + ((h11 - h01) - (h10 - h00)) * tx * ty;
        }
    }
    Unlock(token);
    return result;
}

int CElevationGridLayer::CopyMeshHeights(std::uint32_t meshCode, std::uint16_t* buffer) {
    const std::uint32_t token = Lock();
    const MeshCacheEntry* entry = GetMeshData(meshCode, token);
    if (entry != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(entry->pData);
        for (std::size_t i = 0; i < m_Form.SampleCount(); ++i) {
            buffer[i] = ReadUInt16Le(bytes + 2 * i);
        }
    }
    Unlock(token);
    return entry != nullptr ? 1 : 0;
}
