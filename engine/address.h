// CAddress: the address file "ADDRDATA.DAT", listed level by level: prefectures (level 0), cities (1),
// towns (2), chome numbers (3) and house numbers (4), each entry with its name, reading and position.
//
// The file (little-endian, unaligned) is a tree of lists reached through file offsets. An 80-byte header,
// then at ADDRESS_PREFECTURE_TABLE the prefecture slot table. A slot table has ADDRESS_SLOT_COUNT slots of
// 10 bytes, one per initial character in the table's order: u16 initial (0 = empty slot), i32 offset of the
// slot's first entry, i32 number of entries. The entries of a slot follow each other, each a head followed
// by its name and reading (UTF-16LE, no terminator):
//   level 0, 15-byte head: i8 prefecture code, MapPoint, i32 offset of the city slot table (negative =
//            none), u8 name bytes, u8 reading bytes;
//   level 1, 16-byte head: i16 city code, MapPoint, i32 offset of the town slot table (-1 = no lower level,
//            -2 = none and left out of mode-0 lists), u8 name bytes, u8 reading bytes;
//   level 2, 20-byte head: u32 town code, MapPoint, i32 offset of the chome list (-1 and -2 as above),
//            i16 number of chome entries, u8 name bytes, u8 reading bytes.
// The reading of a level-0..2 entry may be followed by "||" and the entry's name in Latin letters, which
// the lists give as its second text (the name the English screens show).
// Chome and house-number entries are plain arrays:
//   level 3, 18 bytes: u32 chome number, MapPoint, i32 offset of the house-number list (negative = none),
//            i16 number of house-number entries;
//   level 4, 12 bytes: u32 house number, MapPoint.
//
// Nothing is loaded: every request seeks through the file and reads only what it lists. Offsets and counts
// are checked against the file's length before they are followed, so a damaged file lists what can be
// read of it and answers -1.
#pragma once

#include "common/bounded_file.h"
#include "common/map_point.h"
#include "platform/base/arrays.h"
#include "platform/base/cstring.h"

#include <cstdint>

class CNaviCommon;

constexpr int ADDRESS_SLOT_COUNT = 50;
constexpr std::int32_t ADDRESS_PREFECTURE_TABLE = 80;
// The child field of a city or town without a lower level that mode-0 lists leave out.
constexpr std::int32_t ADDRESS_CHILD_HIDDEN = -2;
// Between the reading of a prefecture, city or town and its name in Latin letters.
inline const CString ADDRESS_SECOND_TEXT_SEPARATOR = u"||";

// Levels of the address tree.
constexpr int ADDRESS_LEVEL_PREFECTURE = 0;
constexpr int ADDRESS_LEVEL_CITY = 1;
constexpr int ADDRESS_LEVEL_TOWN = 2;
constexpr int ADDRESS_LEVEL_CHOME = 3;
constexpr int ADDRESS_LEVEL_HOUSE = 4;

// One entry of an address level list, copied by value.
struct AddressItem {
    // The parent to pass for the next level: the child slot table of a prefecture or city; a town's own
    // offset when it has a chome list, else its child field; the own offset of a chome or house-number
    // entry. Negative = the entry is final.
    std::int32_t childRef = 0;
    // Prefecture, city or town code; 0 on levels 3 and 4.
    std::int32_t areaCode = 0;
    // The name on levels 0..2; the number in decimal on levels 3 and 4.
    CString name;
    // The reading in kana on levels 0..2; empty on levels 3 and 4.
    CString reading;
    // The name in Latin letters on levels 0..2 (empty when the file gives none); the number in decimal on
    // levels 3 and 4.
    CString secondText;
    MapPoint position = {0, 0};
};

class CAddress {
public:
    // Opens the file; throws CUserException when it will not open.
    CAddress(CNaviCommon* common, CString path);
    virtual ~CAddress();
    CAddress(const CAddress&) = delete;
    CAddress& operator=(const CAddress&) = delete;

    // 1 opened (closing the file held before), 0 when it will not open.
    int OpenFile(CString path);
    void CloseFile();

    // Empties the list, then fills it with the entries of the level below parent (the childRef of the
    // chosen entry one level up; not read on level 0):
    // - levels 0..2: the entries of the slots whose initial occurs in filter (an empty filter takes every
    //   slot), in slot order and then file order. mode (levels 1 and 2): 1 lists every entry, 0 leaves out
    //   those whose child field is ADDRESS_CHILD_HIDDEN, any other value lists nothing.
    // - levels 3 and 4: filter is a decimal number (empty = none); the one entry is the first with that
    //   number, or the first entry without a number.
    // 0; -1 for levels 3 and 4 under a negative parent, and wherever the file is damaged (the list then
    // holds the entries read before the damage). Other levels: 0 and an empty list.
    int GetList(CString filter, int level, int parent, int mode, CArray<AddressItem>& items);
    // The number of entries GetList lists on levels 0..2; on levels 3 and 4 the parent's entry count
    // without a number, the number of entries with the number otherwise. -1 as for GetList; 0 on other
    // levels.
    int CountList(CString filter, int level, int parent, int mode);
    // Empties the item, then finds the prefecture with the code (level 0) or the city with the code in the
    // parent's slot table, among those not hidden (level 1): 0 found and filled, -1 not found (also on
    // other levels).
    int FindItem(int code, int level, int parent, AddressItem* item);

private:
    struct Entry;
    enum class Step { Next, Stop, Damaged };
    // Calls visit on each entry of the slots of the table that pass the filter, in slot and file order,
    // until it answers Stop; false when the file is damaged where the walk reads, or visit says so.
    template <class Visit>
    bool WalkSlots(std::int32_t table, int level, const CString& filter, Visit visit);
    // The walk of a level-0..2 list below parent, without the entries the mode leaves out: 0, or -1 when
    // the walk met damage.
    template <class Visit>
    int WalkList(const CString& filter, int level, int parent, int mode, Visit visit);
    bool ReadTexts(const Entry& entry, AddressItem* item);
    int ListNumbered(const CString& filter, int level, int parent, CArray<AddressItem>* items, int* count);

    // The common services the engine hands every reader; the address data needs none of them.
    [[maybe_unused]] CNaviCommon* m_pCommon;
    CBoundedFile m_File;
};
