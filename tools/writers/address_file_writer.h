// Writes address files ("ADDRDATA.DAT") from a tree of prefectures, cities, towns, chome numbers and house
// numbers described in a test.
//
// Layout: the 80-byte header (zeros), the prefecture slot table at 80 and the prefecture entries; then, for
// each prefecture in turn, its city slot table and entries followed by the towns of each of its cities
// (slot table and entries, then each town's chome list and each chome's house-number list). An entry goes
// into the slot of the first character of its reading; the slots follow the kana order of
// ADDRESS_SLOT_INITIALS, and entries of one slot keep the order given. A prefecture, city or town with an
// English name stores it after its reading, behind "||" (the entry's second text). Damaged files are made by
// patching the bytes (tools/writers/little_endian_bytes.h); the offsets to patch come from the reader's own
// lists.
#pragma once

#include "common/map_point.h"
#include "tools/writers/device_files.h"
#include "tools/writers/little_endian_bytes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The initial characters of the slots, in slot order; the slots beyond them stay empty.
inline constexpr std::u16string_view ADDRESS_SLOT_INITIALS =
    u"あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをん";

struct AddressHouseDesc {
    std::uint32_t number = 0;
    MapPoint position = {0, 0};
};

struct AddressChomeDesc {
    std::uint32_t number = 0;
    MapPoint position = {0, 0};
    std::vector<AddressHouseDesc> houses;
};

// A town, city or prefecture; hidden writes the child field -2 in place of -1 when it has nothing below.
struct AddressTownDesc {
    std::uint32_t code = 0;
    std::u16string name;
    std::u16string reading;
    MapPoint position = {0, 0};
    std::vector<AddressChomeDesc> chomes;
    bool hidden = false;
    std::u16string english = {};
};

struct AddressCityDesc {
    std::int16_t code = 0;
    std::u16string name;
    std::u16string reading;
    MapPoint position = {0, 0};
    std::vector<AddressTownDesc> towns;
    bool hidden = false;
    std::u16string english = {};
};

struct AddressPrefectureDesc {
    std::int8_t code = 0;
    std::u16string name;
    std::u16string reading;
    MapPoint position = {0, 0};
    std::vector<AddressCityDesc> cities;
    std::u16string english = {};
};

// Throws std::invalid_argument for a reading that starts with no slot's initial, std::length_error for a
// text longer than a byte length holds.
LeBytes AddressFileBytes(const std::vector<AddressPrefectureDesc>& prefectures);

void WriteAddressFile(const CDeviceFiles& device, std::u16string_view devicePath,
                      const std::vector<AddressPrefectureDesc>& prefectures);
