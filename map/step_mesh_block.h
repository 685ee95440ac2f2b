// Loading one mesh block of the building or delivery maps into a cache entry: the 700 bytes of mesh-info
// records into pMeshInfo, the rest of the block into pData, its byte count into the entry's size field.
#pragma once

#include "map/mesh_layer.h"
#include "map/unusable_files.h"
#include "platform/files/cfile.h"

#include <cstdint>

class CNaviCommon;

// Reads the block of blockSize bytes at offset of the open file (fileLength bytes long) into an entry that
// InitEntry has prepared. The block must lie inside the file and hold more than its mesh-info records.
// Answers MESH_LOADED; MESH_READ_ERROR when the file cannot supply the block (nothing stays allocated);
// MESH_OUT_OF_MEMORY when a buffer cannot be had (the text of the failure names the layer and is built for
// the reader of the code only, never shown).
int ReadStepMeshBlock(CFile& file, std::uint64_t offset, std::uint64_t blockSize, std::uint64_t fileLength,
                      MeshCacheEntry* entry, CNaviCommon* common, const char16_t* layerName);

// Opens the file of a cell or mesh (key) for reading unless it is known to be unusable; path() names it.
// MESH_LOADED when it is open; MESH_READ_ERROR when it is known unusable or cannot be opened (then it is
// remembered: most cells and meshes have no such file, and every mesh, item and pass would look for it
// again); MESH_OUT_OF_MEMORY.
template <class Path>
int OpenStepMapFile(CFile& file, CUnusableFiles& unusable, std::uint32_t key, Path path) {
    if (unusable.Contains(key)) {
        return MESH_READ_ERROR;
    }
    try {
        if (!file.Open(path(), CFile::modeRead | CFile::typeBinary)) {
            unusable.Add(key);
            return MESH_READ_ERROR;
        }
    } catch (CMemoryException& e) {
        e.Delete();
        return MESH_OUT_OF_MEMORY;
    }
    return MESH_LOADED;
}
