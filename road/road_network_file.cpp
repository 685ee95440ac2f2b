// The road network's files: construction and destruction, the header, the mesh directory and its look-up.
#include "map/heap_block.h"
#include "map/mesh_directory.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"
#include "platform/files/stdio_file.h"
#include "road/road_network.h"

#include <algorithm>

namespace {

// Directory entries decoded per batch, so that the raw bytes never need a second copy of the directory.
constexpr std::uint32_t kDirectoryBatch = 64;

} // namespace

// Either both files are open when this returns or AfxThrowUserException ends the construction, so
// no half-opened network reaches a caller.
CRoadNetwork::CRoadNetwork(CNaviCommon* common, const CString& dataPath, const CString& namePath) {
    m_pCommon = common;
    m_pDataFile = OpenDataFile(dataPath);
    if (m_pDataFile == nullptr) {
        AfxThrowUserException();
    }
    m_pNameFile = OpenNameFile(namePath);
    if (m_pNameFile == nullptr) {
        // A constructor that throws gets no destructor call, so the data file and the directory
        // read with it must be released here by hand.
        CloseDataFile(m_pDataFile);
        m_pDataFile = nullptr;
        AfxThrowUserException();
    }
}

// Each close has its own try block, so a CException from the data file neither leaves the
// destructor nor keeps the name file from being closed.
CRoadNetwork::~CRoadNetwork() {
    try {
        CloseDataFile(m_pDataFile);
    } catch (CException& e) {
        e.Delete();
    }
    m_pDataFile = nullptr;
    try {
        CloseNameFile(m_pNameFile);
    } catch (CException& e) {
        e.Delete();
    }
    m_pNameFile = nullptr;
    // The cache is emptied while this is still a road network: the base would free the entries without
    // their tables.
    const std::uint32_t token = Lock();
    // ClearCache takes the token that Lock returned, so the lock has to be taken before it and
    // released after it.
    ClearCache(token);
    Unlock(token);
}

// Reads header, mesh count and directory in one forward pass without seeking, so the header read
// starts wherever StreamSize leaves the stream. Each failure after the open goes through
// CloseDataFile, which leaves no directory and a count of 0.
FILE* CRoadNetwork::OpenDataFile(const CString& path) {
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    const std::int64_t fileSize = StreamSize(file);
    std::uint8_t count[4];
    // The size test comes first because the subtraction of ROAD_DIRECTORY_START below must not go
    // negative before its cast to unsigned.
    if (fileSize < ROAD_DIRECTORY_START || !ReadExactly(file, m_Header, sizeof m_Header) ||
        !ReadExactly(file, count, sizeof count)) {
        CloseDataFile(file);
        return nullptr;
    }
    const std::uint32_t meshCount = ReadUInt32Le(count);
    // The directory must lie in the file before anything is allocated for it.
    const std::uint64_t directoryBytes = static_cast<std::uint64_t>(meshCount) * ROAD_MESH_ENTRY_SIZE;
    // The product is formed in 64 bits, so a huge count cannot wrap and slip past the size test.
    // The INT32_MAX limit keeps each directory index and the result of GetMeshCount within a
    // signed 32-bit value.
    if (directoryBytes > static_cast<std::uint64_t>(fileSize - ROAD_DIRECTORY_START) ||
        meshCount > INT32_MAX) {
        CloseDataFile(file);
        return nullptr;
    }
    FreeBlock(m_pDirectory);
    m_pDirectory = nullptr;
    m_nMeshCount = 0;
    if (meshCount > 0) {
        m_pDirectory = static_cast<RoadMeshEntry*>(AllocateBlock(meshCount * sizeof(RoadMeshEntry)));
        std::uint8_t batch[kDirectoryBatch * ROAD_MESH_ENTRY_SIZE];
        // With 150 meshes the batches are 64, 64 and 22 entries. A failed allocation skips the
        // loop and is turned into a failed open by the null test after it.
        for (std::uint32_t done = 0; m_pDirectory != nullptr && done < meshCount;) {
            const std::uint32_t n = std::min(kDirectoryBatch, meshCount - done);
            if (!ReadExactly(file, batch, static_cast<std::size_t>(n) * ROAD_MESH_ENTRY_SIZE)) {
                CloseDataFile(file);
                return nullptr;
            }
            for (std::uint32_t i = 0; i < n; ++i) {
                m_pDirectory[done + i] = DecodeRoadMeshEntry(batch + i * ROAD_MESH_ENTRY_SIZE);
            }
            done += n;
        }
        if (m_pDirectory == nullptr) {
            CloseDataFile(file);
            return nullptr;
        }
    }
    // The count is set only once each entry is decoded. A file with no meshes is valid: it stays
    // open with a null directory and a count of 0.
    m_nMeshCount = meshCount;
    m_nDataFileSize = static_cast<std::uint64_t>(fileSize);
    return file;
}

// The header bytes are read only to prove that they are there and are then dropped. What is kept
// is the file size, which ReadName uses as its bound.
FILE* CRoadNetwork::OpenNameFile(const CString& path) {
    FILE* file = _wfopen(path, u"rb");
    if (file == nullptr) {
        return nullptr;
    }
    std::uint8_t header[ROAD_HEADER_SIZE];
    const std::int64_t fileSize = StreamSize(file);
    if (fileSize < 0 || !ReadExactly(file, header, sizeof header)) {
        CloseNameFile(file);
        return nullptr;
    }
    m_nNameFileSize = static_cast<std::uint64_t>(fileSize);
    return file;
}

// Accepts null and frees the directory as well, so it serves both a failed open and the
// destructor. It leaves m_pDataFile alone; the caller has to clear it.
void CRoadNetwork::CloseDataFile(FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
    FreeBlock(m_pDirectory);
    m_pDirectory = nullptr;
    m_nMeshCount = 0;
}

void CRoadNetwork::CloseNameFile(FILE* file) {
    if (file != nullptr) {
        std::fclose(file);
    }
}

std::int32_t CRoadNetwork::FindMesh(std::uint32_t meshCode) const {
    return FindMeshInDirectory(m_pDirectory, m_nMeshCount, meshCode);
}

// An open file without meshes gives 0, while -1 means that there is neither a directory nor a data
// file.
std::int32_t CRoadNetwork::GetMeshCount() const {
    return m_pDirectory != nullptr || m_pDataFile != nullptr ? static_cast<std::int32_t>(m_nMeshCount) : -1;
}

// The pointer leads into m_pDirectory and dies when CloseDataFile frees it. Negative indices are
// refused before the cast, which would turn them into large unsigned ones.
const RoadMeshEntry* CRoadNetwork::GetMeshEntry(std::int32_t directoryIndex) const {
    if (m_pDirectory == nullptr || directoryIndex < 0 ||
        static_cast<std::uint32_t>(directoryIndex) >= m_nMeshCount) {
        return nullptr;
    }
    return &m_pDirectory[directoryIndex];
}

std::uint32_t CRoadNetwork::GetMeshCode(std::int32_t directoryIndex) const {
    const RoadMeshEntry* entry = GetMeshEntry(directoryIndex);
    return entry != nullptr ? entry->meshCode : 0;
}

// The version getters decode m_Header on each call: bytes 0 to 3 here, 4 and 5 in the next, 6 in
// the last. With all bits set, the result stands for no open data file.
std::uint32_t CRoadNetwork::GetVersionWord() const {
    return m_pDataFile != nullptr ? ReadUInt32Le(m_Header) : 0xFFFFFFFFU;
}

std::uint16_t CRoadNetwork::GetVersionHalf() const {
    return m_pDataFile != nullptr ? ReadUInt16Le(m_Header + 4) : 65535;
}

std::int8_t CRoadNetwork::GetVersionByte() const {
    return m_pDataFile != nullptr ? static_cast<std::int8_t>(m_Header[6]) : -1;
}
