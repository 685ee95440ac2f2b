/*
 * Finds the address text of a position in steps that each narrow the search: the point's mesh code
 * selects an entry of m_Meshes, that entry's cell table in the index file leads to the points of
 * one cell, and the nearest point gives the offset of a name record in the name file. OpenFile has
 * to succeed before ReadIndex, which fills m_Meshes; the constructor runs both in that order.
 * Lookups then read both files on demand. Each step reports failure to its caller, and GetNameAt
 * turns any of them into 0.
 */
#include "engine/address_name.h"

#include "common/navi_common.h"
#include "platform/base/exceptions.h"
#include "platform/base/little_endian.h"

#include <algorithm>

CAddressName::CAddressName(CNaviCommon* common, CString namePath, CString indexPath) : m_pCommon(common) {
    if (OpenFile(namePath, indexPath) == 0 || ReadIndex() == 0) {
        // The destructor does not run for an object whose constructor throws, so the closing is
        // done here.
        CloseFile();
        AfxThrowUserException();
    }
}

CAddressName::~CAddressName() {
    CloseFile();
}

int CAddressName::OpenFile(CString namePath, CString indexPath) {
    // This also empties m_Meshes, so after reopening no mesh is found until ReadIndex has run
    // again.
    CloseFile();
    if (!m_NameFile.Open(namePath) || !m_IndexFile.Open(indexPath)) {
        CloseFile();
        return 0;
    }
    return 1;
}

int CAddressName::ReadIndex() {
    m_Meshes.clear();
    std::uint8_t count[4];
    if (!m_IndexFile.ReadAt(ADDRESS_NAME_HEADER_SIZE, count, sizeof count)) {
        return 0;
    }
    const std::uint32_t meshCount = ReadUInt32Le(count);
    const std::int64_t first = ADDRESS_NAME_HEADER_SIZE + sizeof count;
    // Checked before the allocation: a damaged count could otherwise ask for up to 64 GB of
    // entries.
    if (!m_IndexFile.Holds(first, meshCount, ADDRESS_NAME_MESH_ENTRY_SIZE)) {
        return 0;
    }
    std::vector<std::uint8_t> entries(std::size_t{meshCount} * ADDRESS_NAME_MESH_ENTRY_SIZE);
    if (!m_IndexFile.ReadAt(first, entries.data(), entries.size())) {
        return 0;
    }
    std::vector<AddressNameMesh> meshes;
    meshes.reserve(meshCount);
    for (std::size_t at = 0; at < entries.size(); at += ADDRESS_NAME_MESH_ENTRY_SIZE) {
        meshes.push_back({ReadUInt32Le(&entries[at]), ReadUInt64Le(&entries[at + 4])});
    }
    m_Meshes = std::move(meshes);
    return 1;
}

void CAddressName::CloseFile() {
    m_NameFile.Close();
    m_IndexFile.Close();
    // Swapping with an empty temporary gives the storage back; clear() would keep the capacity.
    std::vector<AddressNameMesh>().swap(m_Meshes);
}

// Binary search that relies on the file's ascending order, which ReadIndex keeps but does not
// check. The pointer leads into m_Meshes and is valid only until ReadIndex or CloseFile changes
// it.
const AddressNameMesh* CAddressName::FindMesh(std::uint32_t code) const {
    const auto found =
        std::lower_bound(m_Meshes.begin(), m_Meshes.end(), code,
                         [](const AddressNameMesh& mesh, std::uint32_t c) { return mesh.code < c; });
    return found != m_Meshes.end() && found->code == code ? &*found : nullptr;
}

bool CAddressName::FindNearestPoint(const AddressNameMesh& mesh, int cell, const MapPoint& point,
                                    std::uint32_t* nameOffset) {
    // A table that does not lie in the file has no cells; checked first, so that the sums below stay small.
    if (mesh.cellTable > m_IndexFile.GetLength()) {
        return false;
    }
    const auto table = static_cast<std::int64_t>(mesh.cellTable);
    std::uint8_t entry[ADDRESS_NAME_CELL_SIZE];
    // Cell 203 (row 2, column 3) has its entry 2030 bytes into the table.
    if (!m_IndexFile.ReadAt(table + static_cast<std::int64_t>(cell * ADDRESS_NAME_CELL_SIZE), entry,
                            sizeof entry)) {
        return false;
    }
    const std::int64_t list = table + ReadInt32Le(entry + 4);
    const std::int16_t count = ReadInt16Le(entry + 8);
    if (count <= 0 || !m_IndexFile.Holds(list, count, ADDRESS_NAME_POINT_SIZE)) {
        return false;
    }
    double nearest = 0.0;
    for (std::int16_t i = 0; i < count; ++i) {
        std::uint8_t candidate[ADDRESS_NAME_POINT_SIZE];
        // A failed read gives up the whole cell. *nameOffset may already be set by then, so it
        // counts only when the answer is true.
        if (!m_IndexFile.ReadAt(list + std::int64_t{i} * static_cast<std::int64_t>(ADDRESS_NAME_POINT_SIZE),
                                candidate, sizeof candidate)) {
            return false;
        }
        const MapPoint place = ReadMapPointLe(candidate);
        const double distance = m_pCommon->GetDistance(&point, &place);
        // The first point is taken at any distance, which gives nearest its real starting value;
        // the strict comparison keeps the earlier of two equal points.
        if (i == 0 || distance < nearest) {
            nearest = distance;
            *nameOffset = ReadUInt32Le(candidate + 8);
        }
    }
    return true;
}

// The lengths count bytes, not characters: with offset 500 and lengths 6 and 4, text a starts at
// 502 and text b at 508.
bool CAddressName::ReadTextPair(std::int32_t offset, CString* a, CString* b) {
    std::uint8_t lengths[2];
    return m_NameFile.ReadAt(offset, lengths, sizeof lengths) &&
           m_NameFile.ReadTextAt(std::int64_t{offset} + 2, lengths[0], a) &&
           m_NameFile.ReadTextAt(std::int64_t{offset} + 2 + lengths[0], lengths[1], b);
}

// Fills the record pair by pair, so a failure can leave it partly filled; GetNameAt therefore
// passes a local one.
bool CAddressName::ReadNameRecord(std::uint32_t offset, AddressNameRecord* record) {
    std::uint8_t fields[ADDRESS_NAME_RECORD_SIZE];
    if (!m_NameFile.ReadAt(offset, fields, sizeof fields) ||
        !ReadTextPair(ReadInt32Le(fields), &record->text1a, &record->text1b) ||
        !ReadTextPair(ReadInt32Le(fields + 4), &record->text2a, &record->text2b) ||
        !ReadTextPair(ReadInt32Le(fields + 8), &record->text3a, &record->text3b)) {
        return false;
    }
    const auto number = [this](std::int32_t value) {
        CString text;
        // Zero is a number here and gives a digit; only negative values leave the text empty.
        if (value >= 0) {
            text.Format(u"%d", value);
            text = m_pCommon->ToFullWidthDigits(text);
        }
        return text;
    };
    record->number1 = number(ReadInt32Le(fields + 12));
    record->number2 = number(ReadInt32Le(fields + 16));
    return true;
}

int CAddressName::GetNameAt(MapPoint* point, AddressNameRecord* record) {
    const MapPoint place = ReadMapPoint(point);
    std::uint32_t code = 0;
    std::int32_t localX = 0;
    std::int32_t localY = 0;
    m_pCommon->GetMeshCodeOfPoint(&place, 2, &code, &localX, &localY);
    // The 100 x 100-unit cell of the point inside its second-level mesh.
    const int cellSide = MAP_UNITS_PER_MESH2 / ADDRESS_NAME_CELLS_PER_SIDE;
    // Local offsets 250 and 1730 give column 2 and row 17, thus cell 1702. Without the clamp, an
    // offset on the far edge would give column 100, which is the first cell of the next row.
    const int column = std::clamp(localX / cellSide, 0, ADDRESS_NAME_CELLS_PER_SIDE - 1);
    const int row = std::clamp(localY / cellSide, 0, ADDRESS_NAME_CELLS_PER_SIDE - 1);
    const AddressNameMesh* mesh = FindMesh(code);
    std::uint32_t nameOffset = 0;
    AddressNameRecord found;
    if (mesh == nullptr ||
        !FindNearestPoint(*mesh, row * ADDRESS_NAME_CELLS_PER_SIDE + column, place, &nameOffset) ||
        !ReadNameRecord(nameOffset, &found)) {
        return 0;
    }
    *record = found;
    return 1;
}
