// CBuildMap: construction and loading of mesh blocks from the cell files.
#include "map/build_map.h"

#include "common/navi_common.h"
#include "map/step_coded_records.h"
#include "map/step_mesh_block.h"
#include "platform/files/cfile.h"

namespace {

// The sum is 64-bit to match the file length it is compared with, and comes to 80 + 16 x 6400 =
// 102480 bytes.
constexpr std::uint64_t kSlotTableEnd =
    BUILD_FILE_HEADER_SIZE + std::uint64_t{BUILD_SLOT_SIZE} * BUILD_SLOT_COUNT;

std::uint32_t CellOf(std::uint32_t meshCode) {
    return meshCode / 10000;
}

} // namespace

CBuildMap::CBuildMap(CNaviCommon* common, const CString& folder, const CString& pattern)
    : m_strFolder(folder), m_strPattern(pattern) {
    m_pCommon = common;
    m_nItemKindCount = STEP_MAP_KIND_COUNT;
}

CBuildMap::~CBuildMap() = default;

// For mesh 53394567 the last four digits 4, 5, 6, 7 give (4 x 8 + 5) x 100 + 67 = slot 3767; the
// cell's digits play no part. A second-level digit of 8 or 9 has to be refused, since it would
// land in another mesh's slot (row 0, column 8 gives 800, the slot of row 1, column 0) or beyond
// the last slot, 6399.
int CBuildMap::GetSlotIndex(std::uint32_t meshCode) {
    const std::uint32_t row2 = meshCode / 1000 % 10; // second-level row and column, 0 .. 7
    const std::uint32_t column2 = meshCode / 100 % 10;
    const std::uint32_t row3 = meshCode / 10 % 10; // third-level row and column, 0 .. 9
    const std::uint32_t column3 = meshCode % 10;
    if (row2 > 7 || column2 > 7) {
        return -1;
    }
    return static_cast<int>((row2 * 8 + column2) * 100 + row3 * 10 + column3);
}

CString CBuildMap::CellFilePath(std::uint32_t meshCode) const {
    CString cell;
    cell.Format(u"%d", CellOf(meshCode));
    CString name;
    name.Format(m_strPattern, cell);
    return m_pCommon->ExpandPath(name, m_strFolder);
}

int CBuildMap::LoadMeshData(std::uint32_t meshCode, MeshCacheEntry* entry, std::uint32_t token) {
    if (!HoldsToken(token)) {
        return MESH_WRONG_TOKEN;
    }
    CFile file;
    // Unusable files are noted by cell, not by mesh, because one file serves all 6400 meshes of
    // the cell. The path is passed as a callable, so it is formatted only when it is called for.
    const int opened =
        OpenStepMapFile(file, m_UnusableCells, CellOf(meshCode), [&] { return CellFilePath(meshCode); });
    if (opened != MESH_LOADED) {
        return opened;
    }
    // Reached only with the file open: a wrong token or a failed open leaves the entry untouched.
    InitEntry(entry, meshCode, 0, token);
    return ReadMeshBlock(file, meshCode, entry);
}

int CBuildMap::ReadMeshBlock(CFile& file, std::uint32_t meshCode, MeshCacheEntry* entry) {
    const int slot = GetSlotIndex(meshCode);
    if (slot < 0) {
        return MESH_NOT_IN_FILE;
    }
    std::uint64_t length = 0;
    std::uint8_t slotBytes[8] = {};
    try {
        length = file.GetLength();
        if (length < kSlotTableEnd) {
            // A cut file: its slot table cannot be trusted for any mesh of the cell.
            m_UnusableCells.Add(CellOf(meshCode));
            return MESH_READ_ERROR;
        }
        // Slot 3767 starts at byte 80 + 16 x 3767 = 60352.
        file.Seek(static_cast<LONGLONG>(BUILD_FILE_HEADER_SIZE +
                                        BUILD_SLOT_SIZE * static_cast<std::uint32_t>(slot)),
                  CFile::begin);
        if (file.Read(slotBytes, sizeof slotBytes) != sizeof slotBytes) {
            return MESH_READ_ERROR;
        }
    } catch (CFileException& e) {
        e.Delete();
        return MESH_READ_ERROR;
    }
    const auto offset = static_cast<std::int32_t>(ReadUInt32Le(slotBytes));
    // Read as signed, so values from 0x80000000 up become negative and count as an empty slot, as
    // a zero offset does. A block no longer than its mesh-info records has no building data
    // either. Past this test both values are positive and widen to 64 bits unchanged.
    const auto size = static_cast<std::int32_t>(ReadUInt32Le(slotBytes + 4));
    if (offset <= 0 || size <= static_cast<std::int32_t>(STEP_MAP_MESH_INFO_BYTES)) {
        return MESH_NOT_IN_FILE;
    }
    return ReadStepMeshBlock(file, static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(size),
                             length, entry, m_pCommon, u"CBuildMap");
}
