/*
 * Reads one mesh block of an open file into the two buffers of a cache entry. The block's bounds
 * are checked first, then both buffers are allocated, and only then is the file touched. A failure
 * after the first allocation frees whatever was allocated, so no half-filled entry is left.
 */
#include "map/step_mesh_block.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/step_coded_records.h"
#include "platform/base/cstring.h"

namespace {

// The failure text is for the reader of the code: it is built and dropped, never shown or logged.
void NoteAllocationFailure(CNaviCommon* common, const char16_t* layerName, const char16_t* buffer,
                           std::uint64_t bytes) {
    try {
        CString text;
        text.Format(u"ERROR [%s::LoadMeshData][pCache->%s](%d)(%d)\n", layerName, buffer, bytes,
                    common != nullptr ? common->GetFreeMemory() : 0);
    } catch (CMemoryException& e) {
        e.Delete();
    }
}

bool ReadAll(CFile& file, void* buffer, std::uint64_t size) {
    // A short read counts as a failure. The narrowing loses nothing: the sizes passed here are 700
    // and a data size already limited to 32 bits.
    return file.Read(buffer, static_cast<UINT>(size)) == size;
}

} // namespace

int ReadStepMeshBlock(CFile& file, std::uint64_t offset, std::uint64_t blockSize, std::uint64_t fileLength,
                      MeshCacheEntry* entry, CNaviCommon* common, const char16_t* layerName) {
    // Comparing with fileLength - offset avoids a sum that could wrap, and the test before it
    // keeps that difference from wrapping. A block of exactly 700 bytes is refused, as it would
    // leave pData empty.
    if (blockSize <= STEP_MAP_MESH_INFO_BYTES || offset > fileLength || blockSize > fileLength - offset ||
        blockSize - STEP_MAP_MESH_INFO_BYTES > UINT32_MAX) {
        return MESH_READ_ERROR;
    }
    const std::uint64_t dataSize = blockSize - STEP_MAP_MESH_INFO_BYTES;
    entry->size = static_cast<std::uint32_t>(dataSize);
    entry->pData = AllocateBlock(dataSize);
    if (entry->pData == nullptr) {
        NoteAllocationFailure(common, layerName, u"pData", dataSize);
        return MESH_OUT_OF_MEMORY;
    }
    entry->pMeshInfo = AllocateBlock(STEP_MAP_MESH_INFO_BYTES);
    if (entry->pMeshInfo == nullptr) {
        NoteAllocationFailure(common, layerName, u"pMeshInfo", STEP_MAP_MESH_INFO_BYTES);
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        return MESH_OUT_OF_MEMORY;
    }
    // An exception leaves this false, so it takes the same cleanup as a short read.
    bool complete = false;
    try {
        file.Seek(static_cast<LONGLONG>(offset), CFile::begin);
        // The data follows the mesh-info records directly, so one seek serves both reads, in this
        // order.
        complete = ReadAll(file, entry->pMeshInfo, STEP_MAP_MESH_INFO_BYTES) &&
                   ReadAll(file, entry->pData, dataSize);
    } catch (CFileException& e) {
        e.Delete();
    }
    if (!complete) {
        // The file changed under us or failed to read: nothing of it may be drawn.
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        FreeBlock(entry->pMeshInfo);
        entry->pMeshInfo = nullptr;
        entry->size = 0;
        return MESH_READ_ERROR;
    }
    return MESH_LOADED;
}
