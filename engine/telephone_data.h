// CTel: looks a telephone number up in the telephone file "TELDATA.DAT" and answers the subscriber's
// position, name and address.
//
// The file (little-endian, unaligned): an 80-byte header whose u32 at offset 7 is N, the number of index
// entries; from offset 80, N index entries of 12 bytes sorted ascending by number (u64 number: the digits
// of the telephone number read as one decimal integer, u32 file offset of the subscriber record). A
// subscriber record is a 13-byte head (MapPoint, u8 name bytes, u8 address bytes, u8 attribute byte,
// u16 attribute word) followed by the name and the address in UTF-16LE without terminator.
//
// The index is never loaded: a lookup is a binary search of about log2(N) reads. An N larger than the
// file can hold is cut to the entries that lie in it, and a record that runs past the end of the file is
// not found.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "platform/base/cstring.h"

#include <cstdint>

class CNaviCommon;

constexpr std::size_t TEL_HEADER_SIZE = 80;
constexpr std::size_t TEL_COUNT_AT = 7;
constexpr std::size_t TEL_INDEX_ENTRY_SIZE = 12;
constexpr std::size_t TEL_RECORD_HEAD_SIZE = 13;

// The result of a telephone-number lookup, copied by value.
struct TelRecord {
    MapPoint position = {0, 0};
    CString name;
    CString address;
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
};

class CTel {
public:
    // Opens the file. A missing file leaves the reader without a file (every lookup answers 0); a file
    // shorter than its header throws CUserException.
    CTel(CNaviCommon* common, CString path);
    virtual ~CTel();
    CTel(const CTel&) = delete;
    CTel& operator=(const CTel&) = delete;

    // 1 opened and N read from the header; 0 the file is shorter than its header (it is closed again);
    // -1 the file will not open.
    int OpenFile(CString path);
    // Closes the file; N becomes 0.
    void CloseFile();

    // 1 found and the record filled; 0 not found, the record untouched.
    int FindNumber(std::uint64_t number, TelRecord* record);

private:
    bool ReadIndexEntry(std::uint32_t index, std::uint64_t* number, std::uint32_t* recordOffset);

    // The common services the engine hands every reader; the lookup needs none of them.
    [[maybe_unused]] CNaviCommon* m_pCommon;
    CBoundedFile m_File;
    std::uint32_t m_Count = 0;
};
