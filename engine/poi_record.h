// PoiRecord: one point of interest handed to a caller by the searches of the POI layer, and the genre codes
// that classify points of interest.
#pragma once

#include "common/map_point.h"
#include "platform/base/cstring.h"

#include <cstdint>

// Genre codes: the genre of a record and the genre argument of the searches.
constexpr std::uint8_t POI_GENRE_NONE = 0;
constexpr std::uint8_t POI_GENRE_AMUSEMENT = 1;
constexpr std::uint8_t POI_GENRE_SPORTS = 2;
constexpr std::uint8_t POI_GENRE_SHOPPING = 3;
constexpr std::uint8_t POI_GENRE_RESTAURANT = 4;
constexpr std::uint8_t POI_GENRE_CONVENIENCE_STORE = 5;
constexpr std::uint8_t POI_GENRE_SIGHTSEEING = 6;
constexpr std::uint8_t POI_GENRE_HOTEL = 7;
constexpr std::uint8_t POI_GENRE_BANK = 8;
constexpr std::uint8_t POI_GENRE_PARKING = 9;
constexpr std::uint8_t POI_GENRE_CAR = 10;
constexpr std::uint8_t POI_GENRE_TRANSPORT = 11;
constexpr std::uint8_t POI_GENRE_PUBLIC = 12;
constexpr std::uint8_t POI_GENRE_HOSPITAL = 13;
constexpr std::uint8_t POI_GENRE_SCHOOL = 14;
constexpr std::uint8_t POI_GENRE_ALL = 255; // as an argument: no genre restriction

// The label the search screens show for a genre code (1 .. 14 and 255); empty for any other code.
CString PoiGenreLabel(int genre);

// One point of interest, copied by value.
struct PoiRecord {
    std::int32_t id = 0; // identifies the hit inside one result (each search says how); -1 for placeholders
    CString name;        // text 1 of the file record
    CString reading;     // text 2, in katakana: what the keyword searches match and the screens sort by
    MapPoint position{0, 0};
    std::uint32_t value = 0;
    std::int32_t distance = 0; // map units from the search centre (nearby searches); 0 otherwise
    double bearing = 0.0;      // seen from the current heading; written by the nearby-facility screen
    std::uint16_t classCode = 0;
    std::uint8_t subClass = 0;
    std::uint8_t genre = POI_GENRE_NONE;
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
    CString shortText; // the record's short text of at most 14 characters
    CString label;     // text 3, the short name drawn on the map
    CString extraText; // text 4
    CString longText;  // text 5
};

// One entry of the genre catalogue's tree: the code bytes from the first level down (the bytes beyond the
// entry's level are 0), whether it has children (never on level 3), and its name.
struct PoiGenreEntry {
    std::uint8_t code[4] = {};
    std::int32_t hasChildren = 0;
    CString name;
};

// One entry of an entry list file, as read.
struct PoiListEntry {
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint16_t third = 0;
};
