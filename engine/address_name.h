// CAddressName: the address text of a position, from the nearest address point of the position's own
// 100 x 100-unit cell, through the index file "addressnam.idx" and the name file "address.nam".
//
// Index (little-endian, unaligned): an 80-byte header, u32 M, then M mesh entries of 16 bytes sorted
// ascending by code (u32 second-level mesh code, u64 position of the mesh's cell table in the index file,
// 4 bytes not read). A cell table is 100 x 100 cells of 10 bytes over the second-level mesh, cell index =
// row x 100 + column (4 bytes not read, i32 position of the cell's point list relative to the cell table,
// i16 number of points). A point list entry is 12 bytes: the MapPoint of an address point and the u32
// offset of its name record in the name file.
// Name file: name records of 20 bytes {i32 offset of text pair 1, of pair 2, of pair 3, i32 number 1,
// i32 number 2}; a text pair is {u8 bytes of text a, u8 bytes of text b, text a, text b} in UTF-16LE
// without terminator.
//
// Only the mesh entries are kept in memory; a lookup reads one cell entry and the points of one cell.
// Every position and count read from the files is checked against their lengths before it is followed.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "platform/base/cstring.h"

#include <cstdint>
#include <vector>

class CNaviCommon;

constexpr std::size_t ADDRESS_NAME_HEADER_SIZE = 80;
constexpr std::size_t ADDRESS_NAME_MESH_ENTRY_SIZE = 16;
constexpr int ADDRESS_NAME_CELLS_PER_SIDE = 100;
constexpr std::size_t ADDRESS_NAME_CELL_SIZE = 10;
constexpr std::size_t ADDRESS_NAME_POINT_SIZE = 12;
constexpr std::size_t ADDRESS_NAME_RECORD_SIZE = 20;

// The address text of a position: the three text pairs of its name record and its two numbers in
// full-width digits (empty when the number is negative).
struct AddressNameRecord {
    CString text1a;
    CString text1b;
    CString text2a;
    CString text2b;
    CString text3a;
    CString text3b;
    CString number1;
    CString number2;
};

// One mesh of the index.
struct AddressNameMesh {
    std::uint32_t code;
    std::uint64_t cellTable;
};

class CAddressName {
public:
    // Opens both files and reads the index; throws CUserException, with nothing left open, when either
    // fails.
    CAddressName(CNaviCommon* common, CString namePath, CString indexPath);
    virtual ~CAddressName();
    CAddressName(const CAddressName&) = delete;
    CAddressName& operator=(const CAddressName&) = delete;

    // 1 when both files are open for binary reading; 0 otherwise, with neither left open.
    int OpenFile(CString namePath, CString indexPath);
    // Reads the header, M and the mesh entries of the open index: 1, or 0 when the index is cut short.
    int ReadIndex();
    // Closes both files and frees the mesh entries.
    void CloseFile();

    // The address of the nearest address point in the point's own cell (the first of equally near ones):
    // 1 found and the record filled; 0 when the point's mesh or cell has none, or the files are damaged
    // where the lookup reads them (the record is then untouched).
    int GetNameAt(MapPoint* point, AddressNameRecord* record);

private:
    const AddressNameMesh* FindMesh(std::uint32_t code) const;
    // The name record offset of the nearest point of the cell (the first of equally near ones); false
    // when the cell has no points or they do not lie in the file.
    bool FindNearestPoint(const AddressNameMesh& mesh, int cell, const MapPoint& point,
                          std::uint32_t* nameOffset);
    bool ReadTextPair(std::int32_t offset, CString* a, CString* b);
    bool ReadNameRecord(std::uint32_t offset, AddressNameRecord* record);

    CNaviCommon* m_pCommon;
    CBoundedFile m_NameFile;
    CBoundedFile m_IndexFile;
    std::vector<AddressNameMesh> m_Meshes;
};
