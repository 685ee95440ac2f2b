#include "engine/point_mesh_layer.h"

#include "map/heap_block.h"
#include "platform/exceptions.h"
#include "platform/little_endian.h"
#include "platform/stdio_file.h"

#include <algorithm>

CPointMeshLayer::~CPointMeshLayer() {
    CloseDataFile(m_pFile);
    m_pFile = nullptr;
}

FILE* CPointMeshLayer::OpenDataFile(const CString& path) {
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    const std::int64_t size = StreamSize(file);
    if (size < 0) {
        std::fclose(file);
        return nullptr;
    }
    m_nFileSize = static_cast<std::uint64_t>(size);
    return file;
}

bool CPointMeshLayer::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    return ReadStreamAt(m_pFile, m_nFileSize, offset, buffer, size);
}

bool CPointMeshLayer::ReadMeshIndex(FILE* file, std::uint64_t countAt) {
    m_MeshIndex.clear();
    std::uint8_t countBytes[4];
    if (!ReadStreamAt(file, m_nFileSize, countAt, countBytes, sizeof countBytes)) {
        return false;
    }
    const std::uint32_t count = ReadUInt32Le(countBytes);
    // The index must lie in the file before anything is allocated for it.
    const std::uint64_t indexAt = countAt + sizeof countBytes;
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * POINT_MESH_INDEX_ENTRY_SIZE;
    if (indexAt > m_nFileSize || bytes > m_nFileSize - indexAt) {
        return false;
    }
    try {
        std::vector<std::uint8_t> raw(bytes);
        if (!ReadStreamAt(file, m_nFileSize, indexAt, raw.data(), raw.size())) {
            return false;
        }
        m_MeshIndex.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint8_t* at = raw.data() + static_cast<std::size_t>(i) * POINT_MESH_INDEX_ENTRY_SIZE;
            m_MeshIndex[i] = PoiMeshIndexEntry{ReadUInt32Le(at), ReadUInt32Le(at + 4), ReadInt32Le(at + 8)};
        }
    } catch (CMemoryException& e) {
        e.Delete();
        m_MeshIndex.clear();
        return false;
    }
    return true;
}

void CPointMeshLayer::CloseDataFile(FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
    m_MeshIndex.clear();
    m_MeshIndex.shrink_to_fit();
}

std::int32_t CPointMeshLayer::FindMesh(std::uint32_t meshCode) const {
    const auto found = std::lower_bound(
        m_MeshIndex.begin(), m_MeshIndex.end(), meshCode,
        [](const PoiMeshIndexEntry& entry, std::uint32_t code) { return entry.meshCode < code; });
    return found != m_MeshIndex.end() && found->meshCode == meshCode
               ? static_cast<std::int32_t>(found - m_MeshIndex.begin())
               : -1;
}

int CPointMeshLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    if (m_pFile == nullptr || m_MeshIndex.empty()) {
        return MESH_NOT_IN_FILE;
    }
    const std::int32_t index = FindMesh(meshCode);
    if (index < 0) {
        return MESH_NOT_IN_FILE;
    }
    InitEntry(entry, meshCode, index, token);
    const PoiMeshIndexEntry& block = m_MeshIndex[static_cast<std::size_t>(index)];
    if (block.size <= 0) {
        return MESH_NOT_IN_FILE;
    }
    const auto size = static_cast<std::uint32_t>(block.size);
    // A block that the file cannot hold is a read error found before anything is allocated for it, so
    // that a damaged size never turns into a huge allocation.
    if (static_cast<std::uint64_t>(block.offset) + size > m_nFileSize) {
        return MESH_READ_ERROR;
    }
    entry->pData = AllocateBlock(size);
    if (entry->pData == nullptr) {
        return MESH_OUT_OF_MEMORY;
    }
    entry->size = size;
    if (!ReadAt(block.offset, entry->pData, size)) {
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        entry->size = 0;
        return MESH_READ_ERROR;
    }
    return MESH_LOADED;
}
