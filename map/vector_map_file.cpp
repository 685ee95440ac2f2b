/*
 * Serves mesh blocks from one vector map file that stays open for the layer's life. Opening it
 * reads the header and the whole mesh directory into memory. LoadMeshData then looks a mesh up
 * there, checks its block against the file size noted at opening and reads it into two buffers,
 * mesh-info records first. A cache entry keeps its index into the directory, from which
 * GetDataSize works out the size of its data, so entries are valid only with the directory they
 * were loaded from.
 */
#include "map/vector_map_file.h"

#include "common/navi_common.h"
#include "map/heap_block.h"
#include "map/mesh_directory.h"
#include "map/vector_map_records.h"
#include "platform/base/exceptions.h"
#include "platform/files/stdio_file.h"

CSingleFileMapLayer::CSingleFileMapLayer(CNaviCommon* common, const CString& path, const VectorMapForm& form)
    : m_Form(form) {
    m_pCommon = common;
    m_pMapFile = OpenMapFile(path);
    // The destructor does not run after this throw. Nothing stays open all the same, since
    // OpenMapFile closes the file and frees the directory on every failure after the file is
    // opened.
    if (m_pMapFile == nullptr) {
        AfxThrowUserException();
    }
}

CSingleFileMapLayer::~CSingleFileMapLayer() {
    // An exception leaving a destructor would end the program, so it is dropped here.
    try {
        if (m_pMapFile != nullptr) {
            CloseMapFile(m_pMapFile);
            m_pMapFile = nullptr;
        }
    } catch (CException& e) {
        e.Delete();
    }
}

FILE* CSingleFileMapLayer::OpenMapFile(const CString& path) {
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::uint8_t head[VECTOR_MAP_DIRECTORY_START];
    const std::int64_t fileSize = StreamSize(file);
    if (fileSize < 0 || !ReadExactly(file, head, sizeof head)) {
        CloseMapFile(file);
        return nullptr;
    }
    const std::uint32_t kindCount = ReadUInt32Le(head + VECTOR_MAP_HEADER_SIZE);
    const std::uint32_t directoryCount = ReadUInt32Le(head + VECTOR_MAP_HEADER_SIZE + 4);
    // The directory is checked against the file before anything is allocated for it: it must lie in the
    // file (in 64 bits the product cannot overflow). The mesh-info records are checked where a block is
    // loaded, against that block: a file without blocks holds none, however many kinds it declares.
    const auto size = static_cast<std::uint64_t>(fileSize);
    const std::uint64_t directoryBytes =
        static_cast<std::uint64_t>(directoryCount) * MESH_DIRECTORY_ENTRY_SIZE;
    // The head was read in full, so size is at least VECTOR_MAP_DIRECTORY_START and the
    // subtraction cannot wrap. The INT32_MAX limits keep the casts to signed counts below exact.
    if (directoryBytes > size - VECTOR_MAP_DIRECTORY_START || directoryCount > INT32_MAX ||
        kindCount > INT32_MAX) {
        CloseMapFile(file);
        return nullptr;
    }
    // Pointer and count are reset together, and the new count is set only once all entries are
    // read, so a failed opening leaves an empty directory.
    FreeBlock(m_pDirectory);
    m_pDirectory = nullptr;
    m_nDirectoryCount = 0;
    if (directoryCount > 0) {
        m_pDirectory = static_cast<MeshDirectoryEntry*>(AllocateBlock(directoryBytes));
        if (m_pDirectory == nullptr || !ReadExactly(file, m_pDirectory, directoryBytes)) {
            CloseMapFile(file);
            return nullptr;
        }
        // The entries were read as they lie in the file, little-endian.
        for (std::uint32_t i = 0; i < directoryCount; ++i) {
            // Decoding is done in place: bytes points into the entry being rewritten, so all three
            // fields are read before the first is stored.
            MeshDirectoryEntry& entry = m_pDirectory[i];
            const auto* bytes = reinterpret_cast<const std::uint8_t*>(&entry);
            const MeshDirectoryEntry decoded{
                ReadUInt32Le(bytes), ReadUInt32Le(bytes + 4), ReadUInt32Le(bytes + 8), {}};
            entry.meshCode = decoded.meshCode;
            entry.offset = decoded.offset;
            entry.size = decoded.size;
        }
    }
    m_nKindCount = static_cast<std::int32_t>(kindCount);
    m_nDirectoryCount = static_cast<std::int32_t>(directoryCount);
    m_nFileSize = size;
    return file;
}

// Also drops the directory, which means nothing without its file. The file comes as a parameter
// because OpenMapFile calls this before m_pMapFile is set; clearing that member is left to the
// caller.
void CSingleFileMapLayer::CloseMapFile(FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
    FreeBlock(m_pDirectory);
    m_pDirectory = nullptr;
    m_nDirectoryCount = 0;
}

std::int32_t CSingleFileMapLayer::FindMesh(std::uint32_t meshCode) const {
    // The max keeps a negative count from becoming a huge unsigned one.
    return FindMeshInDirectory(m_pDirectory, static_cast<std::size_t>(std::max(m_nDirectoryCount, 0)),
                               meshCode);
}

std::size_t CSingleFileMapLayer::GetDataSize(const MeshCacheEntry* entry) const {
    if (entry == nullptr || entry->directoryIndex < 0 || entry->directoryIndex >= m_nDirectoryCount) {
        return 0;
    }
    const std::uint32_t blockSize = m_pDirectory[entry->directoryIndex].size;
    // A block of 1000 bytes with 700 bytes of mesh-info records holds 300 bytes of data. A block
    // no longer than its records gives 0 instead of an unsigned wrap.
    return blockSize > MeshInfoBytes() ? blockSize - MeshInfoBytes() : 0;
}

void CSingleFileMapLayer::NoteAllocationFailure(const char16_t* buffer, std::size_t bytes) {
    // Memory is short here, so building the text may fail as well; that changes nothing.
    try {
        const DWORD freeMemory = m_pCommon != nullptr ? m_pCommon->GetFreeMemory() : 0;
        CString text;
        text.Format(u"ERROR [%s::LoadMeshData][pCache->%s](%d)(%d)\n", m_Form.layerName, buffer,
                    static_cast<int>(bytes), static_cast<int>(freeMemory));
    } catch (CException& e) {
        e.Delete();
    }
}

int CSingleFileMapLayer::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    // All loads share one file position, so the seek and the two reads below must not be mixed
    // with another load's; callers without the token are turned away.
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    // A single-block file ignores the mesh code and takes entry 0. An empty directory gives -1 and
    // so ends like an unknown mesh.
    const std::int32_t index = m_Form.singleBlock ? (m_nDirectoryCount > 0 ? 0 : -1) : FindMesh(meshCode);
    if (index < 0) {
        return MESH_NOT_IN_FILE;
    }
    // The returns above leave the entry untouched; from here on even a failed load leaves it
    // initialised for this mesh.
    InitEntry(entry, meshCode, index, token);
    const MeshDirectoryEntry& block = m_pDirectory[index];
    const std::size_t infoBytes = MeshInfoBytes();
    // A block the file cannot hold is a read error found before anything is allocated for it, so that a
    // damaged size never turns into a huge allocation.
    if (static_cast<std::uint64_t>(block.offset) + block.size > m_nFileSize) {
        return MESH_READ_ERROR;
    }
    if (block.size <= infoBytes) {
        return MESH_NOT_IN_FILE; // nothing after the mesh-info records
    }
    const std::size_t dataBytes = block.size - infoBytes;

    entry->pMeshInfo = AllocateBlock(infoBytes);
    if (entry->pMeshInfo == nullptr) {
        NoteAllocationFailure(u"pMeshInfo", infoBytes);
        return MESH_OUT_OF_MEMORY;
    }
    if (!SeekTo(m_pMapFile, block.offset) || !ReadExactly(m_pMapFile, entry->pMeshInfo, infoBytes)) {
        FreeBlock(entry->pMeshInfo);
        entry->pMeshInfo = nullptr;
        return MESH_READ_ERROR;
    }
    entry->pData = AllocateBlock(dataBytes);
    if (entry->pData == nullptr) {
        NoteAllocationFailure(u"pData", dataBytes);
        FreeBlock(entry->pMeshInfo);
        entry->pMeshInfo = nullptr;
        return MESH_OUT_OF_MEMORY;
    }
    // Continues where the mesh-info records ended, so nothing may move the file position in
    // between. On failure both buffers go, since the records are useless without their data.
    if (!ReadExactly(m_pMapFile, entry->pData, dataBytes)) {
        FreeBlock(entry->pData);
        entry->pData = nullptr;
        FreeBlock(entry->pMeshInfo);
        entry->pMeshInfo = nullptr;
        return MESH_READ_ERROR;
    }
    return MESH_LOADED;
}
