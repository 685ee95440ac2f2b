// The places of the sample world: the city on the west coast, the towns along the expressway and the
// interchange of every column of second-level meshes, with their Japanese names. The map layers, the road
// network, the road attribute files, the points of interest and the addresses all name them from here.
#pragma once

#include <cstdint>

// The expressway across the region, west to east, and the name of its interchange in each column.
inline constexpr const char16_t* SAMPLE_WORLD_HIGHWAY_NAME = u"青葉東浜自動車道";
inline constexpr const char16_t* SAMPLE_WORLD_INTERCHANGES[] = {
    u"青葉IC", u"青葉東IC", u"若葉台IC", u"松原IC", u"松原東IC", u"緑川IC",
    u"川辺IC", u"本郷IC",   u"大森IC",   u"桜井IC", u"桜井東IC", u"東浜IC"};

// Where an interchange's place lies in its column of second-level meshes, in map units from the column's
// west edge and the region's middle row: on its ramps by the national-road crossing, where the westbound
// entrance bends up from the crossing towards the expressway (tools/writers/road_network_generator.h,
// DividedHighwayLayout); at the city's interchange, where the expressway begins and has no westbound
// entrance, where the westbound exit bends down to the crossing. The facility search lands there; the map
// writes its name beside it, north of the expressway east of the ramps to the national road north of it.
constexpr std::int32_t SampleWorldInterchangeX(int column) {
    return column == 0 ? 5250 : 4750;
}
inline constexpr std::int32_t SAMPLE_WORLD_INTERCHANGE_Y = 5060;
inline constexpr std::int32_t SAMPLE_WORLD_INTERCHANGE_NAME_X = 6400;
inline constexpr std::int32_t SAMPLE_WORLD_INTERCHANGE_NAME_Y = 5450;

// The city's airport on the shore south of the city, and the open ground around it that no street crosses
// and no block covers (its left, bottom, right and top, in map units).
inline constexpr std::int32_t SAMPLE_WORLD_AIRPORT_X = 2200;
inline constexpr std::int32_t SAMPLE_WORLD_AIRPORT_Y = 800;
inline constexpr std::int32_t SAMPLE_WORLD_AIRFIELD[] = {700, 250, 2400, 1350};

// The mountains of the country far east of the region, beyond the fields where its roads end: the wide
// maps write their name on them.
inline constexpr const char16_t* SAMPLE_WORLD_EAST_MOUNTAINS = u"東山";

// Interchanges that share their place with other facilities, named as the road data tags them ("[PA]" a
// parking area, "[SA]" a service area, "[JCT]" a junction of expressways; the first name is the one shown).
struct SampleWorldFacility {
    int column;
    bool junction;
    const char16_t* tags;
};
inline constexpr SampleWorldFacility SAMPLE_WORLD_COMBINED_FACILITIES[] = {
    {2, false, u"[PA]若葉台PA\t[IC]若葉台IC"},
    {4, false, u"[SA]松原SA\t[IC]松原東IC"},
    {5, true, u"[JCT]緑川JCT\t[IC]緑川IC"}};

// A city or town: its name, its reading, the stem its places are named with and the stem's katakana
// reading, the column of second-level meshes it lies in, its middle in map units, and the area code and
// exchange that its telephone numbers begin with (six digits: a number is ten with the subscriber's four).
struct SampleWorldTown {
    const char16_t* name;
    const char16_t* reading;
    const char16_t* stem;
    const char16_t* stemReading;
    int column;
    std::int32_t x;
    std::int32_t y;
    const char16_t* phonePrefix;
};

// The city first, then the towns from west to east: the far one lies about 110 km from the city. The city
// has a three-digit area code, each town one of four digits, as Japan numbers its cities and towns.
inline constexpr SampleWorldTown SAMPLE_WORLD_TOWNS[] = {
    {u"青葉市", u"あおばし", u"青葉", u"アオバ", 0, 5250, 5750, u"046-100"},
    {u"松原町", u"まつばらまち", u"松原", u"マツバラ", 3, 35000, 4000, u"0463-21"},
    {u"川辺町", u"かわべまち", u"川辺", u"カワベ", 6, 65000, 4000, u"0464-32"},
    {u"桜井町", u"さくらいまち", u"桜井", u"サクライ", 9, 95000, 4000, u"0465-43"},
    {u"東浜町", u"ひがしはままち", u"東浜", u"ヒガシハマ", 11, 115000, 4000, u"0466-54"}};

// A district of the city: its name, its reading in hiragana and in katakana, its middle in map units and its
// name in Latin letters (the address data's second text). Each has a shop and a restaurant of its own a
// little north-west and south-east of its middle; the city map writes its name below them.
struct SampleWorldDistrict {
    const char16_t* name;
    const char16_t* reading;
    const char16_t* katakana;
    std::int32_t x;
    std::int32_t y;
    const char16_t* english;
};

inline constexpr SampleWorldDistrict SAMPLE_WORLD_DISTRICTS[] = {
    {u"中央", u"ちゅうおう", u"チュウオウ", 5250, 5750, u"Chuo"},
    {u"港町", u"みなとまち", u"ミナトマチ", 800, 3500, u"Minatomachi"},
    {u"桜ヶ丘", u"さくらがおか", u"サクラガオカ", 3000, 7600, u"Sakuragaoka"},
    {u"駅前", u"えきまえ", u"エキマエ", 4750, 2750, u"Ekimae"},
    {u"錦町", u"にしきちょう", u"ニシキチョウ", 7750, 6750, u"Nishikicho"},
    {u"若葉町", u"わかばちょう", u"ワカバチョウ", 7250, 2250, u"Wakabacho"},
};

// The districts of the towns away from their middles, where their outlying places stand; besides these a
// town has 本町 at its middle and 駅前 at its station (tools/writers/sample_world_directory.h).
struct SampleWorldOutlyingDistrict {
    int town; // an index of SAMPLE_WORLD_TOWNS
    SampleWorldDistrict district;
};

inline constexpr SampleWorldOutlyingDistrict SAMPLE_WORLD_OUTLYING_DISTRICTS[] = {
    {2, {u"北山", u"きたやま", u"キタヤマ", 59000, 17500, u"Kitayama"}},
    {3, {u"湖畔", u"こはん", u"コハン", 93500, 12000, u"Kohan"}},
    {3, {u"滝沢", u"たきざわ", u"タキザワ", 102500, 19000, u"Takizawa"}},
};
