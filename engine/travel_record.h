// What the travel guide hands to its callers: TravelResult, one item found by a search, and the detail
// records of the three categories of items (sightseeing spots, lodgings, hot springs), with the texts that
// stand for their coded values.
#pragma once

#include "common/map_point.h"
#include "platform/base/cstring.h"

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

// Categories of travel items.
constexpr std::uint8_t TRAVEL_SIGHTSEEING = 0;
constexpr std::uint8_t TRAVEL_LODGING = 1;
constexpr std::uint8_t TRAVEL_HOT_SPRING = 2;

// One travel item, copied by value.
struct TravelResult {
    std::uint8_t category = TRAVEL_SIGHTSEEING;
    MapPoint position{0, 0};
    std::uint8_t attrByte = 0;
    std::uint16_t attrWord = 0;
    std::uint32_t value1 = 0;
    std::uint32_t value2 = 0;
    CString name;
    CString reading; // in katakana: what the keyword search matches and the screens sort by
    CString photo;   // file name of the photo in the archive of the category's folder; empty: none
    std::int32_t detailOffset = 0; // where the detail record lies, handed back to CTravel::GetDetail
    CString code;                  // the 8-character item code
    std::int32_t distance = 0;     // map units from the centre of a nearby search; 0 otherwise
};

// The folder of a category's photo archive below the travel guide's folder: "S\" sightseeing, "H\"
// lodging, "O\" any other category (hot springs).
CString TravelPhotoFolder(std::uint8_t category);

// ---- Detail records. Their texts are kept in file order and named by what the travel-guide screen shows
// them as.

// Values of numbers that the data does not state.
constexpr std::uint8_t TRAVEL_NOT_STATED_U8 = 0xFF;
constexpr std::uint16_t TRAVEL_NOT_STATED_U16 = 0xFFFF;
constexpr std::int16_t TRAVEL_NOT_STATED_I16 = -1;

// Parking of a sightseeing spot or lodging; any other value states nothing.
constexpr std::uint8_t TRAVEL_PARKING_NONE = 0;
constexpr std::uint8_t TRAVEL_PARKING_AVAILABLE = 1;

enum TravelSightText {
    SIGHT_NAME,
    SIGHT_READING,
    SIGHT_INTRODUCTION,
    SIGHT_POSTAL_CODE,
    SIGHT_ADDRESS,
    SIGHT_TELEPHONE,        // the number
    SIGHT_TELEPHONE_BEFORE, // shown before the number
    SIGHT_TELEPHONE_AFTER,  // shown after it
    SIGHT_NEAREST_STATION,
    SIGHT_ACCESS_1,
    SIGHT_ACCESS_2,
    SIGHT_FEES,
    SIGHT_OPENING_HOURS,
    SIGHT_CLOSING_DAYS,
    SIGHT_TEXT_COUNT
};

struct TravelSightDetail {
    std::array<CString, SIGHT_TEXT_COUNT> texts;
    std::uint8_t parking = TRAVEL_PARKING_NONE;
};

enum TravelLodgingText {
    LODGING_INTRODUCTION,
    LODGING_ADDRESS,
    LODGING_TELEPHONE,
    LODGING_ACCESS,
    LODGING_CHECK_IN,
    LODGING_CHECK_OUT,
    LODGING_FEE_1,
    LODGING_FEE_2,
    LODGING_CARDS,
    LODGING_STRUCTURE,
    LODGING_COTTAGE_CAPACITY,
    LODGING_ACCEPTANCE,
    LODGING_OPENING,
    LODGING_RENOVATION,
    LODGING_NEW_BUILDING,
    LODGING_FACILITIES,
    LODGING_HOT_SPRING_CLASS,
    LODGING_HOT_SPRING_NAME,
    LODGING_LOCATION,
    LODGING_TEXT_COUNT
};

// The room counts of a lodging, in file order.
enum TravelRoomKind {
    ROOMS_JAPANESE,
    ROOMS_JAPANESE_WESTERN,
    ROOMS_DETACHED,
    ROOMS_SINGLE,
    ROOMS_TWIN,
    ROOMS_OTHER,
    ROOMS_WITH_BATH,
    ROOMS_TOTAL,
    ROOM_KIND_COUNT
};

struct TravelLodgingDetail {
    std::array<CString, LODGING_TEXT_COUNT> texts;
    std::uint8_t parking = TRAVEL_PARKING_NONE;
    std::uint16_t parkingCapacity = TRAVEL_NOT_STATED_U16; // cars
    std::uint8_t floors = TRAVEL_NOT_STATED_U8;
    std::array<std::uint16_t, ROOM_KIND_COUNT> rooms{};
    std::int16_t cottages = TRAVEL_NOT_STATED_I16;
    std::uint8_t silverStar = TRAVEL_NOT_STATED_U8; // registration: 1 registered, 0 not
    std::vector<std::uint32_t> values;              // the trailing list, as stored
};

enum TravelHotSpringText {
    HOT_SPRING_INTRODUCTION, // the second introduction line
    HOT_SPRING_NOTE,         // shown in a text field of its own
    HOT_SPRING_HEADLINE,     // the first introduction line
    HOT_SPRING_ADDRESS,
    HOT_SPRING_TELEPHONE_1,       // the number
    HOT_SPRING_TELEPHONE_1_LABEL, // shown before it
    HOT_SPRING_TELEPHONE_2,
    HOT_SPRING_TELEPHONE_2_LABEL,
    HOT_SPRING_NEAREST_STATION,
    HOT_SPRING_ACCESS_1,
    HOT_SPRING_ACCESS_2,
    HOT_SPRING_QUALITY,
    HOT_SPRING_TEMPERATURE,
    HOT_SPRING_EFFECTS,
    HOT_SPRING_SOURCES,
    HOT_SPRING_VOLUME,
    HOT_SPRING_DRINKABLE,
    HOT_SPRING_LODGINGS,
    HOT_SPRING_DAY_USE_FACILITIES,
    HOT_SPRING_UNSHOWN, // not shown by the screen
    HOT_SPRING_TEXT_COUNT
};

struct TravelHotSpringDetail {
    std::array<CString, HOT_SPRING_TEXT_COUNT> texts;
    std::vector<std::uint32_t> values; // the trailing list, as stored
};

// The detail record of an item: the record of its category, or nothing.
using TravelDetail =
    std::variant<std::monostate, TravelSightDetail, TravelLodgingDetail, TravelHotSpringDetail>;

// The parking line of a detail: "駐車場：なし", "駐車場：あり", or with a stated capacity
// "駐車場：あり(" n "台)"; empty when the parking is not stated.
CString TravelParkingText(std::uint8_t parking, std::uint16_t capacity = TRAVEL_NOT_STATED_U16);
// The registration of a lodging: "登録あり", "登録なし", or empty when not stated.
CString TravelSilverStarText(std::uint8_t mark);

// One entry of the guide-code catalogue below a code.
struct TravelCodeEntry {
    std::int32_t code = 0;
    std::int32_t hasChildren = 0; // 1 when the entry has a child block; never on the third level
    CString name;
};
